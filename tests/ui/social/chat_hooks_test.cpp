// What the program installs for the chat: the chat window's creator, the word filter of chat-log
// lines and of new names, the filter switch, and the shell's loading of data/filter.txt.
#include <gtest/gtest.h>

#include "shell/program_hooks.h"
#include "shell/shell_services.h"
#include "state/handlers/world_hooks.h"
#include "tables/tables_hooks.h"
#include "tests/support/word_filter_writer.h"
#include "tests/ui/social/chat_window_fixture.h"
#include "ui/lobby/lobby_wait.h"

namespace text_test {
namespace {

class ChatHooksTest : public ChatWindowTest {
protected:
    void SetUp() override {
        ChatWindowTest::SetUp();
        velmor::test::WordFilterFile file;
        file.Ban({"damn"}).Replace({{"foo", "barbarbar"}}).Names({"admin"});
        dir_.Write("data/filter.txt", file.Bytes());
        Mount();
        InstallDefaultShellServices();
        InstallProgramHooks();
    }
    void TearDown() override {
        ResetProgramHooks();
        ResetShellServices();
        ChatWindowTest::TearDown();
    }
};

TEST_F(ChatHooksTest, TheShellLoadsTheWordsAndTheHooksCheckWithThem) {
    ASSERT_TRUE(GetShellServices().loadWordFilter);
    GetShellServices().loadWordFilter();
    ASSERT_NE(WordFilter().FindWord("damn"), nullptr);

    // Chat-log lines: replaced, names not checked.
    char out[260] = {};
    EXPECT_EQ(GetTablesHooks().chat.FilterChatText("x foo y", out, sizeof out), 2);
    EXPECT_STREQ(out, "x barbarbar y");
    EXPECT_EQ(GetTablesHooks().chat.FilterChatText("my admin", out, sizeof out), 0);
    char16_t wide[260] = {};
    EXPECT_EQ(GetTablesHooks().chat.FilterChatTextW(u"x foo y", wide, 260), 2);
    EXPECT_EQ(std::u16string(wide), u"x barbarbar y");

    // New names: names checked, nothing replaced; the text becomes the word found.
    const struct {
        std::u16string name;
        int result;
        std::u16string out;
    } cases[] = {{u"myadmin", 4, u"admin"}, {u"xfooy", 2, u"foo"}, {u"Hero", 0, u"Hero"}};
    for (const auto& c : cases) {
        std::u16string text = c.name;
        EXPECT_EQ(GetLobbyHooks().filterName(text), c.result);
        EXPECT_EQ(text, c.out);
    }
    g_Settings.USER.USE_FILTER = 0;
    EXPECT_FALSE(GetLobbyHooks().wordFilterOn());
    g_Settings.USER.USE_FILTER = 1;
    EXPECT_TRUE(GetLobbyHooks().wordFilterOn());
}

TEST_F(ChatHooksTest, TheManagerMakesTheRealChatWindow) {
    std::unique_ptr<CChat> chat = CWindowCreators::Get().CreateAs<CChat>(WindowClass::Chat);
    ASSERT_NE(dynamic_cast<CChatWindow*>(chat.get()), nullptr);
    chat.reset();
    // Without a window manager a received whisper's name goes nowhere.
    GetWorldHandlerHooks().addWhisperName("Bob");
}

}  // namespace
}  // namespace text_test
