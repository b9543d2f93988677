/*
 * Passes mesh file reads to the installed reader or, when there is none, to a stateless adapter
 * over the asynchronous file reader.
 */
#include "model/mesh_file_reads.h"

#include "asset/async_file_reader.h"

namespace {

class ProgramReads final : public IMeshFileReads {
public:
    uint64_t QueueRead(const std::string& path) override {
        return CAsyncFileReader::Instance().QueueRead(path);
    }
    bool HasRequest(uint64_t id) override { return CAsyncFileReader::Instance().HasRequest(id); }
    std::vector<uint8_t> GetResult(uint64_t id) override {
        return CAsyncFileReader::Instance().GetResult(id);
    }
    void Cancel(uint64_t id) override { CAsyncFileReader::Instance().Cancel(id); }
};

ProgramReads g_ProgramReads;
IMeshFileReads* g_pInstalled = nullptr;

}  // namespace

IMeshFileReads& MeshFileReads() {
    return g_pInstalled != nullptr ? *g_pInstalled : g_ProgramReads;
}

// The pointer is kept but not owned: the object must outlive its use, until another or null is
// installed.
void SetMeshFileReads(IMeshFileReads* reads) {
    g_pInstalled = reads;
}
