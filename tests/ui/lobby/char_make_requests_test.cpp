// The creation screen's name check and creation request: the name rules, the two requests as
// they go out, the scripted server's answers, the time-outs, the quit flag and the back button.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "net/cipher/packet_cipher.h"
#include "net/cipher/packet_frame_cipher.h"
#include "net/server_connection.h"
#include "platform/window/message_queue.h"
#include "tests/support/eventually.h"
#include "tests/ui/lobby/char_make_fixture.h"
#include "tools/testserver/lobby_scripts.h"
#include "tools/testserver/test_server.h"

namespace lobby_test {
namespace {

// The rules before the request, with the server's answer played through the handler.
class CharMakeNameTest : public CharMakeTest {
protected:
    // The base fixture is set up first, then the hooks are put over it. They capture this and read
    // the members when called, so a test can change the filter or the answer between two checks.
    void SetUp() override {
        CharMakeTest::SetUp();
        GetLobbyHooks().wordFilterOn = [this] { return m_filterOn; };
        GetLobbyHooks().filterName = [this](std::u16string& text) {
            // Result 4 is the one that also rewrites the text; the table below expects the
            // rewritten word in its box.
            if (m_filterResult == 4) {
                text = u"bad";
            }
            return m_filterResult;
        };
        s_reply = [this](const std::vector<uint8_t>& r) {
            // The size test keeps both reads in bounds. The opcode 0x0119 travels low byte first,
            // hence 0x19 then 0x01. Other requests get no answer here, which is what lets a
            // creation request run into its time-out.
            if (r.size() >= 2 && r[0] == 0x19 && r[1] == 0x01) {
                m_net.OnPacket_0119(m_answer);
            }
        };
    }
    // Types a name and presses the check button. The whole buffer is zeroed first, so a short name
    // keeps no tail of a longer one and stays terminated; the copy has no bound of its own, so the
    // name must be shorter than m_Name. Old requests and the old box are dropped so that what a
    // test sees afterwards belongs to this check.
    void Check(const std::u16string& name) {
        CCharacterMake& make = Make();
        std::fill(std::begin(make.m_Name), std::end(make.m_Name), u'\0');
        std::copy(name.begin(), name.end(), make.m_Name);
        s_sent.clear();
        ModalMessageBox::Delete(make.m_pMessageBox);
        ClickButton(CCharacterMake::kCheckName);
    }

