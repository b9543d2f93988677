// The infinite dungeon (0x0234..0x023E): each message goes to the dungeon's view container
// ("InfiniteDungen_Container") and is dropped while that container does not exist.

#include <cstdint>

#include "state/infinite_dungeon_window.h"
#include "state/net_work.h"
#include "state/state_hooks.h"

// Forwards the infinite dungeon's server messages to a single window object and keeps no state of
// its own. Each handler asks for the window again, so no pointer outlives a message. The array
// parameters are handed on unread, which leaves their bounds and counts to the window. Most
// handlers only pass values through; OnPacket_0236 and OnPacket_023C also filter what they
// forward.
void CNetWork::OnPacket_0234(uint16_t value, uint16_t count, const uint8_t* entries74) {
    if (IInfiniteDungeonWindow* dungeon = InfiniteDungeonWindow()) {
        dungeon->SetGroups(value, count, entries74);
    }
}

void CNetWork::OnPacket_0235(uint8_t code, uint8_t goalCount, const uint8_t* kinds3,
                             const uint32_t* valuesA3, const uint32_t* valuesB3,
                             const uint32_t* valuesC3, const uint32_t* progress3,
                             uint32_t elapsed) {
    IInfiniteDungeonWindow* dungeon = InfiniteDungeonWindow();
    if (dungeon == nullptr) {
        return;
    }
    // The window is shown first, so the stage status reaches one that is already open.
    dungeon->ShowWindow();
    dungeon->OnStageStatus(code, goalCount, kinds3, valuesA3, valuesB3, valuesC3, progress3,
                           elapsed);
}

void CNetWork::OnPacket_0236(uint32_t /*value*/, uint8_t result, uint8_t group, uint8_t entry,
                             uint8_t /*fifth*/, uint8_t /*sixth*/) {
    IInfiniteDungeonWindow* dungeon = InfiniteDungeonWindow();
    // Result 0 is not passed on, so the window hears nothing about it. The message's first, fifth
    // and sixth values are not used.
    if (dungeon == nullptr || result == 0) {
        return;
    }
    dungeon->OnEnterAnswer(result, group, entry);
}

void CNetWork::OnPacket_0237() {
    if (IInfiniteDungeonWindow* dungeon = InfiniteDungeonWindow()) {
        dungeon->OnEntered();
    }
}

void CNetWork::OnPacket_0238(uint16_t floor, uint8_t rewardKind, uint8_t rewardType,
                             uint16_t rewardValue, uint32_t killPoints, uint8_t dialogKind) {
    if (IInfiniteDungeonWindow* dungeon = InfiniteDungeonWindow()) {
        dungeon->OnFloorResult(floor, rewardKind, rewardType, rewardValue, killPoints, dialogKind);
    }
}

void CNetWork::OnPacket_0239() {
    // Only looked up: the message asks nothing of the window.
    (void)InfiniteDungeonWindow();
}

void CNetWork::OnPacket_023A(float scale, const uint16_t* outline4, const uint16_t* ids15) {
    if (IInfiniteDungeonWindow* dungeon = InfiniteDungeonWindow()) {
        dungeon->SetSpecialMonsters(scale, outline4, ids15);
    }
}

void CNetWork::OnPacket_023B(uint8_t result, uint8_t detail, uint8_t /*third*/, uint8_t /*fourth*/,
                             uint8_t /*fifth*/, uint16_t amount) {
    if (IInfiniteDungeonWindow* dungeon = InfiniteDungeonWindow()) {
        // Only the result, the detail and the amount matter here; the three bytes between them are
        // ignored.
        dungeon->OnRewardAnswer(result, detail, amount);
    }
}

void CNetWork::OnPacket_023C(uint8_t kind, uint8_t index, uint32_t value) {
    // The order of the tests below matters: the null test guards the call, and the range test
    // stops an index of 3 before GoalKind is asked about it.
    IInfiniteDungeonWindow* dungeon = InfiniteDungeonWindow();
    // An index past the dungeon's three goals names no goal.
    if (dungeon == nullptr || index >= IInfiniteDungeonWindow::kGoalCount ||
        dungeon->GoalKind(index) != kind) {
        // Also taken when the goal at this index has another kind, so progress is not counted
        // towards the wrong goal.
        return;
    }
    dungeon->UpdateGoalProgress(kind, index, value);
}

void CNetWork::OnPacket_023E(uint8_t code) {
    if (IInfiniteDungeonWindow* dungeon = InfiniteDungeonWindow()) {
        dungeon->OnFinished(code);
    }
}
