// The models a character owns besides its ride: the shape that replaces its body (its motions,
// its step and its fall back to idle), the pet of slot 14 and the wings of slot 16 (their
// monsters, sizes, places, effects, wing bone and flapping).

#include <gtest/gtest.h>

#include "app/program/program_state.h"
#include "model/animation.h"
#include "platform/math/matrix.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tests/world/entity_fixture.h"
#include "world/entity/character.h"

namespace world_test {
namespace {

// Checks the separate models a character owns by building small monster, item and effect tables
// and then driving CCharacter against them. The fixture links the tables: an item row leads to a
// monster row, and that row's image picks one of two loaded monster records. Each test sets the
// character's fields first, because the setters read speeds, place and equipment at the moment
// they build a model. Per-frame steps run after Frame, which sets the elapsed seconds they advance
// by.
constexpr uint16_t kShape = 7;
constexpr uint16_t kIdleOnly = 8;  // only its idle motion is animated
constexpr uint16_t kPetRow = 4003;
constexpr uint8_t kPetType = 121;
constexpr uint8_t kWingsType = 95;

// The using-declarations make the two per-frame steps callable from the tests, so one step can be
// run without the rest of the character's frame.
class Shaped : public CCharacter {
public:
    using CCharacter::UpdateShape;
    using CCharacter::UpdateWings;
};

class CharacterShapeTest : public EntityTest {
protected:
    void SetUp() override {
        EntityTest::SetUp();
        MonsterRecordSpec idleOnly = Animated();
        idleOnly.animations.fill("");
        // Slot 6 is set after the fill, which would otherwise wipe it. The record goes second in
        // the list, so the kIdleOnly row reaches it through image 1.
        idleOnly.animations[6] = "move.ANI";
        LoadLists({Animated(), idleOnly});
        GameStateBuilder(g_GameData)
            .MonsterRows({Row(kShape), Row(kIdleOnly, {{"image", 1}}),
                          Row(kPetRow, {{"size", 3}, {"hp", 250}}), Row(600)});
        // A pet's monster id is 4000 plus the item's image: image 3 gives 4003, which has a row,
        // and image 9 gives 4009, which has none. Wings name their monster directly in arg10,
        // where 0 means no wings.
        GameStateBuilder(g_GameData)
            .ItemRows({{{"itemtype", kPetType}, {"itemtypeid", 1}, {"image", 3}, {"special", 213}},
                       {{"itemtype", kPetType}, {"itemtypeid", 2}, {"image", 9}},
                       {{"itemtype", kWingsType}, {"itemtypeid", 1}, {"arg10", 600}},
                       {{"itemtype", kWingsType}, {"itemtypeid", 2}, {"arg10", 0}}});
        // Pet effects come from these rows. A failed load here is fatal, so the test body does not
        // run on an empty effect list.
        for (int row : {305, 306, 307}) {
            ASSERT_EQ(EffectList[row].LoadFile("fx.EFT", "data/Effect"), 1);
        }
    }
    void TearDown() override {
        // The table is global, so its contents would otherwise reach the next test.
        g_ExcelXmlData.Reset();
        EntityTest::TearDown();
    }
    static const ITEM_INFO* Item(uint8_t type, uint8_t id) {
        return g_GameData.m_DataFile.GetItemInfo(type, id);
    }
};

TEST_F(CharacterShapeTest, AShapeTakesTheCharactersSpeedsAndMotions) {
    Shaped c;
    EXPECT_FALSE(c.ShapeMotionFor(1));
    c.auraEffects.Add(new CParticleSystem());
    c.auraEffects2.Add(new CParticleSystem());
    // Both speeds must be set before the shape is made, which takes them over as its speedClass
    // and moveClass.
    c.attackSpeed = 6;
    c.moveSpeed = 0;
    ASSERT_TRUE(c.SetShapeModel(kShape, 1));
    EXPECT_TRUE(c.auraEffects.Empty());
    EXPECT_TRUE(c.auraEffects2.Empty());
    EXPECT_EQ(c.shapeFlag, 1);
    EXPECT_EQ(c.shapeState, 0);
    EXPECT_EQ(c.shapeModel->speedClass, 6);
    EXPECT_EQ(c.shapeModel->moveClass, 0);
    EXPECT_EQ(c.shapeModel->monsterId, kShape);

    // The ride's table; true whenever a shape exists, also when nothing changes.
    for (auto [action, motion] : {std::pair{1, 0}, {2, 1}, {9, 5}, {12, 8}, {85, 6}}) {
        SCOPED_TRACE(action);
        // Motion 99 equals none of the expected motions, so every action is a real change.
        // Blending is cleared because a blending shape does not accept a new motion.
        c.shapeModel->motion = 99;
        c.shapeModel->blending = 0;
        EXPECT_TRUE(c.ShapeMotionFor(action));
        EXPECT_EQ(c.shapeModel->nextMotion, motion);
    }
    // The last pass left the shape blending into motion 6, so action 3 is answered with true but
    // changes nothing.
    EXPECT_TRUE(c.ShapeMotionFor(3)) << "blending";
    EXPECT_EQ(c.shapeModel->nextMotion, 6);
    // The character's request goes to the shape.
    c.shapeModel->blending = 0;
    EXPECT_EQ(c.RequestMotion(9), 1);
    EXPECT_EQ(c.shapeModel->nextMotion, 5);

    // Clearing the shape returns the character to idle.
    c.motion = 24;
    c.state = 2;
    c.ClearShapeModel();
    EXPECT_EQ(c.shapeModel, nullptr);
    EXPECT_EQ(c.state, 0);
    EXPECT_EQ(c.nextMotion, 0);
    EXPECT_EQ(c.motionPending, 1);
}

TEST_F(CharacterShapeTest, TheShapeStepHandsOverTheBlendedMotionAndFallsBackToIdle) {
    Shaped c;
    c.SetShapeModel(kShape, 0);
    c.motionPending = 1;
    c.nextMotion = 3;
    // The step adds 0.05 s at 30 a second, so the blend goes from 4.0 to 5.5, which is enough to
    // finish it and make nextMotion the current motion.
    c.motionBlend = 4.0f;
    Frame(0.05f);  // 1.5 blend frames
    EXPECT_TRUE(c.UpdateShape());
    EXPECT_EQ(c.motion, 3);
    EXPECT_EQ(c.motionPending, 0);
    EXPECT_EQ(c.shapeModel->motion, 3) << "unmapped";

    // An attack the shape has lands at half its motion.
    c.state = 2;
    c.attackSpeed = 3;
    c.shapeModel->motion = 2;
    c.shapeModel->frame = 4.5f;
    // With no hit pending and an attack motion the shape does have, the step leaves state 2 alone,
    // in contrast to the idle-only shape below.
    c.hitPending = 0;
    c.UpdateShape();
    EXPECT_EQ(c.state, 2);

    // A shape lacking its attack motion idles and ends the attack.
    Shaped idle;
    idle.SetShapeModel(kIdleOnly, 0);
    idle.state = 2;
    // Motion 3 is empty in this record, so the step falls back to slot 6. State must drop to 0
    // too, or the character would stay in an attack that has no motion to end it.
    idle.shapeModel->motion = 3;
    idle.UpdateShape();
    EXPECT_EQ(idle.shapeModel->motion, 6);
    EXPECT_EQ(idle.state, 0);

    Shaped none;
    EXPECT_FALSE(none.UpdateShape());
}

TEST_F(CharacterShapeTest, APetIsItsItemsMonsterBesideTheCharacter) {
    struct Case {
        const char* what;
        uint8_t typeId;
        int scene;
        int32_t monster;
        float width;
        int32_t hp;
        uint8_t moveClass;
        Vec3 at;
        size_t effects;
    };
    const Case cases[] = {
        {"with a row, in the world", 1, 6, kPetRow, 3.0f, 250, 1, {2.0f, 1.0f, 3.0f}, 2},
        {"with a row, on the character select", 1, kSceneCharacterSelect, kPetRow, 3.0f, 250, 1,
         {2.0f, 1.0f, 4.0f}, 2},
        {"without a row", 2, 6, 4009, 0.0f, 0, 4, {2.0f, 1.0f, 3.0f}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // SetPet reads the scene to choose the pet's place. In the world it stands one unit
        // behind: z 4 minus the normalised direction gives 3, where the raw length of 2 would give
        // 2. On the character select it stands at the character's own place, z 4.
        g_SceneState = static_cast<uint8_t>(k.scene);
        CCharacter c;
        c.position[0] = 2.0f;
        c.position[1] = 1.0f;
        c.position[2] = 4.0f;
        c.direction[0] = 0.0f;
        c.direction[2] = 2.0f;  // not normalised
        c.moveSpeed = 1;
        c.SetPet(Item(kPetType, k.typeId));
        ASSERT_NE(c.pet, nullptr);
        EXPECT_EQ(c.pet->monsterId, k.monster);
        EXPECT_EQ(c.pet->width, k.width);
        EXPECT_EQ(c.pet->hp, k.hp);
        EXPECT_EQ(c.pet->maxHp, k.hp);
        // A pet with a row takes the character's moveSpeed of 1; without a row it has class 4.
        EXPECT_EQ(c.pet->moveClass, k.moveClass);
        EXPECT_EQ(c.pet->speedOverrideOn, 1);
        EXPECT_EQ(c.pet->position, k.at);
        // The facing keeps the direction's raw length; only the offset uses the normalised one.
        EXPECT_EQ(c.pet->facing, (Vec3{0.0f, 0.0f, 2.0f}));
        EXPECT_EQ(c.pet->effects.Size(), k.effects) << "row 306 for effect byte 213";
        for (CParticleSystem* s : c.pet->effects) {
            EXPECT_EQ(s->m_nRow, 306);
        }
    }

    CCharacter c;
    c.SetPet(nullptr);
    EXPECT_EQ(c.pet, nullptr);
    // Bytes 212 and 214 give rows 305 and 307; others nothing.
    c.SetPet(Item(kPetType, 2));
    for (auto [special, row] : {std::pair{212, 305}, {214, 307}}) {
        // A copy is changed, so the shared item row keeps its own byte. The list is emptied on
        // each pass so that its first effect is the one just attached.
        ITEM_INFO info = *Item(kPetType, 2);
        info.special = static_cast<uint8_t>(special);
        c.pet->effects.DeleteAll();
        c.AttachPetEffect(info);
        ASSERT_FALSE(c.pet->effects.Empty());
        EXPECT_EQ((*c.pet->effects.begin())->m_nRow, row);
    }
}

TEST_F(CharacterShapeTest, WingsComeFromTheSlotItemsMonster) {
    CCharacter c;
    c.race = 2;
    c.job = 4;
    c.sex = 1;
    c.equipType[16] = kWingsType;
    c.equipTypeId[16] = 1;
    c.SetWings();
    ASSERT_NE(c.wings, nullptr);
    EXPECT_EQ(c.wings->monsterId, 600);
    EXPECT_EQ(c.wings->ownerRace, 2);
    EXPECT_EQ(c.wings->ownerJob, 4);
    EXPECT_EQ(c.wings->ownerSex, 1);

    // The wings of the first item must go when the slot's item yields none; leaving them would
    // show the old model.
    c.equipTypeId[16] = 2;  // monster id 0
    c.SetWings();
    EXPECT_EQ(c.wings, nullptr);
    c.equipTypeId[16] = 3;  // no item information
    c.SetWings();
    EXPECT_EQ(c.wings, nullptr);
}

TEST_F(CharacterShapeTest, WingsFlapByTheirClassesAndWrap) {
    struct Case {
        const char* what;
        int32_t action;
        uint8_t moveClass;
        uint8_t speedClass;
        float from;
        float to;
    };
    // The rate depends on moveClass while moving and on speedClass while standing. Over 0.1 s,
    // class 2 adds 3 frames (1 to 4) and speed 6 adds 4.5 (1 to 5.5). The standing rows fit 15 + 5
    // × speedClass. Past the end the frame restarts at 0 and the excess is dropped.
    const Case cases[] = {
        {"moving, class 2: 30 a second", 1, 2, 0, 1.0f, 4.0f},
        {"moving, class 4: 50 a second", 1, 4, 0, 1.0f, 6.0f},
        {"standing, speed 0: 15", 0, 4, 0, 1.0f, 2.5f},
        {"standing, speed 6: 45", 0, 4, 6, 1.0f, 5.5f},
        {"standing, speed 3: 30", 0, 4, 3, 1.0f, 4.0f},
        {"past the end", 1, 2, 0, 9.0f, 0.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Shaped c;
        c.alpha = 0.25f;
        // The wings are set by hand instead of through SetWings, so that each case controls both
        // classes and the starting frame.
        c.wings = new CMonster();
        c.wings->LoadType(kShape);
        c.wings->motion = 6;
        c.wings->action = k.action;
        c.wings->moveClass = k.moveClass;
        c.wings->speedClass = k.speedClass;
        c.wings->frame = k.from;
        Frame(0.1f);
        c.UpdateWings();
        EXPECT_FLOAT_EQ(c.wings->frame, k.to);
        EXPECT_EQ(c.wings->alpha, 0.25f);
    }

    // While blending only the blend moves on.
    Shaped c;
    c.wings = new CMonster();
    c.wings->LoadType(kShape);
    c.wings->blending = 1;
    // 4.0 plus 1.5 blend frames completes the blend: the next motion becomes current, while the
    // frame stays at 2.0 for this step.
    c.wings->blendTime = 4.0f;
    c.wings->nextMotion = 1;
    c.wings->frame = 2.0f;
    Frame(0.05f);
    c.UpdateWings();
    EXPECT_EQ(c.wings->blending, 0);
    EXPECT_EQ(c.wings->motion, 1);
    EXPECT_EQ(c.wings->frame, 2.0f);
}

TEST_F(CharacterShapeTest, TheWingBoneMustLieInTheSkeleton) {
    CAniData skeleton;
    skeleton.m_nBoneCount = 6;
    skeleton.m_Bones.resize(6);
    // Each bone is moved along x by its own index, so the x of the result tells which bone was
    // read.
    for (int b = 0; b < 6; ++b) {
        skeleton.m_Bones[static_cast<size_t>(b)].current =
            plat::math::MatrixTranslation(static_cast<float>(b), 0.0f, 0.0f);
    }
    CCharacter c;
    c.race = 7;  // no row: bone 4
    plat::math::Matrix out;
    ASSERT_TRUE(c.GetWingMatrix(out, &skeleton));
    EXPECT_EQ(out.m[3][0], 4.0f);
    EXPECT_FALSE(c.GetWingMatrix(out, nullptr));

    // The index is checked against this skeleton's bone count, so the default bone 4 is refused
    // instead of being read past the third bone.
    CAniData small;
    small.m_nBoneCount = 3;
    small.m_Bones.resize(3);
    EXPECT_FALSE(c.GetWingMatrix(out, &small)) << "bone 4 of a three-bone skeleton";
}

}  // namespace
}  // namespace world_test
