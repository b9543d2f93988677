#pragma once
// The item windows' helpers on the record device: a window harness (mouse and keys, requests,
// notices, CONFIG.INI), an icon atlas for item type 5 and the item rows the panel, the detail
// views and the help page read (with `dex`, `wis`, `slot`, `special` and descriptions).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/render/res_sprite.h"
#include "state/game_data.h"
#include "tests/support/slot_notice_texts.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/table_columns.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/slot_notice.h"

namespace ui_test {

// Item kinds by what the windows look at: a plain item with an icon (type 5), a lapisian
// (type 95), a lapis (type 98, group 30), materials by `special`, a booster of the lapis
// combination (special 57) and of the lapisian upgrade (special 103); a helmet (type 16, group
// 16: HP, MP and SP options) with three sockets and a ring (type 37, group 22: none) with nine.
inline constexpr uint8_t kIconItem = 5, kPanelLapisian = 95, kPanelLapis = 98, kArmour = 16,
                         kRingType = 37;
inline constexpr uint8_t kMaterial36 = 1, kMaterial69 = 2, kExtractor = 3, kBooster57 = 4,
                         kBooster103 = 5;

class ItemPanelTest : public UiTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        using namespace velmor::test;
        writer.AddFile("interface/icon/05.dds",
                       WriteDds(DdsKind::A8R8G8B8, 4, 4,
                                {DdsTexelBytes(DdsKind::A8R8G8B8, SolidTexels(4, 4, 0xFFFFFFFF))}));
        writer.AddFile("interface/RevolverAdd4.tga",
                       WriteTga(64, 64, SolidTexels(64, 64, 0xFF00FF00)));
        AddMoreFiles(writer);
    }
    virtual void AddMoreFiles(VelmorAsset::ArchiveWriter& writer) { (void)writer; }

    void SetUp() override {
        UiTest::SetUp();
        m_harness = std::make_unique<velmor::test::WindowHarness>();
        ClearNotices();
        ASSERT_EQ(LoadIconImages(), 1);
        H().Game().ItemRows({
            Row(kIconItem, 1),
            Row(kIconItem, kMaterial36, {{"special", 36}}),
            Row(kIconItem, kMaterial69, {{"special", 69}}),
            Row(kIconItem, kExtractor, {{"special", 58}}),
            Row(kIconItem, kBooster57, {{"special", 57}}),
            Row(kIconItem, kBooster103, {{"special", 103}}),
            Row(kPanelLapisian, 1),
            Row(kPanelLapis, 1),
            Row(kArmour, 1, {{"slot", 3}, {"dex", 4}, {"wis", 30}}),
            Row(kArmour, 2, {{"wis", 30}, {"level", 10}}),
            Row(kRingType, 1, {{"slot", 9}, {"dex", 14}, {"wis", 30}, {"level", 10}}),
        });
    }
    void TearDown() override {
        ClearNotices();
        m_harness.reset();
        ReleaseIconImages();
        UiTest::TearDown();
    }

    velmor::test::WindowHarness& H() { return *m_harness; }

    // An item row with an icon and stacks of 50, and the further columns given.
    static velmor::test::NamedRow Row(uint8_t type, uint8_t typeId,
                                      velmor::test::NamedRow more = {}) {
        velmor::test::NamedRow r = {
            {"itemtype", type}, {"itemtypeid", typeId}, {"icon", 1}, {"count", 50}};
        for (const auto& [column, value] : more) {
            r[column] = value;
        }
        return r;
    }

    static void ClearNotices() {
        if (GetUIMsgObjMng() != nullptr) {
            GetUIMsgObjMng()->Clear();
        }
    }
    // The notices posted since the last call, as "target kind v1 v2 v3 v4".
    static std::vector<std::string> Notices() { return velmor::test::TakeSlotNoticeTexts(); }
    // The width of a text in the fake font: 7 pixels a glyph, 3 a blank.
    static int32_t TextWidth(const std::string& text) {
        int32_t width = 0;
        for (const char c : text) {
            width += c == ' ' ? 3 : 7;
        }
        return width;
    }
    // The draws since the mark whose first vertex has that colour.
    std::vector<RecordedDraw> DrawsIn(plat::gfx::Color colour) {
        std::vector<RecordedDraw> out;
        for (const RecordedDraw& d : Draws()) {
            if (d.Diffuse(0) == colour) {
                out.push_back(d);
            }
        }
        return out;
    }
    // The draws since the mark with the image's texture.
    std::vector<RecordedDraw> DrawsOf(const CSpriteImage& image) {
        std::vector<RecordedDraw> out;
        if (!image.m_pTexture) {
            return out;
        }
        for (const RecordedDraw& d : Draws()) {
            if (d.textures[0] == image.m_pTexture->Id()) {
                out.push_back(d);
            }
        }
        return out;
    }
    // The top-left pixel of a screen quad (quads sit half a pixel up and left).
    static std::pair<int32_t, int32_t> Corner(const RecordedDraw& d) {
        return {static_cast<int32_t>(d.Position(0).x + 0.5f),
                static_cast<int32_t>(d.Position(0).y + 0.5f)};
    }

    std::unique_ptr<velmor::test::WindowHarness> m_harness;
};

}  // namespace ui_test
