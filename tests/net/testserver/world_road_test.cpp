// The practice server's world road without a socket: what it sends at the world entry and in
// answer to moves, attacks and the revival request, each message read back through the client's
// own decoders (every field consumed, nothing read past the end), and the fight's rules: hits
// until the kill with its experience, the blow back, the player's death, the revival, the
// walker's loop, the wanderer and the killed monster coming back.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "tests/net/testserver/world_road_fixture.h"
#include "tools/testserver/practice_server.h"
#include "tools/testserver/server_cipher.h"
#include "tools/testserver/world_death.h"
#include "tools/writers/packet_writer.h"
#include "tools/writers/test_key_pair.h"

namespace {

using namespace velmor::practice;
using namespace velmor::practice::road_test;
using velmor::test::PacketWriter;
using Clock = std::chrono::steady_clock;

TEST(WorldRoadEntry, TheListsAndTheZonesPeopleInTheClientsWireForms) {
    RecordingSession s;
    s.road.playerId = kPlayer;
    SendWorldEntryLists(s);
    SendWorldRoad(s);
    EXPECT_EQ(s.Opcodes(),
              (std::vector<uint16_t>{0x0106, 0x0108, 0x010A, 0x010B, 0x0505, 0x0507, 0x0E01, 0x0E01,
                                     0x0201, 0x0E01,
                                     // The character corner: the stats, the resets left and its
                                     // two trainers; three more people.
                                     0x023F, 0x021B, 0x0E01, 0x0E01, 0x0E01, 0x0E01, 0x0E01,
                                     // The auctioneer, the gambler, the item work's two mixers,
                                     // the gate keeper, the war manager and the delve's warden; the
                                     // event; the guild master and the guild house keeper with the
                                     // guild ranking.
                                     0x0E01, 0x0E01, 0x0E01, 0x0E01, 0x0E01, 0x0E01, 0x0E01, 0xE104,
                                     0x0E01, 0x0E01, 0x0D2F, 0x0601, 0x0608, 0x0601, 0x0608,
                                     0x0601, 0x0608, 0x0601, 0x0608, 0x0601, 0x0608, 0xF106,
                                     // The trade corner: the banker, the storekeeper,
                                     // the bank.
                                     0x0E01, 0x0E01, 0xB101}));
    // The player's own points come full, before anyone else is shown.
    EXPECT_EQ(s.sent[4].fields, PacketWriter()
                                    .U32(kPlayer)
                                    .U32(kRoadPlayerMaxHp)
                                    .U32(kRoadPlayerMaxMp)
                                    .U32(kRoadPlayerMaxSp)
                                    .Data());
    // The sword in the hand shows on the player.
    EXPECT_EQ(U32(s.sent[5].fields, 0), kPlayer);
    EXPECT_EQ(s.sent[5].fields[4], kRoadWeaponCell);
    EXPECT_EQ(s.sent[5].fields[5], 1);
    EXPECT_EQ(s.sent[5].fields[6], 1);
    ExpectClientReadsAll(s);
    // The road's item entries of 102 bytes after the count, the weapon in the hand first; one
    // skill with the free points the character corner keeps; no effects; the skill on the first bar
    // and the potion on the first potion slot.
    ASSERT_EQ(s.sent[0].fields.size(), 1u + std::size(kRoadItems) * 102);
    const std::vector<std::string> lists = {
        "0106 " + std::to_string(std::size(kRoadItems)) + " 0/5 Practice Sword | " +
            std::string(std::end(kRoadItems)[-1].name),
        "0108 1 points " + std::to_string(kCharStartSkillPoints) + " skill 1 level 1",
        "010A 0",
        "010B 2 bar 0 kind 100 | bar 100",
    };
    for (size_t i = 0; i < lists.size(); ++i) {
        ListRecorder handler;
        velmor::test::DispatchMessage(handler, s.sent[i].opcode, s.sent[i].fields);
        EXPECT_EQ(handler.calls, std::vector<std::string>{lists[i]});
    }
    // The road's state starts afresh and keeps the selected character's id.
    EXPECT_TRUE(s.road.started);
    EXPECT_EQ(s.road.playerId, kPlayer);
    EXPECT_EQ(s.road.monsters[0].id, kRoadMonsterId);
    EXPECT_EQ(s.road.monsters[1].id, kRoadWandererId);
    EXPECT_EQ(s.road.monsters[2].id, kRoadQuestBeetleIds[0]);
    EXPECT_EQ(s.road.monsters[3].id, kRoadQuestBeetleIds[1]);
}

// The character list's first character (the one the demo plays) holds in its looks the sword
// that the world entry's bags have in the hand, so that the client's own character fights with
// the sword's attack motions.
TEST(WorldRoadEntry, TheFirstCharacterHoldsTheSwordItsBagsHaveInTheHand) {
    RecordingSession s;
    const PracticeRow* entry = FindPracticeRow(PracticePort::Game, 0xA301);
    ASSERT_NE(entry, nullptr);
    entry->answer(s, PacketWriter().U32(0).Zeros(16).Data());
    const auto first = std::find_if(s.sent.begin(), s.sent.end(), [](const Sent& m) {
        return m.opcode == 0x0101 && !m.fields.empty() && m.fields[0] == 0;
    });
    ASSERT_NE(first, s.sent.end());
    // Index, id, clock, level, race, mode, three looks, job, a byte, ten values; then the
    // seventeen equipment types, their type ids, three equipment lists and the name.
    constexpr size_t kTypes = 38, kTypeIds = kTypes + 17, kName = kTypeIds + 17 + 3 * 180;
    ASSERT_GT(first->fields.size(), kName + 6);
    EXPECT_EQ(std::string(first->fields.begin() + kName, first->fields.begin() + kName + 6),
              "Aldric");
    const RoadItem& hand = kRoadItems[0];
    ASSERT_EQ(hand.bag, 0);
    ASSERT_EQ(hand.slot, kRoadWeaponCell);
    EXPECT_EQ(first->fields[kTypes + kRoadWeaponCell], hand.type);
    EXPECT_EQ(first->fields[kTypeIds + kRoadWeaponCell], hand.typeId);
}

TEST_F(WorldRoadTest, MovesAreEchoedUnderThePlayersIdAndRemembered) {
    s.sent.clear();
    const std::vector<uint8_t> move =
        PacketWriter().U8(0x81).U16(90).F32(125.0f).F32(8.5f).F32(-41.0f).Data();
    AnswerMove(s, move);
    ASSERT_EQ(s.sent.size(), 1u);
    EXPECT_EQ(s.sent[0].opcode, 0x0501);
    EXPECT_EQ(U32(s.sent[0].fields, 0), kPlayer);
    EXPECT_EQ(std::vector<uint8_t>(s.sent[0].fields.begin() + 4, s.sent[0].fields.end()), move);
    EXPECT_FLOAT_EQ(s.road.x, 125.0f);
    EXPECT_FLOAT_EQ(s.road.z, -41.0f);
    ExpectClientReadsAll(s);
    // A move of another length is not taken.
    AnswerMove(s, PacketWriter().U8(1).Data());
    EXPECT_EQ(s.sent.size(), 1u);
}

// One slot of a move answer (0x0204): "bag/slot type/typeId xcount name", or "bag/slot empty".
std::string MovedSlot(const std::vector<uint8_t>& fields, size_t entry) {
    const size_t at = 4 + entry * 102;
    std::string out = std::to_string(fields[at]) + "/" + std::to_string(fields[at + 1]);
    if (fields[at + 4] == 0) {
        return out + " empty";
    }
    const char* name = reinterpret_cast<const char*>(fields.data() + at + 81);
    return out + " " + std::to_string(fields[at + 2]) + "/" + std::to_string(fields[at + 3]) +
           " x" + std::to_string(fields[at + 4]) + " " + std::string(name, strnlen(name, 21));
}

TEST_F(WorldRoadTest, TheAxeTakenInHandSwapsWithTheSwordAndShowsOnThePlayer) {
    s.sent.clear();
    AnswerItemMove(s, ItemMove(1, 1, 0, kRoadWeaponCell));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0204, 0x0507}));
    const std::vector<uint8_t>& answer = s.sent[0].fields;
    ASSERT_EQ(answer.size(), 4u + 2 * 102 + 4);
    EXPECT_EQ(MovedSlot(answer, 0), "1/1 1/1 x1 Practice Sword");
    EXPECT_EQ(MovedSlot(answer, 1), "0/5 1/2 x1 Practice Axe");
    // The look: the player's id, the weapon cell, the axe.
    EXPECT_EQ(U32(s.sent[1].fields, 0), kPlayer);
    EXPECT_EQ(std::vector<uint8_t>(s.sent[1].fields.begin() + 4, s.sent[1].fields.begin() + 7),
              (std::vector<uint8_t>{kRoadWeaponCell, 1, 2}));
    EXPECT_EQ(s.notes.back(), "# game: equipped Practice Axe");
    ExpectClientReadsAll(s);

    // Taken off into an empty slot: the cell empties and the look goes.
    s.sent.clear();
    AnswerItemMove(s, ItemMove(0, kRoadWeaponCell, 2, 7));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0204, 0x0507}));
    EXPECT_EQ(MovedSlot(s.sent[0].fields, 0), "0/5 empty");
    EXPECT_EQ(MovedSlot(s.sent[0].fields, 1), "2/7 1/2 x1 Practice Axe");
    EXPECT_EQ(s.sent[1].fields[5], 0) << "no type in the weapon cell";
    // A plain move inside the bags sends no look.
    s.sent.clear();
    AnswerItemMove(s, ItemMove(1, 0, 3, 23));
    EXPECT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0204}));
    EXPECT_EQ(MovedSlot(s.sent[0].fields, 1), "3/23 25/1 x5 Healing Draught");
    ExpectClientReadsAll(s);
}

