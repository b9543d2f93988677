// A monster drawn on the record device: its size, scale, fade and shake, its dye, its bone glows,
// and the effects it attaches and plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <vector>

#include <set>

#include "app/render/vertex_shader.h"
#include "effect/shadow.h"
#include "effect/weapon_effect.h"
#include "model/monster_model.h"
#include "state/state_hooks.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tests/world/entity_fixture.h"
#include "tools/writers/effect_table_writer.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_manager.h"

namespace world_test {
namespace {

// Renders monsters on a device that records its calls, then checks the recording, the render
// device's matrices and the monster's own fields. A test usually loads models, builds the monster
// rows, makes a monster, takes a mark and renders, so that only calls after the mark are counted.
// Dye, width and bone glows are set when the monster is made, so rows, dungeon lists and the
// effects setting have to be in place before that. Hooks, windows and the weapon effect table are
// global, and TearDown clears them before the base fixture goes.
class MonsterDrawTest : public EntityTest {
protected:
    void SetUp() override {
        EntityTest::SetUp();
        // The world finds the dungeon window through the state's hook.
        InstallViewContainerHooks();
    }
    void TearDown() override {
        // The hooks are cleared before the manager is destroyed, so that nothing can look up the
        // dungeon window through them once it is gone.
        GetStateHooks().infiniteDungeonWindow = nullptr;
        GetStateHooks().viewContainerShown = nullptr;
        GetStateHooks().hideViewContainer = nullptr;
        UI_Manager::DestroyInstance();
        g_WeaponEffectTable.Clear();
        EntityTest::TearDown();
    }

    size_t DrawsFrom(size_t mark) const { return device_->Draws(mark).size(); }

