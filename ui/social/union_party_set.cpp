/*
 * Runs the union's settings window: six check boxes, an alpha slider, OK, cancel and close
 * buttons, and a grid with every group's members. The stored ticks are the truth and the buttons a
 * working copy: ShowTicks loads the buttons, their updates change them, and TakeTicks stores the
 * result. Update handles input in a fixed order, the message box first, then buttons, slider,
 * boxes and grid, and stops at the first that takes it. OK, cancel and slider moves are reported
 * to the caller as return codes and are not acted on here.
 */
#include "ui/social/union_party_set.h"

#include <algorithm>
#include <string>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/core/ini_file.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/character/party_mini_bar.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/social/union_party_slots.h"

namespace {

constexpr const char* kFolder = "data/interface";
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int32_t kRoleLeader = 0;
constexpr int32_t kBarLength = 96;
constexpr int32_t kSliderX = 286;
constexpr int32_t kSliderY = 355;
constexpr float kSliderLength = 287.0f;
constexpr float kSliderHeight = 28.0f;
constexpr float kThumbLength = 15.0f;
constexpr int kAutoJoinBox = 3;
constexpr int kShownBox = 4;
constexpr int kClickableBox = 5;
// Indexed by box number: the three division types first, then auto join, list shown and clickable.
// The order must match the box constants above and the tests for box < 3.
constexpr int32_t kBoxOffsets[CUnionPartySetWindow::kBoxCount][2] = {
    {30, 311}, {142, 311}, {30, 343}, {306, 311}, {439, 311}, {439, 337}};

}  // namespace

CUnionPartySetWindow::CUnionPartySetWindow() {
    m_strName = "UnionPartySet";
    m_nX = 262;
    m_nY = 105;
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_bShown = 0;  // until the menu opens it
    // This has to come before the cell image and the close button are made, since both take their
    // sizes or offsets from m_Layout.
    ApplyLayout();
    m_Sprites.Add("UnionParty/Bg", 0, 0, 0);
    m_Sprites.Add("UnionParty/text/Maintitle", 165, 9, 1);
    const int32_t headings[kUnionGroupCount] = {38, 149, 260, 372, 481};
    for (int32_t i = 0; i < kUnionGroupCount; ++i) {
        const std::string name = "UnionParty/text/0" + std::to_string(i + 1);
        m_Sprites.Add(name.c_str(), headings[i], 43, 1);
    }
    m_Sprites.Add("UnionParty/text/06", 46, 306, 1);
    m_Sprites.Add("UnionParty/text/07", 322, 306, 1);
    m_Cell.Load(kFolder, "Statusminibar/party3.tga", m_Layout.cellWidth, m_Layout.cellHeight);
    m_HpBar.Load(kFolder, "Statusminibar/partyHP3.tga", 128, 32);

    BUTTON_STATE_RECT closeRects[CButton::kStateCount];
    for (int s = 0; s < CButton::kStateCount; ++s) {
        // Each look is a quarter of the image high: state 2 runs from 0.5 to 0.75. States after 3
        // reuse the last quarter.
        const float top = 0.25f * static_cast<float>(s < 4 ? s : 3);
        closeRects[s] = {0.0f, 1.0f, top, top + 0.25f};
    }
    m_Close.CreateFromUV(22, m_nX, m_nY, m_Layout.close.x, m_Layout.close.y, 22, nullptr,
                         "Common/button/close.tga", kButtonPush, closeRects);
    m_Ok.CreateDesign(28, 380, 402, 67, GetMsg(12004), 0);
    m_Cancel.CreateDesign(28, 467, 402, 67, GetMsg(12005), 0);
    BUTTON_STATE_RECT checkRects[CButton::kStateCount];
    for (int s = 0; s < CButton::kStateCount; ++s) {
        // The mark shows only while ticked.
        checkRects[s] =
            (s == 2 || s == 3) ? BUTTON_STATE_RECT{0, 1, 0, 1} : BUTTON_STATE_RECT{0, 0, 0, 0};
    }
    for (int i = 0; i < kBoxCount; ++i) {
        m_Boxes[static_cast<size_t>(i)].CreateFromUV(16, m_nX, m_nY, kBoxOffsets[i][0],
                                                     kBoxOffsets[i][1], 16, nullptr,
                                                     "Chat/chat_check.tga", kButtonToggle,
                                                     checkRects);
    }
    m_Slider.CreateHorizontal(m_nX, m_nY, kSliderX, kSliderY, kSliderLength, kSliderHeight, 0, 0,
                              0, 0, kSliderLength, kSliderHeight,
                              SliderThumbImages("Option/option_graphic_slider.tga"), 0, 0);
    m_Slider.m_bHideArrows = 1;
    // The slider itself counts from 0, so its range is the distance between the two limits; Update
    // adds kSliderMinimum to get the stored value.
    m_Slider.SetRangeAndThumb(kThumbLength,
                              static_cast<float>(kSliderMaximum - kSliderMinimum), 0.0f);
    m_fAlphaSlider = static_cast<float>(kSliderMaximum);
    m_ListTicked = 1;
    m_ClickableTicked = 1;

    LoadSettings();
    // Keeps the window's top left corner at least one grid column and one row inside the right and
    // bottom edges. The outer max wins on a screen smaller than that and gives 0.
    m_nX = std::max(0, std::min(m_nX, g_nScreenWidth - kColumnStep));
    m_nY = std::max(0, std::min(m_nY, g_nScreenHeight - kRowStep));
    // Must follow LoadSettings, which may have just cleared the flag.
    if (g_GameData.m_UnionWindowVisible == 0) {
        m_ListTicked = 0;
    }
}

