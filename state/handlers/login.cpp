// The login server's answers and the game server's first message. They store what the server
// said and move m_ReplyState, which the login and server-select screens poll; a refused login goes
// to the login screen.

#include <algorithm>
#include <cstring>
#include <new>

#include "net/cipher/packet_cipher.h"
#include "net/login_session.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/state_hooks.h"

namespace {

constexpr uint8_t kGameMasterLevel = 10;

}  // namespace

void CNetWork::OnPacket_A101(uint8_t keystreamChoice, uint8_t exponentLength, uint8_t modulusLength,
                             const uint8_t* exponent64, const uint8_t* modulus128) {
    // The answer goes out in plain before the ciphers go on; refused values close the
    // connection and the login screen times out.
    if (AnswerLoginKeyAgreement(keystreamChoice, exponentLength, modulusLength, exponent64,
                                modulus128)) {
        m_ReplyState = 1;
    }
}

void CNetWork::StoreLoginReply(const LOGIN_REPLY_MSG& reply) {
    m_ReplyState = reply.result;
    m_CurrentId = reply.accountId;
    m_AccountId = reply.accountId;
    std::memcpy(m_SessionValue, reply.sessionValue, sizeof m_SessionValue);
    g_GameData.m_AuthLevel = reply.authLevel;
    g_GameData.m_IsGameMaster = reply.authLevel <= kGameMasterLevel ? 1 : 0;
}

void CNetWork::OnPacket_A102(const LOGIN_REPLY_MSG& reply) {
    StoreLoginReply(reply);
    m_LoginStepByte = 0;
}

void CNetWork::OnPacket_A109(const LOGIN_REPLY_MSG& reply) {
    StoreLoginReply(reply);
}

void CNetWork::OnPacket_A104(const uint8_t* text15, uint8_t count, const uint16_t* values) {
    m_LoginStepData = LOGIN_STEP_DATA{};
    // The step data has room for twenty values; the count never names more than it holds.
    const uint8_t kept = std::min<uint8_t>(count, std::size(m_LoginStepData.values));
    m_LoginStepData.count = kept;
    m_LoginStepFlag = 1;
    m_ReplyState = 0;
    std::memset(m_LoginStepText, 0, sizeof m_LoginStepText);
    const size_t length =
        strnlen(reinterpret_cast<const char*>(text15), sizeof m_LoginStepText - 1);
    std::memcpy(m_LoginStepText, text15, length);
    std::copy(values, values + kept, m_LoginStepData.values);
}

void CNetWork::OnPacket_A105(uint8_t code) {
    switch (code) {
        case 0:
            m_ReplyState = 4;
            m_LoginStepFlag = 1;
            m_LoginStepByte = 0;
            break;
        case 1:
            m_LoginStepFlag = 0;
            m_ReplyState = 0;
            m_LoginStepByte = 0;
            break;
        case 2:
            m_LoginStepFlag = 0;
            m_LoginStepByte = 1;
            m_ReplyState = 4;
            break;
        default:
            break;
    }
}

void CNetWork::OnPacket_A107() {
    m_LoginStepData = LOGIN_STEP_DATA{};
    m_LoginStepFlag = 1;
    m_ReplyState = 0;
}

void CNetWork::OnPacket_A108(uint8_t code, uint8_t value) {
    switch (code) {
        case 0:
            m_ReplyState = 4;
            m_LoginStepFlag = 1;
            m_LoginStepByte = value;
            break;
        case 1:
            m_LoginStepFlag = 0;
            m_ReplyState = 0;
            m_LoginStepByte = 0;
            break;
        default:
            break;
    }
}

void CNetWork::AppendServers(const SERVER_LIST_MSG& list) {
    const size_t count = std::min<size_t>(list.count, kServerListCapacity);
    try {
        m_ServerList.reserve(m_ServerList.size() + count);
    } catch (const std::bad_alloc&) {
        m_ServerList.clear();
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        SERVER_RECORD record;
        std::memcpy(record.bytes, list.records[i], kServerRecordBytes);
        m_ServerList.push_back(record);
    }
    m_ReplyState = 0;
}

void CNetWork::OnPacket_A201(const SERVER_LIST_MSG& list) {
    m_LoginStepFlag = 0;
    if (const auto& arrived = GetStateHooks().loginServerListArrived) {
        arrived();
    }
    AppendServers(list);
}

void CNetWork::OnServerListAppend(const SERVER_LIST_MSG& list) {
    m_LoginStepFlag = 0;
    AppendServers(list);
}

void CNetWork::ClearServerList() {
    std::vector<SERVER_RECORD>().swap(m_ServerList);
}

void CNetWork::OnPacket_A202(uint8_t result, const uint8_t* address4) {
    m_ReplyState = result;
    std::memcpy(m_GameServerAddr, address4, sizeof m_GameServerAddr);
    g_GameData.m_ServerSelectResult = result;
}

void CNetWork::OnPacket_A301(const GAME_ENTRY_REPLY_MSG& reply) {
    if (reply.result != 0) {
        return;
    }
    PacketCipher_BuildXorTable(reply.tableValue, reply.cipherMode);
    ++m_ReplyState;
}

void CNetWork::OnPacket_0109(uint8_t faction, uint8_t flag) {
    g_GameData.m_Country = faction;
    g_GameData.m_CharCountry = faction;
    g_GameData.m_CountryFlag = flag;
    ++m_ReplyState;
}

// The login server refused the login: the screen shows the code.
void CNetWork::OnPacket_A112(uint32_t /*value*/, uint32_t code) {
    if (const auto& refused = GetStateHooks().loginRefused) {
        refused(code);
    }
}
