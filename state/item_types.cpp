/*
 * Maps item type codes to groups and answers questions about equipment slot, weapon kind, sound
 * and motion from the group. The map is a 256-entry table built at compile time, so a lookup is
 * one array read and every type byte is a valid index. Each public function first turns its type
 * into a group, then switches on it, with a default for groups it does not list. A new type code
 * therefore needs only a place in the table's rows to take on the behaviour of an existing group.
 */
#include "state/item_types.h"

#include <array>

#include "app/sound/sound_manager.h"
#include "platform/core/crt_rand.h"

namespace {

constexpr std::array<uint8_t, 256> BuildGroups() {
    std::array<uint8_t, 256> g{};
    // Every code starts as its own group, and the rows below then override some. Type 181 becomes
    // group 1, while type 24 has no row and stays 24, which is how the groups without a row in
    // this table are reached.
    for (int i = 0; i < 256; ++i) {
        g[i] = static_cast<uint8_t>(i);
    }
    struct Row {
        uint8_t group;
        uint8_t types[13];
        // Number of codes in use. The unused places of types are zero, so looping over all 13
        // would remap type 0 as well.
        int count;
    };
    constexpr Row rows[] = {
        {1, {45, 181}, 2},
        {2, {46, 182}, 2},
        {3, {47}, 1},
        {4, {48}, 1},
        {5, {49, 50}, 2},
        {6, {51, 52}, 2},
        {7, {53, 54}, 2},
        {8, {55, 56}, 2},
        {9, {57}, 1},
        {10, {58}, 1},
        {11, {59}, 1},
        {12, {60, 61}, 2},
        {13, {62, 63, 184}, 3},
        {14, {64, 183}, 2},
        {15, {65, 180}, 2},
        {16, {66, 72, 170}, 3},
        {17, {67, 73, 172}, 3},
        {18, {68, 74, 173}, 3},
        {19, {69, 75, 176}, 3},
        {20, {70, 76, 175}, 3},
        {21, {71, 77}, 2},
        {22, {37, 171}, 2},
        {23, {96, 177}, 2},
        {25, {38, 41, 43, 44, 78, 79, 80, 94, 126, 127, 130, 131}, 12},
        {27, {99, 128, 129}, 3},
        {30, {98}, 1},
        {31, {81, 87}, 2},
        {32, {82, 88}, 2},
        {33, {83, 89}, 2},
        {34, {84, 90}, 2},
        {35, {85, 91}, 2},
        {36, {86, 92}, 2},
        {40, {97}, 1},
        {42, {125}, 1},
        {100, {101, 102, 103}, 3},
        {120, {123}, 1},
        {121, {122}, 1},
        {150, {151}, 1},
    };
    for (const Row& r : rows) {
        for (int i = 0; i < r.count; ++i) {
            g[r.types[i]] = r.group;
        }
    }
    return g;
}

constexpr std::array<uint8_t, 256> kGroups = BuildGroups();

// The motions of one weapon group, with first and last inclusive. In every row below, base is
// first + 1.
struct MotionRange {
    int first;
    int last;
    int base;    // the attack motion, or the first of the random ones
    int spread;  // how many motions the random pick spans; 0 = always base
};

// The motions that can be picked from these rows are also listed in IsAttackMotion, apart from
// motion 1 of the default row. Change both together, or an attack will not be recognised as one.
MotionRange MotionRangeOfGroup(uint8_t group) {
    switch (group) {
        case 2:
        case 4:
        case 8:
            return {23, 29, 24, 4};
        case 5:
            return {41, 47, 42, 4};
        case 6:
            return {48, 54, 49, 4};
        case 9:
            return {64, 70, 65, 4};
        case 10:
            return {78, 84, 79, 4};
        case 11:
        case 14:
            return {55, 58, 56, 0};
        case 12:
            return {59, 63, 60, 2};
        case 13:
            return {30, 33, 31, 0};
        case 15:
            return {71, 77, 72, 4};
        case 1:
        case 3:
        case 7:
            return {34, 40, 35, 4};
        default:
            return {0, 2, 1, 0};
    }
}

}  // namespace