    // The infinite-dungeon window, registered, with the player inside.
    CUI_InfiniteCompContainer& Dungeon() {
        auto* window = new CUI_InfiniteCompContainer();
        window->SetName("InfiniteDungen_Container");
        UI_Manager::GetInstance()->AddContainer(window);
        // Being registered is not enough: the window's scale and dye count only while the player
        // is inside, which this call starts and ResetState ends.
        window->OnEntered();
        return *window;
    }
    // Monster 7 listed at index 3 with this scale and outline (kind, red, green, blue).
    static void List(CUI_InfiniteCompContainer& dungeon, float scale,
                     std::array<uint16_t, 4> outline) {
        // The other slots stay 0, and 7 sits at index 3 rather than first, so a match has to come
        // from searching the list.
        std::array<uint16_t, CUI_InfiniteCompContainer::kSpecialMonsters> ids{};
        ids[3] = 7;
        dungeon.SetSpecialMonsters(scale, outline.data(), ids.data());
    }
};

TEST(MonsterSizeScale, EachSizeClassHasItsScale) {
    // Sizes 0 to 11 have fixed scales in no numeric order. Both 12 and 100 give 1.0, and above 100
    // the scale is the excess in hundredths: 150 gives 0.5 and 255 gives 1.55.
    const std::pair<uint8_t, float> cases[] = {
        {0, 0.6f},  {1, 1.0f},   {2, 1.3f},    {3, 1.6f},   {4, 2.0f},    {5, 5.0f},
        {6, 0.4f},  {7, 2.5f},   {8, 3.0f},    {9, 3.5f},   {10, 4.0f},   {11, 4.5f},
        {12, 1.0f}, {100, 1.0f}, {101, 0.01f}, {150, 0.5f}, {255, 1.55f},
    };
    for (const auto& [size, scale] : cases) {
        EXPECT_FLOAT_EQ(GetMonsterSizeScale(size), scale) << int{size};
    }
}

TEST_F(MonsterDrawTest, HeightAndObjectScaleFollowTheSizeClass) {
    LoadLists();
    struct Case {
        uint8_t size;
        float scale;
    };
    for (const Case& c : {Case{0, 0.6f}, Case{5, 5.0f}, Case{12, 1.0f}, Case{150, 0.5f}}) {
        SCOPED_TRACE(int{c.size});
        // The row is rebuilt before the monster is made, because the monster takes its size from
        // the row.
        GameStateBuilder(g_GameData).MonsterRows({Row(7, {{"size", c.size}})});
        CMonster& m = Monster();
        EXPECT_FLOAT_EQ(m.width, c.size) << "the width is the same byte";
        const size_t mark = device_->Mark();
        m.Render(0);
        // The height is the scaled model height plus a fixed 0.2: size 0 gives 2.0 * 0.6 + 0.2 =
        // 1.4, size 5 gives 10.2. It is read after Render.
        EXPECT_FLOAT_EQ(m.height, 2.0f * c.scale + 0.2f) << "model height 2";
        EXPECT_FLOAT_EQ(CRenderDevice::Get().m_matModelScale.m[0][0], c.scale);
        EXPECT_EQ(DrawsFrom(mark), 1u);
        EXPECT_NE(m.currentAnimation, nullptr);
    }
}

TEST_F(MonsterDrawTest, ThoseTheDungeonListsTakeItsScaleAndDye) {
    LoadLists();
    // The row's dye packs hue, saturation and light into one value: 0x0200 in the upper 16 bits,
    // then 6 and 7 as bytes, giving 0x02000607.
    GameStateBuilder(g_GameData)
        .MonsterRows({Row(7, {{"colortype", 1},
                              {"colorhue", 0x0200},
                              {"colorsaturation", 6},
                              {"colorlight", 7}}),
                      Row(8, {{"colortype", 1},
                              {"colorhue", 0x0300},
                              {"colorsaturation", 1},
                              {"colorlight", 2}})});
    CMonster& plain = Monster(7);
    EXPECT_EQ(plain.dye.on, 1);
    EXPECT_EQ(plain.dye.value, 0x02000607u) << "the row's dye without a dungeon";

    CUI_InfiniteCompContainer& dungeon = Dungeon();
    // Green is given as 0x0104 on purpose: only its low byte 04 may reach the dye, or it would
    // spill into the red part.
    List(dungeon, 3.0f, {1, 0x0123, 0x0104, 5});
    CMonster& listed = Monster(7);
    EXPECT_EQ(listed.dye.value, 0x01230405u) << "red << 16, green and blue as bytes";
    EXPECT_EQ(listed.dye.extra, 0u);
    listed.Render(0);
    EXPECT_FLOAT_EQ(listed.height, 2.0f * 3.0f + 0.2f);

    CMonster& other = Monster(8);
    EXPECT_EQ(other.dye.value, 0x03000102u) << "a monster it does not list keeps its row";

    List(dungeon, 3.0f, {0, 0x0123, 4, 5});
    CMonster& rowOutline = Monster(7);
    EXPECT_EQ(rowOutline.dye.value, 0x02000607u) << "without an outline kind the row's stays";
    rowOutline.Render(0);
    EXPECT_FLOAT_EQ(rowOutline.height, 2.0f * 3.0f + 0.2f) << "but the scale is the dungeon's";
    // The outline kind is back to 1, so a dungeon still in force would give 0x01230405 and the
    // check below would notice.
    List(dungeon, 3.0f, {1, 0x0123, 4, 5});
    dungeon.ResetState(true);
    EXPECT_EQ(Monster(7).dye.value, 0x02000607u) << "outside the dungeon nothing is special";
}

TEST_F(MonsterDrawTest, ADyedMonsterIsDrawnThroughTheDyeShader) {
    LoadLists({Animated()}, true);
    // The pixel shader check below means something only if the shaders could be loaded, so the
    // test stops here otherwise.
    ASSERT_NE(ShaderSet(), nullptr);
    ASSERT_NE(ShaderSet()->m_bUsable, 0);
    GameStateBuilder(g_GameData)
        .MonsterRows(
            {Row(7, {{"colortype", 1}, {"colorhue", 90}, {"colorsaturation", 2}}), Row(8)});
    for (uint16_t id : {7, 8}) {
        CMonster& m = Monster(id);
        const size_t mark = device_->Mark();
        m.Render(0);
        const auto draws = device_->Draws(mark);
        ASSERT_EQ(draws.size(), 1u);
        // Monster 7 has a colour type in its row and is drawn with a pixel shader; monster 8 has
        // none and is drawn without one.
        EXPECT_EQ(draws[0].pixelShader != 0, id == 7) << id;
    }
}

TEST_F(MonsterDrawTest, TheShadowIsDrawnIntoTheShadowTargetWithAnAnimation) {
    LoadLists();
    // The shadow is drawn into this global target, so it has to exist before RenderShadow and is
    // released again at the end of the test.
    ASSERT_EQ(g_ProjectionShadow.CreateTarget(), 1);
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});
    CMonster& m = Monster();
    size_t mark = device_->Mark();
    EXPECT_EQ(m.RenderShadow(), 1u);
    EXPECT_EQ(device_->Draws(mark).size(), 1u);
    // Drawing the shadow also moves the render device's shadow target to the monster.
    EXPECT_EQ(CRenderDevice::Get().m_vShadowTarget, m.position);

