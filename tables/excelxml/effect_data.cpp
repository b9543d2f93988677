#include "tables/excelxml/effect_data.h"

#include <cstring>
#include <string_view>

#include "app/render/texture.h"
#include "tables/tables_hooks.h"

CEffectData::~CEffectData() {
    Release();
}

void CEffectData::Release() {
    const auto& releaseModel = GetTablesHooks().ReleaseEffectModel;
    for (CEffectModel* model : m_Models) {
        if (model != nullptr && releaseModel) {
            releaseModel(model);
        }
    }
    m_Models.clear();
    for (CTexture* texture : m_Textures) {
        if (texture != nullptr) {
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

bool CEffectData::SetPath(std::string_view path) {
    if (path.size() >= kPathSize) {
        m_Path[0] = '\0';
        return false;
    }
    std::memcpy(m_Path, path.data(), path.size());
    m_Path[path.size()] = '\0';
    return true;
}