TEST_F(WorldRoadTest, MovesThatCannotBeAreRefusedAndChangeNothing) {
    const struct {
        const char* what;
        std::vector<uint8_t> request;
    } cases[] = {
        {"a potion worn", ItemMove(1, 0, 0, kRoadWeaponCell)},
        {"the axe worn as a jerkin", ItemMove(1, 1, 0, 1)},
        {"the sword swapped with a potion", ItemMove(0, kRoadWeaponCell, 1, 0)},
        {"from an empty slot", ItemMove(1, 9, 1, 10)},
        {"onto itself", ItemMove(1, 1, 1, 1)},
        {"past the last bag", ItemMove(1, 1, 6, 0)},
        {"past the bag's slots", ItemMove(1, 1, 1, 24)},
        {"past the equipment's cells", ItemMove(1, 1, 0, 17)},
        {"a short request", PacketWriter().U8(1).U8(1).U8(0).U8(5).Data()},
    };
    for (const auto& c : cases) {
        s.sent.clear();
        AnswerItemMove(s, c.request);
        EXPECT_TRUE(s.sent.empty()) << c.what;
        EXPECT_EQ(s.road.items.size(), std::size(kRoadItems)) << c.what;
        for (size_t i = 0; i < s.road.items.size(); ++i) {
            EXPECT_EQ(s.road.items[i].bag, kRoadItems[i].bag) << c.what;
            EXPECT_EQ(s.road.items[i].slot, kRoadItems[i].slot) << c.what;
        }
    }
    // The dead move nothing.
    s.road.dead = true;
    s.sent.clear();
    AnswerItemMove(s, ItemMove(1, 1, 0, kRoadWeaponCell));
    EXPECT_TRUE(s.sent.empty());
}

