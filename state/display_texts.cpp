/*
 * Turns game values into what the player sees: amounts with separators and a colour, colours for
 * level differences, and titles of NPCs and maps. The money colour is chosen from the formatted
 * text, not from the number, so an amount has to pass through FormatMoney first. Titles and map
 * names are looked up as message numbers in constant tables and become text through GetMsg. A
 * world time is also split here into its cyclic parts.
 */
#include "state/display_texts.h"

#include <cstdio>
#include <cstring>

#include "app/settings/settings.h"
#include "state/game_data.h"
#include "state/infinite_dungeon_window.h"
#include "state/state_hooks.h"
#include "tables/text/system_message.h"

namespace {

struct MoneyColor {
    // The length includes the commas: 1,000 has 5 characters and 1,000,000 has 9. Lengths 8 and 12
    // are not in the table because grouped digits never produce them.
    size_t length;
    uint8_t red, green, blue;
};

// By the length of the formatted amount; any other length (below 1,000) is white.
constexpr MoneyColor kMoneyColors[] = {
    {5, 128, 255, 255}, {6, 0, 128, 255},  {7, 0, 255, 64},   {9, 255, 255, 0},
    {10, 255, 128, 0},  {11, 255, 0, 255}, {13, 128, 0, 255},
};

MoneyColor MoneyColorOf(const char* text) {
    // A null text counts as length 0 and comes out white.
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    for (const MoneyColor& color : kMoneyColors) {
        if (color.length == length) {
            return color;
        }
    }
    return {length, 255, 255, 255};
}

// Exactly 12 weeks, so week numbers run from 0 to 11.
constexpr uint32_t kSecondsPerCycle = 7257600;  // 84 days
constexpr uint32_t kSecondsPerWeek = 604800;
constexpr uint32_t kSecondsPerBlock = 14400;  // four hours
constexpr uint32_t kBlocksPerDay = 6;

struct TitleMessage {
    int32_t key;
    int32_t message;
};

// The title of a type-1 NPC by its function type.
constexpr TitleMessage kFunctionTitles[] = {
    {0, 5154},  {1, 5155},  {2, 5156},  {3, 5157},  {4, 5158},   {5, 5159},   {6, 5305},
    {7, 5362},  {8, 5363},  {9, 5364},  {10, 5418}, {11, 5441},  {15, 5512},  {16, 5512},
    {20, 5520}, {21, 5443}, {22, 5444}, {23, 5445}, {100, 8010}, {117, 5419},
};

// The title of the other NPC kinds; kind 11 depends on the map.
constexpr TitleMessage kKindTitles[] = {
    {2, 5160}, {3, 5161}, {4, 5162}, {5, 5163}, {6, 5165}, {8, 5166}, {13, 5164},
};

constexpr int32_t kDefaultTitle = 5154;

struct MapRange {
    // Both ends belong to the range.
    uint16_t first, last;
    int32_t message;
};

// Maps with a name of their own; every other map is named by its number.
constexpr MapRange kMapNames[] = {
    {0, 0, 5068},      {1, 1, 5069},      {2, 2, 5070},      {3, 4, 5071},      {5, 6, 5072},
    {82, 83, 5072},    {7, 8, 5073},      {84, 85, 5073},    {9, 11, 5096},     {12, 14, 5097},
    {15, 17, 5098},    {18, 18, 5074},    {19, 19, 5099},    {20, 20, 5100},    {21, 22, 5101},
    {23, 24, 5102},    {25, 25, 5103},    {26, 27, 5104},    {28, 28, 5105},    {29, 29, 5106},
    {30, 30, 5107},    {31, 31, 5108},    {32, 32, 5109},    {33, 33, 5110},    {34, 34, 5111},
    {35, 35, 5112},    {36, 36, 5113},    {37, 37, 5428},    {38, 38, 5429},    {39, 40, 5430},
    {41, 41, 5431},    {42, 42, 5419},    {43, 43, 5375},    {44, 44, 5376},    {45, 45, 5378},
    {46, 46, 5379},    {47, 47, 5380},    {48, 49, 5405},    {50, 50, 5406},    {51, 52, 5407},
    {53, 54, 5408},    {55, 56, 5409},    {57, 57, 5410},    {58, 58, 5411},    {59, 59, 5412},
    {60, 60, 5413},    {61, 61, 5414},    {62, 62, 5415},    {63, 63, 5416},    {64, 64, 5432},
    {65, 66, 5433},    {67, 67, 5434},    {68, 68, 5425},    {69, 69, 5426},    {70, 70, 5427},
    {71, 71, 5435},    {72, 72, 5436},    {73, 73, 5548},    {74, 74, 5549},    {75, 75, 5540},
    {76, 76, 5541},    {77, 77, 5542},    {78, 78, 5543},    {79, 79, 5544},    {81, 81, 5545},
    {100, 101, 5437},  {102, 108, 5417},  {110, 110, 10650}, {111, 112, 5448},  {135, 135, 13878},
    {136, 136, 13879}, {137, 137, 13880}, {138, 138, 13881}, {139, 139, 13882}, {140, 140, 13883},
};

template <size_t N>
int32_t Lookup(const TitleMessage (&table)[N], int32_t key, int32_t fallback) {
    // The first entry with the key wins; a key not in the table gives the fallback.
    for (const TitleMessage& entry : table) {
        if (entry.key == key) {
            return entry.message;
        }
    }
    return fallback;
}

}  // namespace

