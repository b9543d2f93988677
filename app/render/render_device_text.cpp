/*
 * Turns narrow or wide text into font draws and extents, and lays out the active IME edit field.
 * The printf-style entry points first build a bounded string through Formatted, and most draws
 * then end in DrawWith, or in DrawOutlinedWith, which calls it five times. The centring, clipping
 * and styled draws first ask the measuring methods for an extent and derive the position or the
 * cut from it. DrawEditText runs the IME part in a fixed order: committed text, composition,
 * caret, candidate list. The composition step moves the caret through references, and the
 * candidate position is passed on in members.
 */
#include "app/render/render_device_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/wide_format.h"
#include "platform/core/code_page.h"
#include "platform/core/lead_byte.h"

using plat::gfx::Color;
using plat::gfx::IFont;
using plat::gfx::Rect;
namespace text_format = plat::gfx::text_format;

namespace {

// printf-style text keeps this many characters; measured text at most kMeasureLimit.
constexpr size_t kPrintfLimit = 255;
constexpr size_t kMeasureLimit = 2047;
// Copies of the caller's text that clipping and the IME edit work on.
constexpr size_t kClipCopyLimit = 1023;

constexpr plat::gfx::Color kBlack = 0xFF000000;
constexpr plat::gfx::Color kWhite = 0xFFFFFFFF;
// Partly transparent: the top byte is the alpha, here 0x9A of 0xFF, so the scene shows through the
// box.
constexpr plat::gfx::Color kImeBoxColor = 0x9A1D1F24;

// Packs an opaque colour with the alpha in the top byte, then red, green and blue. Rgb(200, 200,
// 190) gives 0xFFC8C8BE. Each channel is widened to 32 bits before its shift, so the red byte is
// not shifted as a signed int.
constexpr plat::gfx::Color Rgb(uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000u | uint32_t{red} << 16 | uint32_t{green} << 8 | uint32_t{blue};
}

size_t Length16(const char16_t* text) {
    size_t n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return n;
}

// The first n bytes of a narrow string (no further than its end).
std::string_view Prefix(const char* text, int n) {
    // A negative n has to be caught before the cast to size_t, where -1 would become a huge
    // length.
    if (text == nullptr || n <= 0) {
        return {};
    }
    return std::string_view(text, strnlen(text, static_cast<size_t>(n)));
}

// The view points into the caller's text without copying it and ends at the first of n characters,
// kMeasureLimit characters or the terminator. A caller may therefore pass an n larger than the
// text.
std::u16string_view PrefixW(const char16_t* text, int n) {
    if (text == nullptr || n <= 0) {
        return {};
    }
    size_t length = 0;
    while (length < static_cast<size_t>(n) && length < kMeasureLimit && text[length] != 0) {
        ++length;
    }
    return std::u16string_view(text, length);
}

// The narrow text converted, at most kMeasureLimit characters.
std::u16string Converted(std::string_view text) {
    std::u16string wide = plat::AnsiToUtf16(text);
    // The limit counts UTF-16 units after conversion, not bytes. Text of 3000 ASCII bytes is cut
    // to 2047 units, and the callers count trailing blanks on that cut text.
    if (wide.size() > kMeasureLimit) {
        wide.resize(kMeasureLimit);
    }
    return wide;
}

// Counts plain U+0020 blanks from the end: "ab  " gives 2, and a text of nothing but blanks gives
// its full length. Other kinds of space end the count.
int TrailingBlanks(std::u16string_view text) {
    int n = 0;
    for (size_t i = text.size(); i > 0 && text[i - 1] == u' '; --i) {
        ++n;
    }
    return n;
}

// The font's narrow or wide draw, by the kind of text.
void FontDraw(IFont& font, std::string_view text, Rect& rect, uint32_t format, Color color) {
    font.DrawTextA(text, rect, format, color);
}

void FontDraw(IFont& font, std::u16string_view text, Rect& rect, uint32_t format, Color color) {
    font.DrawTextW(text, rect, format, color);
}

template <typename Text>
TextExtent Measure(IFont* font, const Text& text) {
    if (font == nullptr) {
        return {};
    }
    // CalcRect asks the font to size the rectangle instead of drawing. Because it starts at (0,
    // 0), its right and bottom edges are directly the width and height.
    Rect rect{0, 0, 0, 0};
    FontDraw(*font, text, rect, text_format::CalcRect, 0);
    return {rect.right, rect.bottom};
}

// Unclipped, the top-left corner at (x, y); nothing without a font or (narrow) text.
void DrawWith(IFont* font, int x, int y, Color color, const char* text) {
    if (font != nullptr && text != nullptr) {
        // The rectangle has no width or height, so NoClip is what lets the text appear at all; the
        // rectangle supplies just the corner.
        Rect rect{x, y, 0, 0};
        font->DrawTextA(text, rect, text_format::NoClip, color);
    }
}

// A view cannot be built from a null pointer, so callers holding a char16_t pointer must test it
// before calling, as DrawStringW does.
void DrawWith(IFont* font, int x, int y, Color color, std::u16string_view text) {
    if (font != nullptr) {
        Rect rect{x, y, 0, 0};
        font->DrawTextW(text, rect, text_format::NoClip, color);
    }
}

// Four copies in the outline colour one pixel down, up, left and right, then the text.
template <typename Text>
void DrawOutlinedWith(IFont* font, int x, int y, Color color, Color outline, const Text& text) {
    // The outline copies come first because later draws cover earlier ones; the text in its own
    // colour must be last to stay on top.
    DrawWith(font, x, y + 1, outline, text);
    DrawWith(font, x, y - 1, outline, text);
    DrawWith(font, x - 1, y, outline, text);
    DrawWith(font, x + 1, y, outline, text);
    DrawWith(font, x, y, color, text);
}

// The printf-style text for a draw with the font. Without a font nothing is formatted (the
// arguments stay unread) and the draw that follows does nothing.
IFont* Formatted(IFont* font, std::string& text, const char* format, va_list args) {
    // Returning the font together with the text lets callers pass a null straight on to DrawWith,
    // which tests for it. The va_list stays the caller's to end.
    if (font != nullptr) {
        text = FormatNarrow(kPrintfLimit, format, args);
    }
    return font;
}

// The wide form takes its limit as a parameter because DrawTextCenteredW keeps up to kMeasureLimit
// characters instead of kPrintfLimit.
IFont* Formatted(IFont* font, std::u16string& text, const char16_t* format, va_list args,
                 size_t limit = kPrintfLimit) {
    if (font != nullptr) {
        text = FormatWide(limit, format, args);
    }
    return font;
}

struct Offset {
    int dx, dy;
};

// The shift that centres text of the extent in a box; a box side of -1 leaves that direction.
Offset CenteredIn(int boxWidth, int boxHeight, TextExtent extent) {
    // The cast truncates toward zero: a box of 100 and text of 31 give 34.5, so 34. Text larger
    // than the box gives a negative shift, as with 20 and 31, which give -5, so it overhangs both
    // sides.
    return {boxWidth == -1 ? 0 : static_cast<int>((boxWidth - extent.width) * 0.5),
            boxHeight == -1 ? 0 : static_cast<int>((boxHeight - extent.height) * 0.5)};
}

struct Point {
    int x, y;
};

// Where styled text of the extent starts: flags centre it on (x, y) or right-align it at x.
Point StyledOrigin(int x, int y, uint32_t flags, TextExtent extent) {
    // With text 31 wide at x = 100, centring starts it at 85 and right-aligning at 69. Without
    // either flag the point is used as given.
    Point origin{x, y};
    if ((flags & kTextStyleCentered) != 0) {
        origin.x = x - static_cast<int>(extent.width * 0.5);
        origin.y = y - static_cast<int>(extent.height * 0.5);
    }
    // Tested after centring and writes x alone, so with both flags set the text is right-aligned
    // at x but still centred vertically on y.
    if ((flags & kTextStyleRight) != 0) {
        origin.x = x - extent.width;
    }
    return origin;
}

}  // namespace

