/*
 * Puts the globals that the journal and tracker work on into a known state for each test and
 * empties them afterwards. A test loads its quest table, adds active records, feeds input through
 * H() and then compares what the windows left behind. Sent and TakeNotices empty what they read,
 * so a second call returns only what came later, while ActiveIds and Areas just copy the current
 * state.
 */
#pragma once
// The quest journal and its tracker on a 1024 x 768 screen over a harness: a quest table written
// for the test, the captions as "M<id>", active records added in vector order, a zone spawn
// table the test fills, and the slot notices the windows post as "target/kind value".

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "tests/support/fake_world.h"
#include "tests/support/hex.h"
#include "tests/support/npc_file_writer.h"
#include "tests/support/window_harness.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/quest/quest_tracker.h"

namespace ui_test {

class QuestJournalTest : public testing::Test {
protected:
    void SetUp() override {
        m_harness = std::make_unique<velmor::test::WindowHarness>();
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        // Posting a notice brings the message manager into being when there is none yet, and the
        // Clear below drops that dummy notice.
        if (GetUIMsgObjMng() == nullptr) {
            PushSlotNotice(0, 0, 0, 0, 0, 0);
        }
        GetUIMsgObjMng()->Clear();
        for (const int32_t id : {438, 439, 440, 907, 10125, 10126, 12017, 12128}) {
            std::u16string text = u"M";
            for (const char c : std::to_string(id)) {
                text += static_cast<char16_t>(c);
            }
            SystemMessages().Set(id, text);
        }
        // The lambda holds this fixture and hands out the address of spawns, so a table filled
        // later in the test is seen too, and TearDown has to remove the lambda before the fixture
        // dies.
        QuestSpawnTable() = [this] { return &spawns; };
    }
    void TearDown() override {
        QuestSpawnTable() = nullptr;
        GetUIMsgObjMng()->Clear();
        g_GameData.m_NpcFile.Clear();
        FreeSystemMessages();
        m_harness.reset();
    }

    velmor::test::WindowHarness& H() { return *m_harness; }

    static velmor::test::QuestSpec Quest(uint16_t id) {
        return velmor::test::MakeQuest(id, "Quest " + std::to_string(id)).Anyone();
    }
    void LoadQuests(std::vector<velmor::test::QuestSpec> quests) {
        velmor::test::NpcFileSpec spec;
        spec.quests = std::move(quests);
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(velmor::test::LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
    }
    // Quests 1..count with nothing to do, loaded.
    void LoadPlainQuests(uint16_t count) {
        std::vector<velmor::test::QuestSpec> quests;
        for (uint16_t id = 1; id <= count; ++id) {
            quests.push_back(Quest(id));
        }
        LoadQuests(std::move(quests));
    }
    // An active record: tracked, its details open, not completable.
    static QUEST_DATA& Active(uint16_t id, uint8_t counter0 = 0, uint8_t counter1 = 0) {
        // The list takes the raw pointer, and the reference returned lets a test adjust the record
        // in place. In the last braces, state[0] is the open details and state[2] the tracked
        // flag.
        auto* record = new QUEST_DATA{id, 0, {counter0, counter1, 0}, 0, {1, 0, 1}};
        g_GameData.m_Quests.Add(record);
        return *record;
    }
    static std::vector<uint16_t> ActiveIds() {
        std::vector<uint16_t> ids;
        for (const QUEST_DATA* record : g_GameData.m_Quests) {
            ids.push_back(record->questId);
        }
        return ids;
    }
    static std::vector<std::string> TakeNotices() {
        std::vector<std::string> out;
        while (auto notice = GetUIMsgObjMng()->Pop()) {
            out.push_back(std::to_string(notice->target) + "/" + std::to_string(notice->kind) +
                          " " + std::to_string(notice->value1));
        }
        return out;
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& record : H().TakeRequests()) {
            out.push_back(velmor::test::ToHex(record));
        }
        return out;
    }
    static std::vector<std::vector<int32_t>> Areas() {
        std::vector<std::vector<int32_t>> out;
        // The values are copied out, so a result stays usable after the marks themselves are
        // cleared.
        for (const QUEST_TARGET_AREA* area : g_GameData.m_MapMarks2.Items()) {
            out.emplace_back(std::begin(area->values), std::end(area->values));
        }
        return out;
    }

    std::vector<QuestSpawnEntry> spawns;
    velmor::test::FakeWorld world;

private:
    std::unique_ptr<velmor::test::WindowHarness> m_harness;
};

}  // namespace ui_test
