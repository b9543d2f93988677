// The creation screen's layout: anchors per screen layout, panels, thumbnails and buttons.
#include <cstdio>
#include <string>

#include "app/render/render_device.h"
#include "app/settings/country.h"
#include "app/settings/settings.h"
#include "tables/text/system_message.h"
#include "ui/lobby/char_make.h"

namespace {

// Anchors by screen layout: X0 (= X1), Y0, Y1, X2, Y2, X3, Y3, X4, Y4.
constexpr float kAnchorTable[13][9] = {
    {4, 20, 296, 732, 32, 736, 557, 775, 710},          // 1: 1024 x 768 and any other size
    {5, 134, 410, 986, 143, 950, 762, 1026, 953},       // 2: 1280 x 1024
    {28, 36, 312, 1047, 45, 1010, 526, 1107, 698},      // 3: 1360 x 768
    {235, 210, 487, 1400, 222, 1303, 805, 1644, 1108},  // 4: 1920 x 1200
    {154, 146, 422, 1232, 156, 1187, 766, 1416, 971},   // 5: 1680 x 1050
    {8, 1, 254, 984, 28, 947, 509, 1029, 673},          // 6: 1280 x 720
    {48, 77, 353, 1268, 86, 1170, 638, 1339, 825},      // 7: 1600 x 900
    {8, 70, 346, 856, 82, 828, 607, 902, 797},          // 8: 1152 x 864
    {5, 103, 379, 986, 112, 950, 670, 1026, 893},       // 9: 1280 x 960
    {48, 228, 504, 1268, 237, 1224, 868, 1339, 1122},   // 10: 1600 x 1200
    {235, 151, 428, 1400, 171, 1317, 777, 1630, 993},   // 11: 1920 x 1080
    {5, 43, 319, 986, 52, 950, 538, 1026, 729},         // 12: 1280 x 800
    {48, 135, 411, 1268, 144, 1170, 739, 1339, 948},    // 13: 1600 x 1024
};

// Indexed by job 0 to 5. The job buttons and the class panels both build image paths from it, so
// its order has to match kJobAt, kRaces and the job captions.
constexpr const char* kJobImages[6] = {"fighter_worrior", "defender_guardian", "ranger_assassin",
                                       "archer_hunter",   "mage_pagan",        "priest_oracle"};
// Indexed by the race numbers that RaceOf returns, and part of each thumbnail's file name.
constexpr const char* kRaceCodes[4] = {"hu", "el", "vi", "de"};
constexpr const char* kSexCodes[2] = {"m", "f"};

// First of three consecutive messages, one per tab: CreateButtons adds the tab index 0 to 2.
constexpr int32_t kMsgTabs = 12153;
constexpr int32_t kMsgCreate = 12107;
constexpr int32_t kMsgBack = 12109;
constexpr int32_t kMsgCheckName = 12102;
// First of the job captions, six in a row per faction. Faction 1, job 2 reads 12179 + 1 * 6 + 2 =
// 12187.
constexpr int32_t kMsgJobCaptions = 12179;
constexpr int32_t kDesign = 2;

// One weapon on a class panel. CreatePanels appends the word to two sprite paths, one for the
// picture and one for its text, and places them at the x, y pairs icon and label. A label may
// start left of the origin, as with -16.
struct WeaponIcon {
    const char* word;
    int icon[2];
    int label[2];
};

// The weapon icons of class lists 4 .. 15.
const std::vector<WeaponIcon>& WeaponsOfList(int list) {
    // The lists are function statics: each is built once, on the first call, and the returned
    // reference stays valid for the rest of the run.
    static const std::vector<WeaponIcon> kList4 = {
        {"onehandedsword", {24, 42}, {-16, 97}},  {"twohandedsword", {90, 42}, {56, 97}},
        {"dualwieldsword", {156, 42}, {127, 97}}, {"spear", {220, 42}, {185, 97}},
        {"onehandedblunt", {99, 118}, {55, 172}}, {"twohandedblunt", {163, 118}, {127, 172}},
        {"shield", {220, 118}, {185, 172}}};
    static const std::vector<WeaponIcon> kList5 = {
        {"onehandedaxe", {24, 42}, {-16, 97}},    {"twohandedaxe", {90, 42}, {56, 97}},
        {"dualwieldaxe", {156, 42}, {127, 97}},   {"spear", {220, 42}, {185, 97}},
        {"onehandedblunt", {99, 118}, {55, 172}}, {"twohandedblunt", {163, 118}, {127, 172}},
        {"shield", {220, 118}, {185, 172}}};
    static const std::vector<WeaponIcon> kList6 = {
        {"onehandedsword", {44, 42}, {4, 97}},     {"twohandedsword", {114, 42}, {80, 97}},
        {"dualwieldsword", {187, 42}, {158, 97}},  {"onehandedblunt", {48, 118}, {4, 172}},
        {"twohandedblunt", {118, 118}, {82, 172}}, {"shield", {190, 118}, {155, 172}}};
    static const std::vector<WeaponIcon> kList7 = {
        {"onehandedaxe", {44, 42}, {4, 97}},       {"twohandedaxe", {114, 42}, {80, 97}},
        {"dualwieldaxe", {187, 42}, {158, 97}},    {"onehandedblunt", {48, 118}, {4, 172}},
        {"twohandedblunt", {118, 118}, {82, 172}}, {"shield", {190, 118}, {155, 172}}};
    static const std::vector<WeaponIcon> kList8 = {{"reversedsword", {46, 85}, {13, 142}},
                                                   {"dagger", {110, 85}, {76, 142}},
                                                   {"knuckle", {174, 85}, {138, 142}}};
    static const std::vector<WeaponIcon> kList10 = {{"bow", {77, 83}, {37, 140}},
                                                    {"crossbow", {142, 83}, {114, 140}}};
    static const std::vector<WeaponIcon> kList11 = {{"bow", {77, 83}, {37, 140}},
                                                    {"throwingweapon", {142, 83}, {114, 140}}};
    static const std::vector<WeaponIcon> kList12 = {{"dagger", {78, 79}, {44, 140}},
                                                    {"staff", {136, 79}, {109, 140}}};
    // Two neighbouring list numbers belong to one job. Lists 8 and 9 share their weapons, and the
    // default covers 12 to 15 as well as any number outside the table.
    switch (list) {
        case 4:
            return kList4;
        case 5:
            return kList5;
        case 6:
            return kList6;
        case 7:
            return kList7;
        case 8:
        case 9:
            return kList8;
        case 10:
            return kList10;
        case 11:
            return kList11;
        default:
            return kList12;
    }
}

// Scheme A: four bands from the top for normal, hover, pressed and selected; disabled shows the
// selected band. Scheme B: the same bands, selected shows pressed, disabled the fourth.
void SchemeA(BUTTON_STATE_RECT (&r)[CButton::kStateCount]) {
    for (int i = 0; i < CButton::kStateCount; ++i) {
        // The fifth state has no band of its own, so i = 4 falls back to band 3, the v range 0.75
        // to 1.0.
        const int band = i < 4 ? i : 3;
        r[i] = {0.0f, 1.0f, 0.25f * static_cast<float>(band), 0.25f * static_cast<float>(band + 1)};
    }
}
void SchemeB(BUTTON_STATE_RECT (&r)[CButton::kStateCount]) {
    // Band for each state in the order normal, hover, pressed, selected, disabled. Selected reuses
    // band 2, which leaves band 3, v 0.75 to 1.0, for disabled.
    constexpr int kBands[CButton::kStateCount] = {0, 1, 2, 2, 3};
    for (int i = 0; i < CButton::kStateCount; ++i) {
        r[i] = {0.0f, 1.0f, 0.25f * static_cast<float>(kBands[i]),
                0.25f * static_cast<float>(kBands[i] + 1)};
    }
}

// Truncates toward zero. The anchors and offsets used here are whole numbers, so no fraction is
// lost; a fractional offset would shift a button by up to a pixel.
int32_t Whole(float v) {
    return static_cast<int32_t>(v);
}

}  // namespace

