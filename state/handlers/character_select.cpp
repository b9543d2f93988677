// The character-select conversation with the game server, the return to it, leaving the game
// and the server change.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "app/program/program_state.h"
#include "state/char_select.h"
#include "state/game_data.h"
#include "state/item_helpers.h"
#include "state/net_work.h"

void CNetWork::OnPacket_0101(const CHAR_SLOT_MSG& slot) {
    FillCharSelectSlot(m_CharSlots, slot);
    // The slot is filled before the hook runs, so the buttons reflect the new state.
    if (const auto& buttons = CharSelectButtonsHook()) {
        buttons();
    }
}

void CNetWork::OnPacket_0102(uint8_t value) {
    // Shifts 0, 1 and 2 to reply states 1, 2 and 3; other values leave the state unchanged.
    if (value <= 2) {
        m_ReplyState = value + 1;
    }
}

void CNetWork::OnPacket_0119(uint8_t value) {
    m_ReplyState = value == 1 ? 1 : 2;
}

void CNetWork::OnPacket_0103(uint8_t result, uint32_t value) {
    // A failure changes neither the reply state nor the current id.
    if (result == 0) {
        m_ReplyState = 1;
        m_CurrentId = value;
    }
}

void CNetWork::OnPacket_010F(uint8_t result, uint32_t value) {
    OnPacket_0103(result, value);
}

void CNetWork::OnPacket_0104(uint8_t result, uint32_t value) {
    // Unlike 0x0103, success here leaves m_ReplyState alone.
    if (result == 0) {
        m_CurrentId = value;
    }
}

void CNetWork::OnPacket_010E(uint8_t value) {
    m_ReplyState = value == 1 ? 1 : value == 2 ? 2 : 3;
}

void CNetWork::OnPacket_0116(const uint16_t* values21) {
    for (int i = 0; i < kEnchantLevels; ++i) {
        // The caller must supply at least kEnchantLevels values, as the length is not checked.
        EnchantBonusTable().values[i] = values21[i];
    }
}

void CNetWork::OnPacket_0106(uint8_t count, const CHAR_LIST_ENTRY* entries) {
    if (entries == nullptr) {
        return;
    }
    // Caps the count at the list capacity, so surplus entries are ignored.
    const size_t n = std::min<size_t>(count, kCharListCapacity);
    SetInventoryItems(g_GameData, ItemEntriesToWire(entries, n), n);
}

void CNetWork::OnPacket_0107() {
    m_CurrentId = 0xFFFFFFFFu;
    std::fill(std::begin(m_CharSlots), std::end(m_CharSlots), CHARSELECT_SLOT{});
    g_GameData.Reset();
    // Set after the slots and game data are cleared, so the reply is marked only once the old
    // state is gone.
    m_ReplyState = 1;
    InGameTransition = 4;
}

void CNetWork::OnPacket_010D() {
    m_QuitFlag = 1;
    InGameTransition = 5;
}

void CNetWork::OnPacket_0111(uint32_t address) {
    m_ReplyState = 1;
    for (int i = 0; i < 4; ++i) {
        // Stores the lowest byte first: 0x04030201 becomes 1, 2, 3, 4.
        m_GameServerAddr[i] = static_cast<uint8_t>(address >> (8 * i));
    }
    InGameTransition = 6;
}
