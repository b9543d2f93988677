// The mail box's life and input: building and releasing, the notices of the mail handlers, the
// boxes over it, row picks, paging, taking and deleting. Its drawing is in mail_box_draw.cpp.

#include "ui/social/mail_box_window.h"

#include <string>

#include "app/program/program_state.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "net/requests/chat_social_requests.h"
#include "platform/core/ini_file.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/quest/option_page.h"
#include "ui/social/gm_commands.h"
#include "ui/social/mail_record.h"

namespace {

constexpr const char* kInterfaceFolder = "data/interface";
constexpr const char* kOverStackKey = "OverStackPopUpMsg";
constexpr size_t kSettingChars = 259;
constexpr int32_t kMsgDelete = 13620;
constexpr int32_t kMsgTake = 13621;
constexpr int32_t kMsgConfirmDelete = 13630;
constexpr int32_t kMsgWaitList = 13633;
constexpr int32_t kMsgOverStack = 13635;
constexpr int32_t kMsgNoRoom = 13636;
constexpr int32_t kMsgWaitDelete = 13637;
constexpr int32_t kNoRoomLineType = 13;
constexpr int32_t kDesignImage = 4;
constexpr int32_t kBoxOk = 1;
constexpr int32_t kOverStackClosed = 3;

// The requests take a 64-bit mail id as two halves: 0x0000000100000002 gives low 2 and high 1.
uint32_t Low(uint64_t id) { return static_cast<uint32_t>(id); }
uint32_t High(uint64_t id) { return static_cast<uint32_t>(id >> 32); }

// The same test as in DrawList, 0 days left included, so a row drawn as expired is also one that
// cannot be picked.
bool Expired(const MailRecordView& mail) {
    return !MailNeverExpires(mail.expiry) && MailDaysLeft(mail.expiry) <= 0;
}

// Four state images side by side across one half of the image, upper or lower.
void ArrowRects(float top, BUTTON_STATE_RECT (&rects)[CButton::kStateCount]) {
    // Five button states share four images; the third and fourth state both use the one at 0.5.
    const float lefts[CButton::kStateCount] = {0.0f, 0.25f, 0.5f, 0.5f, 0.75f};
    for (int i = 0; i < CButton::kStateCount; ++i) {
        rects[i] = {lefts[i], lefts[i] + 0.25f, top, top + 0.5f};
    }
}

}  // namespace

CSheetMailBoxWindow::CSheetMailBoxWindow() {
    m_bShown = 0;
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    // Runs before the buttons are created, as they take the window's position.
    ApplyLayout();
    m_Sprites.Add("Post/Bg", 0, 0, 0);
    m_Sprites.Add("Post/text/MainTitle", 190, 8, 1);
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    OptionButtonRows(rects);  // the upper three quarters of the close image
    m_CloseButton.CreateFromUV(22, m_nX, m_nY, 476, 8, 22, nullptr, "Common/button/close.tga",
                               kButtonPush, rects);
    ArrowRects(0.0f, rects);
    m_PrevButton.CreateFromUV(22, m_nX, m_nY, 61, 315, 22, nullptr, "Common/button/nextprev.tga",
                              kButtonPushStates, rects);
    ArrowRects(0.5f, rects);
    m_NextButton.CreateFromUV(22, m_nX, m_nY, 149, 315, 22, nullptr, "Common/button/nextprev.tga",
                              kButtonPushStates, rects);
    m_SelectionImage.Load(kInterfaceFolder, "Post/ReadMail.tga", 32, 32);
    m_UnreadIcon.Load(kInterfaceFolder, "Post/NewPostIcon.tga", 32, 32);
    m_ReadIcon.Load(kInterfaceFolder, "Post/PostIcon.tga", 32, 32);
    m_NoExpiryIcon.Load(kInterfaceFolder, "Post/SineDieIcon.tga", 32, 16);
    LoadSettings();
}

CSheetMailBoxWindow::~CSheetMailBoxWindow() {
    SaveSettings();
    m_pMessageBox.reset();
    m_Sprites.Clear();
    m_SelectionImage.Release();
    m_UnreadIcon.Release();
    m_ReadIcon.Release();
    m_NoExpiryIcon.Release();
}

void CSheetMailBoxWindow::LoadSettings() {
    // The setting is kept in a section named after the own character, so without a name there is
    // nothing to read and the popup stays on.
    const std::string own = gm::OwnName();
    if (own.empty()) {
        m_ShowOverStackMsg = 1;
        return;
    }
    const std::string value = plat::IniReadString(g_Settings.ConfigIniPath, own, kOverStackKey, "",
                                                  kSettingChars + 1);
    // Any text but exactly FALSE, a missing key included, leaves the popup on.
    m_ShowOverStackMsg = value == "FALSE" ? 0 : 1;
}

