// The revolver bar: layout, settings, input, firing, drops and drawing.

#include "ui/character/revolver_slot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/core/ini_file.h"
#include "state/game_data.h"
#include "state/handlers/actions_feedback.h"
#include "tables/text/system_message.h"
#include "ui/character/quick_slot_rules.h"
#include "ui/character/slot_effect.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/skill_tooltip.h"
#include "ui/framework/window/slot_overlays.h"
#include "world/world_input.h"

using namespace quick_slot;

namespace {

// Runs a bar of skills and behaviours in which one slot is current and R fires it. The entries and
// the slot count of each page live in g_GameData, while the window keeps the page, the current
// slot, the direction and the drag. Update handles buttons, the turn, a running drag, the mouse
// and the keys in that order, and both it and Draw take their positions from m_Layout. Relayout
// fills the parts of that table that depend on the slot count, so it must run after a change of
// page, count or direction.
constexpr int kKeyR = 19;
constexpr int kKeyOne = 2;
constexpr int32_t kPages = kRevolverBars;
constexpr uint32_t kDimmed = 0xFF646464;
constexpr float kPi = 3.1415927f;
constexpr float kQuarterTurn = 1.5707964f;

// The order is shared with kImageFiles and kImageSizes: the constructor loads by position and Draw
// picks by these names.
enum Image { kFrameH, kFrameV, kCapH, kCapV, kRing, kExtensionH, kExtensionV };
constexpr const char* kImageFiles[] = {
    "Slot/Revolver_View1.tga", "Slot/Revolver_View2.tga", "Slot/RevolverAdd3.tga",
    "Slot/RevolverAdd7.tga",   "Slot/RevolverAdd4.tga",   "Slot/RevolverAdd2.tga",
    "Slot/RevolverAdd6.tga"};
constexpr int kImageSizes[][2] = {{256, 64}, {64, 256}, {32, 64}, {64, 32},
                                  {64, 64},  {64, 64},  {64, 64}};

enum Shown { kHorizontal, kVertical, kBoth };
// entryH and entryV are the m_Layout entries that place the button on a horizontal and on a
// vertical bar.
struct ButtonSpec {
    const char* image;
    int32_t width, height;
    Shown shown;
    int entryH, entryV;
};
// UpdateButtons switches on the position in this table: 0 and 6 go to the next page, 1 and 7 to
// the previous one, 2 adds a slot, 3 removes one, 4 turns the bar. Draw shows the help while 5 is
// hovered. Reordering the rows means changing both.
constexpr ButtonSpec kButtons[CRevolverSlotWindow::kButtonCount] = {
    {"Slot/button/main_slot_Btn_up.tga", 16, 8, kHorizontal, 8, 8},
    {"Slot/button/main_slot_Btn_down.tga", 16, 8, kHorizontal, 9, 9},
    {"Slot/button/main_slot_Btn_plus.tga", 16, 16, kBoth, 10, 16},
    {"Slot/button/main_slot_Btn_minus.tga", 16, 16, kBoth, 11, 17},
    {"Slot/button/main_slot_Btn_rotation.tga", 16, 16, kBoth, 12, 18},
    {"Slot/button/main_slot_Btn_advice.tga", 16, 16, kBoth, 13, 19},
    {"Slot/button/main_slot_Btn_right.tga", 8, 16, kVertical, 14, 14},
    {"Slot/button/main_slot_Btn_left.tga", 8, 16, kVertical, 15, 15},
};

bool KeyPressed(int key) {
    return IsKeyPressed(g_Input.m_pKeyboard, key);
}

const SKILL_DATA* SkillAt(uint16_t index) {
    const CGameData& game = g_GameData;
    return index < game.m_Skills.Size() ? game.m_Skills[index] : nullptr;
}

}  // namespace

