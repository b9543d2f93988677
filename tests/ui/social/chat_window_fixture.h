// The chat window on the recording render device: the chat log with the messages the window
// names, the window harness's scripted input, IME, clock and requests, the player's character in
// the world, and a 1024 x 768 screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/input/input.h"
#include "app/input/input_hooks.h"
#include "app/render/render_device.h"
#include "app/settings/word_filter.h"
#include "tests/support/character_builder.h"
#include "tests/support/hex.h"
#include "tests/support/window_harness.h"
#include "tests/tables/text/chat_fixture.h"
#include "ui/social/chat_window.h"
#include "world/world_mgr.h"

namespace text_test {

// DirectInput key codes the chat reads.
inline constexpr uint8_t kEnter = 0x1C;
inline constexpr uint8_t kLeftControl = 0x1D;
inline constexpr uint8_t kLeftAlt = 0x38;
inline constexpr uint8_t kLeftShift = 0x2A;
inline constexpr uint8_t kRightShift = 0x36;
inline constexpr uint8_t kEscape = 0x01;
inline constexpr uint8_t kTab = 0x0F;
inline constexpr uint8_t kZ = 0x2C;

// A request as the tests write it: hex digits with blanks between fields.
inline std::string Hex(std::string_view spaced) {
    return velmor::test::ToHex(velmor::test::FromHex(spaced));
}

class ChatWindowTest : public ChatLogTest {
protected:
    void SetUp() override {
        ChatLogTest::SetUp();
        g_Settings.VIDEO.SIZE_X = 1024;
        g_Settings.VIDEO.SIZE_Y = 768;
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        PutMessages("SystemMessage", "",
                    SystemMessageFile{}
                        .Message(5086, "Normal")
                        .Message(5377, "Whisper")
                        .Message(5087, "Party")
                        .Message(5088, "Guild")
                        .Message(5089, "General")
                        .Message(5388, "Zone")
                        .Message(5335, "/giveup")
                        .Message(250, "banned <p>"));
        CreateChatLog();
        GetInputHooks().isApplicationActive = [] { return true; };
        harness_ = std::make_unique<velmor::test::WindowHarness>();
        own_ = velmor::test::CharacterBuilder().Build();
        own_->name = "Hero";
        g_WorldMgr.myCharacter = own_.get();
        g_GameData.m_Level = 10;
        g_Settings.OPTION.KEY[19] = kEscape;
    }

    void TearDown() override {
        chat_.reset();
        g_WorldMgr.myCharacter = nullptr;
        own_.reset();
        harness_.reset();
        WordFilter().Clear();
        GetInputHooks().isApplicationActive = {};
        g_Input.m_IMEEdit.Reset();
        ChatLogTest::TearDown();
    }

    CChatWindow& Chat() {
        if (!chat_) {
            chat_ = std::make_unique<CChatWindow>();
        }
        return *chat_;
    }
    velmor::test::WindowHarness& H() { return *harness_; }

    // One frame with these keys down (and none the frame before), then the window's update.
    int Keys(std::initializer_list<uint8_t> keys) {
        H().Frame(-100, -100, kButtonUp, kButtonUp, keys);
        const int r = Chat().Update();
        H().Idle();
        return r;
    }
    // Opens the line, types the text after whatever prefix the mode put there, and presses
    // Enter.
    void Type(const std::u16string& text) {
        if (!Chat().InputOpen()) {
            Chat().BeginInput();
        }
        g_Input.m_IMEEdit.SetText(text);
        Keys({kEnter});
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& record : H().TakeRequests()) {
            out.push_back(velmor::test::ToHex(record));
        }
        return out;
    }

    std::unique_ptr<velmor::test::WindowHarness> harness_;
    std::unique_ptr<CCharacter> own_;
    std::unique_ptr<CChatWindow> chat_;
};

}  // namespace text_test