    bool m_filterOn = true;
    int m_filterResult = 0;
    // 1 means the name is free and gives box 5580.
    uint8_t m_answer = 1;
};

TEST_F(CharMakeNameTest, TheRulesRefuseBeforeAnyRequest) {
    struct Case {
        std::u16string name;
        int language;
        bool filterOn;
        int filterResult;
        std::string box;
        bool sent;
    };
    // In language 4 "Ab" is too short while "Abc" passes, and a space is refused. In language 1 an
    // inner space passes but a leading one is refused. "gm" inside a name is refused in either
    // case of letters, even when the filter returns 0. Filter results 1 and 2 give 5042, 4 gives
    // 5043 with the filtered text, and 3 and -1 refuse without a box.
    const Case cases[] = {
        {u"AbGmCd", 4, true, 0, "m5042", false},   {u"Abcgm", 4, true, 0, "m5042", false},
        {u"AbGmCd", 4, false, 1, "m5580", true},  // the filter switched off skips both
        {u"Abc", 4, true, 0, "m5580", true},       {u"Ab", 4, true, 0, "m5039", false},
        {u" Abc", 1, true, 0, "m5039", false},     {u"Ab c", 1, true, 0, "m5580", true},
        {u"Ab c", 4, true, 0, "m5040", false},     {u"Ab!c", 4, true, 0, "m5040", false},
        {u"Abcd", 4, true, 1, "m5042", false},     {u"Abcd", 4, true, 2, "m5042", false},
        {u"Abcd", 4, true, 4, "m5043 bad", false}, {u"Abcd", 4, true, 3, "", false},
        {u"Abcd", 4, true, -1, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()) + " filter " +
                     std::to_string(c.filterResult));
        g_Settings.LOGIN.LANGUAGE = c.language;
        m_filterOn = c.filterOn;
        m_filterResult = c.filterResult;
        Check(c.name);
        CCharacterMake& make = Make();
        EXPECT_EQ(BoxOf(make), c.box);
        // With m_answer at 1 a request that goes out is also accepted, so the sent request and the
        // checked flag must agree in each row.
        EXPECT_EQ(!s_sent.empty(), c.sent);
        EXPECT_EQ((make.m_nFlags & CCharacterMake::kFlagNameChecked) != 0, c.sent);
    }
    // The language is a global setting, so the value the table ended with is put back for whatever
    // runs next.
    g_Settings.LOGIN.LANGUAGE = 4;
}

TEST_F(CharMakeNameTest, ATimeOutSaysSoAndTheQuitFlagEndsSilently) {
    Check(u"Abc");
    ASSERT_TRUE(Make().m_nFlags & CCharacterMake::kFlagNameChecked);
    // With no reply function the next request stays unanswered. The first check above has set the
    // flag, so the time-out has something to clear.
    s_reply = nullptr;
    AdvancingClock clock;
    plat::SetClock(&clock);
    Check(u"Abc");
    plat::SetClock(nullptr);
    EXPECT_EQ(m_modal, std::vector<std::string>{"data receving error"});
    EXPECT_FALSE(Make().m_nFlags & CCharacterMake::kFlagNameChecked);
    EXPECT_EQ(BoxOf(Make()), "");

    m_net.m_QuitFlag = 1;
    // The time-out cleared the flag; it is set by hand to show that quitting leaves it as it was.
    Make().m_nFlags |= CCharacterMake::kFlagNameChecked;
    Check(u"Xyz");
    m_net.m_QuitFlag = 0;
    // The one entry is the time-out's box from above, so quitting added none.
    EXPECT_EQ(m_modal.size(), 1u);
    EXPECT_EQ(BoxOf(Make()), "");
    EXPECT_TRUE(Make().m_nFlags & CCharacterMake::kFlagNameChecked) << "nothing else changes";
}

// The name the field takes: the committed text and, while Hangul is composed, the composition,
// kept to 20 characters.
TEST_F(CharMakeNameTest, TheNameFieldKeepsTwentyCharacters) {
    CCharacterMake& make = Make();
    CIMEEdit& edit = g_Input.m_IMEEdit;
    edit.SetText(u"Abcdefghijklm");
    edit.OnComposition(u"ni", 2);
    make.Render();
    EXPECT_EQ(std::u16string(make.m_Name), u"Abcdefghijklm") << "no Hangul: the committed text";
    EXPECT_EQ(edit.m_nMaxLength, 13);
    // A composition begun under a longer limit (another field's) outlasts the change of limit.
    edit.m_nMaxLength = 30;
    edit.OnComposition(u"\uD55C\uD55C\uD55C\uD55C\uD55C\uD55C\uD55C\uD55C\uD55C\uD55C", 10);
    make.Render();
    // 13 committed characters and 10 composed ones make 23; the first 7 of the composition fill
    // the name up to 20.
    EXPECT_EQ(std::u16string(make.m_Name),
              u"Abcdefghijklm\uD55C\uD55C\uD55C\uD55C\uD55C\uD55C\uD55C");
    EXPECT_EQ(make.m_Name[CCharacterMake::kNameLength - 1], u'\0');
    // The edit field belongs to the global g_Input and would carry its text into the next test.
    edit.Reset();
}

// Against the scripted server over the program's connection.
class CharMakeServerTest : public CharMakeTest {
protected:
    void SetUp() override {
        CharMakeTest::SetUp();
        SetRequestTransport(nullptr);
        PacketCipher_Reset();
        CServerConnection& c = GetServerConnection();
        c.Reset();
        c.CreateSocketWindow();
        c.SetHandler(&m_net);
        c.SetCipher(&GetPacketFrameCipher());
    }
    // The connection was given the address of m_net, so it is reset while the fixture is still
    // whole.
    void TearDown() override {
        GetServerConnection().Reset();
        PacketCipher_Reset();
        CharMakeTest::TearDown();
    }
    // Port 0 lets the system pick a free port, so the client must ask the server for the real one
    // after Start.
    void Serve(const char* address, const velmor::test::CreationServerPlan& plan) {
        ASSERT_TRUE(m_server.Start(address, 0, velmor::test::CreationServerScript(plan)));
        ASSERT_EQ(ConnectServer(m_server.Address().c_str(), m_server.Port()), 0);
    }
    void SetName(const std::u16string& name) {
        CCharacterMake& make = Make();
        std::fill(std::begin(make.m_Name), std::end(make.m_Name), u'\0');
        std::copy(name.begin(), name.end(), make.m_Name);
    }
    // Ultimate, a female human priest with hair 3, face 2 and height 4.
    void Choose() {
        // The job comes first because a job change resets hair, face and height. The clicks on 1
        // and 2 switch tabs in between, since buttons of another tab do not react.
        ClickButton(CCharacterMake::kJob0 + 5);
        ClickButton(CCharacterMake::kFemale);
        ClickButton(1);
        ClickButton(CCharacterMake::kHair0 + 3);
        ClickButton(CCharacterMake::kFace0 + 2);
        ClickButton(CCharacterMake::kHeight0 + 4);
        ClickButton(2);
        ClickButton(CCharacterMake::kUltimate);
    }
    // Waits until at least n frames have arrived. It returns whatever is there even after a failed
    // wait, so callers check the size before indexing.
    std::vector<velmor::test::ReceivedFrame> Frames(size_t n) {
        EXPECT_TRUE(velmor::test::Eventually([&] { return m_server.Frames().size() >= n; }));
        return m_server.Frames();
    }

