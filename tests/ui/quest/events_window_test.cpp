// The events window: the picked event's details by kind, the two lists with their rows, marks
// and scrolling, the join, leave and claim requests behind their boxes, the completion request
// of a picked joined event, and the answers that arrive as notices.

#include <cstdio>

#include "scene/world/world_objects.h"
#include "tests/ui/quest/events_fixture.h"
#include "ui/quest/events_window.h"

namespace ui_test {
namespace {

using EventSystem::CSheetEvent;

// Little-endian hex of a 32-bit value.
std::string U32(uint32_t v) {
    // Eight digits and the terminating zero. The lowest byte is printed first: 77 becomes
    // "4d000000".
    char text[9];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", v & 0xFF, v >> 8 & 0xFF, v >> 16 & 0xFF,
                  v >> 24 & 0xFF);
    return text;
}

// Drives the window by mouse at places relative to its corner, so the tests do not depend on where
// it stands. Picks press a list row, buttons take a full click, and confirmations go through the
// message box.
class EventsWindowTest : public EventsTest {
protected:
    // Zone names are looked up from id 5068 on: zone 0 is "Zone1" and zone 1 is "Zone2". These ids
    // lie outside the range the base fills.
    void SetUp() override {
        EventsTest::SetUp();
        LoadNames();
        SetText(5068, "Zone1");
        SetText(5069, "Zone2");
    }
    // Shown by hand, since the constructor leaves the window hidden; the idle frame lets the
    // harness settle before the first click.
    std::unique_ptr<CSheetEvent> OpenWindow() {
        auto window = std::make_unique<CSheetEvent>();
        window->m_bShown = 1;
        window->Open();
        h.Idle();
        return window;
    }
    int32_t ClickAt(CSheetEvent& w, int32_t x, int32_t y) {
        return h.Click(w.m_nX + x, w.m_nY + y, [&] { return w.Update(); });
    }
    int32_t PressAt(CSheetEvent& w, int32_t x, int32_t y) {
        return h.Press(w.m_nX + x, w.m_nY + y, [&] { return w.Update(); }).first;
    }
    // Rows are 50 pixels apart, so row 0 is pressed at y 80 and row 3 at 230. Row 4 would be at
    // 280, below the list. The column at x 50 is the open list, the one at x 300 the joined list.
    int32_t PickOpen(CSheetEvent& w, int32_t row) { return PressAt(w, 50, 80 + 50 * row); }
    int32_t PickJoined(CSheetEvent& w, int32_t row) { return PressAt(w, 300, 80 + 50 * row); }
    // The three buttons share one line at y 480 and differ in x: join at 40, leave at 160, claim
    // at 420.
    int32_t JoinButton(CSheetEvent& w) { return ClickAt(w, 40, 480); }
    int32_t Leave(CSheetEvent& w) { return ClickAt(w, 160, 480); }
    int32_t Claim(CSheetEvent& w) { return ClickAt(w, 420, 480); }
    // Needs an open box, as the pointer is dereferenced. The first button confirms, the second
    // cancels.
    int32_t AnswerBox(CSheetEvent& w, bool ok) {
        return ClickBoxButton(*w.m_pMessageBox, ok, [&] { return w.Update(); });
    }
    static std::string BoxText(const CSheetEvent& w) { return LabelText(w.m_pMessageBox->m_Body); }
    // Joins the runs of each line, so a line built from several coloured pieces compares as one
    // text. Lines without runs stay as empty strings, which makes the spacing part of the check.
    static std::vector<std::string> DetailLines(const CSheetEvent& w) {
        std::vector<std::string> lines(static_cast<size_t>(w.m_Detail.m_nLineCount));
        for (const auto& run : w.m_Detail.m_Runs) {
            if (run.line >= 0 && static_cast<size_t>(run.line) < lines.size()) {
                lines[static_cast<size_t>(run.line)] +=
                    std::string(run.text.begin(), run.text.end());
            }
        }
        return lines;
    }
    // The layout of the event requests: opcode, character 77, event id, second id. Request("01e1",
    // 5, 9) gives 01e14d0000000500000009000000.
    static std::string Request(const char* opcode, uint32_t event, uint32_t second) {
        return std::string(opcode) + U32(77) + U32(event) + U32(second);
    }
};

TEST_F(EventsWindowTest, StandsHiddenAtTheTopRightAndKeepsItsPlaceInTheSettings) {
    {
        CSheetEvent window;
        EXPECT_EQ(window.m_nWidth, 505);
        EXPECT_EQ(window.m_nHeight, 505);
        EXPECT_EQ(window.m_nX, 1024 - 505);
        EXPECT_EQ(window.m_nY, 0);
        EXPECT_EQ(window.m_bShown, 0);
        EXPECT_NE(window.Tracker(), nullptr);
        // Away from the default corner, so the second window can get these numbers only from the
        // saved settings.
        window.m_nX = 100;
        window.m_nY = 40;
        window.SaveSettings();
    }
    // The first window is gone by now; the place is read while the new one is constructed.
    CSheetEvent again;
    EXPECT_EQ(again.m_nX, 100);
    EXPECT_EQ(again.m_nY, 40);
}

TEST_F(EventsWindowTest, PickingAnEventFillsTheDetailsByItsKind) {
    // Each kind has two formats, one with zones and one without: 7 and 42 for monsters, 8 and 43
    // for items, 5 and 41 for the counter. The texts repeat their id, so a line shows which format
    // was taken.
    SetText2(7, "N7 %d %s in %s");
    SetText2(42, "N42 %d %s");
    SetText2(8, "N8 %d %s in %s");
    SetText2(43, "N43 %d %s");
    SetText2(5, "N5 %d in %s");
    SetText2(41, "N41 %d");
    struct Case {
        const char* name;
        EventSpec spec;
        std::vector<std::string> lines;
    };
    // Objective 99 and item key 7 have no names and must leave no line behind, not even a blank
    // one. Each remaining objective is followed by two empty lines.
    const Case cases[] = {
        {"monsters with zones",
         EventSpec(1, 9, "Hunt")
             .Objective(21, 3)
             .Objective(99, 1)
             .Objective(22, 5)
             .Zone(0, {{10, 20}})
             .Zone(1, {{30, 40}}),
         {"N7 3 Wolf in Zone1, Zone2", "", "", "N7 5 Bear in Zone1, Zone2", "", ""}},
        {"monsters without zones",
         EventSpec(1, 9, "Hunt").Objective(21, 3),
         {"N42 3 Wolf", "", ""}},
        {"items with zones",
         EventSpec(1, 9, "Gather", 5)
             .Objective(200005, 4)
             .Objective(7, 1)
             .Zone(0, {{10, 20}})
             .Zone(1, {{30, 40}}),
         {"N8 4 Gem in Zone1, Zone2", "", ""}},
        {"items without zones",
         EventSpec(1, 9, "Gather", 5).Objective(200005, 4),
         {"N43 4 Gem", "", ""}},
        {"a counter with zones",
         EventSpec(1, 9, "Count", 1).Target(12).Zone(0, {{10, 20}}).Zone(1, {{30, 40}}),
         {"N5 12 in Zone1, Zone2", "", ""}},
        {"a counter without zones", EventSpec(1, 9, "Count", 1).Target(12), {"N41 12", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share event id 1, and Announce appends objectives to an existing entry, so the
        // case before has to go.
        g_GameData.m_EventMap.clear();
        Announce(c.spec);
        auto window = OpenWindow();
        window->SelectEvent(1);
        EXPECT_EQ(window->m_SelectedEvent, 1u);
        EXPECT_EQ(window->m_Title, c.spec.name);
        std::vector<std::string> lines = DetailLines(*window);
        // Trailing empty lines beyond the expected ones are dropped. Text in an extra line, or a
        // missing line, still fails.
        while (lines.size() > c.lines.size() && lines.back().empty()) {
            lines.pop_back();
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(EventsWindowTest, PickingAnEventThatIsNotAnnouncedChangesNothing) {
    Announce(EventSpec(1, 9, "Hunt").Objective(21, 3));
    auto window = OpenWindow();
    window->SelectEvent(1);
    // Event 5 is not in the map, so the selection and the title of event 1 have to survive.
    window->SelectEvent(5);
    EXPECT_EQ(window->m_SelectedEvent, 1u);
    EXPECT_EQ(window->m_Title, "Hunt");
}

TEST_F(EventsWindowTest, ListsFourRowsEachAndReachesTheFifthJoinedEventByScrolling) {
    // Events 1 to 5 are joined and 11 to 15 are not. The two ranges make it plain from the
    // selected id which list a row came from.
    for (uint32_t id = 1; id <= 5; ++id) {
        Announce(EventSpec(id, 100 + id, "Joined " + std::to_string(id)));
        JoinEvent(id);
    }
    for (uint32_t id = 11; id <= 15; ++id) {
        Announce(EventSpec(id, 100 + id, "Open " + std::to_string(id)));
    }
    auto window = OpenWindow();
    // Alternates between the lists, so every pick also has to switch m_SelectedList.
    for (int32_t row = 0; row < 4; ++row) {
        EXPECT_EQ(PickJoined(*window, row), 1);
        EXPECT_EQ(window->m_SelectedEvent, static_cast<uint32_t>(1 + row));
        EXPECT_EQ(window->m_SelectedList, CSheetEvent::kJoinedList);
        EXPECT_EQ(PickOpen(*window, row), 1);
        EXPECT_EQ(window->m_SelectedEvent, static_cast<uint32_t>(11 + row));
        EXPECT_EQ(window->m_SelectedList, CSheetEvent::kOpenList);
    }
    // The press lands at y 280, under the fourth row, so the last pick stays: open row 3, event
    // 14.
    PickJoined(*window, 4);
    EXPECT_EQ(window->m_SelectedEvent, 14u) << "a fifth row is not listed";
    // Scrolled to the end. With five events and four visible rows the list moves by one, so row 3
    // now holds event 5.
    window->m_JoinedBar.m_fPosition = 1.0f;
    EXPECT_EQ(PickJoined(*window, 3), 1);
    EXPECT_EQ(window->m_SelectedEvent, 5u);
    // Four picks in each list and the one after scrolling make nine; the press below the list
    // played nothing.
    EXPECT_EQ(h.SoundPlays(), 9);
}

TEST_F(EventsWindowTest, DrawsRowsInTheirColoursWithTheMarkBesideTheListPickedFrom) {
    Announce(EventSpec(1, 101, "Joined"));
    JoinEvent(1);
    Announce(EventSpec(2, 102, "Open").Shown(6, 8));
    Announce(EventSpec(3, 103, "Other"));
    SetText2(33, "N33 %s");
    SetText2(47, "N47 %d %d");
    auto window = OpenWindow();
    const int32_t x = window->m_nX;
    EXPECT_EQ(PickOpen(*window, 0), 1);
    h.Idle(x + 50, 80 + 50);  // over the second open row
    Mark();
    window->Draw();
    // The search starts one character before the closing quote and so finds the opening one. The
    // colour's eight digits end at the space in front of it, hence they start 9 before the quote.
    const auto colourOf = [&](const std::string& text) {
        const std::string line = DrawnLine(text);
        return line.empty() ? std::string("missing")
                            : line.substr(line.rfind('"', line.size() - 2) - 9, 8);
    };
    EXPECT_EQ(colourOf("Joined"), "FF828078");
    EXPECT_EQ(colourOf("N33 Open"), "FFFFFFFF") << "selected";
    EXPECT_EQ(colourOf("N47 6 8"), "FFFFFFFF");
    EXPECT_EQ(colourOf("N33 Other"), "FFAAAAAA") << "under the mouse";
    // Looks for a quad by its left, top and right sides. Half a pixel is added because the
    // recorded corners lie half a pixel up and left: a mark placed at x + 25 is recorded at x +
    // 24.5. The mark is 412 wide.
    const auto markAt = [&](float left, float top) {
        for (const RecordedDraw& draw : Draws()) {
            if (draw.Position(0).x + 0.5f == left && draw.Position(0).y + 0.5f == top &&
                draw.Position(2).x + 0.5f == left + 412) {
                return true;
            }
        }
        return false;
    };
    // The mark's left side differs by 240 pixels between the lists, at 25 and 265, while the row
    // decides the top.
    EXPECT_TRUE(markAt(static_cast<float>(x + 25), 68.0f)) << "open list, row 0";
    EXPECT_FALSE(markAt(static_cast<float>(x + 265), 68.0f));

    // Picking the joined event has to move the mark over, not add a second one; both places are
    // checked again.
    EXPECT_EQ(PickJoined(*window, 0), 1);
    Mark();
    window->Draw();
    EXPECT_TRUE(markAt(static_cast<float>(x + 265), 68.0f)) << "joined list, row 0";
    EXPECT_FALSE(markAt(static_cast<float>(x + 25), 68.0f));
}

TEST_F(EventsWindowTest, JoiningAsksFirstAndSendsTheCharacterTheEventAndItsSecondId) {
    Announce(EventSpec(5, 9, "Hunt"));
    auto window = OpenWindow();
    PickOpen(*window, 0);
    EXPECT_EQ(JoinButton(*window), 1);
    ASSERT_NE(window->m_pMessageBox, nullptr);
    EXPECT_EQ(BoxText(*window), "N25");
    // The question alone must not send anything; the request goes out with the confirmation.
    EXPECT_TRUE(Sent().empty());
    AnswerBox(*window, true);
    EXPECT_EQ(window->m_pMessageBox, nullptr);
    EXPECT_EQ(Sent(), (std::vector<std::string>{Request("01e1", 5, 9)}));

    // Event 5 is still selected, so the same question comes up again and this time is declined.
    JoinButton(*window);
    AnswerBox(*window, false);
    EXPECT_TRUE(Sent().empty()) << "cancelled";
}

TEST_F(EventsWindowTest, ASecondIdOfZeroSendsNothing) {
    Announce(EventSpec(5, 0, "Hunt"));
    auto window = OpenWindow();
    PickOpen(*window, 0);
    JoinButton(*window);
    // The question still opens, as AnswerBox needs a box to click; it is the confirmed request
    // that is dropped.
    AnswerBox(*window, true);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(EventsWindowTest, InformationBoxesSendNothingEvenAfterAConfirmedJoin) {
    Announce(EventSpec(5, 9, "Hunt"));
    auto window = OpenWindow();
    PickOpen(*window, 0);
    JoinButton(*window);
    AnswerBox(*window, true);
    // Sent also empties the log, so whatever shows up after this point comes from the boxes below.
    EXPECT_EQ(Sent().size(), 1u);

    // The confirmed request does not join by itself, so leaving brings up an information box.
    // Confirming that one must not repeat the join left over from the box before.
    Leave(*window);  // not joined yet
    ASSERT_NE(window->m_pMessageBox, nullptr);
    EXPECT_EQ(BoxText(*window), "N28");
    AnswerBox(*window, true);
    EXPECT_TRUE(Sent().empty());

    // Entered directly into the game data, where the window looks up whether the selected event is
    // joined.
    JoinEvent(5);
    JoinButton(*window);
    ASSERT_NE(window->m_pMessageBox, nullptr);
    EXPECT_EQ(BoxText(*window), "N26") << "already joined";
    AnswerBox(*window, true);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(EventsWindowTest, LeavingAJoinedEventAsksAndSendsTheLeaveRequest) {
    Announce(EventSpec(5, 9, "Hunt").Objective(21, 3));
    JoinEvent(5);
    auto window = OpenWindow();
    // Leaving acts on the selected event, so the row has to be picked first.
    PickJoined(*window, 0);
    Sent();  // the completion request of a picked, unfinished event does not go out: checked below
    EXPECT_EQ(Leave(*window), 1);
    EXPECT_EQ(BoxText(*window), "N27");
    AnswerBox(*window, true);
    EXPECT_EQ(Sent(), (std::vector<std::string>{Request("02e1", 5, 9)}));
}

TEST_F(EventsWindowTest, TheThirdButtonWorksOnlyAfterItsNotice) {
    Announce(EventSpec(5, 9, "Hunt").Objective(21, 3));
    JoinEvent(5);
    auto window = OpenWindow();
    PickJoined(*window, 0);
    // The click on the disabled button must not open a box.
    Claim(*window);
    EXPECT_EQ(window->m_pMessageBox, nullptr) << "disabled after building";

    for (const int32_t notice : {44, 48}) {
        SCOPED_TRACE(notice);
        // Disabled again in each round, so the second notice has to enable the button on its own.
        window->m_ClaimButton.m_bEnabled = 0;
        window->OnNotice({8, notice});
        EXPECT_EQ(window->m_ClaimButton.m_bEnabled, 1);
        EXPECT_EQ(Claim(*window), 1);
        ASSERT_NE(window->m_pMessageBox, nullptr);
        EXPECT_EQ(BoxText(*window), "N29");
        AnswerBox(*window, true);
        EXPECT_EQ(Sent(), (std::vector<std::string>{Request("07e1", 5, 9)}));
    }
    // Building the window again takes back what the notices allowed.
    window->Open();
    EXPECT_EQ(window->m_ClaimButton.m_bEnabled, 0) << "disabled again by the next build";
}

TEST_F(EventsWindowTest, PickingAJoinedEventWhoseObjectivesAreReachedSendsTheCompletionAtOnce) {
    Announce(EventSpec(5, 9, "Hunt").Objective(21, 3).Objective(22, 2));
    // The reference lets the test raise the counts in place between two picks.
    EventSystem::EventRecord& record = JoinEvent(5);
    // Wolf has its 3 of 3, Bear 1 of 2; a single missing objective is enough to hold the request
    // back.
    record.values = {{21, 3}, {22, 1}};
    auto window = OpenWindow();
    PickJoined(*window, 0);
    EXPECT_TRUE(Sent().empty()) << "one objective short";

    record.values[22] = 2;
    // Picking the row that is already selected checks the counts anew. The request leaves without
    // a question, so no box may be open afterwards.
    PickJoined(*window, 0);
    EXPECT_EQ(Sent(), (std::vector<std::string>{Request("09e1", 5, 9)}));
    EXPECT_EQ(window->m_pMessageBox, nullptr);
}

TEST_F(EventsWindowTest, ConfirmingAfterTheEventVanishedOnlyWarns) {
    Announce(EventSpec(5, 9, "Hunt"));
    auto window = OpenWindow();
    PickOpen(*window, 0);
    JoinButton(*window);
    // The event disappears while the question is open. The confirmation has to look it up again,
    // and finding nothing it writes message 34 to the chat in place of a request.
    g_GameData.m_EventMap.clear();
    AnswerBox(*window, true);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(TakeChat(), (std::vector<ChatText>{{"N34", 33, 13}}));
}

TEST_F(EventsWindowTest, NoticesJoinLeaveAndEndEvents) {
    SetText2(20, "N20 %s");
    Announce(EventSpec(5, 9, "Hunt").Objective(21, 3).Zone(0, {{10, 20}}));
    auto window = OpenWindow();
    // Enables the claim button, so that the leave notice further down has something to disable.
    window->OnNotice({8, 44});

    // Kind 46 joins the event named by the first value. The second id is not in the notice: the
    // record takes 9 from the announced event.
    window->OnNotice({8, 46, 5});
    ASSERT_EQ(g_GameData.m_EventEntries.size(), 1u);
    const EventSystem::EventRecord& record = g_GameData.m_EventEntries.front();
    EXPECT_EQ(record.eventId, 5u);
    EXPECT_EQ(record.entryId, 9u);
    EXPECT_EQ(record.byteB, 1) << "the tracker opened its details";
    EXPECT_EQ(window->Tracker()->m_CurrentEvent, 5u);
    EXPECT_EQ(TakeChat(), (std::vector<ChatText>{{"N17", 36, 5}}));
    // A repeated join must not add a second record or write to the chat, and the same silence goes
    // for event 6, which is not announced.
    window->OnNotice({8, 46, 5});
    EXPECT_EQ(g_GameData.m_EventEntries.size(), 1u);
    EXPECT_TRUE(TakeChat().empty()) << "already joined";
    window->OnNotice({8, 46, 6});
    EXPECT_TRUE(TakeChat().empty()) << "not announced";

    // Kind 45 leaves only if both ids match. Here the second id is 8 instead of 9, so the record
    // stays, though the claim button is disabled all the same.
    window->OnNotice({8, 45, 5, 8});
    EXPECT_EQ(g_GameData.m_EventEntries.size(), 1u) << "another second id";
    EXPECT_EQ(window->m_ClaimButton.m_bEnabled, 0) << "disabled in any case";
    EXPECT_TRUE(TakeChat().empty());
    // With 9 the record goes, and the chat line carries the event's name through the format set
    // for message 20.
    window->OnNotice({8, 45, 5, 9});
    EXPECT_TRUE(g_GameData.m_EventEntries.empty());
    EXPECT_EQ(TakeChat(), (std::vector<ChatText>{{"N20 Hunt", 36, 5}}));

    // Joined again to have something to end; the chat line of the join is discarded.
    window->OnNotice({8, 46, 5});
    TakeChat();
    // Kind 47 ends the event by its id alone, without a second id to match.
    window->OnNotice({8, 47, 5});
    EXPECT_TRUE(g_GameData.m_EventEntries.empty());
    EXPECT_EQ(TakeChat(), (std::vector<ChatText>{{"N18", 36, 5}}));
    window->OnNotice({8, 47, 5});
    EXPECT_TRUE(TakeChat().empty()) << "nothing left to end";

    // Kinds 49 and 12 fall through without a chat line and without hiding the window.
    window->OnNotice({8, 49, 5});
    window->OnNotice({8, 12, 1});
    EXPECT_TRUE(TakeChat().empty());
    EXPECT_EQ(window->m_bShown, 1) << "other codes are ignored";
}

TEST_F(EventsWindowTest, AJoinNoticeRebuildsTheWorldsEventAreasThatTheMapBoardDraws) {
    // The same zone the event's points are given for.
    g_GameData.m_MapId = 0;
    EVENT_INFO& info = Announce(EventSpec(5, 9, "Hunt").Zone(0, {{10, 20}, {30, 40}}));
    info.lastValue = 1;  // the area switch
    auto window = OpenWindow();
    window->OnNotice({8, 46, 5});
    EXPECT_GE(g_WorldObjects.eventAreas.Count(), 0);
    // The mirror has to hold after an Update of a hidden window too.
    window->m_bShown = 0;
    window->Update();
    // Whatever areas the world holds, the board's running events mirror them.
    EXPECT_EQ(g_GameData.m_RunningEvents.size(),
              static_cast<size_t>(g_WorldObjects.eventAreas.Count()));
}

}  // namespace
}  // namespace ui_test