std::vector<uint8_t> ItemUse(uint8_t bag, uint8_t slot) {
    return PacketWriter().U8(bag).U8(slot).Data();
}

// The answer to a use (0x050A) as "user bag/slot type/typeId xcount".
std::string UseAnswer(const std::vector<uint8_t>& f) {
    return std::to_string(U32(f, 0)) + " " + std::to_string(f[4]) + "/" + std::to_string(f[5]) +
           " " + std::to_string(f[6]) + "/" + std::to_string(f[7]) + " x" + std::to_string(f[8]);
}

TEST_F(WorldRoadTest, ADraughtGivesBackHpUpToTheMaximumAndOneFewerStays) {
    s.road.hp = 400;
    s.sent.clear();
    AnswerItemUse(s, ItemUse(1, 0));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x050A, 0x0505}));
    ASSERT_EQ(s.sent[0].fields.size(), 9u);
    EXPECT_EQ(UseAnswer(s.sent[0].fields), "101 1/0 25/1 x4");
    EXPECT_EQ(U32(s.sent[1].fields, 0), kPlayer);
    EXPECT_EQ(U32(s.sent[1].fields, 4), 400 + kRoadPotionHeal);
    EXPECT_EQ(s.notes.back(), "# game: used Healing Draught, HP 400 -> 430, 4 left");
    ExpectClientReadsAll(s);

    // Near the maximum the draught fills the HP and no more.
    s.road.hp = kRoadPlayerMaxHp - 5;
    s.sent.clear();
    AnswerItemUse(s, ItemUse(1, 0));
    EXPECT_EQ(UseAnswer(s.sent[0].fields), "101 1/0 25/1 x3");
    EXPECT_EQ(U32(s.sent[1].fields, 4), kRoadPlayerMaxHp);
    EXPECT_EQ(s.road.hp, kRoadPlayerMaxHp);
}

TEST_F(WorldRoadTest, TheLastDraughtEmptiesItsSlot) {
    FindRoadItem(s.road, 1, 0)->count = 1;
    s.sent.clear();
    AnswerItemUse(s, ItemUse(1, 0));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x050A, 0x0505}));
    EXPECT_EQ(UseAnswer(s.sent[0].fields), "101 1/0 25/1 x0");
    EXPECT_EQ(FindRoadItem(s.road, 1, 0), nullptr);
    EXPECT_EQ(s.road.items.size(), std::size(kRoadItems) - 1);
    ExpectClientReadsAll(s);
    // Nothing is left to drink there.
    s.sent.clear();
    AnswerItemUse(s, ItemUse(1, 0));
    EXPECT_TRUE(s.sent.empty());
    EXPECT_EQ(s.notes.back(), "# game: item use refused");
}

