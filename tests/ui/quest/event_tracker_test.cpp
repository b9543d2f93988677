// The event tracker: which joined events it counts and draws, the time left in its unit, the
// objective rows with their reached state, folding and row clicks, and the target markers it
// keeps for the map board.

#include "ui/quest/event_tracker.h"
#include "tests/ui/quest/events_fixture.h"
#include "ui/framework/window/button_text_setting.h"

namespace ui_test {
namespace {

using EventSystem::CEventMini;

// Opens trackers over the shared fixture and reads back what they drew. A test calls Mark before
// Draw because the drawn lines are looked up since the last mark; otherwise a text from an earlier
// Draw could satisfy a later check.
class EventTrackerTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        // Styles told apart by their colours: style i is 0xFF0000ii.
        std::vector<ButtonTextStyle>& styles = CButtonTextSetting::GetInstance().m_Styles;
        styles.assign(10, ButtonTextStyle{});
        // The styles the tests meet: 3 gives 0xFF000033 for an objective still short, 6 gives
        // 0xFF000066 for the name of an event in progress, 9 gives 0xFF000099 for either once
        // reached.
        for (uint32_t i = 0; i < styles.size(); ++i) {
            styles[i].color = 0xFF000000 | (i * 0x11);
        }
        LoadNames();
    }
    // An open tracker as the events window makes it.
    std::unique_ptr<CEventMini> OpenTracker(int* cleared = nullptr) {
        // The callback counts its runs through the caller's pointer, so that int has to outlive
        // the tracker. With null the runs are ignored.
        auto tracker = std::make_unique<CEventMini>([cleared] {
            if (cleared != nullptr) {
                ++*cleared;
            }
        });
        // Set by hand so that the rows are unfolded from the start; a folded tracker takes no row
        // clicks.
        tracker->m_Flags |= CEventMini::kListOpen;
        tracker->CreateButtons();
        tracker->LoadIcons();
        h.Idle();
        return tracker;
    }
    // The colour a drawn text carries, as "FFxxxxxx"; "" when it was not drawn.
    std::string ColourOf(const std::string& text) {
        // The colour's eight hex digits stand right before the space and the quote that open the
        // text, so they start at quote - 8. For a text that was not drawn the position is npos,
        // which is why emptiness decides before substr runs.
        const std::string line = DrawnLine(text);
        const size_t quote = line.find(" \"");
        return line.empty() ? "" : line.substr(quote - 8, 8);
    }
};

TEST_F(EventTrackerTest, CountsTenJoinedEventsAndStandsAtTheRightEdge) {
    // One event more than the tracker counts, each ending in two hours so that a missing end date
    // cannot be what keeps the eleventh out.
    for (uint32_t id = 1; id <= 11; ++id) {
        Announce(EventSpec(id, 100 + id, "Event " + std::to_string(id)).End(EndIn(7200)));
        JoinEvent(id);
    }
    auto tracker = OpenTracker();
    EXPECT_EQ(tracker->Update(), 0);
    EXPECT_EQ(tracker->m_bShown, 1);
    EXPECT_EQ(tracker->m_nCounted, 10);
    EXPECT_EQ(tracker->m_nRows, 10);
    // Ten rows of 20 pixels on a base of 56.
    EXPECT_EQ(tracker->m_nHeight, 56 + 200);
    // The tracker is 220 pixels wide, so its right side touches the edge of the 1024 pixel screen.
    EXPECT_EQ(tracker->m_nX, 1024 - 220);
    EXPECT_EQ(tracker->m_nY, 350);
    Mark();
    tracker->Draw();
    const std::vector<std::string> texts = DrawnTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Event 10"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Event 11"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "N13"), texts.end()) << "the title";
}

TEST_F(EventTrackerTest, AnEventWithoutAnEndDateCountsForTheSizeButHasNoRow) {
    Announce(EventSpec(1, 101, "Open ended"));
    JoinEvent(1);
    Announce(EventSpec(2, 102, "Timed").End(EndIn(7200)));
    JoinEvent(2);
    auto tracker = OpenTracker();
    tracker->Update();
    // Both events count here, although only the timed one is drawn below.
    EXPECT_EQ(tracker->m_nRows, 2);
    Mark();
    tracker->Draw();
    EXPECT_EQ(DrawnLine("Open ended"), "");
    EXPECT_NE(DrawnLine("Timed"), "");
    // The first row is the timed event's.
    h.Press(tracker->m_nX + 40, tracker->m_nY + 60, [&] { return tracker->Update(); });
    // JoinEvent appends, so back is event 2. The press at the first row's height opened its
    // details, which shows that the undrawn event leaves no gap above it.
    EXPECT_EQ(g_GameData.m_EventEntries.back().byteB, 1);
    EXPECT_EQ(g_GameData.m_EventEntries.front().byteB, 0);
}