    m.motion = 12;  // no such slot
    mark = device_->Mark();
    EXPECT_EQ(m.RenderShadow(), 0u);
    EXPECT_TRUE(device_->Draws(mark).empty());
    // There is no row 404, so this monster has no model; the result is 0, as it is for a missing
    // animation.
    CMonster& bare = Monster(404);
    EXPECT_EQ(bare.RenderShadow(), 0u) << "no model";
    g_ProjectionShadow.ReleaseTarget();
}

// The body is sampled sharper on stages 0 to 2 (mip bias -1, the device's full anisotropy,
// anisotropic mip filter) while it is drawn; each stage has its own values again afterwards.
TEST_F(MonsterDrawTest, TheBodyIsDrawnWithSharpSamplersThatAreRestoredAfterwards) {
    using plat::gfx::Filter;
    using plat::gfx::SamplerState;
    // The device limit is set to 8 so that the expected "MaxAnisotropy=8" can be told from the
    // values 1 to 3 set on the stages below.
    backend_->Options().caps.maxAnisotropy = 8;
    LoadLists();
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});
    CMonster& m = Monster();
    // Each stage starts with different values (bias 0, 0.25 and 0.5, anisotropy 1, 2 and 3), so
    // restoring one stage's values to another would be caught.
    const Filter before[3] = {Filter::Point, Filter::Linear, Filter::None};
    for (uint32_t s = 0; s < 3; ++s) {
        device_->SetSamplerState(s, SamplerState::MipFilter, before[s]);
        device_->SetSamplerStateF(s, SamplerState::MipMapLodBias, 0.25f * static_cast<float>(s));
        device_->SetSamplerState(s, SamplerState::MaxAnisotropy, s + 1);
    }
    device_->SetSamplerState(3, SamplerState::MaxAnisotropy, 5u);
    const size_t mark = device_->Mark();
    m.Render(0);
    ASSERT_EQ(DrawsFrom(mark), 1u);
    const std::vector<std::string> lines = device_->Lines(mark);
    // The first recorded draw splits the recording: the sharp settings have to appear before it.
    const auto draw = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("draw", 0) == 0;
    });
    ASSERT_NE(draw, lines.end());
    for (uint32_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const std::string stage = "samp" + std::to_string(s) + " ";
        for (const std::string& expected : {stage + "MipMapLodBias=-1", stage + "MaxAnisotropy=8",
                                            stage + "MipFilter=Anisotropic"}) {
            // The search ends at the draw, so getting draw back means the setting was not made in
            // time.
            EXPECT_NE(std::find(lines.begin(), draw, expected), draw)
                << expected << " before the draw\n" << device_->Dump(mark);
        }
        EXPECT_EQ(device_->GetSamplerState(s, SamplerState::MipFilter),
                  static_cast<uint32_t>(before[s]));
        // The device keeps sampler values as 32-bit words, so the float bias has to be read back
        // from its bits.
        EXPECT_EQ(std::bit_cast<float>(device_->GetSamplerState(s, SamplerState::MipMapLodBias)),
                  0.25f * static_cast<float>(s));
        EXPECT_EQ(device_->GetSamplerState(s, SamplerState::MaxAnisotropy), s + 1);
    }
    EXPECT_EQ(device_->GetSamplerState(3, SamplerState::MaxAnisotropy), 5u)
        << "stage 3 is left alone";
}

