// The gamble area's answers: each is stored in the reply record for the gamble scene.

#include <cstdint>
#include <cstring>

#include "state/handlers/gamble_reply.h"
#include "state/net_work.h"

// One record, not a queue: an answer arriving before the last one's kind is polled replaces that
// kind.
GAMBLE_REPLY g_GambleReply;
GAMBLE_TABLE g_GambleTable;

void CNetWork::OnPacket_3101(uint8_t valueA) {
    g_GambleReply.kind = 1;
    g_GambleReply.valueA = valueA;
}

void CNetWork::OnPacket_3102(uint8_t valueA, uint32_t amount, uint32_t secondAmount) {
    g_GambleReply.kind = 2;
    g_GambleReply.valueA = valueA;
    g_GambleReply.amount = amount;
    g_GambleReply.secondAmount = secondAmount;
}

// The slot answer; secondAmount still holds what an earlier 3102 left.
void CNetWork::OnPacket_3103(uint8_t valueA, const uint8_t* symbols9, uint8_t valueC,
                             uint32_t amount, uint8_t valueB) {
    g_GambleReply.kind = 3;
    g_GambleReply.valueA = valueA;
    // Copies all nine bytes without a null or length check, so the caller must supply a full
    // block.
    std::memcpy(g_GambleReply.symbols, symbols9, sizeof g_GambleReply.symbols);
    g_GambleReply.valueC = valueC;
    g_GambleReply.amount = amount;
    g_GambleReply.valueB = valueB;
}

void CNetWork::OnPacket_3104(uint8_t valueC) {
    g_GambleReply.kind = 4;
    g_GambleReply.valueC = valueC;
}

// Nothing but the kind changes, so the other fields still show earlier answers and should not be
// read as part of this one.
void CNetWork::OnPacket_3105() {
    g_GambleReply.kind = 5;
}

void CNetWork::OnPacket_3106(uint32_t amount) {
    g_GambleReply.kind = 6;
    g_GambleReply.amount = amount;
}

// valueC comes before valueA here, the reverse of 3103's order; both are uint8_t, so a swap would
// compile unnoticed.
void CNetWork::OnPacket_3107(uint8_t valueC, uint8_t valueA, uint32_t amount) {
    g_GambleReply.kind = 7;
    g_GambleReply.valueC = valueC;
    g_GambleReply.valueA = valueA;
    g_GambleReply.amount = amount;
}

void CNetWork::OnPacket_3108(uint8_t valueC) {
    g_GambleReply.kind = 8;
    g_GambleReply.valueC = valueC;
}

void CNetWork::OnPacket_3109() {
    g_GambleReply.kind = 9;
}

// The table; the reply's kind stays.
void CNetWork::OnPacket_3110(const uint8_t* table28) {
    // 28 raw bytes, seven amounts of four; GambleBetAmount assembles each by shifts, so host byte
    // order does not matter.
    std::memcpy(g_GambleTable.bytes, table28, sizeof g_GambleTable.bytes);
}
