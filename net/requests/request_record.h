#pragma once
// How every request sender builds its record: the 16-bit opcode, then the fields packed without
// padding, little-endian, in a fixed buffer. A record that would not fit the largest frame is not
// sent. The finished record goes to the request transport (the framing's send path; tests
// install a recording one).

#include <cstddef>
#include <cstdint>

// The transport that takes a finished record (opcode and fields) and returns what the send path
// returned. Null restores the framing's own send path (SendPacket).
using RequestTransport = int (*)(const uint8_t* record, size_t length);
void SetRequestTransport(RequestTransport transport);

class CRequestRecord {
public:
    // The largest record: a 4096-byte frame less its 2-byte length word.
    static constexpr size_t kCapacity = 4094;
    // What Send returns when the record overflowed and nothing was sent.
    static constexpr int kRefused = -1;

    explicit CRequestRecord(uint16_t opcode);
    ~CRequestRecord();
    CRequestRecord(const CRequestRecord&) = delete;
    CRequestRecord& operator=(const CRequestRecord&) = delete;

    // Each field takes the low bits of the value that fit its width.
    CRequestRecord& U8(uint32_t value);
    CRequestRecord& U16(uint32_t value);
    CRequestRecord& U32(uint32_t value);
    CRequestRecord& I32(int32_t value);
    CRequestRecord& F32(float value);
    CRequestRecord& Bytes(const void* data, size_t length);
    // text[N]: the text up to its terminator, zero-filled to N bytes (the caller's buffer past
    // the terminator never leaves the client); a text of N bytes or more sends its first N.
    CRequestRecord& Text(const char* text, size_t fieldBytes);
    // atext: the text and its terminator.
    CRequestRecord& AText(const char* text);
    // A u8 count (characters + 1) and that many UTF-16 units, the terminator last. A text of 255
    // characters or more cannot be counted and refuses the record.
    CRequestRecord& CountedWText(const char16_t* text);
    CRequestRecord& CountedWText(const char16_t* text, size_t characters);

    // `characters` UTF-16 units of the text and a terminating 0, without a count.
    CRequestRecord& WText(const char16_t* text, size_t characters);
    // The record cannot be sent as asked (a count that does not fit its field): Send refuses it.
    void Refuse() { m_overflow = true; }

    // The record holds a secret: it is wiped once sent.
    void MarkSecret() { m_secret = true; }

    const uint8_t* Data() const { return m_data; }
    size_t Length() const { return m_length; }
    bool Overflowed() const { return m_overflow; }

    // Hands the record to the transport; kRefused without sending when it overflowed.
    int Send();
    // The same frame on the wire, sent as an opcode and a body (SendPacketWithOpcode: the
    // network log's dump starts at the body). An installed transport gets the whole record.
    int SendWithOpcode();

private:
    uint8_t* Reserve(size_t length);

    uint8_t m_data[kCapacity];
    size_t m_length = 0;
    bool m_overflow = false;
    bool m_secret = false;
};
