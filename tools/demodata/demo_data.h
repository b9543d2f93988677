#pragma once
// The demo data set: a small, made-up stand-in for the game's data in the game's own formats,
// enough for the client's road from the login screen through the server list, the faction
// select and the loading screen into the in-game scene. Everything is drawn, written or
// synthesised here; the same bytes come out on every run. What lands where, and what the client
// needs where, is described in tools/demodata/demo_layout.h.
//
//   velmor::demo::WriteDemoData(velmor::demo::BuildDemoData(), "out/demo");

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tools/writers/npc_file_writer.h"
#include "tools/writers/sdata_writer.h"
#include "tools/writers/table_columns.h"
#include "tools/writers/world_file_writer.h"

namespace plat::gfx {
class FontFace;
}

namespace velmor::test {
struct UiScript;
struct NpcFileSpec;
struct NpcSpec;
struct SystemMessageFile;
}  // namespace velmor::test

namespace velmor::demo {

class Canvas;

struct DemoFile {
    std::string path;  // "Tip/Tip_USA.txt"; in the archive below its root: "interface/Login/BG.tga"
    std::vector<uint8_t> bytes;
};

struct DemoData {
    std::vector<DemoFile> folderFiles;   // loose files of the output folder
    std::vector<DemoFile> archiveFiles;  // packed into data.sah / data.saf, in this order
};

// Builds the whole set. Throws std::runtime_error when Liberation Sans is not installed (the
// pictures' texts are set in it; scripts/setup installs fonts-liberation2).
DemoData BuildDemoData();

// Writes the loose files and the archive (<folder>/data.sah and data.saf) into the folder,
// making it when needed. Throws std::runtime_error when a file cannot be written.
void WriteDemoData(const DemoData& data, const std::string& folder);

// A picture of the interface, as a TGA at interface/<path> in the archive.
void AddPicture(DemoData& data, const std::string& path, const Canvas& canvas);

// An item table row of level 1 that every faction and job may use, with the columns `more`
// adds (or replaces).
test::NamedRow EveryJobItemRow(uint64_t type, uint64_t typeId, uint64_t icon,
                               std::initializer_list<test::NamedRow::value_type> more);

// The parts of the set, each adding its files (demo_*.cpp).
void AddSystemMessages(DemoData& data);
void AddSettings(DemoData& data);
void AddInterfaceImages(DemoData& data);
void AddInterfaceScripts(DemoData& data);
// A view-framework script as Script/<folder>/<folder>_USA.xml.
void AddUiScript(DemoData& data, const char* folder, const test::UiScript& script);
// The inventory window's pictures and the item icons (demo_item_images.cpp).
void AddItemPictures(DemoData& data);
// The bottom bar, the hit and number digits, the centre notices' box, the slot bars' buttons
// and the revolver bar (demo_hud.cpp).
void AddHudPictures(DemoData& data);
// The option window's and its system page's pictures (demo_options.cpp).
void AddOptionPictures(DemoData& data);
// The quest window's and the quest tracker's pictures (demo_quest.cpp).
void AddQuestPictures(DemoData& data);
// The mail box's and the news band's pictures (demo_mailbox.cpp).
void AddMailboxPictures(DemoData& data);
// The community window's and the union party windows' pictures (demo_community.cpp).
void AddCommunityPictures(DemoData& data);
// The community window's drawing, shared with the guild windows' (demo_community.cpp): a tab's
// background (the face, the name field's box when asked, the list pane), a label
// centred across its picture, and a column button's texture (four states in 32-row quarters
// from the top, each a header cell `width` wide with its name).
inline constexpr uint32_t kCommunityLabelColor = 0xFFE8F0F8;
Canvas CommunityBackground(uint32_t face, bool nameField);
Canvas CentredLabel(plat::gfx::FontFace& face, int32_t width, int32_t height,
                    std::u32string_view text);
Canvas ColumnButton(plat::gfx::FontFace& face, int32_t texture, int32_t width,
                    std::u32string_view text);
// The guild windows' data (demo_guild.cpp): the guild master and the guild house keeper, their
// texts, the guild windows' pictures.
void AddGuildNpcs(test::NpcFileSpec& spec);
void AddGuildMessages(test::SystemMessageFile& file);
void AddGuildPictures(DemoData& data);
void AddSounds(DemoData& data);
// The practice zone's music, ambient loop and placed samples (demo_sounds.cpp).
void AddZoneSounds(DemoData& data);
void AddPreloadTables(DemoData& data);
// The data key of the set's enciphered tables (kDataKeyHex).
test::SDataKey DataKey();
void AddEffects(DemoData& data);
void AddPreloadTextures(DemoData& data);
void AddWorlds(DemoData& data);
// The practice zone's scenery (demo_scenery.cpp): adds the models and their textures and fills
// the world file's building, shape, tree, door and sound sections.
void AddZoneScenery(DemoData& data, test::WorldFileSpec& world);
void AddCharacters(DemoData& data);
// The weapons' models: the sword group's item model list with the sword and the axe
// (demo_weapons.cpp).
void AddWeaponModels(DemoData& data);
// The practice zone's monster models and their list (demo_zone.cpp).
void AddZoneMonsters(DemoData& data);
// The road's NPCs' models and their list (demo_npcs.cpp).
void AddZoneNpcs(DemoData& data);
// The zone's maps: the map board's and the radar's pictures and markers, the world map, the map
// command files and the zone's area data (demo_map.cpp).
void AddZoneMaps(DemoData& data);
// The trade corner (demo_trade.cpp): its items' table rows and texts, its banker and
// storekeeper, and the pictures of the sell list, the trade, the bank, the store and the stall.
void AddTradeItemRows(std::vector<test::NamedRow>& rows);
void AddTradeItemTexts(std::vector<test::SDataTextRow>& rows);
void AddTradeNpcs(test::NpcFileSpec& spec);
void AddTradePictures(DemoData& data);
// The auction house's pictures (demo_auction.cpp).
void AddAuctionPictures(DemoData& data);
// The gambling hall's pictures (demo_gamble.cpp).
void AddGamblePictures(DemoData& data);
// The point shop's goods texts, icons and pictures, and its goods table (demo_pointshop.cpp).
void AddPointShopPictures(DemoData& data);
test::Bytes PointShopGoodsTable();
// The item work's items, mixer and windows' pictures (demo_itemwork.cpp): rows of the item
// table and its texts, the mixer's NPC record, the pictures.
void AddItemWorkRows(std::vector<test::NamedRow>& rows);
void AddItemWorkTexts(std::vector<test::SDataTextRow>& rows);
void AddItemWorkNpcs(test::NpcFileSpec& spec);
void AddItemWorkPictures(DemoData& data);

// The travel's gate keeper, waypoint stone, texts and pictures (demo_travel.cpp).
void AddTravelNpcs(test::NpcFileSpec& spec);
void AddTravelItemRows(std::vector<test::NamedRow>& rows);
void AddTravelItemTexts(std::vector<test::SDataTextRow>& texts);
void AddTravelMessages(test::SystemMessageFile& file);
void AddTravelPictures(DemoData& data);
// The war's war manager, texts and pictures (demo_war.cpp).
void AddWarNpcs(test::NpcFileSpec& spec);
void AddWarMessages(test::SystemMessageFile& file);
void AddWarPictures(DemoData& data);
// The events window's, the event tracker's and the level-up guide's pictures, and the event
// texts of the second message table (demo_events.cpp).
void AddEventPictures(DemoData& data);
void AddEventMessages(test::SystemMessageFile& second);
// The Endless Delve's warden, keys and reward, texts, and its window's script and pictures
// (demo_dungeon.cpp).
void AddDungeonNpcs(test::NpcFileSpec& spec);
void AddDungeonItemRows(std::vector<test::NamedRow>& rows);
void AddDungeonItemTexts(std::vector<test::SDataTextRow>& texts);
void AddDungeonMessages(test::SystemMessageFile& file);
void AddDungeonPictures(DemoData& data);
// The quest journal's and the tutorial tips' pictures, the hunter's guide quest and the texts of
// both windows (demo_journal.cpp).
void AddJournalPictures(DemoData& data);
void AddGuideQuest(test::NpcFileSpec& spec, test::NpcSpec& hunter);
void AddJournalMessages(test::SystemMessageFile& first);

}  // namespace velmor::demo
