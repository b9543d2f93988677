#pragma once
// The mail box on the record device over a window harness: a 1024 x 768 screen, the player
// "Hero" (whose CONFIG.INI section holds the mail box's setting), the captions as "M<id>", the
// mail handlers fed as received packets through the program's decoders, their notices delivered
// as the window manager delivers them (window 7), and a clock whose local date is 2024-03-08
// once the server clock offset of three hours is added to 2024-03-07 22:00.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/program/program_state.h"
#include "app/settings/settings.h"
#include "platform/core/ini_file.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tables/text/system_message.h"
#include "tests/support/character_builder.h"
#include "tests/support/hex.h"
#include "tests/support/packed_date.h"
#include "tests/support/received_packet.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tools/writers/packet_writer.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/social/mail_box_window.h"
#include "world/world_mgr.h"

namespace ui_test {

using velmor::test::PacketWriter;

using velmor::test::PackDate;

inline constexpr uint32_t kNeverExpires = 0xFC000000u;
// Today's date as the mail box reckons it.
inline constexpr uint32_t kTodayYear = 2024, kTodayMonth = 3, kTodayDay = 8;

struct MailAttachmentSpec {
    uint32_t itemId = 0;
    uint32_t count = 0;
    uint8_t hidden = 0;
};

struct MailSpec {
    explicit MailSpec(uint64_t mailId, uint8_t readFlag = 1) : id(mailId), read(readFlag) {}
    MailSpec& Expires(uint32_t packed) {
        expiry = packed;
        return *this;
    }
    MailSpec& Texts(std::u16string first, std::u16string second) {
        text1 = std::move(first);
        text2 = std::move(second);
        return *this;
    }
    MailSpec& Dated(uint32_t packed) {
        date = packed;
        return *this;
    }
    MailSpec& Attach(std::vector<MailAttachmentSpec> slots) {
        attached = std::move(slots);
        return *this;
    }

    uint64_t id = 0;
    uint8_t read = 0;
    uint32_t expiry = kNeverExpires;
    std::u16string text1;
    std::u16string text2;
    uint32_t date = 0;
    std::vector<MailAttachmentSpec> attached;  // slots from 0
    int attachmentCount = -1;                  // -1: the slots that hold an item
};

// The 350-byte wire record of a mail.
inline std::vector<uint8_t> MailBytes(const MailSpec& mail) {
    std::vector<uint8_t> bytes(350, 0);
    std::memcpy(&bytes[0], &mail.id, 8);
    std::memcpy(&bytes[8], &mail.date, 4);
    std::memcpy(&bytes[12], &mail.expiry, 4);
    bytes[16] = mail.read;
    for (size_t i = 0; i < mail.text1.size() && i < 21; ++i) {
        std::memcpy(&bytes[17 + 2 * i], &mail.text1[i], 2);
    }
    for (size_t i = 0; i < mail.text2.size() && i < 100; ++i) {
        std::memcpy(&bytes[59 + 2 * i], &mail.text2[i], 2);
    }
    int held = 0;
    for (size_t i = 0; i < mail.attached.size() && i < 10; ++i) {
        std::memcpy(&bytes[260 + 9 * i], &mail.attached[i].itemId, 4);
        std::memcpy(&bytes[264 + 9 * i], &mail.attached[i].count, 4);
        bytes[268 + 9 * i] = mail.attached[i].hidden;
        held += mail.attached[i].itemId != 0 ? 1 : 0;
    }
    bytes[259] = static_cast<uint8_t>(mail.attachmentCount >= 0 ? mail.attachmentCount : held);
    return bytes;
}

// Mails 1..count that never expire, read.
inline std::vector<MailSpec> PlainMails(uint64_t count) {
    std::vector<MailSpec> mails;
    for (uint64_t id = 1; id <= count; ++id) {
        mails.push_back(MailSpec(id).Texts(u"from", u"text"));
    }
    return mails;
}

class MailBoxTest : public UiTest {
protected:
    static constexpr int64_t kNow = 1709848800;  // 2024-03-07 22:00:00 UTC
    static constexpr int64_t kServerAhead = 3 * 3600;

    void SetUp() override {
        UiTest::SetUp();
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        ResetSettings();
        g_Settings.ConfigIniPath = m_dir.Path() + "/CONFIG.INI";
        // The render fixture put a clock of its own in place.
        plat::SetClock(&h.clock);
        h.clock.SetUnixTimeMs(kNow * 1000);
        g_GameData.m_ServerTimeOffset = kServerAhead;
        g_fAppTime = 100.0f;
        own_ = velmor::test::CharacterBuilder().Build();
        own_->name = "Hero";
        g_WorldMgr.myCharacter = own_.get();
        for (const int32_t id : {12028, 13620, 13621, 13622, 13623, 13624, 13625, 13626, 13627,
                                 13628, 13629, 13630, 13631, 13632, 13633, 13634, 13635, 13636,
                                 13637}) {
            const std::string text = "M" + std::to_string(id);
            SystemMessages().Set(id, text, std::u16string(text.begin(), text.end()));
        }
        // As the program installs it: handlers' notices go to the window manager's queue.
        GetStateHooks().slotNotice = PushSlotNotice;
        PushSlotNotice(0, 0, 0, 0, 0, 0);
        GetUIMsgObjMng()->Clear();
    }
    void TearDown() override {
        box_.reset();
        GetUIMsgObjMng()->Clear();
        GetStateHooks().slotNotice = nullptr;
        g_WorldMgr.myCharacter = nullptr;
        own_.reset();
        FreeSystemMessages();
        g_fAppTime = 0.0f;
        ResetSettings();
        UiTest::TearDown();
    }
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        const auto solid = [](int w, int h) {
            return velmor::test::WriteTga(w, h, velmor::test::SolidTexels(w, h, 0xFFFFFFFF));
        };
        for (const char* name :
             {"interface/Post/ReadMail.tga", "interface/Post/NewPostIcon.tga",
              "interface/Post/PostIcon.tga", "interface/Common/button/close.tga",
              "interface/Common/button/nextprev.tga", "interface/Button/Design4.tga",
              "interface/Message/message.tga", "interface/Chat/chat_icon01.tga"}) {
            writer.AddFile(name, solid(32, 32));
        }
        writer.AddFile("interface/Post/SineDieIcon.tga", solid(32, 16));
    }

