#include "asset/path_hash.h"

uint32_t HashAssetPath(std::string_view path) {
    return VelmorAsset::HashAssetPathContinue(VelmorAsset::kAssetPathHashSeed, path);
}
