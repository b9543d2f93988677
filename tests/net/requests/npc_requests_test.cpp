// The requests of NPC shops, item enhancement, quests and NPCs, byte for byte.

#include "net/requests/npc_requests.h"

#include <string>

#include "tests/net/requests/request_table.h"

using velmor::test::ExpectRequests;

namespace {

// Checks the records that the senders for shops, item enhancement, quests and NPC talk hand to the
// transport. The big table goes through ExpectRequests, which owns a transport, runs each row and
// compares the result with the row's hex; the length test creates its own transport. For long byte
// blocks RisingBytes makes the input and this function spells the same run as expected text, so
// both must be given the same start and count: 0x30 with 10 stands for 30 to 39.
std::string RunHex(uint8_t first, size_t count) {
    std::string hex;
    for (size_t i = 0; i < count; ++i) {
        hex += velmor::test::ToHex(std::vector<uint8_t>{static_cast<uint8_t>(first + i)});
    }
    return hex;
}

// The cast would wrap past 0xff, but the runs used here stay below it: the highest starts at 0x90
// and ends at 0xa7.
std::vector<uint8_t> RisingBytes(uint8_t first, size_t count) {
    std::vector<uint8_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        out[i] = static_cast<uint8_t>(first + i);
    }
    return out;
}

}  // namespace

