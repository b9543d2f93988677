// The main quick-slot bars: construction, settings, the per-frame input and the drops that the
// window manager offers them.

#include "ui/character/quick_slot.h"

#include <algorithm>
#include <utility>

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "net/requests/world_requests.h"
#include "platform/core/ini_file.h"
#include "state/game_data.h"
#include "ui/character/quick_slot_rules.h"
#include "ui/framework/window/slot_overlays.h"
#include "world/world_input.h"

using namespace quick_slot;

namespace {

constexpr int kKeyMinus = 12;
constexpr int kKeyEquals = 13;
constexpr int kKeyLeftShift = 42;
constexpr int kKeyRightShift = 54;
constexpr int kKeyPadMinus = 74;
constexpr int kKeyPadPlus = 78;
constexpr int kKeyOne = 2;
constexpr int kLastPage = kQuickSlotPages - 1;
constexpr const char* kMissing = "\x01";

struct ButtonSpec {
    const char* image;
    int32_t width, height;
    float x, y;
};
constexpr ButtonSpec kButtons[CQuickSlotWindow::kButtonCount] = {
    {"Slot/button/main_slot_Btn_down.tga", 16, 8, 6, 32},
    {"Slot/button/main_slot_Btn_up.tga", 16, 8, 6, 8},
    {"Slot/button/main_slot_Btn_plus.tga", 16, 16, 421, 5},
    {"Slot/button/main_slot_Btn_minus.tga", 16, 16, 421, 5},
    {"Slot/button/main_slot_Btn_rotation.tga", 16, 16, 421, 25},
    {"Slot/button/main_slot_Btn_left.tga", 8, 16, 7, 6},
    {"Slot/button/main_slot_Btn_right.tga", 8, 16, 31, 6},
    {"Slot/button/main_slot_Btn_plus.tga", 16, 16, 25, 421},
    {"Slot/button/main_slot_Btn_minus.tga", 16, 16, 25, 421},
    {"Slot/button/main_slot_Btn_rotation.tga", 16, 16, 5, 421},
};

struct BarKeys {
    const char* posX;
    const char* posY;
    const char* shape;
    const char* expanded;  // null: the bar has no next bar
};
constexpr BarKeys kKeys[3] = {
    {"QUICKSLOT_POS_X", "QUICKSLOT_POS_Y", "QUICKSLOT_CHANGE", "QUICKSLOT0"},
    {"QUICKSLOT1_POS_X", "QUICKSLOT1_POS_Y", "QUICKSLOT1_CHANGE", "QUICKSLOT1"},
    {"QUICKSLOT2_POS_X", "QUICKSLOT2_POS_Y", "QUICKSLOT2_CHANGE", nullptr},
};

const char* Flag(bool on) {
    return on ? "TRUE" : "FALSE";
}

bool KeyPressed(int key) {
    return IsKeyPressed(g_Input.m_pKeyboard, key);
}

}  // namespace

CQuickSlotWindow::CQuickSlotWindow(int32_t bar) : CQuickSlot(bar) {
    m_strName = "QuickSlot";
    m_nX = g_nScreenWidth / 2 - 223;
    m_nY = 0;
    m_nWidth = kLong;
    m_nHeight = kShort;
    m_bShown = 1;
    m_bVertical = bar != 0 ? 1 : 0;
    m_NextBarShown = 0;
    m_DragSlot = kNoSlot;
    for (int i = 0; i < kButtonCount; ++i) {
        m_ButtonOffsets[i][0] = kButtons[i].x;
        m_ButtonOffsets[i][1] = kButtons[i].y;
    }
    m_Backgrounds[0].Load("data/interface", "Slot/main_slot_1.tga", 512, 64);
    m_Backgrounds[1].Load("data/interface", "Slot/main_slot_2.tga", 64, 512);
    static constexpr BUTTON_STATE_RECT kStrip[CButton::kStateCount] = {
        {0.0f, 0.25f, 0.0f, 1.0f},  {0.25f, 0.5f, 0.0f, 1.0f}, {0.5f, 0.75f, 0.0f, 1.0f},
        {0.75f, 1.0f, 0.0f, 1.0f}, {0.75f, 1.0f, 0.0f, 1.0f}};
    for (int i = 0; i < kButtonCount; ++i) {
        const ButtonSpec& b = kButtons[i];
        m_Buttons[i].CreateFromUV(b.width, m_nX, m_nY, static_cast<int32_t>(b.x),
                                  static_cast<int32_t>(b.y), b.height, nullptr, b.image,
                                  kButtonPushStrip, kStrip);
    }
    LoadSettings();
    ClampToScreen();
    if (bar == 1 || bar == 2) {
        PlaceStartingLayout();
    }
    if (uint8_t* page = BarPage(bar)) {
        *page = static_cast<uint8_t>(bar);
        m_Page = *page;
    }
}

