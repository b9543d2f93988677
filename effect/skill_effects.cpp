/*
 * Answers which effect row a skill plays when it is cast, flies or hits, and how soon its hit
 * effect starts. The assignments are written as short id lists that the compiler expands into
 * arrays indexed by skill id, so a query at run time is one bounds check and one read. On machines
 * of memory class 0 the row found is then swapped for one of a small set, while a skill without an
 * effect keeps its negative answer. Asking for a hit effect can also shake the camera through a
 * hook, so that query is more than a lookup.
 */
#include "effect/skill_effects.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/settings/settings.h"
#include "effect/effect_hooks.h"
#include "effect/effect_list.h"
#include "tables/excelxml/excel_xml_data.h"

namespace {

// One row of a table and the skills that play it: ids and ranges "first-last", by spaces.
struct SSkillRows {
    // A value of -1 means no effect, and can be listed to exempt skills from a table's default, as
    // the first cast row does.
    int16_t row;
    // Only digits, single hyphens and spaces may appear. Long lists are joined from adjacent
    // literals, so the space that ends each piece matters: without it "643 " and "666" would run
    // together as 643666.
    std::string_view skills;
};

// Must be at least the highest id in the lists. A larger id would index past the array while the
// tables are being built, which stops compilation instead of corrupting memory.
constexpr int32_t kHighestListedSkill = 795;
using SkillTable = std::array<int16_t, kHighestListedSkill + 1>;

// Cast effects; unlisted skills play row 37.
constexpr SSkillRows kCastRows[] = {
    {-1, "394 396 397 411 767"},
    {20, "29 60 88 102 103 137 143 178 628 661 756 785 787 795"},
    {21, "34 47 48 164 321 622 750 755"},
    {22, "35 50 165 323 752 753"},
    {23, "36 52 166 314 322 325 719 751 754"},
    {24, "37 53 167 324 780 781 783"},
    {25, "95 749"},
    {26, "123 179 185 304 317 326 647 733 769 774 788"},
    {27, "152 171 174 180 306 313 630 635 638 639 688"},
    {28, "162 163 353 355 356 728 729 757"},
    {29, "184 747"},
    {30, "72 126 318 735 792"},
    {31, "68 82 748 758"},
    {32, "69 83 760"},
    {33, "70 761"},
    {34, "71 779"},
    {35, "168 186 786"},
    {36, "81 92 93 154 177 183 718 724 726 727"},
    {38, "42 65 66 98-101 108-110 125 146 155 672 678 702 777"},
    {39, "87 631"},
    {41, "105"},
    {42, "84 759"},
    {43, "85 782"},
    {44, "43 791"},
    {45, "33 97 173 679 722"},
    {46, "40 301 312 641 643"},
    {47, "119 668"},
    {48, "118"},
    {49, "158"},
    {50, "160"},
    {51, "39 302 309 627 634 697"},
    {52, "55 307 310 311 626 667 700"},
    {53, "38 640"},
    {54, "156"},
    {55, "41 666"},
    {174, "96"},
    {175, "115 149 315 354 720"},
    {177, "45 80 122 721 725 730"},
    {181, "190 191"},
    {184, "188 189 621"},
    {186, "79 150 161 689 692"},
    {187, "61 135 145 687 693"},
    {188, "113 169"},
    {189, "64"},
    {190, "104 691"},
    {191, "94 176 182 690 698 701"},
    {193, "57 78 147 624 663 664"},
    {194, "62 76 665"},
    {195, "151 159 632"},
    {196, "153 157 633 636"},
    {197, "134 170 699"},
    {198, "49 51 723 742"},
    {199, "201-203 207-209 216-221 256-258 263-265 273"},
    {200, "204-206 210-215 242-244 259 260 319 734"},
    {201, "223 225 227 228 230 234-236 261"},
    {202, "222 224 226 229 240 245 249-252 255 262 286"},
    {233, "347 682"},
    {235, "344 669"},
    {236, "345 658"},
    {237, "341 637"},
    {238, "340 642"},
    {239, "364 770"},
    {246, "351 696"},
    {258, "415 778"},
};

// Flying effects; unlisted skills have none.
constexpr SSkillRows kMissileRows[] = {
    {56, "29 137 192 616 795"},
    {57, "34 755"},
    {58, "37 780"},
    {59, "45 721"},
    {60, "67"},
    {61, "72"},
    {62, "81"},
    {63, "93 177 724 727"},
    {64, "92 94 183 690 726"},
    {65, "106"},
    {66, "115 315 354 720"},
    {67, "122 154 314 718 719 725"},
    {68, "162 163 729"},
    {69, "164 750"},
    {70, "165 752"},
    {71, "166 751"},
    {72, "167 781"},
    {73, "178 756"},
    {135, "82 758"},
    {173, "149"},
    {185, "80 730"},
    {259, "415 778"},
};

// Hit effects; unlisted skills have none.
constexpr SSkillRows kHitRows[] = {
    {77, "47 622"},
    {79, "51 310 314 315 700 719 723"},
    {80, "90 655"},
    {81, "96"},
    {82, "118 324"},
    {84, "48"},
    {85, "50"},
    {86, "52"},
    {87, "53 783"},
    {88, "68 748"},
    {89, "69 323"},
    {90, "70 761"},
    {91, "71 779"},
    {92, "72"},
    {93, "174 180 282 301 309 312 638 639 641 697"},
    {94, "83 760"},
    {95, "84 307 322 667 759"},
    {96, "85 782"},
    {97, "171 635"},
    {98, "113"},
    {99, "149"},
    {100, "156 158"},
    {101, "162"},
    {102, "163 729"},
    {104,
     "29 34 37-41 45 55 57 64 67 80 93 137 150 152 154 164-167 281 624 626 627 630 640 643 "
     "666 718 721 724 730 750-752 755 780 781 795"},
    {105, "30"},
    {106, "31 91 133 393 395 412 684 713"},
    {107, "33 159 169 722"},
    {108, "35 753"},
    {109, "36 754"},
    {110, "42 777"},
    {111, "44 716 791"},
    {112, "46 413 710"},
    {113, "54 772"},
    {114, "58 623"},
    {115, "59 653"},
    {116, "66"},
    {117, "61 693"},
    {118, "62"},
    {119, "65 155"},
    {120, "73 711"},
    {121, "74 741"},
    {122, "75"},
    {123, "76 665"},
    {124, "77 127 274 275 677 793"},
    {125, "78 664"},
    {126, "79 689"},
    {127, "82 321 758"},
    {129, "86 776"},
    {130, "87 95 631 749"},
    {131, "88 661"},
    {132, "89"},
    {133, "92 94 690"},
    {134, "119 668"},
    {136, "63 97 107 172 680 695"},
    {137, "98 672"},
    {138, "99"},
    {139, "101 702"},
    {140, "102 131 144 148 784 785"},
    {141, "103 130 173 326 679 787 788"},
    {142, "106"},
    {143, "108"},
    {144, "109"},
    {145, "110"},
    {146, "111 651"},
    {147, "112 128 617"},
    {148, "115"},
    {149, "116 768"},
    {150, "117 744"},
    {151, "120 686"},
    {152, "121 712"},
    {153, "123 769"},
    {154, "124 187 790"},
    {155, "125"},
    {156, "126 792"},
    {157, "129 142 685"},
    {158, "132 771"},
    {159, "135 687"},
    {160, "136 620"},
    {161, "139 140"},
    {162, "141 660"},
    {163, "143"},
    {164, "146"},
    {165, "147 305 308 663 670 671"},
    {166, "134 145 151 302 632 634 699"},
    {168, "160"},
    {169, "170"},
    {170, "176 306 311 313 688 698"},
    {171, "178 756"},
    {172, "49 60 742"},
    {176, "122 138 628 725"},
    {178, "168"},
    {179, "175"},
    {180, "153 157 177 633 636 727"},
    {181, "181 654"},
    {182, "182 183 701 706"},
    {183, "184 747"},
    {184, "185 774"},
    {185, "186 325"},
    {203, "201 208 264"},
    {204, "202 207 256-258 263"},
    {205, "203 209 265"},
    {206, "199 204-206 210-215 242-244 259 260 266 267 276"},
    {207, "216-221 277-280"},
    {208, "223 225 227 230 235 236"},
    {209, "222 224 226 228 229 234 240 245 249-252 255 261 262 268-270"},
    {230, "346"},
    {231, "353 355 415 778"},
    {232, "363 789"},
    {234, "354 720"},
    {236, "345 658"},
    {240, "343 662"},
    {241, "349 704"},
    {242, "350"},
    {243, "348 703"},
    {244, "356 757"},
    {245, "352"},
    {250, "398"},
    {251, "399"},
    {252, "400"},
    {253, "401"},
    {254, "411"},
    {255, "394 767"},
    {256, "396"},
    {257, "397"},
    {291, "448"},
    {292, "449"},
    {293, "450"},
};

// Second hit effects; unlisted skills have none.
constexpr SSkillRows kExtraHitRows[] = {
    {77, "47 622"}, {78, "49 742"}, {81, "96"},   {83, "119 668"}, {84, "48"},   {85, "50"},
    {86, "52"},     {250, "398"},   {251, "399"}, {252, "400"},    {253, "401"},
};

// The always-loaded rows that stand in for the hit effects on machines of memory class 0;
// any other skill with a hit effect plays row 104.
constexpr SSkillRows kLowMemoryHitRows[] = {
    {85, "50 52 69 83 760"},
    {87, "53 71 779 783"},
    {88, "68 748"},
    {102, "162 163 729"},
    {140, "102 124 131 144 148 168 185 186 774 784-786"},
    {105,
     "30 31 33 35 36 42 44 46 51 54 58-62 65 66 73-79 82 86-92 94 95 97-99 101 103 106-112 "
     "115-123 125-130 132-136 138-143 145-147 149 151 153 155 157 159 160 169-171 174-178 "
     "180-183 617 620 623 628 630-632 635 636 638 651 653-655 658 660 661 663-665 668 672 "
     "677 680 684-687 689 690 693 698 699 701 702 710-713 716 722 723 725-727 739 741 744 "
     "749 753 754 756 768 769 771 772 776 777 787 792 793"},
};

// Reads digits from i onwards and leaves i on the first character that is not one: for "98-101" it
// returns 98 with i at the hyphen. Without a digit it returns 0 and does not move.
constexpr int32_t ParseNumber(std::string_view text, size_t& i) {
    int32_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        ++i;
    }
    return value;
}