CUnionPartySetWindow::~CUnionPartySetWindow() {
    m_pMessage.reset();
    m_Sprites.Clear();
    m_Cell.Release();
    m_HpBar.Release();
}

void CUnionPartySetWindow::SetLayoutA() {
    m_Layout = {{551, 1}, 128, 256, {20, 68}};
}

void CUnionPartySetWindow::SetLayoutB() {
    m_Layout = {{538, 14}, 128, 256, {20, 68}};
}

// The cell image's height covers four cell heights, so 128 here makes a cell 32 high, against 64
// for the 256 of the other two layouts. The image is loaded in the constructor, and setting a
// layout later does not reload it.
void CUnionPartySetWindow::SetCurrentLayout() {
    m_Layout = {{538, 14}, 128, 128, {21, 80}};
}

// Can only switch the list off: any value other than exactly FALSE leaves the flag as it was.
void CUnionPartySetWindow::LoadSettings() {
    const std::string value =
        plat::IniReadString(g_Settings.ConfigIniPath, kSection, kVisibleKey, "", 260);
    if (value == "FALSE") {
        g_GameData.m_UnionWindowVisible = 0;
    }
}

int CUnionPartySetWindow::HitTest(int32_t x, int32_t y) const {
    return UnionMouseOver(x, y, m_nX, m_nY, m_nX + kWidth, m_nY + kHeight) ? 1 : 0;
}

// Boxes 0 to 2 index the division ticks directly, and any number past kShownBox reads the
// clickable tick. SetTicked uses the same mapping, and the two must change together.
bool CUnionPartySetWindow::Ticked(int box) const {
    if (box < 3) {
        return m_DivisionTicked[box] != 0;
    }
    switch (box) {
        case kAutoJoinBox: return m_AutoJoinTicked != 0;
        case kShownBox: return m_ListTicked != 0;
        default: return m_ClickableTicked != 0;
    }
}

void CUnionPartySetWindow::SetTicked(int box, bool on) {
    const uint8_t value = on ? 1 : 0;
    if (box < 3) {
        m_DivisionTicked[box] = value;
        return;
    }
    switch (box) {
        case kAutoJoinBox: m_AutoJoinTicked = value; break;
        case kShownBox: m_ListTicked = value; break;
        default: m_ClickableTicked = value; break;
    }
}

void CUnionPartySetWindow::ShowTicks() {
    for (int i = 0; i < kBoxCount; ++i) {
        m_Boxes[static_cast<size_t>(i)].m_nPressState = Ticked(i) ? 1 : 0;
    }
}

// Press state 1 means ticked; any other state is stored as not ticked.
void CUnionPartySetWindow::TakeTicks() {
    for (int i = 0; i < kBoxCount; ++i) {
        SetTicked(i, m_Boxes[static_cast<size_t>(i)].m_nPressState == 1);
    }
}

