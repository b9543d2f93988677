// The server list without a network: what each row shows, the order file, choosing with the
// mouse and the keys, the saved choice and the exit. Connecting is in lobby_connect_test.cpp.

#include <algorithm>

#include "platform/core/ini_file.h"
#include "tables/text/system_message.h"
#include "tests/net/recording_transport.h"
#include "tests/ui/lobby/login_fixture.h"

namespace login_test {
namespace {

using velmor::test::WriteSortList;

// Runs the server list against a list of servers the tests set themselves, with a recording
// device, a clock and input that the tests drive. The usual path is to set the servers and any
// order or settings file, build the list with MakeList, then step it with Update or ListFrame and
// read back the selection, the sounds, the message boxes or the drawn text. Files and held keys
// are prepared before MakeList, because the tests check what a newly built list makes of them.
// Drawn records one rendering, and Has and Names search its lines, so a test can check exact
// positions and colours or just the order of the rows.
class SelectServerTest : public LoginScreenTest {
protected:
    // Draws the list and gives the text lines it drew.
    std::vector<std::string> Drawn() {
        // The marks are set right before Render so that TextLines leaves out what earlier drawings
        // recorded.
        Mark();
        mark_ = Device()->Mark();
        m_list->Render();
        return TextLines();
    }
    // The lines drawn with this text at this point in this colour.
    static bool Has(const std::vector<std::string>& lines, int x, int y, plat::gfx::Color color,
                    const std::string& text) {
        // With the origin at 471,471, a red "Full" in the first row is looked for as (696,595,0,0)
        // NoClip FFF3A0A0 "Full". The quotes around the text make the whole text match, not a part
        // of it.
        const std::string needle = "(" + std::to_string(x) + "," + std::to_string(y) +
                                   ",0,0) NoClip " + render_test::ColorText(color) + " \"" + text +
                                   "\"";
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(needle) != std::string::npos;
        });
    }
    // The names of the rows drawn, in order ("1.S3", ...).
    static std::vector<std::string> Names(const std::vector<std::string>& lines) {
        std::vector<std::string> names;
        for (const std::string& l : lines) {
            const size_t q = l.find(" \"");
            // Only white text in the default font counts as a name. The status texts are drawn in
            // other colours, so they drop out here.
            if (q != std::string::npos && l.find("font:default") != std::string::npos &&
                l.find("FFFFFFFF \"") != std::string::npos) {
                // q is the space before the opening quote. The text starts two characters later,
                // and the length leaves out that space and both quotes, so "1.S3" comes back
                // without them.
                names.push_back(l.substr(q + 2, l.size() - q - 3));
            }
        }
        return names;
    }
    int32_t X0() const { return CSelectServer::OriginX(); }
    int32_t Y0() const { return CSelectServer::OriginY(); }
};

TEST_F(SelectServerTest, ListSitsAboveTheBottomCentre) {
    EXPECT_EQ(CSelectServer::OriginX(), 1280 / 2 - 169);
    EXPECT_EQ(CSelectServer::OriginY(), 1024 - 553);
}

// One server and the status its row must show. The colour is not checked when the text is empty.
struct StatusCase {
    const char* what;
    Server server;
    std::string text;  // empty: no status drawn
    plat::gfx::Color color;
};

// The load is the third value as a percentage of the fourth, and each limit belongs to the lower
// step: 86 of 100 is full, while 85 still gives message 10080. With a capacity of zero there is no
// percentage to take, so nobody gives the lowest step and one player gives full.
TEST_F(SelectServerTest, StatusByStateAndLoad) {
    const StatusCase cases[] = {
        {"closed", {1, 2, 0, 100, "A"}, "Closed", 0xFFF3A0A0},
        {"locked", {1, 1, 0, 100, "A"}, "Lock", 0xFFF3A0A0},
        {"unknown state", {1, 3, 0, 100, "A"}, "", 0},
        {"above 85 percent", {1, 0, 86, 100, "A"}, "Full", 0xFFF3A0A0},
        {"85 percent", {1, 0, 85, 100, "A"}, Msg(10080), 0xFFF3DEA0},
        {"above 45 percent", {1, 0, 46, 100, "A"}, Msg(10080), 0xFFF3DEA0},
        {"45 percent", {1, 0, 45, 100, "A"}, Msg(10081), 0xFFA8F3A0},
        {"above 30 percent", {1, 0, 31, 100, "A"}, Msg(10081), 0xFFA8F3A0},
        {"30 percent", {1, 0, 30, 100, "A"}, Msg(10082), 0xFFA0CFF3},
        {"no room, nobody", {1, 0, 0, 0, "A"}, Msg(10082), 0xFFA0CFF3},
        {"no room, one player", {1, 0, 1, 0, "A"}, "Full", 0xFFF3A0A0},
    };
    MakeList();
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetServers({c.server});
        const std::vector<std::string> lines = Drawn();
        const int x = X0() + 225, y = Y0() + 124;
        if (c.text.empty()) {
            // The needle stops after the coordinates, so a text of any wording or colour at the
            // status point fails the case.
            const std::string at = "(" + std::to_string(x) + "," + std::to_string(y) + ",";
            EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [&](const std::string& l) {
                return l.find(at) != std::string::npos;
            })) << testing::PrintToString(lines);
        } else {
            EXPECT_TRUE(Has(lines, x, y, c.color, c.text)) << testing::PrintToString(lines);
        }
        // The name must be there in each case, even for a closed server or one without a status.
        EXPECT_TRUE(Has(lines, X0() + 31, y, 0xFFFFFFFF, "1.A")) << testing::PrintToString(lines);
    }
}

