// Message tables and chat logs in a fresh working folder: message files under a loose "data"
// folder, a CONFIG.INI of the test's own, message boxes answered and recorded, and every
// program-wide value of the text tables put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "asset/asset_access.h"
#include "platform/core/code_page.h"
#include "platform/window/message_box.h"
#include "tables/tables_hooks.h"
#include "tables/text/chat_log.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/system_message_writer.h"

namespace text_test {

using velmor::test::SystemMessageFile;

inline std::u16string U(const std::string& utf8) {
    return plat::Utf8ToUtf16(utf8);
}
inline std::string Utf8(const char16_t* text) {
    return plat::Utf16ToUtf8(text);
}

// The text tables' state over any test base (plain, or one with a render device).
template <typename Base>
class TextTablesTestOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        ResetSettings();
        g_Settings.ConfigIniPath = dir_ / "CONFIG.INI";
        ResetMessageRings();
        ResetMsgParams();
        plat::SetMessageBoxHook([this](const plat::MessageBoxRequest& request) {
            boxes_.push_back(request.caption + ": " + request.text);
            return plat::MessageBoxResult::Ok;
        });
        dir_.Write("data/readme.txt", "");
        Mount();
    }

    void TearDown() override {
        DestroyChatLog();
        FreeSystemMessages();
        GetTablesHooks().chat = {};
        UnmountDataArchive();
        plat::SetMessageBoxHook(nullptr);
        plat::ResetAnsiCodePage();
        ResetMessageRings();
        ResetMsgParams();
        ResetSettings();
        Base::TearDown();
    }

    // Writes a message file of the first ("SystemMessage") or second ("SystemMessage2") table.
    void PutMessages(const std::string& folder, const std::string& code,
                     const SystemMessageFile& file) {
        dir_.Write("data/" + folder + "/" + code + ".txt", file.Bytes());
        Mount();
    }
    // The loose folder is scanned when mounted.
    void Mount() { ASSERT_TRUE(MountDataArchive(false)) << GetMountError(); }
    void WriteConfig(const std::string& text) { dir_.Write("CONFIG.INI", text); }

    velmor::test::TempDir dir_;
    velmor::test::ScopedWorkingDirectory work_{dir_.Path()};
    std::vector<std::string> boxes_;
};

using TextTablesTest = TextTablesTestOn<::testing::Test>;

}  // namespace text_test