CQuickSlotWindow::~CQuickSlotWindow() {
    SaveSettings();
    for (CSpriteImage& image : m_Backgrounds) {
        image.Release();
    }
    for (CButton& button : m_Buttons) {
        button.ReleaseTextures();
    }
}

void CQuickSlotWindow::ApplyShape() {
    m_nWidth = m_bVertical != 0 ? kShort : kLong;
    m_nHeight = m_bVertical != 0 ? kLong : kShort;
}

void CQuickSlotWindow::LoadSettings() {
    if (m_nBar < 0 || m_nBar > 2) {
        return;
    }
    const BarKeys& keys = kKeys[m_nBar];
    const std::string section = LoadPositionFromIni(keys.posX, keys.posY, 0);
    const std::string& path = g_Settings.ConfigIniPath;
    const std::string shape = plat::IniReadString(path, section, keys.shape, kMissing);
    if (shape != kMissing) {
        m_bVertical = shape != "FALSE" ? 1 : 0;
    }
    if (keys.expanded != nullptr) {
        const std::string expanded = plat::IniReadString(path, section, keys.expanded, kMissing);
        if (expanded != kMissing) {
            m_NextBarShown = expanded != "FALSE" ? 1 : 0;
        }
    }
    ApplyShape();
    if (const uint8_t* page = BarPage(m_nBar)) {
        m_Page = static_cast<uint8_t>(SafePage(*page));
    }
    ClampToScreen();
    // The option window shows the additional keys as the settings hold them now.
    if (const auto& refresh = QuickSlotKeyNameHook().refresh) {
        refresh();
    }
}

void CQuickSlotWindow::SaveSettings() {
    if (m_nBar < 0 || m_nBar > 2) {
        return;
    }
    const BarKeys& keys = kKeys[m_nBar];
    const std::string section = SavePositionToIni(keys.posX, keys.posY);
    const std::string& path = g_Settings.ConfigIniPath;
    plat::IniWriteString(path, section, keys.shape, Flag(m_bVertical != 0));
    if (keys.expanded != nullptr) {
        plat::IniWriteString(path, section, keys.expanded, Flag(m_NextBarShown != 0));
    }
}

void CQuickSlotWindow::PlaceStartingLayout() {
    CGameData& game = g_GameData;
    if (game.m_Level != 1 || game.m_Exp != 0) {
        return;
    }
    for (int i = 0; i < kQuickSlotsPerPage; ++i) {
        if (game.m_QuickSlots[i].used == 1) {
            return;
        }
    }
    const uint16_t behaviours[2] = {4, 3};
    for (int i = 0; i < 2; ++i) {
        QUICKSLOT_DATA& entry = game.m_QuickSlots[i];
        entry.used = 1;
        entry.kind = kBehaviourKind;
        entry.reference = behaviours[i];
    }
    SendWorld_Op0251();
}

void CQuickSlotWindow::IconPosition(int32_t slot, int32_t& x, int32_t& y) const {
    const int32_t along = 24 + 40 * slot;
    x = m_nX + (m_bVertical != 0 ? 7 : along);
    y = m_nY + (m_bVertical != 0 ? along : 7);
}

int32_t CQuickSlotWindow::SlotAt(int32_t x, int32_t y, bool icon) const {
    for (int32_t i = 0; i < kQuickSlotsPerPage; ++i) {
        int32_t sx = 0;
        int32_t sy = 0;
        if (icon) {
            IconPosition(i, sx, sy);
        } else {
            const int32_t along = 30 + 40 * i;
            sx = m_nX + (m_bVertical != 0 ? 13 : along);
            sy = m_nY + (m_bVertical != 0 ? along : 10);
        }
        if (InSquare(x, y, sx, sy)) {
            return i;
        }
    }
    return -1;
}

int32_t CQuickSlotWindow::KeyOf(int32_t slot) const {
    if (m_nBar == 0) {
        return kKeyOne + slot;
    }
    if (m_nBar == 1) {
        return g_Settings.OPTION.ADD_KEY[slot];
    }
    return -1;
}

