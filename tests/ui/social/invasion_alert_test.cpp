// The invasion alert on the record device: its icons by war state, the background only while
// hovered, the close button's press, the right press left to the game, its kept place, and the
// zone-state answer showing it again.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "state/handlers/event_hooks.h"
#include "state/net_work.h"
#include "tests/ui/social/union_party_fixture.h"
#include "ui/framework/window/game_windows.h"
#include "ui/framework/window/window_creators.h"
#include "ui/framework/window/window_manager.h"
#include "ui/social/invasion_alert.h"

namespace ui_test {
namespace {

// The minibars' record fixture with its named quads, and the alert's own images.
class InvasionAlertTest : public UnionWindowTest {
protected:
    // The icon image is 128 pixels wide and holds cells of 32, so each cell spans 0.25 of the
    // texture's width.
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        UnionWindowTest::AddArchiveFiles(writer);
        AddImage(writer, "interface/AttackAlert/invasionUI_Background.tga", 128, 128);
        AddImage(writer, "interface/AttackAlert/invasionUI_Insignia.tga", 128, 64);
        AddImage(writer, "interface/AttackAlert/invasionUI_Icon.tga", 128, 32);
        AddImage(writer, "interface/Common/button/close3.tga", 16, 64);
    }
    void SetUp() override {
        UnionWindowTest::SetUp();
        // Built after the base set-up and destroyed before the base tear-down, so the alert lives
        // entirely within the fixture's environment.
        m_alert = std::make_unique<CAttackAlert>();
    }
    void TearDown() override {
        m_alert.reset();
        UnionWindowTest::TearDown();
    }
    // Labels the alert's images so that DrawnOf() can pick out their quads by name, then marks the
    // record so that only this Draw() is returned.
    std::vector<Drawn> DrawAlert() {
        Name(m_alert->m_Background, "background");
        Name(m_alert->m_Insignia, "insignia");
        Name(m_alert->m_Icons, "icons");
        // The button may have no texture, in which case there is no image to label.
        if (m_alert->m_CloseButton.m_pTexture != nullptr) {
            Name(m_alert->m_CloseButton.m_pTexture->m_Image, "close");
        }
        Mark();
        m_alert->Draw();
        return DrawnQuads();
    }
    // A frame of input then of drawing, as the window manager runs them.
    int Frame(int32_t x, int32_t y, int32_t left, int32_t right = kButtonUp) {
        Mouse(x, y, left, right);
        // Update() runs first, so the quads drawn next show the state that this frame's input left
        // behind.
        const int result = m_alert->Update();
        DrawAlert();
        return result;
    }