CRenderDevice& CRenderDeviceText::Owner() {
    // The downcast holds only when this object is the base part of a CRenderDevice. The protected
    // constructor keeps the part from being created on its own.
    return static_cast<CRenderDevice&>(*this);
}

// Gives a borrowed pointer that may be null; the font stays held by the device. Only kFontKind1
// falls back to the default font, while a missing bold, small or large bold font, or an unknown
// kind, yields null.
IFont* CRenderDeviceText::FontOfKind(int kind) {
    CRenderDevice& d = Owner();
    switch (kind) {
        case kFontDefault:
            return d.m_pDefaultFont.Get();
        case kFontKind1:
            return d.m_pKind1Font ? d.m_pKind1Font.Get() : d.m_pDefaultFont.Get();
        case kFontBold:
            return d.m_pBoldFont.Get();
        case kFontSmall:
            return d.m_pSmallFont.Get();
        case kFontLargeBold:
            return d.m_pLargeBoldFont.Get();
        default:
            return nullptr;
    }
}

IFont* CRenderDeviceText::StyleFont(int32_t index) {
    CRenderDevice& d = Owner();
    // The sign is tested before the cast, so a negative index is refused instead of wrapping to a
    // large one. Callers treat the null result as nothing to draw or a zero extent.
    if (index < 0 || static_cast<size_t>(index) >= d.m_StyleFonts.size()) {
        return nullptr;
    }
    return d.m_StyleFonts[static_cast<size_t>(index)].Get();
}

