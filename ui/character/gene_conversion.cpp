#include "ui/character/gene_conversion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "net/requests/npc_requests.h"
#include "platform/ime/ime.h"
#include "platform/window/main_window_handle.h"
#include "state/combat_rules.h"
#include "state/game_data.h"
#include "tables/datafile/item_info.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/input_focus.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/trade/storage_window.h"

namespace {

constexpr int32_t kMsgOk = 12004;
constexpr int32_t kMsgCancel = 12005;
constexpr int32_t kButtonWidth = 67;
constexpr int32_t kButtonHeight = 28;
constexpr int32_t kButtonDesign = 0;
constexpr int32_t kInventoryWindow = 1;
constexpr int32_t kLockNotice = 0;
constexpr int32_t kUnlockNotice = 1;
constexpr int32_t kNoWindow = 63;
// The amount field, relative to the window, edges included.
constexpr int32_t kFieldLeft = 69, kFieldTop = 160, kFieldRight = 195, kFieldBottom = 181;

// A mode is free when no window of its own takes item hand-overs in it.
bool ModeIsFree(int32_t mode) {
    return mode < 12 || mode > 130 || GetSlotNoticeKind(mode) == kNoWindow;
}

}  // namespace

uint32_t CConvertGeneExpWindow::ParseAmount(const char* text) {
    uint64_t value = 0;
    for (const char* p = text; p != nullptr && *p >= '0' && *p <= '9'; ++p) {
        value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(*p - '0'), UINT32_MAX);
    }
    return static_cast<uint32_t>(value);
}

CConvertGeneExpWindow::CConvertGeneExpWindow() {
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_nX = g_nScreenWidth / 2 - 147;
    m_nY = g_nScreenHeight / 2 - 122;
    m_bShown = 0;
    m_Sprites.Add("SpellBook/Bg", 0, 0, 0);
    m_Sprites.Add("SpellBook/text/01", 0, 65, 1);
    m_Cancel.CreateDesign(kButtonHeight, 138, 200, kButtonWidth, GetMsg(kMsgCancel),
                          kButtonDesign);
    m_OK.CreateDesign(kButtonHeight, 49, 200, kButtonWidth, GetMsg(kMsgOk), kButtonDesign);
}

CConvertGeneExpWindow::~CConvertGeneExpWindow() {
    // The window goes with the world: a field that still has the keyboard lets go of it.
    if (m_bEditing != 0) {
        ReleaseKeyboard();
    }
    m_Sprites.Clear();
}

void CConvertGeneExpWindow::SetAmountText(const char* text) {
    const size_t n = std::min(std::strlen(text), kAmountSize - 1);
    std::memcpy(m_szAmount, text, n);
    m_szAmount[n] = '\0';
}

void CConvertGeneExpWindow::TakeKeyboard() {
    g_bTextInputActive = 1;
    g_Input.m_IMEEdit.Reset();
    g_Input.m_IMEEdit.m_bDigitsOnly = 1;
    m_bEditing = 1;
}

void CConvertGeneExpWindow::ReleaseKeyboard() {
    // The edit is shared: the next field must not inherit the digits-only rule.
    g_Input.m_IMEEdit.m_bDigitsOnly = 0;
    g_bTextInputActive = 0;
    m_bEditing = 0;
}

void CConvertGeneExpWindow::Open(int32_t bag, int32_t slot) {
    if (m_bShown != 0) {
        // Opened again for another place: the first one is let go.
        Close();
    }
    m_bShown = 1;
    g_GameData.m_UIMode = kMode;
    m_nBag = bag;
    m_nSlot = slot;
    PushSlotNotice(kInventoryWindow, kLockNotice, bag, slot, 0, 0);
    m_bEditing = 0;
    plat::Ime().StartTextInput(MainWindowHandle());
    g_Input.m_IMEEdit.Reset();
    m_szAmount[0] = '\0';
}

void CConvertGeneExpWindow::Close() {
    // The mode is given back only while it is still this window's: when another window took
    // the game into its own mode, that mode stays.
    if (g_GameData.m_UIMode == kMode) {
        g_GameData.m_UIMode = 0;
    }
    m_bShown = 0;
    PushSlotNotice(kInventoryWindow, kUnlockNotice, m_nBag, m_nSlot, 0, 0);
    ReleaseKeyboard();
    m_szAmount[0] = '\0';
    plat::Ime().StopTextInput(MainWindowHandle());
}