CRevolverSlotWindow::CRevolverSlotWindow() {
    m_strName = "RevolverSlot";
    m_nPage = 0;
    m_nCurrent = 0;
    m_bVertical = 0;
    m_DragSlot = kNoSlot;
    // A default place, set before LoadSettings reads the stored one. ClampToScreen comes after
    // both, when position and size are known.
    m_nX = 646;
    m_nY = 77;
    ApplyLayout();
    LoadSettings();
    ClampToScreen();
    for (size_t i = 0; i < std::size(kImageFiles); ++i) {
        m_Images[i].Load("data/interface", kImageFiles[i], kImageSizes[i][0], kImageSizes[i][1]);
    }
    // Five states share four quarters of the image; the last two both use the last quarter.
    static constexpr BUTTON_STATE_RECT kStrip[CButton::kStateCount] = {
        {0.0f, 0.25f, 0.0f, 1.0f},  {0.25f, 0.5f, 0.0f, 1.0f}, {0.5f, 0.75f, 0.0f, 1.0f},
        {0.75f, 1.0f, 0.0f, 1.0f}, {0.75f, 1.0f, 0.0f, 1.0f}};
    for (int i = 0; i < kButtonCount; ++i) {
        const ButtonSpec& b = kButtons[i];
        m_Buttons[i].CreateFromUV(b.width, m_nX, m_nY, 0, 0, b.height, nullptr, b.image,
                                  kButtonPushStrip, kStrip);
    }
    // Needed again now that the buttons exist in their final form, since it writes their offsets.
    Relayout();
    m_nRotating = 0;
    m_fAngle = 0.0f;
}

CRevolverSlotWindow::~CRevolverSlotWindow() {
    SaveSettings();
    for (CSpriteImage& image : m_Images) {
        image.Release();
    }
    for (CButton& button : m_Buttons) {
        button.ReleaseTextures();
    }
}

void CRevolverSlotWindow::SetCurrentLayout() {
    // Entries come in horizontal and vertical forms: 24 and 25 place the first slot, 20 and 22 are
    // the step per slot, 21 and 23 the first extension piece, 6 and 7 the ring, 26 and 27 the page
    // number. Entries 2, 5, 12, 13, 18 and 19 are zero only until Relayout fills them.
    static constexpr float kFixed[kLayoutEntries][2] = {
        {0, 0},   {0, 0},   {0, 0},   {0, 0},   {0, 0},  {0, 0},   {39, 6},  {6, 39},
        {6, 8},   {6, 32},  {20, 5},  {20, 25}, {0, 0},  {0, 0},   {31, 6},  {7, 6},
        {25, 20}, {5, 20},  {0, 0},   {0, 0},   {40, 0}, {156, 0}, {0, 40},  {0, 156},
        {40, 7},  {7, 40},  {8, 17},  {19, 6}};
    std::copy(&kFixed[0][0], &kFixed[0][0] + kLayoutEntries * 2, &m_Layout[0][0]);
    // What the window manager reads to place a skill dropped from the skill sheet.
    for (int o = 0; o < 2; ++o) {
        m_Base[o][0] = m_Layout[24 + o][0];
        m_Base[o][1] = m_Layout[24 + o][1];
        m_Step[o][0] = m_Layout[20 + 2 * o][0];
        m_Step[o][1] = m_Layout[20 + 2 * o][1];
    }
    // The copy above has reset the entries that depend on the slot count, so they must be computed
    // again.
    Relayout();
}

uint32_t CRevolverSlotWindow::SlotCount() const {
    const int32_t page = m_nPage >= 0 && m_nPage < kPages ? m_nPage : 0;
    return SafeRevolverCount(g_GameData.m_RevolverSlotCounts[page]);
}

QUICKSLOT_DATA& CRevolverSlotWindow::Entry(int32_t slot) const {
    const int32_t page = m_nPage >= 0 && m_nPage < kPages ? m_nPage : 0;
    // Page 1 slot 2 is entry 8. A slot out of range reads as slot 0, so callers must rule out -1
    // and kNoSlot before they write.
    const int32_t s = slot >= 0 && slot < kRevolverSlotsPerBar ? slot : 0;
    return g_GameData.m_RevolverSlots[page * kRevolverSlotsPerBar + s];
}

