// The connection's cipher state: the XOR table, the receive routing, the flag changes, the key
// agreement and the re-key.

#include "net/cipher/packet_cipher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "net/cipher/crypto.h"
#include "tests/net/net_test_support.h"
#include "tests/support/hex.h"
#include "tools/writers/test_key_pair.h"

using velmor::test::CipherFlags;
using velmor::test::FromHex;
using velmor::test::ToHex;

namespace {

// A 32-byte stream key record: AES key 00..0f, counter 10..1f.
const std::vector<uint8_t> kRecord =
    FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
// The 32-byte seed for an LCG stream, four bytes for each of the eight generators g0 to g7.
// Seeding already makes one block, which begins 500fb70f, but the transform starts with the block
// after it. That is why the tests below expect 2d6f5a7cd2 as the first bytes of this record's
// stream.
const std::vector<uint8_t> kLcgRecord =
    FromHex("e8030000e5d45b07e2a5b70edf761316dc476f1dd918cb24d6e9262cd3ba82f3");

// Computes the expected AES keystream without the connection state: a fresh AES state encrypts one
// counter block, and the first n bytes come back as hex. n must not exceed 16, the size of the
// block buffer.
std::string AesBlock(const uint8_t* key, const uint8_t* counter, size_t n = 16) {
    AesStreamState aes;
    aes.SetKey(key);
    uint8_t out[16];
    aes.EncryptBlock(out, counter);
    return ToHex(out, n);
}

// Runs a transform over n zero bytes. Since the ciphers work by XOR, the result is the keystream
// or table bytes themselves, and a transform that passes data through gives zeros. A call through
// an active stream also uses up those keystream bytes, so a second call continues where the first
// stopped.
std::string Transform(void (*transform)(uint8_t*, size_t), size_t n, size_t show = 16) {
    std::vector<uint8_t> bytes(n, 0);
    transform(bytes.data(), n);
    return ToHex(bytes.data(), std::min(n, show));
}

// The fixed secret of the known-answer agreement: bytes 3, 10, 17, ... and a last byte of 0xff,
// whose top bit the agreement must clear.
bool PatternSecret(void* out, size_t length) {
    auto* p = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < length; ++i) {
        // The cast keeps the low eight bits, so the pattern wraps: index 36 gives 255 and index 37
        // gives 262 - 256 = 6.
        p[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    // Without this line byte 127 of a 128-byte secret would be 892 mod 256 = 0x7c, whose top bit
    // is already clear, and the clearing would go untested. The length must be at least 1.
    p[length - 1] = 0xFF;
    return true;
}

// Reports failure and leaves the buffer untouched, so an agreement that ignored the result would
// go on with a secret nobody filled in.
bool NoRandomSource(void*, size_t) {
    return false;
}

// The bytes read the same from either end, so this value says nothing about the byte order the
// agreement uses.
const std::vector<uint8_t> kExponent = FromHex("010001");  // 65537
// At 16 bytes this modulus is far shorter than the 128-byte answer field, which lets the tests
// tell the answer length from the field size.
const std::vector<uint8_t> kModulus = FromHex("c5a1b2d3e4f5061728394a5b6c7d8e9f");
// HMAC-SHA-256(secret, modulus bytes) of the pattern secret.
const std::vector<uint8_t> kAgreedKey =
    FromHex("a4dad77a05a5817fa9baa3165fde5b452bbfeee00eb26d863d8f70e624ece6e9");

// The cipher state is one object shared by the whole program, so each test resets it before and
// after itself. Without that, flags, keys or a half-used keystream block would leak into the next
// test.
class PacketCipherTest : public ::testing::Test {
protected:
    void SetUp() override { PacketCipher_Reset(); }
    void TearDown() override { PacketCipher_Reset(); }

    // Hands the agreement the fixture's answer buffer and length, so a test reads both from the
    // members afterwards. The sizes are passed as signed ints because the agreement takes them
    // that way and has to refuse negative ones.
    bool Agree(uint8_t choice, const std::vector<uint8_t>& exponent,
               const std::vector<uint8_t>& modulus) {
        return PacketCipher_KeyAgreement(m_answer, &m_answerLength, choice, exponent.data(),
                                         static_cast<int>(exponent.size()), modulus.data(),
                                         static_cast<int>(modulus.size()));
    }

    // Room for the longest modulus accepted, 128 bytes. It starts at zero so that a test can see
    // what lies behind a shorter answer.
    uint8_t m_answer[128] = {};
    // Starts at a value that no expected length equals, so a call that forgot to write the length
    // is noticed.
    uint8_t m_answerLength = 0xEE;
};

// Writes the three flags directly and leaves mode, keys and keystream choice alone. Call it after
// the functions that set up keys or the table, because those change flags themselves.
void SetFlags(bool send, bool stream, bool table) {
    PacketCipher().m_SendCipher = send;
    PacketCipher().m_ReceiveStream = stream;
    PacketCipher().m_ReceiveTable = table;
}

}  // namespace

// The table is 4096 bytes, 128 digests of 32 bytes. The first is the SHA-256 of the 16-byte value,
// and each later one hashes the last 16 bytes of the digest before it, so a mistake anywhere in
// the chain also shows in the last digest.
TEST_F(PacketCipherTest, XorTableChainsDigestsOfTheLastSixteenBytes) {
    const auto value = FromHex("000102030405060708090a0b0c0d0e0f");
    PacketCipher_BuildXorTable(value.data(), 2);
    const uint8_t* table = PacketCipher().m_XorTable;
    EXPECT_EQ(ToHex(table, 32), "be45cb2605bf36bebde684841a28f0fd43c69850a3dce5fedba69928ee3a8991");
    EXPECT_EQ(ToHex(table + 32, 32),
              "1caa352933ac40973749543625fcf65ee3023f6100e16e463e082b17b1ac5a65");
    uint8_t digest[32];
    // The 127th digest fills offsets 4032 to 4063, so offset 4048, which is 4096 - 48, is where
    // its last 16 bytes begin. Hashing them must give offsets 4064 to 4095.
    Sha256_Digest16(digest, table + 4096 - 48);
    EXPECT_EQ(ToHex(table + 4096 - 32, 32), ToHex(digest, 32)) << "the 128th digest";
    EXPECT_EQ(PacketCipher().m_CipherMode, 2);
}

TEST_F(PacketCipherTest, TableTransformStartsAtTheLengthAndWraps) {
    const auto value = FromHex("000102030405060708090a0b0c0d0e0f");
    PacketCipher_BuildXorTable(value.data(), 2);
    const uint8_t* table = PacketCipher().m_XorTable;

    // Byte i of a frame is combined with table index (length + i) mod 4096. For 4100 bytes the
    // start is 4100 mod 4096 = 4, byte 4091 meets index 4095, and byte 4099 meets 8199 mod 4096 =
    // 7.
    std::vector<uint8_t> body(4100, 0);
    PacketCipher_XorTable(body.data(), body.size());
    EXPECT_EQ(body[0], table[4]);
    EXPECT_EQ(body[4091], table[4095]);
    EXPECT_EQ(body[4092], table[0]) << "wraps after index 4095";
    EXPECT_EQ(body[4099], table[7]);

    // Nothing carries over: a 5-byte frame starts at index 5 whatever came before.
    std::vector<uint8_t> small(5, 0);
    PacketCipher_XorTable(small.data(), small.size());
    EXPECT_EQ(ToHex(small), ToHex(table + 5, 5));
}

// The table flag is looked at first. With it on, mode 2 applies the table and modes 1 and 3 leave
// the bytes as they are, even if the stream flag is on. With it off, the stream flag decides, and
// the keystream choice picks AES for 0 and the LCG for 1; the mode plays no part there.
TEST_F(PacketCipherTest, ReceivedFramesTakeTheTransformTheFlagsChoose) {
    const auto value = FromHex("000102030405060708090a0b0c0d0e0f");
    const std::string none = "0000000000";
    const std::string table = "bf36bebde6";  // table bytes 5..9 of that value's table
    const std::string aes = AesBlock(kRecord.data(), kRecord.data() + 16, 5);
    const std::string lcg = "2d6f5a7cd2";  // second block of the LCG record
    struct Case {
        bool stream, table;
        int mode;
        uint32_t choice;
        // A reference to one of the four strings above, which live until the test ends.
        const std::string& expected;
    };
    const Case cases[] = {
        {false, false, 0, 0, none},  // before any agreement
        {true, false, 0, 0, aes},   {true, false, 2, 1, lcg}, {true, true, 2, 0, table},
        {false, true, 2, 1, table}, {true, true, 1, 0, none},  // table flag with mode 1: passed on
                                                               // undeciphered
        {true, true, 3, 0, none},
    };
    for (const Case& c : cases) {
        PacketCipher_Reset();
        PacketCipher_BuildXorTable(value.data(), c.mode);
        PacketCipher_SetStreamKeys(kRecord.data());
        PacketCipher_LcgSeed(PacketCipher().m_LcgReceive, kLcgRecord.data());
        PacketCipher().m_KeystreamChoice = c.choice;
        // Must come after the table and the keys are set. Building the table with mode 0 turns the
        // receive stream off, and setting stream keys turns both streams on, so flags written
        // earlier would be overwritten.
        SetFlags(false, c.stream, c.table);
        EXPECT_EQ(Transform(PacketCipher_DecryptIncoming, 5), c.expected)
            << "stream " << c.stream << " table " << c.table << " mode " << c.mode << " choice "
            << c.choice;
    }
}

TEST_F(PacketCipherTest, SendSideUsesTheChosenStreamOnlyWhileTheSendFlagIsOn) {
    PacketCipher_SetStreamKeys(kRecord.data());
    PacketCipher_LcgSeed(PacketCipher().m_LcgSend, kLcgRecord.data());
    // Setting the stream keys has just turned sending on, so the flag has to be cleared by hand
    // for the plain case.
    PacketCipher().m_SendCipher = false;
    EXPECT_EQ(Transform(PacketCipher_EncryptOutgoing, 4), "00000000");

    PacketCipher().m_SendCipher = true;
    PacketCipher().m_ReceiveTable = true;  // there is no table on the send side
    PacketCipher().m_CipherMode = 2;
    // This still expects the very start of the AES block, so the four bytes sent while the flag
    // was off used up no keystream.
    EXPECT_EQ(Transform(PacketCipher_EncryptOutgoing, 4),
              AesBlock(kRecord.data(), kRecord.data() + 16, 4));
    PacketCipher().m_KeystreamChoice = 1;
    // The LCG also starts at the beginning of its second block: the two keystreams keep separate
    // positions, and sending with AES did not move this one.
    EXPECT_EQ(Transform(PacketCipher_EncryptOutgoing, 4), "2d6f5a7c");
}

// Each case writes the flags as three letters, S for sending, R for the receive stream and T for
// the receive table, with a dash for off. The action runs on the state before and must give
// exactly the state after, so flags it should leave alone are checked too.
TEST_F(PacketCipherTest, FlagsChangeAsEachMessageAndMomentSays) {
    const auto value = FromHex("000102030405060708090a0b0c0d0e0f");
    struct Case {
        const char* what;
        const char* before;
        int mode;
        void (*action)(int mode);
        const char* after;
    };
    // The actions are plain function pointers, so the lambdas cannot capture the local value and
    // this one makes its own copy. In the cases, mode 0 turns the receive stream off and mode 2
    // keeps it; sending stays on.
    auto buildTable = [](int mode) {
        const auto v = FromHex("000102030405060708090a0b0c0d0e0f");
        PacketCipher_BuildXorTable(v.data(), mode);
    };
    // Modes 0 and 1 turn the receive stream off, mode 3 changes nothing, and the other modes
    // tried, -1, 2 and 4, turn the table on without touching the stream flag.
    auto modeSwitch = [](int) { PacketCipher_ApplyModeToReceive(); };
    // The table goes off in both cases, and the mode decides about the receive stream: off for 0,
    // on for 1.
    auto toSelect = [](int) { PacketCipher_ReturnToCharacterSelect(); };
    auto streamKeys = [](int) { PacketCipher_SetStreamKeys(kRecord.data()); };
    auto clear = [](int) { PacketCipher_ClearFlags(); };
    auto enable = [](int) { PacketCipher_EnableStreams(); };
    const Case cases[] = {
        {"entry reply, mode 0", "SR-", 0, buildTable, "S--"},
        {"entry reply, mode 2", "SR-", 2, buildTable, "SR-"},
        {"quick-slot message, mode -1", "SR-", -1, modeSwitch, "SRT"},
        {"quick-slot message, mode 0", "SR-", 0, modeSwitch, "S--"},
        {"quick-slot message, mode 1", "SR-", 1, modeSwitch, "S--"},
        {"quick-slot message, mode 2", "SR-", 2, modeSwitch, "SRT"},
        {"quick-slot message, mode 3", "SR-", 3, modeSwitch, "SR-"},
        {"quick-slot message, mode 3, table on", "S-T", 3, modeSwitch, "S-T"},
        {"quick-slot message, mode 4", "S--", 4, modeSwitch, "S-T"},
        {"back to character select, mode 0", "SRT", 0, toSelect, "S--"},
        {"back to character select, mode 1", "S-T", 1, toSelect, "SR-"},
        {"new stream keys", "---", 2, streamKeys, "SR-"},
        {"new stream keys keep the table", "--T", 2, streamKeys, "SRT"},
        {"socket closed", "SRT", 2, clear, "---"},
        {"plain entry request sent", "---", 2, enable, "SR-"},
    };
    for (const Case& c : cases) {
        PacketCipher_Reset();
        PacketCipher_BuildXorTable(value.data(), 2);
        SetFlags(c.before[0] == 'S', c.before[1] == 'R', c.before[2] == 'T');
        // The mode is written directly, after the flags. Going through the table builder with the
        // case's mode would apply that function's own flag change before the action under test
        // runs.
        PacketCipher().m_CipherMode = c.mode;
        c.action(c.mode);
        EXPECT_EQ(CipherFlags(), c.after) << c.what;
    }
}

TEST_F(PacketCipherTest, NewStreamKeysKeyBothAesStatesAndLeaveTheLcgAlone) {
    const uint8_t* key = kRecord.data();
    const uint8_t* counter = kRecord.data() + 16;
    PacketCipher_LcgSeed(PacketCipher().m_LcgSend, kLcgRecord.data());
    PacketCipher().m_KeystreamChoice = 1;
    // Half a block of the old receive stream is left over; the new keys drop it.
    PacketCipher_SetStreamKeys(FromHex(std::string(64, 'a')).data());
    Transform(PacketCipher_DecryptIncoming, 3);

    PacketCipher_SetStreamKeys(kRecord.data());
    PacketCipherState& s = PacketCipher();
    EXPECT_EQ(s.m_KeystreamChoice, 1u);
    // Still the block made when the record was seeded, so new AES keys neither reseed nor advance
    // the LCG.
    EXPECT_EQ(ToHex(s.m_LcgSend.m_Block, 16), "500fb70f830eea4eb50d1c4ee80c4f4d");
    // The AES states are driven directly, because with keystream choice 1 the send and receive
    // functions would use the LCG. Both must start at the first byte of the block for the new
    // counter.
    for (AesStreamState* aes : {&s.m_AesSend, &s.m_AesReceive}) {
        uint8_t bytes[16] = {};
        PacketCipher_AesStream(*aes, bytes, bytes, 16);
        EXPECT_EQ(ToHex(bytes, 16), AesBlock(key, counter));
    }
}

TEST_F(PacketCipherTest, KeyAgreementKnownAnswerWithTheAesStream) {
    PacketCipher_SetRandomSource(PatternSecret);
    ASSERT_TRUE(Agree(0, kExponent, kModulus));
    EXPECT_EQ(m_answerLength, 16);
    EXPECT_EQ(ToHex(m_answer, 16), "55c3e5ececcde3993c54cf4034322f36");
    // The 112 bytes behind the 16-byte answer keep their zeros.
    EXPECT_EQ(ToHex(m_answer + 16, 112), std::string(224, '0'));

    PacketCipherState& s = PacketCipher();
    EXPECT_EQ(CipherFlags(), "---") << "the handler turns the flags on after the plain answer";
    EXPECT_EQ(s.m_KeystreamChoice, 0u);
    // The agreed key is 32 bytes: the first half is the AES key, the second the starting counter.
    // With AES just the counter half is kept for the re-key, since the round keys stay in use; the
    // key half stays zero.
    EXPECT_EQ(ToHex(s.m_SavedCounterHalf, 16), ToHex(kAgreedKey.data() + 16, 16));
    EXPECT_EQ(ToHex(s.m_SavedKeyHalf, 16), std::string(32, '0'));
    const std::string first = AesBlock(kAgreedKey.data(), kAgreedKey.data() + 16);
    PacketCipher_EnableStreams();
    EXPECT_EQ(Transform(PacketCipher_EncryptOutgoing, 16), first);
    // Sending and receiving have the same key and counter but separate states, so receiving starts
    // at the first block although sending has already used it.
    EXPECT_EQ(Transform(PacketCipher_DecryptIncoming, 16), first);
}

TEST_F(PacketCipherTest, KeyAgreementKnownAnswerWithTheLcgStream) {
    PacketCipher_SetRandomSource(PatternSecret);
    // Choice 7 shows that the LCG is not tied to the value 1, and the choice is stored as given.
    ASSERT_TRUE(Agree(7, kExponent, kModulus));
    EXPECT_EQ(PacketCipher().m_KeystreamChoice, 7u);
    // The LCG needs this half again, because a re-key seeds g0 to g3 from it.
    EXPECT_EQ(ToHex(PacketCipher().m_SavedKeyHalf, 16), ToHex(kAgreedKey.data(), 16));
    PacketCipher_EnableStreams();
    // The block made while keying is skipped: the first byte comes from the second block.
    EXPECT_EQ(Transform(PacketCipher_EncryptOutgoing, 16), "5937a45e8915206c1a3d3d7d001eac02");
    EXPECT_EQ(Transform(PacketCipher_DecryptIncoming, 16), "5937a45e8915206c1a3d3d7d001eac02");
}

// An exponent may have 1 to 64 bytes and a modulus 1 to 128, and the modulus must not be zero. A
// refusal has to leave the state as it was, so a bad message cannot leave it half keyed. A null
// random source is no ground for refusal: the accepted calls at the end run after null was the
// last source set.
TEST_F(PacketCipherTest, KeyAgreementRefusesValuesOutOfRange) {
    struct Case {
        const char* what;
        int exponentLength, modulusLength;
        bool zeroModulus;
        RandomSource random;
    };
    const Case cases[] = {
        {"no exponent", 0, 16, false, nullptr},
        {"exponent of 65 bytes", 65, 16, false, nullptr},
        {"no modulus", 3, 0, false, nullptr},
        {"modulus of 129 bytes", 3, 129, false, nullptr},
        {"zero modulus", 3, 16, true, nullptr},
        {"no random source", 3, 16, false, NoRandomSource},
        {"negative lengths", -1, -1, false, nullptr},
    };
    // Larger than the longest length tried, so a missing length check would fail the test without
    // reading past the buffers.
    uint8_t fields[256] = {};
    std::memset(fields, 0x5A, sizeof fields);
    for (const Case& c : cases) {
        PacketCipher_Reset();
        PacketCipher_SetRandomSource(c.random);
        // A marker, seen as 32 hex digits of 1, that a refused agreement must not overwrite. The
        // choice passed below is 1 for the same reason: storing it would show against the 0 left
        // by the reset.
        std::memset(PacketCipher().m_SavedCounterHalf, 0x11, 16);
        uint8_t modulus[256];
        std::memset(modulus, c.zeroModulus ? 0 : 0x5A, sizeof modulus);
        EXPECT_FALSE(PacketCipher_KeyAgreement(m_answer, &m_answerLength, 1, fields,
                                               c.exponentLength, modulus, c.modulusLength))
            << c.what;
        EXPECT_EQ(PacketCipher().m_KeystreamChoice, 0u) << c.what;
        EXPECT_EQ(ToHex(PacketCipher().m_SavedCounterHalf, 16), std::string(32, '1')) << c.what;
    }
    // The limits themselves are accepted.
    PacketCipher_Reset();
    EXPECT_TRUE(PacketCipher_KeyAgreement(m_answer, &m_answerLength, 0, fields, 64, fields, 128));
    EXPECT_TRUE(PacketCipher_KeyAgreement(m_answer, &m_answerLength, 0, fields, 1, fields, 1));
}

TEST_F(PacketCipherTest, PeerWithThePrivateKeyRecoversTheSecretAndTheStreamKey) {
    const auto& pair = velmor::test::TestKeyPair1024();
    ASSERT_EQ(pair.modulus.size(), 128u);
    ASSERT_TRUE(Agree(0, pair.exponent, pair.modulus));
    const auto secret = velmor::test::RecoverKeySecret(pair, m_answer, m_answerLength);
    // The private key gives the secret back only modulo the modulus, so the secret has to be the
    // smaller of the two for both sides to hash the same bytes.
    EXPECT_EQ(secret[127] & 0x80, 0);
    uint8_t key[32];
    HmacSha256(key, secret.data(), secret.size(), pair.modulus.data(), pair.modulus.size());

    PacketCipher_EnableStreams();
    std::vector<uint8_t> frame = FromHex("0300");  // a keep-alive body
    PacketCipher_EncryptOutgoing(frame.data(), frame.size());
    AesStreamState peer;
    peer.SetKey(key);
    peer.SetCounter(key + 16);
    // The stream is an XOR, so applying the same keystream from the same counter a second time
    // restores the frame.
    peer.Apply(frame.data(), frame.data(), frame.size());
    EXPECT_EQ(ToHex(frame), "0300");
}

// Needs a source that varies: a fixed one such as the pattern secret would give the same answer
// twice and fail the comparison.
TEST_F(PacketCipherTest, EachAgreementDrawsAFreshSecret) {
    const auto& pair = velmor::test::TestKeyPair1024();
    ASSERT_TRUE(Agree(0, pair.exponent, pair.modulus));
    const std::string first = ToHex(m_answer, 128);
    ASSERT_TRUE(Agree(0, pair.exponent, pair.modulus));
    EXPECT_NE(ToHex(m_answer, 128), first);
}

TEST_F(PacketCipherTest, RekeyDerivesNewStreamsFromTheSavedHalvesOnce) {
    // LCG: generators g0..g3 from the saved key half, g4..g7 from the digest of the counter half.
    PacketCipher_SetRandomSource(PatternSecret);
    ASSERT_TRUE(Agree(1, kExponent, kModulus));
    PacketCipher_Rekey();
    PacketCipher_EnableStreams();
    // The last eight bytes, 1a3d3d7d001eac02, equal those of the LCG agreement test without a
    // re-key, because g0 to g3 get the same seeds again. The first eight differ because g4 to g7
    // now come from the digest.
    EXPECT_EQ(Transform(PacketCipher_EncryptOutgoing, 16), "ed7737513e34af651a3d3d7d001eac02");
    EXPECT_EQ(Transform(PacketCipher_DecryptIncoming, 16), "ed7737513e34af651a3d3d7d001eac02");
    // Both halves are wiped once used, so a second re-key could not repeat this derivation.
    EXPECT_EQ(ToHex(PacketCipher().m_SavedKeyHalf, 16), std::string(32, '0'));
    EXPECT_EQ(ToHex(PacketCipher().m_SavedCounterHalf, 16), std::string(32, '0'));

    // AES: the counters become the digest, the round keys stay.
    PacketCipher_Reset();
    PacketCipher_SetRandomSource(PatternSecret);
    ASSERT_TRUE(Agree(0, kExponent, kModulus));
    Transform(PacketCipher_EncryptOutgoing, 5);  // a half-used block is dropped too
    PacketCipher_Rekey();
    PacketCipher_EnableStreams();
    // The digest cut to 16 bytes, the size of a counter block. Both directions start again from
    // it.
    const auto digest = FromHex("f54175dd20cd13b05ac83274fe938bae");
    EXPECT_EQ(Transform(PacketCipher_EncryptOutgoing, 16),
              AesBlock(kAgreedKey.data(), digest.data()));
    EXPECT_EQ(Transform(PacketCipher_DecryptIncoming, 16),
              AesBlock(kAgreedKey.data(), digest.data()));
}

// After a reset the saved counter half is zero, and setting stream keys does not fill it, so the
// re-key hashes zeros. No flags are set here because setting the keys has already turned sending
// on.
TEST_F(PacketCipherTest, RekeyWithoutAnAgreementHashesSixteenZeroBytes) {
    PacketCipher_SetStreamKeys(kRecord.data());
    PacketCipher_Rekey();
    const auto digest = FromHex("374708fff7719dd5979ec875d56cd228");  // SHA-256 of 16 zeros
    EXPECT_EQ(Transform(PacketCipher_EncryptOutgoing, 16), AesBlock(kRecord.data(), digest.data()));
}
