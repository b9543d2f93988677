// The practice road's travel without a socket: the gate keeper standing in the zone and its
// moves for a fare, the waypoint stone's kept place and the return to it, each answer read back
// through the client's own decoders; the PvP zone move to the obelisk field and back, the field's
// entry keeping what the player has; and the requests that cannot be answered so, refused as the
// client expects or not answered at all, changing nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/net/testserver/world_road_fixture.h"
#include "tools/testserver/world_map.h"
#include "tools/testserver/world_travel.h"
#include "tools/writers/packet_writer.h"

namespace {

using namespace velmor::practice;
using namespace velmor::practice::road_test;
using velmor::test::PacketWriter;

// A 13-byte gate move: the keeper's id, the destination's index, the keeper's type and four zero
// bytes.
std::vector<uint8_t> GateMove(uint32_t keeper, uint8_t destination, uint32_t keeperType) {
    return PacketWriter().U32(keeper).U8(destination).U32(keeperType).U32(0).Data();
}

// A 15-byte request to keep a place: the stone's place slot, the map and the three coordinates,
// with the height in the middle.
std::vector<uint8_t> KeepPlace(uint8_t slot, uint16_t map, float x, float y, float z) {
    return PacketWriter().U8(slot).U16(map).F32(x).F32(y).F32(z).Data();
}

// Names the stone by its bag and slot, then the kept place to return to. That place is four bytes
// wide here, though `KeepPlace` sends the same number as a single byte.
std::vector<uint8_t> ReturnTo(uint8_t bag, uint8_t slot, uint32_t place) {
    return PacketWriter().U8(bag).U8(slot).U32(place).Data();
}

// The 0x020C answer as its code and money.
std::string GateAnswer(const Sent& m) {
    // The code is byte 0 and the money the four bytes after it, so a paid move can read "1 7754".
    // Nothing here checks the length, so callers first make sure that a message was sent.
    return std::to_string(m.fields[0]) + " " + std::to_string(U32(m.fields, 1));
}

using WorldTravelTest = EnteredRoadTest;

// Enters the world itself and keeps the entry's messages, because they are what it looks through.
TEST(WorldTravelEntryTest, TheGateKeeperStandsInTheZoneAndTheStoneLiesInTheBags) {
    RecordingSession s;
    s.road.playerId = kPlayer;
    SendWorldRoad(s);
    const auto keeper = std::find_if(s.sent.begin(), s.sent.end(), [](const Sent& m) {
        return m.opcode == 0x0E01 && U32(m.fields, 0) == kRoadGateKeeperId;
    });
    // An assertion that stops the test, since the lines below read through the iterator.
    ASSERT_NE(keeper, s.sent.end());
    EXPECT_EQ(keeper->fields[4], kRoadGateKeeperKind);
    EXPECT_EQ(U16(keeper->fields, 5), kRoadGateKeeperType);
    const RoadItem* stone = FindRoadItem(s.road, kRoadStoneBag, kRoadStoneSlot);
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(stone->type, kRoadStoneType);
    EXPECT_EQ(stone->typeId, kRoadStoneTypeId);
    ExpectClientReadsAll(s);
}

TEST_F(WorldTravelTest, TheGateKeeperTakesTheFareAndCarriesThePlayer) {
    // A fight is set going first, so that there is something for the move to break off.
    s.road.attacking = kRoadMonsterId;
    AnswerGateKeeperMove(s, GateMove(kRoadGateKeeperId, 1, kRoadGateKeeperType));

    // Destination 1 is the Old Well, whose fare of 23 takes the money from 7777 to 7754.
    const RoadGateDestination& well = kRoadGateDestinations[1];
    // The gate's answer with the new money comes before the teleport.
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x020C, 0x020B}));
    ExpectClientReadsAll(s);
    EXPECT_EQ(GateAnswer(s.sent[0]), "1 " + std::to_string(kRoadPlayerMoney - well.fare));
    // The teleport's height is the road's start height; of the destination only x and z are used.
    EXPECT_EQ(
        s.sent[1].fields,
        PacketWriter().U32(kPlayer).U16(kRoadZone).F32(well.x).F32(kRoadStartY).F32(well.z).Data());
    EXPECT_EQ(s.road.money, kRoadPlayerMoney - well.fare);
    EXPECT_FLOAT_EQ(s.road.x, well.x);
    EXPECT_FLOAT_EQ(s.road.z, well.z);
    EXPECT_EQ(s.road.attacking, 0u) << "the fight is broken off";
    EXPECT_EQ(s.notes.back(),
              "# game: gate move to Old Well, the player at 104.0, 90.0, money 7777 -> 7754");
}