CCharacterMake::Anchors CCharacterMake::AnchorsFor(int32_t layout) {
    // Layouts count from 1 and rows from 0, so layout 11 reads row 10. Anything outside 1 to 13,
    // such as 0 or 14, uses the 1024 x 768 row.
    const int row = layout >= 1 && layout <= 13 ? layout - 1 : 0;
    const float* t = kAnchorTable[row];
    Anchors a{};
    // The first two anchors share one x but keep their own y. With layout 11 they become (235,
    // 151) and (235, 428).
    a.x[0] = a.x[1] = t[0];
    a.y[0] = t[1];
    a.y[1] = t[2];
    a.x[2] = t[3];
    a.y[2] = t[4];
    a.x[3] = t[5];
    a.y[3] = t[6];
    a.x[4] = t[7];
    a.y[4] = t[8];
    return a;
}

// Derives the race from faction and job; the player never picks it directly. Thumbnail names rely
// on the same mapping, so a change here also changes which hair and face pictures are looked up.
uint8_t CCharacterMake::RaceOf(int32_t faction, int32_t job) {
    // Rows are factions, columns are jobs. Faction 0 yields only races 0 and 1, the other row only
    // 2 and 3. Faction 1 with job 2 gives race 2, the code "vi".
    static constexpr uint8_t kRaces[2][6] = {{0, 0, 1, 1, 1, 0}, {3, 3, 2, 3, 2, 2}};
    const int f = faction == 1 ? 1 : 0;
    // A job outside 0 to 5 gives race 0 whatever the faction is.
    return job >= 0 && job < 6 ? kRaces[f][job] : 0;
}