    std::unique_ptr<CAttackAlert> m_alert;
};

TEST_F(InvasionAlertTest, BuildsAtItsStartPlaceVisibleWithTheCloseButtonOfTheCurrentLayout) {
    EXPECT_EQ(m_alert->m_nX, 400);
    EXPECT_EQ(m_alert->m_nY, 200);
    EXPECT_EQ(m_alert->m_nWidth, 123);
    EXPECT_EQ(m_alert->m_nHeight, 77);
    EXPECT_EQ(m_alert->m_bShown, 1);
    // The button sits 108 right of and 3 below the alert's corner at (400, 200).
    EXPECT_EQ(m_alert->m_CloseButton.m_nX, 508);
    EXPECT_EQ(m_alert->m_CloseButton.m_nY, 203);
    EXPECT_EQ(m_alert->m_CloseButton.m_nHitWidth, 16);
}

TEST_F(InvasionAlertTest, EachWarStateDrawsItsPairOfIconsAtTheirPlaces) {
    // The u0 value tells which cell is drawn: 0.0 is cell 0, 0.25 cell 1 and 0.5 cell 2. State 1
    // thus expects cell 1 on the left and cell 0 on the right, each at its own offset from (400,
    // 200).
    struct Case {
        uint8_t state;
        std::vector<std::array<float, 3>> icons;  // u0, left, top
    };
    const Case cases[] = {
        {1, {{0.25f, 426, 256}, {0.0f, 485, 255}}},
        {2, {{0.0f, 429, 255}, {0.5f, 482, 254}}},
        {3, {{0.25f, 426, 256}, {0.5f, 482, 254}}},
        {5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        g_GameData.m_ObeliskWarState = c.state;
        // Shown again for each case, so that no pass depends on what the one before left.
        m_alert->m_bShown = 1;
        DrawAlert();
        const std::vector<Drawn> icons = DrawnOf("icons");
        // A differing count ends the test here, before the loop could index past the expected
        // icons.
        ASSERT_EQ(icons.size(), c.icons.size());
        for (size_t i = 0; i < icons.size(); ++i) {
            EXPECT_FLOAT_EQ(icons[i].u0, c.icons[i][0]);
            EXPECT_FLOAT_EQ(icons[i].u1, c.icons[i][0] + 0.25f);
            EXPECT_FLOAT_EQ(icons[i].left, c.icons[i][1]);
            EXPECT_FLOAT_EQ(icons[i].top, c.icons[i][2]);
            EXPECT_FLOAT_EQ(icons[i].width, 32.0f);
            EXPECT_EQ(icons[i].color, 0xFFFFFFFFu);
        }
        // The insignia in two halves, and a state outside 0..3 keeps the badge shown.
        const std::vector<Drawn> insignia = DrawnOf("insignia");
        // The halves start 56 pixels apart, at 412 and 468, and meet at u 0.5 of the image.
        ASSERT_EQ(insignia.size(), 2u);
        EXPECT_FLOAT_EQ(insignia[0].left, 412.0f);
        EXPECT_FLOAT_EQ(insignia[0].u1, 0.5f);
        EXPECT_FLOAT_EQ(insignia[1].left, 468.0f);
        EXPECT_FLOAT_EQ(insignia[1].u0, 0.5f);
        EXPECT_EQ(m_alert->m_bShown, 1);
    }
}

TEST_F(InvasionAlertTest, StateZeroHidesItAtTheNextDrawWithoutIconsOrCloseButton) {
    g_GameData.m_ObeliskWarState = 0;
    const std::vector<Drawn> drawn = DrawAlert();
    // No Update() has run, so it is Draw() that hides the alert on state 0.
    EXPECT_EQ(m_alert->m_bShown, 0);
    EXPECT_TRUE(DrawnOf("icons").empty());
    EXPECT_TRUE(DrawnOf("close").empty());
    // Hidden: neither input nor drawing.
    Mark();
    m_alert->Draw();
    EXPECT_TRUE(Draws().empty());
    // A right press on a shown alert answers 2, so the 0 here comes from its being hidden.
    Mouse(450, 230, kButtonUp, kButtonPressed);
    EXPECT_EQ(m_alert->Update(), 0);
}

TEST_F(InvasionAlertTest, TheBackgroundAndCloseButtonShowOnlyWhileTheMouseIsOver) {
    g_GameData.m_ObeliskWarState = 2;
    Frame(100, 100, kButtonUp);
    std::vector<Drawn> background = DrawnOf("background");
    ASSERT_EQ(background.size(), 1u);
    // Away from the mouse the background is still drawn, but with alpha 0, so the quad is expected
    // and only its top byte tells the difference.
    EXPECT_EQ(background[0].color >> 24, 0u);
    EXPECT_EQ(background[0].width, 128.0f);
    EXPECT_TRUE(DrawnOf("close").empty());
    EXPECT_EQ(DrawnOf("icons")[0].color, 0xFFFFFFFFu);

    // The corner is 400 + 123 and 200 + 77. A hit test that left out the far edges would miss it.
    Frame(523, 277, kButtonUp);  // the far corner, edges included
    background = DrawnOf("background");
    ASSERT_EQ(background.size(), 1u);
    // Half transparency: 0.5 rounds to the alpha byte 128, which is 0x80.
    EXPECT_EQ(background[0].color, 0x80FFFFFFu);
    const std::vector<Drawn> close = DrawnOf("close");
    ASSERT_EQ(close.size(), 1u);
    EXPECT_FLOAT_EQ(close[0].left, 508.0f);
    EXPECT_FLOAT_EQ(close[0].top, 203.0f);
    EXPECT_EQ(close[0].color >> 24, 0xFFu);
}

TEST_F(InvasionAlertTest, ALeftPressOnTheCloseButtonHidesItAtOnce) {
    g_GameData.m_ObeliskWarState = 3;
    EXPECT_EQ(Frame(512, 208, kButtonUp), 0);
    // The press is taken in Update(), which hides the alert before the same frame's Draw(), so
    // nothing of it is drawn any more.
    EXPECT_EQ(Frame(512, 208, kButtonPressed), 1);
    EXPECT_EQ(m_alert->m_bShown, 0);
    EXPECT_TRUE(DrawnQuads().empty());

}

TEST_F(InvasionAlertTest, TheZoneStateOfAnInvadedWarMapShowsTheManagersAlertAgain) {
    // Removes the fixture's own alert, leaving the one the window manager builds as the only one
    // in this test.
    m_alert.reset();
    // The creator must be registered before the manager is rebuilt, or the manager would have no
    // way to make the alert looked up below.
    CWindowCreators::Get().Register(WindowClass::AttackAlert, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CAttackAlert>());
    });
    // Links the packet handler to the alert: the handler calls this hook, which shows the
    // manager's alert again.
    GetSocialHandlerHooks().openWarStatus = &ShowAttackAlert;
    InstallWindowManager();
    ASSERT_TRUE(RebuildGameWindowManager());
    CAttackAlert* alert = ActiveAttackAlert();
    ASSERT_NE(alert, nullptr);
    alert->m_bShown = 0;

