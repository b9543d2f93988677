#pragma once
// One received packet: a private copy of its bytes from the opcode on, with a read position.
// Every read is bounded by the packet. A read past the end gives zeros for the missing bytes and
// is reported to the handler once per packet; a count field above its list's capacity drops the
// message with one report. Decoders read fields in wire order with the exact read (`Read` and the
// typed reads) and text fields with the bounded read (`ReadUpTo`).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

class IBrenlowNet;

class CPacketReader {
public:
    static constexpr uint32_t kCapacity = 8192;

    // Copies the first kCapacity bytes of a longer source. `handler` may be null (no reports).
    CPacketReader(const uint8_t* source, size_t length, IBrenlowNet* handler);
    // Tells a handler that heard an underflow of this packet that the packet is gone.
    ~CPacketReader() {
        if (m_underflowReported) {
            ReportGone();
        }
    }
    CPacketReader(const CPacketReader&) = delete;
    CPacketReader& operator=(const CPacketReader&) = delete;

    // The exact read: copies n bytes when they remain and gives n. Otherwise the n destination
    // bytes are zeroed, the remaining bytes copied to their front, the underflow reported and the
    // count copied given.
    uint32_t Read(uint32_t n, void* destination) {
        if (n <= Remaining()) {
            std::memcpy(destination, m_buffer + m_position, n);
            m_position += n;
            return n;
        }
        return ReadShort(n, destination);
    }
    // The bounded read: copies up to n bytes and gives the count, without a report or zero fill
    // while any byte remains (callers clear text buffers beforehand). When none remains, the n
    // bytes are zeroed, the underflow reported and 0 given.
    uint32_t ReadUpTo(void* destination, uint32_t n);

    uint8_t ReadU8() { return ReadLittle<uint8_t>(); }
    uint16_t ReadU16() { return ReadLittle<uint16_t>(); }
    uint32_t ReadU32() { return ReadLittle<uint32_t>(); }
    uint64_t ReadU64() { return ReadLittle<uint64_t>(); }
    float ReadF32() { return std::bit_cast<float>(ReadU32()); }

    // Reads a count or length field of T's width. Above `capacity` the message is rejected (one
    // report per packet) and false given: the decoder then drops the message.
    template <typename T>
    bool ReadCount(T& count, uint32_t capacity) {
        static_assert(std::is_unsigned_v<T> && sizeof(T) <= 4);
        count = ReadLittle<T>();
        if (count > capacity) {
            Reject(count, capacity);
            return false;
        }
        return true;
    }
    // Drops the message: reports the offending value and its capacity once per packet.
    void Reject(uint32_t value, uint32_t capacity);

    uint8_t* Data() { return m_buffer; }
    const uint8_t* Data() const { return m_buffer; }
    uint32_t Length() const { return m_length; }
    uint32_t Position() const { return m_position; }
    uint32_t Remaining() const { return m_length - m_position; }
    // How far the reads asked to go: the position, or past the end once a read came up short.
    uint32_t ReadWanted() const { return m_readWanted > m_position ? m_readWanted : m_position; }
    // The packet's first two bytes, 0 for a shorter packet.
    uint16_t Opcode() const {
        return m_length >= 2 ? static_cast<uint16_t>(m_buffer[0] | (m_buffer[1] << 8)) : 0;
    }
    IBrenlowNet* Handler() const { return m_handler; }
    bool Underflowed() const { return m_underflowReported; }
    bool Rejected() const { return m_rejected; }

private:
    template <typename T>
    T ReadLittle() {
        uint8_t bytes[sizeof(T)];
        if (sizeof(T) <= Remaining()) {
            std::memcpy(bytes, m_buffer + m_position, sizeof(T));
            m_position += sizeof(T);
        } else {
            ReadShort(sizeof(T), bytes);
        }
        T value = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            value |= static_cast<T>(static_cast<T>(bytes[i]) << (8 * i));
        }
        return value;
    }
    uint32_t ReadShort(uint32_t n, void* destination);
    void NoteWanted(uint32_t n);
    void ReportUnderflow();
    void ReportGone();

    IBrenlowNet* m_handler;
    uint32_t m_length;
    uint32_t m_position = 0;
    uint32_t m_readWanted = 0;
    bool m_underflowReported = false;
    bool m_rejected = false;
    // Left uninitialised past m_length: no read goes there.
    uint8_t m_buffer[kCapacity];
};