    // A received packet through the program's decoders, its notices then delivered.
    void Receive(uint16_t opcode, const PacketWriter& fields) {
        velmor::test::ReceivePacket(net_, opcode, fields);
        Deliver();
    }
    void Deliver() {
        std::vector<CWindow*> windows(8, nullptr);
        windows[7] = box_.get();
        DeliverSlotNotices(windows);
    }
    // The server's list of a page.
    void List(int32_t total, const std::vector<MailSpec>& mails) {
        PacketWriter w;
        w.U32(0).U8(static_cast<uint8_t>(mails.size())).U32(static_cast<uint32_t>(total));
        for (const MailSpec& mail : mails) {
            w.Bytes(MailBytes(mail));
        }
        Receive(0x2A01, w);
    }

    // The window opened as the window manager opens it, its first list received, its first
    // frame run and its requests taken.
    CSheetMailBoxWindow& Open(int32_t total, const std::vector<MailSpec>& mails) {
        box_ = std::make_unique<CSheetMailBoxWindow>();
        box_->Open();
        box_->m_bShown = 1;
        List(total, mails);
        Frame();
        Sent();
        return *box_;
    }
    int Frame() {
        h.Idle();
        return box_->Update();
    }
    // A click at (x, y) of the window: press and release, each frame updated.
    void ClickAt(int32_t x, int32_t y) {
        h.Press(box_->m_nX + x, box_->m_nY + y, [&] { return box_->Update(); });
    }
    void ClickRow(int32_t row) { ClickAt(60, 80 + 24 * row); }
    void ClickDelete() { ClickAt(300, 300); }
    void ClickTake() { ClickAt(400, 300); }
    void ClickPrev() { ClickAt(70, 325); }
    void ClickNext() { ClickAt(158, 325); }
    // The box's first button (OK) or second (cancel).
    void AnswerBox(bool ok) {
        const ModalMessageBox& box = *box_->m_pMessageBox;
        const CButton& button = ok ? box.m_First : box.m_Second;
        h.Press(box.m_nX + button.m_nXOffset + 5, box.m_nY + button.m_nYOffset + 5,
                [&] { return box_->Update(); });
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& record : h.TakeRequests()) {
            out.push_back(velmor::test::ToHex(record));
        }
        return out;
    }
    // The open box's type and its text, "none" without one.
    std::string Box() const {
        if (!box_->m_pMessageBox) {
            return "none";
        }
        std::string text;
        for (const auto& run : box_->m_pMessageBox->m_Body.m_Runs) {
            for (const char16_t c : run.text) {
                text += static_cast<char>(c);
            }
        }
        return std::to_string(box_->m_pMessageBox->m_nType) + " " + text;
    }
    // The texts drawn since the mark; an outlined text's copies count once.
    std::vector<std::string> DrawnTexts() {
        std::vector<std::string> texts;
        for (const std::string& line : TextLines()) {
            const size_t open = line.find('"');
            std::string text = line.substr(open + 1, line.size() - open - 2);
            if (texts.empty() || texts.back() != text) {
                texts.push_back(std::move(text));
            }
        }
        return texts;
    }
    // Whether an image was drawn since the mark with its corner at (x, y) and that size.
    bool DrewImage(int32_t x, int32_t y, int32_t width, int32_t height) {
        for (const RecordedDraw& draw : Draws()) {
            float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
            for (uint32_t v = 0; v < draw.vertexCount; ++v) {
                left = std::min(left, draw.Position(v).x);
                top = std::min(top, draw.Position(v).y);
                right = std::max(right, draw.Position(v).x);
                bottom = std::max(bottom, draw.Position(v).y);
            }
            // Screen quads sit half a pixel up and left of their pixels.
            if (draw.textures[0] != 0 && left + 0.5f == static_cast<float>(x) &&
                top + 0.5f == static_cast<float>(y) && right - left == static_cast<float>(width) &&
                bottom - top == static_cast<float>(height)) {
                return true;
            }
        }
        return false;
    }
    std::string OverStackSetting() const {
        return plat::IniReadString(g_Settings.ConfigIniPath, "Hero", "OverStackPopUpMsg",
                                   "(missing)");
    }

    velmor::test::WindowHarness h;
    std::unique_ptr<CSheetMailBoxWindow> box_;

private:
    CNetWork net_;
    std::unique_ptr<CCharacter> own_;
};

}  // namespace ui_test