TEST_F(EventTrackerTest, HidesWithoutEventsOrWithoutAJoinedOne) {
    auto tracker = OpenTracker();
    tracker->Update();
    EXPECT_EQ(tracker->m_bShown, 0) << "no event at all";
    Announce(EventSpec(1, 101, "Event"));
    tracker->Update();
    EXPECT_EQ(tracker->m_bShown, 0) << "none joined";
    // This event has no end date, so it gets no row of its own, yet being joined is enough to show
    // the tracker.
    JoinEvent(1);
    tracker->Update();
    EXPECT_EQ(tracker->m_bShown, 1);
}

// The unit is chosen first and the count rounded afterwards: 5400 seconds are 1.5 hours and give
// 2, 36 hours are 1.5 days and give 2, and 59 minutes 40 seconds stay in minutes as 60 instead of
// becoming 1 hour. An end that is now or past gives an empty text. The number is followed by the
// unit's message, such as N37 for hours.
TEST_F(EventTrackerTest, TheTimeLeftShowsInItsLargestWholeUnitRounded) {
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {
        {90 * 60, "2N37"},
        {30, "30N44"},
        {59 * 60 + 40, "60N38"},
        {3 * 86400 + 7200, "3N36"},
        {36 * 3600, "2N36"},
        {0, ""},
        {-600, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(EventSystem::TimeLeftText(EndIn(c.seconds)), c.text);
    }
    Announce(EventSpec(1, 101, "Timed").End(EndIn(90 * 60)));
    JoinEvent(1);
    auto tracker = OpenTracker();
    tracker->Update();
    Mark();
    tracker->Draw();
    // The time has a colour of its own: no style set up here could give it, as they all have the
    // form 0xFF0000ii.
    EXPECT_EQ(ColourOf("2N37"), "FFF29FA3");
}

// The time left follows the name as the name is drawn: in the name's style font, wider than the
// default font here.
TEST_F(EventTrackerTest, TheTimeLeftStartsWhereTheNameEndsInItsOwnFont) {
    // The names' styles (in progress, reached) take the 20-pixel style font.
    WidenStyleFont({6, 9});
    Announce(EventSpec(1, 101, "Timed").End(EndIn(90 * 60)));
    JoinEvent(1);
    auto tracker = OpenTracker();
    tracker->Update();
    Mark();
    tracker->Draw();
    // Reads the x coordinate that follows the opening parenthesis in the recorded line; stoi stops
    // at the first character after the number. A text that was not drawn gives -1.
    const auto x = [this](const std::string& text) {
        const std::string line = DrawnLine(text);
        const size_t open = line.find(" (");
        return open == std::string::npos ? -1 : std::stoi(line.substr(open + 2));
    };
    ASSERT_GE(x("Timed"), 0);
    // The five letters of the name advance 11 pixels each in the widened font, so the time starts
    // 55 pixels after the name does.
    EXPECT_EQ(x("2N37") - x("Timed"), 5 * 11);
}

TEST_F(EventTrackerTest, ObjectiveRowsShowTheirProgressCappedAndReachedInTheirStyle) {
    // The three events cover three ways of counting: kind 2 and kind 5 keep a count per objective
    // key in values, while kind 1 has no objectives and compares value2 with the event's target.
    Announce(EventSpec(1, 101, "Hunt").Objective(21, 3).Objective(22, 5).End(EndIn(7200)));
    JoinEvent(1, true).values = {{21, 7}, {22, 1}};
    // The key 200005 resolves to Gem, the item that LoadNames enters with type 100 and id 5.
    Announce(EventSpec(2, 102, "Gather", 5).Objective(200005, 4).End(EndIn(7200)));
    JoinEvent(2, true).values = {{200005, 9}};
    Announce(EventSpec(3, 103, "Count", 1).Target(6).End(EndIn(7200)));
    JoinEvent(3, true).value2 = 2;
    auto tracker = OpenTracker();
    tracker->Update();
    // Three names, two objectives of Hunt, one of Gather and the counter row of Count, since all
    // three have their details open.
    EXPECT_EQ(tracker->m_nRows, 3 + 2 + 1 + 1);
    Mark();
    tracker->Draw();
    EXPECT_EQ(ColourOf(" - Wolf N10 : 3/3"), "FF000099") << "past its target: capped, reached";
    EXPECT_EQ(ColourOf(" - Bear N10 : 1/5"), "FF000033");
    EXPECT_EQ(ColourOf(" - Gem N9 : 9/4"), "FF000099") << "item counts are not capped";
    EXPECT_EQ(ColourOf(" - N11 : 2/6"), "FF000033");
    EXPECT_EQ(ColourOf("Hunt"), "FF000066") << "one objective short";
    EXPECT_EQ(ColourOf("Gather"), "FF000099");
    EXPECT_EQ(ColourOf("Count"), "FF000066");

    // Bear goes from 1 to 5 of 5, the last objective missing. There is no Update before the next
    // Draw, so the name's style has to come from the counts as they are when drawing.
    g_GameData.m_EventEntries.front().values[22] = 5;
    Mark();
    tracker->Draw();
    EXPECT_EQ(ColourOf("Hunt"), "FF000099");
}

TEST_F(EventTrackerTest, FoldsWithItsButtonAndTogglesARowsDetailsOnAClick) {
    Announce(EventSpec(1, 101, "First").Objective(21, 3).End(EndIn(7200)));
    JoinEvent(1);
    Announce(EventSpec(2, 102, "Second").Objective(21, 3).End(EndIn(7200)));
    JoinEvent(2);
    int cleared = 0;
    auto tracker = OpenTracker(&cleared);
    tracker->Update();
    const int32_t x = tracker->m_nX;
    const int32_t y = tracker->m_nY;
    const int before = h.SoundPlays();
    // Both events are closed and take one 20 pixel row each, so 20 pixels below the first row is
    // the second event.
    EXPECT_EQ(h.Press(x + 40, y + 80, [&] { return tracker->Update(); }).first, 1);
    EXPECT_EQ(h.SoundPlays(), before + 1);
    EXPECT_EQ(tracker->m_CurrentEvent, 2u);
    EXPECT_EQ(g_GameData.m_EventEntries.back().byteB, 1);
    // Two names and the one objective of the event just opened.
    EXPECT_EQ(tracker->m_nRows, 3);
    // Clicked again (the mouse over the tracker): closed, and the window's selection goes.
    h.Press(x + 40, y + 80, [&] { return tracker->Update(); });
    EXPECT_EQ(g_GameData.m_EventEntries.back().byteB, 0);
    EXPECT_EQ(tracker->m_CurrentEvent, 0u);
    // The count covers both presses: opening the details left the callback alone, closing them ran
    // it once.
    EXPECT_EQ(cleared, 1);

    // The fold button answers a full click, and the same spot unfolds the list again further down.
    EXPECT_EQ(h.Click(x + 190, y + 26, [&] { return tracker->Update(); }), 1);
    EXPECT_EQ(tracker->m_Flags & CEventMini::kListOpen, 0u);
    EXPECT_EQ(h.Press(x + 40, y + 60, [&] { return tracker->Update(); }).first, 0)
        << "folded: rows take nothing";
    EXPECT_EQ(h.Click(x + 190, y + 26, [&] { return tracker->Update(); }), 1);
    EXPECT_NE(tracker->m_Flags & CEventMini::kListOpen, 0u);
}

TEST_F(EventTrackerTest, MarksEveryMonsterOfAnExpandedKillEventOnEachAreaPointOfTheZone) {
    // Matches the first Zone below, so only its three points are candidates for markers.
    g_GameData.m_MapId = 12;
    Announce(EventSpec(1, 101, "Hunt")
                 .Objective(21, 3)
                 .Zone(12, {{10, 20}, {30, 40}, {50, 60}})
                 .Zone(13, {{1, 1}}));
    // A reference into the game data, so writing byteB later opens or closes the details the
    // tracker sees. No further event is joined while it is held.
    EventSystem::EventRecord& record = JoinEvent(1, true);
    AddMonster(500, 21, 100, 200);
    AddMonster(501, 21, 300, 400);
    // A Bear, which is no objective of this event and must not produce a marker.
    AddMonster(502, 22, 900, 900);
    auto tracker = OpenTracker();
    tracker->Update();
    // Bound by reference, so the checks after the later updates see the current list.
    const std::vector<EVENT_TARGET_MARKER>& markers = g_GameData.m_EventTargetMarkers;
    // Two Wolves times three points of zone 12.
    ASSERT_EQ(markers.size(), 6u);
    int onFirst = 0;
    for (const EVENT_TARGET_MARKER& m : markers) {
        EXPECT_TRUE((m.monsterX == 100 && m.monsterZ == 200) ||
                    (m.monsterX == 300 && m.monsterZ == 400));
        // Counts the markers on the first point; two of them mean that each Wolf was paired with
        // it.
        onFirst += m.areaX == 10 && m.areaZ == 20 ? 1 : 0;
    }
    EXPECT_EQ(onFirst, 2);

    record.byteB = 0;
    tracker->Update();
    EXPECT_TRUE(markers.empty()) << "details closed";
    record.byteB = 1;
    // The details are open again, so it is the zone alone, neither 12 nor 13, that empties the
    // list this time.
    g_GameData.m_MapId = 14;
    tracker->Update();
    EXPECT_TRUE(markers.empty()) << "no area in this zone";
}

}  // namespace
}  // namespace ui_test
