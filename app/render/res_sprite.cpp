/*
 * Shares loaded sprites between users through a map from name to a counted sprite. Get and Release
 * are meant to be paired: the count starts at 1 in Load, grows with repeated asks, and the sprite
 * dies when it reaches 0.
 */
#include "app/render/res_sprite.h"

#include <map>
#include <memory>

namespace {

// The cache owns its sprites; the map is ordered by the name's bytes.
std::map<std::string, CResSprite*>& Cache() {
    static std::map<std::string, CResSprite*> cache;
    return cache;
}

}  // namespace

CResSprite::~CResSprite() {
    m_Image.Release();
}

int CResSprite::Load(CResSprite* sprite, const char* name) {
    if (sprite == nullptr || name == nullptr) {
        return 0;
    }
    sprite->m_Image.Release();
    if (sprite->m_Image.Load("data/interface", name, 0, 0) == 0) {
        return 0;
    }
    sprite->m_strName = name;
    // This is the first reference of a sprite coming from Get, which therefore adds none after
    // loading.
    ++sprite->m_nRefCount;
    return 1;
}

CResSprite* CResSprite::Get(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    auto& cache = Cache();
    if (const auto it = cache.find(name); it != cache.end()) {
        ++it->second->m_nRefCount;
        return it->second;
    }
    auto sprite = std::make_unique<CResSprite>();
    if (Load(sprite.get(), name) == 0) {
        return nullptr;
    }
    // The unique_ptr lets go only after the insertion, so a throwing emplace leaks nothing.
    cache.emplace(name, sprite.get());
    return sprite.release();
}

void CResSprite::Release(CResSprite* sprite) {
    if (sprite == nullptr) {
        return;
    }
    auto& cache = Cache();
    // Searching by address means the pointer is not read through until it is found in the cache.
    auto it = cache.begin();
    while (it != cache.end() && it->second != sprite) {
        ++it;
    }
    if (it == cache.end()) {
        return;
    }
    if (--sprite->m_nRefCount > 0) {
        return;
    }
    sprite->m_nRefCount = 0;
    cache.erase(it);
    delete sprite;
}

void CResSprite::ClearCache() {
    auto& cache = Cache();
    for (auto& [name, sprite] : cache) {
        // Counts are ignored, so pointers still held outside dangle afterwards.
        delete sprite;
    }
    cache.clear();
}

size_t CResSprite::CacheSize() {
    return Cache().size();
}
