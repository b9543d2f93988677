#pragma once
// A pool of sample sets under one folder: sets found by a 32-bit sound id (group x 65536 +
// index, filled by loader threads too, so every access to the ids takes the pool's lock) and
// sets found by file name (main thread only).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/sound/sound_sample_set.h"

class CSoundPool {
public:
    CSoundPool() = default;
    explicit CSoundPool(std::string folder) : m_folder(std::move(folder)) {}
    ~CSoundPool() { Clear(); }
    CSoundPool(const CSoundPool&) = delete;
    CSoundPool& operator=(const CSoundPool&) = delete;

    void SetFolder(const std::string& folder) { m_folder = folder; }
    const std::string& GetFolder() const { return m_folder; }

    // Loads "folder/name" with `count` buffers under `id`; null when the id is already there
    // (the first set stays) or the file does not load.
    CSoundSampleSet* Load(const std::string& name, uint32_t id, int count, bool is2D);
    CSoundSampleSet* Find(uint32_t id);
    void Unload(uint32_t id);

    // The set of that exact file name, or a new one with one buffer.
    CSoundSampleSet* GetByName(const std::string& name, bool is2D);

    // Updates every set.
    void Update(uint32_t elapsedMs);
    // Updates the sets found by name and deletes those with no instance in use.
    void UpdateAndUnloadIdle(uint32_t elapsedMs);
    void Clear();

    size_t GetNamedCount() const { return m_list.size(); }
    size_t GetIdCount() const;

private:
    std::vector<std::unique_ptr<CSoundSampleSet>> m_list;
    std::map<uint32_t, std::unique_ptr<CSoundSampleSet>> m_map;
    std::string m_folder;
    mutable std::mutex m_lock;
};

inline constexpr uint32_t SoundId(uint32_t group, uint32_t index) {
    return group * 65536u + index;
}
