#pragma once
// Requests of the connection, the login server, the server selection, the game-server entry and
// the character selection. Each builds its record and sends it at once; the result is what the
// send path returned (callers ignore it).

#include <cstddef>
#include <cstdint>

// Opcodes of these requests.
enum : uint16_t {
    kOpKeepAlive = 0x0003,
    kOpCharCreate = 0x0102,
    kOpCharDelete = 0x0103,
    kOpCharSelect = 0x0104,
    kOpWorldLeave = 0x0107,
    kOpFactionSelect = 0x0109,
    kOpQuickSlotLayout = 0x010B,
    kOpWorldQuit = 0x010D,
    kOpCharRename = 0x010E,
    kOpCharRestore = 0x010F,
    kOpCharCheckName = 0x0119,
    kOpCharStatusCounts = 0x0120,
    kOpStatusDetail = 0x0121,
    kOpKeyAgreementAnswer = 0xA101,
    kOpLoginToken = 0xA110,
    kOpServerSelect = 0xA202,
    kOpEnterGameServer = 0xA301,
};

// Character and guild names travel in fixed fields of these sizes.
constexpr size_t kCharNameField = 21;

int SendKeepAlive();

// Login server.
int SendLogin_KeyAgreementAnswer(uint8_t answerLength, const uint8_t answer[128]);
// The login request: the launcher's token bytes, without length or terminator. The token is a
// credential: the record is wiped once sent and the packet log never shows it.
int SendLogin_Token(const char* token);
int SendServer_Select(uint8_t server);
int SendLogin_EnterGameServer(uint32_t accountValue, const uint8_t sessionValue[16]);

// Character selection and creation.
int SendCharCreate_Create(uint8_t slot, uint8_t race, uint8_t mode, uint8_t hair, uint8_t face,
                          uint8_t height, uint8_t job, uint8_t sex, const char* name);
int SendCharCreate_CheckName(const char* name);
int SendCharSelect_Op0103(uint32_t characterId);
int SendCharSelect_Op0120(uint32_t value);
int SendCharSelect_Op0104(uint32_t characterId);
int SendCharSelect_Op010E(uint32_t characterId, const char* name);
int SendCharSelect_Op010F(uint32_t characterId);
int SendFaction_Select(uint8_t faction);
int SendWorld_Leave();
int SendWorld_Quit();
int SendStatus_Op0121(uint32_t characterId, const uint8_t values[6]);
// `count` records of 9 bytes each, as the quick-slot layout builder lays them out.
int SendQuickSlot_Layout(uint8_t count, const uint8_t* records);

// True for the requests whose fields are secret (the packet log masks them).
bool IsSecretRequest(uint16_t opcode);