// Fills the table with the default, then walks each list: "98-101 108" in row 38 writes 38 to ids
// 98, 99, 100, 101 and 108. A range includes both ends, and one whose last id is below its first
// writes nothing.
template <size_t N>
constexpr SkillTable BuildTable(const SSkillRows (&rows)[N], int16_t unlisted) {
    SkillTable table{};
    table.fill(unlisted);
    for (const SSkillRows& row : rows) {
        const std::string_view text = row.skills;
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == ' ') {
                ++i;
                continue;
            }
            const int32_t first = ParseNumber(text, i);
            int32_t last = first;
            if (i < text.size() && text[i] == '-') {
                ++i;
                last = ParseNumber(text, i);
            }
            for (int32_t skill = first; skill <= last; ++skill) {
                // Rows are applied in order, so an id listed under two rows of one table keeps the
                // later one.
                table[static_cast<size_t>(skill)] = row.row;
            }
        }
    }
    return table;
}

// Evaluated at compile time, so there is no start-up cost and no dependence on initialisation
// order. Each default here must equal the one passed to Lookup for the same table, or ids beyond
// the array would behave differently from unlisted ids within it.
constexpr SkillTable kCast = BuildTable(kCastRows, 37);
constexpr SkillTable kMissile = BuildTable(kMissileRows, -1);
constexpr SkillTable kHit = BuildTable(kHitRows, -1);
constexpr SkillTable kExtraHit = BuildTable(kExtraHitRows, -1);
constexpr SkillTable kLowMemoryHit = BuildTable(kLowMemoryHitRows, 104);

