// Monsters and NPCs with real models: a monster list and an NPC list in the archive whose first
// model has a 10-frame animation in every motion slot, loaded on the test's thread; monster rows
// through the game state builder; a fresh world, chat log and messages for each test; a fake
// clock and the frame time in the test's hands.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/program/program_state.h"
#include "app/render/frame_time.h"
#include "effect/effect_list.h"
#include "model/monster_data.h"
#include "platform/core/crt_rand.h"
#include "scene/scene_engine_hooks.h"
#include "state/game_data.h"
#include "state/world_link.h"
#include "tables/text/chat_log.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tests/model/monster_fixture.h"
#include "tests/support/game_state_builder.h"
#include "tools/writers/effect_file_writer.h"
#include "world/entity/monster.h"
#include "world/entity/npc.h"
#include "world/world_mgr.h"
#include "world/world_view.h"

namespace world_test {

using namespace velmor::test;
using plat::math::Vec3;

inline constexpr int kAnimationFrames = 10;

class EntityTest : public model_test::MonsterTest {
protected:
    void SetUp() override {
        MonsterTest::SetUp();
        g_Settings.m_bBackgroundLoading = 0;
        TablesHooks& tables = GetTablesHooks();
        tables.LoadEffectData = [](CEffectData& effect) { return LoadEffectFile(effect); };
        tables.ReleaseEffectModel = [](CEffectModel* m) { ReleaseEffectModelReference(m); };
        tables.ReleaseEffectTexture = [](CTexture* t) { ReleaseEffectTextureReference(t); };
        SetWorldView(&WorldManagerView());
        CreateChatLog();
        g_fFrameElapsedTime = 0.1f;
        plat::ResetRand();
    }

    void TearDown() override {
        monsters_.clear();
        DestroyChatLog();
        SetWorldView(nullptr);
        ResetWorldMgrForTests();
        ResetModelListsForTests();
        GameStateBuilder(g_GameData).MonsterRows({});
        g_GameData.RestoreDefaults();
        GetSceneEngineHooks().gameState = {};
        SystemMessages().Clear();
        ResetMsgParams();
        g_SceneState = 0;
        ResetEffectListForTests();
        MonsterTest::TearDown();
    }

    static std::vector<uint8_t> Frames(int32_t frames) {
        AniFileSpec spec;
        spec.endFrame = frames;
        for (int b = 0; b < 3; ++b) {
            AniBoneSpec bone;
            bone.rotationKeys = {{0, {0, 0, 0, 1}}};
            bone.positionKeys = {{0, {0, static_cast<float>(b), 0}}};
            spec.bones.push_back(bone);
        }
        return WriteAnimation(spec);
    }

    // A model with a 10-frame animation in every slot and a body part.
    static MonsterRecordSpec Animated(float height = 2.0f) {
        MonsterRecordSpec r;
        r.name = "animated";
        r.parts = {{"body.3DC", "body.DDS"}};
        r.animations.fill("move.ANI");
        r.height = height;
        return r;
    }

    // The monster list (and the NPC list, the same records) in the archive, loaded.
    void LoadLists(std::vector<MonsterRecordSpec> records = {Animated()}, bool shaders = false) {
        for (uint8_t kind : {uint8_t{0}, uint8_t{1}}) {
            const MonsterFolders& folders = MonsterKindFolders(kind);
            AddFile(Below(folders.meshes) + "/body.3DC", Mesh());
            AddFile(Below(folders.textures) + "/body.DDS", Texture());
            AddFile(Below(folders.animations) + "/move.ANI", Frames(kAnimationFrames));
        }
        // An effect file of one template: effect 0 starts it twice (delays 0.5 and 1.0),
        // effect 1 once.
        EffectFileSpec effects;
        effects.templates = {EffectTemplateSpec{}};
        effects.effects = {MakeEffect("two", {{0, 0.5f}, {0, 1.0f}}),
                           MakeEffect("one", {{0, 0.25f}})};
        AddFile("Effect/fx.EFT", WriteEffectFile(effects));
        MonsterListSpec spec;
        spec.records = std::move(records);
        AddFile("Monster/Monster.MON", WriteMonsterList(spec));
        AddFile("Npc/Npc.MON", WriteMonsterList(spec));
        Mount();
        CreateDevice(shaders);
        ASSERT_TRUE(MonsterModelList().Load("data/Monster", "Monster.MON"));
        ASSERT_TRUE(NpcModelList().Load("data/Npc", "Npc.MON"));
    }

    // A monster row: walk byte 3 over 1000 ms, run byte 6 over 1000 ms, model 0.
    static NamedRow Row(uint16_t id, NamedRow extra = {}) {
        NamedRow row = {{"id", id},          {"image", 0},         {"size", 1},
                        {"normalstep", 3},   {"normaltime", 1000}, {"chasestep", 6},
                        {"chasetime", 1000}, {"hp", 100}};
        for (const auto& [key, value] : extra) {
            row[key] = value;
        }
        return row;
    }

    // A monster of that row with its model, standing at the origin facing +z.
    CMonster& Monster(uint16_t id = 7) {
        auto monster = std::make_unique<CMonster>();
        monster->objectId = 1000 + id;
        monster->LoadType(id);
        monsters_.push_back(std::move(monster));
        return *monsters_.back();
    }

    // A player in the world.
    CCharacter& Player(uint32_t id, const char* name, Vec3 at = {}) {
        auto c = std::make_unique<CCharacter>();
        c->objectId = id;
        c->name = name;
        c->hp = 500;
        c->sp = 50;
        c->mp = 50;
        c->position[0] = at.x;
        c->position[1] = at.y;
        c->position[2] = at.z;
        return *World().AddCharacter(std::move(c));
    }

    // Every distinct chat line as (text, type), oldest first.
    static std::vector<std::pair<std::string, int32_t>> ChatLines() {
        std::vector<std::pair<std::string, int32_t>> out;
        CChatLog* log = GetChatLog();
        for (size_t list = 0; list < log->m_Lines.size(); ++list) {
            for (int32_t i = log->m_nLineCount[list] - 1; i >= 0; --i) {
                const ChatLine& line = log->m_Lines[list][static_cast<size_t>(i)];
                std::string text;
                for (const char16_t* p = line.text; *p != 0; ++p) {
                    text.push_back(static_cast<char>(*p));
                }
                std::pair<std::string, int32_t> entry{text, line.type};
                bool seen = false;
                for (const auto& e : out) {
                    seen = seen || e == entry;
                }
                if (!seen) {
                    out.push_back(entry);
                }
            }
        }
        return out;
    }

    // Steps the frame time and the fake clock together.
    void Frame(float seconds) {
        g_fFrameElapsedTime = seconds;
        clock_.Advance(static_cast<uint64_t>(seconds * 1000.0f + 0.5f));
    }

    static CWorldMgr& World() { return g_WorldMgr; }

    std::vector<std::unique_ptr<CMonster>> monsters_;
};

}  // namespace world_test
