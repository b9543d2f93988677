// The creation screen's prepared equipment sets from data/CMP.ini, their buttons, the base armour
// and the helmet toggle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/lobby/char_make_fixture.h"

namespace lobby_test {
namespace {

// Fills a preset table with values that reveal their own set and key, then plays clicks on the
// preset, base armour and helmet buttons and compares what reached the preview. The constructor
// hands the table to m_presets before a test first calls Make(). From there a click goes through
// MakeClick to the screen, and the outcome is read from the screen's fields and from m_made, which
// gathers part loads, weapons and appearance bytes. Since m_made keeps adding up, a test empties
// the loads before the click it wants to judge.
class CharMakePresetTest : public CharMakeTest {
protected:
    CharMakePresetTest() {
        velmor::test::IniWriter ini;
        ini.Line("; sets of the creation screen").Section("LIGHT_AF_MAIL").Key("PRESET_COUNT", "3");
        for (int i = 1; i <= 3; ++i) {
            const std::string n = std::to_string(i);
            // A value is set number times 100 plus the key's position, so the boots of set 2 are
            // 204 and a mixed-up set or key shows in the number itself.
            const auto v = [&](int base) { return std::to_string(i * 100 + base); };
            ini.Key("SHIRT_" + n, v(1))
                .Key("GAUNTLET_" + n, v(2))
                .Key("PANTS_" + n, v(3))
                .Key("BOOTS_" + n, v(4))
                .Key("HELMET_" + n, v(5))
                .Key("WEAPON1_TYPE_" + n, v(6))
                .Key("WEAPON1_TYPEID_" + n, v(7))
                .Key("WEAPON1_ENCHANT_LEVEL_" + n, v(8))
                .Key("WEAPON2_TYPE_" + n, v(9))
                .Key("WEAPON2_TYPEID_" + n, v(10));
            // WEAPON2_ENCHANT_LEVEL missing: 0.
        }
        ini.Section("LIGHT_DF_MAIL").Key("PRESET_COUNT", "1000000");
        ini.Section("FURY_AF_MAIL").Key("PRESET_COUNT", "-2");
        m_presets = ini;
    }