TEST_F(WorldTravelTest, GateMovesThatCannotBeAreRefusedAndChangeNothing) {
    // The codes tell the refusals apart: 2 when the fare cannot be paid, 3 for a wrong
    // destination, keeper, keeper type or a dead player. A refusal also repeats the player's money
    // unchanged, as in "2 12" for a player with 12.
    const struct {
        const char* what;
        std::vector<uint8_t> fields;
        uint32_t money;
        bool dead;
        std::vector<uint16_t> answers;
        std::string answer;  // the 0x020C's code and money, when one is sent
    } kCases[] = {
        {"too little money",
         GateMove(kRoadGateKeeperId, 0, kRoadGateKeeperType),
         12,
         false,
         {0x020C},
         "2 12"},
        {"a destination past the record's",
         GateMove(kRoadGateKeeperId, 2, kRoadGateKeeperType),
         kRoadPlayerMoney,
         false,
         {0x020C},
         "3 7777"},
        {"another NPC",
         GateMove(kRoadNpcId, 0, kRoadGateKeeperType),
         kRoadPlayerMoney,
         false,
         {0x020C},
         "3 7777"},
        {"another keeper type",
         GateMove(kRoadGateKeeperId, 0, 2),
         kRoadPlayerMoney,
         false,
         {0x020C},
         "3 7777"},
        {"a dead player",
         GateMove(kRoadGateKeeperId, 0, kRoadGateKeeperType),
         kRoadPlayerMoney,
         true,
         {0x020C},
         "3 7777"},
        {"a short request", {0x67, 0x03, 0, 0, 0}, kRoadPlayerMoney, false, {}, ""},
    };
    // Money, death and position are set anew for each case, so no case depends on what an earlier
    // one left behind.
    for (const auto& c : kCases) {
        s.sent.clear();
        s.road.money = c.money;
        s.road.dead = c.dead;
        s.road.x = kRoadStartX;
        AnswerGateKeeperMove(s, c.fields);
        EXPECT_EQ(s.Opcodes(), c.answers) << c.what;
        // The short request sends nothing, so there is no answer to read for it.
        if (!s.sent.empty()) {
            EXPECT_EQ(GateAnswer(s.sent[0]), c.answer) << c.what;
        }
        EXPECT_EQ(s.road.money, c.money) << c.what;
        EXPECT_FLOAT_EQ(s.road.x, kRoadStartX) << c.what;
        ExpectClientReadsAll(s);
    }
}

