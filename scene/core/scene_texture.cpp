/*
 * Turns folder and file names into device textures read from one mounted asset container, and
 * keeps the loaded records so that a path asked for again yields the same record. A request goes
 * from the cache's path search to a pooled record, whose load reads the container and then has the
 * device create the texture. The container and the texture size are globals that the loads share,
 * so a container has to be set first; without one LoadTextureFromAssetFile returns -1.
 */
#include "scene/core/scene_texture.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "asset/asset_handle_table.h"
#include "asset/data_container.h"
#include "asset/data_exception.h"
#include "asset/file_record.h"
#include "asset/read_asset.h"
#include "corelibs/qzcommon/file_problem.h"
#include "platform/gfx/texture_loader.h"
#include "scene/render/render_context.h"

STextureCache g_SceneTextureCache;
STextureCache g_SceneTextureCache2;
int32_t g_nSceneTextureSize = -1;

namespace {

VelmorAsset::DataContainer* g_pSceneContainer = nullptr;
std::unique_ptr<CAssetHandleTable> g_pSceneHandles;

// folder\name into a path buffer; false when it does not fit.
bool JoinPath(char (&out)[STexture::kNameSize], const char* folder, const char* name) {
    const int n = std::snprintf(out, sizeof out, "%s\\%s", folder, name);
    // snprintf returns the length it wanted to write, so 255 is the longest path that fits beside
    // the terminator and 256 already means a cut one.
    return n >= 0 && static_cast<size_t>(n) < sizeof out;
}

void CopyName(char (&out)[STexture::kNameSize], const char* text) {
    std::snprintf(out, sizeof out, "%s", text);
}

int32_t LoadAtSize(const char* path, int32_t size, plat::gfx::Ref<plat::gfx::ITexture>& out) {
    return LoadTextureFromAssetFile(path, SRenderContext::Get()->device, size, size, out);
}

}  // namespace

void SetSceneAssetContainer(VelmorAsset::DataContainer* container) {
    if (container != nullptr) {
        g_pSceneHandles = std::make_unique<CAssetHandleTable>();
    } else {
        g_pSceneHandles.reset();
    }
    // Only the pointer is kept and nothing here deletes it: the container must outlive every load
    // until it is replaced or null is set.
    g_pSceneContainer = container;
}

int32_t LoadTextureFromAssetFile(const char* path, plat::gfx::IDevice* device, int32_t sizeA,
                                 int32_t, plat::gfx::Ref<plat::gfx::ITexture>& out) {
    // Cleared first, so that each early return leaves the caller without a texture, even when out
    // held one before the call.
    out = nullptr;
    if (g_pSceneContainer == nullptr || path == nullptr) {
        return -1;
    }
    VelmorAsset::File* file = g_pSceneContainer->FindFile(path);
    if (file == nullptr) {
        return -1;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes = file->Read(0);
    } catch (const VelmorAsset::DataException& failure) {
        VelmorAsset::ReportAssetFailure(path, failure);
        return -1;
    }
    if (bytes.empty()) {
        return -1;
    }
    if (device == nullptr) {
        return static_cast<int32_t>(plat::gfx::Result::InvalidCall);
    }
    plat::gfx::TextureLoadOptions options;
    // A size of 128 asks for 128 x 128 whatever the file's proportions; zero or less leaves the
    // options at their defaults.
    if (sizeA > 0) {
        options.width = options.height = static_cast<uint32_t>(sizeA);
    }
    std::string error;
    const plat::gfx::Result result =
        plat::gfx::CreateTextureFromFileInMemory(*device, bytes, options, out, &error);
    if (result != plat::gfx::Result::Ok) {
        qzReportFileProblem(path, error);
        out = nullptr;
    }
    return static_cast<int32_t>(result);
}

// ---- STexture ----------------------------------------------------------------------------

STexture::STexture() {
    m_szName[0] = '\0';
    m_szPath[0] = '\0';
}

