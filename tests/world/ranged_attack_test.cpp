// A ranged basic attack over the world's own characters, monsters and arrows: its damage flies
// with the arrow and lands once, when the arrow arrives, whatever the attack's own hit does.

#include <gtest/gtest.h>

#include <memory>

#include "state/game_data.h"
#include "state/net_work.h"
#include "tests/support/item_type_groups.h"
#include "tests/world/entity_fixture.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/world_arrows.h"
#include "world/world_effect_link.h"

namespace world_test {
namespace {

using velmor::test::WeaponTypeOfGroup;

constexpr uint8_t kMeleeType = 45;  // weapon group 1
constexpr uint32_t kArcherId = 30;
constexpr uint32_t kTargetId = 900;

class RangedAttackTest : public EntityTest {
protected:
    void SetUp() override {
        EntityTest::SetUp();
        LoadLists();
        GameStateBuilder(g_GameData).MonsterRows({Row(7)});
        g_GameData.m_CharId = 5;  // the archer is someone else
    }

    CMonster& Target() {
        auto monster = std::make_unique<CMonster>();
        monster->objectId = kTargetId;
        monster->LoadType(7);
        monster->hp = 100;
        monster->maxHp = 100;
        monster->position = {0.0f, 0.0f, 6.0f};
        return *World().AddMonster(std::move(monster));
    }
};

TEST_F(RangedAttackTest, TheDamageShowsOnceWhenTheArrowArrives) {
    const uint8_t bow = WeaponTypeOfGroup(13);
    ASSERT_NE(bow, 0);
    struct Case {
        const char* what;
        uint8_t weapon;
        bool shootingShape;  // a shape model with its ranged flag: its attack lands half way
    };
    const Case cases[] = {
        {"a bow", bow, false},
        {"a shape that shoots", kMeleeType, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ResetWorldMgrForTests();
        CMonster& target = Target();
        CCharacter& archer = Player(kArcherId, "Archer");
        archer.equipType[5] = k.weapon;
        archer.appearanceReady = 1;
        if (k.shootingShape) {
            ASSERT_TRUE(archer.SetShapeModel(7, 1));
        }

        CNetWork net;
        net.OnPacket_0503(0, kArcherId, kTargetId, 9, 0, 0);
        ASSERT_EQ(World().arrows.Size(), 1u);
        EXPECT_EQ(archer.hitPending, 0) << "the damage flies with the arrow";

        // The attack plays through; then what its death or leaving would apply.
        for (int i = 0; i < 30; ++i) {
            Frame(0.1f);
            archer.Update(nullptr);
        }
        archer.ApplyPendingHit(0);
        EXPECT_EQ(target.hp, 100) << "nothing lands before the arrow";

        // The arrow flies until it arrives (Update answers 0 then).
        CWorldEffectLink link(World());
        CArrow& arrow = *World().arrows.Items().front();
        int flying = 1;
        for (int i = 0; i < 400 && flying != 0; ++i) {
            Frame(0.05f);
            flying = arrow.Update(link);
        }
        EXPECT_EQ(flying, 0) << "arrived";
        EXPECT_EQ(target.hp, 91) << "once";
    }
}

TEST_F(RangedAttackTest, AMeleeAttackKeepsItsHitForTheMotion) {
    CMonster& target = Target();
    CCharacter& fighter = Player(kArcherId, "Fighter");
    fighter.equipType[5] = kMeleeType;
    CNetWork net;
    net.OnPacket_0503(0, kArcherId, kTargetId, 9, 0, 0);
    EXPECT_TRUE(World().arrows.Empty());
    EXPECT_EQ(fighter.hitPending, 1);
    fighter.ApplyPendingHit(0);
    EXPECT_EQ(target.hp, 91);
}

}  // namespace
}  // namespace world_test
