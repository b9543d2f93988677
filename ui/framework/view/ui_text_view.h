#pragma once
// CUI_TextView: a narrow (ANSI code page) text in a view: one line, or lines broken at the
// view's width and at line breaks, aligned inside the view and drawn with the default font in
// one colour or with a button text style. Tags in braces never show; "\n" breaks a multi-line
// text. The text is laid out when it is set, not when it is drawn.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/framework/view/ui_view.h"

// Alignments.
inline constexpr int32_t kTextAlignLeft = 10;
inline constexpr int32_t kTextAlignCenter = 11;
inline constexpr int32_t kTextAlignRight = 12;
inline constexpr int32_t kTextAlignTop = 13;
inline constexpr int32_t kTextAlignBottom = 14;

struct UI_TEXT_LINE {
    int32_t top = 0;  // pixels from the first line's top
    int32_t width = 0;
    int32_t height = 0;
    std::string text;
};

class CUI_TextView : public CUI_View {
public:
    // A non-empty text is laid out at once.
    CUI_TextView(const UI_RECT& area, const char* text, const UI_UV& present);
    ~CUI_TextView() override;

    // The base view's draw, then the lines when visible.
    void Draw(CUI_Renderer* renderer, float depth) override;
    // Null keeps the text and its lines.
    virtual void SetText(const char* text);
    virtual const char* GetText() const { return m_Text.c_str(); }

    // A style of the button text-style table; -1 draws with the default font again (measuring
    // keeps the last style's font). An index outside the table takes white, a black outline,
    // font 0 and flags 12.
    void SetTextStyle(int32_t index);

    std::string m_Text;
    uint32_t m_dwTextColor = 0xFFFFFFFF;
    int32_t m_nHAlign = kTextAlignLeft;
    int32_t m_nVAlign = kTextAlignCenter;
    int32_t m_nStyleIndex = -1;
    uint32_t m_dwStyleColor = 0xFFFFFFFF;
    uint32_t m_dwStyleStrokeColor = 0xFF000000;
    int32_t m_nFontIndex = -1;
    int32_t m_nStyleFlags = 12;
    int32_t m_nMaxLineWidth = 0;
    int32_t m_nTextHeight = 0;
    int32_t m_bMultiLine = 0;
    std::vector<UI_TEXT_LINE> m_Lines;

protected:
    void LayOut();
    void DrawLines();
};
