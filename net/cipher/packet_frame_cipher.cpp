/*
 * Forwards the framing's calls to the process-wide cipher state and holds none itself, so closing
 * the connection drops the flags but keeps the keys.
 */
#include "net/cipher/packet_frame_cipher.h"

#include "net/cipher/packet_cipher.h"

void CPacketFrameCipher::EncipherOutgoing(uint8_t* body, size_t length) {
    PacketCipher_EncryptOutgoing(body, length);
}

void CPacketFrameCipher::DecipherIncoming(uint8_t* body, size_t length) {
    PacketCipher_DecryptIncoming(body, length);
}

void CPacketFrameCipher::OnConnectionClosed() {
    PacketCipher_ClearFlags();
}

IFrameCipher& GetPacketFrameCipher() {
    static CPacketFrameCipher cipher;
    return cipher;
}
