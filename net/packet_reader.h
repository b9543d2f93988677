#pragma once
// One received packet: a private copy of its bytes from the opcode on, with a read position.
// Every read is bounded by the packet. A read past the end gives zeros for the missing bytes and
// is reported to the handler once per packet; a count field above its list's capacity drops the
// message with one report. Decoders read fields in wire order with the exact read (`Read` and the
// typed reads) and text fields with the bounded read (`ReadUpTo`).

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

class IBrenlowNet;

// Copies n bytes of a packet. Most are a few dozen bytes: fixed-size moves (overlapping at the
// end) beat the string instruction that a memcpy of a bounded but unknown size turns into.
inline void CopyPacketBytes(uint8_t* to, const uint8_t* from, size_t n) {
    if (n >= 32) {
        for (size_t i = 0; i + 32 <= n; i += 32) {
            std::memcpy(to + i, from + i, 32);
        }
        std::memcpy(to + n - 32, from + n - 32, 32);
    } else if (n >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; ++i) {
            to[i] = from[i];
        }
    }
}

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
            if (n <= 512) {
                CopyPacketBytes(static_cast<uint8_t*>(destination), m_buffer + m_position, n);
            } else {
                std::memcpy(destination, m_buffer + m_position, n);
            }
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

    // The next n bytes in place when they all remain (the position moves past them), else null
    // and nothing happens: the caller then takes the exact read's path for the short message.
    const uint8_t* Take(uint32_t n) {
        if (n > Remaining()) {
            return nullptr;
        }
        const uint8_t* p = m_buffer + m_position;
        m_position += n;
        return p;
    }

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

    // The value of T's width stored little-endian at p.
    template <typename T>
    static T LoadLittle(const uint8_t* p) {
        T value = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&value, p, sizeof(T));
        } else {
            for (size_t i = 0; i < sizeof(T); ++i) {
                value |= static_cast<T>(static_cast<T>(p[i]) << (8 * i));
            }
        }
        return value;
    }

private:
    template <typename T>
    T ReadLittle() {
        if (sizeof(T) <= Remaining()) [[likely]] {
            const uint8_t* p = m_buffer + m_position;
            m_position += sizeof(T);
            return LoadLittle<T>(p);
        }
        uint8_t bytes[sizeof(T)];
        ReadShort(sizeof(T), bytes);
        return LoadLittle<T>(bytes);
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

// A stretch of a packet already known to be whole (from CPacketReader::Take), read with the
// reader's own calls but without a bounds check per field. A decoder written for both reads a
// fixed-size record through this when all its bytes are there, and through the reader, with its
// short-message rule, when they are not: the results are the same wherever the bytes exist.
class CWholeFields {
public:
    CWholeFields(const uint8_t* bytes, uint32_t length) : m_at(bytes), m_end(bytes + length) {}

    uint32_t Read(uint32_t n, void* destination) {
        Advance(n);
        std::memcpy(destination, m_at - n, n);
        return n;
    }
    uint32_t ReadUpTo(void* destination, uint32_t n) { return Read(n, destination); }
    uint8_t ReadU8() { return Next<uint8_t>(); }
    uint16_t ReadU16() { return Next<uint16_t>(); }
    uint32_t ReadU32() { return Next<uint32_t>(); }
    uint64_t ReadU64() { return Next<uint64_t>(); }
    float ReadF32() { return std::bit_cast<float>(ReadU32()); }
    // Bytes the record's reads have not used; 0 once the stretch was sized right.
    uint32_t Remaining() const { return static_cast<uint32_t>(m_end - m_at); }

private:
    template <typename T>
    T Next() {
        Advance(sizeof(T));
        return CPacketReader::LoadLittle<T>(m_at - sizeof(T));
    }
    void Advance(uint32_t n) {
        assert(n <= Remaining() && "a record read more than its stretch");
        m_at += n;
    }

    const uint8_t* m_at;
    const uint8_t* m_end;
};