// Slots run down a column before moving to the next, so column 2, row 3 is slot 2 * 6 + 3 = 15,
// the numbering DrawGrid uses. The far edges count as inside, and the min calls hold them to the
// last column and row. Outside the grid the result is -1.
int32_t CUnionPartySetWindow::GridSlotAt(int32_t x, int32_t y) const {
    const int32_t dx = x - (m_nX + m_Layout.grid.x);
    const int32_t dy = y - (m_nY + m_Layout.grid.y);
    if (dx < 0 || dy < 0 || dx > kGridWidth || dy > kGridHeight) {
        return -1;
    }
    const int32_t column = std::min(dx / kColumnStep, kUnionGroupCount - 1);
    const int32_t row = std::min(dy / kRowStep, kUnionGroupSize - 1);
    return column * kUnionGroupSize + row;
}

// Returns 1 if a box was clicked. The stored ticks are loaded first so that the comparison in
// click sees only what the button's own update changed in this frame.
int32_t CUnionPartySetWindow::UpdateBoxes() {
    const CGameData& game = g_GameData;
    ShowTicks();
    // A click is a box whose tick its update changed; ticks the rules clear are no click.
    bool clicked = false;
    const auto click = [&](int box) {
        CButton& button = m_Boxes[static_cast<size_t>(box)];
        const uint8_t before = button.m_nPressState;
        const bool switchedOn = button.Update(m_nX, m_nY) != 0;
        clicked = clicked || button.m_nPressState != before;
        return switchedOn;
    };
    // Division type and auto join can be changed by the leader, or by a player who is not in a
    // union yet. For other members these boxes are not updated at all.
    if (game.m_InUnion == 0 || game.m_UnionRole == kRoleLeader) {
        for (int i = 0; i < 3; ++i) {
            if (click(i)) {
                // One division type at a time.
                for (int other = 0; other < 3; ++other) {
                    m_Boxes[static_cast<size_t>(other)].m_nPressState = other == i ? 1 : 0;
                }
            }
        }
        if (click(kAutoJoinBox)) {
            // The tick is stored at once and the question asked afterwards; Update takes the tick
            // back if the answer is 2.
            m_pMessage = std::make_unique<ModalMessageBox>(1, 255, GetMsg(6512), 0);
        }
        // Stored before returning, because the next ShowTicks would otherwise put the old ticks
        // back. The two list boxes wait for the next frame.
        if (clicked) {
            TakeTicks();
            return 1;
        }
    }
    click(kShownBox);
    CButton& clickable = m_Boxes[kClickableBox];
    // The clickable choice depends on the list: without the list's tick its box is cleared and
    // takes no clicks.
    if (m_Boxes[kShownBox].m_nPressState != 1) {
        clickable.m_nPressState = 0;
    } else {
        click(kClickableBox);
        g_GameData.m_UnionOverviewClickable = clickable.m_nPressState == 1 ? 1 : 0;
    }
    // Stored even without a click, since the clickable box may have been cleared above and Draw
    // shows the stored ticks.
    TakeTicks();
    return clicked ? 1 : 0;
}

