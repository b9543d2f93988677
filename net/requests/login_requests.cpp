/*
 * Builds a record for each call and sends it before returning. The constructor writes the opcode
 * first and the chained calls append fields in the order they run, so that order is the wire
 * layout and must not be rearranged. Nothing is kept between calls; the caller is responsible for
 * sending requests in a sensible sequence.
 */
#include "net/requests/login_requests.h"

#include <cstring>

#include "net/requests/request_record.h"

int SendKeepAlive() {
    return CRequestRecord(kOpKeepAlive).Send();
}

// The 128-byte field goes out whole whatever answerLength says: 2 + 1 + 128 = 131 bytes.
int SendLogin_KeyAgreementAnswer(uint8_t answerLength, const uint8_t answer[128]) {
    return CRequestRecord(kOpKeyAgreementAnswer).U8(answerLength).Bytes(answer, 128).Send();
}

int SendLogin_Token(const char* token) {
    CRequestRecord record(kOpLoginToken);
    // Marked before the token is copied in, so the destructor wipes the buffer on every return, a
    // refused record included.
    record.MarkSecret();
    const char* t = token ? token : "";
    // A null token leaves only the 2-byte opcode.
    record.Bytes(t, std::strlen(t));
    return record.Send();
}

int SendServer_Select(uint8_t server) {
    // The two fixed words are the client version the login server expects.
    return CRequestRecord(kOpServerSelect).U8(server).U32(0x0002000A).U32(0x00030003).Send();
}

int SendLogin_EnterGameServer(uint32_t accountValue, const uint8_t sessionValue[16]) {
    return CRequestRecord(kOpEnterGameServer).U32(accountValue).Bytes(sessionValue, 16).Send();
}

int SendCharCreate_Create(uint8_t slot, uint8_t race, uint8_t mode, uint8_t hair, uint8_t face,
                          uint8_t height, uint8_t job, uint8_t sex, const char* name) {
    return CRequestRecord(kOpCharCreate)
        .U8(slot)
        .U8(race)
        .U8(mode)
        .U8(hair)
        .U8(face)
        .U8(height)
        .U8(job)
        .U8(sex)
        .AText(name)
        .Send();
}

int SendCharCreate_CheckName(const char* name) {
    return CRequestRecord(kOpCharCheckName).AText(name).Send();
}

int SendCharSelect_Op0103(uint32_t characterId) {
    return CRequestRecord(kOpCharDelete).U32(characterId).Send();
}

int SendCharSelect_Op0120(uint32_t value) {
    return CRequestRecord(kOpCharStatusCounts).U32(value).Send();
}

int SendCharSelect_Op0104(uint32_t characterId) {
    return CRequestRecord(kOpCharSelect).U32(characterId).Send();
}

// The name fills a fixed 21-byte field here (27 bytes in all), while creation and the name check
// send it at its own length plus a terminator.
int SendCharSelect_Op010E(uint32_t characterId, const char* name) {
    return CRequestRecord(kOpCharRename).U32(characterId).Text(name, kCharNameField).Send();
}

int SendCharSelect_Op010F(uint32_t characterId) {
    return CRequestRecord(kOpCharRestore).U32(characterId).Send();
}

int SendFaction_Select(uint8_t faction) {
    return CRequestRecord(kOpFactionSelect).U8(faction).Send();
}

int SendWorld_Leave() {
    return CRequestRecord(kOpWorldLeave).Send();
}

int SendWorld_Quit() {
    return CRequestRecord(kOpWorldQuit).Send();
}

int SendStatus_Op0121(uint32_t characterId, const uint8_t values[6]) {
    return CRequestRecord(kOpStatusDetail).U32(characterId).Bytes(values, 6).Send();
}

// Nine bytes per record: 255 records take 2295 bytes, well within the capacity. With count 0
// nothing is read from records.
int SendQuickSlot_Layout(uint8_t count, const uint8_t* records) {
    return CRequestRecord(kOpQuickSlotLayout).U8(count).Bytes(records, 9u * count).Send();
}

// Goes by opcode, separately from MarkSecret, so another secret request needs both.
bool IsSecretRequest(uint16_t opcode) {
    return opcode == kOpLoginToken;
}