TEST_F(WorldRoadTest, UsesThatCannotBeAreRefusedAndChangeNothing) {
    s.road.hp = 300;
    const struct {
        const char* what;
        std::vector<uint8_t> request;
    } cases[] = {
        {"the axe", ItemUse(1, 1)},
        {"an empty slot", ItemUse(1, 9)},
        {"the worn sword", ItemUse(0, kRoadWeaponCell)},
        {"past the last bag", ItemUse(6, 0)},
        {"past the bag's slots", ItemUse(1, 24)},
        {"a short request", PacketWriter().U8(1).Data()},
        {"a long request", PacketWriter().U8(1).U8(0).U8(0).Data()},
    };
    for (const auto& c : cases) {
        s.sent.clear();
        AnswerItemUse(s, c.request);
        EXPECT_TRUE(s.sent.empty()) << c.what;
        EXPECT_EQ(s.road.hp, 300u) << c.what;
        EXPECT_EQ(FindRoadItem(s.road, 1, 0)->count, 5) << c.what;
    }
    // The dead drink nothing.
    s.road.dead = true;
    s.sent.clear();
    AnswerItemUse(s, ItemUse(1, 0));
    EXPECT_TRUE(s.sent.empty());
    EXPECT_EQ(FindRoadItem(s.road, 1, 0)->count, 5);
}

TEST_F(WorldRoadTest, ThreeHitsKillTheMonsterWhichStrikesBackUntilItDies) {
    StillCrowd();
    s.sent.clear();
    // The first blow at once; asking again while the attack goes on adds none.
    AnswerMonsterAttack(s, AttackOn(kRoadMonsterId));
    AnswerMonsterAttack(s, AttackOn(kRoadMonsterId));
    TickWorldRoad(s, s.road.nextBlow - std::chrono::milliseconds(1));
    EXPECT_EQ(s.sent.size(), 3u);
    NextBlow();
    // Each hit: the hit, the monster's HP and its blow back, which carries its damage: the
    // player's points do not follow it, or the client would take the blow off twice.
    EXPECT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0503, 0x0305, 0x0605, 0x0503, 0x0305, 0x0605}));
    // Ordinary blows both ways: hits, not criticals.
    EXPECT_EQ(s.sent[0].fields[0], kRoadBlowHit);
    EXPECT_EQ(s.sent[2].fields[0], kRoadBlowHit);
    EXPECT_EQ(s.sent[3].fields[0], kRoadBlowHit);
    EXPECT_EQ(s.sent[5].fields[0], kRoadBlowHit);
    EXPECT_EQ(U32(s.sent[0].fields, 1), kPlayer);
    EXPECT_EQ(U32(s.sent[0].fields, 5), kRoadMonsterId);
    EXPECT_EQ(U16(s.sent[0].fields, 9), kRoadPlayerBlow);
    EXPECT_EQ(U32(s.sent[4].fields, 4), kRoadMonsterHp - 2 * kRoadPlayerBlow);
    EXPECT_EQ(U16(s.sent[5].fields, 9), kRoadMonsterBlow);
    EXPECT_EQ(s.road.hp, kRoadPlayerMaxHp - 2 * kRoadMonsterBlow);
    s.sent.clear();
    NextBlow();
    // The third: HP 0, then, as the blow lands on the client, the death (cause 0) and the
    // experience; no blow back. A death that came with the blow would find the monster still
    // lifted to the player's eye height for the blow's line of sight, and its body would stay
    // in the air. The player's points follow a while later, when the fight's last blows have
    // landed on the client.
    EXPECT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0503, 0x0305, 0x0606, 0x0207, 0x0505}));
    EXPECT_EQ(U32(s.sent[1].fields, 4), 0u);
    EXPECT_EQ(U32(s.sent[2].fields, 0), kRoadMonsterId);
    EXPECT_EQ(U32(s.sent[3].fields, 0), kRoadKillExperience);
    EXPECT_EQ(U32(s.sent[3].fields, 4), 0u);
    const std::chrono::milliseconds delays[] = {std::chrono::milliseconds(0),
                                                std::chrono::milliseconds(0), kRoadDeathAfterBlow,
                                                kRoadDeathAfterBlow};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.sent[i].delay, delays[i]) << i;
    }
    EXPECT_GT(kRoadDeathAfterBlow.count(), 0);
    EXPECT_EQ(s.sent[4].delay, kRoadPointsAfterKill);
    EXPECT_EQ(U32(s.sent[4].fields, 4), kRoadPlayerMaxHp - 2 * kRoadMonsterBlow);
    EXPECT_EQ(s.road.experience, kRoadPlayerExperience + kRoadKillExperience);
    EXPECT_EQ(s.road.attacking, 0u);
    ExpectClientReadsAll(s);
    // The attack ended with the kill; a dead monster, an unknown id and a short request take
    // none.
    s.sent.clear();
    NextBlow();
    AnswerMonsterAttack(s, AttackOn(kRoadMonsterId));
    AnswerMonsterAttack(s, AttackOn(12345));
    AnswerMonsterAttack(s, PacketWriter().U8(1).Data());
    EXPECT_TRUE(s.sent.empty());
}