int CQuickSlotWindow::UpdateButtons() {
    const bool vertical = m_bVertical != 0;
    const bool last = m_nBar == 2;
    const bool shown[kButtonCount] = {
        !vertical, !vertical, !vertical && m_NextBarShown == 0 && !last,
        !vertical && m_NextBarShown != 0 && !last, !vertical, vertical, vertical,
        vertical && m_NextBarShown == 0 && !last, vertical && m_NextBarShown != 0 && !last,
        vertical};
    uint8_t* page = BarPage(m_nBar);
    for (int i = 0; i < kButtonCount; ++i) {
        if (!shown[i] || m_Buttons[i].Update(m_nX, m_nY) == 0) {
            continue;
        }
        switch (i) {
            case 0:
            case 5:
                *page = static_cast<uint8_t>(std::max(0, SafePage(*page) - 1));
                break;
            case 1:
            case 6:
                *page = static_cast<uint8_t>(std::min(kLastPage, SafePage(*page) + 1));
                break;
            case 4:
            case 9:
                m_bVertical = m_bVertical != 0 ? 0 : 1;
                ApplyShape();
                PlayInterfaceSound(kSoundIdWindow);
                break;
            default:
                m_NextBarShown = m_NextBarShown != 0 ? 0 : 1;
                PlayInterfaceSound(kSoundIdWindow);
                break;
        }
        m_Page = static_cast<uint8_t>(SafePage(*page));
        return 1;
    }
    return 0;
}

int CQuickSlotWindow::UpdatePageKeys() {
    if (m_nBar != 0 || g_bTextInputActive != 0) {
        return 0;
    }
    uint8_t& page = g_GameData.m_QuickSlotPage1;
    const int current = SafePage(page);
    if (KeyPressed(kKeyPadMinus)) {
        m_NextBarShown = 0;
    } else if (KeyPressed(kKeyPadPlus)) {
        m_NextBarShown = 1;
    } else if (KeyPressed(kKeyMinus)) {
        page = static_cast<uint8_t>(std::max(0, current - 1));
    } else if (KeyPressed(kKeyEquals)) {
        page = static_cast<uint8_t>(std::min(kLastPage, current + 1));
    } else {
        const bool shift = IsKeyDown(g_Input.m_pKeyboard, kKeyLeftShift) ||
                           IsKeyDown(g_Input.m_pKeyboard, kKeyRightShift);
        int chosen = -1;
        for (int p = 0; shift && p < kQuickSlotPages; ++p) {
            if (KeyPressed(kKeyOne + p)) {
                chosen = p;
                break;
            }
        }
        if (chosen < 0) {
            return 0;
        }
        page = static_cast<uint8_t>(chosen);
    }
    m_Page = static_cast<uint8_t>(SafePage(page));
    return 1;
}

int CQuickSlotWindow::UpdateSlotKeys() {
    if (m_nBar > 1 || g_bTextInputActive != 0 || LeftModifierHeld(true)) {
        return 0;
    }
    int32_t fired = -1;
    for (int32_t i = 0; i < kQuickSlotsPerPage; ++i) {
        if (KeyPressed(KeyOf(i))) {
            fired = i;  // the highest slot wins
        }
    }
    return fired >= 0 && UseSlot(fired) != 0 ? 1 : 0;
}

int CQuickSlotWindow::UpdatePress() {
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    const bool inside = MouseInWindow(m_nX, m_nY, m_nWidth, m_nHeight);
    if (m_DragSlot == kNoSlot) {
        if (FreshLeftPress() && inside) {
            const int32_t slot = SlotAt(mx, my);
            if (slot >= 0 && MainEntry(m_Page, slot).used != 0) {
                m_DragSlot = static_cast<uint8_t>(slot);
                m_DragPage = m_Page;
                m_fClickTimer = kClickTime;
                return 1;
            }
        }
        return -1;
    }
    if (!LeftReleased()) {
        return -1;
    }
    QUICKSLOT_DATA& picked = MainEntry(m_DragPage, m_DragSlot);
    const uint8_t pickedSlot = m_DragSlot;
    const bool pickedHere = m_DragPage == m_Page;
    m_DragSlot = kNoSlot;
    if (!inside) {
        // Dropped onto nothing: the entry leaves the bar.
        if (m_bLocked == 0) {
            ClearEntry(picked);
        }
        return 1;
    }
    const int32_t slot = SlotAt(mx, my);
    if (slot < 0) {
        return 1;
    }
    if (slot == pickedSlot && pickedHere) {
        if (m_fClickTimer > 0.0f) {
            UseSlot(slot);
        }
        return 1;
    }
    if (m_bLocked == 0) {
        QUICKSLOT_DATA& target = MainEntry(m_Page, slot);
        std::swap(target.kind, picked.kind);
        std::swap(target.reference, picked.reference);
        std::swap(target.used, picked.used);
    }
    return 1;
}

