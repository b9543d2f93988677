// The chat window of a game master of the highest authority, with every message the GM commands
// name given a text of its own ("M<id>", a few with their parameters), the feedback queue of a
// handler object, and the lines and requests the commands leave behind.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/code_page.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tables/text/system_message.h"
#include "tests/support/hex.h"
#include "tests/ui/social/chat_window_fixture.h"
#include "ui/social/gm_command_parser.h"

namespace text_test {

// A 21-byte name field (or `bytes` bytes) in hex.
inline std::string NameHex(const std::string& name, size_t bytes = 21) {
    std::vector<uint8_t> field(bytes, 0);
    std::copy(name.begin(), name.end(), field.begin());
    return velmor::test::ToHex(field);
}
// The name field of "Bob", whom most of the commands name.
inline const std::string kBob = NameHex("Bob");
// A float as its four bytes on the wire.
inline std::string FloatHex(float value) {
    uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    return velmor::test::ToHex(bytes, 4);
}

using Lines = std::vector<std::pair<std::u16string, int32_t>>;  // text, chat type
using Printed = std::vector<std::pair<int32_t, int32_t>>;       // message id, chat type

class GmCommandsTest : public ChatWindowTest {
protected:
    void SetUp() override {
        ChatWindowTest::SetUp();
        for (const int32_t id :
             {218, 255, 256, 257, 258, 259, 260, 261, 262, 263,  264,  265,  266,  267,  268,
              269, 270, 271, 272, 273, 274, 275, 276, 277, 278,  279,  280,  281,  282,  283,
              284, 285, 287, 288, 289, 290, 291, 292, 293, 296,  297,  298,  323,  324,  325,
              326, 327, 328, 329, 330, 336, 461, 923, 924, 2000, 2022, 5289, 5354, 7140, 7141}) {
            SystemMessages().Set(id, u"M" + plat::AnsiToUtf16(std::to_string(id)));
        }
        SystemMessages().Set(294, u"M294 <p> <b>");
        SystemMessages().Set(295, u"M295 <b>");
        SystemMessages().Set(299, u"M299 <b>");
        GetStateHooks().textChatLine = [this](const std::u16string& text, int32_t, int32_t type) {
            lines_.emplace_back(text, type);
        };
        g_pNetWork = &net_;
        g_GameData.m_IsGameMaster = 1;
        g_GameData.m_AuthLevel = 0;
    }
    void TearDown() override {
        g_pNetWork = nullptr;
        GetStateHooks().textChatLine = nullptr;
        ChatWindowTest::TearDown();
    }

    bool Run(const std::u16string& line) { return Chat().ExecuteGmCommand(line.c_str()); }
    // The feedback queue, emptied.
    std::vector<std::u16string> Queue() {
        std::vector<std::u16string> queued(net_.m_CommandTexts.begin(), net_.m_CommandTexts.end());
        net_.m_CommandTexts.clear();
        return queued;
    }
    // The system messages printed, emptied.
    Printed TakePrinted() {
        Printed printed;
        for (const auto& line : H().chat) {
            printed.emplace_back(line.id, line.type);
        }
        H().chat.clear();
        return printed;
    }
    // The chat lines of their own text, emptied.
    Lines TakeLines() { return std::exchange(lines_, {}); }

    // Runs the row's line and compares all it left behind.
    void Check(const struct GmCase& c);

    CNetWork net_;
    Lines lines_;
};

// A table row: the typed line and everything it should leave behind.
struct GmCase {
    std::u16string line;
    std::vector<std::u16string> queued;
    std::vector<std::string> sent;  // spaced hex
    Printed printed = {};
    Lines lines = {};
    bool taken = true;
};

inline void GmCommandsTest::Check(const GmCase& c) {
    SCOPED_TRACE(plat::Utf16ToUtf8(c.line));
    EXPECT_EQ(Run(c.line), c.taken);
    EXPECT_EQ(Queue(), c.queued);
    std::vector<std::string> sent;
    for (const std::string& request : c.sent) {
        sent.push_back(Hex(request));
    }
    EXPECT_EQ(Sent(), sent);
    EXPECT_EQ(TakePrinted(), c.printed);
    EXPECT_EQ(TakeLines(), c.lines);
}

}  // namespace text_test