void CRevolverSlotWindow::Relayout() {
    // SlotCount is at least 3, so the unsigned subtraction can't wrap. With five slots c is 2 and
    // `end` is 80: the cap sits at 236, the plus button at 237 and the bar is 259 long; with three
    // slots it is 179.
    const auto c = static_cast<float>(SlotCount() - 3);
    const float end = 40.0f * c;
    m_Layout[2][0] = end + 156.0f;
    m_Layout[5][1] = end + 156.0f;
    m_Layout[12][0] = end + 157.0f;
    m_Layout[12][1] = 5.0f;
    m_Layout[13][0] = end + 157.0f;
    m_Layout[13][1] = 25.0f;
    m_Layout[18][0] = 5.0f;
    m_Layout[18][1] = end + 157.0f;
    m_Layout[19][0] = 25.0f;
    m_Layout[19][1] = end + 157.0f;
    const int32_t length = static_cast<int32_t>(end) + 179;
    m_nWidth = m_bVertical != 0 ? 54 : length;
    m_nHeight = m_bVertical != 0 ? length : 54;
    const bool vertical = m_bVertical != 0;
    for (int i = 0; i < kButtonCount; ++i) {
        // Hidden buttons get an offset as well; ButtonShown decides which ones are used.
        const int entry = vertical ? kButtons[i].entryV : kButtons[i].entryH;
        m_Buttons[i].m_nXOffset = static_cast<int32_t>(m_Layout[entry][0]);
        m_Buttons[i].m_nYOffset = static_cast<int32_t>(m_Layout[entry][1]);
    }
}

void CRevolverSlotWindow::LoadSettings() {
    const std::string section = LoadPositionFromIni("REVOLVERSLOT_POS_X", "REVOLVERSLOT_POS_Y", 1);
    const std::string& path = g_Settings.ConfigIniPath;
    const int32_t page = plat::IniReadInt(path, section, "REVOLVERADDSLOT_PAGE", 0);
    // Unlike ChangePage, which clamps, a stored page out of range starts at page 0.
    m_nPage = page >= 0 && page < kPages ? page : 0;
    // Any text other than VERTICAL gives a horizontal bar.
    m_bVertical =
        plat::IniReadString(path, section, "REVOLVERSLOT_CHANGE", "HORIZONTAL") == "VERTICAL" ? 1
                                                                                              : 0;
    m_nCurrent = 0;
    Relayout();
}

void CRevolverSlotWindow::SaveSettings() {
    const std::string section = SavePositionToIni("REVOLVERSLOT_POS_X", "REVOLVERSLOT_POS_Y");
    const std::string& path = g_Settings.ConfigIniPath;
    const int32_t page = m_nPage >= 0 && m_nPage < kPages ? m_nPage : 0;
    plat::IniWriteString(path, section, "REVOLVERADDSLOT_PAGE", std::to_string(page));
    plat::IniWriteString(path, section, "REVOLVERSLOT_CHANGE",
                         m_bVertical != 0 ? "VERTICAL" : "HORIZONTAL");
}

void CRevolverSlotWindow::SlotPosition(int32_t slot, int32_t& x, int32_t& y) const {
    const int o = m_bVertical != 0 ? 1 : 0;
    // Slot 2 lies 120 right and 7 down from the window's corner on a horizontal bar, and 7 right
    // and 120 down on a vertical one.
    x = m_nX + static_cast<int32_t>(m_Layout[24 + o][0] + m_Layout[20 + 2 * o][0] * slot);
    y = m_nY + static_cast<int32_t>(m_Layout[24 + o][1] + m_Layout[20 + 2 * o][1] * slot);
}

int32_t CRevolverSlotWindow::SlotAt(int32_t x, int32_t y) const {
    // Only slots that are shown can be hit; entries beyond the count keep their content but can't
    // be reached with the mouse.
    const auto count = static_cast<int32_t>(SlotCount());
    for (int32_t i = 0; i < count; ++i) {
        int32_t sx = 0;
        int32_t sy = 0;
        SlotPosition(i, sx, sy);
        if (InSquare(x, y, sx, sy)) {
            return i;
        }
    }
    // Slots are 40 apart but only 32 wide, so the gaps between them give -1 too.
    return -1;
}

void CRevolverSlotWindow::AdvanceCurrent() {
    ++m_nCurrent;
    // Wraps after the last shown slot: with three slots, 2 is followed by 0. Empty slots are not
    // skipped.
    if (m_nCurrent >= static_cast<int32_t>(SlotCount())) {
        m_nCurrent = 0;
    }
    m_nRotating = 1;
}

