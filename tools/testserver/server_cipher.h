#pragma once
// The server's side of the packet cipher for the scripted test server: it opens the key
// agreement with a test key pair, recovers the client's secret from the answer with the private
// exponent, derives the same stream keys, and enciphers what it sends the way the client expects
// to decipher it (stream or XOR table) and deciphers what the client sends.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/cipher/keystream.h"
#include "net/cipher/packet_cipher.h"
#include "net/frame_cipher.h"
#include "tools/writers/test_key_pair.h"

class CServerCipher final : public IFrameCipher {
public:
    // How the frames that the server sends are enciphered.
    enum class Outgoing { Plain, Stream, Table };

    explicit CServerCipher(const velmor::test::TestKeyPair& pair);

    // Fields of the login server's key message (after the opcode): keystream choice, exponent
    // length, modulus length, 64-byte exponent field, 128-byte modulus field.
    std::vector<uint8_t> KeyMessageFields(uint8_t keystreamChoice) const;

    // Takes the client's answer (answer length byte and 128-byte field), recovers the secret,
    // keys both directions and turns the streams on both ways. False when the answer is short.
    bool AcceptKeyAnswer(uint8_t keystreamChoice, const uint8_t* fields, size_t length);

    // The mirror of the client's re-key, made when the client moves to this server.
    void Rekey();
    // The client's new stream keys of message 0x0111 (AES states only).
    void SetStreamKeys(const uint8_t record[32]);
    // The table the client builds from the entry reply's value.
    void BuildTable(const uint8_t value[16]);

    void SetOutgoing(Outgoing mode) { m_outgoing = mode; }
    void SetIncomingEnciphered(bool on) { m_incoming = on; }
    Outgoing OutgoingMode() const { return m_outgoing; }
    bool IncomingEnciphered() const { return m_incoming; }

    // One frame body (opcode and fields) in place.
    void EncipherOutgoing(uint8_t* data, size_t length) override;
    void DecipherIncoming(uint8_t* data, size_t length) override;
    // The server keeps its streams over a closed connection, as the game servers share them.
    void OnConnectionClosed() override {}

    // The secret the last answer carried and the key derived from it (for tests).
    const std::vector<uint8_t>& RecoveredSecret() const { return m_secret; }
    const uint8_t* StreamKey() const { return m_key; }

private:
    void KeyStreams(const uint8_t record[32]);

    velmor::test::TestKeyPair m_pair;
    uint32_t m_choice = 0;
    AesStreamState m_aesOut, m_aesIn;
    LcgStreamState m_lcgOut, m_lcgIn;
    uint8_t m_table[kXorTableBytes] = {};
    uint8_t m_savedKeyHalf[16] = {};
    uint8_t m_savedCounterHalf[16] = {};
    uint8_t m_key[32] = {};
    std::vector<uint8_t> m_secret;
    Outgoing m_outgoing = Outgoing::Plain;
    bool m_incoming = false;
};
