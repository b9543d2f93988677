// The requests of the world, items and character details, byte for byte.

#include "net/requests/world_requests.h"

#include <cmath>
#include <limits>

#include "tests/net/requests/request_table.h"

using velmor::test::ExpectRequests;
using velmor::test::InstalledHandler;
using velmor::test::ScriptedChecks;

// Checks the records of the world, item, dungeon and target senders, and the two situations in
// which a sender holds a request back. Plain rows go through ExpectRequests, where an empty record
// string means that nothing may be sent. An equipment move takes one step more: SendItem_Move asks
// the handler installed on the server connection, and the answer decides whether a record leaves.
// The saved position depends on its own coordinates instead.
TEST(WorldRequests, EachRequestIsSentByteForByte) {
    // Both bytes of each value are equal, so the stats row proves the order of the six values but
    // not their byte order.
    const uint16_t points[6] = {0x0101, 0x0202, 0x0303, 0x0404, 0x0505, 0x0606};
    const uint8_t sex[6] = {1, 2, 3, 4, 5, 6};
    const uint32_t values[2] = {0x11223344, 0xA0B0C0D0};
    // Some records hold more or less than the arguments suggest. The gate keeper row ends with
    // four zero bytes and the pvp zone row with eight, none of them passed in, while the dungeon
    // move keeps just 02 of 0x0102. Floats go out as their IEEE bits, low byte first: 1.0f is
    // 0x3f800000 and appears as 0000803f. A count of 0 allows a null pointer, as in the second
    // 021F row.
    ExpectRequests({
        {"self", [] { return SendChar_RequestSelf(); }, "0102"},
        {"item move", [] { return SendItem_Move(2, 3, 4, 5, 0x11223344, 0); },
         "0402 02 03 04 05 44332211 00000000"},
        {"pick up", [] { return SendItem_PickUp(0xDEADBEEF); }, "0502 efbeadde"},
        {"0206", [] { return SendItem_Op0206(1, 2, 3); }, "0602 010203"},
        {"stats", [&] { return SendStat_Distribute(points); },
         "0802 0101 0202 0303 0404 0505 0606"},
        {"learn", [] { return SendSkill_Learn(0x1234, 7); }, "0902 3412 07"},
        {"020A", [] { return SendWorld_Op020A(9); }, "0a02 09"},
        {"gate keeper", [] { return SendGateKeeper_Move(0x01020304, 5, 0x0A0B); },
         "0c02 04030201 05 0b0a0000 00000000"},
        {"store money", [] { return SendStore_Money(1, 0x00C0FFEE); }, "0d02 01 eeffc000"},
        {"move lock", [] { return SendMoveLockAck(); }, "1202"},
        {"reset stats", [] { return SendSkillStatReset_Stats(); }, "1402"},
        {"reset skills", [] { return SendSkillStatReset_Skills(); }, "1502"},
        {"ride", [] { return SendRide_Request(); }, "1602"},
        {"0218", [] { return SendNpc_Op0218(); }, "1802"},
        {"0219", [] { return SendWar_Op0219(); }, "1902"},
        {"021A", [] { return SendWar_Op021A(); }, "1a02"},
        {"021C", [] { return SendWorld_Op021C(); }, "1c02"},
        {"021D", [] { return SendWorld_Op021D(0x55667788); }, "1d02 88776655"},
        {"021E", [] { return SendWorld_Op021E(1); }, "1e02 01"},
        {"021F two", [&] { return SendItem_Op021F(2, values); }, "1f02 02 44332211 d0c0b0a0"},
        {"021F none", [] { return SendItem_Op021F(0, nullptr); }, "1f02 00"},
        {"saved position", [] { return SendSavePos_Op0220(2, 0x0102, 1.0f, -2.0f, 0.5f); },
         "2002 02 0201 0000803f 000000c0 0000003f"},
        {"0224", [] { return SendWorld_Op0224(0); }, "2402 00"},
        {"sex change", [&] { return SendCharChgSex_Request(sex); }, "2602 010203040506"},
        {"0227", [] { return SendWorld_Op0227(1); }, "2702 01"},
        {"0234", [] { return SendInfiniteDungeon_Op0234(); }, "3402"},
        {"0236", [] { return SendInfiniteDungeon_Op0236(0x01020304, 5, 0x06070809, 10); },
         "3602 04030201 05 09080706 0a"},
        {"0237", [] { return SendInfiniteDungeon_Op0237(0x01020304, 0x0506, 0x0708); },
         "3702 04030201 0605 0807"},
        {"dungeon move, low byte only", [] { return SendInfiniteDungeon_Move(7, 0x0102); },
         "3802 07000000 02"},
        {"dungeon reply", [] { return SendInfiniteDungeon_Reply(8, 6); }, "3902 08000000 06"},
        {"023D", [] { return SendInfiniteDungeon_Op023D(1, 2, 3); }, "3d02 010203"},
        {"pvp zone, zeros after the value", [] { return SendPvpZone_Move(0xABCD); },
         "4502 cdab 0000000000000000"},
        {"0250", [] { return SendTownMove_Op0250(4, 3, 2, 1); }, "5002 04030201"},
        {"0251", [] { return SendWorld_Op0251(); }, "5102"},
        {"0301", [] { return SendChar_RequestOp0301(0x01000001); }, "0103 01000001"},
        {"state", [] { return SendChar_RequestState(0x02); }, "0203 02000000"},
        {"details", [] { return SendChar_RequestDetails(0x03); }, "0303 03000000"},
        {"0304", [] { return SendChar_RequestOp0304(0x04); }, "0403 04000000"},
        {"0305", [] { return SendChar_RequestOp0305(0x05); }, "0503 05000000"},
        {"0307", [] { return SendChar_RequestOp0307(0x07); }, "0703 07000000"},
        {"target player", [] { return SendTarget_Player(0x0A0B0C0D); }, "0803 0d0c0b0a"},
        {"target monster", [] { return SendTarget_Monster(0x09); }, "0903 09000000"},
        {"target cleared", [] { return SendTarget_Clear(); }, "0a03"},
    });
}

