// The infinite dungeon (0x0234..0x023E): each message goes to the dungeon's view container
// ("InfiniteDungen_Container") and is dropped while that container does not exist.

#include <cstdint>

#include "state/net_work.h"
#include "ui/framework/view/ui_container_factories.h"

void CNetWork::OnPacket_0234(uint16_t value, uint16_t count, const uint8_t* entries74) {
    if (CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer()) {
        dungeon->Apply0234(count, value, entries74);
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
    dungeon->Apply0235(code, goalCount, kinds3, valuesA3, valuesB3, valuesC3, progress3, elapsed);
}

void CNetWork::OnPacket_0236(uint32_t value, uint8_t first, uint8_t second, uint8_t /*third*/,
                             uint8_t /*fourth*/, uint8_t /*fifth*/) {
    CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer();
    if (dungeon == nullptr || first == 0) {
        return;
    }
    dungeon->Apply0236(first, (value & 0xFFFFFF00u) | second, value);
}

void CNetWork::OnPacket_0237() {
    if (CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer()) {
        dungeon->Apply0237();
    }
}

void CNetWork::OnPacket_0238(uint16_t floor, uint8_t rewardKind, uint8_t rewardType,
                             uint16_t rewardValue, uint32_t killPoints, uint8_t dialogKind) {
    if (CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer()) {
        dungeon->Apply0238(floor, rewardKind, rewardType, rewardValue, killPoints, dialogKind);
    }
}

void CNetWork::OnPacket_0239() {
    // Only looked up: the message asks nothing of the window.
    (void)FindInfiniteDungeonContainer();
}

void CNetWork::OnPacket_023A(float scale, const uint16_t* values4, const uint16_t* values15) {
    if (CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer()) {
        dungeon->Apply023A(scale, values4, values15);
    }
}

void CNetWork::OnPacket_023B(uint8_t first, uint8_t second, uint8_t /*third*/, uint8_t /*fourth*/,
                             uint8_t /*fifth*/, uint16_t amount) {
    if (CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer()) {
        dungeon->Apply023B(second, first, amount);
    }
}

void CNetWork::OnPacket_023C(uint8_t index, uint8_t stage, uint32_t value) {
    CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer();
    // An index past the dungeon's goals names no goal.
    if (dungeon == nullptr || index >= CUI_InfiniteCompContainer::kGoalCount ||
        dungeon->StageAt(index) != stage) {
        return;
    }
    dungeon->Apply023C(value, stage, index);
}

void CNetWork::OnPacket_023E(uint8_t code) {
    if (CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer()) {
        dungeon->Apply023E(code);
    }
}
