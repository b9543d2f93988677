#pragma once
// CResSprite: an image of data/interface shared through a program-wide cache by file name
// (compared byte for byte, so names that differ in letter case are different entries), with a
// reference count. Main thread only.

#include <cstdint>
#include <string>

#include "app/render/sprite_image.h"

class CResSprite {
public:
    CResSprite() = default;
    virtual ~CResSprite();
    CResSprite(const CResSprite&) = delete;
    CResSprite& operator=(const CResSprite&) = delete;

    // The cached sprite of the name with one more reference, loaded on the first ask; none for
    // a null name or a file that does not load (nothing is cached then).
    static CResSprite* Get(const char* name);
    // One reference less; the last removes the sprite from the cache and deletes it. A sprite
    // that is not in the cache is left alone.
    static void Release(CResSprite* sprite);
    // Loads data/interface/<name> at its own size into the sprite, keeps the name and counts a
    // reference; 0 when loading fails.
    static int Load(CResSprite* sprite, const char* name);

    // Deletes every cached sprite (at exit, and between tests).
    static void ClearCache();
    static size_t CacheSize();

    CSpriteImage m_Image;
    std::string m_strName;
    int32_t m_nRefCount = 0;
};