// Must pair with FontOfKind: when kFontKind1 has no font of its own, both fall back to the
// default. The bold and small kinds also use the default blank width.
int32_t CRenderDeviceText::BlankWidthOfKind(int kind) {
    CRenderDevice& d = Owner();
    if (kind == kFontKind1 && d.m_pKind1Font) {
        return d.m_nKind1BlankWidth;
    }
    if (kind == kFontLargeBold && d.m_pLargeBoldFont) {
        return d.m_nLargeBlankWidth;
    }
    return d.m_nBlankWidth;
}

void CRenderDeviceText::DrawFormatted(int x, int y, Color color, const char* format, va_list args) {
    std::string text;
    // Reads the arguments, so the caller must have called va_start and must call va_end
    // afterwards. The same list cannot be read a second time.
    IFont* font = Formatted(FontOfKind(kFontDefault), text, format, args);
    DrawWith(font, x, y, color, text.c_str());
}

void CRenderDeviceText::DrawFormatted(int x, int y, Color color, const char16_t* format,
                                      va_list args) {
    std::u16string text;
    IFont* font = Formatted(FontOfKind(kFontDefault), text, format, args);
    DrawWith(font, x, y, color, text);
}

// ---- Drawing -------------------------------------------------------------------------------

void CRenderDeviceText::DrawTextRGB(int x, int y, uint8_t red, uint8_t green, uint8_t blue,
                                    const char* format, ...) {
    va_list args;
    va_start(args, format);
    DrawFormatted(x, y, Rgb(red, green, blue), format, args);
    va_end(args);
}

void CRenderDeviceText::DrawTextOutlinedRGB(int x, int y, uint8_t red, uint8_t green, uint8_t blue,
                                            const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text;
    IFont* font = Formatted(FontOfKind(kFontDefault), text, format, args);
    // The arguments can be released here because the text is already a string of its own, which
    // the five draws below share.
    va_end(args);
    DrawOutlinedWith(font, x, y, Rgb(red, green, blue), kBlack, text.c_str());
}

void CRenderDeviceText::DrawTextColor(int x, int y, Color color, const char* format, ...) {
    va_list args;
    va_start(args, format);
    DrawFormatted(x, y, color, format, args);
    va_end(args);
}

void CRenderDeviceText::DrawTextRGBW(int x, int y, uint8_t red, uint8_t green, uint8_t blue,
                                     const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    DrawFormatted(x, y, Rgb(red, green, blue), format, args);
    va_end(args);
}

void CRenderDeviceText::DrawTextColorW(int x, int y, Color color, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    DrawFormatted(x, y, color, format, args);
    va_end(args);
}

void CRenderDeviceText::DrawTextInRect(const Rect& rect, uint32_t drawFormat, Color color,
                                       const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text;
    IFont* font = Formatted(FontOfKind(kFontDefault), text, format, args);
    va_end(args);
    if (font != nullptr) {
        // The font takes a rectangle it may change, so it gets a copy and the caller's stays as it
        // was. Any size a format flag makes the font write back is dropped with the copy.
        Rect r = rect;
        font->DrawTextA(text, r, drawFormat, color);
    }
}

void CRenderDeviceText::PrintTextRGBW(int x, int y, uint8_t red, uint8_t green, uint8_t blue,
                                      const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    DrawFormatted(x, y, Rgb(red, green, blue), format, args);
    va_end(args);
}

void CRenderDeviceText::DrawString(int x, int y, Color color, const char* text) {
    // The text goes to the font unformatted, so percent signs are drawn as they stand and
    // kPrintfLimit does not apply. DrawWith handles a null text.
    DrawWith(Owner().m_pDefaultFont.Get(), x, y, color, text);
}

void CRenderDeviceText::DrawStringRGBW(int x, int y, uint8_t red, uint8_t green, uint8_t blue,
                                       const char16_t* text) {
    if (text != nullptr) {
        DrawWith(Owner().m_pDefaultFont.Get(), x, y, Rgb(red, green, blue), text);
    }
}

void CRenderDeviceText::DrawStringW(int x, int y, Color color, const char16_t* text) {
    if (text != nullptr) {
        DrawWith(Owner().m_pDefaultFont.Get(), x, y, color, text);
    }
}

