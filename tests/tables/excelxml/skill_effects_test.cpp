/*
 * Checks how CExcelXmlData reads the skill effect workbook and builds the effect entries that
 * skills refer to by name. The first sheet lists effect files with folders and offsets, the second
 * lists skills with effect names; names used by a skill but absent from the first sheet get an
 * entry of their own. Loading an effect goes through a global hook, which the fixture replaces
 * with one that records the path and marks the effect. The hook must be set before Load, because
 * the effects are loaded during that call. The last test covers SplitEffectNames, which breaks a
 * cell into single names.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/code_page.h"
#include "platform/window/message_box.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/tables_hooks.h"
#include "tests/tables/table_files.h"

namespace velmor::test {
namespace {

const char kSkillEffects[] = "data/Effect/SkillEffect.xml";

// XPos and UserXpos are both present so that a test can see which one is used. No column exists
// for MobYpos, which therefore reads 0.
const std::vector<std::string> kEffectColumns = {"FileName", "FilePath", "XPos",    "YPos",
                                                 "ZPos",     "UserXpos", "MobXpos", "MobZpos"};
const std::vector<std::string> kSkillColumns = {"SkillID", "IN_EffectName", "CA_EffectName",
                                                "DA_EffectName", "SkillSound"};

class SkillEffectsTest : public TableFilesTest {
protected:
    void SetUp() override {
        TableFilesTest::SetUp();
        plat::SetMessageBoxHook([this](const plat::MessageBoxRequest& request) {
            m_boxes.push_back(request);
            return plat::MessageBoxResult::Ok;
        });
        // Every file "loads"; the loader notes the paths it was asked for.
        GetTablesHooks().LoadEffectData = [this](CEffectData& effect) {
            m_loaded.emplace_back(effect.GetPath());
            // The count of 1 is the trace of this hook: an effect that was never passed to it
            // still shows 0.
            effect.m_TemplateCount = 1;
            return true;
        };
    }
    void TearDown() override {
        // The hook is global and captures this, so it must not survive the fixture whose m_loaded
        // it writes to.
        GetTablesHooks().LoadEffectData = {};
        plat::SetMessageBoxHook(nullptr);
        plat::ResetAnsiCodePage();
        TableFilesTest::TearDown();
    }

    void Load(const std::vector<std::vector<std::string>>& effects,
              const std::vector<std::vector<std::string>>& skills,
              const std::vector<std::string>& effectColumns = kEffectColumns) {
        // The order of the sheets matters: effects come first and skills second, as the loader
        // expects.
        PutWorkbook(kSkillEffects,
                    {TableSheet(effectColumns, effects), TableSheet(kSkillColumns, skills)});
        m_data.LoadSkillEffects();
    }

    std::string PathOf(const char* name) const {
        const EffectEntry* entry = m_data.GetEffectData(name);
        return entry == nullptr ? "<none>" : entry->effect->GetPath();
    }

    CExcelXmlData m_data;
    std::vector<plat::MessageBoxRequest> m_boxes;
    std::vector<std::string> m_loaded;
};

TEST_F(SkillEffectsTest, SkillsPlayTheirNamedEffectsInLowerCase) {
    // The names mix upper and lower case, and one cell holds two names divided by a line break.
    // Skill 70000 does not fit in 16 bits and is stored as 70000 - 65536 = 4464.
    Load({{"Fire", "data/Effect/Skill", "1", "2", "3", "9", "4", "6"}},
         {{"1", "Fire\nICE", "Cast", "", "fire_snd"}, {"70000", "Ice Bolt", "cast", "hit"}});

    // The lookup cuts its argument in the same way as the loader: 65537 finds skill 1.
    const SkillEffectInfo* skill = m_data.GetSkillEffect(65537);
    ASSERT_NE(skill, nullptr) << "looked up by the low 16 bits";
    EXPECT_EQ(skill->IN_EffectName, (std::vector<std::string>{"fire", "ice"}));
    EXPECT_EQ(skill->CA_EffectName, "cast");
    EXPECT_EQ(skill->DA_EffectName, "");
    EXPECT_EQ(skill->SkillSound, "fire_snd");
    ASSERT_NE(m_data.GetSkillEffect(4464), nullptr);
    EXPECT_EQ(m_data.GetSkillEffect(4464)->IN_EffectName, (std::vector<std::string>{"icebolt"}))
        << "blanks go before the split";
    EXPECT_EQ(m_data.GetSkillEffect(2), nullptr);

    const EffectEntry* fire = m_data.GetEffectData("FIRE");
    ASSERT_NE(fire, nullptr);
    // XPos supplied the 1; the 9 in the UserXpos column is ignored.
    EXPECT_EQ(fire->UserXpos, 1.0f);
    EXPECT_EQ(fire->UserYpos, 2.0f);
    EXPECT_EQ(fire->UserZpos, 3.0f);
    EXPECT_EQ(fire->MobXpos, 4.0f);
    EXPECT_EQ(fire->MobYpos, 0.0f);
    EXPECT_EQ(fire->MobZpos, 6.0f);
    EXPECT_EQ(PathOf("fire"), "data/Effect/Skill/fire.EFT");
    EXPECT_EQ(fire->effect->m_TemplateCount, 1);

    // Names the effect sheet lacks come from the effect folder with zero offsets.
    const EffectEntry* ice = m_data.GetEffectData("ice");
    ASSERT_NE(ice, nullptr);
    EXPECT_EQ(ice->UserXpos, 0.0f);
    EXPECT_EQ(ice->MobZpos, 0.0f);
    EXPECT_EQ(PathOf("ice"), "data/Effect/ice.EFT");
    // The empty DA_EffectName cell is registered as a name too, so even the empty name has an
    // entry and a path.
    EXPECT_EQ(PathOf(""), "data/Effect/.EFT");
    EXPECT_EQ(PathOf("hit"), "data/Effect/hit.EFT");
    EXPECT_EQ(m_data.m_EffectNames.size(), 6u);  // fire ice cast "" icebolt hit
    EXPECT_EQ(m_loaded.size(), 6u) << "each file is loaded once";
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SkillEffectsTest, UserColumnsAreReadOnlyWithoutXPos) {
    // With an XPos column in the sheet the 9 under UserXpos must not be taken.
    Load({{"a", "p", "1", "0", "0", "9"}}, {});
    EXPECT_EQ(m_data.GetEffectData("a")->UserXpos, 1.0f);

    // This sheet has no XPos column, so the user columns are consulted. It also shows that loading
    // again replaces the earlier entry for a.
    Load({{"a", "p", "2", "3", "4"}}, {},
         {"FileName", "FilePath", "UserXpos", "UserYpos", "UserZpos"});
    const EffectEntry* entry = m_data.GetEffectData("a");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->UserXpos, 2.0f);
    EXPECT_EQ(entry->UserYpos, 3.0f);
    EXPECT_EQ(entry->UserZpos, 4.0f);
}

TEST_F(SkillEffectsTest, ZeroSkillIdAndEmptyFileNameEndTheirSheets) {
    // Both sheets hold a valid row behind the ending one. On the skill sheet the names of the
    // ending row are collected before its id 0 stops the reading, so b and c get entries while d
    // does not.
    Load({{"one", "p"}, {"", "p"}, {"two", "p"}}, {{"5", "a"}, {"0", "b", "c"}, {"6", "d"}});
    EXPECT_NE(m_data.GetSkillEffect(5), nullptr);
    EXPECT_EQ(m_data.GetSkillEffect(0), nullptr);
    EXPECT_EQ(m_data.GetSkillEffect(6), nullptr);
    EXPECT_EQ(PathOf("b"), "data/Effect/b.EFT") << "the ending row's names stay referenced";
    EXPECT_EQ(PathOf("c"), "data/Effect/c.EFT");
    EXPECT_EQ(m_data.GetEffectData("d"), nullptr);
    EXPECT_EQ(PathOf("one"), "p/one.EFT");
    EXPECT_EQ(m_data.GetEffectData("two"), nullptr);
}

TEST_F(SkillEffectsTest, ADuplicateFileNameIsReportedAndTheLaterRowWins) {
    plat::SetAnsiCodePage(plat::kCodePageKorean);
    // Names are compared in lower case, so "Dup" and "dup" collide. The box is only a notice:
    // loading goes on and the second row replaces the first.
    Load({{"Dup", "first", "1"}, {"dup", "second", "2"}}, {});
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(plat::CodePageToUtf16(plat::kCodePageKorean, m_boxes[0].text),
              u"1번 시트에서 중복 이펙트가 발견되었습니다. 지워주세요!! Name: dup");
    EXPECT_EQ(m_boxes[0].caption, "");
    EXPECT_EQ(m_data.GetEffectData("dup")->UserXpos, 2.0f);
    EXPECT_EQ(PathOf("dup"), "second/dup.EFT");
}

TEST_F(SkillEffectsTest, APathTooLongForTheEffectLeavesItEmpty) {
    // "/long.EFT" adds 9 bytes, so 251 makes 260, which is refused, and 250 makes 259, which is
    // accepted.
    const std::string folder(251, 'f');  // 260 bytes with "/long.EFT"
    Load({{"long", folder}, {"fits", std::string(250, 'f')}}, {});
    const EffectEntry* entry = m_data.GetEffectData("long");
    ASSERT_NE(entry, nullptr);
    // The entry itself is kept, so its offsets stay available, but with no path the loader is not
    // called for it; only the fitting file was requested.
    EXPECT_STREQ(entry->effect->GetPath(), "");
    EXPECT_EQ(entry->effect->m_TemplateCount, 0);
    EXPECT_EQ(PathOf("fits").size(), 259u);
    EXPECT_EQ(m_loaded.size(), 1u);
}

TEST_F(SkillEffectsTest, WithoutALoaderEntriesKeepTheirPathsAndAnEmptyEffect) {
    // An empty hook is allowed. The path is still set, and only the contents of the effect are
    // lacking.
    GetTablesHooks().LoadEffectData = {};
    Load({{"a", "p"}}, {});
    EXPECT_EQ(PathOf("a"), "p/a.EFT");
    EXPECT_EQ(m_data.GetEffectData("a")->effect->m_TemplateCount, 0);
}

TEST_F(SkillEffectsTest, AMissingWorkbookEmptiesTheEffectsButKeepsTheSkills) {
    Load({{"a", "p"}}, {{"3", "a"}});
    RemoveFile(kSkillEffects);
    // The effects are emptied even though the workbook cannot be opened, while the skills stay, so
    // a skill may then name an effect that has no entry. No box is shown for this file.
    m_data.LoadSkillEffects();
    EXPECT_TRUE(m_data.m_EffectNames.empty());
    EXPECT_NE(m_data.GetSkillEffect(3), nullptr);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SkillEffectsTest, OffsetsCanBeSetAndClearEmptiesTheOwningMaps) {
    Load({{"a", "p", "1", "2", "3", "0", "4", "6"}}, {{"3", "a"}});
    // One call moves both the user and the mob offset on its axis, and the name is matched without
    // regard to case.
    m_data.SetEffectPosX("A", 7.0f);
    m_data.SetEffectPosY("a", 8.0f);
    m_data.SetEffectPosZ("a", 9.0f);
    // Setting an offset for an unknown name does nothing; it must not create an entry.
    m_data.SetEffectPosX("unknown", 1.0f);
    const EffectEntry* entry = m_data.GetEffectData("a");
    EXPECT_EQ(entry->UserXpos, 7.0f);
    EXPECT_EQ(entry->MobXpos, 7.0f);
    EXPECT_EQ(entry->UserYpos, 8.0f);
    EXPECT_EQ(entry->MobYpos, 8.0f);
    EXPECT_EQ(entry->UserZpos, 9.0f);
    EXPECT_EQ(entry->MobZpos, 9.0f);
    EXPECT_EQ(m_data.GetEffectData("unknown"), nullptr);

    // One table that Clear empties and one that it leaves alone are filled by hand, since Load
    // touches neither.
    m_data.m_NoticeStyles[1] = GmNoticeStyle{};
    m_data.m_MainQuests.insert(4);
    m_data.Clear();
    EXPECT_TRUE(m_data.m_EffectNames.empty());
    EXPECT_TRUE(m_data.m_SkillEffects.empty());
    EXPECT_TRUE(m_data.m_NoticeStyles.empty());
    EXPECT_FALSE(m_data.m_MainQuests.empty()) << "the other tables stay";
}

TEST(SplitEffectNamesTest, SplitsAtTheSixWhiteSpaceCharacters) {
    std::vector<std::string> words = {"kept"};
    // Words are appended behind what the vector already holds, and runs of separators yield no
    // empty words. The byte 0xA0 is not a separator, so it stays inside its word; it may be part
    // of a character in a multibyte code page.
    SplitEffectNames(" a\tb\nc\rd\ve\ff  g\xA0h ", words);
    EXPECT_EQ(words, (std::vector<std::string>{"kept", "a", "b", "c", "d", "e", "f", "g\xA0h"}));
    SplitEffectNames("", words);
    SplitEffectNames(" \t\n", words);
    // The word kept and the seven split ones make 8; the empty and the blank-only text added
    // nothing.
    EXPECT_EQ(words.size(), 8u);
}

}  // namespace
}  // namespace velmor::test
