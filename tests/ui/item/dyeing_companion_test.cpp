// The dyeing preview of a companion item: the companion's model in place of the figure, in its
// idle motion, drawn at its monster row's dyeing size (0.8 without one) and lowered when it is
// taller than a figure; any other item keeps the figure, even beside the player's own companion.

#include <gtest/gtest.h>

#include <memory>

#include "app/render/render_device.h"
#include "platform/math/matrix.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tests/world/entity_fixture.h"
#include "ui/item/dyeing.h"
#include "world/entity/character.h"

namespace world_test {
namespace {

namespace pm = plat::math;

// Companion items by type id: their image values name monsters 4000 + image.
constexpr uint8_t kSized = 1;      // monster 4003, dyeing size 1.5, model 0 (height 1.0)
constexpr uint8_t kUnsized = 2;    // monster 4005, no pet sizes, model 0
constexpr uint8_t kNoMonster = 3;  // monster 4007 has no row
constexpr uint8_t kTall = 4;       // monster 4009, dyeing size 0.5, model 1 (height 3.0)
constexpr uint8_t kMiddling = 5;   // monster 4011, dyeing size 0.5, model 2 (height 1.5)

// Sets up one companion item for each way a size can be found: a row with pet sizes, a row without
// them, and no row at all. The helmet stands for items that are no companion.
class DyeingCompanionTest : public EntityTest {
protected:
    static constexpr uint8_t kCompanion = 120, kOtherCompanion = 123, kHelmet = 66;

    void SetUp() override {
        EntityTest::SetUp();
        // The order matters: the monster rows choose a model by its index in this list, and a row
        // without an image value uses model 0.
        LoadLists({Animated(1.0f), Animated(3.0f), Animated(1.5f)});
        GameStateBuilder(g_GameData)
            .MonsterRows(
                {Row(4003), Row(4005), Row(4009, {{"image", 1}}), Row(4011, {{"image", 2}})})
            .ItemRows({Companion(kCompanion, kSized, 3),
                       Companion(kCompanion, kUnsized, 5),
                       Companion(kCompanion, kNoMonster, 7),
                       Companion(kCompanion, kTall, 9),
                       Companion(kCompanion, kMiddling, 11),
                       Companion(kOtherCompanion, kSized, 3),
                       {{"itemtype", kHelmet}, {"itemtypeid", 1}, {"dyeingtype", 3}}});
        // 4005 is not listed, so its row keeps no pet sizes and the preview falls back to 0.8.
        const PetSizeInfo sizes[] = {{4003, 1.5f}, {4009, 0.5f}, {4011, 0.5f}};
        g_GameData.m_DataFile.ApplyPetSizes(sizes);
        g_nScreenWidth = 1000;
        g_nScreenHeight = 800;
    }
    void TearDown() override {
        // A test may have pointed this at a character on its own stack, which is gone by now, so
        // it is cleared before the base fixture is torn down.
        g_WorldMgr.myCharacter = nullptr;
        EntityTest::TearDown();
    }

