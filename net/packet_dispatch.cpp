#include "net/packet_dispatch.h"

#include <algorithm>

#include "net/brenlow_net.h"
#include "net/decoders/message_groups.h"
#include "net/packet_reader.h"

CPacketDispatchTable::CPacketDispatchTable() : m_index(65536, 0), m_entries(1) {}

CPacketDispatchTable::Entry& CPacketDispatchTable::EntryFor(uint16_t opcode) {
    if (m_index[opcode] == 0) {
        m_index[opcode] = static_cast<uint16_t>(m_entries.size());
        m_entries.emplace_back();
    }
    return m_entries[m_index[opcode]];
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
    for (size_t i = 1; i < m_entries.size(); ++i) {
        if (m_entries[i].kind == Kind::Decoder && m_entries[i].slot == slot) {
            m_entries[i].decoder = decoder;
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

const CPacketDispatchTable& GetPacketDispatchTable() {
    static const CPacketDispatchTable table = [] {
        CPacketDispatchTable t;
        RegisterAllMessageGroups(t);
        return t;
    }();
    return table;
}

void DispatchPacket(CPacketReader& reader, uint16_t opcode) {
    GetPacketDispatchTable().Dispatch(reader, opcode);
}