TEST_F(WorldTravelTest, TheStoneKeepsAPlaceAndCarriesThePlayerBackToIt) {
    // Nothing kept yet: the return is refused.
    AnswerSavePosMove(s, ReturnTo(kRoadStoneBag, kRoadStoneSlot, 1));
    // A refused return comes back under 0x0220, the opcode that also answers the keeping of a
    // place, and not under the 0x0222 of a return that works.
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0220});
    EXPECT_EQ(s.sent[0].fields[0], 1) << "refused";

    s.sent.clear();
    AnswerSavePosStore(s, KeepPlace(1, kRoadZone, 131.5f, 0.9f, -94.25f));
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0220});
    // Byte 0 is 0 for a place kept and 1 for a refusal; after it the slot, the map and the
    // coordinates are echoed as they were sent.
    EXPECT_EQ(s.sent[0].fields,
              PacketWriter().U8(0).U8(1).U16(kRoadZone).F32(131.5f).F32(0.9f).F32(-94.25f).Data());
    // -94.25 lies exactly halfway between two single decimals and is written as -94.2, rounded to
    // the even digit.
    EXPECT_EQ(s.notes.back(), "# game: waypoint 1 kept at 131.5, -94.2");

    s.sent.clear();
    // A gate move in between must leave the kept place alone: the return still goes to 131.5,
    // -94.25 and not to the gate's destination.
    AnswerGateKeeperMove(s, GateMove(kRoadGateKeeperId, 0, kRoadGateKeeperType));
    s.sent.clear();
    AnswerSavePosMove(s, ReturnTo(kRoadStoneBag, kRoadStoneSlot, 1));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0222, 0x020B}));
    // The return is told first, with the player's id and the place's slot, and the teleport
    // follows it.
    EXPECT_EQ(s.sent[0].fields, PacketWriter().U32(kPlayer).U8(1).Data());
    EXPECT_EQ(s.sent[1].fields,
              PacketWriter().U32(kPlayer).U16(kRoadZone).F32(131.5f).F32(0.9f).F32(-94.25f).Data());
    EXPECT_FLOAT_EQ(s.road.x, 131.5f);
    EXPECT_FLOAT_EQ(s.road.z, -94.25f);
    EXPECT_NE(FindRoadItem(s.road, kRoadStoneBag, kRoadStoneSlot), nullptr) << "the stone stays";
    ExpectClientReadsAll(s);
}

TEST_F(WorldTravelTest, PlacesAndReturnsThatCannotBeAreRefusedAndChangeNothing) {
    // A valid place is kept beforehand, so the refused returns below cannot be put down to there
    // being nothing to return to.
    AnswerSavePosStore(s, KeepPlace(1, kRoadZone, 100, 0.9f, 100));
    // A copy, not a reference, so that a change to the session's travel state would show against
    // it.
    const RoadTravelState kept = s.road.travel;
    // Comparisons such as less-than are false for NaN, so a coordinate like this can slip through
    // a plain range check; it has to be refused like any other bad place.
    const float nan = std::nanf("");
    // The two short requests expect no answer at all, while the rest expect a 0x0220 refusal. The
    // bag past the five is paired with the stone's real slot, so only the bag is wrong there.
    const struct {
        const char* what;
        bool store;  // a place kept, else a return
        std::vector<uint8_t> fields;
        bool dead;
        std::vector<uint16_t> answers;
    } kCases[] = {
        {"slot 0", true, KeepPlace(0, kRoadZone, 1, 1, 1), false, {0x0220}},
        {"a slot past the stone's", true, KeepPlace(2, kRoadZone, 1, 1, 1), false, {0x0220}},
        {"another map", true, KeepPlace(1, 7, 1, 1, 1), false, {0x0220}},
        {"a coordinate that is no number",
         true,
         KeepPlace(1, kRoadZone, nan, 1, 1),
         false,
         {0x0220}},
        {"a short place", true, {1, 1, 0}, false, {}},
        {"a return from a slot without the stone", false, ReturnTo(1, 5, 1), false, {0x0220}},
        {"a return from a bag past the five",
         false,
         ReturnTo(9, kRoadStoneSlot, 1),
         false,
         {0x0220}},
        {"a return to a slot past the stone's",
         false,
         ReturnTo(kRoadStoneBag, kRoadStoneSlot, 2),
         false,
         {0x0220}},
        {"a dead player's return",
         false,
         ReturnTo(kRoadStoneBag, kRoadStoneSlot, 1),
         true,
         {0x0220}},
        {"a short return", false, {kRoadStoneBag, kRoadStoneSlot}, false, {}},
    };
    for (const auto& c : kCases) {
        s.sent.clear();
        s.road.dead = c.dead;
        s.road.x = kRoadStartX;
        if (c.store) {
            AnswerSavePosStore(s, c.fields);
        } else {
            AnswerSavePosMove(s, c.fields);
        }
        EXPECT_EQ(s.Opcodes(), c.answers) << c.what;
        if (!s.sent.empty()) {
            EXPECT_EQ(s.sent[0].fields[0], 1) << c.what << ": refused";
        }
        // The kept x is 100 while the refused places mostly carry 1, so a place stored by mistake
        // would show here; the map check does the same for the request with map 7.
        EXPECT_FLOAT_EQ(s.road.travel.x, kept.x) << c.what;
        EXPECT_EQ(s.road.travel.map, kept.map) << c.what;
        EXPECT_FLOAT_EQ(s.road.x, kRoadStartX) << c.what;
        ExpectClientReadsAll(s);
    }
}

