// The built-in skill effect tables: every listed skill in both memory classes, the camera shake
// of the heavy hits and the first delay of a skill's hit effect.
#include "effect/skill_effects.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "effect/effect_hooks.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tests/effect/effect_files_fixture.h"

namespace effect_test {
namespace {

// The tables as the game's design lists them: "row: skill, skill, first to last, ...".
const char* const kCastList[] = {
    "-1: 394, 396, 397, 411, 767",
    "20: 29, 60, 88, 102, 103, 137, 143, 178, 628, 661, 756, 785, 787, 795",
    "21: 34, 47, 48, 164, 321, 622, 750, 755",
    "22: 35, 50, 165, 323, 752, 753",
    "23: 36, 52, 166, 314, 322, 325, 719, 751, 754",
    "24: 37, 53, 167, 324, 780, 781, 783",
    "25: 95, 749",
    "26: 123, 179, 185, 304, 317, 326, 647, 733, 769, 774, 788",
    "27: 152, 171, 174, 180, 306, 313, 630, 635, 638, 639, 688",
    "28: 162, 163, 353, 355, 356, 728, 729, 757",
    "29: 184, 747",
    "30: 72, 126, 318, 735, 792",
    "31: 68, 82, 748, 758",
    "32: 69, 83, 760",
    "33: 70, 761",
    "34: 71, 779",
    "35: 168, 186, 786",
    "36: 81, 92, 93, 154, 177, 183, 718, 724, 726, 727",
    "38: 42, 65, 66, 98 to 101, 108 to 110, 125, 146, 155, 672, 678, 702, 777",
    "39: 87, 631",
    "41: 105",
    "42: 84, 759",
    "43: 85, 782",
    "44: 43, 791",
    "45: 33, 97, 173, 679, 722",
    "46: 40, 301, 312, 641, 643",
    "47: 119, 668",
    "48: 118",
    "49: 158",
    "50: 160",
    "51: 39, 302, 309, 627, 634, 697",
    "52: 55, 307, 310, 311, 626, 667, 700",
    "53: 38, 640",
    "54: 156",
    "55: 41, 666",
    "174: 96",
    "175: 115, 149, 315, 354, 720",
    "177: 45, 80, 122, 721, 725, 730",
    "181: 190, 191",
    "184: 188, 189, 621",
    "186: 79, 150, 161, 689, 692",
    "187: 61, 135, 145, 687, 693",
    "188: 113, 169",
    "189: 64",
    "190: 104, 691",
    "191: 94, 176, 182, 690, 698, 701",
    "193: 57, 78, 147, 624, 663, 664",
    "194: 62, 76, 665",
    "195: 151, 159, 632",
    "196: 153, 157, 633, 636",
    "197: 134, 170, 699",
    "198: 49, 51, 723, 742",
    "199: 201 to 203, 207 to 209, 216 to 221, 256 to 258, 263 to 265, 273",
    "200: 204 to 206, 210 to 215, 242 to 244, 259, 260, 319, 734",
    "201: 223, 225, 227, 228, 230, 234 to 236, 261",
    "202: 222, 224, 226, 229, 240, 245, 249 to 252, 255, 262, 286",
    "233: 347, 682",
    "235: 344, 669",
    "236: 345, 658",
    "237: 341, 637",
    "238: 340, 642",
    "239: 364, 770",
    "246: 351, 696",
    "258: 415, 778",
};

// Missile rows for the full memory class. A skill that is not listed has no missile, and the
// lookup answers -1.
const char* const kMissileList[] = {
    "56: 29, 137, 192, 616, 795",
    "57: 34, 755",
    "58: 37, 780",
    "59: 45, 721",
    "60: 67",
    "61: 72",
    "62: 81",
    "63: 93, 177, 724, 727",
    "64: 92, 94, 183, 690, 726",
    "65: 106",
    "66: 115, 315, 354, 720",
    "67: 122, 154, 314, 718, 719, 725",
    "68: 162, 163, 729",
    "69: 164, 750",
    "70: 165, 752",
    "71: 166, 751",
    "72: 167, 781",
    "73: 178, 756",
    "135: 82, 758",
    "173: 149",
    "185: 80, 730",
    "259: 415, 778",
};

// Hit rows for the full memory class, with -1 for a skill that is not listed. Where an entry runs
// over several lines, the compiler joins the pieces into one string, so each piece but the last
// must end with its comma and space.
const char* const kHitList[] = {
    "77: 47, 622",
    "79: 51, 310, 314, 315, 700, 719, 723",
    "80: 90, 655",
    "81: 96",
    "82: 118, 324",
    "84: 48",
    "85: 50",
    "86: 52",
    "87: 53, 783",
    "88: 68, 748",
    "89: 69, 323",
    "90: 70, 761",
    "91: 71, 779",
    "92: 72",
    "93: 174, 180, 282, 301, 309, 312, 638, 639, 641, 697",
    "94: 83, 760",
    "95: 84, 307, 322, 667, 759",
    "96: 85, 782",
    "97: 171, 635",
    "98: 113",
    "99: 149",
    "100: 156, 158",
    "101: 162",
    "102: 163, 729",
    "104: 29, 34, 37 to 41, 45, 55, 57, 64, 67, 80, 93, 137, 150, 152, 154, 164 to 167, "
    "281, 624, 626, 627, 630, 640, 643, 666, 718, 721, 724, 730, 750 to 752, 755, 780, "
    "781, 795",
    "105: 30",
    "106: 31, 91, 133, 393, 395, 412, 684, 713",
    "107: 33, 159, 169, 722",
    "108: 35, 753",
    "109: 36, 754",
    "110: 42, 777",
    "111: 44, 716, 791",
    "112: 46, 413, 710",
    "113: 54, 772",
    "114: 58, 623",
    "115: 59, 653",
    "116: 66",
    "117: 61, 693",
    "118: 62",
    "119: 65, 155",
    "120: 73, 711",
    "121: 74, 741",
    "122: 75",
    "123: 76, 665",
    "124: 77, 127, 274, 275, 677, 793",
    "125: 78, 664",
    "126: 79, 689",
    "127: 82, 321, 758",
    "129: 86, 776",
    "130: 87, 95, 631, 749",
    "131: 88, 661",
    "132: 89",
    "133: 92, 94, 690",
    "134: 119, 668",
    "136: 63, 97, 107, 172, 680, 695",
    "137: 98, 672",
    "138: 99",
    "139: 101, 702",
    "140: 102, 131, 144, 148, 784, 785",
    "141: 103, 130, 173, 326, 679, 787, 788",
    "142: 106",
    "143: 108",
    "144: 109",
    "145: 110",
    "146: 111, 651",
    "147: 112, 128, 617",
    "148: 115",
    "149: 116, 768",
    "150: 117, 744",
    "151: 120, 686",
    "152: 121, 712",
    "153: 123, 769",
    "154: 124, 187, 790",
    "155: 125",
    "156: 126, 792",
    "157: 129, 142, 685",
    "158: 132, 771",
    "159: 135, 687",
    "160: 136, 620",
    "161: 139, 140",
    "162: 141, 660",
    "163: 143",
    "164: 146",
    "165: 147, 305, 308, 663, 670, 671",
    "166: 134, 145, 151, 302, 632, 634, 699",
    "168: 160",
    "169: 170",
    "170: 176, 306, 311, 313, 688, 698",
    "171: 178, 756",
    "172: 49, 60, 742",
    "176: 122, 138, 628, 725",
    "178: 168",
    "179: 175",
    "180: 153, 157, 177, 633, 636, 727",
    "181: 181, 654",
    "182: 182, 183, 701, 706",
    "183: 184, 747",
    "184: 185, 774",
    "185: 186, 325",
    "203: 201, 208, 264",
    "204: 202, 207, 256 to 258, 263",
    "205: 203, 209, 265",
    "206: 199, 204 to 206, 210 to 215, 242 to 244, 259, 260, 266, 267, 276",
    "207: 216 to 221, 277 to 280",
    "208: 223, 225, 227, 230, 235, 236",
    "209: 222, 224, 226, 228, 229, 234, 240, 245, 249 to 252, 255, 261, 262, 268 to 270",
    "230: 346",
    "231: 353, 355, 415, 778",
    "232: 363, 789",
    "234: 354, 720",
    "236: 345, 658",
    "240: 343, 662",
    "241: 349, 704",
    "242: 350",
    "243: 348, 703",
    "244: 356, 757",
    "245: 352",
    "250: 398",
    "251: 399",
    "252: 400",
    "253: 401",
    "254: 411",
    "255: 394, 767",
    "256: 396",
    "257: 397",
    "291: 448",
    "292: 449",
    "293: 450",
};

// Rows of a second effect that some skills show besides their hit row. It can repeat the hit row,
// as for skill 47 with 77 in both, or differ from it, as for skill 49 with 172 and 78. In the low
// memory class each of these becomes 77.
const char* const kExtraHitList[] = {
    "77: 47, 622", "78: 49, 742", "81: 96",   "83: 119, 668", "84: 48",   "85: 50",
    "86: 52",      "250: 398",    "251: 399", "252: 400",     "253: 401",
};

// Replacement hit rows for the low memory class. They apply only to a skill that has a row in
// kHitList; one that has a row there but is not listed here gets 104. Skill 69 goes from 89 to 85,
// and skill 47 from 77 to 104.
const char* const kLowMemoryHitList[] = {
    "85: 50, 52, 69, 83, 760",
    "87: 53, 71, 779, 783",
    "88: 68, 748",
    "102: 162, 163, 729",
    "140: 102, 124, 131, 144, 148, 168, 185, 186, 774, 784 to 786",
    "105: 30, 31, 33, 35, 36, 42, 44, 46, 51, 54, 58 to 62, 65, 66, 73 to 79, 82, 86 to "
    "92, 94, 95, 97 to 99, 101, 103, 106 to 112, 115 to 123, 125 to 130, 132 to 136, 138 "
    "to 143, 145 to 147, 149, 151, 153, 155, 157, 159, 160, 169 to 171, 174 to 178, 180 "
    "to 183, 617, 620, 623, 628, 630 to 632, 635, 636, 638, 651, 653 to 655, 658, 660, "
    "661, 663 to 665, 668, 672, 677, 680, 684 to 687, 689, 690, 693, 698, 699, 701, 702, "
    "710 to 713, 716, 722, 723, 725 to 727, 739, 741, 744, 749, 753, 754, 756, 768, 769, "
    "771, 772, 776, 777, 787, 792, 793",
};

using Table = std::map<int32_t, int32_t>;  // skill -> row

// Taking the array by reference lets the compiler supply N, so a line can be added to a list
// without a count to keep in step.
template <size_t N>
Table Parse(const char* const (&lines)[N]) {
    Table table;
    for (const char* line : lines) {
        std::string text(line);
        const size_t colon = text.find(':');
        const int32_t row = std::stoi(text.substr(0, colon));
        // Starts just behind the colon, so an item still has its leading space. That does no harm,
        // as std::stoi skips white space before a number.
        size_t i = colon + 1;
        while (i < text.size()) {
            const size_t comma = text.find(',', i);
            // For the last item there is no comma, and passing npos as the length takes the rest
            // of the line.
            const std::string item = text.substr(i, comma == std::string::npos ? comma : comma - i);
            const size_t to = item.find(" to ");
            // std::stoi stops at the first character that is not a digit, so "98 to 101" gives 98
            // here, and the end is read separately from behind the four characters of " to ". A
            // single skill is a range whose two ends are equal.
            const int32_t first = std::stoi(item);
            const int32_t last = to == std::string::npos ? first : std::stoi(item.substr(to + 4));
            // The range includes its end: "98 to 101" under row 38 enters 98, 99, 100 and 101,
            // each with row 38.
            for (int32_t skill = first; skill <= last; ++skill) {
                // emplace does not overwrite, so a skill listed twice keeps its first row and is
                // reported. The check lets the parse go on, so one run names every repeated skill.
                EXPECT_TRUE(table.emplace(skill, row).second) << "listed twice: " << skill;
            }
            if (comma == std::string::npos) {
                break;
            }
            i = comma + 1;
        }
    }
    return table;
}

// The answer for an unlisted skill is given by the caller because it differs by table: 37 for the
// casts, 104 for the low memory hits and -1 for the others.
int32_t Find(const Table& table, int32_t skill, int32_t unlisted) {
    const auto found = table.find(skill);
    return found != table.end() ? found->second : unlisted;
}

class SkillEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        // The hook stands in for the camera and notes each shake in the order it was raised. It
        // captures this fixture, so TearDown has to reset the hooks before the object goes away.
        GetEffectHooks().raiseCameraShake = [this](float seconds) { m_shakes.push_back(seconds); };
    }
    void TearDown() override {
        ResetEffectHooks();
        ResetSettings();
    }
    std::vector<float> m_shakes;
};