STexture::~STexture() = default;

bool STexture::Load(const char* name, const char* folder) {
    char path[kNameSize];
    if (name == nullptr || folder == nullptr || !JoinPath(path, folder, name)) {
        m_pTexture = nullptr;
        return false;
    }
    if (LoadAtSize(path, g_nSceneTextureSize, m_pTexture) < 0 || !m_pTexture) {
        m_pTexture = nullptr;
        return false;
    }
    CopyName(m_szName, name);
    CopyName(m_szPath, path);
    return true;
}

bool STexture::LoadDetail(const char* name, const char* folder) {
    char path[kNameSize];
    if (name == nullptr || folder == nullptr || !JoinPath(path, folder, name)) {
        m_pTexture = nullptr;
        return false;
    }
    // Sizes other than 128 and 64 pass unchanged, so -1 still selects the file's own size.
    int32_t size = g_nSceneTextureSize;
    if (size == 128) {
        size = 256;
    } else if (size == 64) {
        size = 128;
    }
    if (LoadAtSize(path, size, m_pTexture) < 0) {
        m_pTexture = nullptr;
    }
    CopyName(m_szName, name);
    CopyName(m_szPath, path);
    return true;
}

void STexture::Bind(uint32_t stage) const {
    if (plat::gfx::IDevice* device = SRenderContext::Get()->device) {
        device->SetTexture(stage, m_pTexture.Get());
    }
}

// ---- STextureCache -----------------------------------------------------------------------

STextureCache::~STextureCache() {
    // The list owns no records and the pool destroys just those it holds, so the records go back
    // before the members are destroyed.
    Clear();
}

void STextureCache::SetOverrideExtension(bool on, const char* extension) {
    m_bOverride = on;
    std::snprintf(m_szOverrideExtension, sizeof m_szOverrideExtension, "%s",
                  extension != nullptr ? extension : "");
}

STexture* STextureCache::FindOrLoad(const char* folder, char* name, size_t nameSize) {
    if (folder == nullptr || name == nullptr || nameSize == 0) {
        return nullptr;
    }
    const size_t length = strnlen(name, nameSize);
    if (length == nameSize) {
        return nullptr;  // not a terminated name
    }
    if (m_bOverride && length > 4) {
        // Over the last three characters, within the caller's buffer.
        char* at = name + length - 3;
        // With the extension dds, "wall.tga" (length 8) is overwritten from index 5 and becomes
        // "wall.dds"; the dot stays. The caller sees the changed name.
        std::snprintf(at, nameSize - (length - 3), "%s", m_szOverrideExtension);
    }
    char path[STexture::kNameSize];
    if (!JoinPath(path, folder, name)) {
        return nullptr;
    }
    // The comparison is exact, so a path that differs in case gets a record of its own. The walk
    // uses the list's shared cursor.
    for (STexture* t = m_List.Begin(); t != nullptr; t = m_List.Next()) {
        if (std::strcmp(t->m_szPath, path) == 0) {
            return t;
        }
    }
    STexture* record = m_Pool.Take();
    if (record == nullptr) {
        return nullptr;
    }
    if (!record->Load(name, folder)) {
        m_Pool.GiveBack(record);
        return nullptr;
    }
    m_List.PushBack(record);
    ++m_nCount;
    return record;
}

void STextureCache::Clear() {
    // Removing the first node puts the cursor back on the sentinel, so each round starts again at
    // Begin, which returns null once the list is empty.
    for (STexture* t = m_List.Begin(); t != nullptr; t = m_List.Begin()) {
        m_List.RemoveAtCursor();
        // Pooled records live on, so the texture is released by hand. Pointers from FindOrLoad
        // must not be used after this: a later load may refill the same record.
        t->ReleaseTexture();
        t->m_szName[0] = '\0';
        t->m_szPath[0] = '\0';
        m_Pool.GiveBack(t);
    }
    m_nCount = 0;
}
