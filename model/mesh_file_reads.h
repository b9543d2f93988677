#pragma once
// The asynchronous file reads the skinned meshes use: queue a path, ask whether the request is
// still held, take its bytes once done, drop it. The program's asynchronous file reader answers
// them unless a test installs reads of its own.

#include <cstdint>
#include <string>
#include <vector>

class IMeshFileReads {
public:
    virtual ~IMeshFileReads() = default;
    // The request id; 0 when nothing was queued.
    virtual uint64_t QueueRead(const std::string& path) = 0;
    // True while the request is held (pending, or done and not yet dropped).
    virtual bool HasRequest(uint64_t id) = 0;
    // The bytes of a done request; empty while it is pending or when the id is unknown.
    virtual std::vector<uint8_t> GetResult(uint64_t id) = 0;
    virtual void Cancel(uint64_t id) = 0;
};

// The reads in use: the installed ones, else the program's asynchronous file reader.
IMeshFileReads& MeshFileReads();
// Null goes back to the program's reader.
void SetMeshFileReads(IMeshFileReads* reads);
