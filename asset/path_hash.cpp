/*
 * Hands the whole-path hash to the shared HashNameNoCase.
 */
#include "asset/path_hash.h"

#include "corelibs/qzcommon/string_util.h"

uint32_t HashAssetPath(std::string_view path) {
    return HashNameNoCase(path);
}
