/*
 * Turns a path into a request, hands its read to a pool of threads as a job and collects the bytes
 * when polled. QueueRead or a later Poll starts the job; a worker fills the job's buffer and sets
 * its result; the next Poll that sees the result moves the bytes into the request and copies them
 * to the cache. Requests, cache and the count of running reads belong to the request lock, the job
 * queue and threads to the work lock. Workers take only the work lock, so a read in progress does
 * not hold up callers.
 */
#include "asset/async_file_reader.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "asset/asset_access.h"
#include "asset/data_container.h"
#include "asset/data_exception.h"
#include "asset/read_asset.h"
#include "asset/readers.h"
#include "platform/core/clock.h"
#include "platform/core/system_info.h"

// One read handed to a worker. The worker and the request share it, so a request dropped while
// its read runs leaves the buffer and the descriptor alive until the worker is done with them.
struct CAsyncFileReader::Job {
    // Owned by the job and closed when its last holder, request or worker, lets go; -1 means none.
    int descriptor = -1;
    uint64_t offset = 0;
    std::vector<uint8_t> data;
    std::atomic<int> result{0};  // 0 running, 1 read whole, -1 failed
    std::atomic<bool> cancelled{false};

    ~Job() {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
};

struct CAsyncFileReader::Request {
    std::string path;
    std::unique_ptr<VelmorAsset::Reader::Base> reader;
    uint32_t bytesTransferred = 0;
    uint32_t size = 0;
    int state = 0;
    uint32_t doneTime = 0;
    std::shared_ptr<Job> job;
    std::vector<uint8_t> data;
};

namespace {

uint32_t DefaultMaxReads() {
    const uint32_t processors = plat::SystemInfo().ProcessorCount();
    // With a limit of 0 the test m_reading < m_maxReads could not pass and no request would ever
    // start, hence at least 1. 8 processors give 16 reads, 100 give 128.
    return processors == 0 ? 1 : std::min<uint32_t>(processors * 2, 128);
}

}  // namespace

CAsyncFileReader::CAsyncFileReader(VelmorAsset::DataContainer* container, uint32_t maxReads)
    : m_container(container), m_maxReads(maxReads != 0 ? maxReads : DefaultMaxReads()) {}

CAsyncFileReader::~CAsyncFileReader() {
    // Cancelling first lets workers skip jobs they have taken but not begun. A read already
    // running is finished before its thread can be joined, so destruction may wait for it.
    CancelAll();
    {
        std::lock_guard<std::mutex> hold(m_workLock);
        // Set under the work lock, so a worker cannot test the flag, miss the change and then
        // sleep through the notification.
        m_stopping = true;
    }
    m_workReady.notify_all();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
}

CAsyncFileReader& CAsyncFileReader::Instance() {
    static CAsyncFileReader reader;
    return reader;
}

uint64_t CAsyncFileReader::QueueRead(const std::string& path) {
    VelmorAsset::DataContainer* container =
        m_container != nullptr ? m_container : GetMountedContainer();
    if (container == nullptr) {
        return 0;
    }
    VelmorAsset::File* file = container->FindFile(path);
    if (file == nullptr || file->GetLength() == 0) {
        return 0;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    // The id is used up even when opening fails below, so ids may have gaps.
    const uint64_t id = ++m_nextId;
    Request request;
    request.path = path;
    request.size = file->GetLength();

    // A cached path gives a request that is done from the start, with no reader or job; GetResult
    // works on it before any poll.
    auto cached = m_cache.find(path);
    if (cached != m_cache.end()) {
        request.bytesTransferred = request.size;
        request.data = cached->second;
        request.state = 2;
        request.doneTime = plat::Milliseconds();
        m_requests.emplace(id, std::move(request));
        return id;
    }

    try {
        request.reader = container->CreateReader(file);
    } catch (const VelmorAsset::DataException& failure) {
        VelmorAsset::ReportAssetFailure(request.path.c_str(), failure);
        return 0;
    }
    // Beyond the reads in flight the request waits for a poll to start it.
    if (m_reading < m_maxReads && !Start(request)) {
        return 0;
    }
    m_requests.emplace(id, std::move(request));
    return id;
}

// Expects the request lock to be held, as it changes m_reading. When no descriptor is obtained it
// returns before touching the state or the count.
bool CAsyncFileReader::Start(Request& request) {
    auto job = std::make_shared<Job>();
    job->descriptor = request.reader->OpenOverlapped();
    if (job->descriptor < 0) {
        return false;
    }
    job->offset = request.reader->GetDiskOffset();
    // Sized before the job is submitted, because the worker writes into this buffer without a
    // lock.
    job->data.resize(request.size);
    request.job = job;
    request.state = 1;
    ++m_reading;
    Submit(std::move(job));
    return true;
}

void CAsyncFileReader::Submit(std::shared_ptr<Job> job) {
    std::lock_guard<std::mutex> hold(m_workLock);
    m_work.push_back(std::move(job));
    // Threads are made on demand, up to one per allowed read. A new thread needs no notification:
    // it tests the queue before it first waits. If all are busy at the limit, one of them finds
    // the job when it comes back for more.
    if (m_idleWorkers == 0 && m_workers.size() < m_maxReads) {
        m_workers.emplace_back([this] { WorkerLoop(); });
    } else {
        m_workReady.notify_one();
    }
}

// Holds the work lock except while reading. Stopping is tested before the queue, so jobs still
// waiting at shutdown are left unread.
void CAsyncFileReader::WorkerLoop() {
    std::unique_lock<std::mutex> hold(m_workLock);
    for (;;) {
        ++m_idleWorkers;
        m_workReady.wait(hold, [this] { return m_stopping || !m_work.empty(); });
        --m_idleWorkers;
        if (m_stopping) {
            return;
        }
        std::shared_ptr<Job> job = std::move(m_work.front());
        m_work.erase(m_work.begin());
        hold.unlock();
        // Relaxed order is enough, as the flag guards no other data: seeing it late costs one
        // needless read.
        if (!job->cancelled.load(std::memory_order_relaxed)) {
            const bool whole = VelmorAsset::Reader::ReadFully(job->descriptor, job->offset,
                                                              job->data.data(), job->data.size());
            // The release store pairs with the acquire load in Poll, so a poll that sees 1 also
            // sees the bytes in the buffer.
            job->result.store(whole ? 1 : -1, std::memory_order_release);
        }
        // Let go before taking the lock again: if the request was dropped, this frees the buffer
        // and closes the descriptor.
        job.reset();
        hold.lock();
    }
}

// The caller holds the request lock. The reading slot is given back at once, even if a worker is
// still busy with the cancelled job. Erasing comes last because `request` refers into the map.
void CAsyncFileReader::Drop(std::map<uint64_t, Request>::iterator it) {
    Request& request = it->second;
    if (request.job) {
        request.job->cancelled.store(true, std::memory_order_relaxed);
    }
    if (request.state == 1) {
        --m_reading;
    }
    m_requests.erase(it);
}

void CAsyncFileReader::Poll() {
    std::lock_guard<std::mutex> hold(m_lock);
    const uint32_t now = plat::Milliseconds();
    for (auto it = m_requests.begin(); it != m_requests.end(); ++it) {
        Request& request = it->second;
        if (request.state == 0) {
            if (m_reading < m_maxReads && !Start(request)) {
                Drop(it);  // its file cannot be opened any more
                // Drop has erased the element the loop stands on, so the pass ends here and the
                // remaining requests wait for the next poll.
                return;
            }
        } else if (request.state == 1) {
            const int result = request.job->result.load(std::memory_order_acquire);
            if (result < 0) {
                Drop(it);
                return;
            }
            if (result > 0) {
                request.data = std::move(request.job->data);
                request.job.reset();
                request.bytesTransferred = request.size;
                request.state = 2;
                request.doneTime = now;
                // Frees a slot within the pass, so a queued request with a higher id can start in
                // this same poll.
                --m_reading;
                m_cache[request.path] = request.data;
            }
        } else if (now - request.doneTime > kKeepDoneMs) {
            Drop(it);
            return;
        }
    }
}

void CAsyncFileReader::Cancel(uint64_t id) {
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_requests.find(id);
    if (it != m_requests.end()) {
        Drop(it);
    }
}

std::vector<uint8_t> CAsyncFileReader::GetResult(uint64_t id) {
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_requests.find(id);
    if (it == m_requests.end() || it->second.state != 2) {
        return {};
    }
    return it->second.data;
}

// A failed read is dropped by Poll and so becomes an unknown id, which ends a caller's wait.
// GetResult is then empty, and since empty files are not queued, that cannot be mistaken for a
// file's content.
bool CAsyncFileReader::IsDone(uint64_t id) {
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_requests.find(id);
    return it == m_requests.end() || it->second.state == 2;
}

bool CAsyncFileReader::HasRequest(uint64_t id) {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_requests.count(id) != 0;
}

void CAsyncFileReader::ClearCache() {
    std::lock_guard<std::mutex> hold(m_lock);
    // Done requests keep their own copies. A read still in flight enters the cache when a later
    // poll collects it.
    m_cache.clear();
}

void CAsyncFileReader::CancelAll() {
    std::lock_guard<std::mutex> hold(m_lock);
    while (!m_requests.empty()) {
        Drop(m_requests.begin());
    }
}
