// Arrows and meteor showers in the world manager: what a fired projectile becomes, the frame's
// update that deletes what finished, both drawing passes, the world's clearing, a volley reaching
// a real monster, a monster's arrow applying its hit at once, and a shower over a cliff.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/render/frame_time.h"
#include "app/settings/settings.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "effect/effect_hooks.h"
#include "model/object_list.h"
#include "model/static_mesh.h"
#include "platform/core/crt_rand.h"
#include "state/item_types.h"
#include "tables/tables_hooks.h"
#include "tests/support/game_state_builder.h"
#include "tests/world/world_effects_fixture.h"
#include "tools/writers/model_list_writer.h"
#include "tools/writers/unskinned_mesh_writer.h"
#include "world/entity/item.h"
#include "world/world_effect_link.h"

namespace world_test {
namespace {

using velmor::test::GameStateBuilder;

constexpr uint32_t kShooter = 1;
constexpr uint32_t kTarget = 1007;
constexpr uint8_t kAttackerIsMonster = 2;

// A world whose frame steps for arrows and meteors a test can call, and whose arrow and meteor
// passes can be told apart.
class FlyingWorld : public CWorldMgr {
public:
    using CWorldMgr::RenderArrows;
    using CWorldMgr::RenderMeteors;
    using CWorldMgr::UpdateArrows;
    using CWorldMgr::UpdateMeteors;
};

// An attacker that keeps what reaches it: the hits it applies with their arrow slot, and the
// effects put on it.
class RecordingCharacter : public CCharacter {
public:
    struct Applied {
        int slot;
        uint8_t pending;
        uint8_t onCharacter;
        uint32_t target;
        uint16_t hp, sp, mp;
        uint8_t kind;
    };
    std::vector<Applied> applied;
    std::vector<std::string> attached;

    void ApplyPendingHit(int slot) override {
        applied.push_back({slot, hitPending, arrowOnCharacter, arrowTargetId, arrowDamageHp,
                           arrowDamageSp, arrowDamageMp, arrowHitKind});
        CCharacter::ApplyPendingHit(slot);
    }
    void AttachEffect(int row, int effectId, float /*height*/) override {
        attached.push_back("row " + std::to_string(row) + " id " + std::to_string(effectId));
    }
    void AttachEffectByName(const char* name, int effectId, float /*delay*/) override {
        attached.push_back(std::string("name ") + name + " id " + std::to_string(effectId));
    }
};

class FlyingTest : public WorldEffectsTest {
protected:
    void AddWorldFiles() override {
        StaticMeshSpec mesh;
        mesh.vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
        mesh.triangles = {{0, 1, 2}};
        AddFile("Item/3DO/javelin.3DO", WriteStaticMeshFile(mesh));
    }

    void SetUp() override {
        WorldEffectsTest::SetUp();
        ASSERT_EQ(EffectList[2].LoadFile("three.EFT", "data/Effect"), 1);
        saved_ = g_Settings.ADVANCED;
        g_Settings.ADVANCED.EFFECTS = 1;
        g_Settings.ADVANCED.PROJECTILES = 1;
        g_fFrameElapsedTime = 1.0f / 64.0f;
        GetTablesHooks().GetItemTypeGroup = &GetItemTypeGroup;
        plat::ResetRand();
        world_ = std::make_unique<FlyingWorld>();
    }

    void TearDown() override {
        world_.reset();
        ResetItemModelListsForTests();
        ResetEffectHooks();
        g_Settings.ADVANCED = saved_;
        WorldEffectsTest::TearDown();
    }

    RecordingCharacter* Shooter(CWorldMgr& world, Vec3 at, uint8_t country = 0) {
        auto c = std::make_unique<RecordingCharacter>();
        RecordingCharacter* raw = c.get();
        c->objectId = kShooter;
        c->country = country;
        c->position[0] = at.x;
        c->position[1] = at.y;
        c->position[2] = at.z;
        world.AddCharacter(std::move(c));
        return raw;
    }

    static CMonster* Monster(CWorldMgr& world, uint32_t id, Vec3 at) {
        auto m = std::make_unique<CMonster>();
        m->objectId = id;
        m->position = at;
        return world.AddMonster(std::move(m));
    }

    // Frames until the world holds no arrow (at most ten seconds).
    void FlyAll(FlyingWorld& world) {
        for (int frame = 0; frame < 640 && !world.arrows.Empty(); ++frame) {
            world.UpdateArrows();
        }
    }