// Returns 0 while closed, 4 for OK, 5 for cancel or close, 6 when the slider moved and 1 when
// something else here took the input; otherwise the result is that of UnionCellInput.
int CUnionPartySetWindow::Update() {
    CGameData& game = g_GameData;
    // Shown with the flag, so the manager's mouse tests pass over it while it is closed.
    m_bShown = game.m_UnionSetUpShown != 0 ? 1 : 0;
    if (m_bShown == 0) {
        return 0;
    }
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    // An open message box takes all input, including the frame in which it is answered, so the
    // answering press cannot reach the controls beneath it.
    if (m_pMessage) {
        const int r = m_pMessage->Update();
        if (r != 0) {
            if (r == 2) {
                m_AutoJoinTicked = 0;
            }
            m_pMessage.reset();
        }
        return 1;
    }
    // The three buttons and the slider are all updated before any result is looked at, so an early
    // return does not leave one of them with an outdated state.
    const bool ok = m_Ok.Update(m_nX, m_nY) != 0;
    const bool cancel = m_Cancel.Update(m_nX, m_nY) != 0;
    const bool close = m_Close.Update(m_nX, m_nY) != 0;
    const float value = std::clamp(m_fAlphaSlider, static_cast<float>(kSliderMinimum),
                                   static_cast<float>(kSliderMaximum));
    // The slider's position is set from m_fAlphaSlider in every frame, so a change made to that
    // field elsewhere shows at once. A stored value beyond the limits is clamped for the
    // comparison and is overwritten only when the thumb moves.
    m_Slider.m_fPosition = value - static_cast<float>(kSliderMinimum);
    const int slider = m_Slider.Update(m_nX, m_nY);
    const float moved = m_Slider.m_fPosition + static_cast<float>(kSliderMinimum);
    if (ok) {
        return 4;
    }
    if (cancel || close) {
        return 5;
    }
    if (moved != value) {
        m_fAlphaSlider = moved;
        return 6;
    }
    // A button held down or the slider's thumb in hand: the window does not move under them.
    if (slider != 0 || m_Ok.m_nPressState != 0 || m_Cancel.m_nPressState != 0 ||
        m_Close.m_nPressState != 0) {
        return 1;
    }
    if (UpdateBoxes() != 0) {
        return 1;
    }
    // The grid takes presses only in a union.
    return UnionCellInput(*this, game.m_InUnion != 0 ? GridSlotAt(g_Cursor.m_nX, g_Cursor.m_nY)
                                                      : -1);
}

// Columns are groups and rows are places within a group. The cell origin uses the same steps and
// grid offset as GridSlotAt, so a press lands on the cell drawn there; change both together.
void CUnionPartySetWindow::DrawGrid() {
    CRenderDevice& rd = CRenderDevice::Get();
    const auto cellWidth = static_cast<float>(m_Layout.cellWidth);
    const float cellHeight = static_cast<float>(m_Layout.cellHeight) / 4.0f;
    for (int32_t column = 0; column < kUnionGroupCount; ++column) {
        for (int32_t row = 0; row < kUnionGroupSize; ++row) {
            const int32_t slot = column * kUnionGroupSize + row;
            const int32_t cx = m_nX + kColumnStep * column + m_Layout.grid.x;
            const int32_t cy = m_nY + kRowStep * row + m_Layout.grid.y;
            // Drawn before the slot is checked, so empty places show as cells too.
            DrawUnionCell(m_Cell, slot, cx, cy, cellWidth, cellHeight, kWhite);
            const UNION_MEMBER_VIEW member = UnionMemberView(slot);
            if (!member.Occupied()) {
                continue;
            }
            const uint32_t color = UnionNameColor(member.hp);
            // The gauge uses the top 20 of the image's 32 pixels, 20 / 32 = 0.625. Level and name
            // come after it because they lie on top of it.
            DrawPartyGauge(m_HpBar, cx + 1, cy + 1, member.hp, member.maxHp, kBarLength, 20.0f,
                           0.625f);
            const auto red = static_cast<uint8_t>(color >> 16);
            const auto green = static_cast<uint8_t>(color >> 8);
            const auto blue = static_cast<uint8_t>(color);
            rd.DrawTextRGB(cx + 6, cy + 6, red, green, blue, "%3d", member.level);
            rd.DrawTextRGB(cx + 29, cy + 6, red, green, blue, "%s", member.name.c_str());
        }
    }
}

void CUnionPartySetWindow::Draw() {
    if (g_GameData.m_UnionSetUpShown == 0) {
        return;
    }
    SetUiAlphaBlend(true);
    m_Sprites.DrawColored(kWhite, m_nX, m_nY);
    m_Close.DrawAt(m_nX, m_nY);
    m_Ok.DrawAt(m_nX, m_nY);
    m_Cancel.DrawAt(m_nX, m_nY);
    // The buttons are loaded again here because a tick can change after the boxes were updated, as
    // when the answer to the message box clears auto join.
    ShowTicks();
    for (CButton& box : m_Boxes) {
        box.DrawAt(m_nX, m_nY);
    }
    m_Slider.Draw(m_nX, m_nY);
    DrawGrid();
    // Drawn last so that it covers the grid and the controls it blocks.
    if (m_pMessage) {
        m_pMessage->Draw();
    }
}
