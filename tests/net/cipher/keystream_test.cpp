// The two keystreams: how blocks are made and how a stream runs on across frames.

#include "net/cipher/keystream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/support/hex.h"

using velmor::test::FromHex;
using velmor::test::ToHex;

namespace {

// Checks two stream ciphers by drawing raw keystream and comparing it with fixed bytes, with
// single-block encryptions or with another run of the same stream. The Keystream overloads advance
// the state they are given, so successive calls on one state model successive frames. EncryptOne
// is the independent reference for AES: it encrypts a counter block directly, without the stream
// code. RunAes and RunLcg build a fresh state on each call, which makes runs with different frame
// sizes comparable.
const std::vector<uint8_t> kKey = FromHex("000102030405060708090a0b0c0d0e0f");

// Keystream bytes: the stream applied to zeros.
std::vector<uint8_t> Keystream(AesStreamState& s, size_t n) {
    std::vector<uint8_t> bytes(n, 0);
    // Input and output are the same buffer; XOR with zero leaves the keystream itself.
    PacketCipher_AesStream(s, bytes.data(), bytes.data(), n);
    return bytes;
}

std::vector<uint8_t> Keystream(LcgStreamState& s, size_t n) {
    std::vector<uint8_t> bytes(n, 0);
    PacketCipher_LcgStream(s, bytes.data(), bytes.data(), n);
    return bytes;
}

// Encrypts one 16-byte block under the shared key with a state of its own, so the stream under
// test is not advanced. The block must hold 16 bytes.
std::vector<uint8_t> EncryptOne(const std::vector<uint8_t>& block) {
    AesStreamState aes;
    aes.SetKey(kKey.data());
    std::vector<uint8_t> out(16);
    aes.EncryptBlock(out.data(), block.data());
    return out;
}

}  // namespace

TEST(AesStream, CounterRunsAsA128BitLittleEndianNumber) {
    struct Case {
        const char* what;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"plain step", "00000000000000000000000000000000", "01000000000000000000000000000000"},
        {"carry out of byte 0", "ff000000000000000000000000000000",
         "00010000000000000000000000000000"},
        {"carry across the 32-bit words", "ffffffffffffffff0500000000000000",
         "00000000000000000600000000000000"},
        {"wrap of all 128 bits", "ffffffffffffffffffffffffffffffff",
         "00000000000000000000000000000000"},
    };
    // The first 16 bytes must come from the counter exactly as set, so the step happens after a
    // block is made. The next 16 show the step: in the third case the low eight ff bytes roll to
    // zero and byte 8 goes from 05 to 06.
    for (const Case& c : cases) {
        AesStreamState s;
        PacketCipher_AesSetKey(s, kKey.data());
        s.SetCounter(FromHex(c.first).data());
        const auto stream = Keystream(s, 32);
        EXPECT_EQ(ToHex(stream.data(), 16), ToHex(EncryptOne(FromHex(c.first)))) << c.what;
        EXPECT_EQ(ToHex(stream.data() + 16, 16), ToHex(EncryptOne(FromHex(c.second)))) << c.what;
    }
}

TEST(AesStream, SettingTheCounterDropsTheRestOfTheBlock) {
    AesStreamState s;
    PacketCipher_AesSetKey(s, kKey.data());
    const auto zero = FromHex("00000000000000000000000000000000");
    s.SetCounter(zero.data());
    // Leaves 11 bytes of block zero unused. Were they kept, the next draw would begin with them
    // instead of with the block for counter 7.
    Keystream(s, 5);  // mid-block
    const auto seven = FromHex("07000000000000000000000000000000");
    s.SetCounter(seven.data());
    EXPECT_EQ(ToHex(Keystream(s, 16)), ToHex(EncryptOne(seven)));
}

TEST(LcgStream, BlockWordsComeFromTheGeneratorPairsInReverse) {
    // Generators 0x3e8, 0x075bd4e5, ..., 0xf382bad3 (the last with its top bit set, which the
    // step's mod 2^31 drops). Seeding makes block 1; the stream starts with block 2.
    const auto record = FromHex("e8030000e5d45b07e2a5b70edf761316dc476f1dd918cb24d6e9262cd3ba82f3");
    LcgStreamState s;
    PacketCipher_LcgSeed(s, record.data());
    // Block and position are checked before any draw, because drawing changes both.
    EXPECT_EQ(ToHex(s.m_Block, 16), "500fb70f830eea4eb50d1c4ee80c4f4d");
    EXPECT_EQ(s.m_Position, 0u);
    EXPECT_EQ(ToHex(Keystream(s, 32)),
              "2d6f5a7cd254ff21783aa5071e204b6d"
              "3c38217073485840ab588f50e268c660");
}

