/*
 * Turns the names and texts of script elements into enum values, numbers, colours and bounded
 * strings. Names go through keyword tables that are sorted at compile time and searched by Find,
 * and OptionIndex uses that search to file the children of an element by option. Lists are split
 * in place by ReadNumbers, on which ReadColor and ReadUV build. Bad input does not raise an error:
 * a missing text or unknown word gives 0, a fallback, Opt::Count or an empty string, so callers
 * choose defaults that cannot be mistaken for real values.
 */
#include "ui/framework/view/ui_script_parse.h"

#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/core/code_page.h"
#include "platform/core/lead_byte.h"

namespace ui_script {

namespace {

// One table row. The word is a view of a string literal, so it stays valid for the whole run.
template <typename Value>
struct Keyword {
    std::string_view word;
    Value value;
};

// A table sorted at compile time, searched by halves: a keyword costs a handful of compares and
// no allocation.
template <typename Value, size_t N>
constexpr std::array<Keyword<Value>, N> Sorted(std::array<Keyword<Value>, N> table) {
    std::sort(table.begin(), table.end(),
              [](const Keyword<Value>& a, const Keyword<Value>& b) { return a.word < b.word; });
    return table;
}

// lower_bound gives the first entry not less than the word, which may be a different word or the
// end, so both are checked before the entry is returned. The table must come from Sorted, and the
// match is case-sensitive.
template <typename Value, size_t N>
const Keyword<Value>* Find(const std::array<Keyword<Value>, N>& table, std::string_view word) {
    const auto it = std::lower_bound(
        table.begin(), table.end(), word,
        [](const Keyword<Value>& entry, std::string_view w) { return entry.word < w; });
    return it != table.end() && it->word == word ? &*it : nullptr;
}

// The size is tied to kOptCount. A new Opt needs a row here as well: a missing row still compiles
// and leaves an entry with an empty word and the first enum value. The order of the rows is free
// because Sorted arranges them.
constexpr auto kOptions = Sorted<Opt, kOptCount>({{
    {"ScaledCenterUV", Opt::ScaledCenterUV},
    {"Image", Opt::Image},
    {"Collision", Opt::Collision},
    {"PresentUV", Opt::PresentUV},
    {"StateEnable", Opt::StateEnable},
    {"Enable", Opt::Enable},
    {"Visible", Opt::Visible},
    {"AutoFullScreen", Opt::AutoFullScreen},
    {"EmptyView", Opt::EmptyView},
    {"Opacity", Opt::Opacity},
    {"AnchorPoint", Opt::AnchorPoint},
    {"Color", Opt::Color},
    {"MenuCall", Opt::MenuCall},
    {"Tag", Opt::Tag},
    {"LayoutOption", Opt::LayoutOption},
    {"View", Opt::View},
    {"MaxInput", Opt::MaxInput},
    {"TextOptionIndex", Opt::TextOptionIndex},
    {"Text", Opt::Text},
    {"GetMsg", Opt::GetMsg},
    {"TextColor", Opt::TextColor},
    {"TextHorizontalAlign", Opt::TextHorizontalAlign},
    {"TextVerticalAlign", Opt::TextVerticalAlign},
    {"MultiLine", Opt::MultiLine},
    {"PasswordText", Opt::PasswordText},
    {"SlotType", Opt::SlotType},
    {"SlotIconMargin", Opt::SlotIconMargin},
    {"EnableIconType", Opt::EnableIconType},
    {"EnableItemType", Opt::EnableItemType},
    {"ButtonSelectedState", Opt::ButtonSelectedState},
    {"ButtonState", Opt::ButtonState},
    {"ButtonViewState", Opt::ButtonViewState},
    {"ButtonTextFreeSizeOption", Opt::ButtonTextFreeSizeOption},
    {"FontOption", Opt::FontOption},
    {"FreeSizeCenter", Opt::FreeSizeCenter},
    {"ButtonOption", Opt::ButtonOption},
    {"ProgressViewOption", Opt::ProgressViewOption},
    {"MaxValuePresentUV", Opt::MaxValuePresentUV},
    {"ScrollValue", Opt::ScrollValue},
    {"SelectViewOption", Opt::SelectViewOption},
    {"ListBoxOption", Opt::ListBoxOption},
    {"ItemList", Opt::ItemList},
    {"Item", Opt::Item},
    {"ListBoxBackgroundOption", Opt::ListBoxBackgroundOption},
    {"OverViewOption", Opt::OverViewOption},
    {"UpButtonOption", Opt::UpButtonOption},
    {"DownButtonOption", Opt::DownButtonOption},
    {"ScrollBarOption", Opt::ScrollBarOption},
    {"ATTACH_LEFT", Opt::AttachLeft},
    {"CheckOption", Opt::CheckOption},
    {"MenuItemMargin", Opt::MenuItemMargin},
    {"MenuMargin", Opt::MenuMargin},
}});

// ApplyLayoutOptions compares these numbers with the kLayout constants in its switch, so both must
// be changed together. 15 has no word, and 0 must stay unused because callers pass it as the
// fallback.
constexpr auto kLayoutTypes = Sorted<int32_t, 16>({{
    {"ALIGN_LEFT", 1},
    {"ALIGN_RIGHT", 2},
    {"ALIGN_TOP", 3},
    {"ALIGN_BOTTOM", 4},
    {"ALIGN_WIDTH_CENTER", 5},
    {"ALIGN_HEIGHT_CENTER", 6},
    {"AUTOSIZE_WIDTH", 7},
    {"AUTOSIZE_HEIGHT", 8},
    {"ATTACH_TOP", 9},
    {"ATTACH_LEFT", 10},
    {"ATTACH_RIGHT", 11},
    {"ATTACH_BOTTOM", 12},
    {"USE_ASPECT_WIDTH", 13},
    {"USE_ASPECT_HEIGHT", 14},
    {"SCALE_FROM_PARENT", 16},
    {"POSITION_FROM_PARENT", 17},
}});

// The numbers have gaps, so they cannot be derived from a row's position. 0 must stay free, since
// ApplySlotOptions reads it as an unknown word.
constexpr auto kItemTypes = Sorted<int32_t, 36>({{
    {"ONEHAND_SWORD", 1},
    {"TWOHAND_SWORD", 2},
    {"ONEHAND_AXE", 3},
    {"TWOHAND_AXE", 4},
    {"TWOHAND_SSANG", 5},
    {"TWOHAND_SPEAR", 6},
    {"ONEHAND_MACE", 7},
    {"TWOHAND_MACE", 8},
    {"TWOHAND_INVERSE", 9},
    {"TWOHAND_DAGGER", 10},
    {"TWOHAND_HARPOON", 11},
    {"TWOHAND_STAFF", 12},
    {"TWOHAND_BOW", 13},
    {"TWOHAND_CROSSBOW", 14},
    {"TWOHAND_KNUCKLE", 15},
    {"HELMET_1", 16},
    {"SHIRT_1", 17},
    {"PANTS_1", 18},
    {"SHIELD_1", 19},
    {"GAUNTLET_1", 20},
    {"BOOTS_1", 21},
    {"RING", 22},
    {"NECKLACE", 23},
    {"CLOAK_1", 24},
    {"POTION", 25},
    {"QUEST", 27},
    {"GEM", 30},
    {"HELMET_2", 31},
    {"SHIRT_2", 32},
    {"PANTS_2", 33},
    {"SHIELD_2", 34},
    {"GAUNTLET_2", 35},
    {"BOOTS_2", 36},
    {"CLOAK_2", 39},
    {"BRACELET", 40},
    {"CASH", 100},
}});

// ForEachWord in the header spells out the same four characters; change both together. Tabs and
// line breaks do not separate, so "1", a line break and "2" form one piece with the value 1.
bool IsSeparator(char c) {
    return c == '[' || c == ',' || c == ']' || c == ' ';
}

// The finite check comes first because clamp would turn an infinity into the limit, and a NaN
// would pass through it. So 1e999 gives 0, while 2e6 gives 1e6.
float Bounded(double value) {
    if (!std::isfinite(value)) {
        return 0.0f;
    }
    return static_cast<float>(
        std::clamp(value, -static_cast<double>(kNumberLimit), static_cast<double>(kNumberLimit)));
}

// atof of the piece starting at p: strtod stops at the first character that cannot continue
// the number, which includes every separator.
double PieceValue(const char* p) {
    return std::strtod(p, nullptr);
}

}  // namespace

// Null is caught before the search because a string_view cannot be built from a null pointer.
Opt FindOption(const char* name) {
    if (name == nullptr) {
        return Opt::Count;
    }
    const Keyword<Opt>* entry = Find(kOptions, name);
    return entry != nullptr ? entry->value : Opt::Count;
}

// Children with unknown names are skipped, and a later child with a name already seen does not
// replace the first. Callers that want repeats go on from the first with NextSiblingElement.
OptionIndex::OptionIndex(const TiXmlElement& element) {
    for (const TiXmlElement* child = element.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const Opt option = FindOption(child->Value());
        if (option != Opt::Count && m_first[static_cast<size_t>(option)] == nullptr) {
            m_first[static_cast<size_t>(option)] = child;
        }
    }
}

const char* TextOf(const TiXmlElement* element) {
    return element != nullptr ? element->GetText() : nullptr;
}

bool IsTrue(const char* text) {
    return text != nullptr && std::strcmp(text, "TRUE") == 0;
}

float ReadNumber(const char* text) {
    return text != nullptr ? Bounded(PieceValue(text)) : 0.0f;
}

// Reads the leading integer and ignores what follows: "12px" gives 12, and "px" gives the
// fallback. Numbers out of range end at the nearest 32-bit limit.
int32_t ReadInt(const char* text, int32_t fallback) {
    if (text == nullptr) {
        return fallback;
    }
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // strtol returns 0 both for "0" and for no digits at all; only the unmoved end pointer tells
    // them apart.
    if (end == text) {
        return fallback;
    }
    return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// "[10, 20,,30]" with a count of 4 fills 10, 20, 30, 0 and returns 3, as neighbouring separators
// make no empty piece. A piece that is not a number counts and gives 0.
size_t ReadNumbers(const char* text, float* out, size_t count) {
    std::fill(out, out + count, 0.0f);
    if (text == nullptr) {
        return 0;
    }
    size_t pieces = 0;
    const char* p = text;
    while (*p != '\0') {
        while (IsSeparator(*p)) {
            ++p;
        }
        if (*p == '\0') {
            break;
        }
        // Pieces beyond count are still counted but not written, so the result can be larger than
        // the array.
        if (pieces < count) {
            out[pieces] = Bounded(PieceValue(p));
        }
        ++pieces;
        // Skips the rest of the piece, including characters strtod did not accept, so "10px" is
        // not read as two pieces.
        while (*p != '\0' && !IsSeparator(*p)) {
            ++p;
        }
    }
    return pieces;
}

// The script gives red first, while alpha ends in the top byte: "255,128,0,255" becomes
// 0xFFFF8000. A list without a fourth number gets alpha 0.
uint32_t ReadColor(const char* text) {
    float rgba[4];
    ReadNumbers(text, rgba, 4);
    // Values wrap and are not clamped: 300 gives 44 and -1 gives 255. The step through int32_t is
    // needed because converting a negative float straight to unsigned is undefined; ReadNumbers
    // has already bounded the value to fit.
    const auto byte = [](float v) {
        return static_cast<uint32_t>(static_cast<int32_t>(v)) & 0xFFu;
    };
    return (byte(rgba[3]) << 24) | (byte(rgba[0]) << 16) | (byte(rgba[1]) << 8) | byte(rgba[2]);
}

int32_t LayoutType(const char* word, int32_t fallback) {
    if (word == nullptr) {
        return fallback;
    }
    const Keyword<int32_t>* entry = Find(kLayoutTypes, word);
    return entry != nullptr ? entry->value : fallback;
}

int32_t ItemType(std::string_view word, int32_t fallback) {
    const Keyword<int32_t>* entry = Find(kItemTypes, word);
    return entry != nullptr ? entry->value : fallback;
}

// The cut comes after the conversion because the limit counts bytes of the ANSI text, whose length
// can differ from that of the UTF-8 text.
std::string ScriptTextToAnsi(const char* utf8, size_t limit) {
    if (utf8 == nullptr) {
        return {};
    }
    std::string ansi = plat::Utf16ToAnsi(plat::Utf8ToUtf16(utf8));
    CutAnsi(ansi, limit);
    return ansi;
}

// A size of 0 leaves no room even for the terminator, and size - 1 would wrap round, so nothing is
// written. A null text gives an empty string.
void CopyName(char* buffer, size_t size, const char* text) {
    if (size == 0) {
        return;
    }
    const std::string_view cut = CutUtf8(text != nullptr ? text : "", size - 1);
    std::memcpy(buffer, cut.data(), cut.size());
    buffer[cut.size()] = '\0';
}

bool Is(const char* text, const char* keyword) {
    return text != nullptr && std::strcmp(text, keyword) == 0;
}

UI_UV ReadUV(const char* text) {
    float v[4];
    ReadNumbers(text, v, 4);
    return UI_UV{v[0], v[1], v[2], v[3]};
}

std::string Name(const char* text) {
    return std::string(CutUtf8(text != nullptr ? text : "", kNameLimit));
}

}  // namespace ui_script
