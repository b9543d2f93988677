// The mail box and the news: the main bar's mail button opens the box, whose first page lists
// ten of the server's mails while the server's news crosses its band at the top (picture
// "mail-box"); the newest mail is read (picture "mail-read") and its parcel taken into the bags
// (picture "mail-taken"); the next page shows the one older mail (picture "mail-page-2"), which
// is deleted, so that the box goes back to the first page (picture "mail-deleted"); the close
// button closes the box, and the part waits for the news to finish. Then the notice of the
// world entry: the player turns it back on in CONFIG.INI, leaves for the character select by
// the option window's button (the character sits down, the server takes it out of the world),
// and enters the world again, where the notice window opens with the operator's notice.txt
// (picture "notice"); the player ticks its "do not show again" box and closes it.

#include <cstring>
#include <string>

#include "app/settings/settings.h"
#include "platform/core/ini_file.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/character/exp_bar.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/option_window.h"
#include "ui/social/mail_box_window.h"
#include "ui/social/news_ticker.h"
#include "ui/social/notice_window.h"
#include "world/entity/character.h"

namespace velmor::demopilot {

namespace {

// The parcel of the server's newest mail.
constexpr uint8_t kParcelType = 25;
constexpr uint8_t kParcelTypeId = 230;
constexpr size_t kReadFlagAt = 16;
constexpr size_t kAttachmentCountAt = 259;
// Frames after the option window's button was clicked without the leave being asked for.
constexpr int kLeaveRetryFrames = 30;
constexpr int kLeaveTries = 5;

CSheetMailBoxWindow* MailBox() {
    return FindWindow<CSheetMailBoxWindow>(WindowClass::SheetMailBox);
}

uint64_t MailId(const MAILBOX_DATA& mail) {
    uint64_t id = 0;
    std::memcpy(&id, mail.bytes, sizeof id);
    return id;
}

// The news crossing its band: the first server notice, faded in and not yet fading out.
const NewsNotice* NewsShown() {
    const auto& queue = NewsTicker().serverQueue;
    if (queue.empty() || queue.front().state < 2 || queue.front().state > 4) {
        return nullptr;
    }
    return &queue.front();
}

CNoticeWindow* NoticeWindow() {
    return FindWindow<CNoticeWindow>(WindowClass::Notice);
}

COptionWindow* OptionWindow() {
    return FindWindow<COptionWindow>(WindowClass::SheetOption);
}

std::string NoticeSetting() {
    return plat::IniReadString(g_Settings.ConfigIniPath, "INTERFACE", "SHOW_MESSAGE_NOTICE", "");
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (const char16_t unit : text) {
        out += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return out;
}

class MessagesPart final : public RoadPart {
public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        enum {
            kOpen,
            kRead,
            kTake,
            kNextPage,
            kChooseOld,
            kDelete,
            kClose,
            kNewsGone,
            kOptions,
            kLeave,
            kNotice,
            kNoticeHide,
            kNoticeClose
        };
        CSheetMailBoxWindow* box = MailBox();
        if (box == nullptr) {
            return PartStatus::Failed("a mail box window");
        }
        switch (At()) {
            case kOpen: {
                if (box->m_bShown == 0) {
                    ClickMailButton(pilot);
                    return Late() ? PartStatus::Failed("the mail box to open")
                                  : PartStatus::Running();
                }
                const NewsNotice* news = NewsShown();
                if (!Settled(*box) || box->PageRows().size() != 10 || news == nullptr) {
                    pilot.AimAtWorld();
                    return Late() ? PartStatus::Failed("ten mails and the news in its band")
                                  : PartStatus::Running();
                }
                if (!pilot.ShootOnceSettled(m_frames, "mail-box")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayF("mail box at %d, %d: page %s, %zu of %d mails; news \"%s\" at %d, %d",
                     box->m_nX, box->m_nY, Narrow(box->PageText()).c_str(), box->PageRows().size(),
                     g_GameData.m_MailCount, Narrow(news->text).c_str(), static_cast<int>(news->x),
                     news->height);
                GoTo(kRead);
                return PartStatus::Running();
            }
            case kRead: {
                const auto rows = box->PageRows();
                if (rows.empty() || Late()) {
                    return PartStatus::Failed("the newest mail chosen");
                }
                if (box->m_SelectedId != MailId(*rows[0]) || box->m_TakeButton.m_bEnabled == 0) {
                    ClickRow(pilot, *box, 0);
                    return PartStatus::Running();
                }
                if (!pilot.ShootOnceSettled(m_frames, "mail-read")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                m_parcelsBefore = CountInBags(kParcelType, kParcelTypeId);
                SayF("read mail %llu (%s), %u attached",
                     static_cast<unsigned long long>(box->m_SelectedId),
                     rows[0]->bytes[kReadFlagAt] != 0 ? "read" : "unread",
                     rows[0]->bytes[kAttachmentCountAt]);
                pilot.Click(box->m_TakeButton);
                GoTo(kTake);
                return PartStatus::Running();
            }
            case kTake: {
                const int parcels = CountInBags(kParcelType, kParcelTypeId);
                const auto rows = box->PageRows();
                if (parcels <= m_parcelsBefore || !Settled(*box) || rows.empty() ||
                    rows[0]->bytes[kAttachmentCountAt] != 0) {
                    return Late() ? PartStatus::Failed("the parcel in the bags")
                                  : PartStatus::Running();
                }
                if (!pilot.ShootOnceSettled(m_frames, "mail-taken")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayF("took %d Honey Cake from the mail into the bags", parcels - m_parcelsBefore);
                GoTo(kNextPage);
                return PartStatus::Running();
            }
            case kNextPage: {
                if (box->m_nPage != 1) {
                    if (box->m_NextButton.m_bEnabled != 0 && Settled(*box)) {
                        pilot.Click(box->m_NextButton);
                    }
                    return Late() ? PartStatus::Failed("the next page") : PartStatus::Running();
                }
                if (!Settled(*box) || box->PageRows().size() != 1) {
                    return Late() ? PartStatus::Failed("one mail on the second page")
                                  : PartStatus::Running();
                }
                if (!pilot.ShootOnceSettled(m_frames, "mail-page-2")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayF("page %s holds %zu mail", Narrow(box->PageText()).c_str(),
                     box->PageRows().size());
                GoTo(kChooseOld);
                return PartStatus::Running();
            }
            case kChooseOld: {
                const auto rows = box->PageRows();
                if (rows.size() != 1 || Late()) {
                    return PartStatus::Failed("the second page's mail chosen");
                }
                if (box->m_SelectedId != MailId(*rows[0]) || box->m_DeleteButton.m_bEnabled == 0) {
                    ClickRow(pilot, *box, 0);
                    return PartStatus::Running();
                }
                m_deleted = box->m_SelectedId;
                pilot.Click(box->m_DeleteButton);
                GoTo(kDelete);
                return PartStatus::Running();
            }
            case kDelete: {
                if (box->m_nPage != 0 || !Settled(*box) || box->PageRows().size() != 10 ||
                    g_GameData.m_MailMap.count(m_deleted) != 0) {
                    return Late() ? PartStatus::Failed("the first page again after the delete")
                                  : PartStatus::Running();
                }
                if (!pilot.ShootOnceSettled(m_frames, "mail-deleted")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayF("deleted mail %llu: page %s, %d mails",
                     static_cast<unsigned long long>(m_deleted), Narrow(box->PageText()).c_str(),
                     g_GameData.m_MailCount);
                GoTo(kClose);
                return PartStatus::Running();
            }
            case kClose:
                if (box->m_bShown != 0) {
                    pilot.Click(box->m_CloseButton);
                    return Late() ? PartStatus::Failed("the mail box to close")
                                  : PartStatus::Running();
                }
                Pilot::Say("mail box closed");
                GoTo(kNewsGone);
                return PartStatus::Running();
            case kNewsGone:
                pilot.AimAtWorld();
                if (!NewsTicker().serverQueue.empty()) {
                    return Late() ? PartStatus::Failed("the news to end") : PartStatus::Running();
                }
                // The player turns the notice of the world entry back on in the settings file.
                plat::IniWriteString(g_Settings.ConfigIniPath, "INTERFACE", "SHOW_MESSAGE_NOTICE",
                                     "TRUE");
                SayF("CONFIG.INI: SHOW_MESSAGE_NOTICE=%s", NoticeSetting().c_str());
                GoTo(kOptions);
                return PartStatus::Running();
            case kOptions: {
                COptionWindow* options = OptionWindow();
                if (options == nullptr) {
                    return PartStatus::Failed("an option window");
                }
                if (!m_toggle.Reach(pilot, options->m_bShown != 0, true, kOptionWindowBinding)) {
                    return Late() ? PartStatus::Failed("the option window to open by its key")
                                  : PartStatus::Running();
                }
                const CButton& select = options->m_Buttons[COptionWindow::kSelect];
                if (select.m_fAlpha < 1.0f) {
                    return PartStatus::Running();  // faded in first: no click is taken before
                }
                pilot.Click(select);
                m_leaveFrames = 0;
                GoTo(kLeave);
                return PartStatus::Running();
            }
            case kLeave: {
                // Sitting, the countdown box, the server's answer, the select, the world again.
                const COptionWindow* options = OptionWindow();
                if (options != nullptr && options->m_pCountdownBox && !m_countdownSeen) {
                    m_countdownSeen = true;
                    Pilot::Say("sitting down, the countdown to the character select shown");
                }
                // A click the window did not take (or a window closed again meanwhile): the
                // window is opened and its button clicked again.
                if (!m_countdownSeen && options != nullptr &&
                    (options->m_Flags & COptionWindow::kLeaveToSelect) == 0 &&
                    ++m_leaveFrames > kLeaveRetryFrames) {
                    if (++m_leaveTries > kLeaveTries) {
                        return PartStatus::Failed("the option window to take the leave");
                    }
                    m_toggle = KeyToggle();
                    GoTo(kOptions);
                    return PartStatus::Running();
                }
                CNoticeWindow* notice = NoticeWindow();
                if (notice == nullptr) {
                    if (!Late()) {
                        return PartStatus::Running();
                    }
                    return PartStatus::Failed(
                        std::string("the world again, with the notice window (") +
                        (m_countdownSeen ? "the countdown was shown" : "no countdown") + ", " +
                        std::to_string(m_leaveTries) + " more clicks, own motion state " +
                        std::to_string(me.state) + ")");
                }
                GoTo(kNotice);
                return PartStatus::Running();
            }
            case kNotice: {
                CNoticeWindow* notice = NoticeWindow();
                if (notice == nullptr) {
                    return PartStatus::Failed("the notice window to stay open");
                }
                // Both buttons faded in (no click is taken before), the window shown.
                if (notice->m_HideCheck.m_fAlpha < 1.0f || notice->m_CloseButton.m_fAlpha < 1.0f ||
                    !pilot.ShootOnceSettled(m_frames, "notice")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                const std::string& text = notice->m_LoadedText;
                SayF("notice at %d, %d: %d lines, the first \"%s\"", notice->m_nNoticeX,
                     notice->m_nNoticeY, notice->m_Text.m_nLineCount,
                     text.substr(0, text.find('\n')).c_str());
                pilot.Click(notice->m_HideCheck);
                GoTo(kNoticeHide);
                return PartStatus::Running();
            }
            case kNoticeHide: {
                CNoticeWindow* notice = NoticeWindow();
                if (notice == nullptr || Late()) {
                    return PartStatus::Failed("the notice's box ticked");
                }
                if (notice->m_HideCheck.m_nPressState != 1) {
                    return PartStatus::Running();
                }
                pilot.Click(notice->m_CloseButton);
                GoTo(kNoticeClose);
                return PartStatus::Running();
            }
            default:
                if (NoticeWindow() != nullptr) {
                    return Late() ? PartStatus::Failed("the notice window to close")
                                  : PartStatus::Running();
                }
                SayF("notice closed: SHOW_MESSAGE_NOTICE=%s", NoticeSetting().c_str());
                return PartStatus::Passed();
        }
    }

private:
    // The box shows a list: no page under way and no box standing over it.
    static bool Settled(const CSheetMailBoxWindow& box) {
        return box.m_bShown != 0 && box.m_LoadingPage == 0 && box.m_ListReceived != 0 &&
               !box.m_pMessageBox;
    }

    void ClickMailButton(Pilot& pilot) {
        auto* bar = FindWindow<CExpWindow>(WindowClass::Exp);
        if (bar == nullptr || ++m_waited % 40 != 1) {
            pilot.AimAtWorld();
            return;
        }
        pilot.Click(bar->m_Buttons[CExpWindow::kMailButton]);
    }

    static void ClickRow(Pilot& pilot, const CSheetMailBoxWindow& box, int row) {
        pilot.PointThenPress(
            {box.m_nX + CSheetMailBoxWindow::kListX + 90,
             box.m_nY + CSheetMailBoxWindow::kListY + CSheetMailBoxWindow::kRowStep * row + 12},
            false);
    }

    int m_frames = 0;
    int m_waited = 0;
    KeyToggle m_toggle;
    bool m_countdownSeen = false;
    int m_leaveFrames = 0;
    int m_leaveTries = 0;
    int m_parcelsBefore = 0;
    uint64_t m_deleted = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeMessagesPart() {
    return std::make_unique<MessagesPart>();
}

}  // namespace velmor::demopilot