    std::unique_ptr<FlyingWorld> world_;
    AdvancedSettings saved_;
};

TEST_F(FlyingTest, AFiredProjectileBecomesAnArrowCarryingTheAttackAndItsEffects) {
    // The javelin list with one model, and a javelin item of group 11 whose model is entry 0.
    ItemModelListSpec list;
    list.meshNames = {"javelin.3DO"};
    list.textureNames = {"javelin.DDS"};
    list.entries = {ItemModelEntrySpec{}};
    const std::vector<uint8_t> bytes = WriteItemModelList(list);
    qzByteReader reader(bytes);
    ASSERT_TRUE(ArrowModelList().Read(reader));

    // A bow shot: kind 0, the hit row from the effect id, the result from the shot byte.
    world_->FireProjectileVolley({1, 2, 3}, 30, 104, 77, 2, 0, 1, kShooter, 0, kTarget, 10, 20, 30,
                                 0, 1);
    ASSERT_EQ(world_->arrows.Size(), 1u);
    const CArrow& bow = **world_->arrows.begin();
    EXPECT_EQ(bow.kind, 0);
    EXPECT_EQ(bow.position, (Vec3{1, 2.7f, 3}));
    EXPECT_EQ(bow.attackerId, kShooter);
    EXPECT_EQ(bow.victimId, kTarget);
    EXPECT_EQ(bow.targetType, 0);
    EXPECT_EQ(bow.hitValues[0], 10);
    EXPECT_EQ(bow.hitValues[1], 20);
    EXPECT_EQ(bow.hitValues[2], 30);
    EXPECT_EQ(bow.hitResult, 1);
    EXPECT_EQ(bow.hitRow, 104);
    EXPECT_EQ(bow.hitEffectId, 2);
    EXPECT_EQ(bow.skill, 77);
    EXPECT_TRUE(bow.particles.Empty());
    EXPECT_EQ(bow.model, nullptr);

    // A skill projectile carries its flying effect by row, with the level as effect id.
    world_->FireProjectileVolley({}, kRow, 104, 77, 0, 2, 0, kShooter, 1, kTarget, 0, 0, 0, 0, 1);
    const CArrow& skill = **std::next(world_->arrows.begin());
    EXPECT_EQ(skill.kind, 2);
    EXPECT_EQ(skill.targetType, 1);
    EXPECT_EQ(skill.particles.Size(), 3u) << "effect 0 of the row";

    // A javelin of the arrow model list, and one shaped like a group-11 item.
    world_->FireProjectileVolley({}, 0, 104, 77, 0, 1, 0, kShooter, 0, kTarget, 0, 0, 0, 0, 1);
    EXPECT_NE((*std::prev(world_->arrows.end()))->model, nullptr);
    uint8_t javelinType = 0;
    for (int type = 1; type < 256 && javelinType == 0; ++type) {
        if (GetItemTypeGroup(static_cast<uint8_t>(type)) == 11) {
            javelinType = static_cast<uint8_t>(type);
        }
    }
    ASSERT_NE(javelinType, 0);
    GameStateBuilder(g_GameData)
        .ItemRows({{{"itemtype", javelinType}, {"itemtypeid", 4}, {"image", 0}}});
    world_->FireProjectileVolley({}, 4, 104, 77, 0, javelinType, 0, kShooter, 0, kTarget, 0, 0, 0,
                                 0, 1);
    ASSERT_EQ(world_->arrows.Size(), 4u);
    const CArrow& shaped = **std::prev(world_->arrows.end());
    EXPECT_EQ(shaped.kind, 1);
    EXPECT_EQ(shaped.model, ArrowModelList().m_Meshes[0].get());
    EXPECT_EQ(ArrowModelList().m_Meshes[0]->m_nRefCount, 2) << "each javelin holds one";
    GameStateBuilder(g_GameData).ItemRows({});

    // The named twin: the hit effect by the name handed over as text.
    AddNamedEffect("Flight", {});
    world_->FireProjectile("Impact", "Flight", 77, 1, {}, 3, 0, kShooter, 1, kTarget, 0, 0, 0, 0, 1,
                           0);
    const CArrow& named = **std::prev(world_->arrows.end());
    EXPECT_EQ(named.kind, 3);
    EXPECT_EQ(named.hitRow, 0);
    EXPECT_EQ(named.hitEffectName, "Impact");
    EXPECT_EQ(named.particles.Size(), 1u) << "effect 1 of the named record";
}

TEST_F(FlyingTest, AQueuedLaunchWaitsItsTimeAndARainMemberFliesToItsPoint) {
    SProjectileLaunch launch;
    launch.kind = 4;
    launch.effectRow = kRow;
    launch.aimAtPoint = 1;
    launch.aimPoint = {4, 5, 6};
    launch.start = {0, 1, 0};
    world_->LaunchQueuedProjectile(launch);
    ASSERT_EQ(world_->arrows.Size(), 1u);
    const CArrow& arrow = **world_->arrows.begin();
    EXPECT_EQ(arrow.aimAtPoint, 1);
    EXPECT_EQ(arrow.aimPoint, (Vec3{4, 5, 6}));
    EXPECT_EQ(arrow.wait, 0.0f);

    SArrowSpawn late;
    late.launch = launch;
    late.waitMs = 250;
    world_->SpawnArrow(late);
    EXPECT_FLOAT_EQ((*std::prev(world_->arrows.end()))->wait, 0.25f);
}

TEST_F(FlyingTest, TheFrameDeletesWhatFinishedAndDrawsBothPassesOfWhatFlies) {
    Shooter(*world_, {});
    Monster(*world_, kTarget, {2, 0, 0});
    // A bow arrow that will arrive, and a skill projectile to a victim not in the world.
    world_->FireProjectileVolley({}, 0, -1, 0, 0, 0, 2, kShooter, 0, kTarget, 0, 0, 0, 0, 1);
    world_->FireProjectileVolley({}, kRow, -1, 0, 0, 2, 2, kShooter, 1, 99, 0, 0, 0, 0, 1);
    ASSERT_EQ(world_->arrows.Size(), 2u);
    world_->UpdateArrows();
    EXPECT_EQ(world_->arrows.Size(), 2u) << "both still warm up";
    for (int frame = 0; frame < 30; ++frame) {
        world_->UpdateArrows();
    }
    EXPECT_EQ(world_->arrows.Size(), 1u) << "the skill projectile found no victim";
    FlyAll(*world_);
    EXPECT_TRUE(world_->arrows.Empty());

    // Drawing: the effect pass steps and draws a flying projectile's systems, the model pass
    // leaves them.
    world_->FireProjectileVolley({}, kRow, -1, 0, 0, 2, 2, kShooter, 0, kTarget, 0, 0, 0, 0, 1);
    CArrow& flying = **world_->arrows.begin();
    flying.progress = 12.0f;
    for (CParticleSystem* system : flying.particles) {
        system->m_fStartDelay = 0.0f;
        system->m_bEmitForever = 1;
        system->m_fRateMin = system->m_fRateMax = 1000.0f;
    }
    size_t mark = device_->Mark();
    world_->RenderArrows(1);
    EXPECT_TRUE(device_->Draws(mark).empty());
    EXPECT_TRUE((*flying.particles.begin())->m_Particles.empty());
    mark = device_->Mark();
    world_->RenderArrows(0);
    EXPECT_FALSE((*flying.particles.begin())->m_Particles.empty());
    EXPECT_FALSE(device_->Draws(mark).empty());

    // Showers: one that has ended goes.
    world_->AddMeteorSystem({0, 0, 1}, {5, 0, 5}, kRow, 0);
    ASSERT_EQ(world_->meteors.Size(), 1u);
    (*world_->meteors.begin())->remaining = 0.0f;
    world_->UpdateMeteors();
    EXPECT_TRUE(world_->meteors.Empty());
}

TEST_F(FlyingTest, ClearingTheWorldDeletesItsArrowsAndShowers) {
    world_->FireProjectileVolley({}, kRow, -1, 0, 0, 2, 2, kShooter, 1, 99, 0, 0, 0, 0, 1);
    world_->AddMeteorSystem({0, 0, 1}, {5, 0, 5}, kRow, 0);
    world_->ClearWorld(true);
    EXPECT_TRUE(world_->arrows.Empty());
    EXPECT_TRUE(world_->meteors.Empty());
}

TEST_F(FlyingTest, ABowVolleyReachesAMonsterWhoseHitIsAppliedAndWhoseHitEffectStarts) {
    RecordingCharacter* shooter = Shooter(*world_, {0, 0, 0});
    CMonster* target = Monster(*world_, kTarget, {6, 0, 8});
    // Type 0 with the hit row of the effect id and the level 1 as its effect id.
    world_->FireProjectileVolley({0, 0.2f, 0}, 0, kRow, 5, 1, 0, 0, kShooter, 0, kTarget, 12, 3, 4,
                                 0, 1);
    FlyAll(*world_);
    ASSERT_TRUE(world_->arrows.Empty());
    ASSERT_EQ(shooter->applied.size(), 1u);
    const RecordingCharacter::Applied& hit = shooter->applied[0];
    EXPECT_EQ(hit.slot, 1) << "the arrow slot";
    EXPECT_EQ(hit.pending, 1);
    EXPECT_EQ(hit.onCharacter, 0);
    EXPECT_EQ(hit.target, kTarget);
    EXPECT_EQ(hit.hp, 12);
    EXPECT_EQ(hit.sp, 3);
    EXPECT_EQ(hit.mp, 4);
    EXPECT_EQ(hit.kind, 0);
    EXPECT_EQ(shooter->arrowHitKind, 2) << "the slot is cleared after it";
    // The hit row's effect 1 (one system) and the spark of row 2, effect 0 (three).
    int hitRow = 0;
    int spark = 0;
    for (CParticleSystem* system : target->effects) {
        hitRow += system->m_nRow == kRow ? 1 : 0;
        spark += system->m_nRow == 2 ? 1 : 0;
        EXPECT_EQ(system->m_vPosition.x, 6.0f);
    }
    EXPECT_EQ(hitRow, 1);
    EXPECT_EQ(spark, 3);
    EXPECT_TRUE(shooter->attached.empty());
}

TEST_F(FlyingTest, AMonstersArrowAppliesItsPendingHitAtOnceAndMarksTheCharacter) {
    // The monster's hit looks its victim up in the program's world.
    CMonster* archer = Monster(g_WorldMgr, 500, {0, 0, 0});
    auto victim = std::make_unique<RecordingCharacter>();
    victim->objectId = kTarget;
    victim->position[0] = 3.0f;
    RecordingCharacter* target = victim.get();
    g_WorldMgr.AddCharacter(std::move(victim));

    CArrow arrow;
    arrow.kind = 0;
    arrow.targetType = kAttackerIsMonster;
    arrow.attackerId = 500;
    arrow.victimId = kTarget;
    arrow.hitValues[0] = 25;
    arrow.hitResult = 2;
    arrow.hitRow = kRow;
    arrow.hitEffectId = 1;
    CWorldEffectLink link(g_WorldMgr);
    int result = 1;
    for (int frame = 0; frame < 200 && result == 1; ++frame) {
        result = arrow.Update(link);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(archer->hitPending, 0) << "applied at once";
    EXPECT_EQ(archer->hitKind, 2);
    EXPECT_EQ(archer->attackTarget, kTarget);
    EXPECT_EQ(archer->pendingHp, 25);
    EXPECT_EQ(target->attached,
              (std::vector<std::string>{"row " + std::to_string(kRow) + " id 1"}));
    EXPECT_TRUE(target->applied.empty());
}

TEST_F(FlyingTest, AShowerOverACliffLandsItsMeteorsOnTheCliffTop) {
    std::vector<float> shakes;
    GetEffectHooks().raiseCameraShake = [&shakes](float s) { shakes.push_back(s); };
    // Flat at height 0 up to x = 96, rising to a cliff 12 high from x = 104 on.
    WorldBuilder build(*world_);
    ASSERT_TRUE(build.Field(WorldBuilder::Steps(
        [](int32_t column, int32_t) -> uint16_t { return column >= 52 ? 10600 : 10000; })));
    ASSERT_NEAR(world_->GetGroundHeight(96.0f, 200.0f), 0.0f, 1e-3f);
    ASSERT_NEAR(world_->GetGroundHeight(100.0f, 200.0f), 6.0f, 1e-3f);
    ASSERT_NEAR(world_->GetGroundHeight(104.0f, 200.0f), 12.0f, 1e-3f);
    // Travelling +z, the meteors come down from the east, from over the cliff.
    world_->AddMeteorSystem({0, 0, 1}, {100, 0, 200}, kRow, 0);
    CMeteorSystem& shower = **world_->meteors.begin();
    g_fFrameElapsedTime = 0.2f;
    world_->UpdateMeteors();
    ASSERT_EQ(shower.meteors.Size(), 1u);
    shower.remaining = 0.0f;
    g_fFrameElapsedTime = 1.0f / 64.0f;
    CMeteor& meteor = **shower.meteors.begin();
    for (int frame = 0; frame < 64 && meteor.landed == 0; ++frame) {
        world_->UpdateMeteors();
    }
    ASSERT_EQ(meteor.landed, 1);
    EXPECT_GT(meteor.position.x, 104.0f);
    EXPECT_GT(meteor.position.y, 11.0f) << "on the top, not at its landing point";
    EXPECT_EQ(shakes, std::vector<float>{0.5f});
    // The impact: effect 1 of the row (one system), one over the ground, lowered to its feet.
    ASSERT_EQ(world_->effects.Size(), 1u);
    const CParticleSystem& impact = **world_->effects.begin();
    EXPECT_EQ(impact.m_nRow, kRow);
    EXPECT_NEAR(impact.m_vPosition.y, 12.0f + 1.0f - 0.9f, 1e-3f);
    EXPECT_NEAR(impact.m_vPosition.x, meteor.position.x, 1e-4f);
}

}  // namespace
}  // namespace world_test
