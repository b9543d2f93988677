/*
 * Checks the signature that marks enciphered data files: a test sets it directly or loads it from
 * settings, then probes it by comparing raw bytes with IsDataFileSignature. The signature, the
 * environment variable and the configuration outlive a test, so the fixture clears the signature
 * before each case and all three after it.
 */
#include "tables/sdata/data_file_header.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "corelibs/qzcommon/command.h"
#include "corelibs/qzcommon/common.h"
#include "platform/core/log_line.h"

namespace {

const std::string kSignature = "0123456789abcdef0123456789ABCDEF01234567";
const std::string kOther = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF";

// The pointer leads into text itself. A temporary passed here lasts until the end of the full
// expression, which covers the call that reads it.
const uint8_t* TextBytes(const std::string& text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

class DataFileSignature : public ::testing::Test {
protected:
    void SetUp() override {
        ClearDataFileSignature();
        plat::SetLogLineSink([](std::string_view) {});
    }
    void TearDown() override {
        ClearDataFileSignature();
        unsetenv("VELMOR_DATA_SIGNATURE");
        qzGetConfig().Clear();
        plat::SetLogLineSink(nullptr);
    }
};

TEST_F(DataFileSignature, MatchesNothingUntilSet) {
    EXPECT_FALSE(IsDataFileSignature(TextBytes(std::string(40, '\0'))));
    EXPECT_FALSE(IsDataFileSignature(TextBytes(kSignature)));
    ASSERT_TRUE(SetDataFileSignature(kSignature));
    EXPECT_TRUE(IsDataFileSignature(TextBytes(kSignature)));
    EXPECT_FALSE(IsDataFileSignature(TextBytes(kOther)));
    // Exact bytes: the case of the hexadecimal letters counts.
    std::string lower = kSignature;
    lower[30] = 'a';
    EXPECT_FALSE(IsDataFileSignature(TextBytes(lower)));
}

TEST_F(DataFileSignature, TakesOnlyFortyHexadecimalCharacters) {
    ASSERT_TRUE(SetDataFileSignature(kSignature));
    // These are 39 characters, 41 characters, 40 with one letter that is no hexadecimal digit, and
    // none. A refused value must leave the earlier signature in force.
    for (const std::string& bad :
         {kSignature.substr(1), kSignature + "0", kSignature.substr(1) + "g", std::string()}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(SetDataFileSignature(bad));
        EXPECT_TRUE(IsDataFileSignature(TextBytes(kSignature)));
    }
}

TEST_F(DataFileSignature, ComesFromTheEnvironmentOrTheConfiguration) {
    EXPECT_FALSE(LoadDataFileSignatureFromSettings());

    const std::string text = "[framework]\nDataSignature=" + kOther + "\n";
    qzGetConfig().Parse(text.data(), text.size());
    ASSERT_TRUE(LoadDataFileSignatureFromSettings());
    EXPECT_TRUE(IsDataFileSignature(TextBytes(kOther)));

    // The configuration still holds kOther here, so a match with kSignature shows that the
    // environment wins.
    setenv("VELMOR_DATA_SIGNATURE", kSignature.c_str(), 1);
    ASSERT_TRUE(LoadDataFileSignatureFromSettings());
    EXPECT_TRUE(IsDataFileSignature(TextBytes(kSignature)));

    // An unusable environment value fails the load instead of falling back to the valid one in the
    // configuration.
    setenv("VELMOR_DATA_SIGNATURE", "short", 1);
    EXPECT_FALSE(LoadDataFileSignatureFromSettings());
    EXPECT_TRUE(IsDataFileSignature(TextBytes(kSignature)));
}

}  // namespace