TEST(WorldRoadBlows, GoRoundThreeHitsACriticalOfTwiceTheDamageAndAMiss) {
    uint32_t count = 0;
    const struct {
        uint8_t kind;
        uint16_t damage;
    } expected[] = {{kRoadBlowHit, 40},      {kRoadBlowHit, 40}, {kRoadBlowHit, 40},
                    {kRoadBlowCritical, 80}, {kRoadBlowMiss, 0}, {kRoadBlowHit, 40},
                    {kRoadBlowHit, 40},      {kRoadBlowHit, 40}, {kRoadBlowCritical, 80},
                    {kRoadBlowMiss, 0}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        const RoadBlow blow = NextRoadBlow(count, 40);
        EXPECT_EQ(blow.kind, expected[i].kind) << "blow " << i + 1;
        EXPECT_EQ(blow.damage, expected[i].damage) << "blow " << i + 1;
        EXPECT_EQ(count, i + 1);
    }
}

TEST_F(WorldRoadTest, ACriticalStrikesTwiceAsHardAndAMissLeavesThePointsAlone) {
    StillCrowd();
    // Three blows each way already struck: the next are criticals, then misses.
    s.road.playerBlows = 3;
    s.road.monsterBlows = 3;
    s.sent.clear();
    AnswerMonsterAttack(s, AttackOn(kRoadMonsterId));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0503, 0x0305, 0x0605}));
    EXPECT_EQ(s.sent[0].fields[0], kRoadBlowCritical);
    EXPECT_EQ(U16(s.sent[0].fields, 9), 2 * kRoadPlayerBlow);
    EXPECT_EQ(U32(s.sent[1].fields, 4), kRoadMonsterHp - 2 * kRoadPlayerBlow);
    EXPECT_EQ(s.sent[2].fields[0], kRoadBlowCritical);
    EXPECT_EQ(U16(s.sent[2].fields, 9), 2 * kRoadMonsterBlow);
    EXPECT_EQ(s.road.hp, kRoadPlayerMaxHp - 2 * kRoadMonsterBlow);
    s.sent.clear();
    NextBlow();
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0503, 0x0305, 0x0605}));
    EXPECT_EQ(s.sent[0].fields[0], kRoadBlowMiss);
    EXPECT_EQ(U16(s.sent[0].fields, 9), 0);
    EXPECT_EQ(U32(s.sent[1].fields, 4), kRoadMonsterHp - 2 * kRoadPlayerBlow);
    EXPECT_EQ(s.sent[2].fields[0], kRoadBlowMiss);
    EXPECT_EQ(U16(s.sent[2].fields, 9), 0);
    EXPECT_EQ(s.road.hp, kRoadPlayerMaxHp - 2 * kRoadMonsterBlow);
    ExpectClientReadsAll(s);
    // The round starts again with a hit, which kills.
    s.sent.clear();
    NextBlow();
    EXPECT_EQ(s.sent[0].fields[0], kRoadBlowHit);
    EXPECT_TRUE(s.road.monsters[0].dead);
}

TEST_F(WorldRoadTest, TheNeighbourGreetsOnceItsDetailsAreSent) {
    s.sent.clear();
    const std::vector<uint8_t> ask = PacketWriter().U32(kRoadNeighbourId).Data();
    AnswerCharacterDetails(s, ask);
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0303, 0x1101}));
    const std::u16string greeting = kRoadChatText;
    PacketWriter line;
    line.U32(kRoadNeighbourId).U8(static_cast<uint8_t>(greeting.size()));
    TextUnits(line, greeting);
    EXPECT_EQ(s.sent[1].fields, line.Data());
    ExpectClientReadsAll(s);
    // Asked again (the neighbour went out of sight and came back): the details only.
    s.sent.clear();
    AnswerCharacterDetails(s, ask);
    EXPECT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0303});
    // Another id gets nothing; a new entry into the world greets again.
    s.sent.clear();
    AnswerCharacterDetails(s, PacketWriter().U32(kRoadMonsterId).Data());
    EXPECT_TRUE(s.sent.empty());
    SendWorldRoad(s);
    s.sent.clear();
    AnswerCharacterDetails(s, ask);
    EXPECT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0303, 0x1101}));
}

