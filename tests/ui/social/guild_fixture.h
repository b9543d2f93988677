#pragma once
// The guild NPC windows on the record device over a window harness: a 1024 x 768 screen, the
// captions and texts as "M<id>", the player as the own character of a fake world, the
// dialogue's notices taken from the program's queue, and a guild-house file of known rows read
// into the game state.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "tests/support/fake_world.h"
#include "tests/support/hex.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tools/writers/guild_house_writer.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/slot_notice.h"

namespace ui_test {

// A notice to the dialogue: {code, value, state}.
using DialogueNotice = std::array<int32_t, 3>;

// The guild-house rows of the tests: every service at levels 0..3 (0..5 for 3 and 6); the cost
// of level n is 1000 n, the upkeep 100 n, the required ranking 75, the icon 10 + n and the
// description 9000 + 10 n + the row's index among the service's levels. Service 0 fills the rest.
inline velmor::test::GuildHouseFileSpec TestGuildHouseFile() {
    velmor::test::GuildHouseFileSpec file = velmor::test::BuiltInGuildHouseFile();
    size_t i = 0;
    for (uint16_t kind : {2, 257, 513, 769, 1025, 0, 3, 6}) {
        const int top = kind == 3 || kind == 6 ? 5 : 3;
        for (int level = 0; level <= top; ++level) {
            velmor::test::GuildHouseRowSpec& row = file.rows[i++];
            row = {};
            row.kind = kind;
            row.level = static_cast<uint8_t>(level);
            row.rankLimit = 75;
            row.value4 = static_cast<uint16_t>(1000 * level);
            row.value5 = static_cast<uint16_t>(100 * level);
            row.value6 = static_cast<uint16_t>(10 + level);
            row.nameMessage = static_cast<uint16_t>(kind + level);
        }
    }
    return file;
}

class GuildUiTest : public UiTest {
protected:
    static constexpr uint32_t kOwnId = 500;
    static constexpr uint32_t kOwnGuild = 77;
    // Where the tests place a guild window.
    static constexpr int32_t kX = 200, kY = 100;
    // Rows of the guild manager's listed services: 2, 257, 513, 6, 769, 3, 1025.
    static constexpr int kRow513 = 2, kRow6 = 3, kRow3 = 5;

    void SetUp() override {
        UiTest::SetUp();
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        SetMessages();
        PushSlotNotice(0, 0, 0, 0, 0, 0);
        GetUIMsgObjMng()->Clear();
        own_ = &world_.AddOwn(kOwnId);
        own_->Values().guildId = kOwnGuild;
        g_GameData.m_CharId = kOwnId;
        const std::vector<uint8_t> bytes = WriteGuildHouseFile(TestGuildHouseFile());
        ASSERT_TRUE(g_GameData.ReadGuildHouseTable(bytes));
        SetLevels({});
    }
    void TearDown() override {
        GetUIMsgObjMng()->Clear();
        FreeSystemMessages();
        g_GameData.m_GuildUsers.DeleteAll();
        g_nOpenModalBoxes = 0;
        UiTest::TearDown();
    }
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        const auto solid = [](int w, int h) {
            return velmor::test::WriteTga(w, h, velmor::test::SolidTexels(w, h, 0xFFFFFFFF));
        };
        for (const char* name : {"interface/Common/button/close.tga",
                                 "interface/Button/Design0.tga", "interface/Message/message.tga"}) {
            writer.AddFile(name, solid(32, 32));
        }
    }

    // The texts the windows show, each "M<id>".
    static void SetMessages() {
        for (const int32_t id :
             {5039, 5040, 5042, 5043,  5155,  5156,  5157,  5158,  5160, 5161, 5165,
              5167, 5179, 5211, 8019,  8020,  8021,  8022,  8031,  8032, 8033, 8034,
              8048, 8049, 8051, 10005, 10018, 12004, 12005, 12063, 12069}) {
            const std::string text = "M" + std::to_string(id);
            SystemMessages().Set(id, text, std::u16string(text.begin(), text.end()));
        }
    }
    // Service levels by id; the others at level 0.
    void SetLevels(std::vector<std::pair<uint16_t, uint8_t>> levels) {
        for (GUILD_NPC_DATA* npc : g_GameData.m_GuildNpcs) {
            npc->level = 0;
            for (const auto& [id, level] : levels) {
                if (npc->kind == id) {
                    npc->level = level;
                }
            }
        }
    }
    // A guild record of the ranking map.
    GUILD_DATA2& AddGuild(uint32_t id, const char* name, uint8_t ranking, uint32_t points = 0,
                          const char* master = "Boss") {
        auto* guild = new GUILD_DATA2{};
        guild->guildId = id;
        std::snprintf(guild->name, sizeof guild->name, "%s", name);
        std::snprintf(guild->secondName, sizeof guild->secondName, "%s", master);
        guild->ranking = ranking;
        guild->points = points;
        g_GameData.m_GuildRankMap.Set(id, guild);
        return *guild;
    }
    // The player in the member list with a grade.
    void Member(uint8_t grade) {
        GUILDUSER_DATA member;
        member.id = kOwnId;
        member.position = grade;
        g_GameData.InsertGuildUser(member);
    }

    // The dialogue's notices posted since the last call (target 62 only).
    std::vector<DialogueNotice> Notices() {
        std::vector<DialogueNotice> out;
        while (std::unique_ptr<SLOT_NOTICE> notice = GetUIMsgObjMng()->Pop()) {
            if (notice->target == 62) {
                out.push_back({notice->kind, notice->value1, notice->value2});
            }
        }
        return out;
    }
    // The dialogue's notice of a chosen entry.
    static SLOT_NOTICE Entry(int32_t entry) { return SLOT_NOTICE{62, 24, entry, 0, 0, 0, 0}; }

    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& record : h.TakeRequests()) {
            out.push_back(velmor::test::ToHex(record));
        }
        return out;
    }
    // The text of a box, as its static text holds it.
    static std::string BoxText(const ModalMessageBox* box) {
        std::string text;
        if (box != nullptr) {
            for (const STATIC_TEXT_RUN& run : box->m_Body.m_Runs) {
                text.append(run.text.begin(), run.text.end());
            }
        }
        return text;
    }
    // Clicks the first (OK) or second button of a box through `update`.
    int AnswerBox(const ModalMessageBox* box, bool ok, const std::function<int32_t()>& update) {
        const CButton& button = ok ? box->m_First : box->m_Second;
        return h.Click(box->m_nX + button.m_nXOffset + 3, box->m_nY + button.m_nYOffset + 3,
                       update);
    }

    // Whether the text lines since the mark hold `text` at (x, y) in the colour.
    bool Drew(int x, int y, plat::gfx::Color colour, const std::string& text) {
        const std::string at = "(" + std::to_string(x) + "," + std::to_string(y) + ",";
        const std::string tail = ColorText(colour) + " \"" + text + "\"";
        for (const std::string& line : TextLines()) {
            if (line.find(at) != std::string::npos && line.size() >= tail.size() &&
                line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
                return true;
            }
        }
        return false;
    }

    velmor::test::WindowHarness h;
    velmor::test::FakeWorld world_;
    velmor::test::FakeCharacter* own_ = nullptr;
};

}  // namespace ui_test