void CSheetMailBoxWindow::SaveSettings() {
    const std::string own = gm::OwnName();
    // Only the switched-off state is written. Nothing here writes the key back, so once stored it
    // holds until the file is changed.
    if (m_ShowOverStackMsg == 0 && !own.empty()) {
        plat::IniWriteString(g_Settings.ConfigIniPath, own, kOverStackKey, "FALSE");
    }
}

// Opens the window afresh at the first page. The delete and take buttons made here are the ones
// ReleaseResources gives back, so the two belong together.
void CSheetMailBoxWindow::Build() {
    m_nPage = 0;
    m_ExpiredSeen = 0;
    m_nX = g_nScreenWidth / 2 - kWidth / 2;
    // Centred on the screen, but 20 pixels lower when the screen is 768 high: 768 / 2 - kHeight /
    // 2 + 20.
    m_nY = g_nScreenHeight / 2 - kHeight / 2 + (g_nScreenHeight == 768 ? 20 : 0);
    m_DeleteButton.CreateDesign(28, 266, 293, 88, GetMsg(kMsgDelete), kDesignImage);
    m_TakeButton.CreateDesign(28, 367, 293, 88, GetMsg(kMsgTake), kDesignImage);
    m_DeleteButton.m_bEnabled = 0;
    m_TakeButton.m_bEnabled = 0;
    m_SelectedId = 0;
    m_PrevButton.m_bEnabled = 0;
    m_NextButton.m_bEnabled = 0;
    m_Deleting = 0;
    m_pMessageBox.reset();
    // Asks for page 0; BeginWait then starts the clock and empties the map, so rows of an earlier
    // visit are not shown.
    SendMailBox_RequestList(0);
    BeginWait();
}

void CSheetMailBoxWindow::ReleaseResources() {
    m_bShown = 0;
    m_DeleteButton.ReleaseTextures();
    m_TakeButton.ReleaseTextures();
    m_SelectedId = 0;
    m_fRequestTime = g_fAppTime;
    m_ListReceived = 0;
    m_pMessageBox.reset();
}

void CSheetMailBoxWindow::OnNotice(SLOT_NOTICE notice) {
    if (notice.kind == kNoticeListChanged) {
        // Ends the wait, which lets the buttons work again and the wait box close.
        m_ListReceived = 1;
        // Lets Draw show the rows again.
        m_LoadingPage = 0;
    } else if (notice.kind == kNoticeClose) {
        ReleaseResources();
    }
}

// Walks the map from its highest id down and stops at a full page. The pointers lead into the map
// itself, so they must not be kept past BeginWait, which clears it.
std::vector<const MAILBOX_DATA*> CSheetMailBoxWindow::PageRows() const {
    std::vector<const MAILBOX_DATA*> rows;
    const auto& mails = g_GameData.m_MailMap;
    for (auto it = mails.rbegin(); it != mails.rend() && rows.size() < kRowsPerPage; ++it) {
        rows.push_back(&it->second);
    }
    return rows;
}

int32_t CSheetMailBoxWindow::LastPage() const {
    // In 64 bits: the server's count may be anything.
    return static_cast<int32_t>((static_cast<int64_t>(g_GameData.m_MailCount) - 1) / kRowsPerPage);
}

std::u16string CSheetMailBoxWindow::PageText() const {
    if (g_GameData.m_MailCount <= 0) {
        return u"0 / 0";
    }
    // Shown counting from 1: page 0 with a last page of 2 reads "1 / 3". The sums are made in 64
    // bits so that adding 1 cannot overflow.
    const std::string text = std::to_string(static_cast<int64_t>(m_nPage) + 1) + " / " +
                             std::to_string(static_cast<int64_t>(LastPage()) + 1);
    return std::u16string(text.begin(), text.end());
}

const MAILBOX_DATA* CSheetMailBoxWindow::SelectedMail() const {
    // Looked up afresh at each call, so a mail that has left the map gives null instead of a stale
    // pointer. An id of 0 is how the other methods clear the selection.
    const auto found = g_GameData.m_MailMap.find(m_SelectedId);
    return found != g_GameData.m_MailMap.end() ? &found->second : nullptr;
}

bool CSheetMailBoxWindow::Waiting() const {
    // The time limit ends the wait even if no answer comes, so the window does not stay locked.
    return m_ListReceived == 0 && g_fAppTime < m_fRequestTime + kWaitSeconds;
}

void CSheetMailBoxWindow::OpenBox(int32_t type, int32_t message) {
    // The window holds one box at a time; opening another destroys the one before it.
    m_pMessageBox = std::make_unique<ModalMessageBox>(type, 255, GetMsg(message), 0);
}