TEST_F(SkillEffectsTest, EveryListedSkillInBothMemoryClasses) {
    const Table cast = Parse(kCastList);
    const Table missile = Parse(kMissileList);
    const Table hit = Parse(kHitList);
    const Table extra = Parse(kExtraHitList);
    const Table lowMemoryHit = Parse(kLowMemoryHitList);
    // These ids stand in none of the lists and cover the answers for unlisted skills, up to the
    // largest value a uint16_t can hold.
    std::set<int32_t> skills = {0, 1, 796, 1000, 4096, 65535};
    // The skills of all the lists go into one set, and every lookup is then asked about every one
    // of them. A skill that has a cast row but no missile row is thus checked for its -1 as well.
    for (const Table* table : {&cast, &missile, &hit, &extra, &lowMemoryHit}) {
        for (const auto& [skill, row] : *table) {
            skills.insert(skill);
        }
    }
    for (const int32_t tier : {2, 0}) {
        g_Settings.m_nMemoryTier = tier;
        // Only tier 0 selects the low memory rows here; tier 2 uses the full tables.
        const bool low = tier == 0;
        for (const int32_t skill : skills) {
            SCOPED_TRACE(testing::Message() << "skill " << skill << ", memory class " << tier);
            const auto id = static_cast<uint16_t>(skill);

            int32_t row = Find(cast, skill, 37);
            // A skill without a cast row gets 37 in both classes. In the low class every real row
            // also becomes 37, but a listed -1 stays -1, so skill 394 shows no cast effect in
            // either class.
            EXPECT_EQ(GetSkillCastEffect(id), low && row > 0 ? 37 : row);

            row = Find(missile, skill, -1);
            // In the low class all missiles share row 59 except for the few skills picked out
            // below. Skill 795 is the odd one: it is listed with 29 and 137 under row 56 but falls
            // back to 57. A skill without a missile keeps its -1.
            int32_t lowRow = 59;
            if (skill == 29 || skill == 137) {
                lowRow = 56;
            } else if (skill == 34 || skill == 755 || skill == 795) {
                lowRow = 57;
            } else if (skill == 37 || skill == 780) {
                lowRow = 58;
            }
            EXPECT_EQ(GetSkillMissileEffect(id), low && row > 0 ? lowRow : row);

            row = Find(hit, skill, -1);
            // The replacement is looked up by skill and not by the full row, so two skills that
            // share a row can part: 49 and 60 both have 172, but only 60 is in the low memory
            // list, so it gets 105 and 49 gets 104.
            EXPECT_EQ(GetSkillHitEffect(id), low && row > 0 ? Find(lowMemoryHit, skill, 104) : row);

            row = Find(extra, skill, -1);
            EXPECT_EQ(GetSkillExtraHitEffect(id), low && row > 0 ? 77 : row);
        }
    }
}