void CRevolverSlotWindow::SelectSlot(int32_t slot) {
    // Choosing the current slot again must not start the ring turning.
    if (slot == m_nCurrent) {
        return;
    }
    m_nCurrent = slot >= 0 && slot < static_cast<int32_t>(SlotCount()) ? slot : 0;
    m_nRotating = 1;
}

void CRevolverSlotWindow::ChangePage(int32_t page) {
    // Stops at the first and last page instead of wrapping round.
    m_nPage = std::clamp(page, 0, kPages - 1);
    // Each page has its own slot count, so the old slot might not exist on the new page.
    m_nCurrent = 0;
}

bool CRevolverSlotWindow::ButtonShown(int index) const {
    switch (kButtons[index].shown) {
        case kHorizontal:
            return m_bVertical == 0;
        case kVertical:
            return m_bVertical != 0;
        default:
            return true;
    }
}

int CRevolverSlotWindow::UpdateButtons() {
    for (int i = 0; i < kButtonCount; ++i) {
        // Hidden buttons are skipped before Update so that they can't take a click. The first
        // button that reports one ends the loop.
        if (!ButtonShown(i) || m_Buttons[i].Update(m_nX, m_nY) == 0) {
            continue;
        }
        const int32_t page = m_nPage >= 0 && m_nPage < kPages ? m_nPage : 0;
        uint32_t& count = g_GameData.m_RevolverSlotCounts[page];
        switch (i) {
            case 0:
            case 6:
                ChangePage(m_nPage + 1);
                break;
            case 1:
            case 7:
                ChangePage(m_nPage - 1);
                break;
            case 2:
                // The stored count is made valid before the step: a stored 0 counts as 3 and
                // becomes 4, and 6 stays 6.
                count = std::min<uint32_t>(SafeRevolverCount(count) + 1, kRevolverSlotsPerBar);
                break;
            case 3:
                count = std::max<uint32_t>(SafeRevolverCount(count) - 1, 3);
                // Keeps the current slot among the shown ones: going from five slots to four with
                // slot 4 current selects slot 3. The entry of the removed slot is kept.
                if (m_nCurrent >= static_cast<int32_t>(count)) {
                    SelectSlot(static_cast<int32_t>(count) - 1);
                }
                break;
            case 4:
                m_bVertical = m_bVertical != 0 ? 0 : 1;
                break;
            default:
                break;
        }
        Relayout();
        return 1;
    }
    return 0;
}

int CRevolverSlotWindow::UpdateKeys() {
    // While text is being typed, R and the digits belong to the text.
    if (g_bTextInputActive != 0) {
        return 0;
    }
    // Left Alt changes what the keys mean: with R it returns to the first slot, with a digit it
    // picks the page. Firing is not possible while it is held.
    if (IsKeyDown(g_Input.m_pKeyboard, kKeyLeftAlt)) {
        if (KeyPressed(kKeyR)) {
            SelectSlot(0);
            return 1;
        }
        for (int32_t page = 0; page < kPages; ++page) {
            // The digit keys have consecutive codes, so page 1 answers to code 3.
            if (KeyPressed(kKeyOne + page)) {
                ChangePage(page);
                Relayout();
                return 1;
            }
        }
        return 0;
    }
    // On an empty slot the key is not taken and goes on to others. On a filled one it counts as
    // taken even if UseCurrent then refuses.
    if (KeyPressed(kKeyR) && Entry(m_nCurrent).used != 0) {
        UseCurrent();
        return 1;
    }
    return 0;
}

