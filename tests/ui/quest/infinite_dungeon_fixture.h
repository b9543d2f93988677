/*
 * Drives one live dungeon window from both ends: packets go in through net_, and requests, chat
 * lines and view states come out for the tests to compare. SetUp builds the window once its hooks,
 * message texts and script are in place, and Enter then replays the answers that put the player
 * inside. SendGroups and SendStage lay out message bodies and pass them to Receive, while Frames
 * moves the fake clock and runs the window's input. Sent and SystemChat empty what they return, so
 * a test reads them in step with its actions; chat_ keeps growing.
 */
#pragma once
// The infinite dungeon's window as the program makes it: the factory's container loading the test
// script, the server's answers through the program's decoders, a fake clock, the requests sent,
// the chat lines, message texts that show their arguments, an own character and the world's
// monsters.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "state/game_data.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tables/text/system_message.h"
#include "tests/support/hex.h"
#include "tests/support/infinite_dungeon_script.h"
#include "tests/support/received_packet.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/view/container_fixture.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_list_box.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_text_view.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace dungeon_test {

using velmor::test::PacketWriter;

// One entry of a gate as the server lists it.
struct Entry {
    uint8_t ticketType = 0;
    uint8_t ticketTypeId = 0;
    uint16_t first = 0;
    uint16_t last = 0;
    uint8_t rewardKind = 0;
    uint8_t rewardItemType = 0;
    uint16_t rewardValue = 0;
};

// One 74-byte gate record in wire order; `count` overrides the entry count the record claims.
inline std::vector<uint8_t> GateRecord(uint8_t npcType, uint16_t npcTypeId,
                                       const std::vector<Entry>& entries, int count = -1) {
    // The record holds columns, not whole entries: a 4-byte head, then seven slots for each field,
    // so 4 + 7 + 7 + 14 + 14 + 7 + 7 + 14 = 74. Unused slots stay zero.
    std::vector<uint8_t> r(74, 0);
    r[0] = npcType;
    r[1] = static_cast<uint8_t>(npcTypeId);
    r[2] = static_cast<uint8_t>(npcTypeId >> 8);
    // A negative count means the real size, so a test can also claim 0 entries. The claim does not
    // change which slots are filled below.
    r[3] = static_cast<uint8_t>(count >= 0 ? count : static_cast<int>(entries.size()));
    // Entries past the seventh have no slot and are left out.
    for (size_t i = 0; i < entries.size() && i < 7; ++i) {
        const Entry& e = entries[i];
        r[4 + i] = e.ticketType;
        r[11 + i] = e.ticketTypeId;
        // Two-byte values go low byte first: entry 1 with first = 0x0102 puts 02 at offset 20 and
        // 01 at 21.
        r[18 + 2 * i] = static_cast<uint8_t>(e.first);
        r[19 + 2 * i] = static_cast<uint8_t>(e.first >> 8);
        r[32 + 2 * i] = static_cast<uint8_t>(e.last);
        r[33 + 2 * i] = static_cast<uint8_t>(e.last >> 8);
        r[46 + i] = e.rewardKind;
        r[53 + i] = e.rewardItemType;
        r[60 + 2 * i] = static_cast<uint8_t>(e.rewardValue);
        r[61 + 2 * i] = static_cast<uint8_t>(e.rewardValue >> 8);
    }
    return r;
}

// One goal of a floor start.
struct Goal {
    // What a, b and c hold depends on the kind; progress is the count already reached when the
    // floor starts.
    uint8_t kind = 0;
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    uint32_t progress = 0;
};

struct ChatLine {
    std::string text;
    int32_t type = 0;
    friend bool operator==(const ChatLine&, const ChatLine&) = default;
};

