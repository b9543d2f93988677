#pragma once
// The packet-handler object: every decoded server message arrives as one call of an operation
// here, which applies it to the game state, the world and the windows. It also reports a lost
// connection and short packets, keeps the skill cooldown list and carries the login conversation
// from the first connect to the game server's faction message. Main thread only. Created once at
// start-up and deleted last at shutdown; the quit flag only ever goes from 0 to 1.

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "net/brenlow_net.h"
#include "net/login_records.h"
#include "platform/window/message.h"
#include "state/char_select.h"

class CPacketReader;

// One server of the server list, 38 bytes exactly as received.
struct SERVER_RECORD {
    uint8_t bytes[kServerRecordBytes] = {};

    uint8_t Id() const { return bytes[0]; }
    uint8_t Status() const { return bytes[1]; }
    uint16_t Players() const { return static_cast<uint16_t>(bytes[2] | bytes[3] << 8); }
    uint16_t Capacity() const { return static_cast<uint16_t>(bytes[4] | bytes[5] << 8); }
    // Up to 32 bytes, cut at the first zero.
    std::string Name() const;
};

// The login step prompt's data: two bytes, a count and up to twenty values (43 bytes).
struct LOGIN_STEP_DATA {
    uint8_t bytes[2] = {};
    uint8_t count = 0;
    uint16_t values[20] = {};
};

class CNetWork : public IBrenlowNet {
public:
    CNetWork();
    ~CNetWork() override;
    CNetWork(const CNetWork&) = delete;
    CNetWork& operator=(const CNetWork&) = delete;

    // Shows a connection report and ends the program: the system message box, or the game's own
    // once the modal-message flag is set.
    void ReportConnectionLoss(const std::string& text);

    // The server list's append without the login screen; no message reaches it.
    void OnServerListAppend(const SERVER_LIST_MSG& list);
    // Empties the server list (the login screen and the server list's exit).
    void ClearServerList();
    // Reached by no message.
    void Spare1() {}
    void Spare2() {}
    void Spare3() {}
    void Spare4() {}
    void Spare5() {}
    void Spare6() {}

    // --- IBrenlowNet ---
    // Every server message with a handler, declared from its row
    // (net/decoders/server_messages.def); the other operations below. The bodies are in
    // state/handlers/<area>.cpp, one file per area.
#define MESSAGE(how, opcode, Operation, params, ...) void Operation params override;
#define MESSAGE_PART(Operation, params) void Operation params override;
#include "net/decoders/server_messages.def"

    // The connection's trouble and the server's disconnect messages: state/handlers/connection.cpp.
    void OnSocketError(uint16_t error) override;
    void OnDisconnected() override;

    // Short packets, and the fallback for the messages without a case: state/net_work.cpp. The
    // fallback runs the registrations of the program's dispatch table.
    void OnPacketUnderflow(const CPacketReader* reader) override;
    void OnPacketRejected(const CPacketReader& reader, uint32_t value, uint32_t capacity) override;
    void OnUnhandledPacket(uint16_t opcode, CPacketReader& reader) override;

    // The checks the requests ask first: state/handlers/actions.cpp.
    bool CanUseSkillNumber(uint8_t skill) override;
    bool CanUseSkillInZone(uint8_t skill) override;
    bool IsItemMoveBlocked() override;
    void SendNearestPartyTarget() override;

    // The postbox: state/handlers/mail_postbox.cpp.
    void OnPostboxPacket(uint16_t opcode, CPacketReader& reader) override;
    // The auction: state/handlers/auction.cpp.
    void OnAuctionPacket(uint16_t opcode, CPacketReader& reader) override;

    // Guild rankings by guild name; no message reaches them: state/handlers/guild_lists.cpp.
    void OnNamedGuildValueA(uint32_t value, const char* guildName);
    void OnNamedGuildValueB(uint32_t value, const char* guildName);
    // Reached by no message: the experience part of 0x0207 without a bonus, and a count notice
    // (state/handlers/world_own.cpp).
    void OnExpGained(uint32_t change);
    void OnCountNotice(uint32_t count);
    // Reached by no message: a chat line with an ANSI name (state/handlers/chat.cpp).
    void OnNamedChatLine(const char* name, const char16_t* text);

    // Set when a listed postbox mail is unread; cleared when the postbox opens normally.
    uint32_t m_NewMailFlag = 0;
    // Set when a petition was queued (the petition window shows the queue).
    uint32_t m_PetitionFlag = 0;
    // The game master's command lines as they were sent, oldest first; each command's answer
    // (0xF501) takes the oldest.
    std::deque<std::u16string> m_CommandTexts;
    uint32_t m_QuitFlag = 0;
    // What the lobby screens poll while they wait: 0 nothing yet, 1 the key agreement done or a
    // success, 4 the login step prompt, else a result byte; 17 and 240 are the screens' own.
    int32_t m_ReplyState = 0;
    uint8_t m_GameServerAddr[4] = {};
    uint32_t m_CurrentId = 0;  // account id, then the last character reply's id
    uint32_t m_AccountId = 0;
    uint32_t m_ZoneReady = 0;
    uint32_t m_LoginStepFlag = 0;
    uint8_t m_LoginStepByte = 0;
    LOGIN_STEP_DATA m_LoginStepData;
    char m_LoginStepText[15] = {};
    std::vector<SERVER_RECORD> m_ServerList;  // grows with each part until the login clears it
    uint32_t m_ChosenServer = 0;
    uint8_t m_SessionValue[16] = {};
    std::string m_Text;
    uint32_t m_QueueScreenFlag = 0;
    uint32_t m_ZoneMoveFlag = 0;
    uint32_t m_ModalMessageFlag = 0;
    CHARSELECT_SLOT m_CharSlots[kCharSelectSlots];
    // The characters of the player's faction in game mode 3, as the server lists them.
    std::vector<CHARLIST_RECORD> m_CharList;

private:
    void AppendServers(const SERVER_LIST_MSG& list);
    void StoreLoginReply(const LOGIN_REPLY_MSG& reply);
    void ApplyServerTime(uint32_t packedTime, bool setServerTime);

    // The packet whose short read was reported last; only compared, never read through.
    const CPacketReader* m_LastUnderflowReader = nullptr;
};

// The program's handler object (null before start-up creates it and after shutdown).
extern CNetWork* g_pNetWork;
