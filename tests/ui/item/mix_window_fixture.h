#pragma once
// The mixing windows over the item panels' record device: an inventory stand-in whose pick the
// windows copy, the talked-to NPC, and the lapis, lapisian, catalyst and rune rows they read.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/ui/item/item_panel_fixture.h"
#include "ui/framework/window/window_creators.h"

namespace ui_test {

// Lapis (type 98, group 30): plain, of grade 36 and 40, and of `ig` 30 and 99. Lapisians (95):
// type ids 1..40. Catalysts (100, 247) special 85 and (100, 248) special 92. Runes and additives
// by `special` on the icon type 5.
inline constexpr uint8_t kMixLapis = 98, kMixLapisian = 95, kCatalystType = 100;
inline constexpr uint8_t kLapisPlain = 1, kLapisGrade36 = 2, kLapisGrade40 = 3, kLapisIg30 = 4,
                         kLapisIg99 = 5;
inline constexpr uint8_t kLapisCatalyst = 247, kLapisianCatalyst = 248;
inline constexpr uint8_t kRune = 10, kAdditive93 = 11, kAdditive98 = 12, kAdditive99 = 13;
// The item an empty additive slot shows as a hint.
inline constexpr uint8_t kHintType = 101, kAdditiveHint = 8;

class MixWindowTest : public ItemPanelTest {
protected:
    static constexpr uint32_t kNpcObject = 0x11223344;
    static constexpr uint16_t kNpcId = 7;

    // The icon atlas of the hint items (type 101) beside the panels' own.
    void AddMoreFiles(VelmorAsset::ArchiveWriter& writer) override {
        using namespace velmor::test;
        writer.AddFile("interface/icon/icon_somo2.dds",
                       WriteDds(DdsKind::A8R8G8B8, 4, 4,
                                {DdsTexelBytes(DdsKind::A8R8G8B8, SolidTexels(4, 4, 0xFFFFFFFF))}));
    }

    void SetUp() override {
        ItemPanelTest::SetUp();
        using Row = velmor::test::NamedRow;
        const auto row = [](uint8_t type, uint8_t typeId, Row more = {}) {
            Row r = {{"itemtype", type}, {"itemtypeid", typeId}, {"icon", 1}, {"count", 50}};
            for (const auto& [column, value] : more) {
                r[column] = value;
            }
            return r;
        };
        std::vector<Row> rows = {
            row(kIconItem, 1),
            row(kHintType, kAdditiveHint),
            row(kIconItem, kRune, {{"special", 62}}),
            row(kIconItem, kAdditive93, {{"special", 93}}),
            row(kIconItem, kAdditive98, {{"special", 98}}),
            row(kIconItem, kAdditive99, {{"special", 99}}),
            row(kMixLapis, kLapisPlain),
            row(kMixLapis, kLapisGrade36, {{"grade", 36}}),
            row(kMixLapis, kLapisGrade40, {{"grade", 40}}),
            row(kMixLapis, kLapisIg30, {{"ig", 30}}),
            row(kMixLapis, kLapisIg99, {{"ig", 99}}),
            row(kCatalystType, kLapisCatalyst, {{"special", 85}}),
            row(kCatalystType, kLapisianCatalyst, {{"special", 92}}),
        };
        for (uint8_t id = 1; id <= 40; ++id) {
            rows.push_back(row(kMixLapisian, id));
        }
        H().Game().ItemRows(rows);
        g_GameData.m_TalkNpcObjectId = kNpcObject;
        g_GameData.m_DialogueNpcTypeId = kNpcId;
        inventory.m_DragBag = 1;
        H().Idle();
        Notices();
    }

    // The inventory's item (1, slot) picked and released at (x, y), a frame each.
    int32_t DropAt(uint8_t slot, int32_t x, int32_t y, const std::function<int32_t()>& update) {
        inventory.m_DragBag = 1;
        inventory.m_DragSlot = slot;
        H().Idle(x, y);
        update();
        H().Frame(x, y, kButtonReleased, kButtonPressed);
        return update();
    }
    // A right press at (x, y).
    int32_t RightAt(int32_t x, int32_t y, const std::function<int32_t()>& update) {
        H().Frame(x, y, kButtonUp, kButtonUp);
        g_Input.m_nRButton = kButtonPressed;
        g_Input.m_nPrevRButton = kButtonUp;
        const int32_t result = update();
        g_Input.m_nRButton = g_Input.m_nPrevRButton = kButtonUp;
        return result;
    }
    // The place's slot held by each of the window's slots (255 for an empty one).
    template <class Slots>
    static std::vector<uint8_t> Held(const Slots& slots) {
        std::vector<uint8_t> out;
        for (const auto& s : slots) {
            out.push_back(s.filled != 0 ? s.slot : 255);
        }
        return out;
    }

    CSheetItem inventory;
};

using Requests = std::vector<std::vector<uint8_t>>;
using Strings = std::vector<std::string>;
using Ids = std::vector<int32_t>;
using Places = std::vector<uint8_t>;

}  // namespace ui_test
