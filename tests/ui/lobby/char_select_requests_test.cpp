// The character select's requests and their waits: delete and restore, the rename with its name
// rules and the server's answers, and entering the game, with the move to another game server.
// The server is played by the request transport, which answers each request as it goes out.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "shell/scenes.h"
#include "net/cipher/packet_cipher.h"
#include "net/cipher/packet_frame_cipher.h"
#include "net/server_connection.h"
#include "platform/core/clock.h"
#include "platform/ime/ime.h"
#include "tests/support/loopback_address.h"
#include "tests/ui/lobby/char_select_fixture.h"
#include "tools/testserver/test_server.h"

namespace lobby_test {
namespace {

// Takes the character select through delete, restore, rename and entry, and checks the bytes sent,
// the state left in m_net and g_GameData, and the boxes shown. A test marks slot 0 as needed,
// selects it, installs s_reply and clicks; the reply calls one of m_net's packet handlers or sets
// its fields from inside the send. Where no fitting answer comes, an AdvancingClock is installed
// around the click that waits. The fixtures build on each other: one character, then the fields
// that entry copies, then a server connection for the move.
constexpr uint32_t kId = 0x01020304;

class CharSelectRequestTest : public CharSelectTest {
protected:
    void SetUp() override {
        CharSelectTest::SetUp();
        Occupy(0, kId, "Aldric", 0);
    }
    void TearDown() override {
        // The clocks are locals of the tests, so the global pointer must not be left on one of
        // them.
        plat::SetClock(nullptr);
        CharSelectTest::TearDown();
    }
    // The selected first slot.
    CCharacterSelect& Selected() {
        // The slot's flags decide what this click opens: flags[0] the name box, flags[1] the
        // restore box, neither of them no box. Set them before the call.
        ClickSlot(0);
        EXPECT_EQ(Screen().m_nSelectedSlot, 0);
        return Screen();
    }
    // What went out, as hex.
    static std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& r : s_sent) {
            out.push_back(Hex(r));
        }
        return out;
    }
    static uint16_t Opcode(const std::vector<uint8_t>& r) {
        // The opcode comes first, low byte first: 03 01 gives 0x0103.
        return static_cast<uint16_t>(r[0] | r[1] << 8);
    }
};

TEST_F(CharSelectRequestTest, DeleteAsksInYellowThenMarksTheCharacter) {
    CCharacterSelect& screen = Selected();
    ClickDelete();
    ASSERT_NE(screen.m_pMessageBox, nullptr);
    EXPECT_EQ(BoxText(screen.m_pMessageBox), "m5064");
    EXPECT_EQ(screen.m_pMessageBox->m_Color[2], 0) << "yellow";
    EXPECT_EQ(screen.m_pMessageBox->m_bEnterEnabled, 0);

    // Installed after the question is open, as the request goes out with the OK. The answer
    // carries result 0 and the same id.
    s_reply = [this](const std::vector<uint8_t>& r) {
        if (Opcode(r) == 0x0103) {
            m_net.OnPacket_0103(0, kId);
        }
    };
    ClickOk();
    // Opcode 0x0103, then the id 0x01020304, both low byte first. The four bytes of kId differ, so
    // a wrong byte order would show.
    EXPECT_EQ(Sent(), std::vector<std::string>{"03 01 04 03 02 01"});
    EXPECT_EQ(m_net.m_CharSlots[0].flags[1], 1);
    EXPECT_EQ(m_net.m_CharSlots[0].charId, kId) << "the character stays, marked";
    EXPECT_EQ(screen.m_nSelectedSlot, -1);
    EXPECT_EQ(BoxText(screen.m_pMessageBox), "m10092");
    // The screen has given up its preview together with the selection, so m_preview is not used
    // from here on.
    EXPECT_EQ(screen.m_pPreview, nullptr);
    EXPECT_EQ(screen.m_SlotButtons[0].m_bSelected, 0);

    // No live character is left: closing the notice asks to go back.
    ClickInfoOk();
    EXPECT_EQ(screen.m_pMessageBox, nullptr);
    ASSERT_NE(screen.m_pNoCharacterBox, nullptr);
    EXPECT_EQ(BoxText(screen.m_pNoCharacterBox), "m10098");
    EXPECT_EQ(ClickCancel(), 2) << "Cancel stays";
    EXPECT_EQ(screen.m_pNoCharacterBox, nullptr);
}