TEST(NpcRequests, EachRequestIsSentByteForByte) {
    const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
    const uint8_t four[4] = {0xA1, 0xA2, 0xA3, 0xA4};
    // The two positions differ in their high digit, so a sender that swapped them would fail its
    // row.
    const uint8_t posA[3] = {0x11, 0x12, 0x13};
    const uint8_t posB[3] = {0x21, 0x22, 0x23};
    const uint32_t emblems[6] = {1, 2, 3, 4, 5, 6};
    // The lambdas capture these buffers by reference, which works because ExpectRequests calls
    // every row before it returns.
    const auto ten1 = RisingBytes(0x30, 10), ten2 = RisingBytes(0x40, 10);
    // The three runs cover 50 to 67, 70 to 87 and 90 to a7 and do not overlap, so the order of the
    // blocks is tested too.
    const auto a24 = RisingBytes(0x50, 24), b24 = RisingBytes(0x70, 24),
               c24 = RisingBytes(0x90, 24);
    // The hex also fixes the width of each field, which the argument does not show: the 0x0708 of
    // the first row fills four bytes (08070000), while the 0x0506 of a quest fills two (0605). For
    // SendLapis_Op080B the first argument selects the opcode and is not itself part of the record.
    ExpectRequests({
        {"buy", [] { return SendShop_Buy(0x01020304, 5, 6, 0x0708); },
         "0207 04030201 05 06 08070000"},
        {"sell", [] { return SendShop_Sell(1, 2, 3, 0x04050607, 0x0809); },
         "0307 010203 07060504 09080000"},
        {"buy 0705", [] { return SendShop_BuyOp0705(0x0A0B0C0D, 1, 2); }, "0507 0d0c0b0a 0102"},
        {"sell 0706", [] { return SendShop_SellOp0706(3, 4, 5, 0x0A0B0C0D); },
         "0607 030405 0d0c0b0a"},
        {"gem 0801", [&] { return SendGem_Op0801(six, 0x11, 0x22); },
         "0108 010203040506 11000000 22000000"},
        {"gem 0802", [] { return SendGem_Op0802(1, 2, 1, 4, 5, 6, 0x11, 0x22); },
         "0208 010201040506 11000000 22000000"},
        {"emblem 0803", [&] { return SendEmblemShop_Op0803(7, 8, emblems); },
         "0308 0708 01000000 02000000 03000000 04000000 05000000 06000000"},
        {"emblem 0804", [] { return SendEmblemShop_Op0804(7, 8); }, "0408 0708"},
        {"lapis 0805", [&] { return SendLapis_Op0805(four, 1, 0x11, 0x22, 9); },
         "0508 a1a2a3a4 01 11000000 22000000 09"},
        {"remodel 0806", [&] { return SendRemodel_Op0806(four, 0x11, 0x22); },
         "0608 a1a2a3a4 11000000 22000000"},
        {"mix 0807", [&] { return SendItemMix_Op0807(posA, posB, 0x11, 0x99887766); },
         "0708 111213 212223 11000000 66778899"},
        {"compensation", [] { return SendItemCompensation_Op0808(1, 2); }, "0808 0102"},
        {"lapis mode 1", [&] { return SendLapis_Op080B(1, posA, posB, 7, 8, 9, 0x11, 0x22); },
         "0b08 111213 212223 070809 11000000 22000000"},
        {"lapis mode 0", [&] { return SendLapis_Op080B(0, posA, posB, 7, 8, 9, 0x11, 0x22); },
         "0c08 111213 212223 070809 11000000 22000000"},
        {"rune mix", [&] { return SendRuneMix_Op080D(four, 0x11, 0x22); },
         "0d08 a1a2a3a4 11000000 22000000"},
        {"lapis mix", [&] { return SendLapisMix_Op080E(four); }, "0e08 a1a2a3a4"},
        {"gene exp", [] { return SendGeneExp_Convert(1, 2, 0x0304); }, "1208 0102 0403"},
        {"container", [&] { return SendItemContainer_Op0816(1, 2, ten1.data(), ten2.data()); },
         "1608 0102" + RunHex(0x30, 10) + RunHex(0x40, 10)},
        {"square 0830", [] { return SendChaoticSquare_Op0830(1, 2); }, "3008 0102"},
        {"square 0831", [] { return SendChaoticSquare_Op0831(1, 2, 0x03040506); },
         "3108 0102 06050403"},
        {"square 0832", [] { return SendChaoticSquare_Op0832(1, 2, 3, 4, 5, 6); },
         "3208 0102 03000000 04000000 0506"},
        {"square 0833",
         [&] {
             // The third argument takes four bytes and its neighbours one each, which gives
             // 2+2+4+2+72 = 82 bytes in total.
             return SendChaoticSquare_Op0833(1, 2, 3, 4, 5, a24.data(), b24.data(), c24.data());
         },
         "3308 0102 03000000 0405" + RunHex(0x50, 24) + RunHex(0x70, 24) + RunHex(0x90, 24)},
        {"remodel 0834", [&] { return SendRemodel_Op0834(four); }, "3408 a1a2a3a4"},
        {"remodel 0835", [] { return SendRemodel_Op0835(3); }, "3508 03"},
        {"quest start", [] { return SendQuest_Start(0x01020304, 0x0506); }, "0209 04030201 0605"},
        {"quest complete", [] { return SendQuest_Complete(0x01020304, 0x0506); },
         "0309 04030201 0605"},
        {"quest 0907", [] { return SendQuest_Op0907(0x01020304, 0x0506, 7); },
         "0709 04030201 0605 07"},
        {"quest 0908", [] { return SendQuest_Op0908(0x0102); }, "0809 0201"},
        {"talk", [] { return SendNpc_Talk(0xCAFEBABE); }, "040e bebafeca"},
        {"priest", [] { return SendPriest_Op0F02(); }, "020f"},
    });
}

TEST(NpcRequests, LongestRecordsHaveTheirTableLengths) {
    // One buffer serves for all three blocks, since this test looks at lengths and not at content.
    const auto a24 = RisingBytes(0, 24);
    const uint8_t pos[3] = {};
    RecordingTransport transport;
    SendChaoticSquare_Op0833(0, 0, 0, 0, 0, a24.data(), a24.data(), a24.data());
    SendLapis_Op080B(1, pos, pos, 0, 0, 0, 0, 0);
    // Mode 2 is not in the table above, which covers 1 and 0. Both opcodes carry the same fields:
    // 2+3+3+3+4+4 = 19 bytes.
    SendLapis_Op080B(2, pos, pos, 0, 0, 0, 0, 0);
    ASSERT_EQ(transport.Sent().size(), 3u);
    EXPECT_EQ(transport.Sent()[0].size(), 82u);
    EXPECT_EQ(transport.Sent()[1].size(), 19u);
    EXPECT_EQ(transport.Sent()[2].size(), 19u);
    // The low opcode byte comes first in the record, so byte 0 is enough to tell 0x080C from
    // 0x080B.
    EXPECT_EQ(transport.Sent()[2][0], 0x0C);  // any mode but 1 takes the second opcode
}
