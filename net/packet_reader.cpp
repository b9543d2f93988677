#include "net/packet_reader.h"

#include <algorithm>

#include "net/brenlow_net.h"

namespace {

// Most packets are a few dozen bytes: fixed-size moves (overlapping at the end) beat the string
// instruction that a bounded memcpy turns into.
void CopyPacket(uint8_t* to, const uint8_t* from, size_t n) {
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

}  // namespace

CPacketReader::CPacketReader(const uint8_t* source, size_t length, IBrenlowNet* handler)
    : m_handler(handler), m_length(static_cast<uint32_t>(std::min<size_t>(length, kCapacity))) {
    CopyPacket(m_buffer, source, m_length);
}

void CPacketReader::ReportGone() {
    if (m_handler != nullptr) {
        m_handler->OnPacketUnderflow(nullptr);
    }
}

uint32_t CPacketReader::ReadUpTo(void* destination, uint32_t n) {
    const uint32_t left = Remaining();
    if (left == 0 && n > 0) {
        std::memset(destination, 0, n);
        NoteWanted(n);
        ReportUnderflow();
        return 0;
    }
    const uint32_t count = std::min(n, left);
    std::memcpy(destination, m_buffer + m_position, count);
    m_position += count;
    return count;
}

void CPacketReader::NoteWanted(uint32_t n) {
    const uint64_t wanted = uint64_t{m_position} + n;
    if (wanted > m_readWanted) {
        m_readWanted = static_cast<uint32_t>(std::min<uint64_t>(wanted, UINT32_MAX));
    }
}

uint32_t CPacketReader::ReadShort(uint32_t n, void* destination) {
    std::memset(destination, 0, n);
    NoteWanted(n);
    ReportUnderflow();
    const uint32_t left = Remaining();
    if (left > 0) {
        std::memcpy(destination, m_buffer + m_position, left);
        m_position += left;
    }
    return left;
}

void CPacketReader::Reject(uint32_t value, uint32_t capacity) {
    if (m_rejected) {
        return;
    }
    m_rejected = true;
    if (m_handler != nullptr) {
        m_handler->OnPacketRejected(*this, value, capacity);
    }
}

void CPacketReader::ReportUnderflow() {
    if (m_underflowReported) {
        return;
    }
    m_underflowReported = true;
    if (m_handler != nullptr) {
        m_handler->OnPacketUnderflow(this);
    }
}