class InfiniteDungeonTest : public view_test::ContainerTest {
protected:
    // The order matters: the container names its script path, the script is written there, and the
    // archive is mounted before AddContainer, so the script can be read when the window loads.
    void SetUp() override {
        ContainerTest::SetUp();
        harness_ = std::make_unique<velmor::test::WindowHarness>();
        // Each text starts with its own id, so an expected string proves both which message was
        // chosen and which arguments it got.
        for (const auto& [id, text] :
             std::vector<std::pair<int32_t, std::string>>{{10303, "M10303 %d-%d"},
                                                          {10304, "M10304 %d-%d"},
                                                          {10307, "M10307 %d-%d"},
                                                          {10338, "M10338 %d-%d %d"},
                                                          {10316, "M10316 %u/%u"},
                                                          {10317, "M10317 %s %u/%u"},
                                                          {10318, "M10318 %s %u/%u"},
                                                          {10319, "M10319"},
                                                          {10320, "M10320"},
                                                          {10308, "M10308"},
                                                          {10313, "M10313"},
                                                          {10323, "M10323"},
                                                          {10324, "M10324 %s %d"},
                                                          {10325, "M10325 %s"},
                                                          {10326, "M10326 %d"},
                                                          {10339, "M10339 %d"},
                                                          {10337, "M10337 %d"},
                                                          {10306, "M10306"}}) {
            SystemMessages().Set(id, text, std::u16string(text.begin(), text.end()));
        }
        // The lambda captures this fixture, so TearDown has to clear the hook. Narrowing character
        // by character is enough because the test texts are ASCII.
        GetStateHooks().textChatLine = [this](const std::u16string& text, int32_t, int32_t type) {
            chat_.push_back({std::string(text.begin(), text.end()), type});
        };
        InstallViewContainerHooks();
        // Zero lets results be reported; the run tests set 2 to play a dead character.
        own_.motionLock = 0;
        g_WorldMgr.myCharacter = &own_;
        // Four different bytes make the byte order visible: requests carry this id as 04030201.
        g_GameData.m_CharId = 0x01020304;
        CUI_ViewContainer* made = CreateInfiniteDungeonContainer();
        dir_.Write(made->ScriptPath(), velmor::test::InfiniteDungeonScript().Xml());
        ASSERT_TRUE(MountDataArchive(false)) << GetMountError();
        mounted_ = true;
        view_ = dynamic_cast<CUI_InfiniteCompContainer*>(Manager().AddContainer(made));
        ASSERT_NE(view_, nullptr);
        ASSERT_NE(view_->RootView(), nullptr);
        ASSERT_EQ(FindInfiniteDungeonContainer(), view_);
    }
    // The global pointer and the hooks are cleared first, because they refer to this fixture or
    // its window. The manager is destroyed while the harness still exists, and the base goes last.
    void TearDown() override {
        g_WorldMgr.myCharacter = nullptr;
        g_WorldMgr.monsters.RemoveAll();
        GetStateHooks().textChatLine = nullptr;
        GetStateHooks().infiniteDungeonWindow = nullptr;
        GetStateHooks().viewContainerShown = nullptr;
        GetStateHooks().hideViewContainer = nullptr;
        FreeSystemMessages();
        UI_Manager::DestroyInstance();
        harness_.reset();
        ContainerTest::TearDown();
    }

