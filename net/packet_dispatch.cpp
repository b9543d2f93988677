#include "net/packet_dispatch.h"

#include <algorithm>
#include <atomic>

#include "net/brenlow_net.h"
#include "net/decoders/message_groups.h"
#include "net/packet_reader.h"

CPacketDispatchTable::CPacketDispatchTable() : m_entries(65536) {}

CPacketDispatchTable::Entry& CPacketDispatchTable::EntryFor(uint16_t opcode) {
    Entry& e = m_entries[opcode];
    if (e.kind == Kind::Fallback) {
        ++m_caseCount;
    }
    return e;
}

void CPacketDispatchTable::Route(uint16_t opcode, uint16_t slot, uint32_t flag) {
    Entry& e = EntryFor(opcode);
    e.kind = Kind::Decoder;
    e.slot = slot;
    e.flag = flag;
    auto it = std::find_if(m_decoders.begin(), m_decoders.end(),
                           [slot](const auto& d) { return d.first == slot; });
    e.decoder = it == m_decoders.end() ? nullptr : it->second;
}

void CPacketDispatchTable::SetDecoder(uint16_t slot, PacketDecoder decoder) {
    auto it = std::find_if(m_decoders.begin(), m_decoders.end(),
                           [slot](const auto& d) { return d.first == slot; });
    if (it == m_decoders.end()) {
        m_decoders.emplace_back(slot, decoder);
    } else {
        it->second = decoder;
    }
    for (Entry& e : m_entries) {
        if (e.kind == Kind::Decoder && e.slot == slot) {
            e.decoder = decoder;
        }
    }
}

void CPacketDispatchTable::Handle(uint16_t opcode, PacketDecoder decoder, uint32_t flag) {
    SetDecoder(opcode, decoder);
    Route(opcode, opcode, flag);
}

void CPacketDispatchTable::Ignore(uint16_t opcode) {
    Entry& e = EntryFor(opcode);
    e = Entry{Kind::Ignored, opcode, 0, nullptr};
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