TEST_F(SkillEffectsTest, TheSkillsThatShowHowTheTablesWork) {
    // Written out by hand, so these rows do not depend on Parse or on the rules worked out in the
    // test above. Skills that appear with both tiers show the same lookup with and without the
    // replacement.
    const struct {
        uint16_t skill;
        int32_t tier;
        int32_t cast, missile, hit, extra;
    } cases[] = {
        {29, 2, 20, 56, 104, -1},   {29, 0, 37, 56, 104, -1},  {69, 2, 32, -1, 89, -1},
        {69, 0, 37, -1, 85, -1},    {394, 2, -1, -1, 255, -1}, {394, 0, -1, -1, 104, -1},
        {767, 0, -1, -1, 104, -1},  {47, 2, 21, -1, 77, 77},   {47, 0, 37, -1, 104, 77},
        {398, 2, 37, -1, 250, 250}, {398, 0, 37, -1, 104, 77}, {1000, 2, 37, -1, -1, -1},
        {1000, 0, 37, -1, -1, -1},  {795, 0, 37, 57, 104, -1}, {68, 0, 37, -1, 88, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "skill " << c.skill << ", memory class " << c.tier);
        g_Settings.m_nMemoryTier = c.tier;
        EXPECT_EQ(GetSkillCastEffect(c.skill), c.cast);
        EXPECT_EQ(GetSkillMissileEffect(c.skill), c.missile);
        EXPECT_EQ(GetSkillHitEffect(c.skill), c.hit);
        EXPECT_EQ(GetSkillExtraHitEffect(c.skill), c.extra);
    }
    // These four skills do have hit rows, 88 and 91, and still answer false, while 0 and 1000 have
    // none and answer true. SkillHasHitEffect therefore cannot be used to tell whether
    // GetSkillHitEffect will give a row.
    for (const uint16_t skill : {68, 71, 748, 779}) {
        EXPECT_FALSE(SkillHasHitEffect(skill)) << skill;
    }
    for (const uint16_t skill : {0, 29, 69, 72, 778, 780, 1000}) {
        EXPECT_TRUE(SkillHasHitEffect(skill)) << skill;
    }
}