// The array covers ids 0..795; any higher id gets the default instead of reading past the end.
constexpr int32_t Lookup(const SkillTable& table, uint16_t skillId, int32_t unlisted) {
    return skillId < table.size() ? table[skillId] : unlisted;
}

bool LowMemory() {
    return g_Settings.m_nMemoryTier == 0;
}

void RaiseCameraShake(float seconds) {
    // The hook is optional; without one, nothing shakes.
    if (const auto& raise = GetEffectHooks().raiseCameraShake) {
        raise(seconds);
    }
}

}  // namespace

int32_t GetSkillCastEffect(uint16_t skillId) {
    const int32_t row = Lookup(kCast, skillId, 37);
    // Skill 29 plays row 20, or row 37 in memory class 0. Skill 394 is listed with -1 and stays at
    // -1 in both cases, because only positive rows are replaced.
    return row > 0 && LowMemory() ? 37 : row;
}

int32_t GetSkillMissileEffect(uint16_t skillId) {
    const int32_t row = Lookup(kMissile, skillId, -1);
    // A skill that has no flying effect must not gain one from the substitutes below.
    if (row <= 0 || !LowMemory()) {
        return row;
    }
    // Just rows 56 to 59 are used in memory class 0. Skill 106, for example, normally flies with
    // row 65 and falls to the default, row 59.
    switch (skillId) {
        case 29:
        case 137:
            return 56;
        case 34:
        case 755:
        case 795:
            return 57;
        case 37:
        case 780:
            return 58;
        default:
            return 59;
    }
}