TEST_F(WorldRoadTest, TheWandererKillsThePlayerWhoComesBackOnlyWhenDead) {
    StillCrowd();
    // Before dying, a revival request changes nothing.
    s.sent.clear();
    AnswerRevive(s, PacketWriter().U8(kRoadReviveHere).Data());
    EXPECT_TRUE(s.sent.empty());
    // 450 HP against blows of 160: the third blow back is the death, by the wanderer (whose 400
    // HP outlast three hits).
    AnswerMonsterAttack(s, AttackOn(kRoadWandererId));
    NextBlow();
    EXPECT_EQ(s.Last(0x0504), nullptr);
    NextBlow();
    ASSERT_NE(s.Last(0x0504), nullptr);
    EXPECT_EQ(U32(s.Last(0x0504)->fields, 0), kPlayer);
    EXPECT_EQ(U32(s.Last(0x0504)->fields, 5), kRoadWandererId);
    EXPECT_EQ(s.road.hp, 0u);
    EXPECT_TRUE(s.road.dead);
    // The dead attack nothing, and their attack has ended.
    s.sent.clear();
    AnswerMonsterAttack(s, AttackOn(kRoadMonsterId));
    NextBlow();
    EXPECT_TRUE(s.sent.empty());
    // A request of no way the death view offers is refused.
    for (const std::vector<uint8_t>& wrong :
         {PacketWriter().U8(0).Data(), PacketWriter().U8(5).Data(), PacketWriter().Data(),
          PacketWriter().U8(kRoadReviveHere).U8(0).Data()}) {
        AnswerRevive(s, wrong);
    }
    EXPECT_TRUE(s.sent.empty());
    EXPECT_TRUE(s.road.dead);
    EXPECT_EQ(s.notes.back(), "# game: revival refused");
    // The revival: back on the ground at the start (kind 3) with the experience, full HP.
    AnswerRevive(s, PacketWriter().U8(kRoadReviveHere).Data());
    EXPECT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0551, 0x0505}));
    const std::vector<uint8_t>& revival = s.sent[0].fields;
    EXPECT_EQ(U32(revival, 0), kPlayer);
    EXPECT_EQ(revival[4], 3);
    EXPECT_EQ(U32(revival, 5), kRoadPlayerExperience);
    EXPECT_EQ(U32(s.sent[1].fields, 4), kRoadPlayerMaxHp);
    EXPECT_FALSE(s.road.dead);
    ExpectClientReadsAll(s);
}

// The death view's ways back: revive and rebirth at the start point, an item's revival where
// the player fell.
TEST_F(WorldRoadTest, EachWayBackToLifeComesBackWhereItSays) {
    // A rebirth comes after a wait; the others at once.
    const struct {
        uint8_t request;
        uint8_t revival;
        bool atStart;
        bool later;
    } cases[] = {{kRoadReviveHere, 3, true, false},
                 {kRoadReviveRebirth, 3, true, true},
                 {kRoadReviveItem, 4, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.request));
        StillCrowd();
        s.road.x = 120.0f;
        s.road.z = 90.0f;
        s.road.hp = 10;
        KillRoadPlayer(s, s.road, kRoadWandererId);
        ASSERT_TRUE(s.road.dead);
        s.sent.clear();
        AnswerRevive(s, PacketWriter().U8(c.request).Data());
        // An item's revival tells the slot of the feather it used.
        ASSERT_EQ(s.Opcodes(), c.request == kRoadReviveItem
                                   ? (std::vector<uint16_t>{0x0551, 0x0505, 0x0206})
                                   : (std::vector<uint16_t>{0x0551, 0x0505}));
        for (const Sent& m : s.sent) {
            EXPECT_EQ(m.delay > std::chrono::seconds(1), c.later) << std::hex << m.opcode;
        }
        EXPECT_EQ(s.sent[0].delay, s.sent[1].delay) << "the points with the revival";
        const std::vector<uint8_t>& revival = s.sent[0].fields;
        EXPECT_EQ(revival[4], c.revival);
        float x = 0.0f, z = 0.0f;
        std::memcpy(&x, revival.data() + 9, 4);
        std::memcpy(&z, revival.data() + 17, 4);
        EXPECT_EQ(x, c.atStart ? kRoadStartX : 120.0f);
        EXPECT_EQ(z, c.atStart ? kRoadStartZ : 90.0f);
        EXPECT_EQ(s.road.hp, kRoadPlayerMaxHp);
        EXPECT_FALSE(s.road.dead);
        ExpectClientReadsAll(s);
    }
}