TEST(WorldRequests, EquipmentMovesAskTheHandlerFirst) {
    // Declared before the installer, so it is destroyed after it: the connection lets go of the
    // handler while the object still exists.
    ScriptedChecks checks;
    InstalledHandler installed(&checks);
    struct Case {
        // Container numbers. A 0 on either side makes the sender ask the handler; two non-zero
        // numbers skip the question.
        uint8_t from, to;
        bool blocked;
        // Expected outcome: whether the handler is asked, and whether a record leaves.
        bool asks, sends;
    };
    // From 0 to 3 with the move blocked, the handler is asked once and nothing is sent; unblocked,
    // the same move is asked about and goes out. With 0 on both sides there is still a single
    // question, not two.
    const Case cases[] = {
        {2, 3, true, false, true},  // bags only: never asks, even when blocked
        {0, 3, false, true, true}, {0, 3, true, true, false},
        {2, 0, true, true, false}, {0, 0, false, true, true},
    };
    RecordingTransport transport;
    for (const Case& c : cases) {
        // The handler keeps adding to this list, so without clearing it the count would include
        // earlier rows.
        checks.asked.clear();
        checks.moveBlocked = c.blocked;
        SendItem_Move(c.from, 1, c.to, 2, 0, 0);
        // The casts to int make a failure print numbers, since a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(checks.asked.size(), c.asks ? 1u : 0u) << int(c.from) << "->" << int(c.to);
        EXPECT_EQ(transport.TakeHex().size(), c.sends ? 1u : 0u)
            << int(c.from) << "->" << int(c.to);
    }
}

// Each row spoils a different coordinate, so all three have to be checked, for either infinity as
// well as for NaN.
TEST(WorldRequests, SavedPositionWithACoordinateThatIsNotFiniteIsNotSent) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // For an empty record ExpectRequests ignores the return value, so these rows fix that nothing
    // is sent but not what the sender returns.
    ExpectRequests({
        {"x infinite", [&] { return SendSavePos_Op0220(1, 1, inf, 0, 0); }, ""},
        {"y not a number", [&] { return SendSavePos_Op0220(1, 1, 0, nan, 0); }, ""},
        {"z minus infinite", [&] { return SendSavePos_Op0220(1, 1, 0, 0, -inf); }, ""},
    });
}
