#pragma once
// The cipher state of the one server connection and every transform on it: the two keystreams
// (AES counter mode or eight LCGs, chosen by the login server), the receive-only XOR table of the
// game server, the key agreement with the login server and the re-key for the game server.
//
// Seams: the framing calls PacketCipher_EncryptOutgoing on every frame it sends and
// PacketCipher_DecryptIncoming on every frame it receives (the body after the length word).

#include <cstddef>
#include <cstdint>

#include "net/cipher/keystream.h"

constexpr size_t kXorTableBytes = 4096;

struct PacketCipherState {
    bool m_SendCipher = false;       // frames sent are enciphered with the send stream
    bool m_ReceiveStream = false;    // frames received are deciphered with the receive stream
    bool m_ReceiveTable = false;     // frames received go through the XOR table (mode 2) or as is
    int32_t m_CipherMode = 0;        // from the game server's entry reply
    uint32_t m_KeystreamChoice = 0;  // non-zero: LCG streams; zero: AES streams
    uint8_t m_XorTable[kXorTableBytes] = {};
    AesStreamState m_AesSend, m_AesReceive;
    LcgStreamState m_LcgSend, m_LcgReceive;
    uint8_t m_SavedKeyHalf[16] = {};  // kept from the key agreement for the one re-key
    uint8_t m_SavedCounterHalf[16] = {};
};

// The process-wide cipher state.
PacketCipherState& PacketCipher();
// Everything back to zero (keys wiped), as at start-up. Tests call it first.
void PacketCipher_Reset();

// Maximum lengths of the login server's key-agreement values.
constexpr int kMaxExponentBytes = 64;
constexpr int kMaxModulusBytes = 128;
constexpr int kKeyAnswerBytes = 128;

// The client side of the key agreement: draws the 128-byte secret, derives the 32-byte stream key
// record as HMAC-SHA-256(secret, modulus bytes), keys both directions of the chosen stream kind
// and writes secret^exponent mod modulus to `answer` (128 bytes, zero-padded) and its length in
// whole 32-bit words to `answerLength`. Refuses (false, state untouched) an exponent length
// outside 1..64, a modulus length outside 1..128, a zero modulus, or no random source; the
// caller then closes the connection.
bool PacketCipher_KeyAgreement(uint8_t answer[kKeyAnswerBytes], uint8_t* answerLength,
                               uint8_t keystreamChoice, const uint8_t* exponent, int exponentLength,
                               const uint8_t* modulus, int modulusLength);

// Fresh counters (AES) or generators (LCG) for the game server from the saved halves, which are
// then cleared.
void PacketCipher_Rekey();

// Fills the XOR table from the game server's 16-byte value and sets the cipher mode; mode 0 turns
// the receive stream off.
void PacketCipher_BuildXorTable(const uint8_t value[16], int32_t mode);

// Keys both AES states from a 32-byte record (key, then counter) and turns the send cipher and
// the receive stream on. The LCG states and the keystream choice stay.
void PacketCipher_SetStreamKeys(const uint8_t record[32]);

// Receive side, one frame body (opcode and fields) in place.
void PacketCipher_DecryptIncoming(uint8_t* data, size_t length);
// Send side, one frame body in place; nothing happens while the send cipher is off.
void PacketCipher_EncryptOutgoing(uint8_t* data, size_t length);
// The table transform: starts at table index length mod 4096; nothing carries to the next frame.
void PacketCipher_XorTable(uint8_t* data, size_t length);

// The same table and transform on a table of the caller's (the peer of a test keeps its own).
void FillXorTable(uint8_t table[kXorTableBytes], const uint8_t value[16]);
void ApplyXorTable(const uint8_t table[kXorTableBytes], uint8_t* data, size_t length);

// Flag changes named by the moments that make them.
// All three flags off (socket closed, server's close notice, before a plain entry request).
void PacketCipher_ClearFlags();
// Send cipher and receive stream on (after the plain key answer or entry request).
void PacketCipher_EnableStreams();
// The quick-slot message and the table-switch notice: mode below 0, 2 or above 3 turns the
// receive table on; mode 0 or 1 turns the receive stream off; mode 3 changes nothing.
void PacketCipher_ApplyModeToReceive();
// Back to character selection: receive stream = (mode != 0), receive table off.
void PacketCipher_ReturnToCharacterSelect();

// Replaces the random source of the key agreement (tests only); null restores the system one.
using RandomSource = bool (*)(void* out, size_t length);
void PacketCipher_SetRandomSource(RandomSource source);
