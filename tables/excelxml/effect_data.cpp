/*
 * Manages the contents of one effect file, whose reading and reference counting are done by
 * functions installed in TablesHooks. Load empties the object and passes it to the loader, which
 * fills the public lists and counts. GetEffect and GetTexture load on demand and take a template
 * count of 0 to mean that nothing is loaded, so a load that leaves it at 0 is tried again on the
 * next call.
 */
#include "tables/excelxml/effect_data.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/render/texture.h"
#include "tables/tables_hooks.h"

CEffectData::~CEffectData() {
    Release();
}

void CEffectData::Release() {
    const TablesHooks& hooks = GetTablesHooks();
    const auto& releaseModel = hooks.ReleaseEffectModel;
    for (CEffectModel* model : m_Models) {
        if (model != nullptr && releaseModel) {
            releaseModel(model);
        }
    }
    // Emptying the list keeps a second Release, such as the destructor's, from giving back the
    // same references again.
    m_Models.clear();
    for (CTexture* texture : m_Textures) {
        if (texture == nullptr) {
            continue;
        }
        if (hooks.ReleaseEffectTexture) {
            hooks.ReleaseEffectTexture(texture);
        } else {
            texture->Release();
        }
    }
    m_Textures.clear();
    m_Templates.clear();
    m_Effects.clear();
    m_EntryCounts.clear();
    m_ModelCount = 0;
    m_TextureCount = 0;
    m_TemplateCount = 0;
    m_EffectCount = 0;
}

int CEffectData::Load() {
    Release();
    const auto& loader = GetTablesHooks().LoadEffectData;
    return loader && loader(*this) ? 1 : 0;
}

int CEffectData::LoadFile(const char* fileName, const char* folder) {
    char path[kPathSize];
    const int written =
        std::snprintf(path, sizeof path, "%s/%s", folder ? folder : "", fileName ? fileName : "");
    // snprintf returns the length the full text needs, so 259 characters still fit with the
    // terminator, while 260 or more means the path was cut.
    if (written < 0 || static_cast<size_t>(written) >= sizeof path) {
        SetPath({});
        Release();
        return 0;
    }
    SetPath(path);
    return Load();
}

const EFFECT_ENTRY* CEffectData::GetEffect(int32_t id, int32_t& count) {
    count = 0;
    if (m_TemplateCount == 0) {
        Load();
    }
    // With 3 effects, id 7 becomes 2; with none, an id of 0 or more becomes -1 and is refused
    // below.
    if (id >= m_EffectCount) {
        id = m_EffectCount - 1;
    }
    if (id < 0 || static_cast<size_t>(id) >= m_Effects.size()) {
        return nullptr;
    }
    const std::vector<EFFECT_ENTRY>& entries = m_Effects[static_cast<size_t>(id)];
    count = static_cast<int32_t>(entries.size());
    return entries.data();
}

CTexture* CEffectData::GetTexture(int32_t index) {
    if (m_TemplateCount == 0) {
        Load();
    }
    if (index < 0 || index >= m_TextureCount || static_cast<size_t>(index) >= m_Textures.size()) {
        return nullptr;
    }
    return m_Textures[static_cast<size_t>(index)];
}

bool CEffectData::SetPath(std::string_view path) {
    if (path.size() >= kPathSize) {
        m_Path[0] = '\0';
        return false;
    }
    // An empty view may carry a null pointer, which memcpy must not be given even for 0 bytes.
    if (!path.empty()) {
        std::memcpy(m_Path, path.data(), path.size());
    }
    m_Path[path.size()] = '\0';
    return true;
}
