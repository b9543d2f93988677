#pragma once
// The quest rules and handlers over the program's game state: a quest table written with the
// NPC file writer, a world with the own character, and every way the rules report recorded:
// requests as hex, system-message lines as "id colour/type text", slot notices as
// "target/kind value", sounds by name ("id 32" for a sound id).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/game_data.h"
#include "state/quest_guide.h"
#include "state/quest_rules.h"
#include "state/state_hooks.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tests/net/recording_transport.h"
#include "tests/state/net_work_fixture.h"
#include "tests/support/fake_world.h"
#include "tests/support/hex.h"
#include "tests/support/npc_file_writer.h"

namespace velmor::test {

class QuestTest : public NetWorkTest {
protected:
    QuestTest() {
        Sounds().clear();
        SetQuestSoundPlayer({[](const char* name) { Sounds().emplace_back(name); },
                             [](uint32_t id) { Sounds().push_back("id " + std::to_string(id)); }});
        // The texts with tags show what the lines fill in; the others are only their id.
        const std::vector<std::pair<int32_t, std::u16string>> texts = {
            {52, u"<v>"},         {53, u"<b>"},         {69, u"<v>"},
            {501, u"<p> <v>"},    {502, u"<p> <v>/<v2>"}, {503, u"<v>"},
            {504, u"<v>/<v2>"},
        };
        for (const auto& [id, text] : texts) {
            SystemMessages().Set(id, text);
        }
        GetStateHooks().systemChatLine = [this](int32_t id, int32_t colour, int32_t type) {
            std::string line = std::to_string(id) + " " + std::to_string(colour) + "/" +
                               std::to_string(type);
            if (SystemMessages().FindAnsi(id) != nullptr) {
                line += std::string(" ") + GetMsg(id);
            }
            m_lines.push_back(line);
        };
        GetStateHooks().slotNotice = [this](int32_t target, int32_t kind, int32_t value1,
                                            int32_t, int32_t, int32_t) {
            m_notices.push_back(std::to_string(target) + "/" + std::to_string(kind) + " " +
                                std::to_string(value1));
        };
        GetStateHooks().windowManagerExists = [] { return true; };
        ResetQuestWindowHooks();
        g_GameData.m_Level = 10;
        g_GameData.m_CharCountry = 0;
        m_world.AddOwn(1, 0);
    }
    ~QuestTest() override {
        SetQuestSoundPlayer({});
        ResetQuestWindowHooks();
        FreeSystemMessages();
        ResetMsgParams();
    }

public:
    // Public for the tables of cases that set up a state.
    void LoadQuests(const NpcFileSpec& spec) {
        ASSERT_TRUE(LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
    }
    // A quest any level-10 player of faction 0 can take; its table maximum level is 50.
    static QuestSpec Quest(uint16_t id) {
        return MakeQuest(id, "Quest " + std::to_string(id)).Anyone().Levels(1, 50);
    }
    static NpcSpec Npc(uint16_t id, std::vector<uint16_t> given, std::vector<uint16_t> taken) {
        NpcSpec npc = MakeNpc(1, id, "Npc " + std::to_string(id));
        npc.given = std::move(given);
        npc.taken = std::move(taken);
        return npc;
    }

    QUEST_DATA& Active(uint16_t id, uint8_t counter0 = 0, uint8_t counter1 = 0) {
        auto* record = new QUEST_DATA{id, 0, {counter0, counter1, 0}, 0, {1, 0, 1}};
        g_GameData.m_Quests.Add(record);
        return *record;
    }
    void Finished(uint16_t id, uint8_t result = 1) {
        g_GameData.m_FinishedQuests.Add(new QUEST_FINISH_DATA{id, result});
    }
    // Every slot of bags 1 to 5 taken but `free` at the end of bag 5.
    void FreeSlots(int free) {
        for (int bag = 1; bag <= 5; ++bag) {
            Build().FillBag(bag, 100, 99);
        }
        for (int slot = kBagSlots - free; slot < kBagSlots; ++slot) {
            g_GameData.m_Bags[5][slot] = ITEM_DATA{};
        }
    }

    static std::vector<std::string> Hex(std::initializer_list<const char*> records) {
        std::vector<std::string> out;
        for (const char* record : records) {
            out.push_back(ToHex(FromHex(record)));
        }
        return out;
    }
    std::vector<std::string> TakeSent() { return m_transport.TakeHex(); }
    std::vector<std::string> TakeLines() { return std::exchange(m_lines, {}); }
    std::vector<std::string> TakeNotices() { return std::exchange(m_notices, {}); }
    static std::vector<std::string> TakeSounds() { return std::exchange(Sounds(), {}); }

    static std::vector<std::string>& Sounds() {
        static std::vector<std::string> sounds;
        return sounds;
    }

protected:
    RecordingTransport m_transport;
    FakeWorld m_world;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_notices;
};

}  // namespace velmor::test
