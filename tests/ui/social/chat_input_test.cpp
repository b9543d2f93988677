// The chat input line: opening it with its hotkeys, the whisper history, and what a typed line
// sends or refuses.
#include <gtest/gtest.h>

#include "tests/support/word_filter_writer.h"
#include "tests/ui/social/chat_window_fixture.h"

namespace text_test {
namespace {

using velmor::test::CapturedChatLine;

// Adds nothing to the shared fixture. The tests give keys with Keys and whole lines with Type,
// then look at the requests Sent returns, the notices in H().chat and the window's own state.
class ChatInputTest : public ChatWindowTest {};

TEST_F(ChatInputTest, EnterOpensTheLineAndModifiersPickTheMode) {
    Chat();
    EXPECT_EQ(Keys({kEnter}), 1);
    EXPECT_TRUE(Chat().InputOpen());
    EXPECT_EQ(g_bChatInputActive, 1);
    EXPECT_EQ(g_bTextInputActive, 1);
    EXPECT_TRUE(H().ime.textInput);

    const struct {
        uint8_t modifier;
        int32_t mode;
        std::u16string prefix;
    } cases[] = {{kLeftControl, 2, u"@ "},
                 {kLeftAlt, 3, u"# "},
                 {kLeftShift, 4, u"$ "},
                 {kRightShift, 5, u"~ "}};
    // The line is already open when the loop starts and stays open through it, so each row also
    // shows that a hotkey switches the mode of an open line. The prefix is replaced and not added
    // to: after the Control row's "@ " the Alt row leaves just "# ".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(Keys({kEnter, c.modifier}), 1);
        EXPECT_EQ(Chat().Mode(), c.mode);
        EXPECT_EQ(Chat().HotMode(), c.mode);
        EXPECT_EQ(g_Input.m_IMEEdit.GetText(), c.prefix);
        // Letting Enter go after the modifier sends nothing: that press was the hotkey's.
        EXPECT_EQ(Keys({}), 0);
        EXPECT_TRUE(Chat().InputOpen());
        EXPECT_TRUE(Sent().empty());
    }

    // The close key first drops the hot mode and re-opens the line bare, then closes it.
    EXPECT_EQ(Keys({kEscape}), 1);
    EXPECT_EQ(Chat().Mode(), 0);
    EXPECT_EQ(Chat().HotMode(), 0);
    EXPECT_TRUE(Chat().InputOpen());
    EXPECT_EQ(g_Input.m_IMEEdit.GetText(), u"");
    Keys({kEscape});
    EXPECT_FALSE(Chat().InputOpen());
    EXPECT_EQ(g_bChatInputActive, 0);
    EXPECT_EQ(g_bTextInputActive, 0);
    EXPECT_FALSE(H().ime.textInput);
}

TEST_F(ChatInputTest, ShiftZOpensAWhisper) {
    Chat();
    // The key lists follow the order of the button states, this frame and then the one before.
    // Shift is in both and Z only in the first, so Z counts as newly pressed while Shift was
    // already held.
    H().Frame(-100, -100, kButtonUp, kButtonUp, {kLeftShift, kZ}, {kLeftShift});
    EXPECT_EQ(Chat().Update(), 1);
    EXPECT_EQ(Chat().Mode(), 1);
    EXPECT_EQ(g_Input.m_IMEEdit.GetText(), u"! ");
}

TEST_F(ChatInputTest, WhisperHistoryKeepsTenAndSkipsPrefixesOfListedNames) {
    // Eleven names, Name0 to Name10, go into a history of ten. Name0 falls off the front, Name1
    // becomes the oldest, and the cursor rests on the newest at index 9.
    for (int i = 0; i < 11; ++i) {
        Chat().AddWhisperName(("Name" + std::to_string(i)).c_str());
    }
    ASSERT_EQ(Chat().WhisperHistory().size(), 10u);
    EXPECT_EQ(Chat().WhisperHistory().front(), "Name1");
    EXPECT_EQ(Chat().WhisperCursor(), 9);

    CChatWindow& chat = Chat();
    // Build empties the history, so the second half starts without the ten names above. "Bob" is
    // then skipped because the listed "Bobby" begins with it, and the empty name is skipped too,
    // which leaves two entries.
    chat.Build();
    chat.AddWhisperName("Bobby");
    chat.AddWhisperName("Bob");
    chat.AddWhisperName("");
    chat.AddWhisperName("Ann");
    EXPECT_EQ(std::vector<std::string>(chat.WhisperHistory().begin(), chat.WhisperHistory().end()),
              (std::vector<std::string>{"Bobby", "Ann"}));
}

TEST_F(ChatInputTest, TabCyclesTheWhisperHistory) {
    Chat().AddWhisperName("Ann");
    Chat().AddWhisperName("Bob");
    // Beginning a whisper to Cid sets the target but neither lists him nor moves the cursor, which
    // still points at Bob, index 1 of two. The first Tab therefore wraps to index 0, Ann, and the
    // second returns to Bob. Each Tab also rewrites the name in the line.
    Chat().BeginWhisper("Cid");
    ASSERT_EQ(Chat().HotMode(), 1);
    ASSERT_EQ(Chat().WhisperCursor(), 1);
    Keys({kTab});
    EXPECT_EQ(Chat().WhisperTarget(), u"Ann") << "from the last back to the first";
    EXPECT_EQ(g_Input.m_IMEEdit.GetText(), u"! Ann ");
    Keys({kTab});
    EXPECT_EQ(Chat().WhisperTarget(), u"Bob");
}

// In the text requests a count byte precedes the UTF-16 units, low byte first, and includes the
// ending zero: "hi" gives 03, then 68 00 69 00 00 00. A whisper puts the target's name, padded
// with zeros, before that count. The mode prefix is not sent, and "/oneshot" goes out as ordinary
// text with its slash, counted as 09.
TEST_F(ChatInputTest, TypedLinesBecomeRequests) {
    const struct {
        std::u16string line;
        uint8_t auth;
        const char* request;  // "" nothing
    } cases[] = {
        {u"hi", 100, "01 11 03 68 00 69 00 00 00"},
        {u"hi", 5, "01 f1 03 68 00 69 00 00 00"},
        {u"@ yo", 100, "05 11 03 79 00 6f 00 00 00"},
        {u"# yo", 100, "04 11 03 79 00 6f 00 00 00"},
        {u"~ yo", 100, "11 11 03 79 00 6f 00 00 00"},
        {u"! Bob hey",
         100,
         "02 11 42 6f 62 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
         " 04 68 00 65 00 79 00 00 00"},
        {u"! Bob", 100, ""},
        {u"!    ", 100, ""},
        {u"   ", 100, ""},
        {u"/party Ann", 100, "09 0b 41 6e 6e 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {u"/oneshot", 5, "01 f1 09 2f 00 6f 00 6e 00 65 00 73 00 68 00 6f 00 74 00 00 00"},
        {u"/foo", 100, ""},
    };
    // The rows share one window, so their order matters: "! Bob" leaves a target behind, and the
    // blank whisper line after it clears that target again, which the check below the loop relies
    // on.
    for (const auto& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.line));
        g_GameData.m_AuthLevel = c.auth;
        Type(c.line);
        // Sent returns only what was sent since the last call, so every row must take its requests
        // even when it expects none.
        const std::vector<std::string> sent = Sent();
        if (c.request[0] == '\0') {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], Hex(c.request));
        }
        // The line closes after each of these rows, including those that send nothing.
        EXPECT_FALSE(Chat().InputOpen());
    }
    EXPECT_EQ(Chat().WhisperTarget(), u"") << "the last whisper line named nobody";
}

