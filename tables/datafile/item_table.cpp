/*
 * Turns the item table into records in m_Items, grouped by item type and then type id, and points
 * their names and texts at strings kept in m_ItemTexts. Each row starts as a zeroed record, is
 * filled through the column list, has its kind-specific columns moved, and is then copied into the
 * map. The texts are read after the table because a text row is only linked to a record that is
 * already there. The records borrow their strings from m_ItemTexts, so both maps have to be
 * cleared and refilled together.
 */
#include <algorithm>
#include <iterator>
#include <string>

#include "app/settings/rapis_code.h"
#include "tables/datafile/data_file.h"
#include "tables/sdata/column_map.h"
#include "tables/sdata/sdata_reader.h"
#include "tables/sdata/sdata_table.h"
#include "tables/sdata/table_file.h"

namespace {

// Every record starts with this as its name and text, so both pointers are valid even when the
// text table has no row for the item. It has static storage and therefore outlives the records.
const char kEmptyText[] = "";

// The wanted columns in their matching order.
constexpr ColumnField<ITEM_INFO> kItemColumns[] = {
    {u"itemtype", &StoreCell<ITEM_INFO, &ITEM_INFO::itemtype>},
    {u"itemtypeid", &StoreCell<ITEM_INFO, &ITEM_INFO::itemtypeid>},
    {u"image", &StoreCell<ITEM_INFO, &ITEM_INFO::image>},
    {u"icon", &StoreCell<ITEM_INFO, &ITEM_INFO::icon>},
    {u"level", &StoreCell<ITEM_INFO, &ITEM_INFO::level>},
    {u"country", &StoreCell<ITEM_INFO, &ITEM_INFO::country>},
    {u"attackfighter", &StoreCell<ITEM_INFO, &ITEM_INFO::attackfighter>},
    {u"defensefighter", &StoreCell<ITEM_INFO, &ITEM_INFO::defensefighter>},
    {u"patrolrogue", &StoreCell<ITEM_INFO, &ITEM_INFO::patrolrogue>},
    {u"shootrogue", &StoreCell<ITEM_INFO, &ITEM_INFO::shootrogue>},
    {u"attackmage", &StoreCell<ITEM_INFO, &ITEM_INFO::attackmage>},
    {u"defensemage", &StoreCell<ITEM_INFO, &ITEM_INFO::defensemage>},
    {u"grow", &StoreCell<ITEM_INFO, &ITEM_INFO::grow>},
    {u"str", &StoreCell<ITEM_INFO, &ITEM_INFO::str>},
    {u"dex", &StoreCell<ITEM_INFO, &ITEM_INFO::dex>},
    {u"rec", &StoreCell<ITEM_INFO, &ITEM_INFO::rec>},
    {u"int", &StoreCell<ITEM_INFO, &ITEM_INFO::intel>},
    {u"wis", &StoreCell<ITEM_INFO, &ITEM_INFO::wis>},
    {u"luc", &StoreCell<ITEM_INFO, &ITEM_INFO::luc>},
    {u"vg", &StoreCell<ITEM_INFO, &ITEM_INFO::vg>},
    {u"og", &StoreCell<ITEM_INFO, &ITEM_INFO::og>},
    {u"ig", &StoreCell<ITEM_INFO, &ITEM_INFO::ig>},
    {u"range", &StoreCell<ITEM_INFO, &ITEM_INFO::range>},
    {u"attacktime", &StoreCell<ITEM_INFO, &ITEM_INFO::attacktime>},
    {u"attrib", &StoreCell<ITEM_INFO, &ITEM_INFO::attrib>},
    {u"special", &StoreCell<ITEM_INFO, &ITEM_INFO::special>},
    {u"slot", &StoreCell<ITEM_INFO, &ITEM_INFO::slot>},
    {u"quality", &StoreCell<ITEM_INFO, &ITEM_INFO::quality>},
    {u"effect1", &StoreElement<ITEM_INFO, &ITEM_INFO::effect, 0>},
    {u"effect2", &StoreElement<ITEM_INFO, &ITEM_INFO::effect, 1>},
    {u"effect3", &StoreElement<ITEM_INFO, &ITEM_INFO::effect, 2>},
    {u"effect4", &StoreElement<ITEM_INFO, &ITEM_INFO::effect, 3>},
    {u"consthp", &StoreCell<ITEM_INFO, &ITEM_INFO::consthp>},
    {u"constsp", &StoreCell<ITEM_INFO, &ITEM_INFO::constsp>},
    {u"constmp", &StoreCell<ITEM_INFO, &ITEM_INFO::constmp>},
    {u"conststr", &StoreCell<ITEM_INFO, &ITEM_INFO::conststr>},
    {u"constdex", &StoreCell<ITEM_INFO, &ITEM_INFO::constdex>},
    {u"constrec", &StoreCell<ITEM_INFO, &ITEM_INFO::constrec>},
    {u"constint", &StoreCell<ITEM_INFO, &ITEM_INFO::constint>},
    {u"constwis", &StoreCell<ITEM_INFO, &ITEM_INFO::constwis>},
    {u"constluc", &StoreCell<ITEM_INFO, &ITEM_INFO::constluc>},
    {u"speed", &StoreCell<ITEM_INFO, &ITEM_INFO::speed>},
    {u"exp", &StoreCell<ITEM_INFO, &ITEM_INFO::exp>},
    {u"buy", &StoreCell<ITEM_INFO, &ITEM_INFO::buy>},
    {u"sell", &StoreCell<ITEM_INFO, &ITEM_INFO::sell>},
    {u"grade", &StoreCell<ITEM_INFO, &ITEM_INFO::grade>},
    {u"drop", &StoreCell<ITEM_INFO, &ITEM_INFO::drop>},
    {u"server", &StoreCell<ITEM_INFO, &ITEM_INFO::server>},
    {u"count", &StoreCell<ITEM_INFO, &ITEM_INFO::count>},
    {u"duration", &StoreCell<ITEM_INFO, &ITEM_INFO::duration>},
    {u"extduration", &StoreCell<ITEM_INFO, &ITEM_INFO::extduration>},
    {u"secoption", &StoreCell<ITEM_INFO, &ITEM_INFO::secoption>},
    {u"optionrate", &StoreCell<ITEM_INFO, &ITEM_INFO::optionrate>},
    {u"buymethod", &StoreCell<ITEM_INFO, &ITEM_INFO::buymethod>},
    {u"maxlevel", &StoreCell<ITEM_INFO, &ITEM_INFO::maxlevel>},
    {u"weaponpart", &StoreCell<ITEM_INFO, &ITEM_INFO::weaponpart>},
    {u"dyeingtype", &StoreCell<ITEM_INFO, &ITEM_INFO::dyeingtype>},
    {u"arg3", &StoreCell<ITEM_INFO, &ITEM_INFO::arg3>},
    {u"arg4", &StoreCell<ITEM_INFO, &ITEM_INFO::arg4>},
    {u"usecontype", &StoreCell<ITEM_INFO, &ITEM_INFO::usecontype>},
    {u"useconvar", &StoreCell<ITEM_INFO, &ITEM_INFO::useconvar>},
    {u"moneytype", &StoreCell<ITEM_INFO, &ITEM_INFO::moneytype>},
    {u"itemskill", &StoreCell<ITEM_INFO, &ITEM_INFO::itemskill>},
    {u"itemupgrade", &StoreCell<ITEM_INFO, &ITEM_INFO::itemupgrade>},
    {u"arg10", &StoreCell<ITEM_INFO, &ITEM_INFO::arg10>},
    {u"genecount", &StoreCell<ITEM_INFO, &ITEM_INFO::genecount>},
    {u"arg12", &StoreCell<ITEM_INFO, &ITEM_INFO::arg12>},
    {u"spellbookexp", &StoreCell<ITEM_INFO, &ITEM_INFO::spellbookexp>},
    {u"spellbookdurability", &StoreCell<ITEM_INFO, &ITEM_INFO::spellbookdurability>},
    {u"casttime", &StoreCell<ITEM_INFO, &ITEM_INFO::casttime>},
};
// The same count is passed to the mapper as the number of file columns to search, so adding an
// entry here also widens that search. The assert stops the build when the list changes size.
static_assert(std::size(kItemColumns) == 70);

// Ride scale by the maxlevel column of a ride or transformation item; other values give 0.
constexpr float kRideScale[] = {1.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.5f, 1.2f, 1.4f, 1.6f, 1.8f, 1.5f};

// Selects the items whose columns are moved into the ride fields, among them genecount, which
// becomes ridetransform.
bool IsRideType(uint8_t type) {
    return type == 42 || type == 125;
}
bool IsPetType(uint8_t type) {
    return type == 121 || type == 122;
}
// Type 95 is not left to the lapis test but named here, because it keeps a value in arg4 that is
// moved in the same way.
bool HasLapisArg(uint8_t type) {
    return IsRapisItemType(type) || type == 95;
}

// Rides, pets and lapis reuse columns for their own values; move them to their own fields.
void MoveKindFields(ITEM_INFO& item) {
    // Ride and pet types do not overlap, so arg10 is moved by at most one of the two blocks that
    // use it.
    if (IsRideType(item.itemtype)) {
        // All values are copied out before the shared columns are cleared below; clearing first
        // would lose them.
        item.ridemodel = item.image;
        item.rideparam = item.secoption;
        item.rideparams[0] = item.arg3;
        item.rideparams[1] = item.arg4;
        item.rideparams[2] = item.arg10;
        item.rideparams[3] = item.arg12;
        item.ridekind = item.spellbookexp;
        item.ridevalue = item.spellbookdurability;
        item.ridetransform = item.genecount;
        // From here on, code that reads the ordinary columns of a ride finds 0 instead of a ride
        // value under the wrong meaning.
        item.image = 0;
        item.secoption = 0;
        item.arg3 = 0;
        item.arg4 = 0;
        item.arg10 = 0;
        item.arg12 = 0;
        item.genecount = 0;
        item.spellbookexp = 0;
        item.spellbookdurability = 0;
        // The column is an index into the scale list: 2 gives 0.4, 10 gives 1.5, and 11 or more
        // falls outside the list and gives 0. This has to run before maxlevel is cleared on the
        // next line.
        item.ridescale = item.maxlevel < std::size(kRideScale) ? kRideScale[item.maxlevel] : 0.0f;
        item.maxlevel = 0;
    }
    if (IsPetType(item.itemtype)) {
        // For a pet, arg10 holds the monster id; it is cleared so that it is not also taken for an
        // ordinary argument.
        item.petmonster = item.arg10;
        item.arg10 = 0;
    }
    if (HasLapisArg(item.itemtype)) {
        item.lapisarg = item.arg4;
        item.arg4 = 0;
    }
}

}  // namespace

