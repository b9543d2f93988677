#pragma once
// CStaticText: the multi-line label of the window framework. Text (narrow in the ANSI code page,
// or UTF-16) with inline tags is broken into lines no wider than the width limit (at the last
// blank, never inside a double-byte character), split into coloured runs, aligned, and drawn
// from the first line up to the line limit, optionally outlined, fading in.
//
// Tags, in braces, names compared without regard to case:
//   {c<n>}   the following text in colour n of the table (white outside 0..51)
//   {/c}     back to the default colour; as the very last thing of a text it counts a line more
//   {fn<n>}  an inline-picture mark at the current place (n 0..4)
//   anything else is skipped
// "\r", "\n" and the two characters "\" "n" break lines.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Set once at start-up and never off: long lines break at their last blank.
extern uint8_t g_bWrapAtBlank;

struct STATIC_TEXT_RUN {
    uint8_t r = 255, g = 255, b = 255;
    int32_t x = 0;  // pixels from the label's x
    int32_t line = 0;
    std::u16string text;
    int32_t width = 0;  // measured when laid out
};

struct STATIC_TEXT_MARK {
    int32_t x = 0;
    int32_t line = 0;
    int32_t index = 0;  // 0..4
};

struct StaticTextColor {
    uint8_t r, g, b;
    friend constexpr bool operator==(StaticTextColor, StaticTextColor) = default;
};
// Colour n of the tag table.
StaticTextColor StaticTextTagColor(int32_t n);

class CStaticText {
public:
    static constexpr int32_t kAllLines = -1;
    static constexpr uint32_t kOutlineColor = 0xFF2A2A2A;

    CStaticText() = default;
    virtual ~CStaticText() { Clear(); }
    CStaticText(const CStaticText&) = delete;
    CStaticText& operator=(const CStaticText&) = delete;

    // Default colour (255, 255, blue), left aligned, then Update.
    void Create(int32_t parentX, int32_t parentY, int32_t xOffset, int32_t yOffset,
                int32_t widthLimit, int32_t lineLimit, uint8_t blue);
    // Appends the text's lines below what the label holds; call Clear first to replace it.
    void SetText(const char* text);
    void SetTextF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void SetTextW(const char16_t* text);
    void Clear();
    // Origin, position, hover and the fade.
    void Update(int32_t parentX, int32_t parentY);
    void Draw(int32_t parentX, int32_t parentY, int outline);

    uint8_t m_bHover = 0;
    int32_t m_nXOffset = 0, m_nYOffset = 0;
    int32_t m_nX = 0, m_nY = 0;
    int32_t m_nHitWidth = 0, m_nHitHeight = 0;
    int32_t m_nFirstLine = 0;
    int32_t m_nWidthLimit = 0;
    int32_t m_nLineLimit = kAllLines;
    int32_t m_nWidest = 0;
    int32_t m_nParentX = 0, m_nParentY = 0;
    float m_fAlpha = 1.0f;
    uint8_t m_DefaultR = 255, m_DefaultG = 255, m_DefaultB = 255;
    int32_t m_nLineHeight = 18;
    uint8_t m_bKeepLeadingBlanks = 0;
    std::vector<STATIC_TEXT_RUN> m_Runs;
    std::vector<STATIC_TEXT_MARK> m_Marks;
    int32_t m_nLineCount = 0;
    int32_t m_nLastBlank = 0, m_nLastBlankLine = 0;
    int32_t m_nAlignment = 0;  // 0 left, 1 centred, 2 right, within the width limit

private:
    template <class C>
    void Layout(std::basic_string_view<C> text);
    template <class C>
    void EmitLine(std::basic_string_view<C> text, size_t begin, size_t end, StaticTextColor& color);
    void AlignRuns();
    void SetPosition(int32_t parentX, int32_t parentY);
};