// Measures ever longer prefixes until one passes maxWidth, and writes the terminator into the
// caller's buffer, which must be writable and stays cut afterwards. With characters 8 wide and
// maxWidth 20, the prefixes measure 8, 16 and 24, so the cut falls at index 2 and two characters
// remain. Trailing blanks count, so a blank can be the character that passes the limit.
void CRenderDeviceText::DrawTextClipped(char* text, int x, int y, uint8_t red, uint8_t green,
                                        uint8_t blue, int maxWidth) {
    if (text == nullptr) {
        return;
    }
    const std::string copy(text, strnlen(text, kClipCopyLimit));
    size_t end = 0;
    while (end < copy.size()) {
        // Stepping from the start by whole characters keeps end on a character boundary. A second
        // byte can look like an ordinary character, so it cannot be judged by itself.
        const bool pair = plat::IsDbcsLeadByte(static_cast<uint8_t>(copy[end]));
        // A lead byte at the very end has no second byte to take.
        const size_t next = std::min(copy.size(), end + (pair ? 2 : 1));
        TextExtent extent;
        MeasureText(static_cast<int>(next), copy.c_str(), &extent, kFontDefault);
        if (extent.width > maxWidth) {
            text[end] = '\0';
            break;
        }
        end = next;
    }
    DrawWith(Owner().m_pDefaultFont.Get(), x, y, Rgb(red, green, blue), text);
}

void CRenderDeviceText::DrawTextClippedW(char16_t* text, int x, int y, int maxWidth) {
    if (text == nullptr) {
        return;
    }
    const size_t length = std::min(Length16(text), kClipCopyLimit);
    // Here end is the number of characters measured, so the last one measured sits at end - 1. If
    // three characters are too wide, text[2] becomes the terminator and two remain. Unlike in the
    // narrow version, trailing blanks add no width.
    for (size_t end = 1; end <= length; ++end) {
        TextExtent extent;
        MeasureTextW(text, static_cast<int>(end), &extent, kFontDefault);
        if (extent.width > maxWidth) {
            text[end - 1] = 0;
            break;
        }
    }
    DrawWith(Owner().m_pDefaultFont.Get(), x, y, kWhite, text);
}

void CRenderDeviceText::DrawTextCentered(int x, int y, int boxWidth, int boxHeight, Color color,
                                         const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text;
    IFont* font = Formatted(FontOfKind(kFontDefault), text, format, args);
    va_end(args);
    if (font == nullptr) {
        return;
    }
    TextExtent extent;
    // MeasureText counts trailing blanks, so a text ending in blanks is centred as if they were
    // visible. The wide version below measures without them.
    MeasureText(static_cast<int>(text.size()), text.c_str(), &extent, kFontDefault);
    const Offset shift = CenteredIn(boxWidth, boxHeight, extent);
    DrawWith(font, x + shift.dx, y + shift.dy, color, text.c_str());
}

void CRenderDeviceText::DrawTextCenteredW(int x, int y, int boxWidth, int boxHeight, Color color,
                                          const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::u16string text;
    IFont* font = Formatted(FontOfKind(kFontDefault), text, format, args, kMeasureLimit);
    va_end(args);
    if (font == nullptr) {
        return;
    }
    const Offset shift = CenteredIn(boxWidth, boxHeight, Measure(font, text));
    DrawWith(font, x + shift.dx, y + shift.dy, color, text);
}

void CRenderDeviceText::DrawTextBold(int x, int y, Color color, const char* text) {
    DrawWith(Owner().m_pBoldFont.Get(), x, y, color, text);
}

void CRenderDeviceText::DrawTextBoldW(int x, int y, Color color, const char16_t* text) {
    if (text != nullptr) {
        DrawWith(Owner().m_pBoldFont.Get(), x, y, color, std::u16string_view(text));
    }
}

void CRenderDeviceText::DrawTextBoldOutlined(int x, int y, Color color, const char* text) {
    DrawOutlinedWith(Owner().m_pBoldFont.Get(), x, y, color, kBlack, text);
}

void CRenderDeviceText::DrawTextBoldOutlinedCentered(int x, int y, int boxWidth, int boxHeight,
                                                     Color color, const char* text) {
    IFont* font = Owner().m_pBoldFont.Get();
    // Both must be tested before strlen, which needs a real string.
    if (font == nullptr || text == nullptr) {
        return;
    }
    TextExtent extent;
    MeasureText(static_cast<int>(std::strlen(text)), text, &extent, kFontDefault);
    const Offset shift = CenteredIn(boxWidth, boxHeight, extent);
    DrawOutlinedWith(font, x + shift.dx, y + shift.dy, color, kBlack, text);
}