// The result is both the file name on disk and the key in m_Thumbnails, so loading and lookup have
// to build it here. With n = 0, race 1, sex 1 and kind "hair" it is
// create_appearance_el_f_hair01.tga. Numbers in the file names start at 01, while n starts at 0.
std::string MakeAppearanceThumbName(int32_t n, int32_t race, int32_t sex, const char* kind) {
    char name[96];
    // An invalid race falls back to "hu" and any sex other than 1 to "m", so the code tables are
    // never indexed out of range.
    std::snprintf(name, sizeof name, "create_appearance_%s_%s_%s%02d.tga",
                  kRaceCodes[race >= 0 && race < 4 ? race : 0], kSexCodes[sex == 1 ? 1 : 0], kind,
                  n + 1);
    return name;
}

// Same name, reached from faction and job instead of race. The argument order differs: n comes
// last here and first in MakeAppearanceThumbName.
std::string MakeAppearanceThumbNameForJob(int32_t sex, int32_t faction, int32_t job,
                                          const char* kind, int32_t n) {
    return MakeAppearanceThumbName(n, CCharacterMake::RaceOf(faction, job), sex, kind);
}

// Has to run before LayoutWidgets and CreatePresetButtons, since both compute positions from
// m_Anchors.
void CCharacterMake::SetAnchors() {
    m_Anchors = AnchorsFor(g_Settings.m_nScreenLayout);
}

// Turns the anchors into one position per button in m_ButtonAt. CreateButtons copies these
// positions into the buttons, so this runs after SetAnchors and before CreateButtons, and a change
// of anchors or screen height needs all of them again.
void CCharacterMake::LayoutWidgets() {
    const float x1 = m_Anchors.x[1], y1 = m_Anchors.y[1];
    const float x3 = m_Anchors.x[3], y3 = m_Anchors.y[3];
    const float x4 = m_Anchors.x[4];
    const auto h = static_cast<float>(g_nScreenHeight);
    for (int i = 0; i < 3; ++i) {
        // The tabs are 90 wide and 93 apart, leaving a gap of 3, and sit 21 above the second
        // anchor. With layout 1 they start at x = 32, 125 and 218, y = 275.
        m_ButtonAt[kTab0 + i] = {x1 + 28.0f + 93.0f * static_cast<float>(i), y1 - 21.0f};
    }
    // Create and back take their y from the bottom of the screen, not from the fourth anchor's y;
    // only x follows the anchor.
    m_ButtonAt[kCreate] = {x4 + 126.0f, h - 50.0f};
    m_ButtonAt[kBack] = {x4, h - 50.0f};
    // The turn buttons are 75 wide, so the free space between them runs from x3 + 45 to x3 + 130.
    // The four small buttons below fit into it, spanning x3 + 55 to x3 + 118.
    m_ButtonAt[kTurnLeft] = {x3 - 30.0f, y3};
    m_ButtonAt[kTurnRight] = {x3 + 130.0f, y3};
    m_ButtonAt[kPlay] = {x3 + 55.0f, y3 + 40.0f};
    m_ButtonAt[kStop] = {x3 + 86.0f, y3 + 40.0f};
    m_ButtonAt[kZoomIn] = {x3 + 55.0f, y3 + 12.0f};
    m_ButtonAt[kZoomOut] = {x3 + 86.0f, y3 + 12.0f};
    m_ButtonAt[kCheckName] = {x1 + 221.0f, y1 + 45.0f};
    // Jobs do not run row by row: the upper row holds jobs 0, 1 and 5, the lower row jobs 2, 3 and
    // 4. Reordering the pairs moves a job's button without changing its job number.
    static constexpr float kJobAt[6][2] = {{20, 114},  {120, 114}, {20, 199},
                                           {120, 199}, {220, 199}, {220, 114}};
    for (int j = 0; j < 6; ++j) {
        m_ButtonAt[kJob0 + j] = {x1 + kJobAt[j][0], y1 + kJobAt[j][1]};
    }
    m_ButtonAt[kMale] = {x1 + 108.0f, y1 + 320.0f};
    m_ButtonAt[kFemale] = {x1 + 170.0f, y1 + 320.0f};
    for (int i = 0; i < 5; ++i) {
        // The step of 59 equals the button width, so the five hair and five face buttons stand
        // edge to edge.
        const float x = x1 + 20.0f + 59.0f * static_cast<float>(i);
        m_ButtonAt[kHair0 + i] = {x, y1 + 48.0f};
        m_ButtonAt[kFace0 + i] = {x, y1 + 152.0f};
    }
    // The steps grow from 59 to 69, so the five positions come from a table instead of a fixed
    // step.
    static constexpr float kHeightX[5] = {4, 63, 126, 192, 261};
    for (int i = 0; i < 5; ++i) {
        m_ButtonAt[kHeight0 + i] = {x1 + kHeightX[i], y1 + 254.0f};
    }
    // The two mode buttons are 128 high and 140 apart, which leaves 12 between them. They cover
    // the same area as the hair row at y1 + 48, so the groups would overlap if shown together.
    m_ButtonAt[kBasic] = {x1 + 12.0f, y1 + 35.0f};
    m_ButtonAt[kUltimate] = {x1 + 12.0f, y1 + 175.0f};
}