    velmor::test::TestServer m_server;
};

TEST_F(CharMakeServerTest, AFreeNameIsCheckedAndTheCharacterCreated) {
    Serve("127.0.0.221", {.nameAnswers = {1}, .createResult = 0});
    CCharacterMake& make = Make(3);
    Choose();
    SetName(u"Mira");
    // Choose() ends on the mode tab; the check is pressed from the first tab.
    ClickButton(0);
    EXPECT_EQ(ClickButton(CCharacterMake::kCheckName), CCharacterMake::kStay);
    EXPECT_EQ(BoxOf(make), "m5580");
    EXPECT_TRUE(make.m_nFlags & CCharacterMake::kFlagNameChecked);
    // The accepted name is kept apart from the field, which lets creation notice an edit made
    // after the check.
    EXPECT_EQ(make.m_CheckedName, u"Mira");

    // Emptied so that front() below is the first load made by creation itself.
    m_made->loads.clear();
    EXPECT_EQ(ClickButton(CCharacterMake::kCreate), CCharacterMake::kCreated);
    const std::vector<velmor::test::ReceivedFrame> frames = Frames(2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].opcode, 0x0119);
    EXPECT_EQ(frames[0].fields, (std::vector<uint8_t>{'M', 'i', 'r', 'a', 0}));
    EXPECT_EQ(frames[1].opcode, 0x0102);
    // slot, race (human), mode + 2, hair, face, height, job, sex, name
    EXPECT_EQ(frames[1].fields,
              (std::vector<uint8_t>{3, 0, 3, 3, 2, 4, 5, 1, 'M', 'i', 'r', 'a', 0}));
    EXPECT_EQ(make.m_nCurrentPreset, -1) << "dressed in the base armour first";
    EXPECT_EQ(m_made->loads.front(), (std::pair<int32_t, int32_t>{0, 0}));
    EXPECT_TRUE(m_server.WaitDone());
}

TEST_F(CharMakeServerTest, ATakenNameSays5046) {
    Serve("127.0.0.222", {.nameAnswers = {0}, .createResult = std::nullopt});
    CCharacterMake& make = Make();
    SetName(u"Mira");
    ClickButton(CCharacterMake::kCheckName);
    EXPECT_EQ(BoxOf(make), "m5046");
    EXPECT_FALSE(make.m_nFlags & CCharacterMake::kFlagNameChecked);
    EXPECT_TRUE(m_server.WaitDone());
}

// A refusal shows its box, keeps the reply code the handler set and voids the check.
class CharMakeRefusalTest : public CharMakeServerTest {
protected:
    // Runs one session in which the name passes and creation is refused. The name is checked
    // before the switch to the mode tab, and a mode must be chosen or creation would stop at box
    // 5045 without a request.
    void Refused(const char* address, uint8_t result, const std::string& box) {
        Serve(address, {.nameAnswers = {1}, .createResult = result});
        CCharacterMake& make = Make();
        SetName(u"Mira");
        ClickButton(CCharacterMake::kCheckName);
        ClickButton(2);
        ClickButton(CCharacterMake::kBasic);
        EXPECT_EQ(ClickButton(CCharacterMake::kCreate), CCharacterMake::kStay);
        EXPECT_EQ(BoxOf(make), box);
        EXPECT_FALSE(make.m_nFlags & CCharacterMake::kFlagNameChecked);
        // The stored code is the server's result plus one: result 1 leaves 2, result 2 leaves 3.
        EXPECT_EQ(m_net.m_ReplyState, result + 1);
        EXPECT_TRUE(m_server.WaitDone());
    }
};

