// A character drawn in the world, into its projected shadow and as a window preview: the part
// order, the background-read wait, the translucent forms, the size scale and shader constants,
// the costume follow-up, the weapon rules, the shadow's frame and the preview's clock; on the
// record device and through OpenGL.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/render/texture.h"
#include "app/settings/view_range.h"
#include "asset/async_file_reader.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "effect/shadow.h"
#include "model/cloak_list.h"
#include "model/cloth.h"
#include "model/object_list.h"
#include "model/skinned_mesh.h"
#include "platform/math/matrix.h"
#include "state/char_select.h"
#include "tests/support/picture_compare.h"
#include "tests/world/character_motion_fixture.h"
#include "tools/writers/cloak_file_writer.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/model_list_writer.h"
#include "tools/writers/unskinned_mesh_writer.h"
#include "world/entity/character_lobby.h"
#include "world/entity/item.h"

namespace character_test {
namespace {

namespace clear = plat::gfx::clear;
namespace fvf = plat::gfx::fvf;
namespace lock = plat::gfx::lock;
namespace usage = plat::gfx::usage;
using plat::gfx::Cull;
using plat::gfx::EventKind;
using plat::gfx::Format;
using plat::gfx::IDevice;
using plat::gfx::ITexture;
using plat::gfx::LockedRect;
using plat::gfx::Pool;
using plat::gfx::RecordedDraw;
using plat::gfx::RecordedEvent;
using plat::gfx::Ref;
using plat::gfx::RenderState;
using plat::gfx::Result;
using plat::gfx::SamplerState;

// A square over x, y -0.8..0.8 at z 0.5 on bone 0.
class CharacterRenderTest : public CharacterMotionTest {
protected:
    // A failed ASSERT in the base SetUp ends only that function, so it is asked for here before a
    // device is created on a half-built fixture.
    void SetUp() override {
        CharacterMotionTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        CreateDevice();
    }

    // The characters only borrow the fixture's meshes and textures, so the pointers are cleared
    // before characters_.clear() destroys the characters. The loop has to come first because
    // dressed_ points into characters_. Meshes and textures are let go before the base TearDown
    // runs.
    void TearDown() override {
        for (CCharacter* c : dressed_) {
            for (int p = 0; p < CCharacter::kPartCount; ++p) {
                c->partMeshes[p] = nullptr;
                c->partTextures[p] = nullptr;
                c->partMasks[p] = nullptr;
            }
            c->cloakMesh = nullptr;
            c->cloakTexture = nullptr;
            c->cloth = nullptr;
            c->cloakRecord = nullptr;
        }
        characters_.clear();
        for (int p = 0; p < CCharacter::kPartCount; ++p) {
            meshes_[p].Free();
            textures_[p].m_pTexture = nullptr;
        }
        cloakMesh_.Free();
        cloakTexture_.m_pTexture = nullptr;
        CharacterMotionTest::TearDown();
    }

    // Makes a texture of one pixel, which is why four bytes are copied. Each call returns a new
    // texture with an id of its own, and that id lets DrawnParts tell parts apart even though they
    // are all white.
    Ref<ITexture> MakeTexture(uint32_t colour) {
        Ref<ITexture> t =
            device_->CreateTexture(1, 1, 1, usage::None, Format::A8R8G8B8, Pool::Managed);
        LockedRect locked;
        EXPECT_EQ(t->LockRect(0, locked, nullptr, lock::None), Result::Ok);
        std::memcpy(locked.bits, &colour, 4);
        t->UnlockRect(0);
        return t;
    }

    // A known human with its feet at the origin (where the world draws it, 0.9 below its
    // centre) facing -z (the identity frame), every part a white square with a texture of its
    // own and a static cloak.
    CCharacter& Dressed(int parts = CCharacter::kPartCount) {
        auto owned = Human<ProbeCharacter>();
        CCharacter& c = *owned;
        // The fixture keeps ownership, so the returned reference is good until TearDown. Further
        // calls may grow the vector, but that moves only the owning pointers, not the characters.
        characters_.push_back(std::move(owned));
        dressed_.push_back(&c);
        c.position[1] = 0.0f;
        c.direction[2] = -1.0f;
        for (int p = 0; p < parts; ++p) {
            // Meshes and textures are built on first use and then shared by the later characters
            // of the same test. With a smaller parts count the remaining slots keep what Human
            // left in them.
            if (!meshes_[p].HoldsAnything()) {
                EXPECT_TRUE(meshes_[p].BuildShaderLayout(WriteMeshFile(SquareMeshSpec())));
                textures_[p].m_pTexture = MakeTexture(0xFFFFFFFF);
            }
            c.partMeshes[p] = &meshes_[p];
            c.partTextures[p] = &textures_[p];
        }
        // The cloak does not depend on the parts count, so even Dressed(1) has one. It uses the
        // processor's layout, unlike the body parts.
        if (!cloakMesh_.HoldsAnything()) {
            EXPECT_TRUE(cloakMesh_.BuildCpuLayout(WriteMeshFile(SquareMeshSpec())));
            cloakTexture_.m_pTexture = MakeTexture(0xFF0000FF);
        }
        c.cloakMesh = &cloakMesh_;
        c.cloakTexture = &cloakTexture_;
        return c;
    }

    // The parts drawn from a mark on, by their stage-0 texture; -1 for other draws.
    std::vector<int> DrawnParts(size_t mark) const {
        std::vector<int> parts;
        for (const RecordedDraw& d : device_->Draws(mark)) {
            int part = -1;
            for (int p = 0; p < CCharacter::kPartCount; ++p) {
                // After Dressed(1) only part 0 has a texture, so the others must be tested for
                // null before their id is read.
                if (textures_[p].m_pTexture && d.textures[0] == textures_[p].m_pTexture->Id()) {
                    part = p;
                }
            }
            parts.push_back(part);
        }
        return parts;
    }