void CSheetMailBoxWindow::BeginWait() {
    m_fRequestTime = g_fAppTime;
    m_ListReceived = 0;
    m_LoadingPage = 1;
    // Pointers from PageRows and SelectedMail are invalid from here on. The selected id stays but
    // finds no mail until the map is filled again.
    g_GameData.m_MailMap.clear();
}

void CSheetMailBoxWindow::RequestPage() {
    SendMailBox_RequestList(static_cast<uint32_t>(m_nPage));
    BeginWait();
}

void CSheetMailBoxWindow::DeleteSelected() {
    // The lowest id in the map, which PageRows puts last, goes out with the request. It is read
    // before AfterDelete, which may empty the map.
    const uint64_t first = g_GameData.m_MailMap.empty() ? 0 : g_GameData.m_MailMap.begin()->first;
    SendMailBox_Op2A04(Low(m_SelectedId), High(m_SelectedId), Low(first), High(first));
    m_Deleting = 1;
    // Cleared only after the request has taken both halves of the id.
    m_SelectedId = 0;
}

void CSheetMailBoxWindow::AfterDelete() {
    // The map changes only when the server answers: one mail left is the one being deleted.
    // The page it leaves empty is gone, so the page before it is asked for.
    if (g_GameData.m_MailMap.size() == 1 && m_nPage > 0) {
        // With the single mail of page 2 deleted, page 1 is requested.
        --m_nPage;
        RequestPage();
    } else {
        // The page stays, so only the wait starts again. The map and m_LoadingPage are left alone,
        // and the old rows remain visible until the list notice.
        m_fRequestTime = g_fAppTime;
        m_ListReceived = 0;
    }
}

void CSheetMailBoxWindow::TakeAttachments(const MAILBOX_DATA& mail) {
    const MailRecordView view = ReadMailRecord(mail);
    // Asks for one free slot per attachment before anything is sent; if there are fewer, the
    // player gets a chat line and the mail stays as it is.
    if (g_GameData.CountFreeInventorySlots() < view.attachmentCount) {
        AddSystemChatLine(kMsgNoRoom, kNoRoomLineType, kNoRoomLineType);
        return;
    }
    SendMailBox_Op2A03(Low(view.id), High(view.id));
    // Starts the wait without clearing the map, so the mail stays on screen until the answer.
    m_fRequestTime = g_fAppTime;
    m_ListReceived = 0;
}

int CSheetMailBoxWindow::UpdateMessageBox() {
    const int result = m_pMessageBox->Update();
    switch (m_pMessageBox->m_nType) {
        case kWaitBox:
            // This box ignores the player's input and closes by itself, on the same two conditions
            // that end Waiting.
            if (m_ListReceived != 0 || g_fAppTime >= m_fRequestTime + kWaitSeconds) {
                m_pMessageBox.reset();
            }
            break;
        case kConfirmBox:
            if (result == 0) {
                break;
            }
            // Looked up again because the selection can vanish while the box is open, for example
            // when DrawList finds the mail expired.
            if (result == kBoxOk && SelectedMail() != nullptr) {
                DeleteSelected();
                AfterDelete();
            }
            m_pMessageBox.reset();
            break;
        case kOverStackBox:
            if (result == kOverStackClosed) {
                // The tick is stored in the box, so it has to be read before the box is destroyed.
                if (m_pMessageBox->m_bTicked != 0) {
                    m_ShowOverStackMsg = 0;
                    SaveSettings();
                }
                // Without this, Update would open the same box again in the next frame unless the
                // player had ticked it away.
                g_GameData.m_MailFlag = 0;
                m_pMessageBox.reset();
            }
            break;
        default:
            if (result != 0) {
                m_pMessageBox.reset();
            }
            break;
    }
    // Input counts as taken whatever the box did, so nothing beneath it reacts in that frame.
    return 1;
}

int CSheetMailBoxWindow::UpdateList() {
    if (!FreshLeftPress()) {
        return 0;
    }
    const int32_t mx = MouseX(), my = MouseY();
    const std::vector<const MAILBOX_DATA*> rows = PageRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const int32_t left = m_nX + kListX;
        const int32_t top = m_nY + kListY + kRowStep * static_cast<int32_t>(i);
        if (mx < left || mx > left + kRowHitWidth || my < top || my > top + kRowHeight) {
            continue;
        }
        const MailRecordView view = ReadMailRecord(*rows[i]);
        // A press on an expired row leaves the present selection as it was.
        if (Expired(view)) {
            return 0;
        }
        PlayInterfaceSound(kSoundIdButton);
        m_SelectedId = view.id;
        if (view.read == 0) {
            // Marked in the local copy at once, so the icon changes without waiting for the
            // server, and a second press on the row does not send the request again.
            g_GameData.m_MailMap[view.id].bytes[kMailReadFlagOffset] = 1;
            SendMailBox_Op2A06(Low(view.id), High(view.id));
        }
        return 1;
    }
    return 0;
}

