#pragma once
// The practice server's world road without a socket, for its tests: a session that records what
// the server sends and notes, the fields read back as the client reads them, and the road
// started afresh for the player.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/net/wire_recorder.h"
#include "tools/testserver/practice_server.h"
#include "tools/testserver/server_cipher.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"
#include "tools/writers/test_key_pair.h"

namespace velmor::practice::road_test {

using velmor::test::PacketWriter;
using velmor::test::WireRecorder;
using Clock = std::chrono::steady_clock;

struct Sent {
    uint16_t opcode;
    std::vector<uint8_t> fields;
    std::chrono::milliseconds delay{0};  // how long after the call it goes out
};

class RecordingSession final : public PracticeSession {
public:
    RecordingSession() : m_cipher(velmor::test::TestKeyPair1024()) { m_options.worldRoad = true; }

    void Send(uint16_t opcode, const std::vector<uint8_t>& fields) override {
        sent.push_back({opcode, fields});
    }
    void SendLater(std::chrono::milliseconds delay, uint16_t opcode,
                   const std::vector<uint8_t>& fields) override {
        sent.push_back({opcode, fields, delay});
    }
    const PracticeOptions& Options() const override { return m_options; }
    PracticeOptions& MutableOptions() { return m_options; }
    CServerCipher& Cipher() override { return m_cipher; }
    void DecipherFromNow() override {}
    uint32_t AccountValue() const override { return 0; }
    const std::vector<uint8_t>& SessionValue() const override { return m_session; }
    uint8_t& AccountFaction() override { return m_faction; }
    int& WorldEntries() override { return m_entries; }
    WorldRoadState& Road() override { return road; }
    void Note(const std::string& line) override { notes.push_back(line); }
    void Close() override {}

    std::vector<uint16_t> Opcodes() const {
        std::vector<uint16_t> out;
        for (const Sent& s : sent) {
            out.push_back(s.opcode);
        }
        return out;
    }
    const Sent* Last(uint16_t opcode) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->opcode == opcode) {
                return &*it;
            }
        }
        return nullptr;
    }

    std::vector<Sent> sent;
    std::vector<std::string> notes;
    WorldRoadState road;

private:
    PracticeOptions m_options;
    CServerCipher m_cipher;
    std::vector<uint8_t> m_session;
    uint8_t m_faction = 0;
    int m_entries = 0;
};

inline constexpr uint32_t kPlayer = 101;

inline uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
inline uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// The recorder with the world entry's lists written out: what the client's decoders read of
// them, as "<opcode> <count>" and the first entry's leading fields.
class ListRecorder : public WireRecorder {
public:
    void OnPacket_0106(uint8_t count, const CHAR_LIST_ENTRY* e) override {
        Add("0106 " + std::to_string(count) + " " + std::to_string(e[0].values1to4[0]) + "/" +
            std::to_string(e[0].values1to4[1]) + " " + e[0].name + " | " + e[count - 1].name);
    }
    void OnPacket_0108(const MSG_0108& m) override {
        Add("0108 " + std::to_string(m.count) + " points " + std::to_string(m.value1) + " skill " +
            std::to_string(m.entries[0].value1) + " level " + std::to_string(m.entries[0].value2));
    }
    void OnPacket_010A(uint8_t count, const uint8_t*) override {
        Add("010A " + std::to_string(count));
    }
    void OnPacket_010B(uint8_t count, const uint8_t* slots) override {
        Add("010B " + std::to_string(count) + " bar " + std::to_string(slots[4]) + " kind " +
            std::to_string(slots[6]) + " | bar " + std::to_string(slots[13]));
    }
};

// Every message the session got decodes through the client's dispatch table with one call
// whose arguments, written back, are the message's own bytes, and no report of a short or
// rejected read.
inline void ExpectClientReadsAll(const RecordingSession& s) {
    for (const Sent& m : s.sent) {
        ListRecorder handler;
        velmor::test::DispatchMessage(handler, m.opcode, m.fields);
        EXPECT_EQ(handler.Reports(), 0) << std::hex << m.opcode;
        EXPECT_FALSE(handler.calls.empty()) << "no operation for " << std::hex << m.opcode;
        // The decoder of 0x0501 splits the flag byte into three arguments, that of 0x0D21 reads
        // the introduction's block and passes it to no one; the lists (0x0106, 0x0108) reach the
        // recorder as records, not written back; an event's announcement (0xE104) carries a byte
        // that its decoder reads and drops.
        if (handler.wire.size() == 1 && m.opcode != 0x0501 && m.opcode != 0x0D21 &&
            m.opcode != 0xE104) {
            EXPECT_EQ(handler.wire[0].bytes.size(), m.fields.size()) << std::hex << m.opcode;
        }
    }
}

// Every answer decodes through the client's dispatch table with an operation and no short or
// rejected read, for answers whose decoders hand over more or other arguments than the message's
// bytes (a refusal's empty record, constants the message does not carry).
inline void ExpectClientReadsAnswers(const RecordingSession& s) {
    for (const Sent& m : s.sent) {
        ListRecorder handler;
        velmor::test::DispatchMessage(handler, m.opcode, m.fields);
        EXPECT_EQ(handler.Reports(), 0) << std::hex << m.opcode;
        EXPECT_FALSE(handler.calls.empty()) << "no operation for " << std::hex << m.opcode;
    }
}

inline std::vector<uint8_t> AttackOn(uint32_t monster) {
    return PacketWriter().U32(monster).Data();
}

// A move of an item from one slot to another (0x0204).
inline std::vector<uint8_t> ItemMove(uint8_t fromBag, uint8_t fromSlot, uint8_t toBag,
                                     uint8_t toSlot) {
    return PacketWriter().U8(fromBag).U8(fromSlot).U8(toBag).U8(toSlot).U32(0).U32(0).Data();
}

// The road after the world entry, with what the entry sent and noted forgotten: for the tests of
// one request family's answers.
class EnteredRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.road.playerId = kPlayer;
        SendWorldRoad(s);
        s.sent.clear();
        s.notes.clear();
    }

    RecordingSession s;
};

class WorldRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.road.playerId = kPlayer;
        start = Clock::now();
        SendWorldRoad(s);
    }

    // Keeps the walker and the wanderer still, the player's moves or not (their steps are tested
    // on their own).
    void StillCrowd() {
        StartRoadCrowd(s.road, start);
        s.road.nextWalk = s.road.nextWander = start + std::chrono::hours(1);
    }
    // The attack's next blow, when it is due.
    void NextBlow() { TickWorldRoad(s, s.road.nextBlow); }

    RecordingSession s;
    Clock::time_point start;
};

}  // namespace velmor::practice::road_test