int CRevolverSlotWindow::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    // With the character down, buttons, keys and slots do nothing, but the window can still be
    // dragged.
    if (OwnCharacterDown()) {
        return ProcessDrag();
    }
    if (UpdateButtons() != 0) {
        return 1;
    }
    // The slot count lives in g_GameData and can change outside this window, so size and offsets
    // are renewed on each update.
    Relayout();
    const float frame = g_fFrameElapsedTime;
    if (m_nRotating != 0) {
        // At pi per unit of frame time, the quarter turn ends after 0.5 units.
        m_fAngle += frame * kPi;
        if (m_fAngle > kQuarterTurn) {
            m_nRotating = 0;
        }
    }
    if (m_nRotating == 0) {
        m_fAngle = 0.0f;
    }
    if (m_fDragTimer != 0.0f) {
        // The clamp has to reach exactly 0, because Draw compares the timer with 0.0f.
        m_fDragTimer = std::max(0.0f, m_fDragTimer - frame);
    }
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    const bool inside = MouseInWindow(m_nX, m_nY, m_nWidth, m_nHeight);

    if (m_DragSlot != kNoSlot) {
        if (!LeftReleased()) {
            // The keys keep working during a drag.
            if (UpdateKeys() != 0) {
                return 1;
            }
            return ProcessDrag();
        }
        // Must be fetched before m_DragSlot is reset: Entry(kNoSlot) would fall back to slot 0 and
        // the wrong entry would be moved or cleared.
        QUICKSLOT_DATA& picked = Entry(m_DragSlot);
        const int32_t pickedSlot = m_DragSlot;
        m_DragSlot = kNoSlot;
        // Letting go outside the bar removes the entry.
        if (!inside) {
            ClearEntry(picked);
            return 1;
        }
        const int32_t slot = SlotAt(mx, my);
        // The entry replaces the target's content; the two are not swapped. Letting go in a gap or
        // on the same slot changes nothing.
        if (slot >= 0 && slot != pickedSlot) {
            TakeEntry(Entry(slot), picked);
            ClearEntry(picked);
        }
        return 1;
    }

    if (FreshLeftPress() && inside) {
        // A press only chooses the current slot.
        const int32_t slot = SlotAt(mx, my);
        if (slot >= 0 && Entry(slot).used != 0) {
            SelectSlot(slot);
            return 1;
        }
    } else if (g_Input.m_nLButton == kButtonHeld && g_Input.m_nPrevLButton == kButtonHeld) {
        const int32_t slot = SlotAt(mx, my);
        if (slot >= 0 && Entry(slot).used != 0) {
            // Time adds up while the button stays down over filled slots. A gap, an empty slot or
            // letting go sets it back to zero.
            m_fHoldTime += frame;
            if (m_fHoldTime > kHoldTime) {
                // The slot now under the cursor is picked up, even if the hold began on another
                // one.
                m_DragSlot = static_cast<uint8_t>(slot);
                // Keeps the dragged icon hidden for a moment while the cursor stays on its own
                // slot; see the end of Draw.
                m_fDragTimer = kClickTime;
            }
            return 1;
        }
        m_fHoldTime = 0.0f;
    } else {
        m_fHoldTime = 0.0f;
    }
    if (UpdateKeys() != 0) {
        return 1;
    }
    return ProcessDrag();
}

// Fires the current entry. A skill that is cooling down and an accepted behaviour move on to the
// next slot here, but a skill that was fired does not. Entries of other kinds do nothing.
void CRevolverSlotWindow::UseCurrent() {
    CGameData& game = g_GameData;
    if (game.IsMovementLocked()) {
        Say(487, kRefusalChat);
        return;
    }
    QUICKSLOT_DATA& entry = Entry(m_nCurrent);
    if (entry.used == 0) {
        return;
    }
    if (entry.kind == kSkillKind) {
        if (SkillBlocked()) {
            return;
        }
        const SKILL_DATA* skill = SkillAt(entry.reference);
        if (skill == nullptr) {
            return;
        }
        // Set before the cool-down test, so it also names a skill that was only tried.
        game.m_RevolverSkillId = skill->skillId;
        if (skill->reuseLeft != 0) {
            // Every press complains and moves on, so the next press tries the next slot.
            Say(215, kSkillChat);
            actions::PlayInterfaceSound(kErrorSound);
            AdvanceCurrent();
            return;
        }
        // False turns off the area hand-over, so m_GroundSkill is never set from this bar.
        UseSkillWithInfo(*skill, entry.reference, false);
        return;
    }
    if (entry.kind == kBehaviourKind && UseBehaviour(entry.reference) == kDone) {
        AdvanceCurrent();
    }
}