void CRenderDeviceText::DrawTextLargeShadowedW(int x, int y, Color color, const char16_t* text) {
    IFont* font = Owner().m_pLargeBoldFont.Get();
    if (font == nullptr || text == nullptr) {
        return;
    }
    // Halves the alpha and truncates: an opaque colour gives 127, so the shadow is 0x7F000000.
    // Shifting the alpha back over zero colour bits is what makes the shadow black.
    const uint32_t alpha = static_cast<uint32_t>((color >> 24) * 0.5);
    DrawOutlinedWith(font, x, y, color, alpha << 24, text);
}

void CRenderDeviceText::DrawTextSmall(int x, int y, Color color, const char* text) {
    DrawWith(Owner().m_pSmallFont.Get(), x, y, color, text);
}

void CRenderDeviceText::DrawStyledText(int x, int y, const char* text, Color color, uint32_t flags,
                                       int32_t fontIndex, Color strokeColor) {
    IFont* font = StyleFont(fontIndex);
    if (font == nullptr || text == nullptr) {
        return;
    }
    TextExtent extent;
    // The extent covers the text alone; the outline reaches one pixel further on each side and
    // does not change the position.
    MeasureStyledText(text, static_cast<int>(std::strlen(text)), &extent, fontIndex);
    const Point at = StyledOrigin(x, y, flags, extent);
    if ((flags & kTextStyleOutlined) != 0) {
        DrawOutlinedWith(font, at.x, at.y, color, strokeColor, text);
    } else {
        DrawWith(font, at.x, at.y, color, text);
    }
}

void CRenderDeviceText::DrawStyledTextW(int x, int y, const char16_t* text, Color color,
                                        uint32_t flags, int32_t fontIndex, Color strokeColor) {
    IFont* font = StyleFont(fontIndex);
    if (font == nullptr || text == nullptr) {
        return;
    }
    TextExtent extent;
    // This extent leaves trailing blanks out, so centred or right-aligned text ending in blanks
    // can start further right than its narrow counterpart.
    MeasureStyledTextW(text, static_cast<int>(Length16(text)), &extent, fontIndex);
    const Point at = StyledOrigin(x, y, flags, extent);
    if ((flags & kTextStyleOutlined) != 0) {
        DrawOutlinedWith(font, at.x, at.y, color, strokeColor, text);
    } else {
        DrawWith(font, at.x, at.y, color, text);
    }
}

void CRenderDeviceText::DrawTextInStyle(int x, int y, const char* text,
                                        const ButtonTextStyle& style) {
    DrawStyledText(x, y, text, style.color, style.flags, style.fontIndex, style.strokeColor);
}

void CRenderDeviceText::DrawTextInStyleW(int x, int y, const char16_t* text,
                                         const ButtonTextStyle& style) {
    DrawStyledTextW(x, y, text, style.color, style.flags, style.fontIndex, style.strokeColor);
}

// ---- Measuring -----------------------------------------------------------------------------

void CRenderDeviceText::MeasureText(int n, const char* text, TextExtent* out, int kind) {
    if (out == nullptr) {
        return;
    }
    IFont* font = FontOfKind(kind);
    // Converting first makes each double-byte character one unit to measure, and the blanks are
    // counted on the same converted text.
    const std::u16string wide = Converted(Prefix(text, n));
    *out = Measure(font, wide);
    // Without a font the extent must stay zero, even for text made up of blanks, so the blank
    // width is not added.
    if (font != nullptr) {
        out->width += TrailingBlanks(wide) * BlankWidthOfKind(kind);
    }
}

void CRenderDeviceText::MeasureTextW(const char16_t* text, int n, TextExtent* out, int kind) {
    if (out != nullptr) {
        *out = Measure(FontOfKind(kind), PrefixW(text, n));
    }
}

void CRenderDeviceText::MeasureStyledText(const char* text, int n, TextExtent* out, int32_t index) {
    if (out == nullptr) {
        return;
    }
    IFont* font = StyleFont(index);
    // Past this point StyleFont has accepted the index, so it is not negative and the cast below
    // cannot wrap.
    if (font == nullptr) {
        *out = {};
        return;
    }
    const std::u16string wide = Converted(Prefix(text, n));
    *out = Measure(font, wide);
    const auto& blanks = Owner().m_StyleBlankExtents;
    // The blank extents are a separate list from the fonts. If it is shorter, the trailing blanks
    // simply add no width.
    if (static_cast<size_t>(index) < blanks.size()) {
        out->width += TrailingBlanks(wide) * blanks[static_cast<size_t>(index)].first;
    }
}

void CRenderDeviceText::MeasureStyledTextW(const char16_t* text, int n, TextExtent* out,
                                           int32_t index) {
    if (out != nullptr) {
        *out = Measure(StyleFont(index), PrefixW(text, n));
    }
}