// One stream of either kind, freshly keyed the same way each time.
struct StreamKind {
    const char* name;
    std::vector<uint8_t> (*run)(const std::vector<size_t>& frames);
};

// Carries one state through all the frames and joins the pieces; the state's type selects the
// Keystream overload.
template <typename State>
std::vector<uint8_t> RunFrames(State& s, const std::vector<size_t>& frames) {
    std::vector<uint8_t> all;
    for (size_t n : frames) {
        const auto part = Keystream(s, n);
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::vector<uint8_t> RunAes(const std::vector<size_t>& frames) {
    AesStreamState s;
    PacketCipher_AesSetKey(s, kKey.data());
    // Three blocks use first bytes fd, fe and ff; the fourth, from byte 48, carries through every
    // byte and turns the top 7f into 80.
    s.SetCounter(FromHex("fdffffffffffffffffffffffffffff7f").data());
    return RunFrames(s, frames);
}

std::vector<uint8_t> RunLcg(const std::vector<size_t>& frames) {
    LcgStreamState s;
    PacketCipher_LcgSeed(
        s, FromHex("e8030000e5d45b07e2a5b70edf761316dc476f1dd918cb24d6e9262cd3ba82f3").data());
    return RunFrames(s, frames);
}

TEST(StreamContinuity, FramesConsumeOneUnbrokenKeystream) {
    const StreamKind kinds[] = {{"aes", RunAes}, {"lcg", RunLcg}};
    const std::vector<std::vector<size_t>> splits = {
        {5, 11, 20},          // bytes 0-4, 5-15 (ends a block exactly), 16-35
        {16, 16, 4},          // whole blocks
        {0, 3, 0, 33},        // empty frames change nothing
        {1, 1, 1, 1, 1, 31},  // byte by byte inside one block
        {62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62},  // past a batch
        {1000, 1100, 17},
    };
    for (const StreamKind& kind : kinds) {
        for (const auto& frames : splits) {
            size_t total = 0;
            for (size_t n : frames) {
                total += n;
            }
            // The reference is the same total drawn in one call: 5, 11 and 20 must equal a single
            // 36. A split needs at least one entry, since the message reads frames[0].
            EXPECT_EQ(ToHex(kind.run(frames)), ToHex(kind.run({total})))
                << kind.name << ", first frame " << frames[0] << " of " << frames.size();
        }
    }
}

// Comparing a stream with itself would miss an error common to both runs, so here each block is
// checked against a counter kept by the test.
TEST(StreamContinuity, AesStreamIsTheEncryptedCounterSequence) {
    // 2117 bytes cross two batches and the carry out of the lower 64 bits.
    const auto stream = RunAes({2117});
    uint8_t counter[16];
    const auto start = FromHex("fdffffffffffffffffffffffffffff7f");
    std::memcpy(counter, start.data(), 16);
    for (size_t offset = 0; offset < stream.size(); offset += 16) {
        const auto expected = EncryptOne(std::vector<uint8_t>(counter, counter + 16));
        // 2117 is 132 whole blocks and 5 bytes, so the last comparison covers only 5.
        const size_t n = std::min<size_t>(16, stream.size() - offset);
        ASSERT_EQ(ToHex(stream.data() + offset, n), ToHex(expected.data(), n))
            << "block " << offset / 16;
        // Adds one from the lowest byte up, going on only while a byte wraps to zero.
        for (int i = 0; i < 16 && ++counter[i] == 0; ++i) {
        }
    }
}

TEST(StreamXor, EnciphersInPlaceAndBackAgain) {
    const std::vector<uint8_t> message = FromHex("0a0b0c0d0e0f101112131415161718191a1b1c1d1e");
    // Two states with equal key and counter are needed because enciphering moves the sender's
    // stream on; the receiver must start from the same point for the second XOR to cancel the
    // first. The 21 bytes also end inside a block.
    AesStreamState send, receive;
    for (AesStreamState* s : {&send, &receive}) {
        PacketCipher_AesSetKey(*s, kKey.data());
        s->SetCounter(kKey.data());
    }
    std::vector<uint8_t> wire = message;
    PacketCipher_AesStream(send, wire.data(), wire.data(), wire.size());
    EXPECT_NE(wire, message);
    std::vector<uint8_t> copy(wire.size());
    PacketCipher_AesStream(receive, copy.data(), wire.data(), wire.size());
    EXPECT_EQ(copy, message);
}
