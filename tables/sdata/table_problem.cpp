/*
 * Passes each problem sentence to one program-wide sink, or to standard error while that sink is
 * empty.
 */
#include "tables/sdata/table_problem.h"

#include <cstdio>
#include <string>
#include <utility>

namespace {

TableProblemSink& Sink() {
    static TableProblemSink sink;
    return sink;
}

}  // namespace

void ReportTableProblem(std::string_view sentence) {
    if (Sink()) {
        Sink()(sentence);
        return;
    }
    // A string_view need not end in a zero, so its length is passed along.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(sentence.size()), sentence.data());
}

TableProblemSink SetTableProblemSink(TableProblemSink sink) {
    return std::exchange(Sink(), std::move(sink));
}
