#pragma once
// The model name list that starts a world-file section of models: a count and then that many
// 256-byte names, each loaded into a model taken from a pool and filed in a list.

#include <cstdint>

#include "scene/core/object_pool.h"
#include "scene/core/pooled_list.h"
#include "scene/entity/section_reader.h"

// load(model, name) reads one named model; free(model) releases what it holds. False for a
// short count or name and for a model that does not load, which is freed and goes back to the
// pool; the models read before it stay in the list and in count.
template <typename Model, typename Load, typename Free>
bool ReadModelList(qzByteReader& file, SList<Model>& list, SPool<Model>& pool, int32_t& count,
                   Load load, Free free) {
    int32_t models = 0;
    if (!file.ReadI32(models)) {
        return false;
    }
    for (int32_t i = 0; i < models; ++i) {
        char name[256];
        if (!file.ReadString(name)) {
            return false;
        }
        Model* model = pool.Take();
        if (!load(*model, static_cast<const char*>(name))) {
            free(*model);
            pool.GiveBack(model);
            return false;
        }
        list.PushBack(model);
        ++count;
    }
    return true;
}

// Frees every model of the list and gives it back to the pool.
template <typename Model, typename Free>
void ClearModelList(SList<Model>& list, SPool<Model>& pool, Free free) {
    for (Model* m = list.Begin(); m != nullptr; m = list.Begin()) {
        list.RemoveAtCursor();
        free(*m);
        pool.GiveBack(m);
    }
}
