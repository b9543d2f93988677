// The infinite dungeon (0x0234..0x023E): each message goes to the dungeon's view container
// ("InfiniteDungen_Container") and is dropped while that container does not exist.

#include <cstdint>

#include "state/net_work.h"
#include "ui/framework/view/ui_container_factories.h"

void CNetWork::OnPacket_0234(uint16_t value, uint16_t count, const uint8_t* entries74) {
    if (CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer()) {
        dungeon->SetGroups(value, count, entries74);
    }
}

void CNetWork::OnPacket_0235(uint8_t code, uint8_t goalCount, const uint8_t* kinds3,
                             const uint32_t* valuesA3, const uint32_t* valuesB3,
                             const uint32_t* valuesC3, const uint32_t* progress3,
                             uint32_t elapsed) {
    CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer();
    if (dungeon == nullptr) {
        return;
    }
    dungeon->SetVisible(1);
    dungeon->OnStageStatus(code, goalCount, kinds3, valuesA3, valuesB3, valuesC3, progress3,
                           elapsed);
}

void CNetWork::OnPacket_0236(uint32_t /*value*/, uint8_t result, uint8_t group, uint8_t entry,
                             uint8_t /*fifth*/, uint8_t /*sixth*/) {
    CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer();
    if (dungeon == nullptr || result == 0) {
        return;
    }
    dungeon->OnEnterAnswer(result, group, entry);
}

void CNetWork::OnPacket_0237() {
    if (CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer()) {
        dungeon->OnEntered();
    }
}

void CNetWork::OnPacket_0238(uint16_t floor, uint8_t rewardKind, uint8_t rewardType,
                             uint16_t rewardValue, uint32_t killPoints, uint8_t dialogKind) {
    if (CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer()) {
        dungeon->OnFloorResult(floor, rewardKind, rewardType, rewardValue, killPoints, dialogKind);
    }
}

void CNetWork::OnPacket_0239() {
    // Only looked up: the message asks nothing of the window.
    (void)FindInfiniteDungeonContainer();
}

void CNetWork::OnPacket_023A(float scale, const uint16_t* outline4, const uint16_t* ids15) {
    if (CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer()) {
        dungeon->SetSpecialMonsters(scale, outline4, ids15);
    }
}

void CNetWork::OnPacket_023B(uint8_t result, uint8_t detail, uint8_t /*third*/, uint8_t /*fourth*/,
                             uint8_t /*fifth*/, uint16_t amount) {
    if (CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer()) {
        dungeon->OnRewardAnswer(result, detail, amount);
    }
}

void CNetWork::OnPacket_023C(uint8_t kind, uint8_t index, uint32_t value) {
    CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer();
    // An index past the dungeon's three goals names no goal.
    if (dungeon == nullptr || index >= CUI_InfiniteCompContainer::kGoalCount ||
        dungeon->GoalKind(index) != kind) {
        return;
    }
    dungeon->UpdateGoalProgress(kind, index, value);
}

void CNetWork::OnPacket_023E(uint8_t code) {
    if (CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer()) {
        dungeon->OnFinished(code);
    }
}