void CRenderDeviceText::MeasureTextPrefix(int32_t index, const char* text, int n, TextExtent* out) {
    if (out == nullptr) {
        return;
    }
    // Here -1 selects the default font; StyleFont itself would refuse it and give null.
    IFont* font = index == -1 ? Owner().m_pDefaultFont.Get() : StyleFont(index);
    const std::string_view prefix = Prefix(text, n);
    *out = Measure(font, prefix);
    if (font == nullptr) {
        return;
    }
    // Blanks at the end, never the first byte; a blank after a lead byte is half of a pair.
    int blanks = 0;
    // Stopping at i > 1 keeps prefix[i - 2] inside the text. For "a  " the loop counts 2 blanks,
    // while for two blanks alone it counts 1, because the first byte is not examined.
    for (size_t i = prefix.size(); i > 1 && prefix[i - 1] == ' '; --i) {
        if (plat::IsDbcsLeadByte(static_cast<uint8_t>(prefix[i - 2]))) {
            break;
        }
        ++blanks;
    }
    out->width += blanks * Owner().m_nBlankWidth;
}

int CRenderDeviceText::GetTextWidthN(const char* text, int n) {
    TextExtent extent;
    MeasureText(n, text, &extent, kFontDefault);
    return extent.width;
}

int CRenderDeviceText::MeasureTextHeightW(const char16_t* text, int n) {
    TextExtent extent;
    MeasureTextW(text, n, &extent, kFontDefault);
    return extent.height;
}

int GetTextWidth(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    return CRenderDevice::Get().GetTextWidthN(text, static_cast<int>(std::strlen(text)));
}

int GetTextWidthW(const char16_t* text) {
    if (text == nullptr) {
        return 0;
    }
    TextExtent extent;
    // No length is needed: PrefixW stops at the terminator, so the limit acts as an upper bound.
    CRenderDevice::Get().MeasureTextW(text, static_cast<int>(kMeasureLimit), &extent, kFontDefault);
    return extent.width;
}

// ---- The IME edit field --------------------------------------------------------------------

void CRenderDeviceText::ResetTextState() {
    // Zero is the start of the visible half of the blink, so the caret shows on the next draw
    // unless the elapsed time already reaches 0.5.
    m_fCaretTimer = 0.0f;
    m_nCandidateX = 0;
    m_nCandidateY = 0;
}

// Draws the whole field for one frame and advances the blink timer, so calling it more than once
// per frame speeds up the blinking. Without an active edit nothing is drawn and the timer stands
// still.
void CRenderDeviceText::DrawEditText(int x, int y) {
    IImeEditView* edit = TextHostActiveImeEdit();
    if (edit == nullptr) {
        return;
    }
    CRenderDevice& d = Owner();
    edit->UpdateScrollOffset();
    std::u16string text = edit->GetVisibleText();
    if (text.size() > kClipCopyLimit) {
        text.resize(kClipCopyLimit);
    }
    const auto red = static_cast<uint8_t>(d.m_nEditTextRed);
    const auto green = static_cast<uint8_t>(d.m_nEditTextGreen);
    const auto blue = static_cast<uint8_t>(d.m_nEditTextBlue);
    // Lines are one blank's height plus 3 pixels apart: a height of 12 gives a step of 15.
    const int lineStep = d.m_nBlankHeight + 3;
    int caretX = x;
    int lineY = y;
    const auto widthOf = [this](std::u16string_view part) {
        TextExtent extent;
        MeasureTextW(part.data(), static_cast<int>(part.size()), &extent, kFontDefault);
        return extent.width;
    };
    if (!edit->IsMultiLine()) {
        DrawStringRGBW(x, y, red, green, blue, text.c_str());
        caretX = x + widthOf(text);
    } else {
        // Greedy lines: each takes characters while it fits, and at least one.
        const int limit = edit->WidthLimit();
        // With characters 8 wide and a limit of 20, five characters become lines of 2, 2 and 1;
        // the caret ends at x + 8, two line steps down. Starting end at start + 1 guarantees
        // progress even when one character is wider than the limit. Empty text skips the loop and
        // leaves the caret at (x, y).
        size_t start = 0;
        while (start < text.size()) {
            size_t end = start + 1;
            while (end < text.size() &&
                   widthOf(std::u16string_view(text).substr(start, end + 1 - start)) <= limit) {
                ++end;
            }
            const std::u16string line = text.substr(start, end - start);
            DrawStringRGBW(caretX, lineY, red, green, blue, line.c_str());
            start = end;
            // Only when more text follows does the caret return to x one line lower. After the
            // last line it moves past the text, which is where the composition begins.
            if (start < text.size()) {
                lineY += lineStep;
                caretX = x;
            } else {
                caretX += widthOf(line);
            }
        }
    }
    // Set before the composition is drawn, as a default for when there is none.
    // DrawEditComposition then replaces the x with its own starting point.
    m_nCandidateX = caretX;
    m_nCandidateY = lineY;
    DrawEditComposition(caretX, lineY, lineStep, x);

    // The caret shows below 0.5, is hidden up to 1.0, and then the cycle restarts. The restart
    // comes after the test, so a timer preset to 0.7 by HoldCaretHidden keeps the caret hidden in
    // this draw even if it passes 1.0.
    m_fCaretTimer += g_fFrameElapsedTime;
    if (m_fCaretTimer < 0.5f) {
        DrawTextRGBW(caretX, lineY, 255, 255, 255, u"_");
    }
    if (m_fCaretTimer > 1.0f) {
        m_fCaretTimer = 0.0f;
    }
    DrawCandidateList(m_nCandidateX, m_nCandidateY);
}

