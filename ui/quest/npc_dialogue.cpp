/*
 * Runs the NPC talk window: it builds the menu on the first active update, passes input to the
 * service window, the menu, the scroll bar and the repair tip in turn, and draws them in layers.
 * Notices from elsewhere replace the talk text, switch entries on or off, or go on to the service
 * window. Sell list calls are relayed to the service window when it supports them.
 */
#include "ui/quest/npc_dialogue.h"

#include <algorithm>
#include <cstring>

#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/quest/repair_all_tip.h"

namespace {

constexpr int32_t kDialogueOpen = 100;
constexpr int32_t kTalkX = 21, kTalkY = 76, kTalkWidth = 295;
constexpr float kScrollX = 318.0f, kScrollY = 67.0f, kScrollWidth = 13.0f, kScrollLength = 106.0f;
constexpr int32_t kTitleX = 58, kTitleY = 46;
constexpr int32_t kNameX = 31, kNameY = 19;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kNameColour = 0xFFFFCF73u;

CNpcDialogue* s_pCurrent = nullptr;

}  // namespace

CNpcDialogue* CNpcDialogue::Current() {
    return s_pCurrent;
}

CNpcDialogue::CNpcDialogue() {
    s_pCurrent = this;
    m_strName = "NpcCommunication";
    m_nWidth = kWidth;
    m_nHeight = kShortHeight;
    m_nX = g_nScreenWidth / 2 - kWidth / 2;
    m_nY = g_nScreenHeight / 2 - kShortHeight / 2;
    m_bShown = 1;
    m_Backgrounds[0].Load("data/interface", "NpcTalk/talk1_bg.tga", 512, 512);
    m_Backgrounds[1].Load("data/interface", "NpcTalk/talk1_bg2.tga", 512, 512);
    m_TalkText.Create(m_nX, m_nY, kTalkX, kTalkY, kTalkWidth, kTalkLines, 255);
    m_TalkScroll.CreateVertical(m_nX, m_nY, kScrollX, kScrollY, kScrollWidth, kScrollLength,
                                kScrollWidth, kScrollWidth, 0.0f, kScrollWidth, kScrollWidth,
                                kScrollLength - 2.0f * kScrollWidth,
                                StripScrollBarImages("Common/scrollbar.tga"), 4.0f, 4.0f, 1);
    m_nServiceType = 0;
    m_nFlags = 0;
}

CNpcDialogue::~CNpcDialogue() {
    // Only the registered dialogue clears the pointer, so destroying an older one leaves a newer
    // one registered.
    if (s_pCurrent == this) {
        s_pCurrent = nullptr;
    }
    // The service window and the tip go first, while the dialogue's other members still exist.
    m_pService.reset();
    m_pRepairTip.reset();
    for (CSpriteImage& image : m_Backgrounds) {
        image.Release();
    }
}

int CNpcDialogue::Update() {
    if (m_bShown == 0 || g_GameData.m_UIMode != kDialogueOpen) {
        return 0;
    }
    // The menu is built once, on the first update in the open state, because it depends on the NPC
    // data then in g_GameData. Clearing kBuilt makes the next such update build it again.
    if ((m_nFlags & kBuilt) == 0) {
        m_nX = g_nScreenWidth / 2 - m_nWidth / 2;
        m_nY = g_nScreenHeight / 2 - m_nHeight / 2;
        BuildMenu();
        m_nFlags |= kBuilt | kFrameShown;
    }
    m_nHeight = m_nEntryCount < 2 ? kShortHeight : kTallHeight;
    // The service window comes before the menu, so input it consumes never reaches the buttons
    // below.
    if (m_pService && HandleServiceInput() == 1) {
        return 1;
    }
    if (HandleMenuInput() == 1) {
        return 1;
    }
    m_TalkScroll.SetWheelArea(m_nX, m_nY, m_nWidth, m_nHeight, 120.0f, 0);
    if (m_TalkScroll.Update(m_nX, m_nY) != 0) {
        return 1;
    }
    if (m_pRepairTip && m_pRepairTip->Update()) {
        return 1;
    }
    const int dragged = ProcessDrag();
    m_TalkText.Update(m_nX, m_nY);
    return dragged != 0 ? 1 : 0;
}