TEST_F(SkillEffectsTest, TheHeavyHitsRaiseTheCameraShakeInBothMemoryClasses) {
    for (const int32_t tier : {3, 0}) {
        SCOPED_TRACE(tier);
        g_Settings.m_nMemoryTier = tier;
        m_shakes.clear();
        // The first three shake and the last three do not: 69 raises 2.0, and 83 and 760 raise 0.5
        // each. Asking for a hit row thus has a side effect, and a caller that asks twice shakes
        // the camera twice.
        for (const uint16_t skill : {69, 83, 760, 29, 394, 1000}) {
            GetSkillHitEffect(skill);
        }
        // Compared exactly, order included. That works because 2.0 and 0.5 have exact float values
        // and the hook stores them unchanged.
        EXPECT_EQ(m_shakes, (std::vector<float>{2.0f, 0.5f, 0.5f}));
        m_shakes.clear();
        // The same heavy skills through the other three lookups, which must leave the camera
        // alone.
        for (const uint16_t skill : {69, 83}) {
            GetSkillCastEffect(skill);
            GetSkillMissileEffect(skill);
            GetSkillExtraHitEffect(skill);
        }
        EXPECT_TRUE(m_shakes.empty()) << "only the hit lookup shakes";
    }
    // Puts the default hook back in place of the recording one, so the last lookup runs with
    // nothing to receive the shake.
    ResetEffectHooks();
    g_Settings.m_nMemoryTier = 3;
    EXPECT_EQ(GetSkillHitEffect(69), 89) << "without a camera the lookup still answers";
}