// Takes one of three paths: Korean text as one piece, other languages in a box below the line, or
// other languages inline character by character. The Korean and inline paths move the caret past
// what they draw; the box path leaves it after the committed text.
void CRenderDeviceText::DrawEditComposition(int& caretX, int& y, int lineStep, int startX) {
    IImeEditView* edit = TextHostActiveImeEdit();
    if (edit == nullptr) {
        return;
    }
    std::u16string composition = edit->GetVisibleComposition();
    if (composition.size() > kClipCopyLimit) {
        composition.resize(kClipCopyLimit);
    }
    const auto widthOf = [this](std::u16string_view part) {
        TextExtent extent;
        MeasureTextW(part.data(), static_cast<int>(part.size()), &extent, kFontDefault);
        return extent;
    };
    const TextExtent whole = widthOf(composition);
    // Covers an empty composition and a missing font alike; the caret and candidate position stay
    // as the caller set them.
    if (whole.width == 0) {
        return;
    }
    const bool multiLine = edit->IsMultiLine();
    const int limit = edit->WidthLimit();
    const bool window = edit->CompositionWindow();
    int x = caretX;
    // In window mode the composition is drawn 20 pixels below the text line instead of on it.
    int lineY = window ? y + 20 : y;

    // The low ten bits of a Windows language identifier are the primary language, so regional
    // variants match too: 0x0412 masks to 0x12.
    if ((edit->KeyboardLanguage() & 0x3FF) == kLanguageKorean) {
        // The composition moves to the next line whole instead of being split. With startX 100,
        // caretX 180, width 30 and limit 100, it would end 110 past the start, so it wraps. The
        // caller's line follows only outside window mode.
        if (multiLine && caretX + whole.width - startX > limit) {
            x = startX;
            lineY += lineStep;
            if (!window) {
                y = lineY;
            }
        }
        m_nCandidateX = x;
        DrawStringRGBW(x, lineY, 255, 255, 255, composition.c_str());
        caretX = x + whole.width;
        return;
    }

    const std::vector<uint8_t> attributes = edit->CompositionAttributes();
    const size_t attributeStart = edit->AttributeStart();
    const auto colorOf = [&](size_t i) {
        // The visible composition may begin partway into the attribute list, so the start is added
        // to the index. A character without an attribute entry gets the plain colour.
        const size_t a = attributeStart + i;
        return a < attributes.size() && attributes[a] == 1 ? Rgb(0, 255, 0) : Rgb(200, 200, 190);
    };
    const auto drawChar = [this](int px, int py, plat::gfx::Color color, char16_t c) {
        const char16_t one[2] = {c, 0};
        // The character is passed as an argument and not as the format, so a typed percent sign is
        // drawn literally. The colour's alpha is dropped, since DrawTextRGBW makes it opaque.
        DrawTextRGBW(px, py, static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                     static_cast<uint8_t>(color), u"%s", one);
    };
    m_nCandidateX = x;

    if (window) {
        // Lines of at most 200 pixels over a box that holds them all.
        constexpr int kLineLimit = 200;
        struct Placed {
            int x, y;
        };
        std::vector<Placed> places;
        int lineWidth = 0, widest = 0, lines = 1;
        for (size_t i = 0; i < composition.size(); ++i) {
            const int w = widthOf(std::u16string_view(composition).substr(i, 1)).width;
            if (lineWidth > 0 && lineWidth + w > kLineLimit) {
                ++lines;
                lineWidth = 0;
            }
            places.push_back({x + lineWidth, lineY + (lines - 1) * lineStep});
            lineWidth += w;
            widest = std::max(widest, lineWidth);
        }
        const int height = (lines - 1) * lineStep + whole.height;
        // The arguments run width, colour, x, y, height. The box extends 5 pixels beyond the text
        // at the left, right and top, and 2 at the bottom.
        TextHostDrawColorRect(widest + 10, kImeBoxColor, x - 5, lineY - 5, height + 7);
        for (size_t i = 0; i < composition.size(); ++i) {
            drawChar(places[i].x, places[i].y, colorOf(i), composition[i]);
        }
        return;
    }

    // Starts from the width the committed text already takes on this line. With limit 100, running
    // 95 and a character of 10, a multi-line field moves to startX on the next line and goes on
    // from 10. A single-line field stops there, with the caret after the last character drawn.
    int running = caretX - startX;
    for (size_t i = 0; i < composition.size(); ++i) {
        const int w = widthOf(std::u16string_view(composition).substr(i, 1)).width;
        if (running + w > limit) {
            if (!multiLine) {
                break;
            }
            caretX = startX;
            y += lineStep;
            running = 0;
        }
        drawChar(caretX, y, colorOf(i), composition[i]);
        caretX += w;
        running += w;
    }
}

