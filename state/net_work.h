#pragma once
// The packet-handler object: every decoded server message arrives as one call of an operation
// here, which applies it to the game state, the world and the windows. It also reports a lost
// connection and short packets, keeps the skill cooldown list and carries the login conversation
// from the first connect to the game server's faction message. Main thread only. Created once at
// start-up and deleted last at shutdown; the quit flag only ever goes from 0 to 1.

#include <array>
#include <cstdint>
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
    // Only the operations that change something here; every other message keeps the interface's
    // do-nothing default. The bodies are in state/handlers/<area>.cpp, one file per area.

    // The connection's trouble and the server's disconnect messages: state/handlers/connection.cpp.
    void OnSocketError(uint16_t error) override;
    void OnDisconnected() override;
    void OnPacket_0002() override;
    void OnPacket_0004(uint8_t value) override;

    // Short packets, and the fallback for the messages without a case: state/net_work.cpp. The
    // fallback runs the registrations of the program's dispatch table.
    void OnPacketUnderflow(const CPacketReader* reader) override;
    void OnPacketRejected(const CPacketReader& reader, uint32_t value, uint32_t capacity) override;
    void OnUnhandledPacket(uint16_t opcode, CPacketReader& reader) override;

    // The login server and the game server's first message: state/handlers/login.cpp.
    void OnPacket_A101(uint8_t keystreamChoice, uint8_t exponentLength, uint8_t modulusLength,
                       const uint8_t* exponent64, const uint8_t* modulus128) override;
    void OnPacket_A102(const LOGIN_REPLY_MSG& reply) override;
    void OnPacket_A104(const uint8_t* text15, uint8_t count, const uint16_t* values) override;
    void OnPacket_A105(uint8_t value) override;
    void OnPacket_A107() override;
    void OnPacket_A108(uint8_t code, uint8_t value) override;
    void OnPacket_A109(const LOGIN_REPLY_MSG& reply) override;
    void OnPacket_A112(uint32_t value, uint32_t code) override;
    void OnPacket_A201(const SERVER_LIST_MSG& list) override;
    void OnPacket_A202(uint8_t result, const uint8_t* address4) override;
    void OnPacket_A301(const GAME_ENTRY_REPLY_MSG& reply) override;
    void OnPacket_0109(uint8_t faction, uint8_t flag) override;

    // Character select, the return to it, leaving the game and the server change:
    // state/handlers/character_select.cpp.
    void OnPacket_0101(const CHAR_SLOT_MSG& slot) override;
    void OnPacket_0102(uint8_t value) override;
    void OnPacket_0103(uint8_t result, uint32_t value) override;
    void OnPacket_0104(uint8_t result, uint32_t value) override;
    void OnPacket_0106(uint8_t count, const CHAR_LIST_ENTRY* entries) override;
    void OnPacket_0107() override;
    void OnPacket_010D() override;
    void OnPacket_010E(uint8_t value) override;
    void OnPacket_010F(uint8_t result, uint32_t value) override;
    void OnPacket_0111(uint32_t value) override;
    void OnPacket_0116(const uint16_t* values21) override;
    void OnPacket_0119(uint8_t value) override;

    // The entry into the world: state/handlers/world_entry.cpp.
    void OnPacket_0105(const CHAR_DETAIL_MSG& detail) override;
    void OnPacket_0110(uint8_t value) override;
    void OnPacket_0112(uint32_t value, uint16_t value2) override;
    void OnPacket_0113() override;
    void OnPacket_0118(CPacketReader& reader) override;
    void OnPacket_0120(const uint8_t* values6) override;
    void OnPacket_051D(const MSG_051D& record) override;
    void OnPacket_0524(uint32_t, uint8_t, uint16_t) override;
    void OnPacket_2901(uint8_t, const CHAR_LIST_ENTRY*, uint8_t) override;
    void OnPacket_2902(const MSG_2902&) override;
    void OnPacket_2903(uint8_t value) override;

    // Players' movement, deaths, points, auras, motions, level-ups and revivals, and the checks
    // the requests ask first: state/handlers/actions.cpp.
    void OnPacket_0501(uint32_t characterId, uint8_t motionKind, uint8_t moveFlag,
                       uint8_t followFlag, uint16_t facing, float x, float y, float z) override;
    void OnPacket_0504(uint32_t characterId, uint8_t field2, uint32_t killerValue) override;
    void OnPacket_0505(uint32_t characterId, uint32_t hp, uint32_t mp, uint32_t sp) override;
    void OnPacket_051F(uint32_t characterId, uint32_t maxHp, uint32_t maxMp,
                       uint32_t maxSp) override;
    void OnPacket_050B(uint32_t characterId, uint8_t kind, uint32_t value) override;
    void OnPacket_050C(uint32_t spCost, uint32_t mpCost) override;
    void OnPacket_0521(uint32_t hp, uint32_t mp, uint32_t sp) override;
    void OnPacket_0522(uint32_t characterId, uint32_t value) override;
    void OnPacket_051C(uint32_t characterId, uint8_t stateByte1, uint8_t stateByte2) override;
    void OnPacket_0534(const MSG_0534& record) override;
    void OnPacket_0536(const MSG_0536& record) override;
    void OnPacket_0537(const MSG_0537& record) override;
    void OnPacket_0506(uint32_t characterId, uint8_t motionCode) override;
    void OnPacket_0508(uint8_t kind, uint32_t characterId, uint16_t level, uint16_t freeStatPoints,
                       uint16_t secondPointCount, uint32_t experienceStart,
                       uint32_t experienceEnd) override;
    void OnPacket_0551(uint32_t characterId, uint8_t kind, uint32_t experience, float x, float y,
                       float z) override;
    bool CanUseSkillNumber(uint8_t skill) override;
    bool CanUseSkillInZone(uint8_t skill) override;
    bool IsItemMoveBlocked() override;
    void SendNearestPartyTarget() override;

    // Players' basic attacks: state/handlers/actions_combat.cpp.
    void OnPacket_0502(const MSG_0502& record) override;
    void OnPacket_0503(uint8_t result, uint32_t attackerId, uint32_t monsterId, uint16_t hpDamage,
                       uint16_t spDamage, uint16_t mpDamage) override;

    // The party list and its invitations: state/handlers/party.cpp.
    void OnPacket_0B01(uint8_t leaderIndex, uint8_t count, const PARTY_MEMBER* members) override;
    void OnPacket_0B02(uint32_t inviterId) override;
    void OnPacket_0B09(const char* inviterName21) override;
    void OnPacket_0B03(uint8_t result, uint32_t characterId) override;
    void OnPacket_0B04(const PARTY_MEMBER& member) override;
    void OnPacket_0B05(uint32_t memberId) override;
    void OnPacket_0B06(uint32_t memberId) override;
    void OnPacket_0B07(uint32_t leaderId) override;
    void OnPacket_0B08(uint32_t memberId, uint8_t itemType, uint8_t itemTypeId,
                       uint8_t second) override;
    void OnPacket_0B1D() override;

    // The party and union members' status and notices: state/handlers/party_status.cpp.
    void OnPacket_0C01(uint32_t memberId, uint8_t pool, uint32_t value, uint8_t second) override;
    void OnPacket_0C02(uint32_t memberId, uint8_t pool, uint32_t value, uint8_t second) override;
    void OnPacket_0C03(uint32_t memberId, uint32_t hp, uint32_t mp, uint32_t sp,
                       uint8_t second) override;
    void OnPacket_0C04(uint32_t memberId, uint16_t skillId, uint8_t skillLevel,
                       uint8_t second) override;
    void OnPacket_0C05(uint32_t memberId, uint16_t skillId, uint8_t skillLevel,
                       uint8_t second) override;
    void OnPacket_0C06(uint32_t memberId, uint8_t second) override;
    void OnPacket_0C07(uint32_t memberId, uint16_t mapId, float x, float y, float z,
                       uint8_t second) override;
    void OnPacket_0C08(uint32_t memberId, uint32_t maxHp, uint32_t maxMp, uint32_t maxSp,
                       uint8_t second) override;
    void OnPacket_0C09(uint32_t memberId, uint16_t level, uint8_t second) override;
    void OnPacket_0223(uint32_t memberId) override;
    void OnPacket_0224(uint32_t memberId, uint8_t notice) override;
    void OnPacket_0525(uint16_t number) override;

    // The skill list, active effects and quick-slot layout at world entry:
    // state/handlers/skills.cpp.
    void OnPacket_0108(const MSG_0108& message) override;
    void OnPacket_010A(uint8_t count, const uint8_t* effects11) override;
    void OnPacket_010B(uint8_t count, const uint8_t* quickSlots9) override;

    // The server and event time: state/handlers/world.cpp.
    void OnPacket_0114(uint32_t packedTime) override;
    void OnPacket_0115(uint32_t packedTime) override;

    // The player's own values, its teleport and binding: state/handlers/world_own.cpp.
    void OnPacket_0207(uint32_t experienceChange, uint32_t bonus) override;
    void OnPacket_020B(uint32_t characterId, uint16_t mapId, float x, float y, float z) override;
    void OnPacket_020C(uint8_t code, uint32_t value) override;
    void OnPacket_020D(uint8_t direction, uint32_t amount) override;
    void OnPacket_020E(uint8_t index, uint32_t value) override;
    void OnPacket_020F(uint8_t kind, uint32_t value) override;
    void OnPacket_0208(uint16_t stat0Increment, uint16_t stat1Increment, uint16_t stat2Increment,
                       uint16_t stat3Increment, uint16_t stat4Increment,
                       uint16_t stat5Increment) override;
    void OnPacket_0210(uint8_t movementMode) override;
    void OnPacket_0211(uint8_t kind, uint32_t value, uint32_t time) override;
    void OnPacket_0212() override;
    void OnPacket_0213(uint32_t money) override;
    void OnPacket_0214(uint8_t result, const uint16_t* stats7) override;
    void OnPacket_0215(uint8_t result, uint16_t skillPoints, uint8_t flag) override;
    void OnPacket_0216(uint8_t result, uint8_t flag, uint8_t value) override;
    void OnPacket_0218(uint8_t promptValue1, uint8_t promptValue2) override;
    void OnPacket_0219(uint8_t promptValue1, uint8_t promptValue2) override;
    void OnPacket_021A(uint8_t promptValue1, uint32_t promptValue2) override;
    void OnPacket_021B(uint8_t statResetCount, uint8_t skillResetCount) override;
    void OnPacket_021C(uint32_t characterId, uint32_t otherId) override;
    void OnPacket_021D(uint32_t inviterId) override;
    void OnPacket_021E(uint8_t code) override;
    void OnPacket_0233(uint8_t field9) override;
    void OnPacket_023F(const uint16_t* stats7) override;
    void OnPacket_0250(uint8_t field1) override;
    void OnPacket_0251(uint16_t count, const uint8_t* skillIds32) override;
    void OnPacket_0570(uint32_t characterId, uint8_t flag, uint32_t modelValue, uint32_t valueB,
                       const uint32_t* skillValues10, const uint32_t* values10) override;
    // Reached by no message: the experience part of 0x0207 without a bonus, and a count notice.
    void OnExpGained(uint32_t change);
    void OnCountNotice(uint32_t count);

    // Other players in view: state/handlers/world_players.cpp.
    void OnPacket_0202(uint32_t characterId) override;
    void OnPacket_0229(uint32_t characterId, uint32_t markValue) override;
    void OnPacket_0301(uint32_t characterId, uint32_t maxHp, uint32_t hp, uint8_t stateByte1,
                       uint8_t stateByte2) override;
    void OnPacket_0302(uint32_t characterId, uint32_t maxHp, uint32_t hp) override;
    void OnPacket_0520(uint32_t characterId, uint8_t displayByte) override;
    void OnPacket_0201(const CHAR_SELF_MSG& record) override;
    void OnPacket_0303(const CHAR_DETAILS_MSG& record) override;
    void OnPacket_0240(uint32_t characterId, uint8_t on, uint8_t flags, uint32_t colour,
                       uint32_t secondColour, uint32_t pulseMs, uint32_t effectRow,
                       const uint8_t* text) override;

    // Monsters, NPC services, the world clock and the weather: state/handlers/monsters.cpp.
    void OnPacket_0601(const MSG_0601& record) override;
    void OnPacket_0602(uint32_t monsterId) override;
    void OnPacket_0603(uint32_t monsterId, uint8_t motion, float x, float z) override;
    void OnPacket_0604(uint32_t monsterId) override;
    void OnPacket_0605(uint8_t result, uint32_t monsterId, uint32_t targetId, uint16_t hpDamage,
                       uint16_t spDamage, uint16_t mpDamage) override;
    void OnPacket_0606(uint32_t monsterId, uint8_t cause, uint32_t value) override;
    void OnPacket_0608(uint32_t monsterId, uint32_t maxHp, uint32_t hp) override;
    void OnPacket_0609(uint32_t monsterId, uint8_t stateByte1, uint8_t stateByte2) override;
    void OnPacket_0610(uint32_t monsterId, uint32_t amount) override;
    void OnPacket_0611() override;
    void OnPacket_0304(uint32_t monsterId, uint32_t hp, uint8_t stateByte1,
                       uint8_t stateByte2) override;
    void OnPacket_0305(uint32_t monsterId, uint32_t hp) override;
    void OnPacket_0F01(uint8_t result, uint16_t promptValue1, uint16_t promptValue2,
                       uint8_t promptValue3, uint8_t promptValue4, uint8_t promptValue5) override;
    void OnPacket_0F02(uint8_t result) override;
    void OnPacket_0404(uint32_t worldTimeSeconds) override;
    void OnPacket_0451(uint8_t ignored, uint8_t weatherKind, uint8_t intensity) override;

    // Chat lines and notices: state/handlers/chat.cpp.
    void OnPacket_1101(uint8_t gm, uint8_t party, uint32_t senderId, uint8_t count,
                       const char16_t* text) override;
    void OnPacket_1102(uint8_t echo, uint8_t gm, uint8_t kind, const char* senderName21,
                       uint8_t count, const char16_t* text) override;
    void OnPacket_1106(uint8_t field1) override;
    void OnPacket_1107(uint32_t senderId, uint8_t count, const char16_t* text) override;
    void OnPacket_110A(uint32_t npcId, uint16_t messageId) override;
    void OnPacket_110B(uint32_t npcId, const char* soundFile32) override;
    void OnPacket_1111(const char* name21, uint8_t count, const char16_t* text) override;
    void OnPacket_1112(const char16_t* text) override;
    void OnPacket_F106(uint16_t count, const char16_t* text) override;
    void OnPacket_FA07(const char16_t* text) override;
    // Reached by no message: a line with an ANSI name.
    void OnNamedChatLine(const char* name, const char16_t* text);

    // The skill cooldowns: state/handlers/combat.cpp.
    void OnPacket_030B(CPacketReader& reader) override;
    void OnPacket_030C(CPacketReader& reader) override;
    void OnPacket_030D(uint8_t ownerKind, uint32_t ownerId, uint16_t skillId,
                       uint8_t level) override;

    // Casting starts, the leave for the next request and the status notice:
    // state/handlers/casting.cpp.
    void OnPacket_0510(uint32_t casterId, uint32_t targetId, uint16_t skillId,
                       uint8_t level) override;
    void OnPacket_0516(uint32_t casterId, uint32_t monsterId, uint16_t skillId,
                       uint8_t level) override;
    void OnPacket_0540(const MSG_0540& record) override;
    void OnPacket_0217(uint32_t characterId) override;
    void OnPacket_0221(uint32_t characterId) override;
    void OnPacket_0527() override;
    void OnPacket_0558(uint32_t value1, uint16_t value2, uint8_t value3) override;
    // The skill result on a character and the result lines: state/handlers/combat_results.cpp.
    void OnPacket_0511(const MSG_0511& record) override;
    void OnPacket_0531(uint8_t result, uint32_t value) override;
    void OnPacket_0532(uint8_t value1, uint16_t value2, uint16_t value3) override;

    // The other results between characters: state/handlers/combat_more.cpp.
    void OnPacket_050F(uint32_t targetId, uint16_t skillId, uint8_t level, uint16_t hp,
                       uint16_t sp, uint16_t mp) override;
    void OnPacket_0512(uint8_t kind, uint32_t casterId, uint32_t targetId, uint16_t skillId,
                       uint8_t level, uint16_t firstHp, uint16_t firstSp, uint16_t firstMp,
                       uint16_t secondHp, uint16_t secondSp, uint16_t secondMp) override;
    void OnPacket_0513(uint8_t kind, uint32_t attackerId, uint32_t targetId, uint16_t skillId,
                       uint8_t level, uint16_t hp, uint16_t sp, uint16_t mp) override;
    void OnPacket_0514(uint32_t attackerId, uint32_t targetId, uint16_t skillId, uint8_t level,
                       uint16_t hp, uint16_t sp, uint16_t mp) override;
    void OnPacket_0515(uint32_t attackerId, uint32_t targetId, uint16_t hp, uint16_t sp,
                       uint16_t mp) override;
    void OnPacket_0541(const MSG_0541& record) override;

    // Attack and skill results on monsters: state/handlers/monster_results.cpp.
    void OnPacket_0517(uint8_t kind, uint32_t casterId, uint32_t monsterId, uint16_t skillId,
                       uint8_t level, uint16_t hp, uint16_t sp, uint16_t mp) override;
    void OnPacket_0518(const MSG_0518& record) override;
    void OnPacket_0519(uint8_t kind, uint32_t attackerId, uint32_t monsterId, uint16_t skillId,
                       uint8_t level, uint16_t hp, uint16_t sp, uint16_t mp) override;
    void OnPacket_051A(uint32_t attackerId, uint32_t monsterId, uint16_t skillId, uint8_t level,
                       uint16_t hp, uint16_t sp, uint16_t mp) override;
    void OnPacket_051B(uint32_t attackerId, uint32_t monsterId, uint16_t hp, uint16_t sp,
                       uint16_t mp) override;
    void OnPacket_0607(uint32_t monsterId, uint16_t skillId, uint8_t level, uint16_t hp,
                       uint16_t sp, uint16_t mp) override;

    // Monster attacks on characters: state/handlers/monster_attacks.cpp.
    void OnPacket_060B(uint8_t kind, uint32_t monsterId, uint32_t targetId, uint8_t attackIndex,
                       uint16_t skillId, uint8_t level, uint16_t hp, uint16_t sp,
                       uint16_t mp) override;
    void OnPacket_060C(uint8_t kind, uint32_t monsterId, uint32_t targetId, uint8_t attackIndex,
                       uint16_t skillId, uint8_t level, uint16_t firstHp, uint16_t firstSp,
                       uint16_t firstMp, uint16_t secondHp, uint16_t secondSp,
                       uint16_t secondMp) override;
    void OnPacket_060D(uint8_t kind, uint32_t monsterId, uint32_t targetId, uint16_t skillId,
                       uint8_t level, uint16_t hp, uint16_t sp, uint16_t mp) override;
    void OnPacket_060E(uint32_t monsterId, uint32_t targetId, uint16_t skillId, uint8_t level,
                       uint16_t hp, uint16_t sp, uint16_t mp) override;
    void OnPacket_060F(uint32_t monsterId, uint32_t targetId, uint16_t hp, uint16_t sp,
                       uint16_t mp) override;

    // Effects starting and ending on the player, and the learn answer: state/handlers/effects.cpp.
    void OnPacket_050D(const MSG_050D& record) override;
    void OnPacket_050E(uint32_t effectKey, uint8_t tellPlayer) override;
    void OnPacket_0209(uint8_t result, uint8_t number, uint16_t skillId, uint8_t level) override;

    // The gem window's values: state/handlers/items.cpp.
    void OnPacket_0809(uint8_t kind, uint64_t valueBits, uint32_t value2) override;

    // The quests: state/handlers/quests.cpp.
    void OnPacket_0901(uint8_t count, const uint8_t* quests7) override;
    void OnPacket_0902(uint32_t field1, uint16_t questId) override;
    void OnPacket_0903(uint32_t npcId, uint16_t questId, uint8_t success, uint8_t rewardChoice,
                       uint32_t field5, uint32_t money, const uint8_t* rewards15) override;
    void OnPacket_0905(uint16_t questId, uint8_t counterIndex, uint8_t value) override;
    void OnPacket_0906(uint8_t count, const uint8_t* questResults3) override;
    void OnPacket_0907(uint16_t questId) override;
    void OnPacket_0909(uint16_t questId) override;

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
