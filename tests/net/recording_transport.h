#pragma once
// Records every request record the senders hand to the transport, for byte-for-byte tests.
// One at a time: the constructor installs it, the destructor restores the real send path.

#include <cstdint>
#include <string>
#include <vector>

#include "net/requests/request_record.h"
#include "tests/support/hex.h"

class RecordingTransport {
public:
    RecordingTransport() {
        Records().clear();
        SetRequestTransport(&Record);
    }
    ~RecordingTransport() {
        SetRequestTransport(nullptr);
        Records().clear();
    }

    const std::vector<std::vector<uint8_t>>& Sent() const { return Records(); }
    // The records sent since the last call, as hex, one per element; clears them.
    std::vector<std::string> TakeHex() {
        std::vector<std::string> out;
        for (const auto& r : Records()) {
            out.push_back(velmor::test::ToHex(r));
        }
        Records().clear();
        return out;
    }

    static constexpr int kResult = 4242;

private:
    static std::vector<std::vector<uint8_t>>& Records() {
        static std::vector<std::vector<uint8_t>> records;
        return records;
    }
    static int Record(const uint8_t* record, size_t length) {
        Records().emplace_back(record, record + length);
        return kResult;
    }
};
