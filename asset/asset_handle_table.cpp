/*
 * Stores readers in one map per thread, picked by the calling thread's id, with a single mutex
 * over them all. Each thread's counter lives apart from its readers, so removing handles does not
 * bring their numbers back.
 */
#include "asset/asset_handle_table.h"

#include "asset/readers.h"

CAssetHandleTable::CAssetHandleTable() = default;
CAssetHandleTable::~CAssetHandleTable() = default;

int CAssetHandleTable::AddReader(std::unique_ptr<VelmorAsset::Reader::Base> reader) {
    const std::thread::id thread = std::this_thread::get_id();
    std::lock_guard<std::mutex> hold(m_lock);
    // The 1 is stored only for a thread's first reader. After handles 1, 2 and 3, with 2 removed,
    // the next is 4.
    auto [next, inserted] = m_nextHandle.try_emplace(thread, 1);
    const int handle = next->second++;
    m_readers[thread][handle] = std::move(reader);
    return handle;
}

bool CAssetHandleTable::HasHandle(int handle) const {
    return GetReader(handle) != nullptr;
}

// The table keeps ownership: the pointer is good until the owning thread removes the handle or the
// table is destroyed.
VelmorAsset::Reader::Base* CAssetHandleTable::GetReader(int handle) const {
    std::lock_guard<std::mutex> hold(m_lock);
    auto thread = m_readers.find(std::this_thread::get_id());
    if (thread == m_readers.end()) {
        return nullptr;
    }
    auto entry = thread->second.find(handle);
    return entry == thread->second.end() ? nullptr : entry->second.get();
}

bool CAssetHandleTable::RemoveHandle(int handle) {
    // Declared outside the locked block so that the reader is destroyed after the lock is
    // released.
    std::unique_ptr<VelmorAsset::Reader::Base> reader;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto thread = m_readers.find(std::this_thread::get_id());
        if (thread == m_readers.end()) {
            return false;
        }
        auto entry = thread->second.find(handle);
        if (entry == thread->second.end()) {
            return false;
        }
        reader = std::move(entry->second);
        thread->second.erase(entry);
    }
    return true;
}
