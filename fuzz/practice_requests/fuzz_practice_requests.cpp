// Arbitrary requests for the practice server's request table: the first byte picks the port and
// the request (from the table's own rows, or none), the rest are its fields. Every row reads what
// it is given and answers through a session that keeps what it would send, so the key answer,
// the token, the server choice, the game-server entry and the faction choice see arbitrary
// lengths and values. The world road stands started afresh for every input, so that its answers
// (moves, attacks, item moves and uses, purchases, the revival, chat lines and party
// invitations) see arbitrary fields too.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/fuzz_seeds.h"
#include "tools/testserver/practice_server.h"
#include "tools/testserver/server_cipher.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"
#include "tools/writers/test_key_pair.h"

namespace {

using velmor::practice::PracticeOptions;
using velmor::practice::PracticePort;
using velmor::practice::PracticeRequestTable;

volatile size_t g_sink;

class FuzzSession final : public velmor::practice::PracticeSession {
public:
    void Send(uint16_t opcode, const std::vector<uint8_t>& fields) override {
        g_sink = g_sink + opcode + fields.size();
    }
    void SendLater(std::chrono::milliseconds, uint16_t opcode,
                   const std::vector<uint8_t>& fields) override {
        Send(opcode, fields);
    }
    const PracticeOptions& Options() const override { return m_options; }
    CServerCipher& Cipher() override { return m_cipher; }
    void DecipherFromNow() override {}
    uint32_t AccountValue() const override { return 4242; }
    const std::vector<uint8_t>& SessionValue() const override { return m_session; }
    uint8_t& AccountFaction() override { return m_faction; }
    int& WorldEntries() override { return m_worldEntries; }
    void Note(const std::string& line) override { g_sink = g_sink + line.size(); }
    void Close() override {}
    velmor::practice::WorldRoadState& Road() override { return m_road; }

    PracticeOptions m_options;
    velmor::practice::WorldRoadState m_road;

private:
    CServerCipher m_cipher{velmor::test::TestKeyPair1024()};
    std::vector<uint8_t> m_session = std::vector<uint8_t>(16, 0x51);
    uint8_t m_faction = 2;
    int m_worldEntries = 0;
};

// The request of an input's first byte: a row of the table, or (past its end) an opcode no row
// has.
std::vector<uint8_t> Body(uint8_t pick, PracticePort& port, const uint8_t* fields, size_t size) {
    const auto& rows = PracticeRequestTable();
    uint16_t opcode = 0x7E01;
    port = (pick & 0x80) != 0 ? PracticePort::Game : PracticePort::Login;
    if ((pick & 0x7F) < rows.size()) {
        opcode = rows[pick & 0x7F].opcode;
        port = rows[pick & 0x7F].port;
    }
    std::vector<uint8_t> body{static_cast<uint8_t>(opcode), static_cast<uint8_t>(opcode >> 8)};
    body.insert(body.end(), fields, fields + size);
    return body;
}

uint8_t Pick(uint16_t opcode) {
    const auto& rows = PracticeRequestTable();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].opcode == opcode) {
            return static_cast<uint8_t>(i);
        }
    }
    return 0x7F;
}

velmor::test::FuzzSeeds Seeds() {
    using velmor::test::PacketWriter;
    auto seed = [](uint16_t opcode, const std::vector<uint8_t>& fields) {
        std::vector<uint8_t> input{Pick(opcode)};
        input.insert(input.end(), fields.begin(), fields.end());
        return input;
    };
    return {
        {"key", seed(0xA101, PacketWriter().U8(128).Zeros(128).Data())},
        {"token", seed(0xA110, PacketWriter().Bytes(std::string("demo")).Data())},
        {"server", seed(0xA202, PacketWriter().U8(1).U32(0x0002000A).U32(0x00030003).Data())},
        {"entry",
         seed(0xA301, PacketWriter().U32(4242).Bytes(std::vector<uint8_t>(16, 0x51)).Data())},
        {"faction", seed(0x0109, PacketWriter().U8(1).Data())},
        {"item-move", seed(0x0204, PacketWriter().U8(1).U8(1).U8(0).U8(5).U32(0).U32(0).Data())},
        {"item-use", seed(0x050A, PacketWriter().U8(1).U8(0).Data())},
        {"attack", seed(0x0503, PacketWriter().U32(7001).Data())},
        {"town-move", seed(0x0250, PacketWriter().U8(1).U8(1).U8(1).U8(23).Data())},
        {"shop-buy", seed(0x0702, PacketWriter().U32(802).U8(9).U8(3).U32(2).Data())},
        {"chat", seed(0x1101, PacketWriter().U8(3).U16('h').U16('i').U16(0).Data())},
        {"party-invite", seed(0x0B09, PacketWriter().Text("Neighbour", 21).Data())},
        {"quest-start", seed(0x0902, PacketWriter().U32(803).U16(1).Data())},
        {"quest-complete", seed(0x0903, PacketWriter().U32(803).U16(1).Data())},
    };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked(Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 4096) {
        return 0;
    }
    static FuzzSession* session = new FuzzSession;
    session->m_road = {};
    velmor::practice::SendWorldRoad(*session);
    PracticePort port = PracticePort::Login;
    const std::vector<uint8_t> body = Body(data[0], port, data + 1, size - 1);
    velmor::practice::AnswerPracticeRequest(port, *session, body);
    return 0;
}
