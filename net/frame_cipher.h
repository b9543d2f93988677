#pragma once
// Where the connection's framing meets the packet cipher: everything after a frame's length word
// is enciphered on the way out and deciphered on the way in, whatever the cipher's current
// state selects (plain until the keys are agreed). The connection works plain when none is set.

#include <cstddef>
#include <cstdint>

class IFrameCipher {
public:
    virtual ~IFrameCipher() = default;
    // One outgoing frame's opcode and fields, in place. Called under the connection's send lock,
    // in the order in which the frames reach the wire.
    virtual void EncipherOutgoing(uint8_t* body, size_t length) = 0;
    // One received frame's opcode and fields, in place, in arrival order (main thread).
    virtual void DecipherIncoming(uint8_t* body, size_t length) = 0;
    // The connection was closed: both directions go back to plain.
    virtual void OnConnectionClosed() = 0;
};
