#include "tables/sdata/table_file.h"

#include <utility>

namespace {

TableFileSource& Source() {
    static TableFileSource source;
    return source;
}

}  // namespace

TableFileBytes ReadTableFile(const std::string& path) {
    if (!Source()) {
        return std::nullopt;
    }
    return Source()(path);
}

TableFileSource SetTableFileSource(TableFileSource source) {
    return std::exchange(Source(), std::move(source));
}
