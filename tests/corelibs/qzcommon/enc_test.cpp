/*
 * Checks the block decryption of qzEnc against published SEED vectors, then where its key comes
 * from, and finally the checksum Crc32. The static calls use the key of one default instance
 * unless they are handed another, so a key has to be set or loaded before anything deciphers. That
 * instance, the environment variable and the configuration outlive a test, and the fixture clears
 * them so that no key leaks into the next one.
 */
#include "corelibs/qzcommon/enc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "corelibs/qzcommon/command.h"
#include "corelibs/qzcommon/common.h"
#include "corelibs/qzcommon/error.h"
#include "tests/support/report_capture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes two digits per byte. A single digit left at the end is ignored: "0A1" gives the one byte
// 0x0A.
Bytes FromHex(std::string_view hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

// The parse result is used unchecked, so this is only for the well-formed keys of the table.
qzEnc::Key KeyFromHex(std::string_view hex) {
    return *qzEnc::ParseKey(hex);
}

class DataCipher : public ::testing::Test {
protected:
    void SetUp() override { qzEnc::Default().ClearKey(); }
    void TearDown() override {
        qzEnc::Default().ClearKey();
        // A variable left behind would be found by the next test that loads its key from the
        // settings.
        unsetenv("VELMOR_DATA_KEY");
        qzGetConfig().Clear();
    }
};

// One known answer as hex text: key, plaintext and ciphertext have 32 digits, or 16 bytes, each.
struct SeedVector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// The four test vectors of RFC 4269.
const SeedVector kRfc4269[] = {
    {"00000000000000000000000000000000", "000102030405060708090A0B0C0D0E0F",
     "5EBAC6E0054E166819AFF1CC6D346CDB"},
    {"000102030405060708090A0B0C0D0E0F", "00000000000000000000000000000000",
     "C11F22F20140505084483597E4370F43"},
    {"4706480851E61BE85D74BFB3FD956185", "83A2F8A288641FB9A4E9A5CC2F131C7D",
     "EE54D13EBCAE706D226BC3142CD40D4A"},
    {"28DBC3BC49FFD87DCFA509B11D422BE7", "B41E6BE2EBA84A148E2EED84593C5EC7",
     "9B9B7BFCD1813CB95D0B3618F40F5122"},
};

TEST_F(DataCipher, DeciphersTheRfc4269Vectors) {
    for (const SeedVector& v : kRfc4269) {
        SCOPED_TRACE(v.key);
        // Each round replaces the key of the round before, so this also shows that nothing of an
        // old key remains in use.
        ASSERT_TRUE(qzEnc::SetUserKey(KeyFromHex(v.key)));
        const Bytes cipher = FromHex(v.cipher);
        Bytes plain;
        ASSERT_TRUE(qzEnc::Decrypt(plain, cipher.data(), cipher.size()));
        EXPECT_EQ(plain, FromHex(v.plain));
    }
}

TEST_F(DataCipher, DeciphersEachBlockOnItsOwn) {
    // Two copies of one ciphertext block decipher to two copies of its plaintext: no chaining.
    const SeedVector& v = kRfc4269[2];
    qzEnc::SetUserKey(KeyFromHex(v.key));
    Bytes cipher = FromHex(v.cipher);
    cipher.insert(cipher.end(), cipher.begin(), cipher.end());
    Bytes plain;
    ASSERT_TRUE(qzEnc::Decrypt(plain, cipher.data(), cipher.size()));
    Bytes expected = FromHex(v.plain);
    expected.insert(expected.end(), expected.begin(), expected.end());
    EXPECT_EQ(plain, expected);
}

TEST_F(DataCipher, RoundsLengthsUpToWholeBlocks) {
    qzEnc::SetUserKey(KeyFromHex(kRfc4269[3].key));

    // Filled beforehand, to show that deciphering nothing empties the output. A null pointer is
    // accepted with length 0.
    Bytes out{1, 2, 3};
    ASSERT_TRUE(qzEnc::Decrypt(out, nullptr, 0));
    EXPECT_TRUE(out.empty());

    // 17 bytes: the second block is the 17th byte and 15 zero bytes, deciphered.
    Bytes data(17);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    ASSERT_TRUE(qzEnc::Decrypt(out, data.data(), data.size()));
    ASSERT_EQ(out.size(), 32u);
    Bytes first, second;
    // The second block built by hand. 17 bytes round up to two blocks, so the output has 32 bytes,
    // and its second half must equal this block deciphered alone.
    Bytes tail(16, 0);
    tail[0] = data[16];
    qzEnc::Decrypt(first, data.data(), 16);
    qzEnc::Decrypt(second, tail.data(), tail.size());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 16), first);
    EXPECT_EQ(Bytes(out.begin() + 16, out.end()), second);

    // In place, with keys of its own; the default instance has none.
    qzEnc own;
    own.SetKey(KeyFromHex(kRfc4269[1].key));
    qzEnc::Default().ClearKey();
    Bytes buffer = FromHex(kRfc4269[1].cipher);
    size_t length = 16;
    // The length is passed by reference because it may grow to whole blocks; 16 is one block
    // already and stays. Success with the default key cleared shows that the key of the given
    // instance was used.
    ASSERT_TRUE(qzEnc::DecryptInPlace(buffer.data(), length, &own));
    EXPECT_EQ(length, 16u);
    EXPECT_EQ(buffer, FromHex(kRfc4269[1].plain));
}