TEST_F(ChatInputTest, AWhisperLineNamesItsTarget) {
    // With a name and no text there is nothing to send, but the line still sets the target, the
    // mode and the history. The next opening then starts from that name.
    Type(u"! Bob");
    EXPECT_EQ(Chat().WhisperTarget(), u"Bob");
    EXPECT_EQ(Chat().Mode(), 1);
    ASSERT_EQ(Chat().WhisperHistory().size(), 1u);
    EXPECT_EQ(Chat().WhisperHistory()[0], "Bob");
    Chat().BeginInput();
    EXPECT_EQ(g_Input.m_IMEEdit.GetText(), u"! Bob ");
}

TEST_F(ChatInputTest, TradeMessagesArePaced) {
    H().clock.SetMilliseconds(100000);
    Type(u"$ x");
    EXPECT_EQ(Sent(), std::vector<std::string>{Hex("03 11 02 78 00 00 00")});
    // Three seconds after the first message the next is refused, and the notice carries 7, the
    // whole wait in seconds and not the 4 that are left.
    H().clock.SetMilliseconds(103000);
    Type(u"$ x");
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(H().chat.size(), 1u);
    EXPECT_EQ(H().chat[0].id, 5518);
    EXPECT_EQ(H().chat[0].type, 13);
    EXPECT_EQ(H().chat[0].number, 7);
    // This is 7001 ms after the message that was sent but only 4001 ms after the refused one, so a
    // refusal does not restart the wait.
    H().clock.SetMilliseconds(107001);
    Type(u"$ x");
    EXPECT_EQ(Sent().size(), 1u);

    H().chat.clear();
    g_GameData.m_Level = 9;
    // The clock is moved far past the wait, so the refusal here can only come from the level.
    H().clock.SetMilliseconds(200000);
    Type(u"$ x");
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(H().chat.size(), 1u);
    EXPECT_EQ(H().chat[0].id, 5527);
    EXPECT_EQ(H().chat[0].number, 10);
}