class SkillFirstDelayTest : public EffectFilesTest {
protected:
    void SetUp() override {
        EffectFilesTest::SetUp();
        // Set after the base class has done its own set-up. The delays are found through the hit
        // row, so the memory class matters: with tier 0, skill 69 would lead to row 85 and not to
        // the row 89 loaded below.
        g_Settings.m_nMemoryTier = 2;
        // The smallest delay stands in the middle here and last in the next file, so an answer
        // that just took the first or the last entry would not pass both.
        AddEffectFile("hit.EFT", Delays({0.3f, 0.1f, 0.2f}));
        AddEffectFile("named.EFT", Delays({0.6f, 0.4f}));
        AddEffectFile("none.EFT", Delays({}));
        Mount();
    }
    void TearDown() override {
        // The workbook data is global, so the records listed by a test are removed here, before
        // the base class tears down.
        g_ExcelXmlData.m_SkillEffects.clear();
        g_ExcelXmlData.m_EffectNames.clear();
        EffectFilesTest::TearDown();
    }

    // Effect 0 starts template 0 after each delay; effect 1 has one entry at 0.
    static EffectFileSpec Delays(const std::vector<float>& delays) {
        EffectFileSpec spec;
        spec.templates = {EffectTemplateSpec{}};
        EffectSpec first;
        for (float delay : delays) {
            first.entries.emplace_back(0, delay);
        }
        // The second effect is there to be ignored. If its entry at 0 were counted, the smallest
        // delay of hit.EFT would come out as 0 and not 0.1.
        spec.effects = {first, MakeEffect("other", {{0, 0.0f}})};
        return spec;
    }

