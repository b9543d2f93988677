#pragma once
// Asynchronous file reads a test completes by hand: QueueRead hands out ids and remembers the
// path; Complete gives a request its bytes; requests stay held until Cancel or Forget. Installed
// for the meshes with SetMeshFileReads for the fake's lifetime.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/mesh_file_reads.h"

namespace velmor::test {

class FakeMeshFileReads final : public IMeshFileReads {
public:
    FakeMeshFileReads() { SetMeshFileReads(this); }
    ~FakeMeshFileReads() override { SetMeshFileReads(nullptr); }

    uint64_t QueueRead(const std::string& path) override {
        queued.push_back(path);
        requests[++lastId] = Request{path, {}};
        return lastId;
    }
    bool HasRequest(uint64_t id) override { return requests.count(id) != 0; }
    std::vector<uint8_t> GetResult(uint64_t id) override {
        auto it = requests.find(id);
        return it == requests.end() ? std::vector<uint8_t>{} : it->second.bytes;
    }
    void Cancel(uint64_t id) override { requests.erase(id); }

    // The read is done with these bytes.
    void Complete(uint64_t id, std::vector<uint8_t> bytes) {
        requests.at(id).bytes = std::move(bytes);
    }
    // The reader drops the request (done too long ago, or a failed read).
    void Forget(uint64_t id) { requests.erase(id); }

    struct Request {
        std::string path;
        std::vector<uint8_t> bytes;
    };
    std::map<uint64_t, Request> requests;
    std::vector<std::string> queued;  // every path queued, in order
    uint64_t lastId = 0;
};

}  // namespace velmor::test
