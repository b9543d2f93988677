#pragma once
// The point shop's goods for tests: the goods table "data/BinarySData/DBItemSellData.SData" with
// the columns the shop reads (four item columns) and its text table of names and descriptions
// for the language with the country code "___" (no language set).
//
//   for (const auto& [path, bytes] : GoodsTableFiles({{"G1", 1, 500, 1, 3, {45001}}}))
//       archive.AddFile(path, bytes);   // paths below "data/"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/writers/sdata_writer.h"

namespace velmor::test {

struct GoodsRow {
    std::string code;
    uint64_t goodsId = 0;
    uint64_t price = 0;  // BuyCost
    uint64_t category = 0;
    uint64_t icon = 0;
    std::vector<uint64_t> items;  // at most four item ids (type x 1000 + type id)
    std::string name;
    std::string text;
};

// The two files as archive paths (below "data/") with their bytes.
std::vector<std::pair<std::string, Bytes>> GoodsTableFiles(const std::vector<GoodsRow>& rows);

}  // namespace velmor::test
