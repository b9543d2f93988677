/*
 * Shows one group of the union as a column of member rows and turns presses and keys into a choice
 * of group or member. The chosen group is kept in g_GameData.m_UnionShownGroup, not in the window:
 * the tabs, the F key combination and the handlers' hook write it through SelectGroup, and
 * ShownGroup reads it back. Update takes the visibility flag and the input, while Draw reads the
 * members afresh from g_GameData, so no member data is stored here. Drawing and pressing both
 * number a slot as group * kUnionGroupSize + row and must stay in step.
 */
#include "ui/social/union_party_group.h"

#include <algorithm>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "state/game_data.h"
#include "ui/framework/window/input_focus.h"
#include "ui/framework/window/skill_tooltip.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/social/union_party_slots.h"

namespace {

constexpr const char* kFolder = "data/interface";
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int32_t kTabStep = 24;
// The tab image gives each tab a row 32 of 256 high, of which the upper 23 are used. Tab 2 is cut
// from 64 / 256 = 0.25 to 87 / 256.
constexpr float kTabRow = 32.0f / 256.0f;
constexpr float kTabHeight = 23.0f / 256.0f;

}  // namespace

CUnionPartyGroupWindow::CUnionPartyGroupWindow() {
    m_strName = "UnionPartyGroup";
    m_nX = 25;
    m_nY = 150;
    m_nWidth = kWidth;
    // A starting value; Update sets kHeight once the group is shown.
    m_nHeight = 52;
    m_bShown = 0;  // Update follows the union's flag
    ApplyLayout();
    for (size_t i = 0; i < m_Tabs.size(); ++i) {
        // Row i of the image; its columns are the normal, lit and chosen looks.
        const float top = kTabRow * static_cast<float>(i);
        const float bottom = top + kTabHeight;
        // The states share three looks: states 2 and 3 both use the chosen one, and state 4 goes
        // back to the normal one.
        const BUTTON_STATE_RECT rects[CButton::kStateCount] = {{0.0f, 0.25f, top, bottom},
                                                               {0.25f, 0.5f, top, bottom},
                                                               {0.5f, 0.75f, top, bottom},
                                                               {0.5f, 0.75f, top, bottom},
                                                               {0.0f, 0.25f, top, bottom}};
        m_Tabs[i].CreateFromUV(24, m_nX, m_nY, 20 + kTabStep * static_cast<int32_t>(i), 7, 23,
                               nullptr, "Statusminibar/union_select.tga", kButtonPushStates,
                               rects);
    }
    m_Tabs[0].m_bSelected = 1;
    m_Row.Load(kFolder, "Statusminibar/party.tga", 256, 128);
    m_HpBar.Load(kFolder, "Statusminibar/partyHP.tga", 128, 32);
    m_MpBar.Load(kFolder, "Statusminibar/partyMP.tga", 128, 8);
    m_SpBar.Load(kFolder, "Statusminibar/partySP.tga", 128, 8);
    m_JobIcons.Load(kFolder, "Statusminibar/party_icon.tga", 256, 32);
    m_Marks.Load(kFolder, "Statusminibar/union_party_mark.tga", 64, 32);
}

CUnionPartyGroupWindow::~CUnionPartyGroupWindow() {
    for (CButton& tab : m_Tabs) {
        tab.ReleaseTextures();
    }
    for (CSpriteImage* image : {&m_Row, &m_HpBar, &m_MpBar, &m_SpBar, &m_JobIcons, &m_Marks}) {
        image->Release();
    }
}

void CUnionPartyGroupWindow::SetLayoutA() {
    m_Layout = {{21, 27}, {21, 36}, {21, 43}, {52, 10}, {28, 10}};
}

void CUnionPartyGroupWindow::SetLayoutB() {
    m_Layout = {{22, 28}, {22, 35}, {22, 42}, {52, 10}, {28, 10}};
}

