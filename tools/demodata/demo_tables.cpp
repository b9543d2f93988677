// The tables the client loads once after login (the common preload), each with the fewest rows
// that load: the practice road's items (a sword, an axe, a cloak, a jerkin and a healing
// draught), one monster and skill with their English texts, the other tables empty.
// The item, monster and skill tables are enciphered with the demo's data key (qzConfig.cfg).
// A later loader adds its table to kTables.

#include <stdexcept>
#include <string>
#include <vector>

#include "tools/demodata/demo_char.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_dungeon_layout.h"
#include "tools/demodata/demo_item_windows.h"
#include "tools/demodata/demo_layout.h"
#include "tools/demodata/demo_social_layout.h"
#include "tools/writers/npc_file_writer.h"
#include "tools/writers/sdata_writer.h"
#include "tools/writers/table_columns.h"
#include "tools/writers/workbook_writer.h"

namespace velmor::demo {

test::SDataKey DataKey() {
    test::SDataKey key{};
    for (size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<uint8_t>(
            std::stoul(std::string(kDataKeyHex.substr(i * 2, 2)), nullptr, 16));
    }
    return key;
}

test::NamedRow EveryJobItemRow(uint64_t type, uint64_t typeId, uint64_t icon,
                               std::initializer_list<test::NamedRow::value_type> more) {
    test::NamedRow row = {{"itemtype", type},    {"itemtypeid", typeId}, {"icon", icon},
                          {"level", 1},          {"country", 6},         {"attackfighter", 1},
                          {"defensefighter", 1}, {"patrolrogue", 1},     {"shootrogue", 1},
                          {"attackmage", 1},     {"defensemage", 1}};
    for (const auto& [column, value] : more) {
        row[column] = value;
    }
    return row;
}

namespace {

using test::Bytes;

Bytes Enciphered(const Bytes& body) {
    return test::EncipherDataFile(body, DataKey(), kDataSignature);
}

Bytes Text(const std::string& text) {
    return {text.begin(), text.end()};
}

// A workbook of game tables (title row, column names, no data rows), one sheet per list.
Bytes EmptyWorkbook(const std::vector<std::vector<std::string>>& sheets) {
    std::vector<test::WorkbookSheet> out;
    for (const std::vector<std::string>& names : sheets) {
        out.push_back(test::TableSheet(names, {}));
    }
    return Text(test::WriteWorkbook(out));
}

// The shop: the merchant's goods in the order of its record, with their prices.
struct DemoGoods {
    uint64_t type, typeId, price;
};
constexpr DemoGoods kDemoShopGoods[] = {
    {1, 1, 120},  {1, 2, 150}, {1, 3, 140}, {1, 4, 130}, {17, 1, 90},
    {17, 2, 110}, {24, 1, 80}, {24, 2, 95}, {25, 1, 25}, {25, 2, 12},
};

// An item's price at the merchant, 0 for items it does not sell.
uint64_t DemoPrice(uint64_t type, uint64_t typeId) {
    for (const DemoGoods& goods : kDemoShopGoods) {
        if (goods.type == type && goods.typeId == typeId) {
            return goods.price;
        }
    }
    return 0;
}

test::NpcFileSpec DemoNpcs() {
    test::NpcFileSpec spec;
    test::NpcSpec elder = test::MakeNpc(kDemoTownsfolkKind, kDemoElderTypeId, "Elder Rowan");
    elder.value0 = kDemoElderModel;
    elder.text = "Welcome to the practice meadow. Mind the boar.";
    // The shop: the merchant (function type 2), selling its goods.
    test::NpcSpec merchant = test::MakeNpc(1, kDemoMerchantTypeId, "Trader Maren");
    merchant.functionType = 2;
    merchant.value0 = kDemoMerchantModel;
    merchant.text = "Fresh goods for the road. Have a look.";
    for (const DemoGoods& goods : kDemoShopGoods) {
        merchant.pairs.push_back(static_cast<uint8_t>(goods.type));
        merchant.pairs.push_back(static_cast<uint8_t>(goods.typeId));
    }
    // The auction: the auctioneer (function type 117) opens the auction house; the fifth of its
    // kind, after the item services' and the trade corner's.
    test::NpcSpec auctioneer = test::MakeNpc(1, kDemoAuctioneerTypeId, "Auctioneer Maud");
    auctioneer.functionType = kDemoAuctionFunction;
    auctioneer.value0 = kDemoElderModel;
    auctioneer.text = "Lots from all over the meadow. Bid, or put up your own.";
    spec.type1 = {merchant};
    // The quest part: the hunter by the road gives and takes back one kill quest.
    test::NpcSpec hunter = test::MakeNpc(kDemoTownsfolkKind, kDemoHunterTypeId, "Hunter Bram");
    hunter.value0 = kDemoHunterModel;
    hunter.text = "The beetles are eating my traps. Can you thin them out?";
    hunter.given = {kDemoQuestId};
    hunter.taken = {kDemoQuestId};
    spec.typed[kDemoTownsfolkKind - 3] = {elder, hunter};
    AddCharacterNpcs(spec);
    AddItemWindowNpcs(spec);
    // The gambling hall: the gambler (kind 5) seats the player at a table.
    test::NpcSpec gambler = test::MakeNpc(kDemoGamblerKind, kDemoGamblerTypeId, "Gambler Vesk");
    gambler.value0 = kDemoHunterModel;
    gambler.text = "Seven tables, seven stakes. Pick one and try your luck.";
    spec.typed[kDemoGamblerKind - 3] = {gambler};
    test::QuestSpec quest = test::MakeQuest(kDemoQuestId, "Beetle Hunt", 80, kDemoQuestEndKind);
    quest.Levels(1, 80)
        .Anyone()
        .Start(1, kDemoTownsfolkKind, kDemoHunterTypeId)
        .End(kDemoQuestEndKind, kDemoTownsfolkKind, kDemoHunterTypeId)
        .Objective(0, kDemoQuestMonster, kDemoQuestKills)
        .Flags(1, 0)
        .Amounts(0, kDemoQuestExperience / 10, kDemoQuestMoney)
        .Reward(0, 0, kDemoQuestRewardType, kDemoQuestRewardTypeId, 1);
    quest.text = "Kill two Meadow Beetles by the road and come back to Hunter Bram.";
    quest.texts[0] =
        "Beetles have crept out of the grass and gnaw at my traps. Kill two of them and I will "
        "pay you for your trouble.";
    quest.texts[1] = "Two beetles, no fewer. They walk east of here.";
    quest.resultTexts[0] = "Well hunted! Take this jerkin; the beetles' shells make it tough.";
    spec.quests = {quest};
    AddGuideQuest(spec, spec.typed[kDemoTownsfolkKind - 3][1]);
    AddTradeNpcs(spec);
    spec.type1.push_back(auctioneer);
    AddItemWorkNpcs(spec);
    AddTravelNpcs(spec);
    AddWarNpcs(spec);
    AddDungeonNpcs(spec);
    AddGuildNpcs(spec);
    return spec;
}

// The items the practice server hands out: type, type id, model, icon (1-based in its atlas),
// stack size, the HP it gives back when used, name and text.
struct DemoItem {
    uint64_t type, typeId, image, icon, stack, heal;
    const char* name;
    const char* text;
};
constexpr DemoItem kDemoItems[] = {
    {1, 1, 0, 1, 1, 0, "Practice Sword", "A blunt sword for the practice meadow."},
    {1, 2, 1, 2, 1, 0, "Practice Axe", "A heavy axe for the practice meadow."},
    {24, 1, 0, 1, 1, 0, "Practice Cloak", "A cloak against the meadow's wind."},
    {17, 1, 0, 1, 1, 0, "Practice Jerkin", "A padded jerkin."},
    {25, 1, 0, 1, 50, kDemoPotionHeal, "Healing Draught", "Restores some health."},
    // The map: the town-move scroll.
    {kDemoTownScrollType, kDemoTownScrollTypeId, 0, 1, 5, 0, "Waystone Scroll",
     "Carries its reader to the meadow's east waystone."},
    // The shop: the merchant's further goods.
    {1, 3, 0, 3, 1, 0, "Practice Spear", "A long spear with a padded point."},
    {1, 4, 1, 4, 1, 0, "Practice Mace", "A mace wrapped in leather."},
    {17, 2, 0, 2, 1, 0, "Padded Vest", "A vest stuffed with wool."},
    {24, 2, 0, 2, 1, 0, "Wool Cloak", "A warm cloak of grey wool."},
    {25, 2, 0, 2, 50, 0, "Trail Ration", "Bread and cheese for the road."},
    // The quest part: the kill quest's reward.
    {kDemoQuestRewardType, kDemoQuestRewardTypeId, 0, 3, 1, 0, "Beetle-Shell Jerkin",
     "A jerkin sewn with beetle shells."},
    // The auction: the neighbour's lots and the sabre the player puts up for sale.
    {1, 220, 0, 3, 1, 0, "Heron Spear", "A light spear with a heron on its blade."},
    {1, 221, 1, 4, 1, 0, "Iron Mace", "A mace of black iron."},
    {1, 222, 0, 1, 1, 0, "Old Sabre", "A sabre from a grandfather's chest."},
    {17, 220, 0, 2, 1, 0, "Ranger Vest", "A green vest with many pockets."},
    {24, 220, 0, 2, 1, 0, "Dusk Cloak", "A cloak the colour of evening."},
    {25, 220, 0, 1, 50, 0, "Honey Cake", "Sweet and filling."},
    // The point shop: the token that opens it.
    {25, 221, 0, 1, 1, 0, "Shop Token", "Opens the point shop."},
    // The mail box part: the parcel of the newest mail.
    {25, 230, 0, 2, 50, 0, "Honey Cake", "A sweet cake from the evening market."},
};

struct Table {
    const char* path;  // below the archive's root
    Bytes (*make)();
};

const Table kTables[] = {
    // The item, skill and monster tables and their English texts.
    {"BinarySData/DBItemData.SData",
     [] {
         std::vector<test::NamedRow> rows;
         for (const DemoItem& item : kDemoItems) {
             // Level 1, every race (country 6), every job, any mode.
             rows.push_back(EveryJobItemRow(item.type, item.typeId, item.icon,
                                            {{"image", item.image},
                                             {"count", item.stack},
                                             {"consthp", item.heal},
                                             {"buy", DemoPrice(item.type, item.typeId)}}));
         }
         // The death parts' revival item: kind 37, raising its bearer where it fell, stacked; with
         // no revive flag the death view asks before it uses one (outside the highest mode).
         rows.push_back({{"itemtype", kDemoRevivalType},
                         {"itemtypeid", kDemoRevivalTypeId},
                         {"icon", 1},
                         {"level", 1},
                         {"country", 6},
                         {"count", 5},
                         {"special", kDemoRevivalKind}});
         AddCharacterItemRows(rows);
         for (const test::NamedRow& row : ItemWindowItemRows()) {
             rows.push_back(row);
         }
         AddTradeItemRows(rows);
         AddItemWorkRows(rows);
         AddTravelItemRows(rows);
         AddDungeonItemRows(rows);
         return Enciphered(test::BodyFromRows(test::ItemColumns(), rows));
     }},
    {"BinarySData/DBItemText_USA.SData",
     [] {
         std::vector<test::SDataTextRow> rows;
         for (const DemoItem& item : kDemoItems) {
             rows.push_back({{item.type, item.typeId}, {item.name, item.text}});
         }
         rows.push_back({{kDemoRevivalType, kDemoRevivalTypeId},
                         {"Phoenix Feather", "Raises its bearer where they fell."}});
         AddCharacterItemTexts(rows);
         for (const test::SDataTextRow& row : ItemWindowItemTexts()) {
             rows.push_back(row);
         }
         AddTradeItemTexts(rows);
         AddItemWorkTexts(rows);
         AddTravelItemTexts(rows);
         AddDungeonItemTexts(rows);
         return test::WriteSDataTextTable({"itemtype", "itemtypeid", "itemname", "text"}, rows);
     }},
    {"BinarySData/DBSkillData.SData",
     [] {
         return Enciphered(
             test::BodyFromRows(test::SkillColumns(), {{{"id", 1}, {"skilllevel", 1}}}));
     }},
    {"BinarySData/DBSkillText_USA.SData",
     [] {
         return test::WriteSDataTextTable({"id", "level", "name", "text"},
                                          {{{1, 1}, {"Demo skill", "A skill of the demo data."}}});
     }},
    // The practice road's NPCs, the elder, the merchant and the hunter, each with its model of
    // the NPC model list (demo_npcs.cpp), with their talk texts.
    {"NPC/NpcQuest.SData", [] { return Enciphered(test::WriteNpcQuestBody(DemoNpcs())); }},
    {"NPC/NpcQuestTrans_USA.SData", [] { return test::WriteNpcQuestTexts(DemoNpcs()); }},
    {"BinarySData/DBNpcSkillData.SData",
     [] {
         return Enciphered(
             test::BodyFromRows(test::SkillColumns(), {{{"id", 1}, {"skilllevel", 1}}}));
     }},
    {"BinarySData/DBNpcSkillText_USA.SData",
     [] {
         return test::WriteSDataTextTable({"id", "level", "name", "text"},
                                          {{{1, 1}, {"Demo skill", "A skill of the demo data."}}});
     }},
    {"BinarySData/DBMonsterData.SData",
     [] {
         return Enciphered(
             test::BodyFromRows(test::MonsterColumns(),
                                {{{"id", 1}, {"image", 0}, {"level", 1}, {"hp", 100}, {"size", 1}},
                                 {{"id", 2}, {"image", 1}, {"level", 3}, {"hp", 100}, {"size", 2}},
                                 // The character windows' straw boar, whose kill levels the player.
                                 {{"id", 3}, {"image", 1}, {"level", 5}, {"hp", 120}, {"size", 2}},
                                 // The old tusker of the south-west thicket, whose kill takes
                                 // the player to level 20.
                                 {{"id", kDemoTuskerType},
                                  {"image", 1},
                                  {"level", 20},
                                  {"hp", 240},
                                  {"size", 2}},
                                 // The Endless Delve's floors: the crawler, on the beetle's model.
                                 {{"id", kDemoDelveCrawlerType},
                                  {"image", 0},
                                  {"level", 4},
                                  {"hp", 120},
                                  {"size", 1}}}));
     }},
    {"BinarySData/DBMonsterText_USA.SData",
     [] {
         return test::WriteSDataTextTable({"id", "name"},
                                          {{{1}, {"Meadow Beetle"}},
                                           {{2}, {"Stone Boar"}},
                                           {{3}, {"Straw Boar"}},
                                           {{kDemoDelveCrawlerType}, {"Delve Crawler"}},
                                           {{kDemoTuskerType}, {"Old Tusker"}}});
     }},
    // The shop goods, item sets and model tables: plain, empty.
    // The point shop's goods (demo_pointshop.cpp).
    {"BinarySData/DBItemSellData.SData", &PointShopGoodsTable},
    {"BinarySData/DBSetItemData.SData", [] { return test::WriteSDataBody({"id"}, {}); }},
    {"BinarySData/DBDualLayerClothesData.SData",
     [] {
         return test::WriteSDataBody({"id", "top", "hand", "bottom", "shoe", "empty", "helmet"},
                                     {});
     }},
    {"BinarySData/DBTransformModelData.SData",
     [] {
         return test::WriteSDataBody({"id", "top", "hand", "bottom", "shoe", "empty", "helmet"},
                                     {});
     }},
    {"BinarySData/DBTransformWeaponModelData.SData",
     [] {
         return test::WriteSDataBody({"type", "weapon", "weapon1"}, {});
     }},
    // The workbooks.
    {"ExcelXml/ItemAddOptionData.xml",
     [] {
         return EmptyWorkbook({{"Type", "TypeID", "CriticalHitDamage"}});
     }},
    {"ExcelXml/MainQuest.xml", [] { return EmptyWorkbook({{"ID"}}); }},
    {"ExcelXml/VisiblePartyBufSkill.xml", [] { return EmptyWorkbook({{"id"}}); }},
    {"ExcelXml/ChaoticsquareType.xml",
     [] {
         return EmptyWorkbook(
             {{"CHAOTICSQUARE_TYPE", "TYPE", "TYPEID", "IMG_BG", "IMG_LIST", "IMG_SUCCESS",
               "IMG_OK_BTN", "IMG_CLOSE_BTN", "USE_MSG", "SUCCESS_MSG", "FAILD_MSG"}});
     }},
    {"ExcelXml/FunctionalPetSize.xml",
     [] {
         return EmptyWorkbook({{"MonsterID", "DyeingSize", "PointShopSize", "ParticleEffectSize",
                                "3DEffectSize", "3DEffectHeight"}});
     }},
    {"ExcelXml/WingPosition.xml",
     [] {
         return EmptyWorkbook(
             {{"FAMILY", "JOB", "SEX", "BONE_IDX", "WING_ROT_X", "WING_ROT_Y", "WING_ROT_Z",
               "WING_UP_DOWN", "WING_FRONT_BACK", "WING_LEFT_RIGHT"}});
     }},
    {"ExcelXml/HealSkillList.xml", [] { return EmptyWorkbook({{"SKILLID"}}); }},
    // One notice type, the news band of type 1 (other types reach the chat log); the centre
    // notices' colours: white text, a black outline, a half-dark box under them.
    {"ExcelXml/GMNoticeInfo.xml",
     [] {
         return Text(test::WriteWorkbook(
             {test::TableSheet(
                  {"Type", "TextColor_R", "TextColor_G", "TextColor_B", "BackgroundImagePath",
                   "Ymargin", "WidthScreenRate", "RollingStartDelay", "RollingEndDelay",
                   "RollingSpeed"},
                  {// The news band of the mail box part's announcement.
                   {std::to_string(kDemoNewsType), std::to_string(kDemoNewsTextColor >> 16 & 0xFF),
                    std::to_string(kDemoNewsTextColor >> 8 & 0xFF),
                    std::to_string(kDemoNewsTextColor & 0xFF), "News/NewsBand.tga",
                    std::to_string(kDemoNewsTop), std::to_string(kDemoNewsWidthRate), "1.5", "1.5",
                    "90"}}),
              test::TableSheet({"TextColor_R1", "TextColor_G1", "TextColor_B1", "TextColor_R2",
                                "TextColor_G2", "TextColor_B2", "BgAlpha"},
                               {{std::to_string(kDemoNoticeTextColor >> 16 & 0xFF),
                                 std::to_string(kDemoNoticeTextColor >> 8 & 0xFF),
                                 std::to_string(kDemoNoticeTextColor & 0xFF), "0", "0", "0",
                                 std::to_string(kDemoNoticeBoxAlpha)}})}));
     }},
    {"ExcelXml/QBEventInfo.xml",
     [] {
         return EmptyWorkbook({{"ID", "FlagNew", "TitleText", "ContentText", "TernText", "Url"}});
     }},
    {"ExcelXml/QBWaterShaderParams.xml",
     [] {
         return EmptyWorkbook({{"UseFlag",
                                "MapID",
                                "ShallowColorR",
                                "ShallowColorG",
                                "ShallowColorB",
                                "ShallowColorA",
                                "DeepColorR",
                                "DeepColorG",
                                "DeepColorB",
                                "DeepColorA",
                                "UnderwaterColorR",
                                "UnderwaterColorG",
                                "UnderwaterColorB",
                                "WaveDensity",
                                "WaveScale",
                                "WaveSpeed",
                                "WaterAmount",
                                "ReflectionAmount",
                                "ReflectionBlur",
                                "FresnelBias",
                                "LightBlendWeight",
                                "HdrMultiplier",
                                "SpecularPower",
                                "UnderwaterViewDist",
                                "UnderwaterIntensity"}});
     }},
    {"Effect/SkillEffect.xml",
     [] {
         return EmptyWorkbook(
             {{"FileName", "FilePath", "XPos", "YPos", "ZPos", "MobXpos", "MobYpos", "MobZpos"},
              {"SkillID", "IN_EffectName", "CA_EffectName", "DA_EffectName", "SkillSound"}});
     }},
};

}  // namespace

void AddPreloadTables(DemoData& data) {
    for (const Table& table : kTables) {
        data.archiveFiles.push_back({table.path, table.make()});
    }
}

}  // namespace velmor::demo
