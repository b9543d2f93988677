#pragma once
// The packet cipher as the connection's frame cipher: what the framing enciphers and deciphers
// goes through the process-wide cipher state, and a closed connection turns its flags off.

#include "net/frame_cipher.h"

class CPacketFrameCipher final : public IFrameCipher {
public:
    void EncipherOutgoing(uint8_t* body, size_t length) override;
    void DecipherIncoming(uint8_t* body, size_t length) override;
    void OnConnectionClosed() override;
};

// The one instance the program's connection uses.
IFrameCipher& GetPacketFrameCipher();
