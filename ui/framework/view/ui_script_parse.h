#pragma once
// What the UI script loader reads its elements with: keyword lookups over fixed tables, number
// and word lists parsed where they stand, and bounded copies of texts. Nothing here allocates
// per element except the texts that views keep.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/lead_byte.h"
#include "ui/framework/view/ui_renderer.h"

class TiXmlElement;

namespace ui_script {

// Children of a View (and of a Menu, CheckOption or option element) the loader knows by name.
enum class Opt : uint8_t {
    // Common options.
    ScaledCenterUV,
    Image,
    Collision,
    PresentUV,
    StateEnable,
    Enable,
    Visible,
    AutoFullScreen,
    EmptyView,
    Opacity,
    AnchorPoint,
    Color,
    MenuCall,
    Tag,
    LayoutOption,
    View,
    // Text options.
    MaxInput,
    TextOptionIndex,
    Text,
    GetMsg,
    TextColor,
    TextHorizontalAlign,
    TextVerticalAlign,
    MultiLine,
    PasswordText,
    // Slot options.
    SlotType,
    SlotIconMargin,
    EnableIconType,
    EnableItemType,
    // Button options.
    ButtonSelectedState,
    ButtonState,
    ButtonViewState,
    ButtonTextFreeSizeOption,
    FontOption,
    FreeSizeCenter,
    // Scroll bar, combo box, list box and check box options.
    ButtonOption,
    ProgressViewOption,
    MaxValuePresentUV,
    ScrollValue,
    SelectViewOption,
    ListBoxOption,
    ItemList,
    Item,
    ListBoxBackgroundOption,
    OverViewOption,
    UpButtonOption,
    DownButtonOption,
    ScrollBarOption,
    AttachLeft,
    CheckOption,
    // Menus.
    MenuItemMargin,
    MenuMargin,
    Count
};
inline constexpr size_t kOptCount = static_cast<size_t>(Opt::Count);

// The element name of an option, or Opt::Count for a name the loader does not know.
Opt FindOption(const char* name);

// The first child element of each known name, found in one walk over the children, so that the
// options can be applied in their fixed order whatever order the script gives them in.
class OptionIndex {
public:
    explicit OptionIndex(const TiXmlElement& element);
    const TiXmlElement* operator[](Opt option) const {
        return m_first[static_cast<size_t>(option)];
    }

private:
    const TiXmlElement* m_first[kOptCount] = {};
};

// The element's text, or null when it has none (or the element is null).
const char* TextOf(const TiXmlElement* element);
// True when the text is exactly "TRUE".
bool IsTrue(const char* text);
// True for a null or empty text.
inline bool IsEmpty(const char* text) {
    return text == nullptr || text[0] == '\0';
}

// Script numbers are read as a decimal number would be by atof; values that are not finite
// become 0 and the others are kept within +-kNumberLimit, so that every view can hold them in
// whole pixels.
inline constexpr float kNumberLimit = 1.0e6f;
float ReadNumber(const char* text);
// An integer read as "%d" reads it, within the 32-bit range; fallback when the text holds none.
int32_t ReadInt(const char* text, int32_t fallback);
// A number list: pieces between the characters "[", ",", "]" and blank, each a number; the
// first `count` fill out and the missing ones are 0. Returns how many pieces the text held.
size_t ReadNumbers(const char* text, float* out, size_t count);
// A float already within kNumberLimit as a whole number of pixels.
inline int32_t WholePixels(float value) {
    return static_cast<int32_t>(value);
}

// Calls visit(piece) for each word of a list split like a number list.
template <typename Visit>
void ForEachWord(const char* text, Visit&& visit) {
    if (text == nullptr) {
        return;
    }
    const char* p = text;
    while (*p != '\0') {
        while (*p == '[' || *p == ',' || *p == ']' || *p == ' ') {
            ++p;
        }
        const char* start = p;
        while (*p != '\0' && *p != '[' && *p != ',' && *p != ']' && *p != ' ') {
            ++p;
        }
        if (p != start) {
            visit(std::string_view(start, static_cast<size_t>(p - start)));
        }
    }
}

// ARGB from a list red, green, blue, alpha (each kept to its low byte).
uint32_t ReadColor(const char* text);

// Keyword tables. Each returns `fallback` for a word it does not hold.
int32_t LayoutType(const char* word, int32_t fallback);     // "ALIGN_LEFT" 1 ... 17
int32_t ItemType(std::string_view word, int32_t fallback);  // "ONEHAND_SWORD" 1 ... "CASH" 100

// Cuts by code page (platform/core/lead_byte.h).
using plat::CutAnsi;
using plat::CutDbcs;
using plat::CutUtf8;
// A UTF-8 script text in the ANSI code page, at most `limit` bytes.
std::string ScriptTextToAnsi(const char* utf8, size_t limit);
// Copies the text into a terminated buffer of `size` bytes, cut as CutUtf8 cuts.
void CopyName(char* buffer, size_t size, const char* text);

// Ids, menu names and image directories and files keep at most this many bytes.
inline constexpr size_t kNameLimit = 127;
// Texts of "Text" and of a FontOption's "text" keep at most these many bytes.
inline constexpr size_t kTextLimit = 255;
inline constexpr size_t kFontTextLimit = 63;

// Exact, case-sensitive comparison; false for a missing text.
bool Is(const char* text, const char* keyword);
// A number list uLeft, vTop, uRight, vBottom.
UI_UV ReadUV(const char* text);
// A name, id or image path cut to kNameLimit bytes; empty for a missing text.
std::string Name(const char* text);

}  // namespace ui_script
