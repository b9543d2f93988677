#pragma once
// CTextureList: the effect files' texture cache. Textures under data/Effect/DDS are shared by
// the name an effect file gives them; each carries its own use count, and the last release
// destroys the texture and drops its entry. Whatever is left is deleted with the cache.
//
// Main thread only.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class CTexture;

class CTextureList {
public:
    static constexpr const char* kFolder = "data/Effect/DDS";

    CTextureList();
    ~CTextureList();
    CTextureList(const CTextureList&) = delete;
    CTextureList& operator=(const CTextureList&) = delete;

    // The cached texture with one more use, or a new one loaded at its own size from
    // "data/Effect/DDS/<name>" with its first use. Null, and nothing cached, when it does not
    // load.
    CTexture* Acquire(std::string_view name);
    // One use less; the last one (a count of 1 or 0) destroys the texture and removes its entry.
    // A texture the cache does not hold is left alone.
    void Release(CTexture* texture);
    // Deletes every texture left.
    void DeleteAll();

    size_t Size() const { return m_entries.size(); }
    CTexture* Find(std::string_view name) const;

private:
    using Entries = std::map<std::string, std::unique_ptr<CTexture>, std::less<>>;
    Entries m_entries;
    std::unordered_map<const CTexture*, Entries::iterator> m_byTexture;
};
