#pragma once
// CEffectModelList: the effect files' 3DE model cache. Models under data/Effect/3DE are shared by
// the name an effect file gives them, with the model's own use count; the last release destroys
// the model and drops its entry. Whatever is left is deleted with the cache.
//
// Main thread only.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class CEffectModel;

class CEffectModelList {
public:
    static constexpr const char* kFolder = "data/Effect/3DE";

    CEffectModelList();
    ~CEffectModelList();
    CEffectModelList(const CEffectModelList&) = delete;
    CEffectModelList& operator=(const CEffectModelList&) = delete;

    // The cached model with one more use (one whose count fell to 0 is read again first), or a
    // new one read from "data/Effect/3DE/<name>" with a use count of 1. Null, and nothing
    // cached, when it does not read.
    CEffectModel* Acquire(std::string_view name);
    // One use less; the last one (a count of 1 or 0) destroys the model and removes its entry.
    // A model the cache does not hold is left alone.
    void Release(CEffectModel* model);
    // Deletes every model left.
    void DeleteAll();

    size_t Size() const { return m_entries.size(); }
    CEffectModel* Find(std::string_view name) const;

private:
    struct Entry {
        std::unique_ptr<CEffectModel> model;
        std::string path;
    };
    using Entries = std::map<std::string, Entry, std::less<>>;
    Entries m_entries;
    std::unordered_map<const CEffectModel*, Entries::iterator> m_byModel;
};