int CQuickSlotWindow::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    m_bLocked = g_Settings.VIDEO.SKILLWNDLOCK != 0 ? 1 : 0;
    if (m_nBar < 0 || m_nBar > 2) {
        return 0;
    }
    m_Page = static_cast<uint8_t>(SafePage(*BarPage(m_nBar)));
    ApplyShape();
    if (!OwnCharacterDown()) {
        if (UpdateButtons() != 0 || UpdatePageKeys() != 0) {
            return 1;
        }
        if (m_fClickTimer != 0.0f) {
            m_fClickTimer = std::max(0.0f, m_fClickTimer - g_fFrameElapsedTime);
        }
        // Leaving the picked slot makes the press a move, not a use.
        if (m_DragSlot != kNoSlot && SlotAt(g_Cursor.m_nX, g_Cursor.m_nY) != m_DragSlot) {
            m_fClickTimer = 0.0f;
        }
        if (FreshRightPress() && MouseInWindow(m_nX, m_nY, m_nWidth, m_nHeight)) {
            const int32_t slot = SlotAt(g_Cursor.m_nX, g_Cursor.m_nY);
            if (slot >= 0 && UseSlot(slot) != 0) {
                return 1;
            }
        }
        if (UpdateSlotKeys() != 0) {
            return 1;
        }
        if (const int pressed = UpdatePress(); pressed >= 0) {
            return pressed;
        }
    }
    return ProcessDrag();
}

bool CQuickSlotWindow::DropSheetEntry(int32_t kind, int32_t index) {
    if (m_bShown == 0 || !AcceptsSheetEntry(kind, index) || !LeftReleased()) {
        return false;
    }
    m_fClickTimer = 0.0f;
    m_DragSlot = kNoSlot;
    if (!MouseInWindow(m_nX, m_nY, m_nWidth, m_nHeight)) {
        return false;
    }
    const int32_t slot = SlotAt(g_Cursor.m_nX, g_Cursor.m_nY);
    if (slot >= 0) {
        QUICKSLOT_DATA& entry = MainEntry(m_Page, slot);
        entry.used = 1;
        entry.kind = static_cast<uint8_t>(kind);
        entry.reference = static_cast<uint16_t>(index);
    }
    return true;
}

bool CQuickSlotWindow::DropSlotEntry(int32_t page, int32_t slot, int32_t kind) {
    if (m_bShown == 0 || slot == kNoSlot || !LeftReleased()) {
        return false;
    }
    m_DragSlot = kNoSlot;
    m_fClickTimer = 0.0f;
    if (!MouseInWindow(m_nX, m_nY, m_nWidth, m_nHeight)) {
        return false;
    }
    const int32_t target = SlotAt(g_Cursor.m_nX, g_Cursor.m_nY);
    if (target < 0 || slot < 0) {
        return true;
    }
    CGameData& game = g_GameData;
    QUICKSLOT_DATA& entry = MainEntry(m_Page, target);
    QUICKSLOT_DATA* source = nullptr;
    if (kind == 0) {
        if (page < 0 || page >= kQuickSlotPages || slot >= kQuickSlotsPerPage) {
            return true;
        }
        QUICKSLOT_DATA& other = MainEntry(page, slot);
        if (&other != &entry) {
            std::swap(entry.kind, other.kind);
            std::swap(entry.reference, other.reference);
            std::swap(entry.used, other.used);
        }
        return true;
    }
    if (kind == 1 && page >= 0 && page < kRevolverBars && slot < kRevolverSlotsPerBar) {
        source = &game.m_RevolverSlots[page * kRevolverSlotsPerBar + slot];
    } else if (kind == 2 && slot < kPotionSlots) {
        source = &game.m_PotionSlots[slot];
    }
    if (source != nullptr) {
        entry.used = source->used;
        entry.kind = source->kind;
        entry.reference = source->reference;
        ClearEntry(*source);
    }
    return true;
}
