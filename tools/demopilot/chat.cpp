// The chat: a line typed and sent, then the wait until the server's echo and an answer after it
// stand in the first tab (picture "chat"); then the second tab (picture "chat-tab-2") and the
// first again ("chat-tab-1"), each with what it shows.

#include "tables/text/chat_log.h"
#include "tables/text/chat_tabs.h"
#include "tools/demopilot/chat_tabs.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "tools/demopilot/text.h"
#include "ui/social/chat_window.h"

namespace velmor::demopilot {

// Sends a line through the chat and judges the outcome from the chat log, over many short steps:
// ChatPart sends, waits, then visits tabs 0, 1 and 0 again, and ShowTabUntil does the same work
// for each visit. FindChatLine and SayChatTab read a tab's lines from list 2 * tab + 1, so tab 0
// reads list 1 and tab 1 reads list 3. The search starts at index 0, so with duplicates the newest
// match wins; a missing log or a tab out of range gives -1.
int32_t FindChatLine(int32_t tab, const std::string& text) {
    const CChatLog* log = GetChatLog();
    if (log == nullptr || tab < 0 || tab >= kChatTabCount) {
        return -1;
    }
    const size_t list = static_cast<size_t>(2 * tab + 1);
    for (int32_t i = 0; i < log->m_nLineCount[list]; ++i) {
        if (Utf8(log->m_Lines[list][static_cast<size_t>(i)].text).find(text) != std::string::npos) {
            return i;
        }
    }
    return -1;
}

// The call that clicks returns false; success comes from a later call that finds the tab current
// in the log, so callers must keep calling. Without a log it still clicks and returns false.
bool ShowChatTab(Pilot& pilot, const CChatWindow& chat, int32_t tab) {
    const CChatLog* log = GetChatLog();
    if (log != nullptr && log->m_nCurrentTab == tab) {
        return true;
    }
    pilot.Click(chat.TabButton(tab));
    return false;
}

void SayChatTab() {
    const CChatLog* log = GetChatLog();
    if (log == nullptr) {
        return;
    }
    const int32_t tab = log->m_nCurrentTab;
    const size_t list = static_cast<size_t>(2 * tab + 1);
    std::string shown;
    int32_t count = 0;
    for (int32_t i = 0; i < log->m_nLineCount[list]; ++i) {
        const ChatLine& line = log->m_Lines[list][static_cast<size_t>(i)];
        // Lines of type 0 are left out like those the filter hides, so the count said can be lower
        // than the list's line count.
        if (line.type != 0 && IsChatLineTypeShown(*log, line.type)) {
            // The counter also picks the separator: lines a and b give ": a | b" and a count of 2.
            shown += (count++ == 0 ? ": " : " | ") + Utf8(line.text);
        }
    }
    Pilot::Say("chat tab " + std::to_string(tab + 1) + " \"" + log->m_szTabFullName[tab] +
               "\" shows " + std::to_string(count) + (count == 1 ? " chat line" : " chat lines") +
               shown);
}

namespace {

const std::string kLine = "hello from the road";

class ChatPart final : public RoadPart {
public:
    PartStatus Step(Pilot& pilot, CCharacter&) override {
        enum { kSay, kAnswer, kSecondTab, kFirstTab };
        CChatWindow* chat = ChatWindow();
        if (chat == nullptr) {
            return PartStatus::Failed("a chat window");
        }
        switch (At()) {
            case kSay:
                if (m_typer.Say(pilot, *chat, kLine)) {
                    Pilot::Say("said \"" + kLine + "\" in the chat");
                    GoTo(kAnswer);
                } else if (Late()) {
                    return PartStatus::Failed("the chat line to go out");
                }
                return PartStatus::Running();
            case kAnswer:
                // The echo, and a line after it: the answer.
                return ShowTabUntil(pilot, *chat, 0, FindChatLine(0, kLine) > 0, "chat",
                                    "the echo of the line and an answer in the first tab",
                                    kSecondTab);
            case kSecondTab:
                if (chat->TabCount() < 2) {
                    return PartStatus::Failed("a second chat tab");
                }
                return ShowTabUntil(pilot, *chat, 1, true, "chat-tab-2", "the second chat tab",
                                    kFirstTab);
            default: {
                const PartStatus status = ShowTabUntil(pilot, *chat, 0, true, "chat-tab-1",
                                                       "the first chat tab again", -1);
                return status;
            }
        }
    }

private:
    // Shows the tab until `ready` holds there, then takes the picture and says what the tab
    // shows, and goes on to `next` (-1: the part's end).
    PartStatus ShowTabUntil(Pilot& pilot, const CChatWindow& chat, int32_t tab, bool ready,
                            const char* shot, const char* waited, int next) {
        // ShowChatTab runs first, so the tab is brought up even while its content is still
        // awaited. The time limit counts only in this branch, not while the picture settles.
        if (!ShowChatTab(pilot, chat, tab) || !ready) {
            return Late() ? PartStatus::Failed(waited) : PartStatus::Running();
        }
        if (!pilot.ShootOnceSettled(m_frames, shot)) {
            return PartStatus::Running();
        }
        // The three pictures share this counter, so it goes back to 0 before the next one.
        m_frames = 0;
        SayChatTab();
        if (next < 0) {
            return PartStatus::Passed();
        }
        GoTo(next);
        return PartStatus::Running();
    }

    ChatTyper m_typer;
    int m_frames = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeChatPart() {
    return std::make_unique<ChatPart>();
}

}  // namespace velmor::demopilot
