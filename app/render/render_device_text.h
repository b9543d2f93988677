#pragma once
// The text operations of the render device: drawing with the device fonts (colours, outlines,
// clipping, centring, button text styles), measuring, and the active IME edit field with its
// composition and candidate list. CRenderDevice, which owns the fonts, derives from this part;
// callers use them as the device's own operations.
//
// Draws place the text's top-left corner at (x, y) unless noted and must run inside a scene. A
// missing font draws nothing and measures zero. printf-style operations keep 255 characters;
// measuring and the wide centred text at most 2047. Narrow text is in the ANSI code page.
//
// The button text styles, the IME edit field and the boxes behind the IME text come from the
// installed text host (text_host.h).

#include <cstdarg>
#include <cstdint>

#include "app/render/text_host.h"
#include "platform/gfx/font_text.h"
#include "platform/gfx/resources.h"

class CRenderDevice;

using TextExtent = plat::gfx::TextExtent;

// Font kinds of MeasureText and MeasureTextW.
inline constexpr int kFontDefault = 0;
inline constexpr int kFontKind1 = 1;  // never made; measured with the default font
inline constexpr int kFontBold = 2;
inline constexpr int kFontSmall = 3;
inline constexpr int kFontLargeBold = 4;

#define VELMOR_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

class CRenderDeviceText {
public:
    using Color = plat::gfx::Color;

    // ---- Drawing ----
    void DrawTextRGB(int x, int y, uint8_t red, uint8_t green, uint8_t blue, const char* format,
                     ...) VELMOR_PRINTF(7, 8);
    // Four black copies one pixel down, up, left and right, then the text.
    void DrawTextOutlinedRGB(int x, int y, uint8_t red, uint8_t green, uint8_t blue,
                             const char* format, ...) VELMOR_PRINTF(7, 8);
    void DrawTextColor(int x, int y, Color color, const char* format, ...) VELMOR_PRINTF(5, 6);
    void DrawTextRGBW(int x, int y, uint8_t red, uint8_t green, uint8_t blue,
                      const char16_t* format, ...);
    void DrawTextColorW(int x, int y, Color color, const char16_t* format, ...);
    // In the caller's rectangle with the caller's font format flags.
    void DrawTextInRect(const plat::gfx::Rect& rect, uint32_t drawFormat, Color color,
                        const char* format, ...) VELMOR_PRINTF(5, 6);
    void PrintTextRGBW(int x, int y, uint8_t red, uint8_t green, uint8_t blue,
                       const char16_t* format, ...);
    void DrawString(int x, int y, Color color, const char* text);
    void DrawStringRGBW(int x, int y, uint8_t red, uint8_t green, uint8_t blue,
                        const char16_t* text);
    void DrawStringW(int x, int y, Color color, const char16_t* text);
    // Cuts the caller's string before the first character that would pass maxWidth (a
    // double-byte character stays whole), then draws it.
    void DrawTextClipped(char* text, int x, int y, uint8_t red, uint8_t green, uint8_t blue,
                         int maxWidth);
    void DrawTextClippedW(char16_t* text, int x, int y, int maxWidth);
    // Centred in a box; a box side of -1 leaves that direction unshifted.
    void DrawTextCentered(int x, int y, int boxWidth, int boxHeight, Color color,
                          const char* format, ...) VELMOR_PRINTF(7, 8);
    void DrawTextCenteredW(int x, int y, int boxWidth, int boxHeight, Color color,
                           const char16_t* format, ...);
    void DrawTextBold(int x, int y, Color color, const char* text);
    void DrawTextBoldW(int x, int y, Color color, const char16_t* text);
    void DrawTextBoldOutlined(int x, int y, Color color, const char* text);
    void DrawTextBoldOutlinedCentered(int x, int y, int boxWidth, int boxHeight, Color color,
                                      const char* text);
    // Four shadow copies in black at half the colour's alpha, then the text.
    void DrawTextLargeShadowedW(int x, int y, Color color, const char16_t* text);
    void DrawTextSmall(int x, int y, Color color, const char* text);
    // With style font `fontIndex`: flags 4 centre on (x, y), 2 right-align, 8 outline in the
    // stroke colour.
    void DrawStyledText(int x, int y, const char* text, Color color, uint32_t flags,
                        int32_t fontIndex, Color strokeColor);
    void DrawStyledTextW(int x, int y, const char16_t* text, Color color, uint32_t flags,
                         int32_t fontIndex, Color strokeColor);
    void DrawTextInStyle(int x, int y, const char* text, const ButtonTextStyle& style);
    void DrawTextInStyleW(int x, int y, const char16_t* text, const ButtonTextStyle& style);

    // ---- Measuring ----
    // The first n bytes with the font of the kind; trailing blanks add the kind's blank width.
    void MeasureText(int n, const char* text, TextExtent* out, int kind);
    // The first n characters; trailing blanks add nothing.
    void MeasureTextW(const char16_t* text, int n, TextExtent* out, int kind);
    void MeasureStyledText(const char* text, int n, TextExtent* out, int32_t index);
    void MeasureStyledTextW(const char16_t* text, int n, TextExtent* out, int32_t index);
    // The first n bytes unconverted, with the default font (index -1) or a style font; trailing
    // blanks after the first byte add the default blank width, up to a blank that follows a
    // double-byte lead byte.
    void MeasureTextPrefix(int32_t index, const char* text, int n, TextExtent* out);
    int GetTextWidthN(const char* text, int n);
    int MeasureTextHeightW(const char16_t* text, int n);

    // ---- The active IME edit field ----
    void DrawEditText(int x, int y);
    // Draws the composition after the committed text; moves the caret (x and line y) past it.
    void DrawEditComposition(int& caretX, int& y, int lineStep, int startX);
    void DrawCandidateList(int x, int y);

    // The caret blink timer and the candidate position back to the start (tests).
    void ResetTextState();
    // Keeps the caret of the next edit-field draw hidden (a read-only text shown through it).
    void HoldCaretHidden() { m_fCaretTimer = 0.7f; }

protected:
    CRenderDeviceText() = default;
    // The printf-style draws with the default font: nothing is formatted without it.
    void DrawFormatted(int x, int y, Color color, const char* format, va_list args);
    void DrawFormatted(int x, int y, Color color, const char16_t* format, va_list args);

private:
    CRenderDevice& Owner();
    plat::gfx::IFont* FontOfKind(int kind);
    plat::gfx::IFont* StyleFont(int32_t index);
    int32_t BlankWidthOfKind(int kind);

    float m_fCaretTimer = 0.0f;
    int m_nCandidateX = 0;
    int m_nCandidateY = 0;
};

// Widths with the default font: a whole narrow string (trailing blanks counted) and a whole
// wide string (at most 2047 characters, trailing blanks not counted).
int GetTextWidth(const char* text);
int GetTextWidthW(const char16_t* text);
