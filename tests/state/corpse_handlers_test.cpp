/*
 * Feeds corpse packets to the program's handlers and checks the character that appears in, or
 * leaves, a fake world. Opcode 0x0405 lays a corpse down and 0x0406 takes one away by id. Corpses
 * are counted apart from players in view, and a second 0x0405 for an id already present leaves the
 * first corpse in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/state/net_work_fixture.h"
#include "tests/support/fake_world.h"

namespace velmor::test {
namespace {

using Calls = std::vector<std::string>;

class CorpseHandlersTest : public NetWorkTest {
protected:
    // A corpse record: place, facing, the seven looks 1..7, equipment types 10.. and type ids
    // 40.., and a name that fills its whole field.
    static std::vector<uint8_t> Corpse(uint32_t id, uint16_t facing) {
        // The record is 80 bytes: 4 for the id, 12 for the place, 2 for the facing, 7 looks, 17
        // types, 17 type ids and 21 for the name, which leaves no room for a terminator.
        PacketWriter w;
        w.U32(id).F32(4).F32(5).F32(6).U16(facing);
        for (uint8_t b = 1; b <= 7; ++b) {
            w.U8(b);
        }
        for (uint8_t i = 0; i < 17; ++i) {
            w.U8(10 + i);
        }
        for (uint8_t i = 0; i < 17; ++i) {
            w.U8(40 + i);
        }
        w.Bytes(std::string(21, 'n'));
        return w.Data();
    }

    FakeWorld m_world;
};

TEST_F(CorpseHandlersTest, ACorpseLiesWhereTheServerSaysWithItsLooks) {
    Receive(0x0405, Corpse(31, 180));
    FakeCharacter* corpse = m_world.Corpse(31);
    ASSERT_NE(corpse, nullptr);
    EXPECT_EQ(m_world.Count(), 0u) << "a corpse is not a player in view";
    EXPECT_EQ(corpse->Calls(), (Calls{"BecomeCorpse", "ApplyAppearance"}));
    const CHARACTER_VALUES& v = corpse->Values();
    EXPECT_EQ(std::tuple(v.position[0], v.position[1], v.position[2]),
              std::tuple(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(corpse->m_target[2], 6.0f);
    // A facing of 180 degrees points down the z axis; the tolerance absorbs floating-point
    // rounding.
    EXPECT_NEAR(v.direction[2], -1.0f, 1e-6f);
    EXPECT_EQ(std::tuple(v.country, v.race, v.hair, v.face, v.size, v.sex, v.job),
              std::tuple(1, 2, 3, 4, 5, 6, 7));
    EXPECT_EQ(v.equipType[0], 10);
    EXPECT_EQ(v.equipType[16], 26);
    EXPECT_EQ(v.equipTypeId[16], 56);
    EXPECT_EQ(v.name, std::string(21, 'n')) << "a name filling its field keeps every byte";
    // The packet carries no health; a fresh corpse has 0 of 100.
    EXPECT_EQ(std::tuple(v.hp, v.maxHp), std::tuple(0u, 100u));

    // A marker value: a handler that rebuilt the corpse would bring hp back to 0.
    corpse->Values().hp = 7;
    Receive(0x0405, Corpse(31, 0));
    EXPECT_EQ(m_world.CorpseCount(), 1u);
    EXPECT_EQ(m_world.Corpse(31)->Values().hp, 7u) << "a corpse already lying stays as it is";
}

TEST_F(CorpseHandlersTest, ACorpseIsTakenAwayOnlyWhenPresent) {
    Receive(0x0405, Corpse(31, 0));
    Receive(0x0406, PacketWriter().U32(32).Data());
    EXPECT_TRUE(m_world.Calls().empty());
    Receive(0x0406, PacketWriter().U32(31).Data());
    EXPECT_EQ(m_world.Calls(), (Calls{"EraseCorpse 31"}));
    EXPECT_EQ(m_world.CorpseCount(), 0u);

    m_world.m_failNew = true;
    Receive(0x0405, Corpse(33, 0));
    EXPECT_EQ(m_world.CorpseCount(), 0u) << "a failed allocation leaves the map as it was";
}

}  // namespace
}  // namespace velmor::test
