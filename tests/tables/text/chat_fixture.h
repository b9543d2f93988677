// A chat log on a render device with the fixed-advance fake font (glyphs 7 px, blanks 3 px;
// the style fonts' glyphs 10 px and blanks 1 px), a host that records what the log hands up,
// and a fake clock.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/render/text_host.h"
#include "platform/gfx/font_face.h"
#include "tables/tables_hooks.h"
#include "tables/text/chat_log.h"
#include "tests/app/render/render_fixture.h"
#include "tests/support/fake_font.h"
#include "tests/tables/text/text_fixture.h"

namespace text_test {

// Stands in for the host of the chat log. It keeps notices and ticker lines for a test to inspect,
// and answers flags, garble levels and filter calls from fields that the test sets beforehand.
class RecordingChatHost {
public:
    // The chat log's hooks answered by this object.
    ChatLogHooks Hooks() {
        // Each hook captures this object's address, so the hooks must not be called after the
        // object is gone. They read the fields at call time, so a test may change an answer after
        // installing them.
        ChatLogHooks h;
        h.AppendNotice = [this](const NOTICE_DATA& notice) { return AppendNotice(notice); };
        h.RemoveOldestNotice = [this] { RemoveOldestNotice(); };
        h.AdminFlag = [this] { return AdminFlag(); };
        h.GetGarbleLevels = [this](uint8_t& first, uint8_t& second) {
            GetGarbleLevels(first, second);
        };
        h.FilterChatText = [this](const char* text, char* output, size_t outputSize) {
            return FilterChatText(text, output, outputSize);
        };
        h.FilterChatTextW = [this](const char16_t* text, char16_t* output, size_t outputSize) {
            return FilterChatTextW(text, output, outputSize);
        };
        h.AddLocalNewsNotice = [this](const char16_t* text, int32_t type) {
            AddLocalNewsNotice(text, type);
        };
        return h;
    }

    std::deque<NOTICE_DATA> notices;
    std::vector<std::string> ticker;  // "type: text"
    uint8_t admin = 0;
    // At level 3 GarbleChatText leaves text unchanged, so chat stays readable unless a test lowers
    // both levels: the larger one counts.
    uint8_t garble[2] = {3, 3};
    int32_t filterResult = 0;
    std::string filtered;  // the filter's output, UTF-8
    int filterCalls = 0;

    size_t AppendNotice(const NOTICE_DATA& notice) {
        notices.push_back(notice);
        // The new number of notices, including the one just added.
        return notices.size();
    }
    // The deque must hold a notice, since pop_front on an empty one is undefined.
    void RemoveOldestNotice() { notices.pop_front(); }
    uint8_t AdminFlag() { return admin; }
    void GetGarbleLevels(uint8_t& first, uint8_t& second) {
        first = garble[0];
        second = garble[1];
    }
    // Ignores the text it is given and writes the prepared output in the ANSI code page. snprintf
    // cuts it to outputSize and still ends it with a zero.
    int32_t FilterChatText(const char*, char* output, size_t outputSize) {
        ++filterCalls;
        const std::string ansi = plat::Utf8ToAnsi(filtered);
        std::snprintf(output, outputSize, "%s", ansi.c_str());
        return filterResult;
    }
    int32_t FilterChatTextW(const char16_t*, char16_t* output, size_t outputSize) {
        ++filterCalls;
        const std::u16string wide = U(filtered);
        // The size counts char16_t units and must be at least 1, because one unit is kept for the
        // ending zero; a size of 0 would wrap around.
        const size_t n = std::min(wide.size(), outputSize - 1);
        std::copy(wide.begin(), wide.begin() + static_cast<long>(n), output);
        output[n] = 0;
        return filterResult;
    }
    void AddLocalNewsNotice(const char16_t* text, int32_t type) {
        ticker.push_back(std::to_string(type) + ": " + Utf8(text));
    }
};

// Runs each test with a created chat log whose host, clock and fonts are fakes.
class ChatLogTest : public TextTablesTestOn<render_test::RenderDeviceTest> {
protected:
    void SetUp() override {
        TextTablesTestOn<render_test::RenderDeviceTest>::SetUp();
        plat::gfx::InstallFakeFont([](const plat::gfx::FontDesc& desc) {
            // The style font set below has height 16, which is how its wider glyph metrics are
            // chosen over those of the other fonts.
            return desc.height == 16 ? plat::gfx::FakeFontMetrics{10, 1, 16}
                                     : plat::gfx::FakeFontMetrics{7, 3, desc.height};
        });
        client_.styles = {{16, 400}};
        CreateDevice();
        // The hooks, the clock and the message file are in place before CreateChatLog, so what the
        // log reads while it is created comes from the test.
        GetTablesHooks().chat = host_.Hooks();
        clock_.SetMilliseconds(5000);
        PutMessages("SystemMessage", "", SystemMessageFile{}.Message(5089, "General"));
        CreateChatLog();
    }

    void TearDown() override {
        // The log goes first, while the fonts, the device and the host it was created with still
        // exist.
        DestroyChatLog();
        plat::gfx::RemoveFakeFont();
        TextTablesTestOn<render_test::RenderDeviceTest>::TearDown();
    }

    // Valid only between SetUp and TearDown, as it dereferences the current log without a check.
    CChatLog& Log() { return *GetChatLog(); }
    // The text of record i (0 the newest) of a list.
    std::string Text(int list, size_t i = 0) { return Utf8(Log().m_Lines[list][i].text); }

    RecordingChatHost host_;
};

}  // namespace text_test