// The bars stack without a gap: HP starts at 3 and is 18 high, so MP starts at 21, and MP is 6
// high, so SP starts at 27. The bar heights are set in DrawRow, so a change there needs new
// offsets here.
void CUnionPartyGroupWindow::SetCurrentLayout() {
    m_Layout = {{33, 3}, {33, 21}, {33, 27}, {66, 6}, {42, 6}};
}

// A stored number outside the groups counts as group 0, which keeps the slot numbers built from
// the result inside the union.
int32_t CUnionPartyGroupWindow::ShownGroup() {
    const int32_t group = g_GameData.m_UnionShownGroup;
    return group >= 0 && group < kUnionGroupCount ? group : 0;
}

void CUnionPartyGroupWindow::SelectGroup(int32_t group) {
    if (group < 0 || group >= kUnionGroupCount) {
        return;
    }
    g_GameData.m_UnionShownGroup = group;
    // Every tab is rewritten, so the earlier choice loses its mark whether the change came from a
    // tab, a key or a handler.
    for (size_t i = 0; i < m_Tabs.size(); ++i) {
        m_Tabs[i].m_bSelected = static_cast<int32_t>(i) == group ? 1 : 0;
    }
}

// The area tested is the block of rows, 6 * 52 = 312 pixels down from kRowsTop, and does not
// depend on m_nHeight.
int CUnionPartyGroupWindow::HitTest(int32_t x, int32_t y) const {
    return UnionMouseOver(x, y, m_nX, m_nY + kRowsTop, m_nX + kWidth,
                          m_nY + kRowsTop + kUnionGroupSize * kRowStep)
               ? 1
               : 0;
}

int32_t CUnionPartyGroupWindow::RowAt(int32_t x, int32_t y) const {
    const int32_t top = m_nY + kRowsTop;
    if (x < m_nX || x > m_nX + kWidth || y < top || y > top + kUnionGroupSize * kRowStep) {
        return -1;
    }
    // Points on the edges count as inside, so the bottom edge gives 312 / 52 = 6 and is held to
    // row 5. A point 130 pixels below the top gives row 2.
    return std::min((y - top) / kRowStep, kUnionGroupSize - 1);
}

int CUnionPartyGroupWindow::Update() {
    const CGameData& game = g_GameData;
    m_bShown = game.m_UnionGroupShown != 0 ? 1 : 0;
    // While the settings window is open this window stays shown and is still drawn, but takes no
    // input.
    if (game.m_UnionSetUpShown != 0 || m_bShown == 0) {
        return 0;
    }
    m_nHeight = kHeight;
    const SKeyboardDevice* keyboard = g_Input.m_pKeyboard;
    // The keys are ignored during text input, so typing does not switch groups. The digits' scan
    // codes run on from kKeyFive: 7 is 0x06 + 2 and chooses group 2.
    if (g_bTextInputActive == 0 && IsKeyDown(keyboard, kKeyF)) {
        for (int32_t group = 0; group < kUnionGroupCount; ++group) {
            if (IsKeyDown(keyboard, kKeyFive + group)) {
                SelectGroup(group);
            }
        }
    }
    bool tabClicked = false;
    for (size_t i = 0; i < m_Tabs.size(); ++i) {
        if (m_Tabs[i].Update(m_nX, m_nY) != 0) {
            SelectGroup(static_cast<int32_t>(i));
            tabClicked = true;
        }
    }
    // A press that a tab has taken must not also select a row. With group 2 shown, row 3 is slot 2
    // * 6 + 3 = 15.
    if (!tabClicked && UnionButtonPressed()) {
        const int32_t row = RowAt(g_Cursor.m_nX, g_Cursor.m_nY);
        if (row >= 0) {
            PressUnionSlot(ShownGroup() * kUnionGroupSize + row);
        }
    }
    return ProcessDrag();
}

