/*
 * Keeps the server's half of the shared key state and applies it to frame bodies in place.
 * AcceptKeyAnswer must succeed before the streams carry meaning: it derives one 32-byte record,
 * seeds both directions from it and saves its two halves for Rekey. After that the outgoing and
 * incoming states advance separately, so frames have to pass through in the order they cross the
 * wire.
 */
#include "tools/testserver/server_cipher.h"

#include <cstring>

#include "net/cipher/crypto.h"

CServerCipher::CServerCipher(const velmor::test::TestKeyPair& pair) : m_pair(pair) {}

// The exponent and modulus sit in zero-padded fields of fixed size, so the modulus starts at 3 +
// 64 = 67 however short the exponent is. The key pair must fit those fields, since the copies are
// not bounded here.
std::vector<uint8_t> CServerCipher::KeyMessageFields(uint8_t keystreamChoice) const {
    std::vector<uint8_t> fields(3 + kMaxExponentBytes + kMaxModulusBytes, 0);
    fields[0] = keystreamChoice;
    fields[1] = static_cast<uint8_t>(m_pair.exponent.size());
    fields[2] = static_cast<uint8_t>(m_pair.modulus.size());
    std::memcpy(fields.data() + 3, m_pair.exponent.data(), m_pair.exponent.size());
    std::memcpy(fields.data() + 3 + kMaxExponentBytes, m_pair.modulus.data(),
                m_pair.modulus.size());
    return fields;
}

bool CServerCipher::AcceptKeyAnswer(uint8_t keystreamChoice, const uint8_t* fields, size_t length) {
    // The length test comes first, so an empty answer is rejected before its first byte is read.
    if (length < 1 + kKeyAnswerBytes || fields[0] > kKeyAnswerBytes) {
        return false;
    }
    m_secret = velmor::test::RecoverKeySecret(m_pair, fields + 1, fields[0]);
    HmacSha256(m_key, m_secret.data(), m_secret.size(), m_pair.modulus.data(),
               m_pair.modulus.size());
    m_choice = keystreamChoice;
    KeyStreams(m_key);
    std::memcpy(m_savedKeyHalf, m_key, 16);
    std::memcpy(m_savedCounterHalf, m_key + 16, 16);
    m_outgoing = Outgoing::Stream;
    m_incoming = true;
    return true;
}

void CServerCipher::KeyStreams(const uint8_t record[32]) {
    if (m_choice == 0) {
        for (AesStreamState* aes : {&m_aesOut, &m_aesIn}) {
            aes->SetKey(record);
            aes->SetCounter(record + 16);
        }
    } else {
        PacketCipher_LcgSeed(m_lcgOut, record);
        PacketCipher_LcgSeed(m_lcgIn, record);
    }
}

// AES keeps its key and takes a new counter, while the other generator is seeded again from the
// saved key half plus the digest. Both saved halves are then zeroed, so another call needs a new
// key answer first.
void CServerCipher::Rekey() {
    uint8_t digest[32];
    Sha256_Digest16(digest, m_savedCounterHalf);
    if (m_choice == 0) {
        m_aesOut.SetCounter(digest);
        m_aesIn.SetCounter(digest);
    } else {
        uint8_t record[32];
        std::memcpy(record, m_savedKeyHalf, 16);
        std::memcpy(record + 16, digest, 16);
        PacketCipher_LcgSeed(m_lcgOut, record);
        PacketCipher_LcgSeed(m_lcgIn, record);
    }
    std::memset(m_savedKeyHalf, 0, 16);
    std::memset(m_savedCounterHalf, 0, 16);
}

void CServerCipher::SetStreamKeys(const uint8_t record[32]) {
    for (AesStreamState* aes : {&m_aesOut, &m_aesIn}) {
        aes->SetKey(record);
        aes->SetCounter(record + 16);
    }
}

void CServerCipher::BuildTable(const uint8_t value[16]) {
    FillXorTable(m_table, value);
}

void CServerCipher::EncipherOutgoing(uint8_t* data, size_t length) {
    switch (m_outgoing) {
        case Outgoing::Plain:
            break;
        case Outgoing::Table:
            ApplyXorTable(m_table, data, length);
            break;
        case Outgoing::Stream:
            if (m_choice == 0) {
                m_aesOut.Apply(data, data, length);
            } else {
                PacketCipher_LcgStream(m_lcgOut, data, data, length);
            }
            break;
    }
}

void CServerCipher::DecipherIncoming(uint8_t* data, size_t length) {
    if (!m_incoming) {
        return;
    }
    if (m_choice == 0) {
        m_aesIn.Apply(data, data, length);
    } else {
        PacketCipher_LcgStream(m_lcgIn, data, data, length);
    }
}