// Works in two passes: it measures the page's entries to size and place the box, then draws the
// box and the entries over it. Entries run downwards or side by side as the edit asks.
void CRenderDeviceText::DrawCandidateList(int x, int y) {
    IImeEditView* edit = TextHostActiveImeEdit();
    ImeCandidateList list;
    if (edit == nullptr || !edit->GetCandidateList(list)) {
        return;
    }
    IFont* font = Owner().m_pDefaultFont.Get();
    const uint16_t layout = edit->KeyboardLanguage();
    // For Korean and the two Chinese layouts the selection is coloured only if the edit asks for
    // it; other layouts colour it regardless. Korean is compared by primary language, the Chinese
    // layouts by their full identifier.
    const bool noHighlight =
        ((layout & 0x3FF) == kLanguageKorean || layout == kLayoutSimplifiedChinese ||
         layout == kLayoutTraditionalChinese) &&
        !edit->HighlightCandidates();
    const bool vertical = edit->VerticalCandidates();

    struct Entry {
        uint32_t index;
        std::string label;
        std::u16string candidate;
        TextExtent labelSize, candidateSize;
    };
    std::vector<Entry> entries;
    for (uint32_t i = 0; i < list.pageSize; ++i) {
        const uint32_t index = list.pageStart + i;
        // The last page may hold fewer candidates than pageSize, so the loop ends with the list.
        if (index >= list.candidates.size()) {
            break;
        }
        // Labels count from 1 and wrap at ten, so the tenth entry on a page reads [0]. The index
        // is kept relative to the whole list, because the selection is compared with it.
        Entry e{index, "[" + std::to_string((i + 1) % 10) + "]", list.candidates[index], {}, {}};
        MeasureText(static_cast<int>(e.label.size()), e.label.c_str(), &e.labelSize, kFontDefault);
        e.candidateSize = Measure(font, e.candidate);
        entries.push_back(std::move(e));
    }
    if (entries.empty()) {
        return;
    }
    int width = 0, height = 0;
    for (const Entry& e : entries) {
        // The 5 pixels separate neighbours in a row. After the last entry they form the box's
        // right margin, which is why the box adds just its left 5 to the width.
        const int w = e.labelSize.width + e.candidateSize.width + 5;
        const int h = std::max(e.labelSize.height, e.candidateSize.height);
        if (vertical) {
            width = std::max(width, w);
            height += h;
        } else {
            width += w;
            height = std::max(height, h);
        }
    }
    // Prefers the space above the line: y 300 and height 60 give top 230, with the box spanning
    // 225 to 295. At y 40 the result would be -30, so the list goes below the line at 62 instead.
    int top = y - height - 10;
    if (top < 0) {
        top = y + 22;
    }
    TextHostDrawColorRect(width + 5, kImeBoxColor, x - 5, top - 5, height + 10);

    int px = x, py = top;
    for (const Entry& e : entries) {
        const bool selected = !noHighlight && e.index == list.selection;
        // Lowering green and blue together to 207 tints the selected entry pale red; the others
        // stay white.
        const uint8_t g = selected ? 207 : 255;
        Owner().PrintTextRGB(px, py, 255, g, g, "%s", e.label.c_str());
        DrawWith(font, px + e.labelSize.width, py, Rgb(255, g, g), e.candidate);
        // Advances by the same sizes the box was computed from; changing one without the other
        // would let entries run outside the box.
        if (vertical) {
            py += std::max(e.labelSize.height, e.candidateSize.height);
        } else {
            px += e.labelSize.width + e.candidateSize.width + 5;
        }
    }
}