// Moves a skill or behaviour from a main bar to this one. True means the drop ended over this
// window, even if nothing was moved; false means it wasn't for this window.
bool CRevolverSlotWindow::DropSlotEntry(int32_t page, int32_t slot) {
    if (slot == kNoSlot || !LeftReleased()) {
        return false;
    }
    // An own drag is dropped on any release, wherever the cursor is.
    m_DragSlot = kNoSlot;
    m_fDragTimer = 0.0f;
    if (!MouseInWindow(m_nX, m_nY, m_nWidth, m_nHeight)) {
        return false;
    }
    const int32_t target = SlotAt(g_Cursor.m_nX, g_Cursor.m_nY);
    // The source range must be checked before MainEntry, which would turn a bad page or slot into
    // 0 and take a different entry.
    if (target < 0 || page < 0 || page >= kQuickSlotPages || slot < 0 ||
        slot >= kQuickSlotsPerPage) {
        return true;
    }
    QUICKSLOT_DATA& source = MainEntry(page, slot);
    if (source.used == 0 || (source.kind != kSkillKind && source.kind != kBehaviourKind)) {
        return true;
    }
    // A move: the target's old content is lost and the main-bar slot ends up empty. Items and
    // empty sources were turned away above and stay where they are.
    TakeEntry(Entry(target), source);
    ClearEntry(source);
    return true;
}

bool CRevolverSlotWindow::DropSheetEntry(int32_t kind, int32_t index) {
    if (m_bShown == 0 || index == kNoSlot || (kind != kSkillKind && kind != kBehaviourKind) ||
        !LeftReleased()) {
        return false;
    }
    m_fDragTimer = 0.0f;
    m_DragSlot = kNoSlot;
    if (!MouseInWindow(m_nX, m_nY, m_nWidth, m_nHeight)) {
        return false;
    }
    // The sheet keeps its own entry, so this is a copy and the same skill can fill several slots.
    // A drop between slots changes nothing but is still taken.
    if (const int32_t slot = SlotAt(g_Cursor.m_nX, g_Cursor.m_nY); slot >= 0) {
        QUICKSLOT_DATA& entry = Entry(slot);
        entry.used = 1;
        entry.kind = static_cast<uint8_t>(kind);
        entry.reference = static_cast<uint16_t>(index);
    }
    return true;
}

void CRevolverSlotWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_ToolTip.m_bShown = 0;
    // Tooltip and flag bit 0 start cleared on each draw and are set again only by a hovered skill.
    m_nFlags &= ~1u;
    const bool vertical = m_bVertical != 0;
    const auto count = static_cast<int32_t>(SlotCount());

    // The frame, its end cap and one extension piece per slot past three.
    const auto at = [this](int entry, int32_t& x, int32_t& y) {
        x = m_nX + static_cast<int32_t>(m_Layout[entry][0]);
        y = m_nY + static_cast<int32_t>(m_Layout[entry][1]);
    };
    int32_t x = 0;
    int32_t y = 0;
    at(vertical ? 3 : 0, x, y);
    m_Images[vertical ? kFrameV : kFrameH].Draw(x, y);
    // With five slots i runs over 0 and 1 and the pieces sit at 156 and 196; with three the loop
    // doesn't run.
    for (int32_t i = 0; i <= count - 4; ++i) {
        const int o = vertical ? 1 : 0;
        const int32_t ex = m_nX + static_cast<int32_t>(m_Layout[21 + 2 * o][0] +
                                                       m_Layout[20 + 2 * o][0] * i);
        const int32_t ey = m_nY + static_cast<int32_t>(m_Layout[21 + 2 * o][1] +
                                                       m_Layout[20 + 2 * o][1] * i);
        m_Images[vertical ? kExtensionV : kExtensionH].Draw(ex, ey);
    }
    at(vertical ? 5 : 2, x, y);
    m_Images[vertical ? kCapV : kCapH].Draw(x, y);
    for (int i = 0; i < kButtonCount; ++i) {
        if (ButtonShown(i)) {
            m_Buttons[i].DrawAt(m_nX, m_nY);
        }
    }

    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    // The conditions under which UpdateKeys would fire on R, so the highlight doesn't light up for
    // typed text or Alt+R.
    const bool keysFree = g_bTextInputActive == 0 && !IsKeyDown(g_Input.m_pKeyboard, kKeyLeftAlt);
    for (int32_t i = 0; i < count; ++i) {
        QUICKSLOT_DATA& entry = Entry(i);
        SlotPosition(i, x, y);
        const uint32_t colour = i == m_nCurrent ? 0xFFFFFFFFu : kDimmed;
        const bool hovered = InSquare(mx, my, x, y);
        if (entry.used != 0 && entry.kind == kSkillKind) {
            const SKILL_DATA* skill = SkillAt(entry.reference);
            if (skill == nullptr) {
                // Drawing also tidies up: a skill entry whose index no longer leads to a skill is
                // emptied for good.
                ClearEntry(entry);
                continue;
            }
            DrawSkillIcon(skill->skillId, skill->level, colour, x, y);
            if (skill->reuseTime != 0) {
                DrawCooldownOverlay(skill->reuseTime, x, y, skill->reuseLeft);
            }
            // There may be no effect set, in which case only the icon and the cool-down are drawn.
            if (const CSlotEffect* effects = CurrentSlotEffect()) {
                effects->DrawSkillEffect(skill->skillId, x, y);
            }
            if (hovered) {
                m_nFlags |= 1u;
                m_ToolTip.m_bShown = 1;
                m_ToolTip.m_wSkillId = skill->skillId;
                m_ToolTip.m_bySkillLevel = skill->level;
            }
        } else if (entry.used != 0 && entry.kind == kBehaviourKind) {
            DrawBehaviorIcon(entry.reference, colour, x, y);
        }
        const bool held = g_Input.m_nLButton == kButtonHeld || g_Input.m_nLButton == kButtonPressed;
        // Only the current slot lights up, either while R is down or while the mouse is held on
        // it.
        if (i == m_nCurrent && keysFree &&
            (IsKeyDown(g_Input.m_pKeyboard, kKeyR) || (hovered && held))) {
            DrawColorRect(kPressHighlight, x, y, 32, 32);
        }
    }

    at(vertical ? 27 : 26, x, y);
    // Pages count from 0 inside and from 1 on screen.
    CRenderDevice::Get().DrawTextColor(x, y, 0xFFFFFFFFu, "%d", m_nPage + 1);
    if (m_Buttons[5].m_bHover != 0) {
        DrawFrameBox(0, 40, mx - 10, my - 10, 205, 0xFFFFFFFFu);
        m_Help.Create(mx, my, 0, 0, 200, CStaticText::kAllLines, 255);
        m_Help.SetText(GetMsg(4996));
        m_Help.Draw(mx, my, 0);
    }

    // The ring fades in while it turns.
    const int o = vertical ? 1 : 0;
    // The ring's base lies one pixel left of and above the first slot and moves by the same step,
    // so it follows m_nCurrent.
    const int32_t rx = m_nX + static_cast<int32_t>(m_Layout[6 + o][0] +
                                                   m_Layout[20 + 2 * o][0] * m_nCurrent);
    const int32_t ry = m_nY + static_cast<int32_t>(m_Layout[6 + o][1] +
                                                   m_Layout[20 + 2 * o][1] * m_nCurrent);
    uint32_t ring = 0xFFFFFFFFu;
    if (m_nRotating != 0) {
        // The alpha follows the sine of the angle: 0 at the start and 128 at a sixth of pi. Once
        // the turn is over, the ring is drawn opaque.
        const auto alpha = static_cast<uint32_t>(static_cast<int32_t>(256.0f * std::sin(m_fAngle))) & 0xFF;
        ring = 0x00FFFFFFu | (alpha << 24);
    }
    m_Images[kRing].DrawColored(ring, rx, ry);

    if (m_DragSlot != kNoSlot) {
        // Leaving the picked slot ends the delay at once, so the icon appears under the cursor
        // straight away.
        if (SlotAt(mx, my) != m_DragSlot) {
            m_fDragTimer = 0.0f;
        }
        const QUICKSLOT_DATA& picked = Entry(m_DragSlot);
        if (m_fDragTimer == 0.0f && picked.used != 0) {
            if (picked.kind == kSkillKind) {
                if (const SKILL_DATA* skill = SkillAt(picked.reference)) {
                    // Shifted by half of 32 so the icon is centred on the cursor.
                    DrawSkillIcon(skill->skillId, skill->level, kDraggedIcon, mx - 16, my - 16);
                }
            } else if (picked.kind == kBehaviourKind) {
                DrawBehaviorIcon(picked.reference, kDraggedIcon, mx - 16, my - 16);
            }
        }
    } else if (m_ToolTip.m_bShown != 0) {
        ShowSkillTooltipAtMouse(m_ToolTip);
    }
}
