/*
 * Loads the point-shop goods and joins their texts to them. The column names in the file's head
 * are resolved once into cell positions, then each row is read as a length byte, a code of that
 * length and a block of 8-byte cells. The text table comes last, as it sets string pointers in
 * goods already stored. Those pointers lead into m_GoodsTexts, so the two maps are emptied
 * together.
 */
#include <map>
#include <string>

#include "corelibs/qzcommon/file_problem.h"
#include "tables/datafile/data_file.h"
#include "tables/sdata/sdata_table.h"
#include "tables/sdata/table_file.h"

namespace {

// Goods whose text is not found keep pointing here, so the loader leaves neither string pointer
// null.
const char kEmptyText[] = "";

// A column's cell among a row's 8-byte cells, or -1 when the file lacks the column. The first
// column is the row's string cell, so a name there has no 8-byte cell either.
class GoodsColumns {
public:
    explicit GoodsColumns(const std::vector<std::u16string>& names) {
        for (size_t i = 0; i < names.size(); ++i) {
            m_index.insert_or_assign(names[i], static_cast<int32_t>(i));  // the last one wins
        }
    }

    int32_t Cell(const std::u16string& name) const {
        const auto found = m_index.find(name);
        // Index 0 is the string cell, so a column at index 3 is 8-byte cell 2.
        return found == m_index.end() || found->second == 0 ? -1 : found->second - 1;
    }

    static std::u16string Numbered(std::u16string_view stem, int n) {
        std::u16string name(stem);
        for (const char c : std::to_string(n)) {
            name.push_back(static_cast<char16_t>(c));
        }
        return name;
    }

private:
    std::map<std::u16string, int32_t> m_index;
};

// The cell positions the loader reads, resolved once per file.
struct GoodsLayout {
    int32_t goodsId;
    int32_t buyCost;
    std::vector<int32_t> multiBuyCost;  // the numbered price columns up to the first gap
    int32_t itemId[24];
    int32_t itemCount[24];
    int32_t type;
    int32_t icon;

    explicit GoodsLayout(const GoodsColumns& columns)
        : goodsId(columns.Cell(u"goods_id")),
          buyCost(columns.Cell(u"BuyCost")),
          type(columns.Cell(u"type")),
          icon(columns.Cell(u"icon")) {
        // Numbered prices are looked up only without BuyCost. With Multi_BuyCost1, 2 and 4 in the
        // file, two cells are kept, because the search stops at the missing 3.
        if (buyCost < 0) {
            for (int n = 1; n <= 10; ++n) {
                const int32_t cell = columns.Cell(GoodsColumns::Numbered(u"Multi_BuyCost", n));
                if (cell < 0) {
                    break;
                }
                multiBuyCost.push_back(cell);
            }
        }
        // Unlike the prices, the 24 slots are resolved one by one: a missing column leaves -1 in
        // its slot and later ones still count. Slot 0 is ItemID1.
        for (int i = 0; i < 24; ++i) {
            itemId[i] = columns.Cell(GoodsColumns::Numbered(u"ItemID", i + 1));
            itemCount[i] = columns.Cell(GoodsColumns::Numbered(u"ItemCount", i + 1));
        }
    }
};

// The caller must rule out a negative cell first, as it would turn into a huge offset when cast to
// size_t. Cell 2 starts at byte 16.
uint64_t CellAt(const uint8_t* cells, int32_t cell) {
    return LoadLE64(cells + static_cast<size_t>(cell) * kCellSize);
}

// Expects a freshly zeroed record, since prices are appended and fields whose column is missing
// are left alone. Wider cells are cut to the field: an item count of 300 is stored as 44.
void FillGoods(ITEM_SELL_INFO& goods, const GoodsLayout& layout, const uint8_t* cells) {
    const auto low32 = [cells](int32_t cell) { return static_cast<uint32_t>(CellAt(cells, cell)); };
    if (layout.goodsId >= 0) {
        goods.goods_id = static_cast<int32_t>(low32(layout.goodsId));
    }
    if (layout.buyCost >= 0) {
        goods.BuyCost = low32(layout.buyCost);
    }
    for (const int32_t cell : layout.multiBuyCost) {
        goods.Multi_BuyCost.push_back(low32(cell));
    }
    for (int i = 0; i < 24; ++i) {
        if (layout.itemId[i] >= 0) {
            goods.ItemID[i] = low32(layout.itemId[i]);
        }
        if (layout.itemCount[i] >= 0) {
            goods.ItemCount[i] = static_cast<uint8_t>(CellAt(cells, layout.itemCount[i]));
        }
    }
    if (layout.type >= 0) {
        goods.type = low32(layout.type);
    }
    if (layout.icon >= 0) {
        goods.icon = low32(layout.icon);
    }
}

void ReportGoods(const std::string& what, const std::string& detail) {
    qzReportFileProblem(what, detail);
}

}  // namespace

