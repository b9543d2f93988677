#pragma once
// Request tables: each row calls one sender and names the record it must hand to the transport,
// written as hex ("0402 02030405" – spaces are for reading only).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/brenlow_net.h"
#include "net/server_connection.h"
#include "tests/net/recording_transport.h"
#include "tests/support/hex.h"

namespace velmor::test {

// "Neo" in a 21-byte name field.
inline const std::string kNeo = "4e656f" + std::string(36, '0');

struct RequestCase {
    const char* what;
    std::function<int()> send;
    std::string record;  // empty: nothing may be sent
};

inline void ExpectRequests(const std::vector<RequestCase>& cases) {
    RecordingTransport transport;
    for (const RequestCase& c : cases) {
        const int result = c.send();
        if (c.record.empty()) {
            EXPECT_TRUE(transport.TakeHex().empty()) << c.what;
            continue;
        }
        EXPECT_EQ(result, RecordingTransport::kResult) << c.what;
        EXPECT_EQ(transport.TakeHex(), std::vector<std::string>{ToHex(FromHex(c.record))})
            << c.what;
    }
}

// A handler whose checks answer as the test says and which records what it was asked.
class ScriptedChecks : public IBrenlowNet {
public:
    bool moveBlocked = false;
    bool skillNumberOk = true;
    bool skillInZoneOk = true;
    std::vector<std::string> asked;

    bool IsItemMoveBlocked() override {
        asked.push_back("move");
        return moveBlocked;
    }
    bool CanUseSkillNumber(uint8_t skill) override {
        asked.push_back("number " + std::to_string(skill));
        return skillNumberOk;
    }
    bool CanUseSkillInZone(uint8_t skill) override {
        asked.push_back("zone " + std::to_string(skill));
        return skillInZoneOk;
    }
    void SendNearestPartyTarget() override { asked.push_back("nearest"); }
};

// Installs a handler on the program's connection for one test.
class InstalledHandler {
public:
    explicit InstalledHandler(IBrenlowNet* handler) { GetServerConnection().SetHandler(handler); }
    ~InstalledHandler() { GetServerConnection().SetHandler(nullptr); }
    InstalledHandler(const InstalledHandler&) = delete;
    InstalledHandler& operator=(const InstalledHandler&) = delete;
};

}  // namespace velmor::test
