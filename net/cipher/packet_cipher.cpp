/*
 * Keeps the process-wide cipher state and runs the frame transforms against it. The streams are
 * keyed by the key agreement or directly from a record, and the re-key later uses up the halves
 * the agreement saved. Flags decide what happens to a frame: sending knows only the stream, while
 * receiving puts the table ahead of the stream. The key agreement leaves the flags alone, so
 * enciphering starts only when another call turns them on. A stream advances with the bytes it
 * handles, so each frame must pass once and in order, whereas the table starts afresh for each
 * frame.
 */
#include "net/cipher/packet_cipher.h"

#include <cstring>
#include <memory>

#include "net/cipher/crypto.h"

namespace {

// The state sits behind a pointer so that a reset can replace it whole; a reference taken from
// PacketCipher() before a reset must not be used after it.
std::unique_ptr<PacketCipherState>& StateHolder() {
    static std::unique_ptr<PacketCipherState> state = std::make_unique<PacketCipherState>();
    return state;
}

RandomSource g_randomSource = nullptr;

bool DrawRandom(void* out, size_t length) {
    return g_randomSource ? g_randomSource(out, length) : FillSecureRandom(out, length);
}

// Both directions of the chosen stream kind from a 32-byte record: AES key and counter, or the
// eight generators.
void KeyBothStreams(PacketCipherState& s, const uint8_t record[32]) {
    // Bytes 0 to 15 of the record are the AES key and 16 to 31 the counter. Each direction has its
    // own state because the two advance independently.
    if (s.m_KeystreamChoice == 0) {
        for (AesStreamState* aes : {&s.m_AesSend, &s.m_AesReceive}) {
            PacketCipher_AesSetKey(*aes, record);
            aes->SetCounter(record + 16);
        }
    } else {
        PacketCipher_LcgSeed(s.m_LcgSend, record);
        PacketCipher_LcgSeed(s.m_LcgReceive, record);
    }
}

}  // namespace

PacketCipherState& PacketCipher() {
    return *StateHolder();
}

void PacketCipher_Reset() {
    auto& holder = StateHolder();
    // These plain members have no destructor that clears them, so they are wiped before the old
    // state is freed.
    WipeSecret(holder->m_XorTable, sizeof holder->m_XorTable);
    WipeSecret(holder->m_SavedKeyHalf, sizeof holder->m_SavedKeyHalf);
    WipeSecret(holder->m_SavedCounterHalf, sizeof holder->m_SavedCounterHalf);
    WipeSecret(&holder->m_LcgSend, sizeof holder->m_LcgSend);
    WipeSecret(&holder->m_LcgReceive, sizeof holder->m_LcgReceive);
    holder = std::make_unique<PacketCipherState>();  // the AES states wipe themselves
    g_randomSource = nullptr;
}

void PacketCipher_SetRandomSource(RandomSource source) {
    g_randomSource = source;
}

bool PacketCipher_KeyAgreement(uint8_t answer[kKeyAnswerBytes], uint8_t* answerLength,
                               uint8_t keystreamChoice, const uint8_t* exponent, int exponentLength,
                               const uint8_t* modulus, int modulusLength) {
    // The lengths are checked while still signed, before the casts to size_t could turn a negative
    // one into a huge size.
    if (exponentLength < 1 || exponentLength > kMaxExponentBytes || modulusLength < 1 ||
        modulusLength > kMaxModulusBytes) {
        return false;
    }
    // The secret comes from the system's random source: a clock-seeded generator would let an
    // observer of the login guess it and read the whole session.
    uint8_t secret[kKeyAnswerBytes];
    if (!DrawRandom(secret, sizeof secret)) {
        return false;
    }
    // The number is little-endian, so the last byte holds its top bits.
    secret[kKeyAnswerBytes - 1] &= 0x7F;  // below 2^1023

    uint8_t power[kKeyAnswerBytes];
    // The result is smaller than the modulus, which has at most 128 bytes, so it always fits in
    // `power`.
    const int powerLength = PacketCipher_PublicKeyStep(
        power, sizeof power, secret, sizeof secret, exponent, static_cast<size_t>(exponentLength),
        modulus, static_cast<size_t>(modulusLength));
    if (powerLength < 0) {  // zero modulus
        WipeSecret(secret, sizeof secret);
        return false;
    }

    uint8_t key[32];
    // The secret is the HMAC key and the modulus the message; this is the secret's last use before
    // it is wiped.
    HmacSha256(key, secret, sizeof secret, modulus, static_cast<size_t>(modulusLength));
    WipeSecret(secret, sizeof secret);

    // The shared state changes only from here on, after the last possible refusal.
    PacketCipherState& s = PacketCipher();
    s.m_KeystreamChoice = keystreamChoice;
    KeyBothStreams(s, key);
    // The LCG re-key builds a whole new record and needs this half again. The AES re-key replaces
    // only the counter, as the cipher handle still holds the key.
    if (keystreamChoice != 0) {
        std::memcpy(s.m_SavedKeyHalf, key, 16);
    }
    std::memcpy(s.m_SavedCounterHalf, key + 16, 16);
    WipeSecret(key, sizeof key);

    // The whole buffer is copied because the exponentiation step zeroed it beyond the result. The
    // length is at most 128, so it fits in one byte.
    std::memcpy(answer, power, kKeyAnswerBytes);
    *answerLength = static_cast<uint8_t>(powerLength);
    return true;
}