TEST_F(ChatInputTest, RefusalsAndPartyCommands) {
    // Puts the player in a union with the given role and fills the party map with that many blank
    // members under keys 0 to members - 1. In the rows below, role 0 is the leader, role 2 a plain
    // member, and 30 members make the union full.
    const auto setUnion = [](int32_t role, size_t members) {
        g_GameData.m_InUnion = 1;
        g_GameData.m_UnionRole = role;
        for (size_t i = 0; i < members; ++i) {
            g_GameData.m_PartyMap.Set(static_cast<unsigned long>(i), new PARTY_DATA());
        }
    };
    // One command and the state it is typed in. A message of 0 means no notice is expected, and an
    // empty request means nothing may be sent.
    struct Case {
        const char* name;
        std::function<void()> state;
        std::u16string line;
        int32_t message;
        int32_t type;
        const char* request;
    };
    const Case cases[] = {
        {"plain union member", [&] { setUnion(2, 3); }, u"/party Ann", 6540, 7, ""},
        {"full union", [&] { setUnion(0, 30); }, u"/party Ann", 6539, 7, ""},
        {"union leader", [&] { setUnion(0, 3); }, u"/party Ann", 203, 7, "18 0b 41 6e 6e"},
        {"join in a party", [] { g_GameData.m_InParty = 1; }, u"/join x", 6537, 7, ""},
        {"join alone", [] {}, u"/join x", 0, 0, "11 0b 78"},
        {"unknown GM command", [] { g_GameData.m_AuthLevel = 5; }, u"/foo", 253, 13, ""},
        {"duel give-up", [] { g_GameData.m_Duel.duelState = 2; }, u"/giveup", 0, 0, "06 24"},
        {"no duel", [] {}, u"/giveup", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The defaults must come back before the row's state is applied; otherwise the union,
        // party or duel of an earlier row would decide the answer to a later one.
        g_GameData.RestoreDefaults();
        g_GameData.m_Level = 10;
        H().chat.clear();
        c.state();
        Type(c.line);
        if (c.message != 0) {
            ASSERT_EQ(H().chat.size(), 1u);
            EXPECT_EQ(H().chat[0].id, c.message);
            EXPECT_EQ(H().chat[0].type, c.type);
        } else {
            EXPECT_TRUE(H().chat.empty());
        }
        const std::vector<std::string> sent = Sent();
        if (c.request[0] == '\0') {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            const std::string head = Hex(c.request);
            // Only the start of the request is compared, so a row gives the leading bytes and the
            // name without the rest.
            EXPECT_EQ(sent[0].substr(0, head.size()), head);
        }
    }
}

TEST_F(ChatInputTest, BannedWordsKeepTheLineOpen) {
    velmor::test::WordFilterFile file;
    file.Ban({"damn"}).Replace({{"foo", "bar"}});
    WordFilter().LoadText(file.Text());
    // The mixed case shows that a banned word is found whatever its case, while the notice's
    // parameter keeps the spelling that was typed.
    Type(u"DaMn it");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Chat().InputOpen());
    ASSERT_EQ(H().chat.size(), 1u);
    EXPECT_EQ(H().chat[0].id, 250);
    EXPECT_EQ(H().chat[0].type, 36);
    EXPECT_EQ(plat::Utf16ToUtf8(g_MsgParams.ParamP), "DaMn");

    // The refused text is still in the open line, and Type replaces it. The filter then turns "a
    // foo" into "a bar", five characters and the ending zero, hence the count 06.
    Type(u"a foo");
    EXPECT_EQ(Sent(),
              std::vector<std::string>{Hex("01 11 06 61 00 20 00 62 00 61 00 72 00 00 00")});
    // A GM's lines are not filtered.
    g_GameData.m_AuthLevel = 1;
    Type(u"damn");
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(ChatInputTest, PendingCompositionOrNoCharacterKeepTheLine) {
    Chat().BeginInput();
    g_Input.m_IMEEdit.SetText(u"hi");
    // While the input method still holds an unfinished composition, Enter must not send the line,
    // or the text would go out without the part being composed.
    g_Input.m_IMEEdit.OnComposition(u"x", 1);
    Keys({kEnter});
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Chat().InputOpen());
    // Ends the composition, so that the second half fails to send only because there is no
    // character.
    g_Input.m_IMEEdit.OnComposition(u"", 0);

    g_WorldMgr.myCharacter = nullptr;
    Type(u"hi");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Chat().InputOpen());
}

TEST_F(ChatInputTest, WhisperFromTheManager) {
    Chat().BeginWhisper("Zed");
    EXPECT_TRUE(Chat().InputOpen());
    EXPECT_EQ(g_Input.m_IMEEdit.GetText(), u"! Zed ");
    // While the line is open only the target changes.
    Chat().BeginWhisper("Amy");
    EXPECT_EQ(Chat().WhisperTarget(), u"Amy");
    EXPECT_EQ(g_Input.m_IMEEdit.GetText(), u"! Zed ");

    Keys({kEscape});  // hot mode off
    Keys({kEscape});  // closed
    std::u16string name = u"Kim";
    // The name and the flag are set directly on the window, and the next BeginInput picks them up.
    // The copy brings no ending zero, so it is written separately.
    std::copy(name.begin(), name.end(), Chat().m_WhisperName);
    Chat().m_WhisperName[name.size()] = u'\0';
    Chat().m_bWhisper = 1;
    Chat().BeginInput();
    EXPECT_EQ(Chat().Mode(), 1);
    EXPECT_EQ(g_Input.m_IMEEdit.GetText(), u"! Kim ");
}

}  // namespace
}  // namespace text_test