void CNpcDialogue::Draw() {
    if (m_bShown == 0 || (m_nFlags & kBuilt) == 0) {
        return;
    }
    // Without kFrameShown only the tip and the service window are drawn, which lets a service
    // appear without the dialogue around it.
    if ((m_nFlags & kFrameShown) != 0) {
        m_Backgrounds[m_bTallFrame != 0 ? 1 : 0].Draw(m_nX, m_nY);
        CRenderDevice& device = CRenderDevice::Get();
        if (m_Title[0] != '\0') {
            device.DrawTextBoldOutlined(m_nX + kTitleX, m_nY + kTitleY, kWhite, m_Title);
        }
        if (m_Name[0] != '\0') {
            device.DrawTextColor(m_nX + kNameX, m_nY + kNameY, kNameColour, "%s", m_Name);
        }
        m_TalkText.m_nFirstLine = static_cast<int32_t>(m_TalkScroll.m_fPosition);
        m_TalkText.Draw(m_nX, m_nY, 0);
        m_Buttons[0].DrawAt(m_nX, m_nY);
        // Buttons past m_nEntryCount belong to no entry of the current menu and are left out.
        for (int32_t i = 1; i <= m_nEntryCount; ++i) {
            m_Buttons[i].DrawAt(m_nX, m_nY);
        }
        m_TalkScroll.Draw(m_nX, m_nY);
    }
    if (m_pRepairTip) {
        m_pRepairTip->Draw();
    }
    if (m_pService) {
        m_pService->Draw();
    }
}

void CNpcDialogue::OnNotice(SLOT_NOTICE notice) {
    switch (notice.kind) {
        case kNoticeForward:
            if (m_pService) {
                m_pService->OnNotice(notice);
            }
            return;
        case kNoticeTalkText:
            // A value of -1 takes the text from the shared buffer; other values are message
            // numbers. The last byte is forced to zero before reading, and the buffer is wiped
            // only after the text has been handed over.
            if (notice.value1 == -1) {
                char* buffer = g_GameData.m_NpcTextBuffer;
                buffer[sizeof g_GameData.m_NpcTextBuffer - 1] = '\0';
                SetTalkText(buffer);
                std::memset(buffer, 0, sizeof g_GameData.m_NpcTextBuffer);
            } else {
                SetTalkText(GetMsg(notice.value1));
            }
            return;
        case kNoticeEntryState:
            // Entry numbers start at 0 but button 0 is the close button, so entry 0 controls
            // button 1, the quest entry. Numbers outside 0 to 5 are ignored.
            if (notice.value1 >= 0 && notice.value1 < kEntrySlots) {
                m_Buttons[notice.value1 + 1].m_bEnabled = notice.value2 != 0 ? 1 : 0;
            }
            return;
        default:
            return;
    }
}

void CNpcDialogue::SetTalkText(const char* text) {
    m_TalkText.Clear();
    m_TalkText.SetText(text != nullptr ? text : "");
    // The range needs the line count of the new text, so it is set after SetText.
    m_TalkScroll.SetRange(static_cast<float>(kTalkLines),
                          static_cast<float>(m_TalkText.m_nLineCount));
}

// Gives null both when no service is open and when the open one has no sell panel. The relays
// below then do nothing or answer false.
IInventorySellPanel* CNpcDialogue::ServiceSellPanel() const {
    return dynamic_cast<IInventorySellPanel*>(m_pService.get());
}

bool CNpcDialogue::IsSellPanelOpen() const {
    const IInventorySellPanel* panel = ServiceSellPanel();
    return panel != nullptr && panel->IsSellPanelOpen();
}

void CNpcDialogue::OpenSellPanel() {
    if (IInventorySellPanel* panel = ServiceSellPanel()) {
        panel->OpenSellPanel();
    }
}

void CNpcDialogue::CloseSellPanel() {
    if (IInventorySellPanel* panel = ServiceSellPanel()) {
        panel->CloseSellPanel();
    }
}

bool CNpcDialogue::SellListHolds(uint8_t bag, uint8_t slot) const {
    const IInventorySellPanel* panel = ServiceSellPanel();
    return panel != nullptr && panel->SellListHolds(bag, slot);
}

bool CNpcDialogue::TakePick(uint8_t bag, uint8_t slot) {
    IInventorySellPanel* panel = ServiceSellPanel();
    return panel != nullptr && panel->TakePick(bag, slot);
}

void CNpcDialogue::PrepareRemoteSell(int32_t x, int32_t y) {
    if (IInventorySellPanel* panel = ServiceSellPanel()) {
        panel->PrepareRemoteSell(x, y);
    }
}

void CNpcDialogue::ClearSellList() {
    if (IInventorySellPanel* panel = ServiceSellPanel()) {
        panel->ClearSellList();
    }
}
