/*
 * Turns goods rows into two table files, one of numbers and one of texts, tied together by the
 * goods id.
 */
#include "tests/support/goods_table_writer.h"

#include <stdexcept>

namespace velmor::test {

std::vector<std::pair<std::string, Bytes>> GoodsTableFiles(const std::vector<GoodsRow>& rows) {
    constexpr size_t kItemColumns = 4;
    // The cells below must follow this order after "code", which is passed apart from them: id,
    // price, category, icon, then the items.
    const SDataColumns columns = {"code",    "goods_id", "BuyCost", "type",   "icon",
                                  "ItemID1", "ItemID2",  "ItemID3", "ItemID4"};
    std::vector<SDataGoodsRow> goods;
    std::vector<SDataTextRow> texts;
    for (const GoodsRow& row : rows) {
        if (row.items.size() > kItemColumns) {
            throw std::invalid_argument("a goods row of the fixture holds four items");
        }
        std::vector<uint64_t> cells = {row.goodsId, row.price, row.category, row.icon};
        for (size_t i = 0; i < kItemColumns; ++i) {
            // Unused item columns become 0, so each row has eight cells: items {45001} gives
            // 45001, 0, 0, 0.
            cells.push_back(i < row.items.size() ? row.items[i] : 0);
        }
        goods.push_back({row.code, cells});
        texts.push_back({{row.goodsId}, {row.name, row.text}});
    }
    return {{"BinarySData/DBItemSellData.SData", WriteSDataGoodsTable(columns, goods)},
            {"BinarySData/DBITemSellText____.SData",
             WriteSDataTextTable({"goods_id", "ProductName", "text"}, texts)}};
}

}  // namespace velmor::test