void PacketCipher_Rekey() {
    PacketCipherState& s = PacketCipher();
    uint8_t digest[32];
    Sha256_Digest16(digest, s.m_SavedCounterHalf);
    // The first 16 digest bytes become the new AES counter, or the second half of a new LCG record
    // behind the saved key half.
    if (s.m_KeystreamChoice == 0) {
        s.m_AesSend.SetCounter(digest);
        s.m_AesReceive.SetCounter(digest);
    } else {
        uint8_t record[32];
        std::memcpy(record, s.m_SavedKeyHalf, 16);
        std::memcpy(record + 16, digest, 16);
        PacketCipher_LcgSeed(s.m_LcgSend, record);
        PacketCipher_LcgSeed(s.m_LcgReceive, record);
        WipeSecret(record, sizeof record);
    }
    WipeSecret(digest, sizeof digest);
    // Both halves are used up here, so one key agreement serves one re-key.
    WipeSecret(s.m_SavedKeyHalf, sizeof s.m_SavedKeyHalf);
    WipeSecret(s.m_SavedCounterHalf, sizeof s.m_SavedCounterHalf);
}

void FillXorTable(uint8_t table[kXorTableBytes], const uint8_t value[16]) {
    Sha256_Digest16(table, value);
    // Each further digest hashes the last 16 bytes of the one before.
    for (size_t k = 1; k < kXorTableBytes / 32; ++k) {
        // For k = 1 this hashes table bytes 16 to 31 into bytes 32 to 63; 128 digests fill the
        // 4096 bytes.
        Sha256_Digest16(table + 32 * k, table + 32 * k - 16);
    }
}

void ApplyXorTable(const uint8_t table[kXorTableBytes], uint8_t* data, size_t length) {
    // A 5000-byte body starts at index 904, takes 3192 bytes to the table's end and the other 1808
    // from index 0. As this is an XOR, a second pass with the same length restores the data.
    size_t index = length % kXorTableBytes;
    while (length > 0) {
        size_t run = kXorTableBytes - index;
        if (run > length) {
            run = length;
        }
        XorBytes(data, data, table + index, run);
        data += run;
        length -= run;
        index = 0;
    }
}

void PacketCipher_BuildXorTable(const uint8_t value[16], int32_t mode) {
    PacketCipherState& s = PacketCipher();
    FillXorTable(s.m_XorTable, value);
    s.m_CipherMode = mode;
    // Other modes leave the receive stream flag as it was.
    if (mode == 0) {
        s.m_ReceiveStream = false;
    }
}

void PacketCipher_SetStreamKeys(const uint8_t record[32]) {
    PacketCipherState& s = PacketCipher();
    // Frames draw on these AES states only while the keystream choice is 0.
    for (AesStreamState* aes : {&s.m_AesReceive, &s.m_AesSend}) {
        PacketCipher_AesSetKey(*aes, record);
        aes->SetCounter(record + 16);
    }
    s.m_ReceiveStream = true;
    s.m_SendCipher = true;
}

void PacketCipher_XorTable(uint8_t* data, size_t length) {
    ApplyXorTable(PacketCipher().m_XorTable, data, length);
}

void PacketCipher_DecryptIncoming(uint8_t* data, size_t length) {
    PacketCipherState& s = PacketCipher();
    // While the table flag is set the receive stream stands still, even in modes other than 2,
    // where the body passes unchanged.
    if (s.m_ReceiveTable) {
        if (s.m_CipherMode == 2) {
            PacketCipher_XorTable(data, length);
        }
    } else if (s.m_ReceiveStream) {
        if (s.m_KeystreamChoice != 0) {
            PacketCipher_LcgStream(s.m_LcgReceive, data, data, length);
        } else {
            PacketCipher_AesStream(s.m_AesReceive, data, data, length);
        }
    }
}

void PacketCipher_EncryptOutgoing(uint8_t* data, size_t length) {
    PacketCipherState& s = PacketCipher();
    if (!s.m_SendCipher) {
        return;
    }
    if (s.m_KeystreamChoice != 0) {
        PacketCipher_LcgStream(s.m_LcgSend, data, data, length);
    } else {
        PacketCipher_AesStream(s.m_AesSend, data, data, length);
    }
}

void PacketCipher_ClearFlags() {
    PacketCipherState& s = PacketCipher();
    // Only the flags drop; keys, stream positions, table and mode stay.
    s.m_SendCipher = s.m_ReceiveStream = s.m_ReceiveTable = false;
}

void PacketCipher_EnableStreams() {
    PacketCipherState& s = PacketCipher();
    s.m_SendCipher = s.m_ReceiveStream = true;
}

void PacketCipher_ApplyModeToReceive() {
    PacketCipherState& s = PacketCipher();
    const int32_t mode = s.m_CipherMode;
    // Mode 3 matches neither branch. The table branch leaves the stream flag set, but decryption
    // checks the table first.
    if (mode < 0 || mode == 2 || mode > 3) {
        s.m_ReceiveTable = true;
    } else if (mode == 0 || mode == 1) {
        s.m_ReceiveStream = false;
    }
}

void PacketCipher_ReturnToCharacterSelect() {
    PacketCipherState& s = PacketCipher();
    // In mode 1 this turns the stream back on after PacketCipher_ApplyModeToReceive turned it off;
    // it resumes at its old position.
    s.m_ReceiveStream = s.m_CipherMode != 0;
    s.m_ReceiveTable = false;
}
