// A monster's name tag through OpenGL (SDL's offscreen driver on Mesa): the hit-point bar of a
// monster at half its hit points over a field of one colour, read back and probed.

#include <gtest/gtest.h>

#include "app/render/render_device.h"
#include "app/settings/view_range.h"
#include "asset/asset_hooks.h"
#include "scene/core/scene_texture.h"
#include "scene/render/camera.h"
#include "scene/render/render_context.h"
#include "scene/terrain/roam_scene.h"
#include "scene/terrain/terrain_draw.h"
#include "state/game_data.h"
#include "tests/model/model_fixture.h"
#include "tests/world/gl_field_fixture.h"
#include "tests/support/picture_compare.h"
#include "tests/support/world_builder.h"
#include "tools/writers/image_writer.h"
#include "world/world_frame.h"

namespace world_test {
namespace {

using plat::gfx::Color;
using plat::math::Vec3;
using velmor::test::Picture;
using velmor::test::ProbeMatches;
using velmor::test::WorldBuilder;

constexpr Color kBackground = 0xFF303030;
constexpr Color kBar = 0xFFE02020;

class NameTagsGlTest : public GlFieldTest {
protected:
    static constexpr uint32_t kSize = 256;

    void SetUp() override {
        SetUpGlField(world_, kSize, kGroundColour, [this] {
            // The hit-point bar's two images, each of one colour.
            AddFile("interface/Statusminibar/monster_hpbar_bg.tga",
                    velmor::test::WriteTga(128, 8,
                                           velmor::test::SolidTexels(128, 8, kBackground)));
            AddFile("interface/Statusminibar/monster_hpbar.tga",
                    velmor::test::WriteTga(128, 8, velmor::test::SolidTexels(128, 8, kBar)));
        });
    }
    void TearDown() override {
        g_GameData.m_TargetKind = 0;
        TearDownGlField(world_);
    }

    Picture Draw() { return GlFieldTest::Draw(world_, kClear); }

    CWorldMgr world_;
};

TEST_F(NameTagsGlTest, AMonsterAtHalfItsHitPointsShowsHalfABarOverItsBackground) {
    if (IsSkipped()) {
        return;
    }
    world_.sky->m_fBrightness = 1.0f;
    auto own = std::make_unique<CCharacter>();
    own->objectId = 1;
    own->position[0] = 512.0f;
    own->position[2] = 405.0f;
    own->targetId = 77;
    world_.myCharacter = world_.AddCharacter(std::move(own));
    world_.myCharacter->visible = 1;
    g_GameData.m_TargetKind = 0;
    // A monster without a model or a name: only its bar is drawn.
    auto wolf = std::make_unique<CMonster>();
    wolf->objectId = 77;
    wolf->position = {500.0f, 0.0f, 440.0f};
    wolf->height = 2.0f;
    wolf->hp = 500;
    wolf->maxHp = 1000;
    wolf->inView = 1;
    CMonster* placed = world_.AddMonster(std::move(wolf));
    ASSERT_NE(placed, nullptr);

    const Picture picture = Draw();
    ASSERT_EQ(picture.size(), kSize * kSize);
    const Vec3 screen = CRenderDevice::Get().ProjectToScreen(
        world_.PullTowardCamera(placed->position + Vec3{0.0f, 2.0f, 0.0f}, 2.0f));
    const int left = static_cast<int>(screen.x) - placed->nameTagHalfWidth;
    const int barRow = static_cast<int>(screen.y) + 19;
    ASSERT_GE(left, 0);
    ASSERT_LT(left + 80, static_cast<int>(kSize));
    ASSERT_LT(barRow, static_cast<int>(kSize));
    const auto x = [&](int offset) { return static_cast<uint32_t>(left + offset); };
    const auto y = static_cast<uint32_t>(barRow);
    EXPECT_TRUE(ProbeMatches(picture, kSize, {"the bar, 20 px in", x(20), y, kBar}, 3));
    EXPECT_TRUE(
        ProbeMatches(picture, kSize, {"the background, 70 px in", x(70), y, kBackground}, 3));
    // Above the tag the field's ground or the sky shows, not the bar.
    EXPECT_FALSE(ProbeMatches(picture, kSize, {"above the bar", x(20), y - 12, kBar}, 3));
}

}  // namespace
}  // namespace world_test
