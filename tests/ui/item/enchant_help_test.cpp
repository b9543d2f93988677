// The enchant help page: its place, the stored hide switch of each kind (only "FALSE" shows a
// page), the check box written on closing, the close key, which kind scrolls, and the viewport
// that continues with the picture's top rows.

#include <memory>
#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/core/ini_file.h"
#include "tests/ui/item/item_panel_fixture.h"
#include "ui/item/enchant_help.h"

namespace ui_test {
namespace {

// The index is the page kind given to Open(), so kKeys[1] is the entry that kind 1 must read and
// write. Stored() and Store() go to the INI file directly with these names, which checks the
// window's own keys independently.
constexpr const char* kKeys[] = {"HIDE_ENCHANTHELP_RAPISIAN", "HIDE_ENCHANTHELP_GEM",
                                 "HIDE_ENCHANTHELP_ITEMREMODELING"};

// The INI path, the screen size and EnchantHelpHidden are globals that outlive a test. SetUp
// therefore saves or clears them before it creates the window, and TearDown destroys the window
// before putting the saved values back.
class EnchantHelpTest : public ItemPanelTest {
protected:
    void AddMoreFiles(VelmorAsset::ArchiveWriter& writer) override {
        using namespace velmor::test;
        writer.AddFile("interface/EnchantHelpUI/rapisian_help.tga",
                       WriteTga(16, 16, SolidTexels(16, 16, 0xFF202020)));
        for (const char* picture :
             {"rapisian_help_image01", "rapisian_help_image02", "rapisian_help_image03"}) {
            // The pictures are only 16 x 16, yet the tests expect texture coordinates divided by
            // 512 or 1024. These come from PictureHeight(), not from the size of the file.
            writer.AddFile(std::string("interface/EnchantHelpUI/") + picture + ".tga",
                           WriteTga(16, 16, SolidTexels(16, 16, 0xFF3060A0)));
        }
    }
    void SetUp() override {
        ItemPanelTest::SetUp();
        savedIni = g_Settings.ConfigIniPath;
        g_Settings.ConfigIniPath = m_dir.Path() + "/CONFIG.INI";
        savedWidth = g_nScreenWidth;
        savedHeight = g_nScreenHeight;
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        std::fill(std::begin(EnchantHelpHidden), std::end(EnchantHelpHidden), 0);
        help = std::make_unique<CEnchantHelpUI>();
    }
    void TearDown() override {
        help.reset();
        g_Settings.ConfigIniPath = savedIni;
        g_nScreenWidth = savedWidth;
        g_nScreenHeight = savedHeight;
        ItemPanelTest::TearDown();
    }
    std::string Stored(int kind) const {
        return plat::IniReadString(g_Settings.ConfigIniPath, "USER", kKeys[kind], "<none>");
    }
    void Store(int kind, const char* value) const {
        plat::IniWriteString(g_Settings.ConfigIniPath, "USER", kKeys[kind], value);
    }
    // A press on the check box, as the player makes it.
    void TickBox() {
        // The box's corner is at (485, 452) in the window and the 8 moves the pointer inside it.
        // Press and release each need their own Update(); the idle frame afterwards keeps the
        // release from reaching the next one.
        H().Frame(help->m_nX + 485 + 8, help->m_nY + 452 + 8, kButtonPressed, kButtonUp);
        help->Update();
        H().Frame(help->m_nX + 485 + 8, help->m_nY + 452 + 8, kButtonReleased, kButtonPressed);
        help->Update();
        H().Idle();
    }

