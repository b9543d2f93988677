/*
 * Checks the helpers that depend on the chosen language, the packing of item type and id into one
 * code, and the initial state of a gauge record. The language tests write
 * g_Settings.LOGIN.LANGUAGE and then call the helpers, which read that global, so their fixture
 * resets it around each test. The code tests pass values through EncodeRapisCode and feed the
 * result to DecodeRapisCode. Those and the gauge test need no fixture, as they work on local
 * values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/settings/country.h"
#include "app/settings/gauge_image.h"
#include "app/settings/global_define.h"
#include "app/settings/rapis_code.h"
#include "app/settings/settings.h"

namespace {

class LocalisationTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSettings(); }
    void TearDown() override { ResetSettings(); }
};

// Languages 1 to 6 add an underscore and a three-letter code before the extension. Language 0 and
// values outside that range, such as 7 and -1, add nothing and give an empty code.
TEST_F(LocalisationTest, CountrySuffixAndCodeFollowTheLanguage) {
    const struct {
        int32_t language;
        const char* fileName;
        const char* code;
    } cases[] = {
        {0, "data/Script/LevelAndDeath/LevelAndDeath.xml", ""},
        {1, "data/Script/LevelAndDeath/LevelAndDeath_GER.xml", "GER"},
        {2, "data/Script/LevelAndDeath/LevelAndDeath_FRC.xml", "FRC"},
        {3, "data/Script/LevelAndDeath/LevelAndDeath_ITA.xml", "ITA"},
        {4, "data/Script/LevelAndDeath/LevelAndDeath_USA.xml", "USA"},
        {5, "data/Script/LevelAndDeath/LevelAndDeath_BRZ.xml", "BRZ"},
        {6, "data/Script/LevelAndDeath/LevelAndDeath_SPN.xml", "SPN"},
        {7, "data/Script/LevelAndDeath/LevelAndDeath.xml", ""},
        {-1, "data/Script/LevelAndDeath/LevelAndDeath.xml", ""},
    };
    for (const auto& c : cases) {
        g_Settings.LOGIN.LANGUAGE = c.language;
        EXPECT_EQ(AppendCountrySuffix("data/Script/LevelAndDeath/LevelAndDeath", ".xml"),
                  c.fileName);
        EXPECT_EQ(GetCountryCode(), c.code) << "language " << c.language;
    }
}

TEST_F(LocalisationTest, GlobalDefineDefinesNothing) {
    for (int32_t language : {0, 3, -1}) {
        g_Settings.LOGIN.LANGUAGE = language;
        CGlobalDefine table;
        for (int32_t key : {0, 1, -1, 12345, -100}) {
            EXPECT_FALSE(table.IsDefined(key)) << "key " << key << " language " << language;
        }
        EXPECT_EQ(table.GetCountry(), language);
    }
}

TEST_F(LocalisationTest, GlobalDefineFollowsTheLanguageAndTraceChangesNothing) {
    g_Settings.LOGIN.LANGUAGE = 4;
    std::unique_ptr<IGlobalDefine> table = std::make_unique<CGlobalDefine>();
    table->Trace("SendUnionParty_Create");
    table->Trace("");
    EXPECT_EQ(table->GetCountry(), 4);
    g_Settings.LOGIN.LANGUAGE = 2;
    // The same object reports the new language, so GetCountry must follow the setting instead of
    // keeping the value from construction.
    EXPECT_EQ(table->GetCountry(), 2);
    EXPECT_FALSE(table->IsDefined(1));
}

// Type 30 keeps its id as the code and type 98 adds 255, so 98/5 becomes 260 and decodes back by
// subtracting 255. The ranges meet at 255: 98/0 encodes to 255 and comes back as 30/255. Other
// types encode to 0, which decodes as 30/0.
TEST(RapisCode, EncodeAndDecode) {
    const struct {
        uint8_t type, typeId;
        int32_t code;
        uint8_t decodedType;
        int32_t decodedId;
    } cases[] = {
        {98, 5, 260, 98, 5},     {30, 7, 7, 30, 7},     {30, 0, 0, 30, 0},
        {30, 255, 255, 30, 255}, {98, 0, 255, 30, 255}, {98, 1, 256, 98, 1},
        {98, 255, 510, 98, 255}, {42, 1, 0, 30, 0},     {0, 9, 0, 30, 0},
    };
    for (const auto& c : cases) {
        const int32_t code = EncodeRapisCode(c.type, c.typeId);
        EXPECT_EQ(code, c.code) << int(c.type) << "/" << int(c.typeId);
        // The 77 is a marker that no expected result uses, so an output left unwritten by the
        // decoder fails the checks.
        uint8_t type = 77;
        int32_t typeId = 77;
        DecodeRapisCode(code, type, typeId);
        EXPECT_EQ(type, c.decodedType) << "code " << code;
        EXPECT_EQ(typeId, c.decodedId) << "code " << code;
    }
}

TEST(RapisCode, CodesOutsideTheTableDecodeToNothing) {
    // The last value is the smallest int32_t, written as a subtraction because 2147483648 does not
    // fit in an int literal.
    for (int32_t code : {512, 513, 100000, -1, -255, -256, -2147483647 - 1}) {
        uint8_t type = 77;
        int32_t typeId = 77;
        DecodeRapisCode(code, type, typeId);
        EXPECT_EQ(type, 0) << "code " << code;
        EXPECT_EQ(typeId, 0) << "code " << code;
    }
    // 511 is the last code of the table: type 98 with 1 + 255.
    uint8_t type = 0;
    int32_t typeId = 0;
    DecodeRapisCode(511, type, typeId);
    EXPECT_EQ(type, 98);
    EXPECT_EQ(typeId, 256);
}

TEST(RapisCode, OnlyTheLapisTypesAreLapis) {
    for (int type = 0; type < 256; ++type) {
        EXPECT_EQ(IsRapisItemType(static_cast<uint8_t>(type)), type == 30 || type == 98) << type;
    }
}

TEST(GaugeImage, InitClearsEverythingAndShowsTheWholeTexture) {
    GAUGE_IMAGE record;
    // Filling the record with a nonzero byte first makes a field that InitGaugeImage forgets show
    // up as a failure.
    std::memset(&record, 0x5A, sizeof record);
    InitGaugeImage(record);
    EXPECT_EQ(record.m_pTexture, nullptr);
    EXPECT_EQ(record.m_pSecondInterface, nullptr);
    EXPECT_EQ(record.m_fWidth, 0.0f);
    EXPECT_EQ(record.m_fHeight, 0.0f);
    for (float value : record.m_Values) {
        EXPECT_EQ(value, 0.0f);
    }
    EXPECT_EQ(record.m_fRangeLeft, 0.0f);
    EXPECT_EQ(record.m_fRangeRight, 1.0f);
    EXPECT_EQ(record.m_fRangeTop, 0.0f);
    EXPECT_EQ(record.m_fRangeBottom, 1.0f);
    EXPECT_EQ(record.m_nValue, 0);
    EXPECT_EQ(record.m_nIndex, -1);
}

}  // namespace