    g_GameData.m_MapId = 68;
    uint8_t obelisk[13] = {};
    // On map 68 a 'g' at index 4 gives war state 3 and shows the alert. The 'x' sent later leaves
    // it hidden.
    obelisk[4] = 'g';
    CNetWork net;
    net.OnPacket_2101(1, obelisk);
    EXPECT_EQ(g_GameData.m_ObeliskWarState, 3);
    EXPECT_EQ(alert->m_bShown, 1);

    // Nothing at war: it stays hidden.
    alert->m_bShown = 0;
    obelisk[4] = 'x';
    net.OnPacket_2101(1, obelisk);
    EXPECT_EQ(alert->m_bShown, 0);

    // These registrations are global, so they are undone here to keep them out of later tests. The
    // manager and its windows go first, while the creators are still registered.
    DeleteGameWindowManager();
    SetGameWindowManagerFactory({});
    ResetSocialHandlerHooks();
    CWindowCreators::Get().Reset();
}

TEST_F(InvasionAlertTest, ARightPressOnItIsLeftToTheGameAndAPressElsewhereIsNotTaken) {
    g_GameData.m_ObeliskWarState = 1;
    // Only a fresh right press on the alert answers 2. The same button held, or pressed outside,
    // answers 0, and none of them hides the alert.
    EXPECT_EQ(Frame(450, 240, kButtonUp, kButtonPressed), 2);
    EXPECT_EQ(Frame(450, 240, kButtonUp, kButtonHeld), 0);
    EXPECT_EQ(Frame(300, 100, kButtonUp, kButtonPressed), 0);
    EXPECT_EQ(m_alert->m_bShown, 1);
}

TEST_F(InvasionAlertTest, ItsPlaceIsKeptInTheConfigurationAcrossBuilds) {
    m_alert->m_nX = 300;
    m_alert->m_nY = 150;
    // The old alert must be gone before the new one is built, because its place is stored when it
    // is destroyed. Assigning the new one directly would construct it first, and it would read the
    // earlier place.
    m_alert.reset();
    m_alert = std::make_unique<CAttackAlert>();
    EXPECT_EQ(m_alert->m_nX, 300);
    EXPECT_EQ(m_alert->m_nY, 150);
}

TEST(InvasionAlertAlpha, TheBackgroundsAlphaByteIsRoundedAndHeldWithinItsRange) {
    const struct {
        float alpha;
        // The value is scaled by 255 and rounded: 0.5 gives 127.5 and so 128, where cutting off
        // would give 127, and 0.2 gives 51. Values below 0 or above 1 are held at 0 and 255
        // instead of wrapping round in the byte.
        uint8_t byte;
    } cases[] = {{-0.5f, 0}, {0.0f, 0}, {0.5f, 128}, {0.2f, 51}, {1.0f, 255}, {3.0f, 255}};
    for (const auto& c : cases) {
        EXPECT_EQ(CAttackAlert::AlphaByte(c.alpha), c.byte) << c.alpha;
    }
}

}  // namespace
}  // namespace ui_test
