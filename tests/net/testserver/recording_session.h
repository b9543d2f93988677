/*
 * Stands in for a connected client, so that a test can call the road's handlers directly and read
 * what they would have sent. Handlers reach it through the PracticeSession interface: Send and
 * SendLater append to one list, Note to another, and Opcodes and Last look through the first.
 * State that must outlast a single call, such as the road, the faction and the entry count, lives
 * in the object and is handed out by reference. Nothing here empties the lists, so a test clears
 * them itself between steps.
 */
#pragma once
// A practice session without a socket for the road's tests: it keeps what the server sends (in
// order, the delayed messages among them) and the lines it notes, and plays the world road.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/server_cipher.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/test_key_pair.h"

namespace road_test {

using velmor::practice::PracticeOptions;
using velmor::practice::PracticeSession;
using velmor::practice::WorldRoadState;

struct Sent {
    uint16_t opcode;
    std::vector<uint8_t> fields;
};

class RecordingSession final : public PracticeSession {
public:
    // The world road is switched on here, in the options that handlers see through Options.
    RecordingSession() : m_cipher(velmor::test::TestKeyPair1024()) { m_options.worldRoad = true; }

    void Send(uint16_t opcode, const std::vector<uint8_t>& fields) override {
        sent.push_back({opcode, fields});
    }
    // The delay is dropped and the message is stored at once, so the list shows the order of the
    // calls, not of delivery: a message delayed by a second stands before one sent directly after
    // it.
    void SendLater(std::chrono::milliseconds, uint16_t opcode,
                   const std::vector<uint8_t>& fields) override {
        sent.push_back({opcode, fields});
    }
    const PracticeOptions& Options() const override { return m_options; }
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
    // Searches from the back, so the newest message with the opcode wins; null if there is none.
    // The pointer leads into the vector, so a later send or a clear can leave it dangling.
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

}  // namespace road_test
