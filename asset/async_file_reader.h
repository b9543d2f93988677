#pragma once
// Reads files of the mounted assets without blocking the caller. A loader queues a path and gets
// a request id; worker threads read the file straight into its buffer (pread at the file's place
// in the data file); the main thread polls once per frame, which never waits for a read, and the
// loader takes the bytes once the request is done. Finished files are also kept by path, so the
// same path again is done at once from memory until the cache is cleared.
//
// Request states: 0 queued, 1 reading, 2 done. A done request is dropped by the first poll more
// than 10 seconds after it finished; its bytes must be taken before then.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace VelmorAsset {
class DataContainer;
namespace Reader {
class Base;
}
}  // namespace VelmorAsset

class CAsyncFileReader {
public:
    static constexpr uint32_t kKeepDoneMs = 10000;

    // Reads files of `container`, or of the mounted container when null. At most `maxReads` reads
    // are in flight; 0 takes twice the processor count, at most 128 (1 when the count is unknown).
    explicit CAsyncFileReader(VelmorAsset::DataContainer* container = nullptr,
                              uint32_t maxReads = 0);
    ~CAsyncFileReader();
    CAsyncFileReader(const CAsyncFileReader&) = delete;
    CAsyncFileReader& operator=(const CAsyncFileReader&) = delete;

    // The program's reader, polled by the frame function.
    static CAsyncFileReader& Instance();

    // The request id (ids start at 1 and are never reused); 0 when nothing was queued: the path
    // is absent or empty, or its file cannot be opened.
    uint64_t QueueRead(const std::string& path);
    // Starts queued reads, collects finished ones and drops one request that was done too long
    // ago. Returns at once.
    void Poll();
    void Cancel(uint64_t id);
    // A copy of a done request's bytes; empty while it is not done or when the id is unknown.
    std::vector<uint8_t> GetResult(uint64_t id);
    // True when the request is done or the id is unknown.
    bool IsDone(uint64_t id);
    bool HasRequest(uint64_t id);
    // Forgets the finished files (a new world is loading).
    void ClearCache();
    void CancelAll();

    uint32_t GetMaxReads() const { return m_maxReads; }

private:
    struct Job;
    struct Request;

    bool Start(Request& request);
    void Submit(std::shared_ptr<Job> job);
    void Drop(std::map<uint64_t, Request>::iterator it);
    void WorkerLoop();

    VelmorAsset::DataContainer* m_container;
    uint32_t m_maxReads;

    // Guards the requests and the cache; the work queue has its own lock, taken after this one.
    std::mutex m_lock;
    std::map<uint64_t, Request> m_requests;
    std::unordered_map<std::string, std::vector<uint8_t>> m_cache;
    uint64_t m_nextId = 0;
    uint32_t m_reading = 0;

    std::mutex m_workLock;
    std::condition_variable m_workReady;
    std::vector<std::shared_ptr<Job>> m_work;
    std::vector<std::thread> m_workers;
    uint32_t m_idleWorkers = 0;
    bool m_stopping = false;
};
