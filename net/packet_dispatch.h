#pragma once
// The dispatcher: one table from a message's 16-bit opcode to what handles it. Each server message
// is declared once, in one row of its group (net/decoders/<group>_messages.def, the columns
// explained in net/decoders/server_messages.def): its opcode, its decoder and its operation. The
// row declares the operation in IBrenlowNet (net/brenlow_net.h) and its handler in CNetWork
// (state/net_work.h), and the group's file (net/decoders/<group>_messages.cpp) registers the
// opcode with its decoder from it. Messages of one layout share a decoder: the same decoder is
// registered for each of their opcodes, with the fixed flag that opcode passes.
//
// Adding a server message takes its row and its handler's body under state/handlers/ (and its
// decoder in the group's file when no shared one such as CallWithFields<Op> fits).
//
// The order of decisions for a received message: without a handler object it is dropped; an opcode
// with a case goes to its decoder; the ignored opcode (0x0509) is consumed; every other opcode goes
// to the handler's OnUnhandledPacket. The messages that the handler object reads in that fallback
// are registered here too (HandleInFallback), and the handler object runs them through
// DispatchFallback; they are no cases of the dispatcher.

#include <cstddef>
#include <cstdint>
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
        uint32_t flag = 0;
        // The case's decoder; for a fallback entry, the decoder that the fallback runs, if any.
        PacketDecoder decoder = nullptr;
    };

    CPacketDispatchTable();

    // The opcode's case: its decoder, called with `flag`. Each opcode is registered once.
    void Handle(uint16_t opcode, PacketDecoder decoder, uint32_t flag = 0);
    // The message is consumed and dropped.
    void Ignore(uint16_t opcode);
    // A message without a case that the handler object reads in its fallback.
    void HandleInFallback(uint16_t opcode, PacketDecoder decoder);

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
        if (e.kind == Kind::Decoder) [[likely]] {
            e.decoder(reader, *handler, e.flag);
        } else if (e.kind == Kind::Fallback) {
            Fallback(*handler, reader, opcode);
        }
    }

    // Runs the fallback's decoder of a message without a case; other opcodes are dropped.
    void DispatchFallback(CPacketReader& reader, uint16_t opcode, IBrenlowNet& handler) const {
        const Entry& e = Find(opcode);
        if (e.kind == Kind::Fallback && e.decoder != nullptr) {
            e.decoder(reader, handler, e.flag);
        }
    }

private:
    static void Fallback(IBrenlowNet& handler, CPacketReader& reader, uint16_t opcode);
    Entry& Register(uint16_t opcode);

    // One entry per opcode, so that a dispatch costs one look-up; opcodes without a case hold
    // the fallback entry.
    std::vector<Entry> m_entries;
    size_t m_caseCount = 0;
};

// The program's table, filled by every message group on first use.
const CPacketDispatchTable& GetPacketDispatchTable();
// Dispatches through the program's table to the reader's handler.
void DispatchPacket(CPacketReader& reader, uint16_t opcode);