    std::unique_ptr<CEnchantHelpUI> help;
    std::string savedIni;
    int32_t savedWidth = 0, savedHeight = 0;
};

TEST_F(EnchantHelpTest, OpenRebuildsThePageCentredAndAStoredSwitchMayHideIt) {
    struct Case {
        const char* stored;  // null: no entry
        bool shown;
    };
    // The null case has to come first: the later ones store a value that stays in the file. The
    // comparison is case-sensitive, so "false" hides the page.
    const Case cases[] = {{nullptr, true}, {"FALSE", true}, {"false", false},
                          {"TRUE", false}, {"0", false},    {"", true}};
    for (const Case& c : cases) {
        if (c.stored != nullptr) {
            Store(1, c.stored);
        }
        // Clearing the position proves that each Open() sets it again, even when the page stays
        // hidden: 512 - 256 = 256 and 384 - 242 = 142.
        help->m_nX = help->m_nY = 0;
        help->Open(1);
        EXPECT_EQ(help->m_bShown != 0, c.shown) << (c.stored ? c.stored : "(none)");
        EXPECT_EQ(help->m_HideCheck.m_nPressState == 1, !c.shown);
        EXPECT_EQ(help->m_nX, 1024 / 2 - 256);
        EXPECT_EQ(help->m_nY, 768 / 2 - 242);
        EXPECT_EQ(help->m_nKind, 1);
    }
    // Each kind reads its own key.
    Store(1, "TRUE");
    help->Open(0);
    EXPECT_EQ(help->m_bShown, 1);
    help->Open(2);
    EXPECT_EQ(help->m_bShown, 1);
    // A kind the window does not know shows nothing.
    help->Open(3);
    // Kind 2 left the page shown, so Open() has to clear the flag, not just leave it alone.
    EXPECT_EQ(help->m_bShown, 0);
}

TEST_F(EnchantHelpTest, TickingTheBoxAndClosingWritesTrueForThatKindOnly) {
    help->Open(1);
    ASSERT_EQ(help->m_bShown, 1);
    TickBox();
    EXPECT_EQ(help->m_HideCheck.m_nPressState, 1);
    EXPECT_EQ(EnchantHelpHidden[1], 1);
    // Nothing is written before the page closes.
    EXPECT_EQ(Stored(1), "<none>");
    EXPECT_EQ(H().Click(help->m_nX + 482 + 11, help->m_nY + 9 + 11, [&] { return help->Update(); }),
              1);
    EXPECT_EQ(help->m_bShown, 0);
    EXPECT_EQ(Stored(1), "TRUE");
    EXPECT_EQ(Stored(0), "<none>");
    EXPECT_EQ(Stored(2), "<none>");
    help->Open(1);
    EXPECT_EQ(help->m_bShown, 0);
    // Unticking shows the page again after the next close.
    Store(1, "FALSE");
    // Two ticks cancel out, so the flag ends at 0 only if Open() replaced the 1 left from before
    // with the stored "FALSE".
    help->Open(1);
    TickBox();
    TickBox();
    EXPECT_EQ(EnchantHelpHidden[1], 0);
}

TEST_F(EnchantHelpTest, TheCloseKeyClosesAndSavesTheSwitch) {
    help->Open(2);
    H().Idle();
    EXPECT_EQ(help->Update(), 0);
    const int32_t key = g_Settings.OPTION.KEY[CEnchantHelpUI::kCloseKeyBinding];
    // The pointer is far outside the page, so only the key can close it.
    H().Frame(-100, -100, kButtonUp, kButtonUp, {static_cast<uint8_t>(key)});
    EXPECT_EQ(help->Update(), 1);
    EXPECT_EQ(help->m_bShown, 0);
    // Closing writes the entry even though the box was never touched.
    EXPECT_EQ(Stored(2), "FALSE");
    // Hidden, it takes nothing.
    EXPECT_EQ(help->Update(), 0);
}

TEST_F(EnchantHelpTest, OnlyTheLapisCombinationPageScrolls) {
    struct Case {
        int kind;
        float range;
        int32_t pictureHeight;
    };
    for (const Case c : {Case{0, 0.0f, 512}, Case{1, 400.0f, 1024}, Case{2, 0.0f, 512}}) {
        // A leftover scroll position, which Open() must reset for every kind.
        help->m_ScrollBar.m_fPosition = 123.0f;
        help->Open(c.kind);
        EXPECT_EQ(help->m_ScrollBar.m_fRange, c.range) << c.kind;
        EXPECT_EQ(help->m_ScrollBar.m_fPosition, 0.0f) << c.kind;
        EXPECT_EQ(help->PictureHeight(), c.pictureHeight) << c.kind;
    }
}

TEST_F(EnchantHelpTest, TheViewportShowsFourHundredRowsAndContinuesFromThePicturesTop) {
    struct Quad {
        float top, height, v0, v1;
    };
    const auto quads = [&] {
        std::vector<Quad> out;
        for (const RecordedDraw& d : DrawsOf(help->m_Picture)) {
            // Vertices lie half a pixel above their nominal place; adding 0.5 and subtracting the
            // window's y gives a whole row within the page.
            const float top = d.Position(0).y + 0.5f - static_cast<float>(help->m_nY);
            out.push_back(
                {top, d.Position(2).y - d.Position(0).y, d.TexCoord(0).y, d.TexCoord(2).y});
        }
        return out;
    };
    const auto expect = [](const std::vector<Quad>& seen, const std::vector<Quad>& want) {
        // A failed ASSERT leaves only this lambda, but that is enough to keep the loop from
        // indexing past the shorter list.
        ASSERT_EQ(seen.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_FLOAT_EQ(seen[i].top, want[i].top) << i;
            EXPECT_FLOAT_EQ(seen[i].height, want[i].height) << i;
            EXPECT_FLOAT_EQ(seen[i].v0, want[i].v0) << i;
            EXPECT_FLOAT_EQ(seen[i].v1, want[i].v1) << i;
        }
    };
    help->Open(1);
    Mark();
    help->Draw();
    expect(quads(), {{45, 400, 0.0f, 400.0f / 1024}});
    help->m_ScrollBar.m_fPosition = 400.0f;
    Mark();
    help->Draw();
    expect(quads(), {{45, 400, 400.0f / 1024, 800.0f / 1024}});
    // Past the picture's last rows the viewport goes on with its first ones.
    help->Open(0);
    // Kind 0 has a scroll range of 0, so the position is forced by hand to reach the wrap.
    help->m_ScrollBar.m_fPosition = 300.0f;
    Mark();
    help->Draw();
    // From row 300 of 512 only 212 rows remain. The second quad starts right below them, at 45 +
    // 212 = 257, and fills the other 400 - 212 = 188 rows from the top of the picture.
    expect(quads(), {{45, 212, 300.0f / 512, 1.0f}, {45 + 212, 188, 0.0f, 188.0f / 512}});
}

}  // namespace
}  // namespace ui_test
