#pragma once
// The quest page as the NPC dialogue hosts it on a 1024 x 768 screen: the record device with the
// fixed-advance fake font (glyphs 7 px, blanks 3 px), the captions as "M<id>" (the amounts,
// points and item names after them through their tags), quests written for the test, item and
// monster names, and the dialogue with the real quest page as service 24.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "state/game_data.h"
#include "state/quest_rules.h"
#include "tables/text/system_message.h"
#include "tests/support/hex.h"
#include "tests/support/npc_file_writer.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tools/writers/sdata_writer.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/quest_window.h"

namespace ui_test {

// A text the device drew: its place, colour and text.
struct DrawnText {
    int32_t x = 0, y = 0;
    std::string color;
    std::string text;
};

class QuestWindowTest : public UiTest {
protected:
    static constexpr uint32_t kNpcObject = 0x11223344;
    static constexpr uint8_t kHerbType = 29, kHerbTypeId = 5;
    static constexpr uint8_t kSwordType = 1, kSwordTypeId = 2;
    static constexpr uint16_t kWolf = 21, kBear = 22;

    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        const auto solid = [](int w, int h) {
            return velmor::test::WriteTga(w, h, velmor::test::SolidTexels(w, h, 0xFFFFFFFF));
        };
        // The offer's background only: a page of another mode shows none.
        writer.AddFile("interface/quest/take.tga", solid(256, 512));
        for (const char* name : {"quest_item1.tga", "quest_item2.tga", "quest_itemborder.tga"}) {
            writer.AddFile(std::string("interface/Quest/") + name, solid(32, 32));
        }
        writer.AddFile("interface/Quest/quest_itemslot.tga", solid(64, 64));
        writer.AddFile("interface/Common/button/close.tga", solid(32, 128));
    }

    void SetUp() override {
        UiTest::SetUp();
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        if (GetUIMsgObjMng() == nullptr) {
            PushSlotNotice(0, 0, 0, 0, 0, 0);
        }
        GetUIMsgObjMng()->Clear();
        for (const int32_t id :
             {438, 439, 495, 496, 497, 498, 499, 500, 506, 558, 12004, 12005, 12029, 12035}) {
            Caption(id, "");
        }
        Caption(435, " <p>");
        Caption(436, " <p>");
        Caption(505, " <v>");
        Caption(437, " <i>");
        SetQuestSoundPlayer(
            {.named = [](const char* name) { NamedSounds().push_back(name); }, .byId = nullptr});
        NamedSounds().clear();
        CNpcServiceTable::Get().Reset();
        NpcServiceCreator page;
        page.create = [] { return std::unique_ptr<CWindow>(std::make_unique<CQuestWindow>()); };
        CNpcServiceTable::Get().Register(kServiceQuest, std::move(page));
        h.Game()
            .ItemRows({{{"itemtype", kHerbType}, {"itemtypeid", kHerbTypeId}},
                       {{"itemtype", kSwordType}, {"itemtypeid", kSwordTypeId}}})
            .MonsterRows({{{"id", kWolf}}, {{"id", kBear}}});
        g_GameData.m_DataFile.ReadItemTexts(
            velmor::test::WriteSDataTextTable({"itemtype", "itemtypeid", "itemname", "text"},
                                              {{{kHerbType, kHerbTypeId}, {"Herb", ""}},
                                               {{kSwordType, kSwordTypeId}, {"Sword", ""}}}),
            "names");
        g_GameData.m_DataFile.ReadMonsterTexts(
            velmor::test::WriteSDataTextTable({"id", "name"},
                                              {{{kWolf}, {"Wolf"}}, {{kBear}, {"Bear"}}}),
            "names");
        dialogue = std::make_unique<CNpcDialogue>();
    }

    void TearDown() override {
        dialogue.reset();
        CNpcServiceTable::Get().Reset();
        SetQuestSoundPlayer({});
        GetUIMsgObjMng()->Clear();
        g_GameData.m_NpcFile.Clear();
        g_GameData.m_Quests.DeleteAll();
        FreeSystemMessages();
        UiTest::TearDown();
    }

    static void Caption(int32_t id, const std::string& after) {
        std::u16string text = u"M";
        for (const char c : std::to_string(id) + after) {
            text += static_cast<char16_t>(c);
        }
        SystemMessages().Set(id, text);
    }
    static std::vector<std::string>& NamedSounds() {
        static std::vector<std::string> sounds;
        return sounds;
    }

    static velmor::test::QuestSpec Quest(uint16_t id, const std::string& name) {
        return velmor::test::MakeQuest(id, name).Anyone();
    }
    // Quests 1, 2, ... in that order.
    static void LoadQuests(std::vector<velmor::test::QuestSpec> quests) {
        velmor::test::NpcFileSpec spec;
        spec.quests = std::move(quests);
        ASSERT_TRUE(velmor::test::LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
    }

    // The page the dialogue opens for these quest fields (state 112); null when none.
    CQuestWindow* Open(uint8_t mode, uint16_t quest, uint8_t choice = 0, uint32_t completed = 0) {
        CGameData& game = g_GameData;
        game.m_UIMode = 112;
        game.m_NpcId = kNpcObject;
        game.m_QuestTalkStep = mode;
        game.m_QuestTalkQuest = quest;
        game.m_QuestTalkChoice = choice;
        game.m_QuestTalkPending = completed;
        dialogue->RunMode112();
        return dynamic_cast<CQuestWindow*>(dialogue->ServiceWindow());
    }

    // A click on the point of the page; the result of the page's Update in the press frame.
    int32_t Press(CQuestWindow& page, int32_t x, int32_t y) {
        return h.Press(page.m_nX + x, page.m_nY + y, [&] { return page.Update(); }).first;
    }
    // A click at the point of the page through the dialogue; the dialogue's result of the
    // release frame.
    int32_t ClickThroughDialogue(CQuestWindow& page, int32_t x, int32_t y) {
        const int32_t px = page.m_nX + x, py = page.m_nY + y;
        return h.Click(px, py, [&] { return dialogue->Update(); });
    }

    // The texts drawn since the mark.
    std::vector<DrawnText> Texts() {
        static const std::regex line(
            R"re(^text font:\S+ \((-?\d+),(-?\d+),0,0\) \S+ (\S+) "([\s\S]*)"$)re");
        std::vector<DrawnText> out;
        for (const std::string& text : TextLines()) {
            std::smatch m;
            if (std::regex_match(text, m, line)) {
                out.push_back({std::stoi(m[1]), std::stoi(m[2]), m[3], m[4]});
            }
        }
        return out;
    }
    // The texts only.
    std::vector<std::string> TextsOnly() {
        std::vector<std::string> out;
        for (const DrawnText& t : Texts()) {
            out.push_back(t.text);
        }
        return out;
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& record : h.TakeRequests()) {
            out.push_back(velmor::test::ToHex(record));
        }
        return out;
    }

    velmor::test::WindowHarness h;
    std::unique_ptr<CNpcDialogue> dialogue;
};

}  // namespace ui_test
