// Known answers of the published building blocks as this program calls them.

#include "net/cipher/crypto.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/cipher/keystream.h"
#include "tests/support/hex.h"

using velmor::test::FromHex;
using velmor::test::ToHex;

TEST(CryptoKnownAnswers, Aes128EncryptsTheStandardsVector) {
    AesStreamState aes;
    const auto key = FromHex("000102030405060708090a0b0c0d0e0f");
    const auto plain = FromHex("00112233445566778899aabbccddeeff");
    uint8_t out[16];
    PacketCipher_AesSetKey(aes, key.data());
    PacketCipher_AesEncryptBlock(aes, out, plain.data());
    EXPECT_EQ(ToHex(out, 16), "69c4e0d86a7b0430d8cdb78070b4c55a");
}

TEST(CryptoKnownAnswers, Sha256OfAbc) {
    uint8_t digest[32];
    Sha256(digest, "abc", 3);
    EXPECT_EQ(ToHex(digest, 32),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(CryptoKnownAnswers, HmacSha256MatchesTheRfcCases) {
    struct Case {
        std::string key;
        std::string data;
        const char* mac;
    };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        // Keys longer than the 64-byte block are hashed first, as the 128-byte secret is.
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {std::string(131, '\xaa'),
         "This is a test using a larger than block-size key and a larger than block-size data. "
         "The key needs to be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const Case& c : cases) {
        uint8_t mac[32];
        HmacSha256(mac, c.key.data(), c.key.size(), c.data.data(), c.data.size());
        EXPECT_EQ(ToHex(mac, 32), c.mac) << "key of " << c.key.size() << " bytes";
    }
}

TEST(PublicKeyStep, ReadsAndWritesLittleEndianWholeWords) {
    struct Case {
        const char* base;
        const char* exponent;
        const char* modulus;
        int length;
        const char* result;  // the first `length` bytes of the output
    };
    const Case cases[] = {
        // 4^13 mod 497 = 445 (0x01BD): one word.
        {"04", "0d", "f101", 4, "bd010000"},
        // 2^64 mod (2^72 - 1) needs 9 bytes: padded to three words.
        {"02", "40", "ffffffffffffffffff", 12, "000000000000000001000000"},
        // A modulus of 1 leaves nothing: no words at all.
        {"05", "03", "01", 0, ""},
        // High zero bytes of the modulus field do not change the number.
        {"04", "0d", "f1010000000000", 4, "bd010000"},
    };
    for (const Case& c : cases) {
        const auto base = FromHex(c.base), exponent = FromHex(c.exponent),
                   modulus = FromHex(c.modulus);
        uint8_t out[128];
        std::memset(out, 0xEE, sizeof out);
        const int length =
            PacketCipher_PublicKeyStep(out, sizeof out, base.data(), base.size(), exponent.data(),
                                       exponent.size(), modulus.data(), modulus.size());
        ASSERT_EQ(length, c.length) << c.modulus;
        EXPECT_EQ(ToHex(out, static_cast<size_t>(length)), c.result);
        // The rest of the field is zero, not what the buffer held before.
        for (size_t i = static_cast<size_t>(length); i < sizeof out; ++i) {
            ASSERT_EQ(out[i], 0) << "byte " << i;
        }
    }
}

TEST(PublicKeyStep, RefusesAZeroModulus) {
    const uint8_t base[] = {7}, exponent[] = {3}, modulus[] = {0, 0, 0};
    uint8_t out[128];
    EXPECT_EQ(PacketCipher_PublicKeyStep(out, sizeof out, base, 1, exponent, 1, modulus, 3), -1);
}

TEST(SecureRandom, TwoDrawsDiffer) {
    uint8_t a[128] = {}, b[128] = {};
    ASSERT_TRUE(FillSecureRandom(a, sizeof a));
    ASSERT_TRUE(FillSecureRandom(b, sizeof b));
    EXPECT_NE(ToHex(a, sizeof a), ToHex(b, sizeof b));
}