void CConvertGeneExpWindow::OnNotice(SLOT_NOTICE notice) {
    if (notice.kind != kOpenNotice) {
        return;
    }
    const bool free = ModeIsFree(g_GameData.m_UIMode);
    if (free && notice.value1 == 1) {
        Open(notice.value2, notice.value3);
    } else if (m_bShown != 0 && (free || notice.value1 == 0)) {
        // A closed window has no place to unlock: a late close leaves other windows' locks be.
        Close();
    }
}

int32_t CConvertGeneExpWindow::HitTestDrop(CSheetItem* inventory) {
    if (m_bShown == 0) {
        return 0;
    }
    if (inventory == nullptr) {
        return -1;
    }
    return MouseInBox(m_nX, m_nY, m_nX + kWidth, m_nY + kHeight) ? 1 : -1;
}

const ITEM_INFO* CConvertGeneExpWindow::PlaceItemInfo() const {
    if (m_nBag < 0 || m_nBag >= kBagCount || m_nSlot < 0 || m_nSlot >= kBagSlots) {
        return nullptr;
    }
    const ITEM_DATA& item = g_GameData.m_Bags[m_nBag][m_nSlot];
    return g_GameData.m_DataFile.GetItemInfo(item.type, item.typeId);
}

uint32_t CConvertGeneExpWindow::AmountCap(const ITEM_INFO& info) {
    // The experience a spell book can take in.
    return std::min(info.spellbookexp, kRequestMaximum);
}

void CConvertGeneExpWindow::Convert() {
    const uint32_t amount = ParseAmount(m_szAmount);
    const ITEM_INFO* info = PlaceItemInfo();
    if (info == nullptr || amount > AmountCap(*info)) {
        return;
    }
    // The answer closes the window; until then it stays open.
    SendGeneExp_Convert(static_cast<uint8_t>(m_nBag), static_cast<uint8_t>(m_nSlot),
                        static_cast<uint16_t>(amount));
}

int CConvertGeneExpWindow::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    if (g_GameData.m_UIMode != kMode) {
        Close();
        return 1;
    }
    if (m_Cancel.Update(m_nX, m_nY) != 0) {
        Close();
        return 1;
    }
    if (m_OK.Update(m_nX, m_nY) != 0) {
        Convert();
        return 1;
    }
    // A press on a button is this window's, even before it makes a click.
    if (m_Cancel.HitTest(1) != 0 || m_OK.HitTest(1) != 0) {
        return 1;
    }
    if (FreshLeftPress()) {
        if (MouseInBox(m_nX + kFieldLeft, m_nY + kFieldTop, m_nX + kFieldRight,
                    m_nY + kFieldBottom)) {
            TakeKeyboard();
        } else if (m_bEditing != 0) {
            ReleaseKeyboard();
        }
    }
    if (m_szAmount[0] != '\0') {
        if (const ITEM_INFO* info = PlaceItemInfo()) {
            const uint32_t cap = AmountCap(*info);
            if (ParseAmount(m_szAmount) > cap) {
                const std::string text = std::to_string(cap);
                // The field shows what OK would send.
                SetAmountText(text.c_str());
                if (m_bEditing != 0) {
                    g_Input.m_IMEEdit.SetText(std::u16string(text.begin(), text.end()));
                }
            }
        }
    }
    return 0;
}

void CConvertGeneExpWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Sprites.Draw(m_nX, m_nY);
    m_Cancel.DrawAt(m_nX, m_nY);
    m_OK.DrawAt(m_nX, m_nY);
    CRenderDevice& rd = CRenderDevice::Get();
    if (m_bEditing != 0) {
        CIMEEdit& edit = g_Input.m_IMEEdit;
        edit.m_nMaxLength = kMaxDigits;
        edit.m_nWidthLimit = kAmountWidth;
        edit.m_nScrollOffset = 0;
        SetAmountText(edit.GetNarrowText().c_str());
        const auto n = static_cast<int32_t>(std::strlen(m_szAmount));
        rd.DrawEditText(m_nX + kAmountRight - 6 * n, m_nY + kAmountLineY);
        return;
    }
    // The number grows to the left from the field's right end.
    char shown[kAmountSize];
    std::memcpy(shown, m_szAmount, sizeof shown);
    const auto n = static_cast<int32_t>(std::strlen(shown));
    rd.DrawTextClipped(shown, m_nX + kAmountRight - 6 * n, m_nY + kAmountLineY, 255, 255, 255,
                       kAmountWidth);
}
