#pragma once
// The community window on the record device, over the guild windows' harness: the player (id
// 500) in the guild "Lions" (id 77) with a grade, the lists filled through the program's packet
// handlers, mouse and keyboard frames, and the window built and opened as the window manager
// opens it.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/handlers/event_hooks.h"
#include "state/net_work.h"
#include "tests/support/received_packet.h"
#include "tests/ui/social/guild_fixture.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_menu.h"
#include "ui/framework/window/frame_box.h"
#include "ui/social/community_window.h"

namespace ui_test {

class CommunityTest : public GuildUiTest {
protected:
    static constexpr int32_t kX = 1024 - 350, kY = 0;

    void SetUp() override {
        GuildUiTest::SetUp();
        for (const int32_t id : {448,  449,  450,   451,   452,   453,   5047,  5048,  5049,
                                 5050, 5051, 5052,  5053,  5054,  5055,  5056,  5057,  5058,
                                 5088, 5501, 12011, 12012, 12013, 12014, 12018, 13300, 13301}) {
            const std::string text = "M" + std::to_string(id);
            SystemMessages().Set(id, text, std::u16string(text.begin(), text.end()));
        }
        own_->Values().guildName = "Lions";
        LoadFrameImages();  // the window manager's, for the memo field and tooltip
        g_GameData.m_GuildPosition = 255;
    }
    void TearDown() override {
        window_.reset();
        g_GameData.m_GuildJoinUsers.DeleteAll();
        g_GameData.m_Friends.DeleteAll();
        g_GameData.m_Blocks.DeleteAll();
        g_GameData.m_FindParty.DeleteAll();
        g_GameData.m_GuildRankMap.RemoveAll();
        UI_Manager::DestroyInstance();
        GuildUiTest::TearDown();
    }
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        GuildUiTest::AddArchiveFiles(writer);
        const auto solid = [](int w, int h) {
            return velmor::test::WriteTga(w, h, velmor::test::SolidTexels(w, h, 0xFFFFFFFF));
        };
        for (const char* name :
             {"interface/Comunity/friend_memo.tga", "interface/Comunity/button/friend_left_nav.tga",
              "interface/Common/scrollbar.tga", "interface/Comunity/guild.tga",
              "interface/Guild/guild_point_alarm.tga"}) {
            writer.AddFile(name, solid(32, 32));
        }
    }

    // The window as the manager makes and opens it, with the player's grade at construction.
    CSheetGuildWindow& Make(uint8_t grade = 255) {
        g_GameData.m_GuildPosition = grade;
        window_.reset();  // its closing deletes the party-find list
        window_ = std::make_unique<CSheetGuildWindow>();
        window_->m_nPage = 0;
        window_->Open();
        window_->m_bShown = 1;
        h.Idle();
        return *window_;
    }
    int32_t Frame() { return window_->Update(); }
    int32_t Click(int32_t x, int32_t y) {
        return h.Click(x, y, [&] { return Frame(); });
    }
    int32_t RightClick(int32_t x, int32_t y) {
        h.Frame(x, y, kButtonUp, kButtonUp);
        g_Input.m_nRButton = kButtonPressed;
        g_Input.m_nPrevRButton = kButtonUp;
        const int32_t result = Frame();
        g_Input.m_nRButton = g_Input.m_nPrevRButton = kButtonUp;
        return result;
    }
    // A point inside the shown row (0..13).
    static int32_t RowY(int row) { return kY + 112 + 23 * row + 5; }
    void ClickRow(int row) { Click(kX + 100, RowY(row)); }
    void RightClickRow(int row) { RightClick(kX + 100, RowY(row)); }
    void ClickButton(const CButton& button) { Click(button.m_nX + 3, button.m_nY + 3); }
    // The menu's item names, in order.
    static std::vector<std::string> Items(const CUI_Menu* menu) {
        std::vector<std::string> names;
        if (menu != nullptr) {
            for (const CUI_View* item : menu->Items()) {
                names.push_back(item->Name() != nullptr ? *item->Name() : "");
            }
        }
        return names;
    }

    // ---- The lists, through the handlers ----
    void Receive(uint16_t opcode, const velmor::test::PacketWriter& fields) {
        velmor::test::ReceivePacket(net_, opcode, fields);
    }
    // Guild members (0x0D12, connected): {id, grade, level, job, name}.
    struct Member {
        uint32_t id;
        uint8_t grade;
        uint16_t level;
        uint8_t job;
        std::string name;
    };
    void Members(const std::vector<Member>& members, uint16_t opcode = 0x0D12) {
        velmor::test::PacketWriter w;
        w.U8(static_cast<uint8_t>(members.size()));
        for (const Member& m : members) {
            w.U32(m.id).U8(m.grade).U16(m.level).U8(m.job).Text(m.name, 21);
        }
        Receive(opcode, w);
    }
    void Applicant(uint32_t id, uint16_t level, uint8_t job, const std::string& name) {
        Receive(0x0D17, velmor::test::PacketWriter().U32(id).U16(level).U8(job).Text(name, 21));
    }
    void Friend(uint32_t id, const std::string& name, uint8_t job = 0, uint8_t online = 0,
                const std::u16string& memo = u"") {
        velmor::test::PacketWriter w;
        w.U8(1).U32(id).U8(job).U8(online).Text(name, 21).U8(static_cast<uint8_t>(memo.size()));
        for (char16_t c : memo)
            w.U16(c);
        Receive(0x2201, w);
    }
    void Block(uint32_t id, const std::string& name, const std::u16string& memo = u"") {
        velmor::test::PacketWriter w;
        w.U8(1).U32(id).Text(name, 21).U8(static_cast<uint8_t>(memo.size()));
        for (char16_t c : memo)
            w.U16(c);
        Receive(0x2208, w);
    }
    void Seeker(uint8_t level, uint8_t job, const std::string& name) {
        Receive(0x220D, velmor::test::PacketWriter().U8(1).U8(level).U8(job).Text(name, 21));
    }

    // The first draw since the mark whose first corner lies at (x, y).
    std::optional<render_test::RecordedDraw> DrawnAt(float x, float y) {
        for (const render_test::RecordedDraw& draw : Draws()) {
            if (draw.Position(0).x + 0.5f == x && draw.Position(0).y + 0.5f == y) {
                return draw;
            }
        }
        return std::nullopt;
    }

    CNetWork net_;
    std::unique_ptr<CSheetGuildWindow> window_;
};

}  // namespace ui_test
