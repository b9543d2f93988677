// The lobby's view of characters: a preview built from a select slot, posed, placed and drawn;
// the creation screen's bytes; the own character of the player map for the change-of-look window.

#include <gtest/gtest.h>

#include <cstring>

#include "state/char_select.h"
#include "tests/support/game_state_builder.h"
#include "tests/world/character_motion_fixture.h"
#include "world/entity/character_lobby.h"
#include "world/entity/item.h"

namespace character_test {
namespace {

// Adds nothing to the motion fixture; it gives these tests a suite name of their own.
class CharacterLobbyTest : public CharacterMotionTest {};

CHARSELECT_SLOT HumanSlot() {
    CHARSELECT_SLOT slot;
    slot.charId = 5;
    const uint8_t bytes[7] = {0, 1, 2, 3, 4, 0, 0};  // race, mode, hair, face, size, job, sex
    std::memcpy(slot.bytes, bytes, sizeof bytes);
    // Equipment is split over two blocks, the type in the first and the type id in the second,
    // both under the same slot number: slot 1 holds 16 and 3, slot 5 the sword and 1.
    slot.block1[1] = 16;
    slot.block2[1] = 3;
    slot.block1[5] = kSword;
    slot.block2[5] = 1;
    // On, value and extra of the first dye entry for equipment slot 1.
    slot.equipment[1][0] = {1, 120u << 16, 7};
    // Copies exactly 18 characters without the closing zero, so the test checks that a name of
    // this length arrives whole.
    std::memcpy(slot.name, "Eighteen-letters18", 18);
    slot.block3[0] = 9;
    return slot;
}

TEST_F(CharacterLobbyTest, APreviewIsBuiltFromItsSlotAndLoadsAtOnce) {
    std::unique_ptr<ILobbyCharacter> preview = MakeLobbyCharacter();
    // Set before the build on purpose: building from the slot must not undo it, as the checks of
    // Transparency() and translucent show.
    preview->SetTransparency(2);
    preview->BuildFromSlot(HumanSlot());
    CCharacter& c = *LobbyCharacterBody(*preview);
    EXPECT_EQ(c.loadNow, 1);
    EXPECT_EQ(c.objectId, 5u);
    EXPECT_EQ(c.mode, 1);
    EXPECT_EQ(c.hair, 2);
    EXPECT_EQ(c.face, 3);
    EXPECT_EQ(c.size, 4);
    EXPECT_EQ(c.equipType[1], 16);
    EXPECT_EQ(c.equipTypeId[1], 3);
    EXPECT_EQ(c.equipType[5], kSword);
    EXPECT_EQ(c.name, "Eighteen-letters18");
    EXPECT_EQ(c.emblem[0], 9);
    int dyeIndex = 0;
    // Dyes are stored under their own index and not under the equipment slot, so slot 1 has to be
    // translated first.
    c.EquipSlotToDyeIndex(1, dyeIndex);
    EXPECT_EQ(c.dyes[dyeIndex].entries[0].on, 1);
    EXPECT_EQ(c.dyes[dyeIndex].entries[0].value, 120u << 16);
    EXPECT_EQ(c.dyes[dyeIndex].entries[0].extra, 7u);
    EXPECT_EQ(c.appearanceReady, 1);
    ASSERT_NE(c.actionList, nullptr) << "the body was built";
    EXPECT_EQ(preview->Transparency(), 2);
    EXPECT_EQ(c.translucent, 1u);
    EXPECT_TRUE(preview->IsAnimationReady());
    EXPECT_EQ(preview->Look(), nullptr) << "a preview is not the own character";
}

TEST_F(CharacterLobbyTest, ThePreviewsWeaponsAreMadeAndFreedByTheCharacter) {
    // The item row that matches the sword and type id 1 asked for below. The game data is global,
    // so the rows are emptied again at the end of the test.
    velmor::test::GameStateBuilder(g_GameData)
        .ItemRows({{{"itemtype", kSword}, {"itemtypeid", 1}, {"image", 0}}});
    std::unique_ptr<ILobbyCharacter> preview = MakeLobbyCharacter();
    preview->BuildFromSlot(HumanSlot());
    CCharacter& c = *LobbyCharacterBody(*preview);
    const int32_t weapons[6] = {kSword, 1, 6, 0, 0, 0};  // type, type id and level per hand
    preview->SetPreviewWeapons(weapons);
    ASSERT_NE(c.weapons[0], nullptr);
    EXPECT_EQ(c.weapons[0]->grade, 6);
    // The second hand's three numbers are zero, which leaves it without a weapon.
    EXPECT_EQ(c.weapons[1], nullptr);
    preview->RenderWeaponEffects();  // a weapon without glows or trail draws nothing
    preview->ReleaseWeapons();
    EXPECT_EQ(c.weapons[0], nullptr);
    velmor::test::GameStateBuilder(g_GameData).ItemRows({});
}

TEST_F(CharacterLobbyTest, ThePreviewTakesTheSelectPoseAndItsPlace) {
    std::unique_ptr<ILobbyCharacter> preview = MakeLobbyCharacter();
    preview->BuildFromSlot(HumanSlot());
    CCharacter& c = *LobbyCharacterBody(*preview);
    preview->Place({1, 2, 3}, {0, 0, 1});
    EXPECT_EQ(c.position[2], 3.0f);
    // The last position moves along with the new one, so that placing the preview does not count
    // as a step from its old place.
    EXPECT_EQ(c.lastPosition[0], 1.0f);
    EXPECT_EQ(c.direction[2], 1.0f);
    preview->PlaySelectPose();
    EXPECT_EQ(c.nextMotion, 19);
    EXPECT_EQ(c.motionPending, 1);
    // The pose is only queued by PlaySelectPose, and updating is what takes it up; ten frames of
    // 0.05 make half a second.
    for (int frame = 0; frame < 10; ++frame) {
        g_fFrameElapsedTime = 0.05f;
        preview->Update(0);
    }
    EXPECT_EQ(c.motion, 19);
    preview->PlaySelectPose();
    EXPECT_EQ(c.motionPending, 0) << "already in the pose";

    preview->RequestDressMotion();
    // Unlike the select pose, this one is in place at once and starts from time 0, with no update
    // in between.
    EXPECT_EQ(c.motion, 17);
    EXPECT_EQ(c.motionTime, 0.0f);
}

TEST_F(CharacterLobbyTest, TheCreationScreensBytesDressThePreview) {
    std::unique_ptr<ILobbyCharacter> preview = MakeLobbyCharacter();
    LobbyPreviewBytes* bytes = preview->PreviewBytes();
    ASSERT_NE(bytes, nullptr);
    // Writing the bytes changes nothing yet; ApplyAppearance carries them over, with faction going
    // to country and height to size.
    bytes->faction = 1;
    bytes->race = 0;
    bytes->sex = 0;
    bytes->job = 0;
    bytes->height = 3;
    bytes->parts[4] = 2;
    bytes->parts[5] = 1;
    preview->ApplyAppearance();
    CCharacter& c = *LobbyCharacterBody(*preview);
    EXPECT_EQ(c.country, 1);
    EXPECT_EQ(c.size, 3);
    EXPECT_EQ(c.partIds[4], 2);
    EXPECT_EQ(c.partIds[5], 1);
    EXPECT_EQ(c.appearanceReady, 1);
    bytes->parts[4] = 3;
    // Takes over the one changed part from the bytes without applying the whole appearance again.
    preview->SetPartModel(4);
    EXPECT_EQ(c.partIds[4], 3);
}

TEST_F(CharacterLobbyTest, TheOwnCharacterIsFoundInThePlayerMapWithItsLook) {
    EXPECT_EQ(FindLobbyCharacter(8), nullptr);
    auto owned = Human<CCharacter>();
    owned->objectId = 8;
    owned->hair = 1;
    owned->face = 2;
    owned->equipType[0] = 10;
    owned->ApplyAppearance();
    // The player map now owns the character. The plain pointer is kept to compare the lobby's view
    // with the character itself.
    CCharacter* own = g_WorldMgr.AddCharacter(std::move(owned));

    ILobbyCharacter* view = FindLobbyCharacter(8);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(LobbyCharacterBody(*view), own);
    LobbyCharacterLook* look = view->Look();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->hair, 1);
    EXPECT_EQ(look->helmetType, 10);
    EXPECT_EQ(look->facePart, 2u);

    look->helmetType = 0;
    look->sex = 1;
    // Sets the face and not facePart. Applying the look updates the model part to 3 and writes it
    // back into facePart.
    look->face = 3;
    view->ApplyAppearance();
    EXPECT_EQ(own->equipType[0], 0);
    EXPECT_EQ(own->sex, 1);
    EXPECT_EQ(own->partIds[4], 3);
    EXPECT_EQ(look->facePart, 3u);
    EXPECT_EQ(FindLobbyCharacter(8)->Look()->sex, 1) << "the edits stay while it is asked again";

    // Here the part itself is edited, and SetPartModel(5) passes it on as the hair model, part 5.
    look->hairPart = 4;
    view->SetPartModel(5);
    EXPECT_EQ(own->partIds[5], 4);
}

}  // namespace
}  // namespace character_test