TEST_F(CharSelectRequestTest, OkOnTheNoCharacterBoxEmptiesTheSlotsAndGoesBack) {
    // Marks the one character before the screen is built, so there is no live one from the start
    // and turning down the restore leads straight to the no-character box.
    m_net.m_CharSlots[0].flags[1] = 1;
    CCharacterSelect& screen = Screen();
    ClickSlot(0);  // the restore box
    ASSERT_NE(screen.m_pRestoreBox, nullptr);
    ClickCancel();
    ASSERT_NE(screen.m_pNoCharacterBox, nullptr);
    EXPECT_EQ(ClickOk(), 4);
    for (const CHARSELECT_SLOT& s : m_net.m_CharSlots) {
        EXPECT_EQ(s.charId, 0u);
        // Also cleared in the slots that never had a character, where DescribeAll had set it.
        EXPECT_EQ(s.filled, 0u);
    }
}

TEST_F(CharSelectRequestTest, AReplyForAnotherCharacterDoesNotEndTheWait) {
    CCharacterSelect& screen = Selected();
    ClickDelete();
    // An answer does arrive, but for id 0x01020305. The wait goes on until its time runs out, the
    // mark is not set and the question box is closed.
    s_reply = [this](const std::vector<uint8_t>&) { m_net.OnPacket_0103(0, kId + 1); };
    AdvancingClock clock;
    // In place just for the click that waits; with the default clock the timeout would take its
    // full real time.
    plat::SetClock(&clock);
    ClickOk();
    plat::SetClock(nullptr);
    EXPECT_EQ(m_modal, std::vector<std::string>{"Data Receving Error"});
    EXPECT_EQ(m_net.m_CharSlots[0].flags[1], 0);
    EXPECT_EQ(screen.m_nSelectedSlot, 0) << "the selection stays";
    EXPECT_EQ(screen.m_pMessageBox, nullptr);
}

TEST_F(CharSelectRequestTest, RestoreOffersItselfAndClearsTheMark) {
    m_net.m_CharSlots[0].flags[1] = 1;
    CCharacterSelect& screen = Selected();
    ASSERT_EQ(BoxText(screen.m_pRestoreBox), "m10093");
    ASSERT_NE(m_preview, nullptr);
    // The preview of a marked character has state 2; the restore below brings it to 0.
    EXPECT_EQ(m_preview->transparency, 2);
    // Answers the restore request alone, with result 0 and the selected id, which is what takes
    // the mark off the slot.
    s_reply = [this](const std::vector<uint8_t>& r) {
        if (Opcode(r) == 0x010F) {
            m_net.OnPacket_010F(0, kId);
        }
    };
    ClickOk();
    EXPECT_EQ(Sent(), std::vector<std::string>{"0F 01 04 03 02 01"});
    EXPECT_EQ(m_net.m_CharSlots[0].flags[1], 0);
    EXPECT_EQ(m_preview->transparency, 0);
    EXPECT_EQ(screen.m_StartButton.m_bEnabled, 1);
    EXPECT_EQ(BoxText(screen.m_pMessageBox), "m10094");
}

// Each row sets a name, a language, the filter's result and the privilege, and gives the expected
// outcome. "ab" and " abc" are refused with m5039. An underscore is refused in language 4 but
// passes in 1. Filter result 0 passes, 1 and 2 show m5042, 4 shows m5043 with the text the filter
// left, and 3 and -1 refuse without a box. A privileged user passes even with result 1.
TEST_F(CharSelectRequestTest, TheNameRulesRefuseWithTheirBoxes) {
    struct Case {
        const char16_t* name;
        int32_t language;
        int filterResult;
        uint32_t privileged;
        bool passes;
        const char* box;
    };
    const Case cases[] = {
        {u"ab", 4, 0, 0, false, "m5039"},   {u" abc", 4, 0, 0, false, "m5039"},
        {u"ab_c", 4, 0, 0, false, "m5040"}, {u"ab_c", 1, 0, 0, true, ""},
        {u"Aldo", 4, 0, 0, true, ""},       {u"Aldo", 4, 1, 0, false, "m5042"},
        {u"Aldo", 4, 2, 0, false, "m5042"}, {u"Aldo", 4, 4, 0, false, "m5043 ald"},
        {u"Aldo", 4, 3, 0, false, ""},      {u"Aldo", 4, -1, 0, false, ""},
        {u"Aldo", 4, 1, 1, true, ""},
    };
    CCharacterSelect& screen = Screen();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        // Removes the box of the row before; otherwise a row that expects no box would read the
        // old text.
        ModalMessageBox::Delete(screen.m_pMessageBox);
        g_Settings.LOGIN.LANGUAGE = c.language;
        g_GameData.m_IsGameMaster = c.privileged;
        int filtered = 0;
        // Captures this pass's row and counter by reference, so the hook is valid for this pass
        // only and is set anew in the next.
        GetLobbyHooks().filterName = [&](std::u16string& text) {
            ++filtered;
            if (c.filterResult == 4) {
                text = u"ald";
            }
            return c.filterResult;
        };
        // The copy below writes no terminator, so the buffer is zeroed first; otherwise the tail
        // of a longer earlier name would stay behind a shorter one.
        std::fill(std::begin(screen.m_NewName), std::end(screen.m_NewName), u'\0');
        std::u16string(c.name).copy(screen.m_NewName, 20);
        EXPECT_EQ(screen.CheckNewName(), c.passes);
        EXPECT_EQ(BoxText(screen.m_pMessageBox), c.box);
        if (c.privileged != 0) {
            EXPECT_EQ(filtered, 0) << "the privileged skip the filter";
        }
    }
    // Both settings are globals that outlive the test, so they are put back for the tests that
    // follow.
    g_Settings.LOGIN.LANGUAGE = 4;
    g_GameData.m_IsGameMaster = 0;
}