    // The workbook lists the skill with this hit effect record.
    static void List(uint16_t skill, const std::string& record) {
        SkillEffectInfo info;
        info.DA_EffectName = record;
        g_ExcelXmlData.m_SkillEffects[skill] = info;
    }
};

TEST_F(SkillFirstDelayTest, TheWorkbooksRecordElseTheHitRowGivesTheSmallestDelayOfEffectZero) {
    // EffectList is indexed by the row that the hit lookup answers, so file 104 serves each skill
    // with hit row 104.
    ASSERT_EQ(EffectList[104].LoadFile("hit.EFT", "data/Effect"), 1);
    ASSERT_EQ(EffectList[89].LoadFile("none.EFT", "data/Effect"), 1);
    EffectEntry named;
    named.effect = std::make_unique<CEffectData>();
    ASSERT_EQ(named.effect->LoadFile("named.EFT", "data/Effect"), 1);
    // The key has to equal the record name that List writes for the skill. The entry owns its
    // effect data through a unique_ptr, so it is moved into the map and `named` must not be used
    // after this line.
    g_ExcelXmlData.m_EffectNames.emplace("da_named", std::move(named));
    List(29, "da_named");   // hit row 104 in the tables
    List(30, "da_absent");  // no such record

    // Skill 29 could take its delay from either source: 0.4 from the record or 0.1 from hit row
    // 104. The 0.4 shows that the workbook comes first. Skill 37 is not in the workbook and gets
    // the 0.1. The cases with nothing to measure all answer 0 and not an error value.
    const struct {
        uint16_t skill;
        float delay;
    } cases[] = {
        {29, 0.4f},    // the workbook's record
        {30, 0.0f},    // listed, but its record is missing
        {37, 0.1f},    // hit row 104
        {69, 0.0f},    // hit row 89: effect 0 has no entries
        {1000, 0.0f},  // no hit row
        {31, 0.0f},    // hit row 106, which nothing loaded
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skill);
        EXPECT_FLOAT_EQ(GetSkillEffectFirstDelay(c.skill), c.delay);
    }
}

}  // namespace
}  // namespace effect_test
