/*
 * Owns sample sets in two separate stores: a map by id, locked on each access, and a list by file
 * name, which has no lock. Returned pointers are borrowed and end with Unload, Clear or the idle
 * removal, depending on the store.
 */
#include "app/sound/sound_pool.h"

CSoundSampleSet* CSoundPool::Load(const std::string& name, uint32_t id, int count, bool is2D) {
    std::lock_guard lock(m_lock);
    // The lock stays held through the file load, so two threads asking for one id cannot both load
    // it; Find waits meanwhile.
    if (m_map.contains(id)) {
        return nullptr;
    }
    auto set = std::make_unique<CSoundSampleSet>();
    if (!set->LoadDuplicates(name, m_folder, count, is2D)) {
        return nullptr;
    }
    set->SetId(id);
    CSoundSampleSet* loaded = set.get();
    m_map.emplace(id, std::move(set));
    return loaded;
}

CSoundSampleSet* CSoundPool::Find(uint32_t id) {
    std::lock_guard lock(m_lock);
    auto it = m_map.find(id);
    return it == m_map.end() ? nullptr : it->second.get();
}

void CSoundPool::Unload(uint32_t id) {
    std::lock_guard lock(m_lock);
    m_map.erase(id);
}

CSoundSampleSet* CSoundPool::GetByName(const std::string& name, bool is2D) {
    return FindOrLoadSampleSet(m_list, name, m_folder, false, is2D);
}

void CSoundPool::Update(uint32_t elapsedMs) {
    for (const auto& set : m_list) {
        set->Update(elapsedMs);
    }
    std::lock_guard lock(m_lock);
    for (const auto& [id, set] : m_map) {
        set->Update(elapsedMs);
    }
}

void CSoundPool::UpdateAndUnloadIdle(uint32_t elapsedMs) {
    // A set whose last sound is found stopped during this very Update is dropped in the same call.
    std::erase_if(m_list, [elapsedMs](const std::unique_ptr<CSoundSampleSet>& set) {
        return !set->Update(elapsedMs);
    });
}

void CSoundPool::Clear() {
    m_list.clear();
    std::lock_guard lock(m_lock);
    m_map.clear();
}

size_t CSoundPool::GetIdCount() const {
    std::lock_guard lock(m_lock);
    return m_map.size();
}