TEST_F(CharSelectRequestTest, TheNameBoxAttachesTheInputMethodAndEmptiesTheEdit) {
    plat::ScriptedIme ime;
    plat::SetIme(&ime);
    // Old text is left in the edit on purpose, so that finding it empty later proves that opening
    // the box cleared it.
    g_Input.m_IMEEdit.SetText(u"old");
    m_net.m_CharSlots[0].flags[0] = 1;
    CCharacterSelect& screen = Selected();
    ASSERT_NE(screen.m_pRenameBox, nullptr);
    EXPECT_TRUE(ime.textInput);
    EXPECT_EQ(ime.textInputStarts, 1);
    EXPECT_TRUE(g_Input.m_IMEEdit.GetText().empty());
    plat::SetIme(nullptr);
}

TEST_F(CharSelectRequestTest, EnterInTheNameBoxTogglesTheFocusAndNeverConfirms) {
    m_net.m_CharSlots[0].flags[0] = 1;
    // Enter held when the box opens does not count.
    m_input.SetKey(kKeyEnter, true);
    CCharacterSelect& screen = Selected();
    ASSERT_NE(screen.m_pRenameBox, nullptr);
    EXPECT_EQ(screen.m_bNameFocus, 1);
    // Enter is still down from before the box opened, so this frame brings no new press and the
    // focus stays at 1. The pointer rests in the corner with the button up, so nothing is clicked.
    Frame(0, 0, false);
    EXPECT_EQ(screen.m_bNameFocus, 1);
    m_input.SetKey(kKeyEnter, false);
    // A frame with the key up has to pass before the next press counts. The focus then goes 1 to 0
    // on the press, stays 0 while the key is held, and returns to 1 on the next press.
    Frame(0, 0, false);
    m_input.SetKey(kKeyEnter, true);
    Frame(0, 0, false);
    EXPECT_EQ(screen.m_bNameFocus, 0);
    Frame(0, 0, false);
    EXPECT_EQ(screen.m_bNameFocus, 0) << "held: one press";
    m_input.SetKey(kKeyEnter, false);
    Frame(0, 0, false);
    m_input.SetKey(kKeyEnter, true);
    Frame(0, 0, false);
    EXPECT_EQ(screen.m_bNameFocus, 1);
    EXPECT_EQ(screen.m_nRenameStage, 0);
    EXPECT_NE(screen.m_pRenameBox, nullptr) << "Enter never confirms";
    EXPECT_TRUE(s_sent.empty());
}

