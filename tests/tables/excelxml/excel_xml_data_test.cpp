/*
 * Checks how CExcelXmlData fills its tables from workbooks and answers lookups on them. Each test
 * writes workbooks under data/ExcelXml, runs LoadAll and compares the public tables with the cells
 * it wrote. LoadAll fails unless six of the workbooks exist, so a test first puts a valid one-row
 * set and then overwrites, adds or removes the workbook it studies. A message box hook turns the
 * loader's error boxes into a list that the tests can count and read; it has to be in place before
 * a load and gone after the test.
 */
#include "tables/excelxml/excel_xml_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/code_page.h"
#include "platform/window/message_box.h"
#include "tests/tables/table_files.h"

namespace velmor::test {
namespace {

std::string Workbook(const char* name) {
    return std::string("data/ExcelXml/") + name + ".xml";
}

// The six workbooks LoadAll insists on, in its order.
const char* const kChecked[] = {"MainQuest",         "VisiblePartyBufSkill", "ChaoticsquareType",
                                "FunctionalPetSize", "WingPosition",         "HealSkillList"};

// The fixture owns the tables under test and the boxes raised while loading them. Both live for
// one test, so a test that loads in a loop has to empty them itself between rounds.
class ExcelXmlDataTest : public TableFilesTest {
protected:
    void SetUp() override {
        TableFilesTest::SetUp();
        // Answering Ok at once keeps a failing load from waiting for a user, and the stored
        // request lets the test check text, caption and style.
        plat::SetMessageBoxHook([this](const plat::MessageBoxRequest& request) {
            m_boxes.push_back(request);
            return plat::MessageBoxResult::Ok;
        });
    }
    void TearDown() override {
        // The hook captures this, so it has to go before the fixture is destroyed; a later box
        // would otherwise be pushed into a dead vector.
        plat::SetMessageBoxHook(nullptr);
        plat::ResetAnsiCodePage();
        TableFilesTest::TearDown();
    }

    // Each checked workbook with one row.
    void PutCheckedWorkbooks() {
        // The numbers 11 to 16 differ from workbook to workbook, so a value that ends up in the
        // wrong table shows in the first test.
        PutWorkbook(Workbook("MainQuest"), {TableSheet({"ID"}, {{"11"}})});
        PutWorkbook(Workbook("VisiblePartyBufSkill"), {TableSheet({"id"}, {{"12"}})});
        PutWorkbook(Workbook("ChaoticsquareType"),
                    {TableSheet({"CHAOTICSQUARE_TYPE", "USE_MSG"}, {{"1", "13"}})});
        PutWorkbook(Workbook("FunctionalPetSize"),
                    {TableSheet({"MonsterID", "DyeingSize"}, {{"14", "1.5"}})});
        PutWorkbook(Workbook("WingPosition"),
                    {TableSheet({"FAMILY", "JOB", "SEX", "BONE_IDX"}, {{"1", "2", "1", "15"}})});
        PutWorkbook(Workbook("HealSkillList"), {TableSheet({"SKILLID"}, {{"16"}})});
    }

