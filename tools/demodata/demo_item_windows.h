#pragma once
// The item services' demo data (demo_item_windows.cpp): the items of the second bag (a damaged
// blade with random options, a gift box, dye, a tunic to dye) and the gift box's lantern; the
// blacksmith, the jeweller and the tailor; the texts and pictures of the item detail and random
// option views, the compensation, enchant help, dyeing and emblem windows; the item-create
// reveal's script. The practice server's side is tools/testserver/world_item_windows.h.

#include <cstdint>
#include <vector>

#include "tools/writers/sdata_writer.h"
#include "tools/writers/table_columns.h"

namespace velmor::test {
struct NpcFileSpec;
struct SystemMessageFile;
}  // namespace velmor::test

namespace velmor::demo {

struct DemoData;

// The icons the inventory shows for the blade and the tunic (cell 41 of their groups' atlases).
inline constexpr uint32_t kDemoRunedBladeIconColor = 0xFF8040C0;
inline constexpr uint32_t kDemoDyersTunicIconColor = 0xFFC0A040;
inline constexpr int32_t kDemoItemWindowsIconCell = 40;
// The windows' faces, as the probes look for them.
inline constexpr uint32_t kDemoDetailViewColor = 0xFF2A3448;
inline constexpr uint32_t kDemoRandOptionViewColor = 0xFF34402A;
inline constexpr uint32_t kDemoCompensationColor = 0xFF48342A;
inline constexpr uint32_t kDemoEnchantHelpColor = 0xFF2E2E3E;
inline constexpr uint32_t kDemoEnchantHelpPictureColor = 0xFF3C5A78;
inline constexpr uint32_t kDemoDyeingColor = 0xFF3A2A40;
inline constexpr uint32_t kDemoDyeingAreaColor = 0xFF201828;
inline constexpr uint32_t kDemoEmblemShopColor = 0xFF28403C;
inline constexpr uint32_t kDemoItemCreateColor = 0xFF40382A;
inline constexpr uint32_t kDemoItemCreateChoiceColor = 0xFF806030;
// The blade's repair price at the blacksmith: (3000 / 30) x (120 - 40) / 400.
inline constexpr uint32_t kDemoBladeRepairPrice = 20;

// The items' table rows and their English names and texts.
std::vector<test::NamedRow> ItemWindowItemRows();
std::vector<test::SDataTextRow> ItemWindowItemTexts();
// The three NPCs' records (kinds 3 and 1).
void AddItemWindowNpcs(test::NpcFileSpec& spec);
// The windows' texts of the system-message table.
void AddItemWindowMessages(test::SystemMessageFile& file);
// The windows' pictures, the success flare and the item-create reveal's script.
void AddItemWindowPictures(DemoData& data);

}  // namespace velmor::demo