void CCharacterMake::CreatePanels() {
    m_Panels[0].Add("CharacterMake/info", 0, 0, 0);
    m_Panels[1].Add("CharacterMake/appearance_bg", 0, 0, 0);
    m_Panels[2].Add("CharacterMake/basicinfo_bg", 0, 0, 0);
    m_Panels[3].Add("CharacterMake/mode_bg", 0, 0, 0);
    // Panels 0 to 3 are the fixed backgrounds; from 4 on there are two class panels per job. List
    // 9 gives (9 - 4) / 2 = 2, so it shows the picture of job 2. A list above 15 would index past
    // the six entries of kJobImages.
    for (int list = 4; list < kPanelCount; ++list) {
        CSpriteList& panel = m_Panels[list];
        const int job = (list - 4) / 2;
        panel.Add("CharacterMake/ClassInfo/BG", 0, 0, 0);
        panel.Add((std::string("CharacterMake/ClassInfo/") + kJobImages[job]).c_str(), 26, 285, 0);
        panel.Add("CharacterMake/ClassInfo/text/Info_BG01", 213, 285, 1);
        panel.Add("CharacterMake/ClassInfo/text/Info_BG02", 213, 361, 1);
        for (const WeaponIcon& w : WeaponsOfList(list)) {
            panel.Add((std::string("CharacterMake/ClassInfo/Icon_") + w.word).c_str(), w.icon[0],
                      w.icon[1], 0);
            panel.Add((std::string("CharacterMake/ClassInfo/text/Icon_") + w.word).c_str(),
                      w.label[0], w.label[1], 1);
        }
    }
}

void CCharacterMake::LoadThumbnails() {
    // A filled map means an earlier call did the work. If no picture could be loaded the map stays
    // empty, and the next call tries again.
    if (!m_Thumbnails.empty()) {
        return;
    }
    // Tries 5 * 4 * 2 * 2 = 80 files, covering each race and sex, so a later change of job or sex
    // needs no loading.
    for (int32_t n = 0; n < 5; ++n) {
        for (int32_t race = 0; race < 4; ++race) {
            for (int32_t sex = 0; sex < 2; ++sex) {
                for (const char* kind : {"hair", "face"}) {
                    const std::string name = MakeAppearanceThumbName(n, race, sex, kind);
                    CSpriteImage image;
                    // A picture that fails to load gets no entry. Code that looks up a thumbnail
                    // has to expect a missing name.
                    if (image.Load("data/interface/CharacterMake/Appearance", name.c_str(), 64,
                                   64) != 0) {
                        m_Thumbnails[name] = image;
                    }
                }
            }
        }
    }
}