void CSheetMailBoxWindow::EnableButtons() {
    // The exact opposite of Waiting: the answer has come or the time has run out. During the wait
    // the four buttons are off, which keeps a second request from overtaking the first.
    if (g_fAppTime >= m_fRequestTime + kWaitSeconds || m_ListReceived != 0) {
        const MAILBOX_DATA* mail = SelectedMail();
        if (mail != nullptr) {
            m_DeleteButton.m_bEnabled = 1;
            // Take needs at least one attachment; delete works for any selected mail.
            m_TakeButton.m_bEnabled = ReadMailRecord(*mail).attachmentCount != 0 ? 1 : 0;
        } else {
            // Forgets an id whose mail is gone, so it cannot select something again later.
            m_SelectedId = 0;
            m_DeleteButton.m_bEnabled = 0;
            m_TakeButton.m_bEnabled = 0;
        }
        m_PrevButton.m_bEnabled = m_nPage > 0 ? 1 : 0;
        m_NextButton.m_bEnabled = m_nPage < LastPage() ? 1 : 0;
    } else {
        m_DeleteButton.m_bEnabled = 0;
        m_TakeButton.m_bEnabled = 0;
        m_PrevButton.m_bEnabled = 0;
        m_NextButton.m_bEnabled = 0;
    }
}

int CSheetMailBoxWindow::UpdateButtons() {
    // Comes first so that the buttons below are tested with this frame's page, selection and wait
    // state.
    EnableButtons();
    if (m_PrevButton.Update(m_nX, m_nY) != 0) {
        if (m_nPage > 0) {
            if (m_ExpiredSeen != 0) {
                // Expired mails shift the server's pages: start again at the first.
                m_nPage = 1;
                m_ExpiredSeen = 0;
            }
            // After the reset above, 1 becomes 0, so the first page is requested wherever the
            // player was.
            --m_nPage;
            RequestPage();
        }
        m_SelectedId = 0;
        return 1;
    }
    if (m_NextButton.Update(m_nX, m_nY) != 0) {
        if (m_nPage < LastPage()) {
            if (m_ExpiredSeen != 0) {
                // The increment below turns this into 0, so the next button also leads back to the
                // first page once an expired mail was seen.
                m_nPage = -1;
                m_ExpiredSeen = 0;
            }
            ++m_nPage;
            RequestPage();
        }
        // The selected mail belongs to the page being left, so the selection goes with it.
        m_SelectedId = 0;
        return 1;
    }
    if (m_DeleteButton.Update(m_nX, m_nY) != 0) {
        if (const MAILBOX_DATA* mail = SelectedMail()) {
            // A mail with attachments needs a confirmation, since they would be lost with it; one
            // without is deleted at once.
            if (ReadMailRecord(*mail).attachmentCount != 0) {
                OpenBox(kConfirmBox, kMsgConfirmDelete);
                PlayInterfaceSound(kSoundIdButton);
            } else {
                DeleteSelected();
                AfterDelete();
            }
        }
        return 1;
    }
    if (m_TakeButton.Update(m_nX, m_nY) != 0) {
        if (const MAILBOX_DATA* mail = SelectedMail()) {
            TakeAttachments(*mail);
        }
        return 1;
    }
    return 0;
}

int CSheetMailBoxWindow::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    // An open box takes the whole frame: rows, buttons and dragging wait until it is gone.
    if (m_pMessageBox) {
        return UpdateMessageBox();
    }
    if (m_CloseButton.Update(m_nX, m_nY) != 0) {
        m_bShown = 0;
        ReleaseResources();
        return 1;
    }
    // Rows come before buttons so that a mail picked in this frame already enables delete and
    // take.
    UpdateList();
    UpdateButtons();
    // Checked after the buttons, so a request sent in this frame opens its wait box right away.
    if (Waiting()) {
        OpenBox(kWaitBox, m_Deleting != 0 ? kMsgWaitDelete : kMsgWaitList);
        // Reset once the text is chosen, so the next wait shows the list message unless it follows
        // another deletion.
        m_Deleting = 0;
    }
    if (g_GameData.m_MailFlag != 0 && m_ShowOverStackMsg != 0) {
        // Replaces a wait box opened just above. If the answer is still due when the player closes
        // this one, the wait box opens again.
        OpenBox(kOverStackBox, kMsgOverStack);
    }
    const bool pressed = FreshLeftPress();
    // Returns before ProcessDrag, so pressing the close button does not begin to move the window.
    if (pressed && m_CloseButton.HitTest(1) != 0) {
        return 1;
    }
    if (ProcessDrag() != 0) {
        return 1;
    }
    // A press anywhere on the window counts as taken, even where nothing reacts, so that it is not
    // passed on to what lies behind.
    return pressed && HitTest(MouseX(), MouseY()) != 0 ? 1 : 0;
}