TEST_F(MonsterDrawTest, AFadedOutMonsterIsDrawnOnlyForAPrivilegedDisplay) {
    LoadLists();
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});
    CMonster& m = Monster();
    // At this alpha the monster is not drawn for ordinary players. The cases show that privilege
    // and the display switch are both needed to see it.
    m.alpha = 0.005f;
    m.fading = 1;
    struct Case {
        bool privileged;
        int32_t display;
        bool drawn;
    };
    for (const Case& c : {Case{false, 1, false}, Case{true, 0, false}, Case{true, 1, true}}) {
        GetSceneEngineHooks().gameState.IsPrivileged = [&] { return c.privileged; };
        CRenderDevice::Get().m_bGMDisplay = c.display;
        const size_t mark = device_->Mark();
        m.Render(0);
        EXPECT_EQ(DrawsFrom(mark), c.drawn ? 1u : 0u);
        if (c.drawn) {
            // The top byte of the texture factor is the alpha: 0.2 * 255 = 51.
            EXPECT_EQ(device_->GetRenderState(plat::gfx::RenderState::TextureFactor) >> 24, 51u)
                << "drawn at 0.2";
        }
    }
    EXPECT_FLOAT_EQ(m.alpha, 0.005f) << "the monster's own alpha is left alone";
}

TEST_F(MonsterDrawTest, AShakeOffsetsByThreeHundredthsNeverTwiceTheSameWay) {
    LoadLists();
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});
    CMonster& m = Monster();
    m.position = {4.0f, 1.0f, 6.0f};
    // Long enough to outlast the loop: 40 frames of 0.01 use up 0.4.
    m.shakeTime = 10.0f;
    g_fFrameElapsedTime = 0.01f;
    std::set<std::pair<int, int>> seen;
    // No real offset is {0, 0}, so the first frame cannot clash with this start value.
    std::pair<int, int> last{0, 0};
    for (int i = 0; i < 40; ++i) {
        m.Render(0);
        const auto& world = CRenderDevice::Get().m_matWorld;
        const float dx = world.m[3][0] - 4.0f;
        const float dz = world.m[3][2] - 6.0f;
        // Dividing by 0.03 and rounding turns the shift into whole steps of -1, 0 or 1, so float
        // error does not disturb the comparisons.
        const std::pair<int, int> offset{static_cast<int>(std::lround(dx / 0.03f)),
                                         static_cast<int>(std::lround(dz / 0.03f))};
        EXPECT_EQ(std::abs(offset.first) + std::abs(offset.second), 1) << "one axis, 0.03";
        EXPECT_NE(offset, last) << "frame " << i;
        last = offset;
        seen.insert(offset);
    }
    // Four different offsets of one step on one axis are all there can be: plus and minus x, plus
    // and minus z.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_NEAR(m.shakeTime, 10.0f - 0.4f, 1e-4f);

    m.shakeTime = 0.0f;
    m.Render(0);
    EXPECT_FLOAT_EQ(CRenderDevice::Get().m_matWorld.m[3][0], 4.0f);

    // An owner that placed the model itself gets no shake and keeps its matrix.
    m.shakeTime = 1.0f;
    // The translation of 9 differs from the monster's own x of 4, so a matrix rebuilt from its
    // position would show. The shake time does not run down in this mode either.
    CRenderDevice::Get().SetWorld(plat::math::MatrixTranslation(9.0f, 0.0f, 0.0f));
    m.Render(1);
    EXPECT_FLOAT_EQ(CRenderDevice::Get().m_matWorld.m[3][0], 9.0f);
    EXPECT_FLOAT_EQ(m.shakeTime, 1.0f);
}