TEST_F(SelectServerTest, GermanCentresOnlyTheLoadMessages) {
    g_Settings.LOGIN.LANGUAGE = 1;
    MakeList();
    // 40 of 100 lies above 30 and not above 45, so the first row shows message 10081. The second
    // server is locked, and its status must stay at the plain point, 23 pixels below the first
    // row's.
    SetServers({{1, 0, 40, 100, "A"}, {2, 1, 0, 100, "B"}});
    const std::vector<std::string> lines = Drawn();
    const std::string load = Msg(10081);
    const auto centred = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find("\"" + load + "\"") != std::string::npos;
    });
    // Stops the test here when the text was not drawn, since the next check dereferences the
    // iterator.
    ASSERT_NE(centred, lines.end()) << testing::PrintToString(lines);
    // Centred in the 78 x 15 box at the status point: not at the point itself.
    EXPECT_EQ(centred->find("(" + std::to_string(X0() + 225) + "," + std::to_string(Y0() + 124) +
                            ",0,0)"),
              std::string::npos)
        << *centred;
    EXPECT_TRUE(Has(lines, X0() + 225, Y0() + 147, 0xFFF3A0A0, "Lock"))
        << testing::PrintToString(lines);
}

TEST_F(SelectServerTest, ANameFillingItsWholeFieldEndsAtTheField) {
    MakeList();
    // The first name has 32 characters and leaves no room for an ending zero. The next server
    // starts with 0x41, the letter A, so a read that runs on past the name would show up as extra
    // text.
    SetServers({{1, 0, 0, 100, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"}, {0x41, 0, 0, 100, "Next"}});
    const std::vector<std::string> names = Names(Drawn());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "1.ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    EXPECT_EQ(names[1], "2.Next");
}

TEST_F(SelectServerTest, ThirteenRowsAtMost) {
    SetServerCount(15);
    MakeList();
    const std::vector<std::string> names = Names(Drawn());
    ASSERT_EQ(names.size(), 13u);
    EXPECT_EQ(names.front(), "1.S1");
    EXPECT_EQ(names.back(), "13.S13");
}

// An order file and the first three names it must lead to.
struct SortCase {
    const char* what;
    std::string sort;  // empty: no file
    int servers;
    std::vector<std::string> firstNames;
};

// An order counts only when it has as many entries as there are servers, each from 1 to that
// count, and no more than nineteen of them. Otherwise the servers keep their own order. The entry
// at a row's place is the number of the server shown there, so "3,1,2" puts S3 first.
TEST_F(SelectServerTest, OrderFileAppliesOnlyWhenItFitsTheList) {
    std::string nineteen, twenty;
    for (int i = 19; i >= 1; --i) {
        // Counts down to 1 with no comma after the last number, so the text holds exactly nineteen
        // entries.
        nineteen += std::to_string(i) + (i > 1 ? "," : "");
    }
    for (int i = 20; i >= 1; --i) {
        twenty += std::to_string(i) + (i > 1 ? "," : "");
    }
    const SortCase cases[] = {
        {"matching", "3,1,2", 3, {"1.S3", "2.S1", "3.S2"}},
        {"no file", "", 3, {"1.S1", "2.S2", "3.S3"}},
        {"fewer entries", "3,1", 3, {"1.S1", "2.S2", "3.S3"}},
        {"more entries", "3,1,2,4", 3, {"1.S1", "2.S2", "3.S3"}},
        {"a zero", "3,0,2", 3, {"1.S1", "2.S2", "3.S3"}},
        {"above the count", "3,4,2", 3, {"1.S1", "2.S2", "3.S3"}},
        {"nineteen", nineteen, 19, {"1.S19", "2.S18", "3.S17"}},
        {"twenty", twenty, 20, {"1.S1", "2.S2", "3.S3"}},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is shared by the cases, so the file of the case before must go. Otherwise "no
        // file" would still find "3,1,2".
        std::remove((m_dir / "SORT_LIST.INI").c_str());
        if (!c.sort.empty()) {
            WriteSortList(m_dir, c.sort);
        }
        SetServerCount(c.servers);
        MakeList();
        m_list->Update();
        const std::vector<std::string> names = Names(Drawn());
        // Guards the begin() + 3 below, which needs at least three names.
        ASSERT_GE(names.size(), c.firstNames.size());
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3), c.firstNames);
    }
}

// The file is matched against two servers and accepted. A third server then takes the last row,
// although two entries would be refused for a list that starts with three.
TEST_F(SelectServerTest, OrderStaysForTheServersItWasMadeForWhenMoreArrive) {
    WriteSortList(m_dir, "2,1");
    SetServerCount(2);
    MakeList();
    m_list->Update();
    SetServerCount(3);
    m_list->Update();
    EXPECT_EQ(Names(Drawn()), (std::vector<std::string>{"1.S2", "2.S1", "3.S3"}));
}

TEST_F(SelectServerTest, AClickInARowSelectsItsServerWithTheClickSound) {
    WriteSortList(m_dir, "3,1,2");
    SetServerCount(3);
    MakeList();
    // Takes the plays counted so far, so that the first case counts only its own click.
    m_sound.Plays();
    struct Case {
        int x, y;
        int row;  // -1: stays as it was
    };
    const int x0 = X0(), y0 = Y0();
    // Rows are 23 pixels apart and take clicks on 21 of them: 119 to 139 is the first row, 140
    // falls in the gap and 142 starts the second. Across, 28 and 300 are the last pixels inside. A
    // fourth row would start at 188, but there are only three servers.
    const Case cases[] = {
        {x0 + 28, y0 + 119, 0},   {x0 + 300, y0 + 139, 0},  {x0 + 27, y0 + 130, -1},
        {x0 + 301, y0 + 130, -1}, {x0 + 100, y0 + 140, -1}, {x0 + 100, y0 + 142, 1},
        {x0 + 100, y0 + 162, 1},  {x0 + 100, y0 + 165, 2},  {x0 + 100, y0 + 188, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x - x0) + "," + std::to_string(c.y - y0));
        // A click outside the rows leaves the selection alone, so it is cleared to keep the case
        // before from showing through.
        m_list->m_nSelectedRow = -1;
        m_list->m_nSelectedServer = -1;
        // Keeps each click well clear of the 200 ms in which two presses count as a pair.
        clock_.Advance(1000);
        ListClick(c.x, c.y);
        EXPECT_EQ(m_list->m_nSelectedRow, c.row);
        EXPECT_EQ(m_list->m_nSelectedServer, c.row < 0 ? -1 : m_list->ServerOfRow(c.row));
        EXPECT_EQ(m_sound.Plays(), c.row < 0 ? 0 : 1);
    }
    // The first entry of the order is 3, and servers are counted from zero, hence 2.
    EXPECT_EQ(m_list->ServerOfRow(0), 2);
}