    static NamedRow Companion(uint8_t type, uint8_t typeId, int image) {
        return {{"itemtype", type}, {"itemtypeid", typeId}, {"image", image}, {"dyeingtype", 1}};
    }
    // Resets first, so that nothing of an item shown before carries over, and shows the item with
    // an empty dye.
    static void Show(CDyeingRender& render, uint8_t type, uint8_t typeId) {
        render.Reset();
        render.ShowItem(type, typeId, DYE_DATA{}, 1);
    }
    // Null while there is no preview; otherwise the preview's companion, which may be the shown
    // item or the player's own.
    static CMonster* Pet(const CDyeingRender& render) {
        return render.Preview() != nullptr ? render.Preview()->pet : nullptr;
    }
};

TEST_F(DyeingCompanionTest, ACompanionItemShowsItsCompanionInItsIdleMotion) {
    for (const uint8_t type : {kCompanion, kOtherCompanion}) {
        CDyeingRender render;
        Show(render, type, kSized);
        EXPECT_EQ(render.m_RenderMode, CDyeingRender::kRenderCompanion) << int{type};
        // 14 is also the equipment slot in which the tests below put the player's own companion.
        EXPECT_EQ(render.m_DyeIndex, 14);
        CMonster* pet = Pet(render);
        ASSERT_NE(pet, nullptr);
        EXPECT_EQ(pet->monsterId, 4003);
        EXPECT_EQ(pet->motion, kMonsterIdle);
        EXPECT_EQ(pet->frame, 0.0f);
    }
}

TEST_F(DyeingCompanionTest, TheIdleMotionStartsOnceAndThenRunsOnFrameByFrame) {
    CDyeingRender render;
    Show(render, kCompanion, kSized);
    CMonster& pet = *Pet(render);
    // Sets the frame time that both calls of Animate below run on.
    Frame(0.1f);
    render.Animate();
    const float first = pet.frame;
    EXPECT_GT(first, 0.0f);
    render.Animate();
    // If each call began the motion anew, the frame would come out the same after the second call
    // as after the first.
    EXPECT_GT(pet.frame, first) << "the motion runs on, not started again";
    EXPECT_EQ(pet.motion, kMonsterIdle);
}

TEST_F(DyeingCompanionTest, OtherItemsKeepTheFigureBesideThePlayersOwnCompanion) {
    // Bag 0 is the equipment, so the figure wears this companion. The preview has a pet although
    // the item shown is a helmet, which is why the render mode and not the pet tells the two cases
    // apart.
    g_GameData.m_Bags[0][14].type = kCompanion;
    g_GameData.m_Bags[0][14].typeId = kTall;
    CDyeingRender render;
    Show(render, kHelmet, 1);
    EXPECT_EQ(render.m_RenderMode, CDyeingRender::kRenderCharacter);
    ASSERT_NE(Pet(render), nullptr) << "the player's companion is on the figure";
    Frame(0.1f);
    render.Animate();
    EXPECT_EQ(Pet(render)->frame, 0.0f) << "only a shown companion is animated";
}

TEST_F(DyeingCompanionTest, UnderTheEquipmentSetTheShownCompanionReplacesThePlayersOwn) {
    CCharacter own;
    own.dyeSlotsDirect = 1;
    // Another companion than the one shown: kTall would lead to monster 4009, so finding 4003
    // proves that the shown item took the slot.
    own.equipType[14] = kCompanion;
    own.equipTypeId[14] = kTall;
    g_WorldMgr.myCharacter = &own;
    CDyeingRender render;
    Show(render, kCompanion, kSized);
    EXPECT_EQ(render.m_RenderMode, CDyeingRender::kRenderCompanion);
    ASSERT_NE(Pet(render), nullptr);
    EXPECT_EQ(Pet(render)->monsterId, 4003);
}

TEST_F(DyeingCompanionTest, TheCompanionsScaleIsItsRowsDyeingSizeElse08) {
    struct Case {
        const char* what;
        uint8_t typeId;
        float scale;
    };
    const Case cases[] = {{"a row with pet sizes", kSized, 1.5f},
                          {"a row without pet sizes", kUnsized, 0.8f},
                          {"no monster row", kNoMonster, 0.8f}};
    for (const Case& c : cases) {
        CDyeingRender render;
        Show(render, kCompanion, c.typeId);
        EXPECT_EQ(render.m_RenderMode, CDyeingRender::kRenderCompanion) << c.what;
        EXPECT_EQ(render.CompanionScale(), c.scale) << c.what;
    }
}

TEST_F(DyeingCompanionTest, ATallCompanionIsLoweredIntoTheFrame) {
    struct Case {
        const char* what;
        uint8_t typeId;
        float drop;  // model units under the caller's world
    };
    // Height values: the model's height at its size scale (1.0) + 0.2.
    const Case cases[] = {{"height 1.2", kSized, 0.0f},
                          {"height 1.7", kMiddling, 0.0f},
                          {"height 3.2, size 0.5", kTall, (3.2f - 1.8f) * 0.5f}};
    CRenderDevice& rd = CRenderDevice::Get();
    const pm::Matrix caller = pm::MatrixMultiply(pm::MatrixScaling(40.0f, 40.0f, 40.0f),
                                                 pm::MatrixTranslation(300.0f, 200.0f, 100.0f));
    for (const Case& c : cases) {
        CDyeingRender render;
        Show(render, kCompanion, c.typeId);
        rd.SetWorld(caller);
        render.Render();
        // The drop is applied before the caller's world, so the caller's scale enlarges it: 0.7
        // becomes 28 units at a scale of 40, and the companion stands at y 172 instead of 200.
        const pm::Matrix expected =
            pm::MatrixMultiply(pm::MatrixTranslation(0.0f, -c.drop, 0.0f), caller);
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(Pet(render)->worldMatrix.m[r][k], expected.m[r][k], 1e-3f)
                    << c.what << " [" << r << "][" << k << "]";
            }
        }
        EXPECT_EQ(rd.m_matWorld, caller) << "the caller's world is put back";
    }
}

TEST_F(DyeingCompanionTest, TheWindowScalesItsFiguresByTheCompanionsSize) {
    CDyeingWindow window;
    // The window is drawn without a device of its own here; what is checked is the world matrix
    // left in the companion by the last figure.
    window.Prepare();
    window.m_nX = 100;
    window.m_nY = 50;
    Show(window.m_Render, kCompanion, kSized);
    window.Draw();
    // The last of the six is the fifth small figure: 73.5 x 0.45, x 2 without the equipment
    // set, x 1.5 for the companion; not turned, no drop for a companion of height 1.2.
    const float small = 73.5f * 0.45f * 2.0f * 1.5f;
    const pm::Matrix expected = pm::MatrixMultiply(
        pm::MatrixScaling(small, small, small),
        pm::MatrixTranslation(100 + 284 + 150 + 73.5f, 800 - (50 + 227 + 137), 200.0f));
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(Pet(window.m_Render)->worldMatrix.m[r][k], expected.m[r][k], 1e-3f)
                << "[" << r << "][" << k << "]";
        }
    }
}

}  // namespace
}  // namespace world_test