    CExcelXmlData m_data;
    std::vector<plat::MessageBoxRequest> m_boxes;
};

TEST_F(ExcelXmlDataTest, LoadsWithTheOptionalWorkbooksMissingAndNoMessage) {
    PutCheckedWorkbooks();
    ASSERT_TRUE(m_data.LoadAll());
    EXPECT_TRUE(m_boxes.empty());
    // One cell is checked per required table. The optional tables below have no workbook here, and
    // LoadAll still returns true and leaves them empty.
    EXPECT_EQ(m_data.m_MainQuests, (std::set<uint16_t>{11}));
    EXPECT_EQ(m_data.m_VisiblePartyBufSkills, (std::set<uint16_t>{12}));
    ASSERT_EQ(m_data.m_ChaoticSquareTypes.size(), 1u);
    EXPECT_EQ(m_data.m_ChaoticSquareTypes[0].useMsg, 13);
    ASSERT_EQ(m_data.m_PetSizes.size(), 1u);
    EXPECT_EQ(m_data.m_PetSizes[0].DyeingSize, 1.5f);
    EXPECT_EQ(m_data.m_WingPositions[1][2][1].boneIndex, 15);
    EXPECT_EQ(m_data.m_HealSkills, (std::set<uint16_t>{16}));
    EXPECT_TRUE(m_data.m_NoticeStyles.empty());
    EXPECT_TRUE(m_data.m_Events.empty());
    EXPECT_TRUE(m_data.m_WaterParams.empty());
    EXPECT_TRUE(m_data.m_EffectNames.empty());

    // A second load refills the emptied tables and appends the pet sizes again.
    ASSERT_TRUE(m_data.LoadAll());
    EXPECT_EQ(m_data.m_ChaoticSquareTypes.size(), 1u);
    EXPECT_EQ(m_data.m_PetSizes.size(), 2u);
}

// Takes away one required workbook per round and expects LoadAll to stop there, with exactly one
// box naming that workbook.
TEST_F(ExcelXmlDataTest, AMissingCheckedWorkbookStopsTheLoadWithAMessage) {
    for (size_t missing = 0; missing < std::size(kChecked); ++missing) {
        // All six are written again because the previous round removed one of them.
        PutCheckedWorkbooks();
        RemoveFile(Workbook(kChecked[missing]));
        m_boxes.clear();
        m_data.Reset();
        EXPECT_FALSE(m_data.LoadAll()) << kChecked[missing];
        ASSERT_EQ(m_boxes.size(), 1u) << kChecked[missing];
        EXPECT_EQ(m_boxes[0].text, std::string("Can not find ") + kChecked[missing] + ".xml");
        EXPECT_EQ(m_boxes[0].caption, "ERROR");
        EXPECT_EQ(m_boxes[0].style, plat::message_box::Ok);
        // The tables after the missing one are not loaded.
        EXPECT_EQ(m_data.m_HealSkills.empty(), true) << kChecked[missing];
        // MainQuest is loaded first, so its set is empty only in the round where it is the missing
        // one. HealSkillList is last, so its set stays empty in every round.
        EXPECT_EQ(m_data.m_MainQuests.empty(), missing == 0) << kChecked[missing];
    }
}

TEST_F(ExcelXmlDataTest, AWingRowOutsideTheTableStopsTheLoad) {
    // The expected message is Korean, so the ANSI code page is switched for the load and the same
    // page is used to decode the bytes of the box.
    plat::SetAnsiCodePage(plat::kCodePageKorean);
    // Each place breaks one limit: family runs from 0 to 4, job from 0 to 5 and sex from 0 to 1.
    // The row {"0", "6", "0"}, for example, has a valid family and sex but a job one past the end.
    for (const std::vector<std::string>& place : std::vector<std::vector<std::string>>{
             {"5", "0", "0"}, {"-1", "0", "0"}, {"0", "6", "0"}, {"0", "0", "2"}}) {
        PutCheckedWorkbooks();
        // The bad row stands between two good ones, which shows that loading is neither undone for
        // the row before it nor resumed for the row after it.
        PutWorkbook(Workbook("WingPosition"),
                    {TableSheet({"FAMILY", "JOB", "SEX", "BONE_IDX"},
                                {{"0", "0", "0", "7"}, place, {"1", "1", "1", "9"}})});
        m_boxes.clear();
        // m_data outlives the round, so without this a 7 kept from the previous round could
        // satisfy the check below even if this load read nothing.
        m_data.Reset();
        EXPECT_FALSE(m_data.LoadAll()) << place[0] << place[1] << place[2];
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(plat::CodePageToUtf16(plat::kCodePageKorean, m_boxes[0].text),
                  u"WingPosition : FAMILY_MAX, JOB_MAX, SEX_MAX 확인 필요!");
        EXPECT_EQ(m_boxes[0].caption, "ERROR");
        EXPECT_EQ(m_data.m_WingPositions[0][0][0].boneIndex, 7) << "rows before it are kept";
        EXPECT_EQ(m_data.m_WingPositions[1][1][1].boneIndex, 0) << "rows after it are not read";
        EXPECT_TRUE(m_data.m_HealSkills.empty());
    }
}

TEST_F(ExcelXmlDataTest, IdSetsCutTheirIdsAndTreatEmptyRowsByTheirOwnRules) {
    PutCheckedWorkbooks();
    // Ids keep their low 16 bits: 70000 - 65536 = 4464, and 65536 becomes 0. Both the empty row
    // and the 65536 row are left out of the set as 0, but reading goes on, so the 3 behind them
    // still arrives.
    PutWorkbook(Workbook("MainQuest"), {TableSheet({"ID"}, {{"70000"}, {}, {"65536"}, {"3"}})});
    // Here an empty row is not skipped: it reads as id 0, and 0 becomes a member of the set.
    PutWorkbook(Workbook("VisiblePartyBufSkill"), {TableSheet({"id"}, {{"5"}, {}})});
    // In this workbook id 0 ends the list. 65537 is cut to 1 and 2 is kept, then the 0 stops the
    // reading before 4 is reached.
    PutWorkbook(Workbook("HealSkillList"),
                {TableSheet({"SKILLID"}, {{"65537"}, {"2"}, {"0"}, {"4"}})});
    ASSERT_TRUE(m_data.LoadAll());
    EXPECT_EQ(m_data.m_MainQuests, (std::set<uint16_t>{4464, 3}));
    EXPECT_EQ(m_data.m_VisiblePartyBufSkills, (std::set<uint16_t>{0, 5}));
    EXPECT_EQ(m_data.m_HealSkills, (std::set<uint16_t>{1, 2}));
}

TEST_F(ExcelXmlDataTest, NoticeStylesSkipTypeZeroAndKeepTheirDefaults) {
    PutCheckedWorkbooks();
    // The first sheet holds styles keyed by Type, the second a single row of colours. Type 2
    // appears twice, and the row with only a Type shows what happens to cells that are missing
    // under existing columns.
    PutWorkbook(Workbook("GMNoticeInfo"),
                {TableSheet({"Type", "TextColor_R", "BackgroundImagePath", "RollingSpeed"},
                            {{"0", "9", "zero", "1"},
                             {"2", "200", "bg/ notice .tga", "40"},
                             {"3"},
                             {"2", "201", "later", "41"}}),
                 TableSheet({"TextColor_R1", "TextColor_G1", "TextColor_B1", "TextColor_R2",
                             "TextColor_G2", "TextColor_B2", "BgAlpha"},
                            {{"1", "2", "3", "0x10", "257", "-1", "128"}})});
    ASSERT_TRUE(m_data.LoadAll());
    ASSERT_EQ(m_data.m_NoticeStyles.size(), 2u);
    EXPECT_FALSE(m_data.m_NoticeStyles.contains(0));

    const GmNoticeStyle& two = m_data.m_NoticeStyles.at(2);
    EXPECT_EQ(two.textColorR, 201) << "a type read twice keeps the later row";
    EXPECT_EQ(two.backgroundImagePath, "later");
    EXPECT_EQ(two.rollingSpeed, 41);
    // There is no TextColor_G column, so the field keeps the default of the style, which is 0.
    EXPECT_EQ(two.textColorG, 0);

    const GmNoticeStyle& three = m_data.m_NoticeStyles.at(3);
    // The sheet has no columns for these four fields, so they show the defaults of a new style.
    // RollingSpeed does have a column, which is why the missing cell overwrites that default with
    // 0.
    EXPECT_EQ(three.yMargin, 100);
    EXPECT_EQ(three.widthScreenRate, 50);
    EXPECT_EQ(three.rollingStartDelay, 1.0f);
    EXPECT_EQ(three.rollingEndDelay, 0.0f);
    EXPECT_EQ(three.rollingSpeed, 0) << "the column exists; the missing cell reads 0";

    // The colour row carries no id of its own; its entry is found under key 1.
    const GmNoticeColors& colors = m_data.m_NoticeColors.at(1);
    // Colours are packed as alpha, red, green, blue. The text colours get a full alpha of 0xFF, so
    // 1, 2, 3 give 0xFF010203.
    EXPECT_EQ(colors.textColor1, 0xFF010203u);
    // "0x10" reads as 0 because the number ends at the x, 257 is cut to 1 and -1 to 255, which
    // gives 00, 01 and FF behind the alpha.
    EXPECT_EQ(colors.textColor2, 0xFF0001FFu) << "each component keeps its low 8 bits";
    // BgAlpha 128 is 0x80 in the top byte; the background has no colour of its own and stays
    // black.
    EXPECT_EQ(colors.backgroundColor, 0x80000000u);
}

TEST_F(ExcelXmlDataTest, NoticeBackgroundPathLosesItsBlanks) {
    PutCheckedWorkbooks();
    PutWorkbook(Workbook("GMNoticeInfo"),
                {TableSheet({"Type", "BackgroundImagePath"}, {{"1", " bg/ a .tga"}})});
    ASSERT_TRUE(m_data.LoadAll());
    EXPECT_EQ(m_data.m_NoticeStyles.at(1).backgroundImagePath, "bg/a.tga");
    // This workbook has no colour sheet, yet the load passes and entry 1 exists with all three
    // components 0 under the full alpha.
    EXPECT_EQ(m_data.m_NoticeColors.at(1).textColor1, 0xFF000000u);
}

TEST_F(ExcelXmlDataTest, EventsSkipIdZero) {
    PutCheckedWorkbooks();
    // The column for the term really is spelled TernText, and the loader finds it under that name.
    // The row with id 0 is dropped without ending the sheet, since ids 4 and 5 behind it are
    // loaded.
    PutWorkbook(Workbook("QBEventInfo"),
                {TableSheet({"ID", "FlagNew", "TitleText", "ContentText", "TernText", "Url"},
                            {{"0", "1", "none"},
                             {"4", "2", "Fest \xC3\xA4", "Come", "1.-3.", "http://a b"},
                             {"5", "0"}})});
    ASSERT_TRUE(m_data.LoadAll());
    ASSERT_EQ(m_data.m_Events.size(), 2u);
    const EventInfo& event = m_data.m_Events.at(4);
    // FlagNew is 2 here: any value other than 0 counts as set.
    EXPECT_TRUE(event.flagNew);
    EXPECT_EQ(event.title, u"Fest \u00E4");
    EXPECT_EQ(event.content, u"Come");
    EXPECT_EQ(event.term, u"1.-3.");
    // The blank inside the address survives, unlike the blanks in a notice background path.
    EXPECT_EQ(event.url, "http://a b");
    EXPECT_FALSE(m_data.m_Events.at(5).flagNew);
}

TEST_F(ExcelXmlDataTest, WaterParametersPerMap) {
    PutCheckedWorkbooks();
    // DeepColorG, DeepColorA and all underwater components but red are left out on purpose, so the
    // test can follow where the loader takes a missing component from.
    PutWorkbook(
        Workbook("QBWaterShaderParams"),
        {TableSheet({"UseFlag", "MapID", "ShallowColorR", "ShallowColorG", "ShallowColorB",
                     "ShallowColorA", "DeepColorR", "DeepColorB", "UnderwaterColorR", "WaveDensity",
                     "SpecularPower", "UnderwaterViewDist"},
                    {{"1", "7", "255", "51", "0", "255", "0", "102", "255", "0.5", "8", "30.5"},
                     {"0", "8", "1"},
                     {"1", "9", "1"},
                     {"1", "9", "255"}})});
    ASSERT_TRUE(m_data.LoadAll());
    EXPECT_FALSE(m_data.m_WaterParams.contains(8)) << "UseFlag 0";
    ASSERT_EQ(m_data.m_WaterParams.size(), 2u);

    const WaterShaderParams& water = m_data.m_WaterParams.at(7);
    // Components are divided by 255: 255 gives 1.0, 51 gives 0.2 and 102 gives 0.4.
    EXPECT_FLOAT_EQ(water.shallowColor[0], 1.0f);
    EXPECT_FLOAT_EQ(water.shallowColor[1], 0.2f);
    EXPECT_FLOAT_EQ(water.deepColor[0], 0.0f);
    EXPECT_FLOAT_EQ(water.deepColor[1], 0.2f) << "a missing deep green repeats the shallow one";
    EXPECT_FLOAT_EQ(water.deepColor[2], 0.4f);
    EXPECT_FLOAT_EQ(water.deepColor[3], 1.0f) << "a missing deep alpha repeats the shallow one";
    EXPECT_FLOAT_EQ(water.underwaterColor[0], 1.0f);
    EXPECT_FLOAT_EQ(water.underwaterColor[1], 0.2f) << "and the underwater colour the deep one";
    // The fallback runs in a chain, shallow to deep to underwater. Blue 102 was given for the deep
    // colour only, so 0.4 here proves that the underwater colour copies the deep one and not the
    // shallow 0.
    EXPECT_FLOAT_EQ(water.underwaterColor[2], 0.4f);
    EXPECT_EQ(water.underwaterColor[3], 1.0f);
    EXPECT_EQ(water.waveDensity, 0.5);
    EXPECT_EQ(water.specularPower, 8.0);
    // Scalars without a column do not borrow from another field; they read 0.
    EXPECT_EQ(water.waveScale, 0.0);
    EXPECT_EQ(water.underwaterViewDist, 30.5f);
    EXPECT_EQ(water.underwaterIntensity, 0.0f);

    // The two rows for map 9 would give 1/255 and 255/255, so 1.0 can only come from the second.
    EXPECT_FLOAT_EQ(m_data.m_WaterParams.at(9).shallowColor[0], 1.0f) << "the later row wins";
}

TEST_F(ExcelXmlDataTest, WingAndFusionLookups) {
    PutCheckedWorkbooks();
    // 4, 5 and 1 are the highest valid family, job and sex, so this row fills the last entry of
    // the table.
    PutWorkbook(Workbook("WingPosition"),
                {TableSheet({"FAMILY", "JOB", "SEX", "BONE_IDX", "WING_ROT_X", "WING_ROT_Z",
                             "WING_UP_DOWN", "WING_LEFT_RIGHT"},
                            {{"4", "5", "1", "3", "90", "-45", "1.25", "-0.5"}})});
    PutWorkbook(Workbook("ChaoticsquareType"),
                {TableSheet({"CHAOTICSQUARE_TYPE", "IMG_BG", "IMG_LIST", "IMG_SUCCESS",
                             "IMG_OK_BTN", "IMG_CLOSE_BTN", "USE_MSG", "SUCCESS_MSG", "FAILD_MSG"},
                            {{"2", "b g.tga", "l", "s", "o", "c", "10", "11", "12"},
                             {"2", "other", "x", "x", "x", "x", "20", "21", "22"}})});
    ASSERT_TRUE(m_data.LoadAll());

    WingPositionInfo wing{};
    // Mind the argument order: family, then the output, then job and sex.
    ASSERT_TRUE(m_data.GetWingPosition(4, wing, 5, 1));
    EXPECT_EQ(wing.boneIndex, 3);
    EXPECT_EQ(wing.rotX, 90);
    EXPECT_EQ(wing.rotY, 0);
    EXPECT_EQ(wing.rotZ, -45);
    EXPECT_EQ(wing.upDown, 1.25f);
    EXPECT_EQ(wing.frontBack, 0.0f);
    EXPECT_EQ(wing.leftRight, -0.5f);
    ASSERT_TRUE(m_data.GetWingPosition(0, wing, 0, 0));
    EXPECT_EQ(wing.boneIndex, 0) << "an entry never read is zero";
    // Each of these three calls goes one past the end on a single axis and has to be refused
    // instead of reading beyond the table.
    EXPECT_FALSE(m_data.GetWingPosition(4, wing, 5, 2));
    EXPECT_FALSE(m_data.GetWingPosition(4, wing, 6, 1));
    EXPECT_FALSE(m_data.GetWingPosition(5, wing, 0, 0));

    std::string images[5];
    m_data.GetChaoticSquareImages(2, images[0], images[1], images[2], images[3], images[4]);
    EXPECT_EQ(images[0], "bg.tga") << "the first row of the type wins, blanks removed";
    EXPECT_EQ(images[4], "c");
    int32_t use = 0;
    int32_t success = 0;
    int32_t failure = 0;
    m_data.GetChaoticSquareMsgs(2, use, success, failure);
    EXPECT_EQ(use, 10);
    EXPECT_EQ(success, 11);
    EXPECT_EQ(failure, 12);

    std::string kept = "kept";
    int32_t keptId = -1;
    // Type 9 was never loaded, so the lookups must not write at all. One variable can therefore
    // stand for every output: a write to any of them would change it.
    m_data.GetChaoticSquareImages(9, kept, kept, kept, kept, kept);
    m_data.GetChaoticSquareMsgs(9, keptId, keptId, keptId);
    EXPECT_EQ(kept, "kept");
    EXPECT_EQ(keptId, -1);
}

}  // namespace
}  // namespace velmor::test