// Replaces the whole of m_Items. The map is cleared before parsing, so a body that does not parse
// returns false and leaves no items behind.
bool CDataFile::ReadItemTable(std::span<const uint8_t> body, std::string_view what) {
    m_Items.clear();
    SDataTable table;
    if (!table.Parse(body, what)) {
        return false;
    }
    // The item table matches its names among its first 70 columns only.
    RowMapper<ITEM_INFO> mapper;
    mapper.Build(table.Columns(), kItemColumns, std::size(kItemColumns));
    for (size_t r = 0; r < table.RowCount(); ++r) {
        // The braces zero the record, so a field that no column writes, such as ridemodel on an
        // ordinary item, stays 0.
        ITEM_INFO item{};
        item.name = kEmptyText;
        item.text = kEmptyText;
        mapper.Fill(item, table.Row(r));
        // This needs the filled columns and has to come before the insert, because the map
        // receives a copy of the record as it stands then.
        MoveKindFields(item);
        // The keys are the record's own one-byte fields, so both lie in 0..255. When two rows
        // share a type and type id, the later one replaces the earlier.
        m_Items[item.itemtype].insert_or_assign(item.itemtypeid, item);
    }
    return true;
}

// Stores each text row in m_ItemTexts and links the matching record to it. The records keep bare
// pointers into those entries, so changing or removing an entry later without setting the pointers
// again would leave them dangling.
void CDataFile::ReadItemTexts(std::span<const uint8_t> file, std::string_view what) {
    static constexpr std::u16string_view kWanted[] = {u"itemname", u"text"};
    // The 2 is the number of key columns: keys[0] is the item type and keys[1] the type id. The
    // strings in s follow the order of kWanted, so s[0] is the name and s[1] the text.
    ReadTextTable(file, 2, kWanted, what, [this](const int32_t* keys, const std::string_view* s) {
        TEXT_ENTRY& entry = m_ItemTexts[keys[0]][keys[1]];
        entry.name.assign(s[0]);
        entry.text.assign(s[1]);
        // The lookup uses find, not [], so a text row for an unknown item adds no empty item. Its
        // text still stays in m_ItemTexts.
        const auto type = m_Items.find(keys[0]);
        if (type == m_Items.end()) {
            return;
        }
        const auto item = type->second.find(keys[1]);
        if (item != type->second.end()) {
            // The pointers are taken after the assignments above, since assigning to a string can
            // move its buffer. A repeated text row therefore ends up with fresh pointers too.
            item->second.name = entry.name.c_str();
            item->second.text = entry.text.c_str();
        }
    });
}

// Fails only when the table itself cannot be opened or parsed. Without the text file it still
// succeeds, and the items keep the placeholder name and text.
bool CDataFile::LoadDBItemData() {
    // The records go first because they point into the strings cleared on the next line.
    m_Items.clear();
    m_ItemTexts.clear();
    const std::string path = "data/BinarySData/DBItemData.SData";
    CSDataReader reader;
    if (!reader.Open(path) || !ReadItemTable(reader.Body(), path)) {
        return false;
    }
    // The records are copies and hold no pointers into the body, so the reader can be closed
    // before the texts are read.
    reader.Close();
    const std::string textPath = TextTablePath("DBItemText_");
    if (const TableFileBytes texts = ReadTableFile(textPath)) {
        ReadItemTexts(*texts, textPath);
    }
    return true;
}