TEST_F(MonsterDrawTest, BoneGlowsFollowOnlyTheBonesTheAnimationHas) {
    EffectTableSpec table;
    EffectTableRowSpec row;
    row.index = 5;
    row.entries = {EffectTableEntrySpec{}};
    table.rows = {row};
    ASSERT_TRUE(g_WeaponEffectTable.Read(WriteEffectTable(table)));
    MonsterRecordSpec glowing = Animated();
    glowing.attachments = {{1, 5}, {9, 5}, {2, 6}};  // bone 9 is past the 3 bones; no row 6
    MonsterRecordSpec single = Animated();
    single.attachments = {{0, 5}};
    LoadLists({glowing, single});
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});

    CMonster& m = Monster();
    // The list keeps one slot per attachment, with null where the effect table has no such row, so
    // an index into it matches the model's attachment list.
    ASSERT_EQ(m.boneEffects.size(), 3u);
    ASSERT_NE(m.boneEffects[0], nullptr);
    ASSERT_NE(m.boneEffects[1], nullptr);
    EXPECT_EQ(m.boneEffects[2], nullptr);
    EXPECT_EQ(m.boneEffects[0]->m_Emitters[0]->m_nKind, 8);
    m.position = {3.0f, 0.0f, 0.0f};
    m.Render(0);
    // This refers into a glow that the monster owns, so it must not be used after the model is
    // changed below.
    const plat::math::Matrix& onBone1 = m.boneEffects[0]->m_Emitters[0]->m_matWorld;
    // The glow's place combines the monster's position (x 3) with the bone's own offset (y 1).
    EXPECT_FLOAT_EQ(onBone1.m[3][0], 3.0f);
    EXPECT_FLOAT_EQ(onBone1.m[3][1], 1.0f) << "bone 1 stands 1 up";
    EXPECT_EQ(m.boneEffects[1]->m_Emitters[0]->m_matWorld, plat::math::MatrixIdentity())
        << "bone 9 is not in the animation";

    // A new model brings its own points: the glows are made again for it.
    m.SetModelByIndex(0, 1);
    // The second model has one attachment, so one glow remains. A model set by index belongs to no
    // row: the monster id becomes -1 and the width 1.
    EXPECT_EQ(m.boneEffects.size(), 1u);
    EXPECT_EQ(m.monsterId, -1);
    EXPECT_FLOAT_EQ(m.width, 1.0f);
    m.Render(0);
}

TEST_F(MonsterDrawTest, WithEffectsOffNothingIsCreatedSteppedOrMarked) {
    MonsterRecordSpec withEffects = Animated();
    // The five names fill the model's effect slots 0 to 4; slot 4 holds the spawn effect that
    // Update plays.
    withEffects.effects = {"fx.EFT", "fx.EFT", "fx.EFT", "fx.EFT", "fx.EFT"};
    withEffects.attachments = {{1, 5}};
    EffectTableSpec table;
    EffectTableRowSpec row;
    row.index = 5;
    row.entries = {EffectTableEntrySpec{}};
    table.rows = {row};
    ASSERT_TRUE(g_WeaponEffectTable.Read(WriteEffectTable(table)));
    LoadLists({withEffects});
    // Row 40 is loaded so that AttachEffect has something to attach; with effects off, the empty
    // list is then due to the setting and not to a missing file.
    ASSERT_EQ(EffectList[40].LoadFile("fx.EFT", "data/Effect"), 1);
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});

    // Switched before the monster is made, because the bone glows are created together with it.
    g_Settings.ADVANCED.EFFECTS = 0;
    CMonster& off = Monster();
    EXPECT_TRUE(off.boneEffects.empty());
    off.Update();
    EXPECT_EQ(off.spawnEffectDone, 0);
    off.AttachEffect(40, 0, 0);
    off.PlayModelEffect(3);
    EXPECT_EQ(off.effects.Size(), 0u);
    off.effects.Add(new CParticleSystem());  // an ended system
    off.RemoveFinishedEffects();
    EXPECT_EQ(off.effects.Size(), 1u) << "not stepped";

    g_Settings.ADVANCED.EFFECTS = 1;
    CMonster& on = Monster();
    EXPECT_EQ(on.boneEffects.size(), 1u);
    on.Update();
    EXPECT_EQ(on.spawnEffectDone, 1);
    EXPECT_EQ(on.effects.Size(), 2u) << "slot 4's effect 0 has two entries";
    for (CParticleSystem* system : on.effects) {
        // A model slot's effect sits in row 351 + slot, so slot 4 gives 355.
        EXPECT_EQ(system->m_nRow, 355);
    }
    on.Update();
    EXPECT_EQ(on.effects.Size(), 2u) << "the spawn effect plays once";
    on.effects.Add(new CParticleSystem());
    on.RemoveFinishedEffects();
    // Going from three back to two also shows that the two spawn systems, which are still running,
    // are kept.
    EXPECT_EQ(on.effects.Size(), 2u) << "the ended system is gone";
}