// Answer 1 renames. 2 shows m5046, 3 shows m5041, and 9 is treated like 3. After a refusal the old
// name stays and the name box comes back in its first stage with an empty name.
TEST_F(CharSelectRequestTest, TheServersAnswerToTheNewName) {
    struct Case {
        uint8_t reply;
        const char* box;
        bool renamed;
    };
    for (const Case c : {Case{1, "", true}, Case{2, "m5046", false}, Case{3, "m5041", false},
                         Case{9, "m5041", false}}) {
        SCOPED_TRACE(int(c.reply));
        // Drops the last pass's screen so that Selected() builds a new one. Occupy then brings
        // back the name Aldric and clears the flags, and the rename mark is set after it.
        m_screen.reset();
        s_sent.clear();
        Occupy(0, kId, "Aldric", 0);
        m_net.m_CharSlots[0].flags[0] = 1;
        CCharacterSelect& screen = Selected();
        ASSERT_NE(screen.m_pRenameBox, nullptr);
        screen.m_bNameFocus = 0;
        // The name is written straight into the buffer, with the focus off, instead of being
        // typed.
        std::u16string(u"Brannoc").copy(screen.m_NewName, 20);
        ClickOk();
        ASSERT_EQ(screen.m_nRenameStage, 1);
        EXPECT_EQ(BoxText(screen.m_pRenameBox), "m10091 Brannoc?");
        // Set between the two clicks: the first OK just moves on to the question with the new
        // name, and the second sends. It also replaces the last pass's reply, which refers to that
        // pass's row.
        s_reply = [&](const std::vector<uint8_t>&) { m_net.OnPacket_010E(c.reply); };
        ClickOk();
        ASSERT_EQ(s_sent.size(), 1u);
        // Opcode 0x010E, the id low byte first, then the name in single bytes (42 is B), filled up
        // with zeros to a fixed length.
        EXPECT_EQ(Hex(s_sent[0]),
                  "0E 01 04 03 02 01 42 72 61 6E 6E 6F 63 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                  "00");
        EXPECT_EQ(BoxText(screen.m_pMessageBox), c.box);
        if (c.renamed) {
            EXPECT_STREQ(m_net.m_CharSlots[0].name, "Brannoc");
            EXPECT_EQ(m_net.m_CharSlots[0].flags[0], 0);
            EXPECT_EQ(screen.m_pRenameBox, nullptr);
        } else {
            EXPECT_STREQ(m_net.m_CharSlots[0].name, "Aldric");
            ASSERT_NE(screen.m_pRenameBox, nullptr) << "the name box opens again";
            EXPECT_EQ(screen.m_nRenameStage, 0);
            EXPECT_EQ(screen.m_NewName[0], u'\0');
        }
    }
}

TEST_F(CharSelectRequestTest, ARenameWithoutAnAnswerSaysSoAndAsksAgain) {
    m_net.m_CharSlots[0].flags[0] = 1;
    CCharacterSelect& screen = Selected();
    screen.m_bNameFocus = 0;
    std::u16string(u"Brannoc").copy(screen.m_NewName, 20);
    ClickOk();
    // The first OK leads to the confirming question and waits for nothing, so the clock is needed
    // for the second click alone. With no reply installed, that wait runs out.
    AdvancingClock clock;
    plat::SetClock(&clock);
    ClickOk();
    plat::SetClock(nullptr);
    EXPECT_EQ(m_modal, std::vector<std::string>{"Data Receving Error"});
    ASSERT_NE(screen.m_pRenameBox, nullptr);
    EXPECT_EQ(screen.m_nRenameStage, 0);
}

// Gives slot 0 a different value in each field that entry should carry over, so a value copied to
// the wrong place shows up in the comparison.
class CharSelectEnterTest : public CharSelectRequestTest {
protected:
    void SetUp() override {
        CharSelectRequestTest::SetUp();
        CHARSELECT_SLOT& s = m_net.m_CharSlots[0];
        s.value = 1000000;
        s.level = 33;
        s.bytes[0] = 2;  // race
        s.bytes[5] = 4;  // job
        s.bytes[6] = 1;  // sex
        s.values[0] = 9;
        // Ends up in g_GameData.m_Stat[5]: the index in the slot's values is one higher than in
        // the stats.
        s.values[6] = 66;
        s.block3[23] = 0x33;
        // Writes to the same log as the preview, which makes the order of begin, pose and end
        // visible.
        GetLobbyHooks().beginPortrait = [this](uint8_t race, uint8_t job, uint8_t sex) {
            m_log.push_back("portrait " + std::to_string(race) + " " + std::to_string(job) + " " +
                            std::to_string(sex));
        };
        GetLobbyHooks().endPortrait = [this] { m_log.push_back("portrait end"); };
    }
};

TEST_F(CharSelectEnterTest, StartSendsTheSelectionAndTheGameStateTakesTheSlot) {
    Selected();
    // Drops the entries made while the screen was loaded and the slot selected, so that just the
    // portrait steps are compared.
    m_log.clear();
    s_reply = [this](const std::vector<uint8_t>& r) {
        if (Opcode(r) == 0x0104) {
            m_net.OnPacket_0104(0, kId);
            m_net.m_ReplyState = 1;  // what the character's data (0x0105) leaves
        }
    };
    EXPECT_EQ(ClickStart(), 1);
    // Two requests go out, 0x0120 and then 0x0104, each with the id. The reply answers the second
    // one; the first gets no answer.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"20 01 04 03 02 01", "04 01 04 03 02 01"}));
    EXPECT_EQ(g_GameData.m_CharId, kId);
    EXPECT_EQ(g_GameData.m_Level, 33u);
    EXPECT_EQ(g_GameData.m_Race, 2);
    EXPECT_EQ(g_GameData.m_Job, 4);
    EXPECT_EQ(g_GameData.m_MapId, 9);
    EXPECT_EQ(g_GameData.m_Stat[5], 66);
    EXPECT_EQ(g_GameData.m_WorldTime.seconds, 1000000u);
    // The 1,000,000 seconds are also broken down into a day and a block; a sum of 0 would mean
    // that this had not been done.
    EXPECT_NE(g_GameData.m_WorldTime.block + g_GameData.m_WorldTime.day, 0) << "split";
    EXPECT_STREQ(g_GameData.m_SelectedCharacter.name, "Aldric");
    EXPECT_EQ(g_GameData.m_SelectedCharacter.block3[23], 0x33);
    EXPECT_EQ(m_log, (std::vector<std::string>{"portrait 2 4 1", "portrait pose", "portrait end"}));
}

TEST_F(CharSelectEnterTest, ADoubleClickStartsLikeTheButtonAndTheFlagIsCleared) {
    CCharacterSelect& screen = Selected();
    s_reply = [this](const std::vector<uint8_t>& r) {
        if (Opcode(r) == 0x0104) {
            m_net.OnPacket_0104(0, kId);
            m_net.m_ReplyState = 1;
        }
    };
    // Sets the flag directly instead of clicking twice. The next frame has the pointer in the
    // corner and the button up, so the flag alone can cause the start.
    screen.m_bDoubleClicked = true;
    EXPECT_EQ(Frame(0, 0, false), 1);
    EXPECT_FALSE(screen.m_bDoubleClicked);
    // Marked for deletion: nothing, and the flag is cleared all the same.
    m_net.m_CharSlots[0].flags[1] = 1;
    s_sent.clear();
    screen.m_bDoubleClicked = true;
    EXPECT_EQ(Frame(0, 0, false), 2);
    EXPECT_FALSE(screen.m_bDoubleClicked);
    EXPECT_TRUE(s_sent.empty());
}

TEST_F(CharSelectEnterTest, TheQuitFlagDuringTheWaitEntersAllTheSame) {
    Selected();
    // No packet handler is called here: the flag alone ends the wait, and the result is 1 as after
    // a real answer.
    s_reply = [this](const std::vector<uint8_t>&) { m_net.m_QuitFlag = 1; };
    EXPECT_EQ(ClickStart(), 1);
}

TEST_F(CharSelectEnterTest, NoAnswerSaysSoAndStays) {
    Selected();
    AdvancingClock clock;
    plat::SetClock(&clock);
    // With s_reply unset the selection is never answered; the wait runs out and the result 2 keeps
    // the player on this screen.
    EXPECT_EQ(ClickStart(), 2);
    plat::SetClock(nullptr);
    EXPECT_EQ(m_modal, std::vector<std::string>{"Data Receving Error"});
}

// The server names another game server while the selection waits.
class CharSelectMoveTest : public CharSelectEnterTest {
protected:
    void SetUp() override {
        CharSelectEnterTest::SetUp();
        PacketCipher_Reset();
        CServerConnection& c = GetServerConnection();
        // The connection is shared by the whole process, so it is emptied before this test's
        // handler and cipher go in.
        c.Reset();
        c.CreateSocketWindow();
        c.SetHandler(&m_net);
        c.SetCipher(&GetPacketFrameCipher());
        // The bytes of the account id all differ, and the session value runs from 0x51 to 0x60, so
        // order and position can be read off the entry request.
        m_net.m_AccountId = 0x0A0B0C0D;
        for (uint8_t i = 0; i < 16; ++i) {
            m_net.m_SessionValue[i] = static_cast<uint8_t>(0x51 + i);
        }
    }
    void TearDown() override {
        // Done first, because the connection's handler is m_net, a member of this fixture that is
        // about to go away.
        GetServerConnection().Reset();
        PacketCipher_Reset();
        g_SceneState = kSceneStart;
        CharSelectEnterTest::TearDown();
    }
    // The selection is answered by the name of another server at a.b.c.d.
    // The selection answered with the move to the game server at `address` (port 30810).
    void MoveTo(const std::string& address) {
        const std::array<uint8_t, 4> ip = velmor::test::AddressBytes(address);
        // The address is captured by value, because the reply runs long after this function has
        // returned.
        s_reply = [this, ip](const std::vector<uint8_t>& r) {
            if (Opcode(r) == 0x0104) {
                // The first part of the address goes into the lowest byte: parts 1, 2, 3 and 4
                // give 0x04030201.
                m_net.OnPacket_0111(ip[0] | ip[1] << 8 | ip[2] << 16 |
                                    static_cast<uint32_t>(ip[3]) << 24);
            }
        };
    }
};

TEST_F(CharSelectMoveTest, AnUnreachableServerSays10076AndStays) {
    // Nothing listens on the game port there.
    const std::string nowhere = velmor::test::FreeLoopbackAddress({30810});
    SCOPED_TRACE("no game server at " + nowhere);
    Selected();
    MoveTo(nowhere);
    AdvancingClock clock;
    plat::SetClock(&clock);
    EXPECT_EQ(ClickStart(), 2);
    plat::SetClock(nullptr);
    EXPECT_EQ(m_modal, std::vector<std::string>{"m10076"});
    // SetUp left this at 1, so 0 shows that the failed move itself changed it.
    EXPECT_EQ(InGameTransition, 0);
}

TEST_F(CharSelectMoveTest, TheOtherServerTakesTheEntryRequestAndTheOldStateIsEmptied) {
    const std::string at = velmor::test::FreeLoopbackAddress({30810});
    SCOPED_TRACE("the game server at " + at);
    velmor::test::TestServer server;
    // Listens before the selection is sent, since the move connects during that click. The script
    // just waits for "done", so the server sends nothing of its own.
    ASSERT_TRUE(server.Start(at, 30810, velmor::test::ServerScript().WaitFor("done")))
        << testing::PrintToString(server.Failures());
    Selected();
    MoveTo(at);
    // Puts something in a bag and in the bank, so that the zeros checked at the end prove that the
    // old state was cleared.
    g_GameData.m_Bags[0][0].type = 5;
    g_GameData.m_BankItems[3].count = 2;
    std::vector<std::string> steps;
    GetLobbyHooks().clearAuctionLists = [&] { steps.push_back("auction"); };
    bool streamsOnAtReset = false;
    // This hook runs in the middle of the move. It notes the step, checks that both cipher
    // directions are already on, and then sets the fields that let the wait for the new server
    // finish.
    GetSceneHooks().clearWorldSounds = [&] {
        steps.push_back("sounds");
        streamsOnAtReset = PacketCipher().m_SendCipher && PacketCipher().m_ReceiveStream;
        // The new server's answer to the selection.
        m_net.m_CurrentId = kId;
        m_net.m_ReplyState = 1;
    };
    AdvancingClock clock;
    plat::SetClock(&clock);
    EXPECT_EQ(ClickStart(), 1);
    plat::SetClock(nullptr);
    // Opened only after the click has returned, so the server's script is still waiting while the
    // move takes place.
    server.Open("done");
    server.Stop();
    ASSERT_GE(s_sent.size(), 3u);
    // The third request, after 0x0120 and 0x0104: opcode 0xA301, the account id low byte first,
    // then the 16 session bytes in order. It is read from s_sent because requests still go to
    // Capture, even with a real connection open.
    EXPECT_EQ(Hex(s_sent[2]), "01 A3 0D 0C 0B 0A 51 52 53 54 55 56 57 58 59 5A 5B 5C 5D 5E 5F 60");
    EXPECT_EQ(InGameTransition, 1);
    EXPECT_EQ(g_SceneState, kSceneZoneChange);
    EXPECT_TRUE(streamsOnAtReset);
    // The auction lists are emptied before the world sounds; the comparison fixes this order.
    EXPECT_EQ(steps, (std::vector<std::string>{"auction", "sounds"}));
    EXPECT_EQ(g_GameData.m_Bags[0][0].type, 0);
    EXPECT_EQ(g_GameData.m_BankItems[3].count, 0);
    EXPECT_TRUE(m_modal.empty()) << testing::PrintToString(m_modal);
}

}  // namespace
}  // namespace lobby_test