// Has a side effect: each call for skill 69, 83 or 760 raises the camera shake again, even if the
// caller only wants the row number. The shake does not depend on the memory class.
int32_t GetSkillHitEffect(uint16_t skillId) {
    switch (skillId) {
        case 69:
            RaiseCameraShake(2.0f);
            break;
        case 83:
        case 760:
            RaiseCameraShake(0.5f);
            break;
        default:
            break;
    }
    const int32_t row = Lookup(kHit, skillId, -1);
    // The normal table decides whether there is an effect at all, the low-memory table only which
    // one. Skill 52 changes from row 86 to 85, skill 448 from 291 to the default 104, and a skill
    // without a hit row stays at -1.
    return row > 0 && LowMemory() ? Lookup(kLowMemoryHit, skillId, 104) : row;
}

int32_t GetSkillExtraHitEffect(uint16_t skillId) {
    const int32_t row = Lookup(kExtraHit, skillId, -1);
    // One row stands in for all of them: skill 49 plays row 78 normally and 77 in memory class 0.
    return row > 0 && LowMemory() ? 77 : row;
}

// Independent of the hit table, so neither answer can be derived from the other: skill 68 gives
// false here although GetSkillHitEffect returns row 88 for it, and a skill with no hit row still
// gives true.
bool SkillHasHitEffect(uint16_t skillId) {
    switch (skillId) {
        case 68:
        case 71:
        case 748:
        case 779:
            return false;
        default:
            return true;
    }
}

// The skill's entry in the XML data takes precedence over the hit table. If that entry exists but
// its effect is not found, the result is 0 and the table is not tried. The effect is only borrowed
// here, never freed.
float GetSkillEffectFirstDelay(uint16_t skillId) {
    CEffectData* effect = nullptr;
    if (const SkillEffectInfo* info = g_ExcelXmlData.GetSkillEffect(skillId)) {
        if (const EffectEntry* record = g_ExcelXmlData.GetEffectData(info->DA_EffectName)) {
            effect = record->effect.get();
        }
    } else {
        // Goes through GetSkillHitEffect, so the memory class also decides which effect's delay is
        // measured.
        effect = GetEffectListRow(GetSkillHitEffect(skillId));
    }
    if (effect == nullptr) {
        return 0.0f;
    }
    int32_t count = 0;
    const EFFECT_ENTRY* entries = effect->GetEffect(0, count);
    // Checked before entries[0] is read below; an effect with no entries counts as starting at
    // once.
    if (entries == nullptr || count <= 0) {
        return 0.0f;
    }
    float first = entries[0].startDelay;
    // The entries are not assumed to be sorted by delay: 0.4, 0.1, 0.3 gives 0.1, not the 0.4 of
    // the first entry.
    for (int32_t i = 1; i < count; ++i) {
        first = std::min(first, entries[i].startDelay);
    }
    return first;
}