// The map's number and eight zero bytes, ten in all. The last test of the file sends the number
// alone to get a request that is too short.
std::vector<uint8_t> PvpMove(uint16_t map) {
    return PacketWriter().U16(map).Zeros(8).Data();
}

// The four bytes are read as an integer and its bits copied into a float; `memcpy` does this
// without breaking the aliasing rules, as a pointer cast would.
float F32At(const std::vector<uint8_t>& b, size_t at) {
    const uint32_t bits = U32(b, at);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The 0x020B answer as "id map x z".
std::string Teleport(const Sent& m) {
    // The id is at byte 0, the map at 4, x at 6 and z at 14. The height at byte 10 is left out, so
    // comparing these texts says nothing about it, and positions are compared only to one decimal.
    char text[64];
    std::snprintf(text, sizeof text, "%u %u %.1f %.1f", U32(m.fields, 0), U16(m.fields, 4),
                  F32At(m.fields, 6), F32At(m.fields, 14));
    return text;
}

TEST_F(WorldTravelTest, ThePvpZoneMoveCarriesThePlayerToTheObeliskFieldAndBack) {
    // To the field: the player put at its arrival; the client loads it and asks for itself.
    s.road.inParty = true;
    // Party and money are both moved off their starting values, so an entry that started afresh
    // would be noticed: 7737 must stay 7737 and not go back to 7777.
    s.road.money = kRoadPlayerMoney - 40;
    AnswerPvpZoneMove(s, PvpMove(kRoadObeliskZone));
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x020B});
    char there[64];
    // The expected text is built with the same format as `Teleport`, so both sides are rounded
    // alike.
    std::snprintf(there, sizeof there, "%u %u %.1f %.1f", kPlayer, kRoadObeliskZone,
                  kRoadObeliskArrivalX, kRoadObeliskArrivalZ);
    EXPECT_EQ(Teleport(s.sent[0]), there);
    EXPECT_EQ(s.notes.back(), "# game: PvP zone move to map 69: the player carried to the obelisk field");
    ExpectClientReadsAll(s);

    // The field's entry: the player's points and look and the obelisks, nobody else; the bags,
    // the money and the party stay.
    s.sent.clear();
    // The move itself sends only the teleport. This call plays the client asking for the zone once
    // it has loaded.
    SendWorldRoad(s);
    // The obelisks' message is 27 bytes: their count, then for each its id, the letter of the side
    // that holds it and two zero numbers, 13 bytes apiece.
    EXPECT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0505, 0x0507, 0x2101}));
    // Two obelisks, held by the two sides: the client's war state on the field is 2.
    EXPECT_EQ(s.sent[2].fields,
              PacketWriter().U8(2).U32(1).U8('f').U32(0).U32(0).U32(2).U8('e').U32(0).U32(0).Data());
    EXPECT_EQ(s.road.travel.zone, kRoadObeliskZone);
    EXPECT_EQ(s.road.money, kRoadPlayerMoney - 40);
    EXPECT_TRUE(s.road.inParty);
    EXPECT_FLOAT_EQ(s.road.x, kRoadObeliskArrivalX);
    ExpectClientReadsAll(s);

    // The field itself cannot be asked for again; the meadow can.
    s.sent.clear();
    // A refused zone move is answered with 0x020C, the opcode of the gate keeper's answer, and no
    // teleport follows.
    AnswerPvpZoneMove(s, PvpMove(kRoadObeliskZone));
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x020C});
    EXPECT_EQ(s.notes.back(),
              "# game: PvP zone move to map 69 turned down: the player is there already");
    s.sent.clear();
    AnswerPvpZoneMove(s, PvpMove(kRoadMeadowZone));
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x020B});
    char back[64];
    // Coming back puts the player at the road's start, not at the point from which it left the
    // meadow.
    std::snprintf(back, sizeof back, "%u %u %.1f %.1f", kPlayer, kRoadMeadowZone, kRoadStartX,
                  kRoadStartZ);
    EXPECT_EQ(Teleport(s.sent[0]), back);
    s.sent.clear();
    SendWorldRoad(s);
    EXPECT_EQ(s.road.travel.zone, kRoadMeadowZone);
    EXPECT_GT(std::count_if(s.sent.begin(), s.sent.end(),
                            [](const Sent& m) { return m.opcode == 0x0E01; }),
              0)
        << "the meadow's people are back";
    // The obelisks belong to the field's entry alone and must not be sent again on the meadow.
    EXPECT_EQ(std::count_if(s.sent.begin(), s.sent.end(),
                            [](const Sent& m) { return m.opcode == 0x2101; }),
              0);
    EXPECT_TRUE(s.road.inParty);
    EXPECT_EQ(s.road.money, kRoadPlayerMoney - 40);

    // A later entry into the world (not a zone move) starts afresh.
    s.sent.clear();
    // A zone move is good for one entry only. The entry above used it up, so this one, with no
    // move before it, drops the party.
    SendWorldRoad(s);
    EXPECT_FALSE(s.road.inParty);
}