uint8_t GetItemTypeGroup(uint8_t type) {
    return kGroups[type];
}

// Returns 0 to 16 for a slot, or kNotEquippable. Type 59, for example, is in group 11 and so goes
// to slot 5.
int GetEquipSlotOfItemType(uint8_t type) {
    const uint8_t group = GetItemTypeGroup(type);
    // Groups 1 to 15 are the weapons, and all share the one weapon slot.
    if (group >= 1 && group <= 15) {
        return 5;
    }
    switch (group) {
        case 16:
        case 31:
            return 0;
        case 17:
        case 32:
            return 1;
        case 18:
        case 33:
            return 2;
        case 20:
        case 35:
            return 3;
        case 21:
        case 36:
            return 4;
        case 19:
        case 34:
            return 6;
        case 24:
        case 39:
            return 7;
        case 23:
            return 8;
        case 22:
            return 9;
        case 40:
            return 11;
        case 42:
        case 125:
            return 13;
        case 120:
        case 123:
            return 14;
        case 150:
        case 151:
            return 15;
        case 121:
        case 122:
            return 16;
        default:
            return kNotEquippable;
    }
}

bool IsTwoHandedWeaponType(uint8_t type) {
    const uint8_t group = GetItemTypeGroup(type);
    // Among the weapon groups this leaves 1, 3 and 7 as one-handed.
    return group == 2 || group == 4 || group == 5 || group == 6 || (group >= 8 && group <= 15);
}

bool IsRangedWeaponType(uint8_t type) {
    const uint8_t group = GetItemTypeGroup(type);
    // All three groups also count as two-handed above.
    return group == 11 || group == 13 || group == 14;
}

// The default gives every other group a common sound, so the result is never null. The names are
// string literals and need no freeing.
const char* GetItemEquipSoundName(uint8_t type) {
    switch (GetItemTypeGroup(type)) {
        case 1:
            return "ui_armor014.wav";
        case 2:
            return "ui_armor015.wav";
        case 3:
            return "ui_armor012.wav";
        case 4:
            return "ui_armor013.wav";
        case 5:
            return "ui_armor006.wav";
        case 6:
        case 11:
            return "ui_armor008.wav";
        case 7:
            return "ui_armor010.wav";
        case 8:
            return "ui_armor011.wav";
        case 9:
        case 10:
            return "ui_armor016.wav";
        case 12:
            return "ui_armor007.wav";
        case 13:
            return "ui_armor017.wav";
        case 14:
            return "ui_armor018.wav";
        case 15:
            return "ui_armor009.wav";
        case 16:
        case 31:
            return "ui_armor002.wav";
        case 17:
        case 32:
            return "ui_armor000.wav";
        case 18:
        case 33:
            return "ui_armor001.wav";
        case 19:
        case 34:
            return "ui_armor005.wav";
        case 20:
        case 35:
            return "ui_armor003.wav";
        case 21:
        case 36:
            return "ui_armor004.wav";
        case 22:
            return "ui_armor019.wav";
        case 23:
            return "ui_armor020.wav";
        case 24:
        case 39:
            return "ui_armor022.wav";
        case 26:
            return "ui_armor024.wav";
        case 40:
            return "ui_armor021.wav";
        default:
            return "ui_armor023.wav";
    }
}

void PlayItemEquipSound(uint8_t type) {
    g_SoundManager.PlaySound({0.0f, 0.0f, 0.0f}, GetItemEquipSoundName(type),
                             CSoundManager::kRange2D);
}

int GetWeaponAttackMotion(uint8_t type) {
    const MotionRange r = MotionRangeOfGroup(GetItemTypeGroup(type));
    // A spread of 4 from base 24 gives 24 to 27. Testing for 0 first avoids a modulo by zero and
    // draws no random number for groups with a single motion.
    return r.spread == 0 ? r.base : r.base + plat::Rand() % r.spread;
}

int GetWeaponMotionRangeStart(uint8_t type) {
    return MotionRangeOfGroup(GetItemTypeGroup(type)).first;
}

int GetWeaponMotionRangeEnd(uint8_t type) {
    return MotionRangeOfGroup(GetItemTypeGroup(type)).last;
}
