#pragma once
// The dispatcher: one table from a message's 16-bit opcode to what handles it. Opcodes are routed
// to decoder slots; a slot is named after the opcode whose layout it decodes, so messages that
// share a layout share a slot, each with the fixed flag its route passes. The files of the
// message groups fill the table (net/decoders/message_groups.h). An opcode without a route, or
// routed to a slot that holds no decoder, goes to the handler's OnUnhandledPacket; an ignored
// opcode is consumed without any call.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "net/packet_reader.h"

class IBrenlowNet;

// Reads one message's fields from the reader and calls the handler's operation for it.
using PacketDecoder = void (*)(CPacketReader& reader, IBrenlowNet& handler, uint32_t flag);

class CPacketDispatchTable {
public:
    enum class Kind : uint8_t { Fallback, Decoder, Ignored };
    struct Entry {
        Kind kind = Kind::Fallback;
        uint16_t slot = 0;
        uint32_t flag = 0;
        PacketDecoder decoder = nullptr;
    };

    CPacketDispatchTable();

    // Routes an opcode to a decoder slot, passing `flag` to the decoder.
    void Route(uint16_t opcode, uint16_t slot, uint32_t flag = 0);
    void Route(uint16_t opcode) { Route(opcode, opcode, 0); }
    // Fills a slot: every opcode routed to it, before or after, reaches the decoder.
    void SetDecoder(uint16_t slot, PacketDecoder decoder);
    // Routes an opcode to a slot of its own and fills it.
    void Handle(uint16_t opcode, PacketDecoder decoder, uint32_t flag = 0);
    // The message is consumed and dropped.
    void Ignore(uint16_t opcode);

    const Entry& Find(uint16_t opcode) const { return m_entries[opcode]; }
    // The opcodes that have a case of their own.
    size_t CaseCount() const { return m_caseCount; }

    // Hands the message to its decoder, or to the fallback. Without a handler it is dropped.
    void Dispatch(CPacketReader& reader, uint16_t opcode) const {
        IBrenlowNet* handler = reader.Handler();
        if (handler == nullptr) {
            return;
        }
        const Entry& e = Find(opcode);
        if (e.decoder != nullptr) {
            e.decoder(reader, *handler, e.flag);
        } else if (e.kind != Kind::Ignored) {
            Fallback(*handler, reader, opcode);
        }
    }

private:
    static void Fallback(IBrenlowNet& handler, CPacketReader& reader, uint16_t opcode);
    Entry& EntryFor(uint16_t opcode);

    // One entry per opcode, so that a dispatch costs one look-up; opcodes without a case hold
    // the fallback entry.
    std::vector<Entry> m_entries;
    size_t m_caseCount = 0;
    std::vector<std::pair<uint16_t, PacketDecoder>> m_decoders;  // slot -> decoder
};

// The program's table, filled by every message group on first use.
const CPacketDispatchTable& GetPacketDispatchTable();
// Dispatches through the program's table to the reader's handler.
void DispatchPacket(CPacketReader& reader, uint16_t opcode);