// Each revival by an item uses up one feather: the stack counts down, the last one leaves its
// slot empty, and with none left the item's revival is refused and the player stays dead.
TEST_F(WorldRoadTest, AnItemsRevivalUsesUpAFeatherAndNoneLeftIsRefused) {
    const RoadItem* stack = FindRoadItem(s.road, 5, 0);
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->type, kRoadFeatherType);
    ASSERT_EQ(stack->count, kRoadFeathers);
    for (int left = kRoadFeathers - 1; left >= 0; --left) {
        SCOPED_TRACE(left);
        KillRoadPlayer(s, s.road, kRoadWandererId);
        s.sent.clear();
        AnswerRevive(s, PacketWriter().U8(kRoadReviveItem).Data());
        ASSERT_NE(s.Last(0x0206), nullptr);
        EXPECT_EQ(s.Last(0x0206)->fields,
                  left > 0 ? PacketWriter()
                                 .U8(5)
                                 .U8(0)
                                 .U8(kRoadFeatherType)
                                 .U8(kRoadFeatherTypeId)
                                 .U8(static_cast<uint8_t>(left))
                                 .Data()
                           : PacketWriter().U8(5).U8(0).U8(0).U8(0).U8(0).Data());
        EXPECT_FALSE(s.road.dead);
        ExpectClientReadsAll(s);
    }
    EXPECT_EQ(FindRoadItem(s.road, 5, 0), nullptr);
    KillRoadPlayer(s, s.road, kRoadWandererId);
    s.sent.clear();
    AnswerRevive(s, PacketWriter().U8(kRoadReviveItem).Data());
    EXPECT_TRUE(s.sent.empty());
    EXPECT_TRUE(s.road.dead);
    EXPECT_EQ(s.notes.back(), "# game: revival refused: no revival item in the bags");
    // The other ways back need no item.
    AnswerRevive(s, PacketWriter().U8(kRoadReviveHere).Data());
    EXPECT_FALSE(s.road.dead);
}

// Until the player first moves the zone holds still, however long it stands; the first move
// sets the walker and the wanderer going a step's time later, and later moves keep their pace.
TEST_F(WorldRoadTest, TheWalkerAndTheWandererSetOffWithThePlayersFirstMove) {
    s.sent.clear();
    TickWorldRoad(s, start + 10 * kRoadWanderStep);
    EXPECT_TRUE(s.sent.empty()) << "the crowd stands before the player moves";

    const std::vector<uint8_t> step = PacketWriter()
                                          .U8(0x80)
                                          .U16(0)
                                          .F32(kRoadStartX)
                                          .F32(kRoadStartY)
                                          .F32(kRoadStartZ + 1.0f)
                                          .Data();
    const Clock::time_point before = Clock::now();
    AnswerMove(s, step);
    const Clock::time_point after = Clock::now();
    ASSERT_TRUE(s.road.crowdMoving);
    EXPECT_GE(s.road.nextWalk, before + kRoadWalkStep);
    EXPECT_LE(s.road.nextWalk, after + kRoadWalkStep);
    EXPECT_GE(s.road.nextWander, before + kRoadWanderStep);
    EXPECT_LE(s.road.nextWander, after + kRoadWanderStep);
    const Clock::time_point walk = s.road.nextWalk;
    AnswerMove(s, step);
    EXPECT_EQ(s.road.nextWalk, walk) << "a later move keeps the pace";

    s.sent.clear();
    TickWorldRoad(s, walk - std::chrono::milliseconds(1));
    EXPECT_TRUE(s.sent.empty());
    TickWorldRoad(s, walk);
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0501});
    EXPECT_EQ(U32(s.sent[0].fields, 0), kRoadNeighbourId);
}

TEST_F(WorldRoadTest, TheWalkerGoesRoundItsLoopAndTheWandererToAndFro) {
    StartRoadCrowd(s.road, start);
    s.sent.clear();
    TickWorldRoad(s, start + kRoadWalkStep / 2);
    EXPECT_TRUE(s.sent.empty()) << "nothing due yet";
    std::vector<std::pair<float, float>> corners;
    Clock::time_point now = start;
    for (int step = 0; step < 5; ++step) {
        now += kRoadWalkStep;
        TickWorldRoad(s, now);
    }
    int wanders = 0;
    for (const Sent& m : s.sent) {
        if (m.opcode == 0x0501) {
            EXPECT_EQ(U32(m.fields, 0), kRoadNeighbourId);
            float x = 0, z = 0;
            std::memcpy(&x, m.fields.data() + 7, 4);
            std::memcpy(&z, m.fields.data() + 15, 4);
            corners.push_back({x, z});
        } else if (m.opcode == 0x0603) {
            ++wanders;
            EXPECT_EQ(U32(m.fields, 0), kRoadWandererId);
        }
    }
    ASSERT_EQ(corners.size(), 5u);
    // Corners 1, 2, 3, 0, 1: a closed loop of four sides of equal length.
    for (int i = 0; i < 5; ++i) {
        float x = 0, z = 0;
        RoadLoopCorner(i + 1, x, z);
        EXPECT_FLOAT_EQ(corners[static_cast<size_t>(i)].first, x) << i;
        EXPECT_FLOAT_EQ(corners[static_cast<size_t>(i)].second, z) << i;
    }
    // The facing of the first leg (straight south, -z): 180 degrees.
    EXPECT_EQ(U16(s.sent[0].fields, 5), 180);
    EXPECT_EQ(wanders, 2) << "every three seconds over six";
    ExpectClientReadsAll(s);
}

