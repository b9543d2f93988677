#pragma once
// Builds a world in a world manager for tests: a field whose terrain is read from a terrain
// section (mounted with the lightmap of its one block), or a dungeon read from a dungeon file,
// and entities one per line.
//
//   archive.AddFiles(WorldBuilder::FieldFiles());  // mounted; the render context needs a device
//   WorldBuilder build;                              // g_WorldMgr
//   ASSERT_TRUE(build.Field(WorldBuilder::Steps([](int32_t c, int32_t) { return 10000 + 50 * c;
//   }))); build.Monsters({{7, {10, 0, 10}, 0, {0, 0, 1}}});
//
// Header only: the game library is linked by the suites that use it, not by the support library.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/render/render_device.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "scene/entity/static_model.h"
#include "tests/support/terrain_writer.h"
#include "tools/writers/dungeon_file_writer.h"
#include "world/world_mgr.h"

namespace velmor::test {

// One entity: its object id, position, state (characters) and facing.
struct WorldEntityLine {
    uint32_t id = 0;
    plat::math::Vec3 position;
    int32_t state = 0;
    plat::math::Vec3 facing{0.0f, 0.0f, 1.0f};
};

class WorldBuilder {
public:
    static constexpr int32_t kFieldSize = 1024;  // one terrain block
    static constexpr const char* kFieldName = "5.wld";

    explicit WorldBuilder(CWorldMgr& world = g_WorldMgr) : m_world(world) {}
    WorldBuilder(const WorldBuilder&) = delete;
    WorldBuilder& operator=(const WorldBuilder&) = delete;

    // A field of kFieldSize whose height step at grid column c and row r (2 world units apart)
    // is step(c, r); a step s is the height s * 0.02 - 200.
    static TerrainSection Steps(const std::function<uint16_t(int32_t column, int32_t row)>& step) {
        TerrainSection section = FlatTerrainSection(kFieldSize);
        const int32_t width = section.gridWidth;
        for (int32_t r = 0; r < width; ++r) {
            for (int32_t c = 0; c < width; ++c) {
                section.steps[static_cast<size_t>(r) * static_cast<size_t>(width) +
                              static_cast<size_t>(c)] = step(c, r);
            }
        }
        return section;
    }

    // What the field's load reads from the archive besides the section: its one lightmap
    // (paths below data/).
    static std::vector<std::pair<std::string, std::vector<uint8_t>>> FieldFiles() {
        return {{"world/Field/5/5_00_L.dds", TinyDds(0xFF404040u)}};
    }

    // The full-screen quad that the world's set-up builds, over the device's viewport (the
    // render's overlay draws it).
    bool ScreenQuad() {
        plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
        if (device == nullptr) {
            return false;
        }
        const plat::gfx::Viewport view = device->GetViewport();
        return MakeScreenQuad(m_world.screenQuad, -0.5f, -0.5f,
                              static_cast<float>(view.width) - 0.5f,
                              static_cast<float>(view.height) - 0.5f);
    }

    // The world becomes a field read from the section's bytes (FieldFiles mounted).
    bool Field(const TerrainSection& section) {
        m_world.isDungeon = 0;
        m_world.worldSize = kFieldSize;
        m_bytes = WriteTerrainSection(section);
        qzByteReader file(m_bytes);
        return m_world.terrain.PrepareFlat(kFieldSize) && m_world.terrain.Load(kFieldName, file);
    }

    // A dungeon with a floor at 50 under the whole square (0, 0)..(100, 100) and a bridge at 80
    // over its middle (40, 40)..(60, 60).
    static DungeonSpec Bridge() {
        DungeonSpec spec;
        spec.root = DungeonNodeSpec{};
        spec.root->batches.push_back(
            {0, {FloorChunk(0, 0, 100, 100, 50), FloorChunk(40, 40, 60, 60, 80)}, {}});
        return spec;
    }

    // The world becomes a dungeon read from the file's bytes.
    bool Dungeon(const DungeonSpec& spec) {
        m_world.dungeonMesh.Free();
        m_world.isDungeon = 1;
        m_world.worldSize = 1024;
        m_bytes = WriteDungeon(spec);
        qzByteReader file(m_bytes);
        return m_world.dungeonMesh.Read(file, "test.dun");
    }

    std::vector<CCharacter*> Characters(std::initializer_list<WorldEntityLine> lines) {
        std::vector<CCharacter*> added;
        for (const WorldEntityLine& line : lines) {
            auto c = std::make_unique<CCharacter>();
            c->objectId = line.id;
            c->kind = kCharacterKindPlayer;
            c->position[0] = line.position.x;
            c->position[1] = line.position.y;
            c->position[2] = line.position.z;
            c->direction[0] = line.facing.x;
            c->direction[1] = line.facing.y;
            c->direction[2] = line.facing.z;
            c->state = line.state;
            added.push_back(m_world.AddCharacter(std::move(c)));
        }
        return added;
    }
    std::vector<CMonster*> Monsters(std::initializer_list<WorldEntityLine> lines) {
        std::vector<CMonster*> added;
        for (const WorldEntityLine& line : lines) {
            auto m = std::make_unique<CMonster>();
            m->objectId = line.id;
            m->position = line.position;
            m->facing = line.facing;
            m->action = line.state;
            added.push_back(m_world.AddMonster(std::move(m)));
        }
        return added;
    }
    // NPCs with a type and type id each.
    std::vector<CNpc*> Npcs(std::initializer_list<WorldEntityLine> lines, uint8_t type = 1,
                            uint16_t typeId = 1) {
        std::vector<CNpc*> added;
        for (const WorldEntityLine& line : lines) {
            auto n = std::make_unique<CNpc>();
            n->objectId = line.id;
            n->position = line.position;
            n->facing = line.facing;
            n->action = line.state;
            n->type = type;
            n->typeId = typeId;
            added.push_back(m_world.AddNpc(std::move(n)));
        }
        return added;
    }

private:
    CWorldMgr& m_world;
    std::vector<uint8_t> m_bytes;
};

}  // namespace velmor::test