    // Hands over the loads since the last call. The clear() is needed because a moved-from vector
    // is not promised to be empty.
    std::vector<std::pair<int32_t, int32_t>> TakeLoads() {
        std::vector<std::pair<int32_t, int32_t>> loads = std::move(m_made->loads);
        m_made->loads.clear();
        return loads;
    }
    // Clicks 5 pixels inside the button's corner. The index is not checked, so t must be below
    // m_nPresetButtons.
    int ClickPreset(int t) {
        const CButton& b = Make().m_pPresetButtons[t];
        return MakeClick(b.m_nXOffset + 5, b.m_nYOffset + 5);
    }
    int ClickBase() {
        return MakeClick(Make().m_BaseArmour.m_nXOffset + 5, Make().m_BaseArmour.m_nYOffset + 5);
    }
    int ClickHelmet() {
        return MakeClick(Make().m_HelmetOn.m_nXOffset + 5, Make().m_HelmetOn.m_nYOffset + 5);
    }
    using Loads = std::vector<std::pair<int32_t, int32_t>>;
};

TEST_F(CharMakePresetTest, ThreeSetsGiveThreeButtonsAndEachDressesThePreview) {
    CCharacterMake& make = Make();
    ASSERT_EQ(make.m_nPresetButtons, 3);
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        const CButton& b = make.m_pPresetButtons[t];
        EXPECT_EQ(b.m_nXOffset, static_cast<int32_t>(kX1) + 145 + 43 * t);
        EXPECT_EQ(b.m_nYOffset, static_cast<int32_t>(kY1) + 405);
        EXPECT_EQ(b.m_nDrawWidth, 42);
        EXPECT_EQ(b.m_pTexture != nullptr, t < 2) << "from the third on no image";
    }
    EXPECT_FALSE(make.m_BaseArmour.m_bEnabled) << "the base armour is the chosen set";
    // This order makes each click a real change: set 2 from the base armour, 0 from 2, 1 from 0.
    // The button of the set being worn is disabled.
    for (int t : {2, 0, 1}) {
        SCOPED_TRACE(t);
        TakeLoads();
        // Emptied so that has_value() below can only come from this click.
        m_made->weapons.reset();
        ClickPreset(t);
        const int32_t base = (t + 1) * 100;
        EXPECT_EQ(make.m_nCurrentPreset, t);
        EXPECT_EQ(TakeLoads(),
                  (Loads{{0, base + 1}, {1, base + 2}, {2, base + 3}, {3, base + 4}, {5, 0}}))
            << "the face is left alone and a hidden helmet shows the hair";
        ASSERT_TRUE(m_made->weapons.has_value());
        // For t = 1 this is 206 to 210 and then 0, the enchant level whose key the file lacks.
        EXPECT_EQ(*m_made->weapons,
                  (std::array<int32_t, 6>{base + 6, base + 7, base + 8, base + 9, base + 10, 0}));
        EXPECT_FALSE(make.m_pPresetButtons[t].m_bEnabled);
        EXPECT_TRUE(make.m_BaseArmour.m_bEnabled);
        EXPECT_EQ(m_made->dressMotions > 0, true);
    }
}

TEST_F(CharMakePresetTest, CountsAboveAHundredAreCutAndNegativeCountsGiveNone) {
    CCharacterMake& make = Make();
    // The indices checked here agree with (faction * 6 + job) * 2 + sex: 2 is the second Light
    // job, male, and 12 the first Fury job, male.
    EXPECT_EQ(make.m_Presets[2].size(), 100u) << "LIGHT_DF_MAIL";
    EXPECT_TRUE(make.m_Presets[12].empty()) << "FURY_AF_MAIL";
    EXPECT_TRUE(make.m_Presets[1].empty()) << "no section";
}

TEST_F(CharMakePresetTest, TheHelmetTogglesOnlyWithASetAndTheBaseArmourHidesIt) {
    CCharacterMake& make = Make();
    ClickHelmet();
    EXPECT_EQ(make.m_bHelmetShown, 0) << "no set chosen";
    ClickPreset(0);
    TakeLoads();
    ClickHelmet();
    EXPECT_EQ(make.m_bHelmetShown, 1);
    EXPECT_EQ(m_made->bytes.helmetShown, 1);
    EXPECT_EQ(m_made->bytes.parts[5], 105) << "the set's helmet";

    // A hair chosen under the helmet shows only once the helmet is off.
    ClickButton(1);
    TakeLoads();
    ClickButton(CCharacterMake::kHair0 + 3);
    EXPECT_EQ(make.m_nHair, 3);
    // The helmet covers the head, so the choice is kept in m_nHair alone; taking the helmet off
    // then writes 3 to part 5.
    EXPECT_TRUE(TakeLoads().empty());
    ClickHelmet();
    EXPECT_EQ(make.m_bHelmetShown, 0);
    EXPECT_EQ(m_made->bytes.parts[5], 3);

    // The base armour: parts 0..3 bare, the head shows the hair, the helmet hidden.
    ClickHelmet();
    ASSERT_EQ(make.m_bHelmetShown, 1);
    TakeLoads();
    ClickBase();
    EXPECT_EQ(make.m_nCurrentPreset, -1);
    EXPECT_EQ(make.m_bHelmetShown, 0);
    EXPECT_EQ(m_made->bytes.helmetShown, 0);
    EXPECT_EQ(TakeLoads(), (Loads{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {5, 3}}));
    EXPECT_FALSE(make.m_BaseArmour.m_bEnabled);
    EXPECT_TRUE(make.m_pPresetButtons[0].m_bEnabled);
}

TEST_F(CharMakePresetTest, AJobOrSexChangeGoesBackToTheBaseArmour) {
    CCharacterMake& make = Make();
    for (const int button : {int{CCharacterMake::kFemale}, CCharacterMake::kJob0 + 1}) {
        SCOPED_TRACE(button);
        // The previous turn left another sex or job behind. The fields are set directly, so the
        // buttons must be rebuilt by hand before set 1 can be clicked.
        make.m_nSex = 0;
        make.m_nJob = 0;
        make.m_nTab = 0;
        make.CreatePresetButtons();
        ClickPreset(1);
        ClickHelmet();
        ASSERT_EQ(make.m_nCurrentPreset, 1);
        ClickButton(button);
        EXPECT_EQ(make.m_nCurrentPreset, -1);
        EXPECT_EQ(make.m_bHelmetShown, 0);
        EXPECT_FALSE(make.m_BaseArmour.m_bEnabled);
        // The female side has no section and gets no buttons; the second job has the oversized
        // count, cut to 100.
        EXPECT_EQ(make.m_nPresetButtons, button == CCharacterMake::kFemale ? 0 : 100);
    }
}

// Leaves m_presets unfilled, so the screen is built without sets.
class CharMakeNoPresetFileTest : public CharMakeTest {};

TEST_F(CharMakeNoPresetFileTest, OnlyTheBaseArmourAndTheHelmetToggleExist) {
    CCharacterMake& make = Make();
    EXPECT_FALSE(make.LoadPresets());
    EXPECT_EQ(make.m_nPresetButtons, 0);
    EXPECT_NE(make.m_BaseArmour.m_pTexture, nullptr);
    EXPECT_NE(make.m_HelmetOff.m_pTexture, nullptr);
    const size_t mark = DrawFrame();
    std::vector<std::string> names;
    for (const Quad& q : Quads(mark)) {
        if (q.name.find("create_armor") != std::string::npos ||
            q.name.find("create_helmet") != std::string::npos) {
            names.push_back(q.name);
        }
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"CharacterMake/button/create_armor_button_base.tga",
                                        "CharacterMake/button/create_helmet_button_off.tga"}));
    // ApplyPreset(-1) bares parts 0..3 and shows the hair on the head.
    make.m_nHair = 4;
    m_made->loads.clear();
    make.ApplyPreset(-1);
    EXPECT_EQ(m_made->loads,
              (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {5, 4}}));
    // Going bare releases the weapons once instead of equipping a row of zeros.
    EXPECT_FALSE(m_made->weapons.has_value());
    EXPECT_EQ(m_made->weaponReleases, 1);
}

}  // namespace
}  // namespace lobby_test