    // Needs an earlier call to Dressed, because the cloak's texture is read without a null check.
    size_t CloakDraws(size_t mark) const {
        size_t n = 0;
        for (const RecordedDraw& d : device_->Draws(mark)) {
            n += d.textures[0] == cloakTexture_.m_pTexture->Id() ? 1 : 0;
        }
        return n;
    }

    // The last "vsconst c<reg>" line from a mark on; empty when none.
    std::string VertexConstant(size_t mark, int reg) const {
        // The blank after the number matters: without it a search for c1 would also find c10 or
        // c15.
        const std::string head = "vsconst c" + std::to_string(reg) + " ";
        std::string found;
        for (const std::string& line : device_->Lines(EventKind::Shader, mark)) {
            // rfind with position 0 tests for a prefix only. Later matches overwrite earlier ones,
            // so the value left is the last one set.
            if (line.rfind(head, 0) == 0) {
                found = line;
            }
        }
        return found;
    }

    std::vector<std::unique_ptr<CCharacter>> characters_;
    // The characters whose borrowed pointers TearDown has to clear. A test that builds its own
    // character adds it both here and to characters_.
    std::vector<CCharacter*> dressed_;
    C3DCMesh meshes_[CCharacter::kPartCount];
    CTexture textures_[CCharacter::kPartCount];
    C3DCMesh cloakMesh_;
    CTexture cloakTexture_;
};

TEST_F(CharacterRenderTest, EachPartIsDrawnOnceWithTheHairBeforeTheFace) {
    CCharacter& c = Dressed();
    const size_t mark = device_->Mark();
    c.Render(1);
    std::vector<int> parts = DrawnParts(mark);
    // Draws that match no part texture, the cloak among them, come back as -1 and are dropped, so
    // the comparison covers the order of the body parts alone. Part 5 is the hair and part 4 the
    // face.
    parts.erase(std::remove(parts.begin(), parts.end(), -1), parts.end());
    EXPECT_EQ(parts, (std::vector<int>{0, 1, 2, 3, 5, 4})) << device_->Dump(mark);
    EXPECT_EQ(CloakDraws(mark), 1u);
}

TEST_F(CharacterRenderTest, NothingIsDrawnForMotion98OrWithoutTheAppearance) {
    CCharacter& c = Dressed();
    // One obstacle is set at a time and undone before the next, so each empty result has a single
    // cause: motion 98, then appearanceState 0, then a passenger id.
    c.motion = 98;
    size_t mark = device_->Mark();
    c.Render(1);
    EXPECT_TRUE(device_->Draws(mark).empty());

    c.motion = 0;
    c.appearanceState = 0;
    mark = device_->Mark();
    c.Render(1);
    EXPECT_TRUE(device_->Draws(mark).empty());

    c.appearanceState = 2;
    c.passenger = 5;  // its carrier draws it
    mark = device_->Mark();
    c.Render(1);
    EXPECT_TRUE(device_->Draws(mark).empty());
}

TEST_F(CharacterRenderTest, WithBackgroundReadsNothingIsDrawnUntilEveryPartsReadIsDone) {
    g_Settings.ADVANCED.ASYNCLOAD = 1;
    CCharacter& c = Dressed();
    CAsyncFileReader& reader = CAsyncFileReader::Instance();
    const uint64_t request = reader.QueueRead("data/Character/Human/ANI/a.ANI");
    ASSERT_NE(request, 0u);
    // One unfinished read on a single texture is enough to hold back the whole character,
    // including the parts that are ready.
    textures_[2].m_nAsyncRequest = request;
    EXPECT_FALSE(c.IsPartsLoaded());
    size_t mark = device_->Mark();
    c.Render(1);
    EXPECT_TRUE(device_->Draws(mark).empty());

    // The reader is polled until the read completes. The limit of 2000 rounds of 1 ms makes a lost
    // read fail the assertion below after about two seconds instead of hanging the run.
    for (int tries = 0; tries < 2000 && !reader.IsDone(request); ++tries) {
        reader.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(reader.IsDone(request));
    EXPECT_TRUE(c.IsPartsLoaded());
    mark = device_->Mark();
    c.Render(1);
    EXPECT_FALSE(device_->Draws(mark).empty());
    textures_[2].m_nAsyncRequest = 0;
}

TEST_F(CharacterRenderTest, GhostsAndHiddenCharactersAreTranslucentWithoutTheirCloak) {
    struct Case {
        const char* what;
        uint8_t deathForm, stealth;
        uint32_t translucent;
        bool seeThrough;
    };
    // Any one of deathForm 2, stealth or translucent makes the body see-through and drops the
    // cloak. deathForm 1, the corpse, stays solid and keeps it.
    const Case cases[] = {{"plain", 0, 0, 0, false},
                          {"a corpse", 1, 0, 0, false},
                          {"a ghost", 2, 0, 0, true},
                          {"in stealth", 0, 1, 0, true},
                          {"made translucent", 0, 0, 1, true}};
    for (const Case& k : cases) {
        CCharacter& c = Dressed();
        c.deathForm = k.deathForm;
        c.stealth = k.stealth;
        c.translucent = k.translucent;
        const size_t mark = device_->Mark();
        c.Render(1);
        EXPECT_EQ(CloakDraws(mark), k.seeThrough ? 0u : 1u) << k.what;
        // The transparency is set in two places: as the alpha byte of the texture factor, where
        // 0x64 is 100 of 255, and as 0.4 in pixel shader constant c1. A change to one needs the
        // same change to the other.
        EXPECT_EQ(device_->GetRenderState(RenderState::TextureFactor),
                  k.seeThrough ? 0x64FFFFFFu : 0xFFFFFFFFu)
            << k.what;
        bool partAlpha = false;
        for (const std::string& line : device_->Lines(EventKind::Shader, mark)) {
            partAlpha |= line.rfind("psconst c1 (0.4,", 0) == 0;
        }
        EXPECT_EQ(partAlpha, k.seeThrough) << k.what;
    }
}

TEST_F(CharacterRenderTest, TheBodyIsScaledBySizeAndItsConstantsFollowTheMatrices) {
    // The scale rises by 0.02 per size around size 2: size 0 gives 0.96 and size 4 gives 1.04. A
    // size outside 0 to 4, such as 9, is drawn at 1.0.
    const std::pair<uint8_t, float> sizes[] = {{0, 0.96f}, {1, 0.98f}, {2, 1.0f},
                                               {3, 1.02f}, {4, 1.04f}, {9, 1.0f}};
    for (auto [size, scale] : sizes) {
        CCharacter& c = Dressed(1);
        c.size = size;
        c.Render(0);
        // Render leaves its world matrix in the render device, which is where the scale is read
        // from.
        EXPECT_FLOAT_EQ(CRenderDevice::Get().m_matWorld.m[0][0], scale) << int(size);
        EXPECT_FLOAT_EQ(CRenderDevice::Get().m_matWorld.m[1][1], scale) << int(size);
    }

    CCharacter& c = Dressed(1);
    c.position[0] = 1.0f;
    c.position[1] = 2.0f;  // drawn where it stands: the caller has lowered it to its feet
    c.position[2] = 3.0f;
    // A view that only shifts z by 5 and a projection that only doubles x and y keep the expected
    // numbers easy to work out. From position (1, 2, 3), x becomes 1 * 2 = 2, y becomes 2 * 2 = 4
    // and z becomes 3 + 5 = 8.
    CRenderDevice::Get().m_matView = plat::math::MatrixTranslation(0, 0, 5);
    CRenderDevice::Get().m_matProjection = plat::math::MatrixScaling(2, 2, 1);
    const size_t mark = device_->Mark();
    c.Render(0);
    // The matrices reach the shader transposed, with the translation in the last column. c1 holds
    // world, view and projection multiplied together, while c85 holds the world matrix alone.
    EXPECT_EQ(VertexConstant(mark, 1), "vsconst c1 (2,0,0,2) (0,2,0,4) (0,0,1,8) (0,0,0,1)");
    EXPECT_EQ(VertexConstant(mark, 85), "vsconst c85 (1,0,0,1) (0,1,0,2) (0,0,1,3) (0,0,0,1)");
    EXPECT_EQ(VertexConstant(mark, 89), "vsconst c89 (0,0,5,1)");
    EXPECT_EQ(VertexConstant(mark, 95), "") << "no reflective water";
    for (uint32_t stage = 0; stage < 3; ++stage) {
        // Sampler states are plain 32-bit integers, so the float bias is stored and compared by
        // its bit pattern; converting -1.0 to an integer would give a different value.
        EXPECT_EQ(device_->GetSamplerState(stage, SamplerState::MipMapLodBias),
                  std::bit_cast<uint32_t>(-1.0f));
        EXPECT_EQ(device_->GetSamplerState(stage, SamplerState::MaxAnisotropy),
                  device_->GetCaps().maxAnisotropy);
    }
}

TEST_F(CharacterRenderTest, TheCostumeFollowsTheSettingAndASlotChangeAppliesOnce) {
    CCharacter& c = Dressed(1);
    c.costumeOn = 1;
    // With the setting off, drawing clears the character's own costume flag, so the setting
    // overrules what the character was told before.
    g_Settings.ADVANCED.COSTUMES = 0;
    c.Render(0);
    EXPECT_EQ(c.costumeOn, 0);

    g_Settings.ADVANCED.COSTUMES = 1;
    // The rows give costume type 50 two ids with different images, so the number in costumeApplied
    // shows which row was used: id 1 gives 9 and id 2 gives 11.
    GameStateBuilder(g_GameData)
        .ItemRows({{{"itemtype", 50}, {"itemtypeid", 1}, {"image", 9}},
                   {{"itemtype", 50}, {"itemtypeid", 2}, {"image", 11}}});
    c.equipType[15] = 50;
    c.equipTypeId[15] = 1;
    c.Render(0);
    EXPECT_EQ(c.costumeApplied, 9);
    // Only the id in slot 15 changes here; the next draw has to notice that by itself and apply
    // the new image.
    c.equipTypeId[15] = 2;
    c.Render(0);
    EXPECT_EQ(c.costumeApplied, 11);
}

TEST_F(CharacterRenderTest, WeaponsAreHiddenByMotionWaterLadderAndRide) {
    struct Case {
        const char* what;
        uint8_t weapon;
        int motion;
        float time;
        int32_t state;
        int32_t inWater, onLadder;
        uint8_t mountKind;
        bool shown;
    };
    // The cases sit on the limits: motion 115 still shows the weapon and 116 hides it. Water and a
    // mount hide it, yet attacking in state 2 brings it back in both. In motion 56 only the bow
    // disappears, and only past frame 13, so 13.0 shows it and 13.5 does not.
    const Case cases[] = {
        {"standing", kSword, 0, 0, 0, 0, 0, 0, true},
        {"motion 115", kSword, 115, 0, 0, 0, 0, 0, true},
        {"motion 116", kSword, 116, 0, 0, 0, 0, 0, false},
        {"in water", kSword, 0, 0, 0, 1, 0, 0, false},
        {"in water, attacking", kSword, 24, 0, 2, 1, 0, 0, true},
        {"on a ladder", kSword, 18, 0, 1, 0, 1, 0, false},
        {"riding", kSword, 0, 0, 0, 0, 0, 1, false},
        {"riding, attacking", kSword, 24, 0, 2, 0, 0, 1, true},
        {"a bow in motion 56 past frame 13", kBow, 56, 13.5f, 2, 0, 0, 0, false},
        {"a bow in motion 56 at frame 13", kBow, 56, 13.0f, 2, 0, 0, 0, true},
        {"a sword in motion 56 past frame 13", kSword, 56, 14.0f, 2, 0, 0, 0, true},
    };
    for (const Case& k : cases) {
        // A bare character without meshes is enough, because the answer comes from its fields
        // alone.
        CCharacter c;
        c.equipType[5] = k.weapon;
        c.motion = k.motion;
        c.motionTime = k.time;
        c.state = k.state;
        c.inWater = k.inWater;
        c.onLadder = k.onLadder;
        c.mountKind = k.mountKind;
        EXPECT_EQ(c.WeaponsShown(), k.shown) << k.what;
    }
}

TEST_F(CharacterRenderTest, EachWeaponTakesTheAttachBoneOfItsGroup) {
    // The four bones are the main hand's usual and special one, then the off hand's usual and
    // special one. In the main hand groups 13 and 14 take the special bone, 14; in the off hand
    // groups 5 and 15 take theirs, 100. An empty slot, type 0, gets the usual bone.
    struct Case {
        uint8_t mainType, offType;
        int32_t main, off;
    };
    // Types 45 group 1, 62 group 13, 64 group 14, 49 group 5, 65 group 15, 51 group 6.
    const Case cases[] = {{45, 51, 24, 10}, {62, 49, 14, 100}, {64, 65, 14, 100}, {0, 0, 24, 10}};
    for (const Case& k : cases) {
        CCharacter c;
        // Four different numbers, so that the returned bone reveals which entry of the array was
        // chosen.
        const uint8_t bones[4] = {24, 14, 10, 100};
        std::memcpy(c.attachBones, bones, sizeof bones);
        c.equipType[5] = k.mainType;
        c.equipType[6] = k.offType;
        EXPECT_EQ(c.WeaponAttachBone(0), k.main) << int(k.mainType);
        EXPECT_EQ(c.WeaponAttachBone(1), k.off) << int(k.offType);
    }
}

TEST_F(CharacterRenderTest, TheShadowStandsAtTheFeetFacingBackWithTheBodysShadowMesh) {
    // The shadow's render target has to exist before RenderShadow can draw into it; the test
    // releases it again at the end.
    ASSERT_EQ(g_ProjectionShadow.CreateTarget(), 1);
    C3DCMesh& shadowMesh = g_ProjectionShadow.m_ShadowMeshes[0];  // human, male, body kind 0
    ASSERT_TRUE(shadowMesh.BuildCpuLayout(WriteMeshFile(SquareMeshSpec())));
    CCharacter& c = Dressed(1);
    c.position[0] = 4.0f;
    c.position[1] = 3.0f;
    c.direction[0] = 1.0f;
    c.direction[2] = 0.0f;
    const size_t mark = device_->Mark();
    EXPECT_EQ(c.RenderShadow(), 1);
    const plat::math::Vec3 target = CRenderDevice::Get().m_vShadowTarget;
    EXPECT_FLOAT_EQ(target.x, 4.0f);
    // Unlike Render, RenderShadow takes the body's centre and lowers it itself: 3.0 - 0.9 = 2.1
    // for the feet.
    EXPECT_FLOAT_EQ(target.y, 2.1f);
    EXPECT_EQ(device_->Draws(mark).size(), 1u);
    // The frame looks along -facing: the world's z axis row is the facing itself.
    const plat::math::Matrix world = CRenderDevice::Get().m_matWorld;
    // Row 2 of the world matrix is its z axis and row 3 its translation. With the character facing
    // +x, the z axis row must have x 1, and the translation must be the feet at (4, 2.1).
    EXPECT_NEAR(world.m[2][0], 1.0f, 1e-5f);
    EXPECT_NEAR(world.m[3][0], 4.0f, 1e-5f);
    EXPECT_NEAR(world.m[3][1], 2.1f, 1e-5f);

    // A character that may not be drawn reports 0 and casts no shadow, for the same two reasons
    // that stop Render: no appearance, or being carried as a passenger.
    c.appearanceState = 0;
    EXPECT_EQ(c.RenderShadow(), 0);
    c.appearanceState = 2;
    c.passenger = 3;
    EXPECT_EQ(c.RenderShadow(), 0);
    // This mesh belongs to the global shadow object and not to the fixture, so TearDown would not
    // free it.
    shadowMesh.Free();
    g_ProjectionShadow.ReleaseTarget();
}

// The shadow fills its target the same wherever the character stands: measured where the light
// looks (at the feet), not once more offset by the feet's place in the world.
TEST_F(CharacterRenderTest, TheShadowsExtentDoesNotDependOnWhereTheCharacterStands) {
    ASSERT_EQ(g_ProjectionShadow.CreateTarget(), 1);
    C3DCMesh& shadowMesh = g_ProjectionShadow.m_ShadowMeshes[0];  // human, male, body kind 0
    ASSERT_TRUE(shadowMesh.BuildCpuLayout(WriteMeshFile(SquareMeshSpec())));
    CCharacter& c = Dressed(1);
    std::vector<plat::math::Matrix> projections;
    // Only the place changes between the rounds. If the feet's offset entered the measurement
    // twice, the extent would grow with the distance from the origin and the projection's scale
    // would shrink.
    for (const float at : {0.0f, 100.0f, 400.0f}) {
        c.position[0] = at;
        c.position[1] = 0.9f;
        c.position[2] = at;
        ASSERT_EQ(c.RenderShadow(), 1) << at;
        projections.push_back(g_matLightProjection);
    }
    for (const plat::math::Matrix& p : projections) {
        // The tolerance is a thousandth of the first scale, because rounding errors grow with the
        // size of the coordinates.
        EXPECT_NEAR(p.m[0][0], projections[0].m[0][0], 1e-3f * projections[0].m[0][0]);
        EXPECT_NEAR(p.m[1][1], projections[0].m[1][1], 1e-3f * projections[0].m[1][1]);
    }
    // A square of 1.6 seen from 54 away: tens of times the unit scale, not a fraction of it.
    EXPECT_GT(projections[1].m[0][0], 10.0f);
    shadowMesh.Free();
    g_ProjectionShadow.ReleaseTarget();
}

// A sword list whose one model is a blade 8 long, far wider than the body's shadow mesh.
class CharacterLongBladeShadowTest : public CharacterRenderTest {
protected:
    void AddFiles() override {
        velmor::test::StaticMeshSpec blade;
        // The corners lie at x -4 and 4 and z -0.1 and 0.1, a flat strip at height 0. The body's
        // square reaches only 0.8 to each side.
        for (auto [x, z] : {std::array{-4.0f, -0.1f}, {4.0f, -0.1f}, {-4.0f, 0.1f}, {4.0f, 0.1f}}) {
            blade.vertices.push_back({{x, 0.0f, z}, {0, 1, 0}, 0, 0});
        }
        blade.triangles = {{0, 1, 2}, {2, 1, 3}};
        AddFile("item/3do/longblade.3DO", velmor::test::WriteStaticMeshFile(blade));
    }

    // The weapons are released before the model lists their meshes come from are reset. The base
    // TearDown runs last because it destroys the characters this loop still uses.
    void TearDown() override {
        for (CCharacter* c : dressed_) {
            c->ReleaseWeapons();
        }
        ResetItemModelListsForTests();
        g_ProjectionShadow.m_ShadowMeshes[0].Free();
        g_ProjectionShadow.ReleaseTarget();
        CharacterRenderTest::TearDown();
    }
};

TEST_F(CharacterLongBladeShadowTest, HeldWeaponsWidenTheShadowTargetUnlessTheyAreLeftOut) {
    ASSERT_EQ(g_ProjectionShadow.CreateTarget(), 1);
    ASSERT_TRUE(
        g_ProjectionShadow.m_ShadowMeshes[0].BuildCpuLayout(WriteMeshFile(SquareMeshSpec())));
    velmor::test::ItemModelListSpec list;
    list.meshNames = {"longblade.3DO"};
    list.textureNames = {"longblade.DDS"};
    list.entries = {velmor::test::ItemModelEntrySpec{}};
    const std::vector<uint8_t> bytes = velmor::test::WriteItemModelList(list);
    qzByteReader reader(bytes);
    // The list must be read into the sword's group before the item is created below, since the
    // item looks up its mesh on construction.
    ASSERT_TRUE(ItemModelList(GetItemTypeGroup(kSword)).Read(reader));

    CCharacter& c = Dressed(1);
    c.attachBones[0] = 0;  // the blade hangs on the root, at the feet
    // The body alone gives the narrowest target.
    ASSERT_EQ(c.RenderShadow(), 1);
    const float bodyOnly = g_matLightProjection.m[0][0];

    // The character's weapon slot holds the only pointer to this item; ReleaseWeapons in TearDown
    // gets rid of it.
    c.weapons[0] = new CItem(kSword, 0, 1, 0);
    ASSERT_NE(c.weapons[0]->mesh, nullptr);
    struct Case {
        const char* what;
        int32_t motion;
        uint8_t inWater, onLadder;
        bool widened;
        size_t draws;  // the body, then the blade
    };
    // The blade has to be left out of the measurement whenever it is left out of the drawing.
    // Otherwise the target would widen for something nobody sees and the body's shadow would
    // shrink in it.
    const Case cases[] = {
        {"standing: the blade is measured and drawn", 0, 0, 0, true, 2},
        {"motion 116 and above: the body alone", 116, 0, 0, false, 1},
        {"in water: the body alone", 0, 1, 0, false, 1},
        {"on a ladder: the body alone", 0, 0, 1, false, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c.motion = k.motion;
        c.inWater = k.inWater;
        c.onLadder = k.onLadder;
        const size_t mark = device_->Mark();
        ASSERT_EQ(c.RenderShadow(), 1);
        EXPECT_EQ(device_->Draws(mark).size(), k.draws);
        // The scale falls as the measured extent grows, so a wider target shows up as a smaller
        // number.
        const float scale = g_matLightProjection.m[0][0];
        if (k.widened) {
            // 0.98 over the extent: the blade's ends, 4 out at the feet, stay inside.
            EXPECT_LT(scale, bodyOnly * 0.5f);
        } else {
            EXPECT_FLOAT_EQ(scale, bodyOnly);
        }
    }
}

TEST_F(CharacterRenderTest, APreviewStandsWhereItsWindowPutsItNotWhereTheBodyStands) {
    CCharacter& c = Dressed(1);
    // Had the body's own values been used, the constants below would show 40 and 70 as the
    // translation and 1.04 as the scale.
    c.position[0] = 40.0f;  // the body's own place and size play no part in a window
    c.position[2] = 70.0f;
    c.size = 4;
    CRenderDevice& render = CRenderDevice::Get();
    render.m_matView = plat::math::MatrixTranslation(0, 0, 5);
    render.m_matProjection = plat::math::MatrixScaling(2, 2, 1);
    // The window's figure: scaled by 100 and moved to (300, 200, 150).
    render.m_matWorld = plat::math::MatrixMultiply(plat::math::MatrixScaling(100, 100, 100),
                                                   plat::math::MatrixTranslation(300, 200, 150));
    const size_t mark = device_->Mark();
    c.RenderPreview(1.0f);
    ASSERT_FALSE(device_->Draws(mark).empty());
    EXPECT_EQ(VertexConstant(mark, 85),
              "vsconst c85 (100,0,0,300) (0,100,0,200) (0,0,100,150) (0,0,0,1)");
    EXPECT_EQ(VertexConstant(mark, 1),
              "vsconst c1 (200,0,0,600) (0,200,0,400) (0,0,100,155) (0,0,0,1)");
    EXPECT_FLOAT_EQ(render.m_matWorld.m[0][0], 100.0f) << "the window's world is left as it was";
}

TEST_F(CharacterRenderTest, ThePreviewRunsItsOwnClockAndDrawsTheHairWithoutCulling) {
    CCharacter& c = Dressed();
    // Fog is switched on beforehand, so that finding it on afterwards shows it was put back.
    device_->SetRenderState(RenderState::FogEnable, true);
    g_fFrameElapsedTime = 0.5f;
    size_t mark = device_->Mark();
    c.RenderPreview(40.0f);
    // The argument is a rate in frames per second: 0.5 s * 40 = 20 frames. The preview counts in
    // previewTime and leaves motionTime to the world's drawing.
    EXPECT_FLOAT_EQ(c.previewTime, 20.0f);
    EXPECT_EQ(c.motionTime, 0.0f) << "the world's clock stays";
    EXPECT_EQ(device_->GetRenderState(RenderState::FogEnable), 1u) << "fog restored";

    // The culling in force at each part's draw.
    std::vector<std::string> cullAtDraw;
    std::string cull;
    // Replays the recorded events in order and remembers the latest culling mode, storing it at
    // each draw. Both this list and DrawnParts hold one entry per draw since the same mark, so
    // equal indices mean the same draw.
    for (const RecordedEvent& e : device_->Events(mark)) {
        if (e.kind == EventKind::RenderState && e.text.rfind("rs CullMode=", 0) == 0) {
            cull = e.text;
        } else if (e.kind == EventKind::Draw) {
            cullAtDraw.push_back(cull);
        }
    }
    std::vector<int> parts = DrawnParts(mark);
    ASSERT_GE(parts.size(), 6u);
    for (size_t i = 0; i < parts.size(); ++i) {
        // Part 5, the hair, must be seen from both sides; the other body parts go back to culling,
        // whichever order they are drawn in.
        if (parts[i] == 5) {
            EXPECT_EQ(cullAtDraw[i], "rs CullMode=None");
        } else if (parts[i] >= 0) {
            EXPECT_EQ(cullAtDraw[i], "rs CullMode=CCW") << parts[i];
        }
    }

    c.RenderPreview(40.0f);  // 40 frames: past the end of 30
    // 20 + 40 * 0.5 = 40 runs past the 30 frames, and the clock restarts at 0 instead of keeping
    // the 10 frames left over.
    EXPECT_EQ(c.previewTime, 0.0f);
}

TEST_F(CharacterRenderTest, TheClothIsPinnedFarAwayAndSimulatedNearerButNotOnACorpse) {
    SCloakRow row;
    // Each pin names a cloth node, a bone and an offset from that bone. Node 0 hangs on bone 0 at
    // (1, 2, 3); node 1 names a bone the skeleton lacks and must stay loose.
    row.pins = {{0, 0, 1.0f, 2.0f, 3.0f}, {1, 7, 0.0f, 0.0f, 0.0f}};  // bone 7: no such bone
    // Builds a new grid of two by two nodes for each case, because simulating moves the nodes and
    // would spoil the next comparison.
    const auto freshCloth = [] {
        auto cloth = std::make_unique<CCloth>();
        cloth->m_nMode = 0;
        cloth->m_nLastColumn = 1;
        cloth->m_nLastRow = 1;
        const std::vector<uint8_t> bytes = WriteClothMesh(ClothGridSpec(2, 2));
        qzByteReader reader(bytes);
        EXPECT_TRUE(cloth->ReadMesh(reader));
        EXPECT_EQ(cloth->BuildGrid(), 1);
        return cloth;
    };
    struct Case {
        const char* what;
        float distance;
        int32_t motionLock;
        int stepCloth;
        bool pinned;
        float pinX;  // the pinned node's x
        bool simulated;
    };
    // The pin's x tells which space was used. Beyond 40 it stays at the offset, 1; nearer, the
    // character's x of 5 is added to give 6. Without a step the cloth is pinned but not simulated,
    // and motionLock 2 leaves it untouched altogether.
    const Case cases[] = {
        {"beyond 40: pinned in place", 41.0f, 0, 1, true, 1.0f, false},
        {"nearer: pinned in the world and simulated", 10.0f, 0, 1, true, 6.0f, true},
        {"far flag beyond 20", 25.0f, 0, 1, true, 6.0f, true},
        {"the render without a step", 10.0f, 0, 0, true, 6.0f, false},
        {"a corpse's cloth stays", 10.0f, 2, 1, false, 0.0f, false}};
    for (const Case& k : cases) {
        CCharacter& c = Dressed(1);
        c.position[0] = 5.0f;
        std::unique_ptr<CCloth> cloth = freshCloth();
        c.cloth = cloth.get();
        c.cloakRecord = &row;
        c.distanceToCamera = k.distance;
        c.motionLock = k.motionLock;
        // Node 3 is the corner that no pin names, so it moves only if the simulation ran. Its
        // position is copied before the draw.
        const plat::math::Vec3 loose = cloth->m_NodesA[3].position;
        c.Render(k.stepCloth);
        EXPECT_EQ(cloth->m_NodesB[0].pinned != 0, k.pinned) << k.what;
        if (k.pinned) {
            EXPECT_NEAR(cloth->m_NodesB[0].position.x, k.pinX, 1e-4f) << k.what;
            EXPECT_NEAR(cloth->m_NodesB[0].position.y, 2.0f, 1e-4f) << k.what;
        }
        EXPECT_EQ(cloth->m_NodesB[1].pinned, 0) << k.what << ": a bone beyond the skeleton";
        const plat::math::Vec3 after = cloth->m_NodesA[3].position;
        EXPECT_EQ(after.x != loose.x || after.y != loose.y || after.z != loose.z, k.simulated)
            << k.what;
        // The cloth ends with this round and the row with the test, while the character lives on
        // until TearDown, so it must not keep pointers to either.
        c.cloth = nullptr;
        c.cloakRecord = nullptr;
    }
}

// A body of five bones whose bone 4 is turned a quarter about y: its back faces along x.
class CharacterClothWindTest : public CharacterRenderTest {
protected:
    void ShapeAnimation(AniFileSpec& animation) override {
        animation.bones.clear();
        for (int b = 0; b < 5; ++b) {
            AniBoneSpec bone;
            // A quaternion holds the sine and cosine of half the angle: 0.7071 for both means 45
            // degrees, so bone 4 is turned by 90. The other bones get w 1 and no turn. A single
            // key at time 0 keeps the pose the same in every frame.
            const float half = b == 4 ? 0.70710678f : 0.0f;
            bone.rotationKeys = {{0, {0, half, 0, b == 4 ? 0.70710678f : 1.0f}}};
            bone.positionKeys = {{0, {0, 0, 0}}};
            animation.bones.push_back(bone);
        }
    }
};

TEST_F(CharacterClothWindTest, TheWindBlowsAlongTheUnscaledPushWithASmallRandomStrength) {
    SCloakRow row;
    row.pins = {{0, 0, 1.0f, 2.0f, 3.0f}};
    // The cloth reads the wind through this pointer while the draw writes direction and strength
    // into the same object. It is set back to null at the end so that it does not outlast this
    // test.
    SetClothWind(&g_WorldMgr.wind);
    // The strength is random, so four rounds check its range, 0 to 0.1, and not a particular
    // value.
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        CCharacter& c = Dressed(1);
        CCloth cloth;
        cloth.m_nMode = 0;
        cloth.m_nLastColumn = 1;
        cloth.m_nLastRow = 1;
        const std::vector<uint8_t> bytes = WriteClothMesh(ClothGridSpec(2, 2));
        qzByteReader reader(bytes);
        ASSERT_TRUE(cloth.ReadMesh(reader));
        ASSERT_EQ(cloth.BuildGrid(), 1);
        c.cloth = &cloth;
        c.cloakRecord = &row;
        c.distanceToCamera = 10.0f;
        // A value outside the accepted range, so a draw that failed to write the strength would be
        // noticed.
        g_WorldMgr.wind.strength = -1.0f;
        c.Render(1);
        const plat::math::Vec3 push = CRenderDevice::Get().m_vClothPushDirection;
        // The absolute value accepts either sense along x; what counts is the axis and the length
        // of 1.
        EXPECT_NEAR(std::fabs(push.x), 1.0f, 1e-4f) << "a unit vector along bone 4's back";
        EXPECT_NEAR(push.y, 0.0f, 1e-4f);
        EXPECT_NEAR(push.z, 0.0f, 1e-4f);
        EXPECT_EQ(g_WorldMgr.wind.direction, push);
        EXPECT_GE(g_WorldMgr.wind.strength, 0.0f);
        EXPECT_LE(g_WorldMgr.wind.strength, 0.1f);
        c.cloth = nullptr;
        c.cloakRecord = nullptr;
    }
    SetClothWind(nullptr);
}

TEST_F(CharacterRenderTest, ThePetIsDrawnWithARoundShadowWhenFarOrUnderground) {
    g_Settings.VIDEO.SHADOW = 1;
    CCharacter own;
    g_WorldMgr.myCharacter = &own;
    // One unit past the view distance, so the pet is just beyond the limit.
    const float far = GetViewDistance(7) + 1.0f;
    struct Case {
        const char* what;
        float x;
        uint8_t dungeon;
        int32_t action;
        int32_t pets;
        std::vector<bool> shadows;
        int draws;
    };
    // An entry in shadows means a shadow was drawn, and true means the round one, used when the
    // pet is too far or in a dungeon. A pet in action 4 is still drawn but casts none. With pets
    // switched off the draw releases the pet and clears the pointer.
    const Case cases[] = {{"near", 1.0f, 0, 0, 1, {false}, 1},
                          {"beyond the pets' view distance", far, 0, 0, 1, {true}, 1},
                          {"in a dungeon", 1.0f, 1, 0, 1, {true}, 1},
                          {"dead: no shadow", 1.0f, 0, 4, 1, {}, 1},
                          {"pets off: released", 1.0f, 0, 0, 0, {}, 0}};
    for (const Case& k : cases) {
        auto owned = Human<ProbeCharacter>();
        ProbeCharacter& c = *owned;
        characters_.push_back(std::move(owned));
        // This character is not made by Dressed, so it is added to both lists by hand to get the
        // same cleanup.
        dressed_.push_back(&c);
        c.pet = new CMonster();
        c.pet->position.x = k.x;
        c.pet->action = k.action;
        g_WorldMgr.isDungeon = k.dungeon;
        g_Settings.ADVANCED.PETS = k.pets;
        c.Render(0);
        EXPECT_EQ(c.petDraws, k.draws) << k.what;
        EXPECT_EQ(c.petShadows, k.shadows) << k.what;
        EXPECT_EQ(c.pet == nullptr, k.pets == 0) << k.what;
    }
    g_WorldMgr.isDungeon = 0;
    // The global pointer refers to a local character and has to be cleared before that one goes
    // out of scope.
    g_WorldMgr.myCharacter = nullptr;
}

// Below the skinning shaders' level: the processor skins into the shared buffer.
class CharacterSoftwareRenderTest : public CharacterMotionTest {
protected:
    void SetUp() override {
        CharacterMotionTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // false asks for a device without the skinning shaders, which the test confirms through
        // m_bUsable being 0.
        CreateDevice(false);
    }
    void TearDown() override {
        mesh_.Free();
        texture_.m_pTexture = nullptr;
        CharacterMotionTest::TearDown();
    }
    C3DCMesh mesh_;
    CTexture texture_;
};

TEST_F(CharacterSoftwareRenderTest, PartsAreDrawnFromTheSharedBufferInItsVertexFormat) {
    ASSERT_EQ(ShaderSet()->m_bUsable, 0);
    // The processor does the skinning here, so the mesh is built in the layout meant for it and
    // not in the shader layout that Dressed uses.
    ASSERT_TRUE(mesh_.BuildCpuLayout(WriteMeshFile(SquareMeshSpec())));
    auto c = Human<CCharacter>();
    c->partMeshes[0] = &mesh_;
    c->partTextures[0] = &texture_;
    // Clearing the vertex format first proves that the format found at the draw was set by Render
    // itself.
    device_->SetFVF(0);
    const size_t mark = device_->Mark();
    c->Render(0);
    // The mesh and texture belong to the fixture, so the character lets go of them before it is
    // destroyed at the end of the test.
    c->partMeshes[0] = nullptr;
    c->partTextures[0] = nullptr;
    const std::vector<RecordedDraw> draws = device_->Draws(mark);
    ASSERT_EQ(draws.size(), 1u) << device_->Dump(mark);
    EXPECT_EQ(draws[0].fvf, fvf::Xyz | fvf::Normal | fvf::Tex1);
    // Shader id 0 means no vertex shader was bound: the vertices arrive already skinned, with
    // position, normal and one set of texture coordinates.
    EXPECT_EQ(draws[0].vertexShader, 0u);
}

// The lobby's preview with a real upper body in the human part list.
class CharacterPreviewDrawTest : public CharacterRenderTest {
protected:
    // Supplies a part list with a single mesh and texture, and the two files themselves in the 3DC
    // and DDS folders beside it. The texture is one pixel of four 0xFF bytes, opaque white. No
    // other part has a file, so the preview can draw just this one.
    void AddFiles() override {
        PartListSpec list;
        list.meshNames = {"up.3DC"};
        list.textureNames = {"up.dds"};
        list.entries = {{0, 0, 1}};
        AddFile("Character/Human/humf_upper.MLT", WritePartList(list));
        AddFile("Character/Human/3DC/up.3DC", WriteMeshFile(SquareMeshSpec()));
        AddFile("Character/Human/DDS/up.dds",
                WriteDds(DdsKind::A8R8G8B8, 1, 1, {std::vector<uint8_t>(4, 0xFF)}));
    }
};

TEST_F(CharacterPreviewDrawTest, APreviewBuiltFromItsSlotDrawsItsBody) {
    std::unique_ptr<ILobbyCharacter> preview = MakeLobbyCharacter();
    CHARSELECT_SLOT slot;
    slot.charId = 3;
    preview->BuildFromSlot(slot);
    // The centre is placed 0.9 up, which puts the feet at the origin, and the facing is -z, the
    // same stance that Dressed uses.
    preview->Place({0, 0.9f, 0}, {0, 0, -1});
    // The lobby interface hides the character behind it; this gives the body itself, so that its
    // parts can be checked before the draw.
    CCharacter& c = *LobbyCharacterBody(*preview);
    ASSERT_NE(c.partMeshes[0], nullptr);
    ASSERT_NE(c.partTextures[0], nullptr);
    ASSERT_TRUE(c.partMeshes[0]->HoldsAnything()) << "loaded at once";
    ASSERT_TRUE(c.partTextures[0]->m_pTexture) << "loaded at once";
    const size_t mark = device_->Mark();
    preview->Render();
    const std::vector<RecordedDraw> draws = device_->Draws(mark);
    ASSERT_EQ(draws.size(), 1u) << "the upper body alone";
    EXPECT_EQ(draws[0].textures[0], c.partTextures[0]->m_pTexture->Id());
}

class CharacterRenderGlTest : public CharacterRenderTest {
protected:
    // Calls the base of the parent class on purpose: the parent's own SetUp would create the
    // recording device, and this fixture needs the OpenGL one in its place.
    void SetUp() override {
        CharacterMotionTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        CreateGlDevice(kSize);
    }

    // The centre pixel of one character drawn over black.
    uint32_t CentreOf(CCharacter& c) {
        IDevice& d = *device_;
        EXPECT_EQ(d.BeginScene(), Result::Ok);
        d.Clear({}, clear::Target | clear::ZBuffer, 0xFF000000, 1.0f, 0);
        d.SetRenderState(RenderState::Lighting, false);
        const float c0[4] = {1, 0, 0, 765.01f};  // as the program sets it
        const float light[4] = {0, 0, -1, 0};
        const float none[4] = {0, 0, 0, 0};
        const float white[4] = {1, 1, 1, 1};
        d.SetVertexShaderConstantF(0, c0);
        d.SetVertexShaderConstantF(7, none);
        d.SetVertexShaderConstantF(8, white);
        d.SetVertexShaderConstantF(9, none);
        CRenderDevice::Get().m_matView = plat::math::MatrixIdentity();
        CRenderDevice::Get().m_matProjection = plat::math::MatrixIdentity();
        CRenderDevice::Get().m_vLightDir = {light[0], light[1], light[2]};
        // Without culling the square is visible whichever way its triangles are wound.
        d.SetRenderState(RenderState::CullMode, Cull::None);
        c.Render(0);
        EXPECT_EQ(d.EndScene(), Result::Ok);
        const Picture picture = ReadSurface(d, *d.GetBackBuffer(0, 0));
        EXPECT_EQ(picture.size(), kSize * kSize);
        // The index is row 16 times 32 plus column 16, or 528, taken only after the size is known
        // to fit.
        return picture.size() == kSize * kSize ? picture[kSize / 2 * kSize + kSize / 2] : 0;
    }

    static constexpr uint32_t kSize = 32;
};

TEST_F(CharacterRenderGlTest, AOnePartCharacterIsWhiteAndItsGhostAHundredParts) {
    // A skip raised during SetUp ends the test here, before Dressed asks the device for textures.
    if (IsSkipped()) {
        return;
    }
    CCharacter& c = Dressed(1);
    const uint32_t solid = CentreOf(c);
    // The mask drops the alpha byte, since only the colour is of interest.
    EXPECT_EQ(solid & 0xFFFFFF, 0xFFFFFFu) << std::hex << solid;

    c.deathForm = 2;
    const uint32_t ghost = CentreOf(c);
    // White blended over black leaves the alpha itself in every channel. An alpha of 0x64 gives
    // 100 and one of 0.4 gives 102, so the tolerance of 2 accepts both forms.
    for (int shift : {0, 8, 16}) {
        const int channel = static_cast<int>(ghost >> shift & 0xFF);
        EXPECT_NEAR(channel, 100, 2) << std::hex << ghost;
    }
}

}  // namespace
}  // namespace character_test