TEST_F(MonsterDrawTest, AttachedEffectsTakeTheRowsSizesAndStopAtTheCap) {
    LoadLists();
    // The rows share one file, so different results come from the row number alone. Row 102 is
    // loaded as well, which shows that it is refused and not just empty.
    for (int row : {40, 102, 297}) {
        ASSERT_EQ(EffectList[row].LoadFile("fx.EFT", "data/Effect"), 1);
    }
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});
    // These sizes are matched to the row by monster id, and the effects attached to monster 7 take
    // their scale and height from them.
    PetSizeInfo sizes;
    sizes.MonsterID = 7;
    sizes.EffectSize3D = 1.5f;
    sizes.EffectHeight3D = 0.75f;
    g_GameData.m_DataFile.ApplyPetSizes({&sizes, 1});

    CMonster& m = Monster();
    m.position = {1.0f, 2.0f, 3.0f};
    m.AttachEffect(102, 0, 0);
    EXPECT_EQ(m.effects.Size(), 0u) << "row 102 never goes on a monster";
    m.AttachEffect(40, 0, 1);
    m.AttachEffect(297, 1, 0);
    // Effect 0 of the file has two entries and effect 1 has one, which makes 2 + 1 systems. The
    // last argument of AttachEffect becomes the emit-forever flag.
    ASSERT_EQ(m.effects.Size(), 3u);
    auto it = m.effects.begin();
    const CParticleSystem& first = **it++;
    EXPECT_EQ(first.m_nRow, 40);
    EXPECT_EQ(first.m_bEmitForever, 1);
    EXPECT_EQ(first.m_vPosition, m.position);
    EXPECT_EQ(first.m_bScale, 1);
    EXPECT_FLOAT_EQ(first.m_fScale, 1.5f);
    EXPECT_FLOAT_EQ(first.m_fFixedHeight, 0.75f);
    // The iterator already stands on the second system; this step skips it to reach the one from
    // row 297, whose height is 0.75 + 2.0.
    ++it;
    EXPECT_FLOAT_EQ((*it)->m_fFixedHeight, 2.75f) << "row 297 stands 2.0 higher";

    // Two entries each time: the list takes none while it holds more than 1000.
    struct Case {
        size_t before;
        size_t after;
    };
    // The cap is tested before each entry, not once per effect. From 999 both entries fit and give
    // 1001; from 1000 the first goes in and the second is refused; from 1001 none is taken.
    for (const Case& c : {Case{999, 1001}, Case{1000, 1001}, Case{1001, 1001}}) {
        CMonster& full = Monster();
        for (size_t i = 0; i < c.before; ++i) {
            full.effects.Add(new CParticleSystem());
        }
        full.AttachEffect(40, 0, 0);
        EXPECT_EQ(full.effects.Size(), c.after) << c.before;
    }
}

TEST_F(MonsterDrawTest, ModelEffectsUseSlotRowsAndTheSpeedClassDelays) {
    MonsterRecordSpec withEffects = Animated();
    // Slot 2 alone has a name, so the systems found below come from slot 2 and row 351 + 2 = 353.
    withEffects.effects = {"", "", "fx.EFT", "", ""};
    LoadLists({withEffects});
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});
    // The factor stretches or shortens an entry's start delay by speed class, with class 3 as the
    // neutral one. The entries' delays of 0.5 and 1.0 become 1.0 and 2.0 in class 0, and 0.33 and
    // 0.66 in class 6.
    const float factors[7] = {2.0f, 1.5f, 1.2f, 1.0f, 0.85f, 0.75f, 0.66f};
    for (uint8_t speed = 0; speed <= 6; ++speed) {
        SCOPED_TRACE(int{speed});
        CMonster& m = Monster();
        // Set before the effect is played, since the systems get their delays when they are
        // created.
        m.speedClass = speed;
        m.PlayModelEffect(2);
        m.PlayModelEffect(1);  // an unnamed slot plays nothing
        ASSERT_EQ(m.effects.Size(), 2u);
        const float delays[2] = {0.5f, 1.0f};
        int i = 0;
        for (CParticleSystem* system : m.effects) {
            EXPECT_EQ(system->m_nRow, 353);
            EXPECT_NEAR(system->m_fStartDelay, delays[i++] * factors[speed], 1e-5f);
            // The system stores the class shifted by 10, so class 0 is kept as 10 and class 6 as
            // 16.
            EXPECT_EQ(system->m_bySpeedClass, speed + 10);
        }
    }
}

}  // namespace
}  // namespace world_test