TEST_F(SelectServerTest, TwoPressesOnOnePixelWithin200MsConnect) {
    RecordingTransport sent;
    // A locked server: a connect shows why it cannot, and sends nothing.
    SetServers({{1, 1, 0, 100, "Locked"}});
    MakeList();
    struct Case {
        const char* what;
        uint32_t gapMs;
        int dx;
        bool connects;
    };
    const Case cases[] = {
        {"150 ms, same pixel", 150, 0, true},
        {"199 ms, same pixel", 199, 0, true},
        {"200 ms, same pixel", 200, 0, false},
        {"150 ms, one pixel apart", 150, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_modal.clear();
        // Separates the cases, so the first click here cannot pair with the last click of the case
        // before.
        clock_.Advance(5000);
        ListClick(RowX(), RowY(0));
        clock_.Advance(c.gapMs);
        ListClick(RowX() + c.dx, RowY(0));
        // Message 10079 is the sign that a connect was tried. The limit is exclusive: 199 ms
        // connects and 200 ms does not.
        EXPECT_EQ(m_modal,
                  c.connects ? std::vector<std::string>{Msg(10079)} : std::vector<std::string>{});
    }
    EXPECT_TRUE(sent.Sent().empty());
}

TEST_F(SelectServerTest, ArrowsPickTheFirstRowThenStopAtTheEnds) {
    SetServerCount(3);
    MakeList();
    // One full key stroke: a frame with the key down and a frame with it up. Without the second
    // frame the next press would look like the same key still held, which moves nothing.
    const auto press = [&](uint8_t key) {
        Key(key, true);
        ListFrame();
        Key(key, false);
        ListFrame();
        return m_list->m_nSelectedRow;
    };
    EXPECT_EQ(press(kKeyDown), 0);
    EXPECT_EQ(press(kKeyDown), 1);
    EXPECT_EQ(press(kKeyDown), 2);
    EXPECT_EQ(press(kKeyDown), 2);
    EXPECT_EQ(press(kKeyUp), 1);
    EXPECT_EQ(press(kKeyUp), 0);
    EXPECT_EQ(press(kKeyUp), 0);
    // With nothing selected, the up key also picks the first row.
    m_list->m_nSelectedRow = -1;
    EXPECT_EQ(press(kKeyUp), 0);
    // Held down, a key moves once.
    Key(kKeyDown, true);
    ListFrame();
    ListFrame();
    ListFrame();
    Key(kKeyDown, false);
    EXPECT_EQ(m_list->m_nSelectedRow, 1);
}

TEST_F(SelectServerTest, SavedChoicePreselectsARowOfTheList) {
    struct Case {
        const char* saved;
        int row;
    };
    // The saved value is a row counted from zero. With three servers, 2 is the last that fits,
    // while 3, a negative number and an empty text select nothing.
    for (const Case c : {Case{"1", 1}, Case{"0", 0}, Case{"2", 2}, Case{"3", -1}, Case{"7", -1},
                         Case{"-1", -1}, Case{"", -1}}) {
        SCOPED_TRACE(c.saved);
        velmor::test::LobbyConfig config;
        config.server = c.saved;
        velmor::test::WriteLobbyConfig(m_dir, config);
        SetServerCount(3);
        MakeList();
        ListFrame();
        EXPECT_EQ(m_list->m_nSelectedRow, c.row);
        EXPECT_EQ(m_list->m_nSelectedServer, c.row);
        // The connect button follows the selection one frame later.
        ListFrame();
        EXPECT_EQ(m_list->m_Connect.m_bEnabled, c.row >= 0 ? 1 : 0);
    }
}

TEST_F(SelectServerTest, EnterWithoutASelectionDoesNothing) {
    RecordingTransport sent;
    SetServerCount(3);
    MakeList();
    Key(kKeyEnter, true);
    EXPECT_EQ(ListFrame(), kSelectStay);
    Key(kKeyEnter, false);
    EXPECT_TRUE(sent.Sent().empty());
    EXPECT_TRUE(m_modal.empty());
    EXPECT_EQ(m_net->m_ReplyState, 0);
}

TEST_F(SelectServerTest, BuildingTheListWithEnterHeldConnectsNothing) {
    RecordingTransport sent;
    velmor::test::LobbyConfig config;
    config.server = "0";
    velmor::test::WriteLobbyConfig(m_dir, config);
    SetServerCount(3);
    Key(kKeyEnter, true);
    // Lets the input take in the held key before the list exists, so Enter is already down when
    // the list is built.
    g_Input.Update();
    MakeList();
    EXPECT_TRUE(sent.Sent().empty());
    EXPECT_EQ(m_net->m_ReplyState, 0);
    // The saved "0" is not selected yet, because that happens in the first frame and none has run.
    EXPECT_EQ(m_list->m_nSelectedRow, -1);
}

TEST_F(SelectServerTest, ExitClearsTheListAndLeaves) {
    SetServerCount(3);
    MakeList();
    Key(kKeyDown, true);
    ListFrame();
    Key(kKeyDown, false);
    ASSERT_EQ(m_list->m_nSelectedRow, 0);
    // A point inside the exit button, 40 and 15 pixels from its corner. The press and the release
    // each need a frame, and the second one reports the exit.
    PointAt(X0() + 175 + 40, Y0() + 429 + 15);
    Button(true);
    ListFrame();
    Button(false);
    EXPECT_EQ(ListFrame(), kSelectLeft);
    EXPECT_TRUE(m_net->m_ServerList.empty());
    EXPECT_EQ(m_list->m_nSelectedRow, -1);
    EXPECT_EQ(m_list->m_nSelectedServer, -1);
    EXPECT_EQ(m_list->m_fScroll, 0.0f);
}

TEST_F(SelectServerTest, NoHandlerObjectNoList) {
    MakeList();
    g_pNetWork = nullptr;
    EXPECT_EQ(ListFrame(), kSelectNoHandler);
    // m_net still owns the object, and the global pointer is put back for whatever runs after the
    // check.
    g_pNetWork = m_net.get();
}

}  // namespace
}  // namespace login_test