    // Gives null when the name is unknown or the view has another type. Shown and Text use the
    // result unchecked, so they need names the script defines.
    template <typename View = CUI_View>
    View* Find(const char* name) {
        return dynamic_cast<View*>(view_->RootView()->FindView(name));
    }
    // Reads the view's own flag; a hidden parent does not make this false.
    bool Shown(const char* name) { return Find(name)->m_bVisible != 0; }
    std::string Text(const char* name) { return Find<CUI_TextView>(name)->GetText(); }
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& record : harness_->TakeRequests()) {
            out.push_back(velmor::test::ToHex(record));
        }
        return out;
    }
    // Packs each line into one number, id * 100 + type, so message 10312 of type 5 reads as
    // 1031205. This stays unambiguous while types are below 100.
    std::vector<int32_t> SystemChat() {
        std::vector<int32_t> ids;
        for (const auto& line : harness_->chat) {
            ids.push_back(line.id * 100 + line.type);
        }
        harness_->chat.clear();
        return ids;
    }
    void Receive(uint16_t opcode, const PacketWriter& fields = PacketWriter()) {
        velmor::test::ReceivePacket(net_, opcode, fields);
    }
    void SendGroups(const std::vector<std::vector<uint8_t>>& records, uint16_t listValue = 9) {
        PacketWriter w;
        w.U16(listValue).U16(static_cast<uint16_t>(records.size()));
        for (const auto& record : records) {
            w.Bytes(record);
        }
        Receive(0x0234, w);
    }
    // Goals travel as columns too: three kinds, then three each of a, b, c and progress, then
    // start. With the two leading bytes that is 2 + 3 + 48 + 4 = 57 bytes, however many goals are
    // given.
    void SendStage(uint8_t code, const std::vector<Goal>& goals, uint32_t start = 0,
                   int count = -1) {
        PacketWriter w;
        w.U8(code).U8(static_cast<uint8_t>(count >= 0 ? count : static_cast<int>(goals.size())));
        Goal g[3];
        // A fourth goal is dropped here, while the count byte may claim more than three.
        for (size_t i = 0; i < goals.size() && i < 3; ++i) {
            g[i] = goals[i];
        }
        for (const Goal& goal : g)
            w.U8(goal.kind);
        for (const Goal& goal : g)
            w.U32(goal.a);
        for (const Goal& goal : g)
            w.U32(goal.b);
        for (const Goal& goal : g)
            w.U32(goal.c);
        for (const Goal& goal : g)
            w.U32(goal.progress);
        w.U32(start);
        Receive(0x0235, w);
    }
    // Inside the dungeon on floors first..last, as after the enter answers.
    void Enter(uint16_t first = 0, uint16_t last = 4) {
        // Floors count from 0 on the wire, so the default 0 to 4 are the floors shown as 1 to 5.
        SendGroups({GateRecord(1, 10, {{1, 2, first, last, 1, 3, 4}})});
        Receive(0x0236, PacketWriter().U32(0).U8(1).U8(0).U8(0).U8(0).U8(0));
        Receive(0x0237);
        // Both results are thrown away on purpose: whatever entering sent or said must not show up
        // in the test's own checks.
        Sent();
        SystemChat();
    }
    // Frames of the given length through the window's own input.
    void Frames(int count, uint32_t ms) {
        // Time moves before the input runs, so a frame of 1000 ms already sees the full second as
        // passed.
        for (int i = 0; i < count; ++i) {
            harness_->clock.Advance(ms);
            view_->ProcessInput(0);
        }
    }
    // The texture cell a digit view shows (u left / 0.0625) and the bottom of its rectangle.
    std::pair<int, float> Digit(const char* name) {
        // The added half rounds to the nearest cell, since the cast alone would turn 1.9999 into
        // 1.
        const UI_UV& uv = Find(name)->m_Present;
        return {static_cast<int>(uv.uLeft / 0.0625f + 0.5f), uv.vBottom};
    }
    // Calls the listener directly, without hit testing or a visibility check. A failed assertion
    // leaves this helper but not the calling test.
    void Click(CUI_View* view) {
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->MouseListener(), nullptr);
        view->MouseListener()->OnClick(view);
    }
    void Click(const char* name) { Click(Find(name)); }
    // Item and monster rows carry no names; the tests give them theirs.
    static void NameItem(uint8_t type, uint8_t typeId, const char* name) {
        // The table hands out const rows, hence the cast. The row has to be added first, or the
        // assertion fails.
        auto* info = const_cast<ITEM_INFO*>(g_GameData.m_DataFile.GetItemInfo(type, typeId));
        ASSERT_NE(info, nullptr);
        info->name = name;
    }
    static void NameMonster(uint16_t id, const char* name) {
        auto* info = const_cast<MONSTER_INFO*>(g_GameData.m_DataFile.GetMonsterInfo(id));
        ASSERT_NE(info, nullptr);
        info->name = name;
    }

    std::unique_ptr<velmor::test::WindowHarness> harness_;
    CUI_InfiniteCompContainer* view_ = nullptr;
    CNetWork net_;
    CCharacter own_;
    std::vector<ChatLine> chat_;
};

}  // namespace dungeon_test
