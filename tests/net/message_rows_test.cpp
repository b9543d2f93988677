// The server's messages as their rows declare them (net/decoders/server_messages.def), held
// against the program's dispatch table: no opcode has two rows, the table registers exactly the
// rows' opcodes the way each row says, and each row's decoder calls the operation its row names
// and no other.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "net/brenlow_net.h"
#include "net/cipher/packet_cipher.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"
#include "tests/net/net_test_support.h"

namespace velmor::test {
namespace {

struct ServerMessageRow {
    uint16_t opcode;
    std::string how;        // Handle, HandleInFallback or Ignore
    std::string operation;  // empty when the message has no operation
};

const std::vector<ServerMessageRow>& ServerMessageRows() {
    static const std::vector<ServerMessageRow> rows = {
#define MESSAGE(how, opcode, Operation, params, ...) {opcode, #how, #Operation},
#define MESSAGE_NO_HANDLER(how, opcode, Operation, params, ...) {opcode, #how, #Operation},
#define MESSAGE_ALSO(how, opcode, Operation, ...) {opcode, #how, #Operation},
#define MESSAGE_DECODER_ONLY(how, opcode, ...) {opcode, #how, ""},
#define MESSAGE_IGNORED(opcode) {opcode, "Ignore", ""},
#include "net/decoders/server_messages.def"
    };
    return rows;
}

// The operations that a message's decoder calls besides its row's own.
const std::set<std::string>& ServerMessageParts() {
    static const std::set<std::string> parts = {
#define MESSAGE_PART(Operation, params) #Operation,
#include "net/decoders/server_messages.def"
    };
    return parts;
}

// The auction's and the postbox's opcodes: ranges that the handler object reads itself, registered
// beside the rows.
bool IsAuctionOrPostboxOpcode(uint32_t opcode) {
    return (opcode >= 0x1C01 && opcode <= 0x1C18) || (opcode >= 0x1D02 && opcode <= 0x1D1C);
}

// Records the name of every operation of a row that is called; runs the fallback's
// registrations as the game's handler object does.
class RowOperationRecorder : public IBrenlowNet {
public:
    std::vector<std::string> calls;

    void OnUnhandledPacket(uint16_t opcode, CPacketReader& reader) override {
        GetPacketDispatchTable().DispatchFallback(reader, opcode, *this);
    }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define MESSAGE(how, opcode, Operation, params, ...) \
    void Operation params override { calls.emplace_back(#Operation); }
#define MESSAGE_NO_HANDLER(how, opcode, Operation, params, ...) \
    void Operation params override { calls.emplace_back(#Operation); }
#define MESSAGE_PART(Operation, params) \
    void Operation params override { calls.emplace_back(#Operation); }
#include "net/decoders/server_messages.def"
#pragma GCC diagnostic pop
};

class MessageRowsTest : public ::testing::Test {
protected:
    // Three decoders of the login group switch the receive cipher.
    void SetUp() override { PacketCipher_Reset(); }
    void TearDown() override { PacketCipher_Reset(); }
};

TEST_F(MessageRowsTest, NoOpcodeHasTwoRows) {
    std::map<uint16_t, int> rowsOf;
    for (const ServerMessageRow& row : ServerMessageRows()) {
        ++rowsOf[row.opcode];
        EXPECT_FALSE(IsAuctionOrPostboxOpcode(row.opcode)) << Hex4(row.opcode);
    }
    for (const auto& [opcode, count] : rowsOf) {
        EXPECT_EQ(count, 1) << Hex4(opcode);
    }
    EXPECT_EQ(rowsOf.size(), ServerMessageRows().size());
}

TEST_F(MessageRowsTest, TheTableRegistersExactlyTheRowsAsTheySay) {
    using Kind = CPacketDispatchTable::Kind;
    std::map<uint16_t, const ServerMessageRow*> rowOf;
    size_t cases = 0;
    for (const ServerMessageRow& row : ServerMessageRows()) {
        rowOf[row.opcode] = &row;
        cases += row.how != "HandleInFallback";
    }
    const CPacketDispatchTable& table = GetPacketDispatchTable();
    EXPECT_EQ(table.CaseCount(), cases);
    for (uint32_t opcode = 0; opcode <= 0xFFFF; ++opcode) {
        const CPacketDispatchTable::Entry& e = table.Find(static_cast<uint16_t>(opcode));
        const auto row = rowOf.find(static_cast<uint16_t>(opcode));
        if (row == rowOf.end()) {
            // Without a row: the fallback, with a decoder only for the auction and the postbox.
            EXPECT_EQ(e.kind, Kind::Fallback) << Hex4(opcode);
            EXPECT_EQ(e.decoder != nullptr, IsAuctionOrPostboxOpcode(opcode)) << Hex4(opcode);
            continue;
        }
        const std::string& how = row->second->how;
        if (how == "Handle") {
            EXPECT_EQ(e.kind, Kind::Decoder) << Hex4(opcode);
            EXPECT_NE(e.decoder, nullptr) << Hex4(opcode);
        } else if (how == "HandleInFallback") {
            EXPECT_EQ(e.kind, Kind::Fallback) << Hex4(opcode);
            EXPECT_NE(e.decoder, nullptr) << Hex4(opcode);
        } else {
            EXPECT_EQ(how, "Ignore") << Hex4(opcode);
            EXPECT_EQ(e.kind, Kind::Ignored) << Hex4(opcode);
        }
    }
}

// Each message is read from a long body of zeros and from one of ones, so that the decoders that
// call their operation once per entry meet one count of none and one of one.
TEST_F(MessageRowsTest, EachDecoderCallsItsRowsOperationAndNoOther) {
    const std::vector<uint8_t> bodies[] = {std::vector<uint8_t>(8192, 0x00),
                                           std::vector<uint8_t>(8192, 0x01)};
    for (const ServerMessageRow& row : ServerMessageRows()) {
        if (row.operation.empty()) {
            continue;
        }
        bool called = false;
        for (const std::vector<uint8_t>& body : bodies) {
            RowOperationRecorder handler;
            DispatchMessage(handler, row.opcode, body);
            for (const std::string& call : handler.calls) {
                called = called || call == row.operation;
                EXPECT_TRUE(call == row.operation || ServerMessageParts().count(call) != 0)
                    << Hex4(row.opcode) << " called " << call << " instead of " << row.operation;
            }
        }
        EXPECT_TRUE(called) << Hex4(row.opcode) << " never reached " << row.operation;
    }
}

}  // namespace
}  // namespace velmor::test
