#pragma once
// Small integer handles for readers, one series per thread: a thread's handles start at 1, grow
// by one with each reader and are never reused. A thread sees only its own handles.

#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace VelmorAsset::Reader {
class Base;
}

class CAssetHandleTable {
public:
    CAssetHandleTable();
    ~CAssetHandleTable();
    CAssetHandleTable(const CAssetHandleTable&) = delete;
    CAssetHandleTable& operator=(const CAssetHandleTable&) = delete;

    int AddReader(std::unique_ptr<VelmorAsset::Reader::Base> reader);
    bool HasHandle(int handle) const;
    VelmorAsset::Reader::Base* GetReader(int handle) const;
    // Destroys the handle's reader; false when the calling thread holds no such handle.
    bool RemoveHandle(int handle);

private:
    // The maps are keyed by thread, but threads still change them at the same time.
    mutable std::mutex m_lock;
    std::map<std::thread::id, std::map<int, std::unique_ptr<VelmorAsset::Reader::Base>>> m_readers;
    std::map<std::thread::id, int> m_nextHandle;
};