// Builds the buttons from the positions in m_ButtonAt, so LayoutWidgets has to run first. The job
// images and captions depend on Faction() at the time of the call.
void CCharacterMake::CreateButtons() {
    BUTTON_STATE_RECT a[CButton::kStateCount], b[CButton::kStateCount];
    SchemeA(a);
    SchemeB(b);
    // Shared path for image buttons. Callers give width and height side by side, while
    // CreateFromUV takes the width first and the height after the position. The button index also
    // selects the position.
    const auto make = [this](int i, int32_t width, int32_t height, const char* image,
                             const BUTTON_STATE_RECT(&rects)[CButton::kStateCount],
                             const char* caption) {
        m_Buttons[i].CreateFromUV(width, 0, 0, Whole(m_ButtonAt[i].x), Whole(m_ButtonAt[i].y),
                                  height, caption, image, kButtonPushStates, rects);
    };
    for (int i = 0; i < 3; ++i) {
        make(kTab0 + i, 90, 25, "CharacterMake/button/create_tab_button.tga", a,
             GetMsg(kMsgTabs + i));
        m_Buttons[kTab0 + i].m_nCaptionDX = 0;
        m_Buttons[kTab0 + i].m_nCaptionDY = 4;
    }
    m_Buttons[kCreate].CreateDesign(38, Whole(m_ButtonAt[kCreate].x), Whole(m_ButtonAt[kCreate].y),
                                    116, GetMsg(kMsgCreate), kDesign);
    m_Buttons[kBack].CreateDesign(38, Whole(m_ButtonAt[kBack].x), Whole(m_ButtonAt[kBack].y), 116,
                                  GetMsg(kMsgBack), kDesign);
    make(kTurnLeft, 75, 75, "CharacterMake/button/navi_left.tga", b, nullptr);
    make(kTurnRight, 75, 75, "CharacterMake/button/navi_right.tga", b, nullptr);
    make(kPlay, 32, 27, "CharacterMake/button/navi_play.tga", b, nullptr);
    make(kStop, 32, 27, "CharacterMake/button/navi_stop.tga", b, nullptr);
    make(kZoomIn, 32, 27, "CharacterMake/button/navi_zoomin.tga", b, nullptr);
    make(kZoomOut, 32, 27, "CharacterMake/button/navi_zoomout.tga", b, nullptr);
    m_Buttons[kCheckName].CreateDesign(28, Whole(m_ButtonAt[kCheckName].x),
                                       Whole(m_ButtonAt[kCheckName].y), 95, GetMsg(kMsgCheckName),
                                       kDesign);
    const int32_t faction = Faction();
    // With any other faction the job buttons are still created, but with a null image name.
    const bool known = faction == 0 || faction == 1;
    for (int j = 0; j < 6; ++j) {
        const std::string image = std::string("CharacterMake/Button/") + kJobImages[j] + ".tga";
        make(kJob0 + j, 96, 81, known ? image.c_str() : nullptr, a,
             GetMsg(kMsgJobCaptions + faction * 6 + j));
        m_Buttons[kJob0 + j].m_nCaptionDX = 0;
        m_Buttons[kJob0 + j].m_nCaptionDY = 26;
        m_Buttons[kJob0 + j].m_nTextStyleKind = 1;
    }
    make(kMale, 59, 59, "CharacterMake/button/sexM.tga", a, nullptr);
    make(kFemale, 59, 59, "CharacterMake/button/sexW.tga", a, nullptr);
    for (int i = 0; i < 5; ++i) {
        make(kHair0 + i, 59, 59, "CharacterMake/button/hair_face.tga", a, nullptr);
        make(kFace0 + i, 59, 59, "CharacterMake/button/hair_face.tga", a, nullptr);
        char height[64];
        // The image files count from 01, so i = 0 uses height_01.tga.
        std::snprintf(height, sizeof height, "CharacterMake/button/height_%02d.tga", i + 1);
        make(kHeight0 + i, 64, 128, height, a, nullptr);
    }
    // The returned string is a temporary that lives until make has returned, so the pointer from
    // c_str() holds for the whole creation call.
    make(kBasic, 309, 128, AppendCountrySuffix("CharacterMake/button/basic", ".tga").c_str(), a,
         nullptr);
    make(kUltimate, 309, 128, AppendCountrySuffix("CharacterMake/button/ultimate", ".tga").c_str(),
         a, nullptr);
}
