/*
 * Turns the mix's ini text into a PERFECT_MIX_DATA. LoadPerfectMixData fetches the text and hands
 * it to ReadPerfectMixData, which parses it, bounds both list lengths by the keys present and then
 * reads the numbered entries.
 */
#include "ui/item/perfect_rapisian_data.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "asset/asset_access.h"
#include "corelibs/qzcommon/command.h"

namespace {

// The file is a few hundred bytes; anything far larger is not it.
constexpr uint64_t kMaxFileSize = 1 << 20;

// The keys the section holds as written; a count may not reach past them.
size_t KeysIn(const qzCommand& ini, const char* section) {
    // The parsed sections are looked up by lower-case name, so the name is lowered first; a
    // missing section counts as 0 keys.
    std::string lower = section;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto found = ini.GetSections().find(lower);
    return found != ini.GetSections().end() ? found->second.size() : 0;
}

size_t Bounded(int count, size_t keys) {
    // The sign is tested before the cast, since -1 would become a huge size_t. A count of 500 in a
    // section of 8 keys gives 8.
    return count > 0 ? std::min(static_cast<size_t>(count), keys) : 0;
}

std::string Numbered(const char* key, size_t k) {
    return key + std::to_string(k);
}

}  // namespace

PERFECT_MIX_DATA ReadPerfectMixData(const char* text, size_t length) {
    PERFECT_MIX_DATA data;
    qzCommand ini;
    ini.Parse(text, length);
    // A loose bound, because COUNT and MAXLEVEL are keys too: with three GROUP keys beside them,
    // up to 5 groups are allowed, and the absent ones read as 0.
    const size_t groupKeys = KeysIn(ini, "LEVEL_GROUP");
    const size_t rangeKeys = KeysIn(ini, "MATERIAL_LIST");

    // GetInt takes the key before the section. A missing key replaces the struct's default of 255
    // with 0.
    data.callType = ini.GetInt("TYPE", "CALL_PRU_ITEM", 0);
    data.callTypeId = ini.GetInt("TYPEID", "CALL_PRU_ITEM", 0);
    const size_t groups = Bounded(ini.GetInt("COUNT", "LEVEL_GROUP", 0), groupKeys);
    data.maxLevel = ini.GetInt("MAXLEVEL", "LEVEL_GROUP", 0);
    data.groups.reserve(groups);
    for (size_t k = 1; k <= groups; ++k) {
        PRU_LEVEL_GROUP group;
        // The same key name is read from two sections, which pairs each level with its need by
        // number.
        group.lowestLevel = ini.GetInt(Numbered("GROUP", k), "LEVEL_GROUP", 0);
        group.need = ini.GetInt(Numbered("GROUP", k), "NEED_COUNT", 0);
        data.groups.push_back(group);
    }
    const size_t ranges = Bounded(ini.GetInt("COUNT", "MATERIAL_LIST", 0), rangeKeys);
    data.ranges.reserve(ranges);
    for (size_t k = 1; k <= ranges; ++k) {
        PRU_MATERIAL_RANGE range;
        range.weaponType = ini.GetInt(Numbered("WEAPON_START_TYPE", k), "MATERIAL_LIST", 0);
        range.weaponStart = ini.GetInt(Numbered("WEAPON_START_TYPEID", k), "MATERIAL_LIST", 0);
        range.armorType = ini.GetInt(Numbered("ARMOR_START_TYPE", k), "MATERIAL_LIST", 0);
        range.armorStart = ini.GetInt(Numbered("ARMOR_START_TYPEID", k), "MATERIAL_LIST", 0);
        data.ranges.push_back(range);
    }
    return data;
}

bool LoadPerfectMixData(PERFECT_MIX_DATA& out) {
    // Reset first, so a failed read leaves the defaults and not values from an earlier load.
    out = PERFECT_MIX_DATA{};
    std::string text;
    if (!ReadAssetText(kPerfectMixFile, text, kMaxFileSize)) {
        return false;
    }
    out = ReadPerfectMixData(text.data(), text.size());
    return true;
}