void CUnionPartyGroupWindow::DrawRow(int32_t row) {
    const CGameData& game = g_GameData;
    const int32_t slot = ShownGroup() * kUnionGroupSize + row;
    const int32_t x = m_nX;
    const int32_t y = m_nY + kRowsTop + kRowStep * row;
    const bool selected = slot == game.m_UnionSelectedSlot;
    // The image holds two backgrounds, the plain one in its upper half and the selected one in its
    // lower half. It is drawn before the slot is checked, so an empty slot still shows its
    // background.
    m_Row.DrawRegion(static_cast<float>(x), static_cast<float>(y), 256.0f, 64.0f, 0.0f, 1.0f,
                     selected ? 0.5f : 0.0f, selected ? 1.0f : 0.5f, kWhite);
    const UNION_MEMBER_VIEW member = UnionMemberView(slot);
    if (!member.Occupied()) {
        return;
    }
    const auto bar = [&](const CSpriteImage& image, const POINT& at, uint32_t current,
                         uint32_t maximum, float height, float v1) {
        DrawPartyGauge(image, x + at.x, y + at.y, current, maximum, kBarLength, height, v1);
    };
    // The last number is the part of the image's height in use: 18 / 32 = 0.5625 for HP, 6 / 8 =
    // 0.75 for MP and SP.
    bar(m_HpBar, m_Layout.hp, member.hp, member.maxHp, 18.0f, 0.5625f);
    bar(m_MpBar, m_Layout.mp, member.mp, member.maxMp, 6.0f, 0.75f);
    bar(m_SpBar, m_Layout.sp, member.sp, member.maxSp, 6.0f, 0.75f);

    // The text colour follows the member's HP; red, green and blue are unpacked from bits 16, 8
    // and 0.
    const uint32_t color = UnionNameColor(member.hp);
    const auto red = static_cast<uint8_t>(color >> 16);
    const auto green = static_cast<uint8_t>(color >> 8);
    const auto blue = static_cast<uint8_t>(color);
    CRenderDevice& rd = CRenderDevice::Get();
    rd.DrawTextRGB(x + m_Layout.level.x, y + m_Layout.level.y, red, green, blue, "%3d",
                   member.level);
    rd.DrawTextRGB(x + m_Layout.name.x, y + m_Layout.name.y, red, green, blue, "%s",
                   member.name.c_str());

    DrawPartyIcons(CollectPartyIcons(*member.record, member.self), x, y, m_Hovered);

    // The icons lie side by side, 32 wide in an image 256 wide: column 3 is cut from 0.375 to 0.5.
    const auto column = static_cast<float>(UnionJobIconColumn(member.job));
    m_JobIcons.DrawRegion(static_cast<float>(x + 3), static_cast<float>(y + 3), 32.0f, 32.0f,
                          column * 32.0f / 256.0f, (column + 1.0f) * 32.0f / 256.0f, 0.0f, 1.0f,
                          kWhite);
    // The left half of the mark image is the leader's and the right half the sub-leader's, each at
    // its own place in the row.
    if (member.id == game.m_UnionLeaderId) {
        m_Marks.DrawRegion(static_cast<float>(x + 34), static_cast<float>(y + 2), 32.0f, 32.0f,
                           0.0f, 0.5f, 0.0f, 1.0f, kWhite);
    }
    if (member.id == game.m_UnionSubLeaderId) {
        m_Marks.DrawRegion(static_cast<float>(x + 2), static_cast<float>(y + 2), 32.0f, 32.0f,
                           0.5f, 1.0f, 0.0f, 1.0f, kWhite);
    }
}

void CUnionPartyGroupWindow::Draw() {
    if (g_GameData.m_UnionGroupShown == 0) {
        return;
    }
    // Cleared before the rows, which hand it to DrawPartyIcons, so a buff hovered in an earlier
    // frame leaves no tooltip behind. It is shown after the last row so that no row covers it.
    m_Hovered.m_bShown = 0;
    SetUiAlphaBlend(true);
    for (CButton& tab : m_Tabs) {
        tab.DrawAt(m_nX, m_nY);
    }
    for (int32_t row = 0; row < kUnionGroupSize; ++row) {
        DrawRow(row);
    }
    ShowSkillTooltipAtMouse(m_Hovered);
}