// The same box as for a name found taken at the check.
TEST_F(CharMakeRefusalTest, ResultOneSays5046) {
    Refused("127.0.0.223", 1, "m5046");
}

TEST_F(CharMakeRefusalTest, ResultTwoSays5500) {
    Refused("127.0.0.224", 2, "m5500");
}

// Creation's own refusals come before any request.
class CharMakeCreateTest : public CharMakeNameTest {};

TEST_F(CharMakeCreateTest, NoModeSays5045BeforeAnythingElseAndAnEditedNameSays5581) {
    CCharacterMake& make = Make();
    EXPECT_EQ(ClickButton(CCharacterMake::kCreate), CCharacterMake::kStay);
    EXPECT_EQ(BoxOf(make), "m5045") << "the name has not even been checked";
    ModalMessageBox* first = make.m_pMessageBox;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(g_nOpenModalBoxes, 1);
    ClickButton(CCharacterMake::kCreate);
    // The count stays at 1, which shows that a new box replaces the old one and does not pile up
    // on it.
    EXPECT_EQ(g_nOpenModalBoxes, 1) << "the box it replaced is gone";

    Check(u"Mira");
    ASSERT_TRUE(make.m_nFlags & CCharacterMake::kFlagNameChecked);
    ClickButton(2);
    ClickButton(CCharacterMake::kBasic);
    make.m_Name[3] = u'o';  // "Miro"
    // The name check has sent a request already; without this the emptiness below would say
    // nothing about creation.
    s_sent.clear();
    EXPECT_EQ(ClickButton(CCharacterMake::kCreate), CCharacterMake::kStay);
    EXPECT_EQ(BoxOf(make), "m5581");
    EXPECT_FALSE(make.m_nFlags & CCharacterMake::kFlagNameChecked);
    EXPECT_TRUE(s_sent.empty());
}

TEST_F(CharMakeCreateTest, ATimeOutLeavesForTheSelectWhichThenDoesNotWait) {
    CCharacterMake& make = Make(1);
    Check(u"Mira");
    ClickButton(2);
    ClickButton(CCharacterMake::kBasic);
    s_sent.clear();
    AdvancingClock clock;
    plat::SetClock(&clock);
    EXPECT_EQ(ClickButton(CCharacterMake::kCreate), CCharacterMake::kLeave);
    plat::SetClock(nullptr);
    ASSERT_EQ(s_sent.size(), 1u);
    // Opcode 0x0102 low byte first, then slot 1, race 0, mode 0 + 2, hair 0, face 0, height 2, job
    // 0, sex 0 and "Mira" with its zero byte.
    EXPECT_EQ(Hex(s_sent[0]), "02 01 01 00 02 00 00 02 00 00 4D 69 72 61 00");
    EXPECT_EQ(m_modal, std::vector<std::string>{"data receving error"});
    EXPECT_EQ(m_net.m_ReplyState, 5);
    EXPECT_FALSE(make.m_nFlags & CCharacterMake::kFlagNameChecked);

    // The select that comes next takes the slots as they are.
    m_make.reset();
    CCharacterSelect select;
    // Under the same clock a wait for the character list would run out and add a second box. The
    // count staying at 1 shows that reply code 5 made the select skip the wait, and the code is
    // back at 0 afterwards.
    plat::SetClock(&clock);
    EXPECT_TRUE(select.LoadScene());
    plat::SetClock(nullptr);
    EXPECT_EQ(m_modal.size(), 1u);
    EXPECT_EQ(m_net.m_ReplyState, 0);
}

TEST_F(CharMakeCreateTest, BackLeavesWithReplyCodeFiveAndQuitCountsAsCreated) {
    CCharacterMake& make = Make();
    EXPECT_EQ(ClickButton(CCharacterMake::kBack), CCharacterMake::kLeave);
    EXPECT_EQ(m_net.m_ReplyState, 5);

    Check(u"Mira");
    ClickButton(2);
    ClickButton(CCharacterMake::kBasic);
    // Set after the name check, so it meets the creation step alone. The box still open is the
    // check's own 5580.
    m_net.m_QuitFlag = 1;
    EXPECT_EQ(ClickButton(CCharacterMake::kCreate), CCharacterMake::kCreated);
    m_net.m_QuitFlag = 0;
    EXPECT_EQ(BoxOf(make), "m5580") << "no box of its own";
}

}  // namespace
}  // namespace lobby_test
