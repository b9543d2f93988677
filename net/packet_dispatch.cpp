/*
 * Routes a received message by using its opcode as the index into one table. The message groups
 * fill that table on the first look-up; afterwards it is only read. DispatchPacket fetches it and
 * leaves the choice of decoder, fallback or drop to Dispatch.
 */
#include "net/packet_dispatch.h"

#include <atomic>
#include <cassert>

#include "net/brenlow_net.h"
#include "net/decoders/message_groups.h"
#include "net/packet_reader.h"

// One entry for each 16-bit value, 0 to 65535, so no opcode needs a range check.
CPacketDispatchTable::CPacketDispatchTable() : m_entries(65536) {}

CPacketDispatchTable::Entry& CPacketDispatchTable::Register(uint16_t opcode) {
    Entry& e = m_entries[opcode];
    // The decoder is tested too because an opcode from HandleInFallback keeps Kind::Fallback.
    assert(e.kind == Kind::Fallback && e.decoder == nullptr && "an opcode is registered once");
    return e;
}

void CPacketDispatchTable::Handle(uint16_t opcode, PacketDecoder decoder, uint32_t flag) {
    assert(decoder != nullptr);
    Register(opcode) = Entry{Kind::Decoder, flag, decoder};
    ++m_caseCount;
}

void CPacketDispatchTable::Ignore(uint16_t opcode) {
    Register(opcode) = Entry{Kind::Ignored, 0, nullptr};
    ++m_caseCount;
}

void CPacketDispatchTable::HandleInFallback(uint16_t opcode, PacketDecoder decoder) {
    // Not counted as a case: Dispatch still calls OnUnhandledPacket, and the decoder runs only
    // through DispatchFallback.
    Register(opcode) = Entry{Kind::Fallback, 0, decoder};
}

void CPacketDispatchTable::Fallback(IBrenlowNet& handler, CPacketReader& reader, uint16_t opcode) {
    handler.OnUnhandledPacket(opcode, reader);
}

namespace {

// Built on first use; every received message passes through DispatchPacket, so the check for the
// built table is one load and its building stays out of line.
std::atomic<const CPacketDispatchTable*> g_table{nullptr};

[[gnu::noinline, gnu::cold]] const CPacketDispatchTable& BuildProgramTable() {
    static const CPacketDispatchTable table = [] {
        CPacketDispatchTable t;
        RegisterAllMessageGroups(t);
        return t;
    }();
    // Pairs with the acquire load in ProgramTable: a thread that sees the pointer also sees the
    // filled table.
    g_table.store(&table, std::memory_order_release);
    return table;
}

inline const CPacketDispatchTable& ProgramTable() {
    if (const CPacketDispatchTable* table = g_table.load(std::memory_order_acquire)) [[likely]] {
        return *table;
    }
    return BuildProgramTable();
}

}  // namespace

const CPacketDispatchTable& GetPacketDispatchTable() {
    return ProgramTable();
}

void DispatchPacket(CPacketReader& reader, uint16_t opcode) {
    ProgramTable().Dispatch(reader, opcode);
}
