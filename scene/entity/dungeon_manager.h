#pragma once
// The dungeon-piece manager: the world file's dungeon-piece section names dungeon meshes and
// places them as SEntDungeon entities. The meshes carry their own collision data, so no
// collision mode is applied; they load only while the mode lies in 0..3.

#include "scene/dungeon/dungeon_mesh.h"
#include "scene/entity/ent_dungeon.h"
#include "scene/entity/entity_manager.h"

struct SDungeonKind {
    using Model = SDungeonMesh;
    using Entity = SEntDungeon;
    static bool LoadModel(Model& model, const char*, const char* name, int32_t mode) {
        if (mode < 0 || mode > 3) {
            return true;  // the record stays empty
        }
        return model.Load(name);
    }
    static void FreeModel(Model& model) { model.Free(); }
    static void Place(Entity& entity, Model& model) {
        entity.model = &model;
        entity.UpdateBounds();
    }
};

class SEntDungeonManager : public SEntModelManager<SDungeonKind> {
public:
    bool Load(qzByteReader& file) {
        return ReportUnlessRead(file, LoadSection("data/world/dungeon", file));
    }
};