bool InInfiniteDungeon() {
    const IInfiniteDungeonWindow* dungeon = InfiniteDungeonWindow();
    // Without a window the player counts as outside.
    return dungeon != nullptr && dungeon->InsideFlag() == 1;
}

bool InsertThousandsSeparators(char* text, size_t size) {
    if (text == nullptr) {
        return false;
    }
    const size_t length = strnlen(text, size);
    if (length >= size) {
        return false;  // not terminated inside its buffer
    }
    // Subtracting 1 avoids a comma in front of a full group: 3 digits need none, 4 to 6 need one,
    // 7 need two.
    const size_t commas = length > 0 ? (length - 1) / 3 : 0;
    // The extra 1 is the terminator. The check precedes the first write, so a text that does not
    // fit stays unchanged.
    if (length + commas + 1 > size) {
        return false;
    }
    // From the right end: each group of three digits moves right by the commas still in front.
    size_t from = length;
    // Working in place from the right is possible because the write position never falls behind
    // the read position: 1234567 starts reading at 7 and writing at 9, and the two meet once both
    // commas are set.
    size_t to = length + commas;
    text[to] = '\0';
    size_t digits = 0;
    while (from > 0) {
        // The comma waits until another digit follows, so 100000 becomes 100,000 with nothing in
        // front.
        if (digits == 3) {
            text[--to] = ',';
            digits = 0;
        }
        text[--to] = text[--from];
        ++digits;
    }
    return true;
}

std::string FormatMoney(uint32_t amount) {
    // Ten digits and three commas at most.
    char text[16];
    std::snprintf(text, sizeof text, "%u", amount);
    InsertThousandsSeparators(text, sizeof text);
    return text;
}

uint32_t GetMoneyTextColor(const char* text) {
    const MoneyColor color = MoneyColorOf(text);
    // Opaque ARGB: the text 1,000 gives 0xFF80FFFF.
    return 0xFF000000u | (uint32_t{color.red} << 16) | (uint32_t{color.green} << 8) | color.blue;
}

void GetMoneyTextColorRGB(const char* text, uint8_t& blue, uint8_t& green, uint8_t& red) {
    const MoneyColor color = MoneyColorOf(text);
    blue = color.blue;
    green = color.green;
    red = color.red;
}

void SplitWorldTime(WORLD_TIME& time) {
    // For 8000000 seconds the parts are cycle 1, week 1, block 9, day 1 and 8000 seconds into the
    // block.
    const uint32_t seconds = time.seconds;
    time.cycle = static_cast<uint8_t>(seconds / kSecondsPerCycle);
    time.week = static_cast<uint8_t>(seconds % kSecondsPerCycle / kSecondsPerWeek);
    // Blocks count from the start of the week, 0 to 41, so dividing by six gives days 0 to 6.
    time.block = static_cast<uint8_t>(seconds % kSecondsPerWeek / kSecondsPerBlock);
    time.day = static_cast<uint8_t>(time.block / kBlocksPerDay);
    time.blockSeconds = static_cast<uint16_t>(seconds % kSecondsPerBlock);
}

bool IsLoginServerAddressEmpty() {
    return g_Settings.m_LoginServerAddress.empty();
}

uint32_t CGameData::GetLevelColor(uint32_t level) const {
    // In the dungeon every level gets the colour otherwise used for six or more levels above the
    // player.
    if (InInfiniteDungeon()) {
        return 0xFF7D1D1E;
    }
    // The signed difference lets lower levels go negative. The tests below run from high to low,
    // each relying on the ones before: for a level 50 player, 54 and 55 share a band, 49 to 51 are
    // white, and 44 or less reaches the last return.
    const int64_t d = int64_t{static_cast<uint16_t>(level)} - int64_t{m_Level};
    if (d >= 6) {
        return 0xFF7D1D1E;
    }
    if (d >= 4) {
        return 0xFFF24F00;
    }
    if (d >= 2) {
        return 0xFFF2C200;
    }
    if (d >= -1) {
        return 0xFFFFFFFF;
    }
    if (d >= -3) {
        return 0xFFADABAC;
    }
    if (d >= -5) {
        return 0xFF737373;
    }
    return 0xFF575556;
}

std::string CGameData::GetNpcTitleText(int32_t kind, uint32_t npcId) const {
    int32_t message = 0;
    if (kind == 1) {
        const NPC_TYPE1* npc = m_NpcFile.GetNpcType1(npcId);
        // A missing NPC record and an unlisted function type both end in the default title.
        message = npc != nullptr ? Lookup(kFunctionTitles, npc->functionType, kDefaultTitle)
                                 : kDefaultTitle;
    } else if (kind == 11) {
        message = m_MapId >= 50 && m_MapId <= 52 ? 8009 : 5168;
    } else {
        message = Lookup(kKindTitles, kind, 0);
    }
    // Message 0 stands for no title: an NPC kind outside the table gives an empty string.
    return message != 0 ? GetMsg(message) : std::string();
}

std::string CGameData::GetMapName(uint32_t mapId) const {
    // Only the low 16 bits count, so 65537 is looked up as map 1.
    const uint16_t map = static_cast<uint16_t>(mapId);
    for (const MapRange& range : kMapNames) {
        if (map >= range.first && map <= range.last) {
            return GetMsg(range.message);
        }
    }
    // Reached by numbers between the ranges too, such as 80 and 109.
    return std::to_string(map);
}