bool CDataFile::LoadDBItemSellData() {
    m_Goods.clear();
    m_GoodsTexts.clear();
    m_GoodsCount = 0;
    const std::string path = "data/BinarySData/DBItemSellData.SData";
    const TableFileBytes file = ReadTableFile(path);
    if (!file) {
        return false;
    }
    qzByteReader cursor(*file);
    std::vector<std::u16string> names;
    int32_t rows = 0;
    if (ReadTableHead(cursor, names, path) && cursor.ReadI32(rows)) {
        const GoodsColumns columns(names);
        const GoodsLayout layout(columns);
        // The first column is the string cell; the others are 8-byte cells.
        const size_t rowCells = names.empty() ? 0 : names.size() - 1;
        for (int32_t r = 0; r < rows; ++r) {
            uint8_t length = 0;
            const uint8_t* code = nullptr;
            const uint8_t* cells = nullptr;
            // The reads follow the row's layout, and the first failure ends the chain, so code and
            // cells are used only when both are set.
            if (!cursor.ReadU8(length) || (code = cursor.Take(length)) == nullptr ||
                (cells = cursor.Take(rowCells * kCellSize)) == nullptr) {
                ReportGoods(path, "the table ends inside row " + std::to_string(r) + " of " +
                                      std::to_string(rows) + "; the rows before it are kept");
                break;
            }
            ITEM_SELL_INFO goods{};
            goods.ProductName = kEmptyText;
            goods.text = kEmptyText;
            goods.code.assign(reinterpret_cast<const char*>(code), length);
            FillGoods(goods, layout, cells);
            const int32_t id = goods.goods_id;
            // A later row with the same goods id replaces the earlier one, so m_GoodsCount below
            // counts distinct ids, not rows.
            m_Goods.insert_or_assign(id, std::move(goods));
        }
    } else {
        ReportGoods(path, "the table has no readable column names or row count");
    }
    m_GoodsCount = static_cast<uint16_t>(m_Goods.size());

    const std::string textPath = TextTablePath("DBITemSellText_");
    if (const TableFileBytes texts = ReadTableFile(textPath)) {
        static constexpr std::u16string_view kWanted[] = {u"ProductName", u"text"};
        ReadTextTable(*texts, 1, kWanted, textPath,
                      [this](const int32_t* keys, const std::string_view* s) {
                          TEXT_ENTRY& entry = m_GoodsTexts[keys[0]];
                          entry.name.assign(s[0]);
                          entry.text.assign(s[1]);
                          const auto goods = m_Goods.find(keys[0]);
                          if (goods != m_Goods.end()) {
                              // std::map does not move its nodes when others are inserted, so
                              // these pointers stay valid as further rows arrive. They are taken
                              // after the assignments, which may reallocate the strings.
                              goods->second.ProductName = entry.name.c_str();
                              goods->second.text = entry.text.c_str();
                          }
                      });
    }
    return true;
}