TEST_F(DataCipher, RefusesWithoutAKey) {
    velmor::test::ReportCapture reports;
    const Bytes data(20, 0xAB);
    Bytes out{9};
    EXPECT_FALSE(qzEnc::Decrypt(out, data.data(), data.size()));
    // A refusal empties the output too, so a caller that overlooks the result does not go on with
    // old bytes.
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(qzGetLastErrorNumber(), QZ_ERR_NOT_INITIALIZED);
    EXPECT_EQ(qzGetLastErrorFacility(), QZ_FACILITY_COMMON);
    EXPECT_EQ(reports.Summary(),
              std::vector<std::string>{"qzEnc::Decrypt: QZ_ERR_NOT_INITIALIZED"});

    Bytes buffer = data;
    // The 20 bytes would be rounded up to 32 in place, so the buffer needs that room beforehand.
    buffer.resize(32);
    size_t length = data.size();
    EXPECT_FALSE(qzEnc::DecryptInPlace(buffer.data(), length));
    // When deciphering in place is refused, the length and the data stay as they were.
    EXPECT_EQ(length, data.size());
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 20), data);
}

TEST_F(DataCipher, ReadsTheKeyFromTheEnvironment) {
    struct Case {
        const char* value;
        bool set;
    };
    // Exactly 32 hex digits make a key, in upper or lower case. One digit fewer, one more, a
    // letter outside the hex range or an empty value sets none.
    const Case cases[] = {
        {"4706480851e61be85d74bfb3fd956185", true},
        {"4706480851E61BE85D74BFB3FD95618", false},    // 31 digits
        {"4706480851E61BE85D74BFB3FD9561850", false},  // 33 digits
        {"4706480851E61BE85D74BFB3FD95618G", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Cleared in each round; otherwise the key of the first row would make HasKey true for the
        // bad values after it.
        qzEnc::Default().ClearKey();
        setenv("VELMOR_DATA_KEY", c.value, 1);
        EXPECT_EQ(qzEnc::LoadUserKeyFromSettings(), c.set);
        EXPECT_EQ(qzEnc::Default().HasKey(), c.set);
    }
    // The key read is the one used.
    setenv("VELMOR_DATA_KEY", kRfc4269[2].key, 1);
    ASSERT_TRUE(qzEnc::LoadUserKeyFromSettings());
    const Bytes cipher = FromHex(kRfc4269[2].cipher);
    Bytes plain;
    ASSERT_TRUE(qzEnc::Decrypt(plain, cipher.data(), cipher.size()));
    EXPECT_EQ(plain, FromHex(kRfc4269[2].plain));
}

TEST_F(DataCipher, ReadsTheKeyFromTheConfigurationUnlessTheEnvironmentHasOne) {
    unsetenv("VELMOR_DATA_KEY");
    EXPECT_FALSE(qzEnc::LoadUserKeyFromSettings());
    // The key is read from DataKey in the Framework section, and the blanks around the equals sign
    // do not count.
    const std::string text = std::string("[Framework]\nDataKey = ") + kRfc4269[3].key + "\n";
    qzGetConfig().Parse(text.data(), text.size());
    ASSERT_TRUE(qzEnc::LoadUserKeyFromSettings());

    const Bytes cipher = FromHex(kRfc4269[3].cipher);
    Bytes plain;
    ASSERT_TRUE(qzEnc::Decrypt(plain, cipher.data(), cipher.size()));
    EXPECT_EQ(plain, FromHex(kRfc4269[3].plain));

    setenv("VELMOR_DATA_KEY", kRfc4269[2].key, 1);
    ASSERT_TRUE(qzEnc::LoadUserKeyFromSettings());
    ASSERT_TRUE(qzEnc::Decrypt(plain, cipher.data(), cipher.size()));
    // Both sources now hold a key. The plaintext no longer matches the vector, so the
    // environment's key has replaced the configured one.
    EXPECT_NE(plain, FromHex(kRfc4269[3].plain));
}

TEST(DataChecksum, IsTheIeeeCrc32) {
    // The usual check value of this checksum. Empty input gives 0, and its pointer may then be
    // null.
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32(nullptr, 0), 0u);
    EXPECT_EQ(Crc32("a", 1), 0xE8B7BE43u);
}

}  // namespace
