/*
 * Holds the reader's constructor, its bounded read and the paths taken when bytes run out or a
 * count is too large. Each kind of failure reaches the handler at most once per packet, guarded by
 * its own flag.
 */
#include "net/packet_reader.h"

#include <algorithm>

#include "net/brenlow_net.h"

CPacketReader::CPacketReader(const uint8_t* source, size_t length, IBrenlowNet* handler)
    : m_handler(handler), m_length(static_cast<uint32_t>(std::min<size_t>(length, kCapacity))) {
    CopyPacketBytes(m_buffer, source, m_length);
}

void CPacketReader::ReportGone() {
    if (m_handler != nullptr) {
        // Null says that the packet passed by ReportUnderflow is ending, so a kept pointer must be
        // dropped.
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
    // With 10 bytes left and n of 22, 10 are copied and the other 12 stay as the caller left them.
    const uint32_t count = std::min(n, left);
    std::memcpy(destination, m_buffer + m_position, count);
    m_position += count;
    return count;
}

void CPacketReader::NoteWanted(uint32_t n) {
    // Added in 64 bits so that a large n cannot wrap to a small value.
    const uint64_t wanted = uint64_t{m_position} + n;
    if (wanted > m_readWanted) {
        m_readWanted = static_cast<uint32_t>(std::min<uint64_t>(wanted, UINT32_MAX));
    }
}

uint32_t CPacketReader::ReadShort(uint32_t n, void* destination) {
    std::memset(destination, 0, n);
    NoteWanted(n);
    // Reported before the position moves, so the handler sees where the short read began.
    ReportUnderflow();
    const uint32_t left = Remaining();
    if (left > 0) {
        CopyPacketBytes(static_cast<uint8_t*>(destination), m_buffer + m_position, left);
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
