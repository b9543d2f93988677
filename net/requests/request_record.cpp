/*
 * Packs request fields into a fixed buffer and passes the result to the transport. Every field
 * writer takes its space through Reserve, which sets a lasting overflow flag when the space runs
 * out, so callers can chain fields without checking and learn of a refusal from the send call.
 */
#include "net/requests/request_record.h"

#include <bit>
#include <cstring>

#include "net/cipher/crypto.h"
#include "net/server_connection.h"

namespace {

RequestTransport g_transport = nullptr;

int DefaultTransport(const uint8_t* record, size_t length) {
    return SendPacket(static_cast<uint32_t>(length), record);
}

}  // namespace

void SetRequestTransport(RequestTransport transport) {
    g_transport = transport;
}

CRequestRecord::CRequestRecord(uint16_t opcode) {
    // The opcode is the first field, so it occupies bytes 0 and 1 and counts towards the capacity.
    U16(opcode);
}

CRequestRecord::~CRequestRecord() {
    if (m_secret) {
        WipeSecret(m_data, m_length);
    }
}

uint8_t* CRequestRecord::Reserve(size_t length) {
    // Subtracting keeps the test from wrapping for a huge length. Once set, the flag also blocks
    // later fields that would fit, so no record goes out with a gap.
    if (m_overflow || length > kCapacity - m_length) {
        m_overflow = true;
        return nullptr;
    }
    uint8_t* at = m_data + m_length;
    m_length += length;
    return at;
}

CRequestRecord& CRequestRecord::U8(uint32_t value) {
    if (uint8_t* p = Reserve(1)) {
        p[0] = static_cast<uint8_t>(value);
    }
    return *this;
}

CRequestRecord& CRequestRecord::U16(uint32_t value) {
    if (uint8_t* p = Reserve(2)) {
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
    }
    return *this;
}

CRequestRecord& CRequestRecord::U32(uint32_t value) {
    if (uint8_t* p = Reserve(4)) {
        for (int i = 0; i < 4; ++i) {
            // Low byte first: 0x0002000A becomes 0A 00 02 00.
            p[i] = static_cast<uint8_t>(value >> (8 * i));
        }
    }
    return *this;
}

CRequestRecord& CRequestRecord::I32(int32_t value) {
    return U32(static_cast<uint32_t>(value));
}

CRequestRecord& CRequestRecord::F32(float value) {
    return U32(std::bit_cast<uint32_t>(value));
}

CRequestRecord& CRequestRecord::Bytes(const void* data, size_t length) {
    uint8_t* p = Reserve(length);
    // With length 0 the data pointer is not touched and may be null.
    if (p && length > 0) {
        std::memcpy(p, data, length);
    }
    return *this;
}

CRequestRecord& CRequestRecord::Text(const char* text, size_t fieldBytes) {
    if (uint8_t* p = Reserve(fieldBytes)) {
        const size_t length = text ? strnlen(text, fieldBytes) : 0;
        if (length > 0) {
            std::memcpy(p, text, length);
        }
        std::memset(p + length, 0, fieldBytes - length);
    }
    return *this;
}

CRequestRecord& CRequestRecord::AText(const char* text) {
    const char* t = text ? text : "";
    return Bytes(t, std::strlen(t) + 1);
}

CRequestRecord& CRequestRecord::CountedWText(const char16_t* text) {
    size_t characters = 0;
    // Stopping at 255 is enough, as the overload below refuses that length.
    while (text && text[characters] != 0 && characters < 255) {
        ++characters;
    }
    return CountedWText(text, characters);
}

CRequestRecord& CRequestRecord::CountedWText(const char16_t* text, size_t characters) {
    if (characters >= 255) {
        m_overflow = true;  // the u8 count could not say how many units follow
        return *this;
    }
    // The count includes the terminator: two characters send 3, and 254 send the maximum of 255.
    U8(static_cast<uint32_t>(characters + 1));
    return WText(text, characters);
}

CRequestRecord& CRequestRecord::WText(const char16_t* text, size_t characters) {
    // Checked before the size is computed, so characters + 1 and its double cannot wrap.
    if (characters >= kCapacity) {
        m_overflow = true;
        return *this;
    }
    const size_t count = characters + 1;
    if (uint8_t* p = Reserve(2 * count)) {
        for (size_t i = 0; i < count; ++i) {
            // The terminator is supplied here, not read from text, so a null text with 0
            // characters is valid.
            const char16_t unit = i < characters ? text[i] : 0;
            p[2 * i] = static_cast<uint8_t>(unit);
            p[2 * i + 1] = static_cast<uint8_t>(unit >> 8);
        }
    }
    return *this;
}

int CRequestRecord::Send() {
    if (m_overflow) {
        return kRefused;
    }
    return (g_transport ? g_transport : DefaultTransport)(m_data, m_length);
}

int CRequestRecord::SendWithOpcode() {
    if (m_overflow) {
        return kRefused;
    }
    if (g_transport) {
        return g_transport(m_data, m_length);
    }
    // Undoes U16 for the opcode; the constructor guarantees these two bytes exist, so the body
    // length can't go below 0.
    const uint16_t opcode = static_cast<uint16_t>(m_data[0] | m_data[1] << 8);
    return SendPacketWithOpcode(static_cast<uint32_t>(m_length - 2), m_data + 2, opcode);
}
