/*
 * Finds a model by name for loading and by pointer for releasing, through two maps that must hold
 * the same models. The pointer map stores iterators into the name map, which stay valid while
 * other std::map entries come and go.
 */
#include "effect/effect_model_list.h"

#include <cstdio>

#include "model/effect_model.h"

namespace {
constexpr size_t kModelPathSize = 260;
}

CEffectModelList::CEffectModelList() = default;

CEffectModelList::~CEffectModelList() {
    DeleteAll();
}

CEffectModel* CEffectModelList::Acquire(std::string_view name) {
    if (const auto found = m_entries.find(name); found != m_entries.end()) {
        CEffectModel& model = *found->second.model;
        if (model.m_nUseCount == 0) {
            model.Load(found->second.path.c_str());
        }
        ++model.m_nUseCount;
        return &model;
    }
    char path[kModelPathSize];
    const int written = std::snprintf(path, sizeof path, "%s/%.*s", kFolder,
                                      static_cast<int>(name.size()), name.data());
    // snprintf returns the full length wanted, so a path that would be cut is refused here: after
    // the 16 characters of folder and slash, a name may have at most 243.
    if (written < 0 || static_cast<size_t>(written) >= sizeof path) {
        return nullptr;
    }
    auto model = std::make_unique<CEffectModel>();
    model->m_nUseCount = 1;
    if (!model->Load(path)) {
        return nullptr;
    }
    const auto [entry, inserted] =
        m_entries.emplace(std::string(name), Entry{std::move(model), std::string(path)});
    m_byModel.emplace(entry->second.model.get(), entry);
    return entry->second.model.get();
}

void CEffectModelList::Release(CEffectModel* model) {
    const auto found = m_byModel.find(model);
    if (found == m_byModel.end()) {
        return;
    }
    if (model->m_nUseCount > 1) {
        --model->m_nUseCount;
        return;
    }
    // The iterator is copied out first, since erasing found destroys it; erasing entry then
    // deletes the model.
    const Entries::iterator entry = found->second;
    m_byModel.erase(found);
    m_entries.erase(entry);
}

void CEffectModelList::DeleteAll() {
    m_byModel.clear();
    m_entries.clear();
}

CEffectModel* CEffectModelList::Find(std::string_view name) const {
    const auto found = m_entries.find(name);
    return found != m_entries.end() ? found->second.model.get() : nullptr;
}
