#pragma once
// STexture: the scene engine's texture record (the device texture, the file name it was asked
// for and the full path it was read from), and STextureCache, which loads each model texture
// once per world and hands the same record to every part that names it. Files come from the
// asset container the archive mount hands over (SetSceneAssetContainer).

#include <cstddef>
#include <cstdint>

#include "platform/gfx/device.h"
#include "scene/core/object_pool.h"
#include "scene/core/pooled_list.h"

namespace VelmorAsset {
class DataContainer;
}

class STexture {
public:
    static constexpr size_t kNameSize = 256;

    STexture();
    virtual ~STexture();
    STexture(const STexture&) = delete;
    STexture& operator=(const STexture&) = delete;

    // Reads folder\name at the scene texture size. On success the name and path are kept; on
    // failure (a missing or unreadable file, or a path longer than 255 characters) the texture
    // is null and the name and path stay as they were.
    bool Load(const char* name, const char* folder);
    // The same one size step larger (256 for 128, 128 for 64), for the terrain's detail
    // textures. A missing file still answers true with a null texture; only a path that does
    // not fit fails.
    bool LoadDetail(const char* name, const char* folder);
    // Sets the texture (or none) on a stage of the render context's device.
    void Bind(uint32_t stage) const;
    // Releases the device texture.
    void ReleaseTexture() { m_pTexture.Reset(); }

    char m_szName[kNameSize];
    char m_szPath[kNameSize];
    plat::gfx::Ref<plat::gfx::ITexture> m_pTexture;
};

struct STexturePoolTraits {
    static STexture* Create() { return new STexture(); }
    static void Destroy(STexture* texture) { delete texture; }
};

class STextureCache {
public:
    static constexpr size_t kOverrideSize = 23;

    STextureCache() = default;
    ~STextureCache();
    STextureCache(const STextureCache&) = delete;
    STextureCache& operator=(const STextureCache&) = delete;

    // The record of folder\name, loaded on first request. With the override on, a name longer
    // than 4 characters first gets the override extension over its last three characters, in
    // the caller's buffer of nameSize bytes. Null when the file cannot be read; the failure is
    // not remembered.
    STexture* FindOrLoad(const char* folder, char* name, size_t nameSize);
    // Releases every cached texture and returns the records to the pool.
    void Clear();
    void SetOverrideExtension(bool on, const char* extension);

    int32_t Count() const { return m_nCount; }
    const SList<STexture>& List() const { return m_List; }
    const SPool<STexture, STexturePoolTraits>& Pool() const { return m_Pool; }

private:
    int32_t m_nCount = 0;
    SList<STexture> m_List;
    SPool<STexture, STexturePoolTraits> m_Pool;
    bool m_bOverride = false;
    char m_szOverrideExtension[kOverrideSize] = {};
};

// The cache the model loaders fill, and a second one that the world's clear and preparation
// empty together with it and that nothing fills.
extern STextureCache g_SceneTextureCache;
extern STextureCache g_SceneTextureCache2;

// The video setting's texture size: -1 the file's own size, 128 or 64 reduced.
extern int32_t g_nSceneTextureSize;

// Takes the newly mounted asset container (the archive mount's hook); null lets it go.
void SetSceneAssetContainer(VelmorAsset::DataContainer* container);
// The file of the kept container as a managed texture with a full mip chain. sizeA sets width
// and height (-1: the file's own size); sizeB, the same value at every caller, is not used.
// -1 when the file is absent or empty, otherwise 0 or the device's failure.
int32_t LoadTextureFromAssetFile(const char* path, plat::gfx::IDevice* device, int32_t sizeA,
                                 int32_t sizeB, plat::gfx::Ref<plat::gfx::ITexture>& out);