TEST_F(WorldTravelTest, PvpZoneMovesThatCannotBeAreTurnedDownWithTheZoneMovesRefusal) {
    // Map 3 is unknown to the practice world, and the meadow is where the player already stands.
    // The dead player asks for the field, which a living one may enter, so only its death can be
    // the reason.
    const struct {
        const char* what;
        uint16_t map;
        bool dead;
        std::string note;
    } kCases[] = {
        {"the marsh", 3, false,
         "# game: PvP zone move to map 3 turned down: the practice world has no such zone"},
        {"the meadow itself", kRoadMeadowZone, false,
         "# game: PvP zone move to map 1 turned down: the player is there already"},
        {"a dead player's", kRoadObeliskZone, true,
         "# game: PvP zone move to map 69 turned down: the player is dead"},
    };
    for (const auto& c : kCases) {
        s.sent.clear();
        s.road.dead = c.dead;
        AnswerPvpZoneMove(s, PvpMove(c.map));
        ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x020C}) << c.what;
        // Code 12 is the refusal used for zone moves, with 0 in the place of the money, unlike the
        // gate keeper's refusals, which give the real amount.
        EXPECT_EQ(GateAnswer(s.sent[0]), "12 0") << c.what;
        EXPECT_EQ(s.notes.back(), c.note) << c.what;
        EXPECT_EQ(s.road.travel.zone, kRoadMeadowZone) << c.what;
        // A refused move leaves no arrival pending for the next entry.
        EXPECT_FALSE(s.road.travel.arriving) << c.what;
        ExpectClientReadsAll(s);
    }

    s.sent.clear();
    // The player is still dead from the last case, yet a full request from a dead player was
    // answered above, so the silence here comes from the missing eight bytes.
    AnswerPvpZoneMove(s, PacketWriter().U16(kRoadObeliskZone).Data());
    EXPECT_TRUE(s.sent.empty()) << "a short request gets no answer";
}

}  // namespace