TEST_F(WorldRoadTest, WalkingAwayEndsTheAttackAndStandingStillDoesNot) {
    StillCrowd();
    AnswerMonsterAttack(s, AttackOn(kRoadMonsterId));
    // A stop where the player stands: the attack goes on.
    AnswerMove(s, PacketWriter()
                      .U8(0)
                      .U16(0)
                      .F32(kRoadStartX)
                      .F32(kRoadStartY)
                      .F32(kRoadStartZ + 0.2f)
                      .Data());
    s.sent.clear();
    NextBlow();
    EXPECT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0503, 0x0305, 0x0605}));
    // A step of a metre away: no more blows.
    AnswerMove(s, PacketWriter()
                      .U8(0x80)
                      .U16(0)
                      .F32(kRoadStartX)
                      .F32(kRoadStartY)
                      .F32(kRoadStartZ + 1.2f)
                      .Data());
    s.sent.clear();
    NextBlow();
    EXPECT_EQ(s.Opcodes(), (std::vector<uint16_t>{}));
    EXPECT_EQ(s.road.attacking, 0u);
}

TEST_F(WorldRoadTest, AKilledMonstersBodyGoesAndTheMonsterComesBack) {
    StillCrowd();
    AnswerMonsterAttack(s, AttackOn(kRoadMonsterId));
    NextBlow();
    NextBlow();
    ASSERT_TRUE(s.road.monsters[0].dead);
    const Clock::time_point killed = s.road.monsters[0].killedAt;
    s.sent.clear();
    TickWorldRoad(s, killed + kRoadBodyTime);
    EXPECT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0602}));
    TickWorldRoad(s, killed + kRoadBodyTime + std::chrono::milliseconds(10));
    EXPECT_EQ(s.sent.size(), 1u) << "the body goes once";
    TickWorldRoad(s, killed + kRoadRespawnTime);
    EXPECT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0602, 0x0601, 0x0608}));
    // Back with its appearance effect and full HP.
    EXPECT_EQ(s.sent[1].fields[4], 1);
    EXPECT_EQ(U32(s.sent[2].fields, 4), kRoadMonsterHp);
    EXPECT_EQ(U32(s.sent[2].fields, 8), kRoadMonsterHp);
    EXPECT_FALSE(s.road.monsters[0].dead);
    ExpectClientReadsAll(s);
}

TEST(WorldRoadRequests, TheServerAnswersTheWorldRequestsByName) {
    const struct {
        uint16_t opcode;
        const char* name;
    } rows[] = {{0x0501, "SendChar_Move"},     {0x0503, "SendAttack_Op0503"},
                {0x0553, "SendChar_Revive"},   {0x0204, "SendItem_Move"},
                {0x050A, "SendItem_Use"},      {0x0902, "SendQuest_Start"},
                {0x0903, "SendQuest_Complete"}};
    for (const auto& row : rows) {
        const PracticeRow* found = FindPracticeRow(PracticePort::Game, row.opcode);
        ASSERT_NE(found, nullptr) << row.name;
        EXPECT_STREQ(found->name, row.name);
        EXPECT_NE(found->answer, nullptr) << row.name;
    }
}

TEST(WorldRoadRequests, WithoutTheRoadMovesAndAttacksGetNoAnswer) {
    RecordingSession s;
    AnswerMove(s, PacketWriter().U8(0).U16(0).F32(1).F32(2).F32(3).Data());
    AnswerMonsterAttack(s, AttackOn(kRoadMonsterId));
    AnswerItemUse(s, ItemUse(1, 0));
    AnswerQuestStart(s, PacketWriter().U32(kRoadQuestNpcId).U16(kRoadQuestId).Data());
    AnswerQuestComplete(s, PacketWriter().U32(kRoadQuestNpcId).U16(kRoadQuestId).Data());
    TickWorldRoad(s, Clock::now() + std::chrono::hours(1));
    EXPECT_TRUE(s.sent.empty());
}

}  // namespace
