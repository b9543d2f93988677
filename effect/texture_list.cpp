#include "effect/texture_list.h"

#include <cstdio>

#include "app/render/texture.h"

CTextureList::CTextureList() = default;

CTextureList::~CTextureList() {
    DeleteAll();
}

CTexture* CTextureList::Acquire(std::string_view name) {
    if (const auto found = m_entries.find(name); found != m_entries.end()) {
        return found->second->AddRef();
    }
    char path[CTexture::kPathSize];
    const int written = std::snprintf(path, sizeof path, "%s/%.*s", kFolder,
                                      static_cast<int>(name.size()), name.data());
    if (written < 0 || static_cast<size_t>(written) >= sizeof path) {
        return nullptr;
    }
    auto texture = std::make_unique<CTexture>();
    if (texture->AddRefOwnSize(path) == 0) {
        return nullptr;
    }
    const auto [entry, inserted] = m_entries.emplace(std::string(name), std::move(texture));
    m_byTexture.emplace(entry->second.get(), entry);
    return entry->second.get();
}

void CTextureList::Release(CTexture* texture) {
    const auto found = m_byTexture.find(texture);
    if (found == m_byTexture.end()) {
        return;
    }
    if (texture->m_nRefCount > 1) {
        texture->Release();
        return;
    }
    const Entries::iterator entry = found->second;
    m_byTexture.erase(found);
    m_entries.erase(entry);
}

void CTextureList::DeleteAll() {
    m_byTexture.clear();
    m_entries.clear();
}

CTexture* CTextureList::Find(std::string_view name) const {
    const auto found = m_entries.find(name);
    return found != m_entries.end() ? found->second.get() : nullptr;
}
