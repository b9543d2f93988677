// Arbitrary sequences of the quest messages 0x0901 to 0x0909 into the handler object, over a
// small quest table of every end kind, a world with the own character and NPCs in view, and a
// few items in the bags. Each message is a length byte, then the byte that picks the opcode and
// the fields. After the messages the rules run over what they left: markers, talk, item quests.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "net/requests/request_record.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/quest_guide.h"
#include "state/quest_rules.h"
#include "state/state_hooks.h"
#include "tests/support/fake_world.h"
#include "tests/support/fuzz_messages.h"
#include "tests/support/game_state_builder.h"
#include "tests/support/npc_file_writer.h"
#include "tools/writers/packet_writer.h"

namespace {

using velmor::test::NpcFileSpec;
using velmor::test::PacketWriter;

const uint16_t kOpcodes[] = {0x0901, 0x0902, 0x0903, 0x0905, 0x0906, 0x0907, 0x0909};

// Every quest starts from the same open conditions. Level 1 is the lower bound, and Fresh sets the
// character to exactly that level, so a refusal comes from what QuestTable adds.
velmor::test::QuestSpec Quest(uint16_t id) {
    return velmor::test::MakeQuest(id, "Quest").Anyone().Levels(1, 70);
}

// One NPC gives and takes all seven quests, so a single talk can reach each of them.
NpcFileSpec QuestTable() {
    NpcFileSpec spec;
    velmor::test::NpcSpec npc = velmor::test::MakeNpc(1, 1, "Giver");
    npc.given = {1, 2, 3, 4, 5, 6, 7};
    npc.taken = {1, 2, 3, 4, 5, 6, 7};
    spec.type1 = {npc};
    // The key packs item type and id into one number: 50 * 256 + 4 = 12804 for item 50/4. The
    // first list names quests 6 and 7, which have that item as their start item, and the second
    // names quest 2, which requires it.
    spec.itemQuests[50 * 256 + 4] = {{6, 7}, {2}};
    // The quests lean on one another: 1 leads on to 2 and 3, and 2 has 1 as its prerequisite.
    // Quest 7 names 65535 as a follow-up, an id this table does not hold, so the lookup of a
    // missing quest is reached too. Objective 7 and reward item 100/5 have rows in
    // LLVMFuzzerInitialize.
    spec.quests = {
        Quest(1).Start(1, 1, 1).End(0, 1, 1).FollowUp(0, 2).FollowUp(1, 3).Repeatable(),
        Quest(2).End(1).Required(0, 50, 4, 2).Reward(0, 0, 100, 5, 25).Prerequisites(1),
        Quest(3).Start(1, 1, 1).End(2, 1, 1).Objective(0, 7, 3).Objective(1, 8, 2).Flags(1, 0),
        Quest(4).Start(0, 1, 1).End(3, 1, 1).CounterTarget(4).ResultRule(0, 9, 200, 255, 3, 4),
        Quest(5).Start(2, 1, 1).StartItem(50, 4).End(8, 1, 1).Reward(5, 2, 100, 5, 255),
        Quest(6).Start(4).StartItem(50, 4).End(9).Points(0, 7),
        Quest(7).Start(3).StartItem(50, 4).End(12).FollowUp(5, 65535),
    };
    return spec;
}

velmor::test::FuzzSeeds Seeds() {
    // The length is taken before it is inserted, so it counts the opcode byte and the fields but
    // not itself. The offer's 0x0907 message has two bytes of fields, so its length byte is 3 and
    // the chunk is 4 bytes long. The length must fit in one byte, so a seed message can hold at
    // most 255 bytes.
    auto message = [](uint16_t opcode, const std::vector<uint8_t>& fields) {
        std::vector<uint8_t> chunk = velmor::test::OpcodeSeed(kOpcodes, opcode, fields);
        chunk.insert(chunk.begin(), static_cast<uint8_t>(chunk.size()));
        return chunk;
    };
    // Chunks are put end to end with no separator, since the length bytes alone divide them. Their
    // order counts: the progress seed sends the list first so that quests 3 and 5 are known when
    // their progress arrives.
    auto join = [](std::vector<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> all;
        for (const auto& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    // The count of 2 is followed by two records of seven bytes, for quests 3 and 5.
    const auto list = message(0x0901, PacketWriter()
                                          .U8(2)
                                          .U16(3)
                                          .U16(0)
                                          .U8(1)
                                          .U8(2)
                                          .U8(0)
                                          .U16(5)
                                          .U16(0)
                                          .U8(1)
                                          .U8(0)
                                          .U8(0)
                                          .Data());
    // Quest 1 is in the table and quest 9 is not, so the finished list also holds an id without a
    // table entry.
    const auto finished = message(0x0906, PacketWriter().U8(2).U16(1).U8(1).U16(9).U8(0).Data());
    PacketWriter reward;
    reward.U32(1).U16(1).U8(1).U8(1).U32(0).U32(12345);
    // These fifteen bytes fall into three runs of five. The first two end in 100 and 5, the type
    // and id of the item row loaded at start, and the last is all zero.
    reward.U8(5)
        .U8(1)
        .U8(3)
        .U8(100)
        .U8(5)
        .U8(1)
        .U8(6)
        .U8(0)
        .U8(100)
        .U8(5)
        .U8(0)
        .U8(0)
        .U8(0)
        .U8(0)
        .U8(0);
    return {
        {"lists", join({list, finished})},
        {"progress", join({list, message(0x0905, PacketWriter().U16(3).U8(1).U8(2).Data()),
                           message(0x0905, PacketWriter().U16(5).U8(0).U8(1).Data())})},
        {"accept", join({finished, message(0x0902, PacketWriter().U32(0).U16(5).Data())})},
        {"reward", join({list, message(0x0903, reward.Data())})},
        {"offer", join({message(0x0907, PacketWriter().U16(4).Data()),
                        message(0x0909, PacketWriter().U16(1).Data())})},
    };
}

// Clears field by field, because the quest, item and monster tables loaded once into the same
// object are needed by every input. Any further field that the quest code changes needs a line
// here, or one input's state leaks into the next.
void Fresh() {
    CGameData& game = g_GameData;
    game.m_Quests.DeleteAll();
    game.m_FinishedQuests.DeleteAll();
    game.m_MapMarks2.DeleteAll();
    game.m_TrackedQuestMonsters.clear();
    for (auto& bag : game.m_Bags) {
        for (ITEM_DATA& item : bag) {
            item = ITEM_DATA{};
        }
    }
    // Has to come after the bags are emptied. The three pieces of 50/4 cover the two that quest 2
    // requires, and the ten of 100/5 equal the count in that item's row.
    velmor::test::GameStateBuilder(game).Item(1, 0, 50, 4, 3).Item(5, 23, 100, 5, 10);
    // This is 255 below the largest 32-bit value, so a gain of 256 or more goes past the end of
    // the range.
    game.m_Money = 0xFFFFFF00u;
    game.m_Level = 1;
    game.m_CharCountry = 0;
    game.m_UIMode = 0;
    game.m_QuestTalkStep = 0;
    game.m_QuestTalkQuest = 0;
    game.m_QuestTalkChoice = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked(Seeds());
    // Loaded once for all inputs. A table that fails to load stops the run at once, since
    // otherwise the handlers would run on without quests and the giver looked up later would be
    // missing.
    if (!velmor::test::LoadNpcFileSpec(g_GameData.m_NpcFile, QuestTable())) {
        __builtin_trap();
    }
    velmor::test::GameStateBuilder(g_GameData)
        .ItemRows({{{"itemtype", 100}, {"itemtypeid", 5}, {"count", 10}, {"quality", 7}}})
        .MonsterRows({{{"id", 7}}});
    SetQuestSoundPlayer({[](const char*) {}, [](uint32_t) {}});
    QuestWindowHooks& windows = GetQuestWindowHooks();
    // Odd quests answer true and even ones false, so both outcomes occur: quests 3 and 5 against 2
    // and 4.
    windows.endJournalTracking = [](uint16_t quest) { return quest % 2 == 1; };
    windows.openWorkWindow = [](uint8_t, int32_t) {};
    windows.endEnchantHelp = [] {};
    windows.showInventory = [] {};
    windows.openTutorial = [](int32_t) {};
    windows.showMapBoard = [] {};
    return 0;
}

// An empty input needs no guard here: the loop is skipped and the rules run over the fresh state.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fresh();
    ResetStateHooks();
    GetStateHooks().windowManagerExists = [] { return true; };
    GetStateHooks().systemChatLine = [](int32_t, int32_t, int32_t) {};
    GetStateHooks().slotNotice = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {};
    SetRequestTransport([](const uint8_t*, size_t) { return 0; });

    velmor::test::FakeWorld world;
    world.AddOwn(1, 0);
    // The same pair 1, 1 and the value 40 are passed to TalkToNpcAboutQuests below, so the talk is
    // with an NPC that is in view.
    world.m_npcs[{1, 1}] = 40;
    CNetWork net;
    std::span<const uint8_t> input(data, size);
    while (!input.empty()) {
        // The length byte is cut to what remains: with four bytes left and a first byte of 200,
        // the chunk is 3 bytes. The loop condition keeps size() - 1 from wrapping.
        const size_t length = std::min<size_t>(input[0], input.size() - 1);
        const std::span<const uint8_t> chunk = input.subspan(1, length);
        // Moves on by at least the length byte, so the loop ends even on a run of zeros.
        input = input.subspan(1 + length);
        // A chunk of length zero has no byte to pick an opcode with.
        if (chunk.empty()) {
            continue;
        }
        // All chunks share one handler object and one world, so each message meets what the
        // earlier ones left.
        velmor::test::DispatchOpcodeInput(net, kOpcodes, chunk);
    }
    // The rules over whatever the messages left.
    const NPC_TYPE1* giver = g_GameData.m_NpcFile.GetNpcType1(1);
    uint16_t quest = 0;
    uint16_t level = 0;
    g_GameData.GetNpcQuestState(giver->quests, 1, 1, quest, level);
    g_GameData.TalkToNpcAboutQuests(giver->quests, 1, 1, 40, false);
    // Item 50/4 again, the one entry in the item quest table.
    g_GameData.CheckItemQuests(50, true, 4);
    g_GameData.CompleteCounterQuest(8, true);
    g_GameData.RunQuestGuide();
    for (QUEST_DATA* record : g_GameData.m_Quests) {
        g_GameData.UpdateQuestCompletion(*record);
    }
    SetRequestTransport(nullptr);
    return 0;
}
