/*
 * Formats tooltip lines and routes requests to show a tooltip. Text formatted here ends in a line
 * writer; the screen writer passes it on to DrawTooltipLine, which prints through the render
 * device. The show functions forward to the one installed presenter held in g_presenter, and
 * return quietly while it or the tooltip is null. Copying a CToolTip runs through its assignment
 * operator, which copies the laid-out body separately.
 */
#include "ui/framework/window/tool_tip.h"

#include <cstdarg>
#include <cstdio>

#include "app/render/render_device.h"

namespace {

// Not owned: nothing here deletes it, so whoever installs a presenter keeps it alive until it is
// replaced or set to null.
ITooltipPresenter* g_presenter = nullptr;

// CStaticText deletes its copy operations, so the body is copied member by member. A field added
// to that class must be added here too, or copied tooltips lose it.
void CopyBody(CStaticText& to, const CStaticText& from) {
    to.m_bHover = from.m_bHover;
    to.m_nXOffset = from.m_nXOffset;
    to.m_nYOffset = from.m_nYOffset;
    to.m_nX = from.m_nX;
    to.m_nY = from.m_nY;
    to.m_nHitWidth = from.m_nHitWidth;
    to.m_nHitHeight = from.m_nHitHeight;
    to.m_nFirstLine = from.m_nFirstLine;
    to.m_nWidthLimit = from.m_nWidthLimit;
    to.m_nLineLimit = from.m_nLineLimit;
    to.m_nWidest = from.m_nWidest;
    to.m_nParentX = from.m_nParentX;
    to.m_nParentY = from.m_nParentY;
    to.m_fAlpha = from.m_fAlpha;
    to.m_DefaultR = from.m_DefaultR;
    to.m_DefaultG = from.m_DefaultG;
    to.m_DefaultB = from.m_DefaultB;
    to.m_nLineHeight = from.m_nLineHeight;
    to.m_bKeepLeadingBlanks = from.m_bKeepLeadingBlanks;
    to.m_Runs = from.m_Runs;
    to.m_Marks = from.m_Marks;
    to.m_nLineCount = from.m_nLineCount;
    to.m_nLastBlank = from.m_nLastBlank;
    to.m_nLastBlankLine = from.m_nLastBlankLine;
    to.m_nAlignment = from.m_nAlignment;
}

// The tooltip drawn straight onto the screen, line by line.
class ScreenWriter final : public ITooltipLineWriter {
public:
    void WriteLine(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint32_t flags,
                   int32_t line, const char* text) override {
        // The text goes in as an argument of "%s", so a percent sign in it is printed and not read
        // as a format.
        DrawTooltipLine(x, y, r, g, b, flags, line, "%s", text);
    }
};

// Uses up the caller's va_list; the caller keeps the va_start and va_end around it.
void WriteFormatted(ITooltipLineWriter& writer, int32_t x, int32_t y, uint8_t r, uint8_t g,
                    uint8_t b, uint32_t flags, int32_t line, const char* format, va_list args) {
    char text[kTooltipLineChars + 1];
    // The size includes the terminator: a line of 300 characters keeps its first 255.
    std::vsnprintf(text, sizeof(text), format, args);
    writer.WriteLine(x, y, r, g, b, flags, line, text);
}

}  // namespace

// The members take their default values first, then the assignment overwrites them.
CToolTip::CToolTip(const CToolTip& other) {
    *this = other;
}

CToolTip& CToolTip::operator=(const CToolTip& other) {
    if (this == &other) {
        return *this;
    }
    // Each field is listed by hand, so a new member of CToolTip needs a line here.
    m_bFirst = other.m_bFirst;
    m_bShown = other.m_bShown;
    m_byItemType = other.m_byItemType;
    m_byItemTypeId = other.m_byItemTypeId;
    m_nValue1 = other.m_nValue1;
    m_nValue2 = other.m_nValue2;
    m_nValue3 = other.m_nValue3;
    m_wSkillId = other.m_wSkillId;
    m_bySkillLevel = other.m_bySkillLevel;
    m_byNextLevel = other.m_byNextLevel;
    m_nStateLine = other.m_nStateLine;
    m_byPriceMode = other.m_byPriceMode;
    m_nAmount = other.m_nAmount;
    m_nFixedX = other.m_nFixedX;
    m_nFixedY = other.m_nFixedY;
    m_nLastWidth = other.m_nLastWidth;
    m_Description = other.m_Description;
    CopyBody(m_Body, other.m_Body);
    return *this;
}

ITooltipLineWriter& ScreenLineWriter() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static ScreenWriter writer;
    return writer;
}

std::string FormatTooltipLine(const char* format, ...) {
    char text[kTooltipLineChars + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

// Flags and line index are ignored: x and y alone place the text.
void DrawTooltipLine(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint32_t /*flags*/,
                     int32_t /*line*/, const char* format, ...) {
    char text[kTooltipLineChars + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    CRenderDevice::Get().PrintTextRGB(x, y, r, g, b, "%s", text);
}

void WriteTooltipLine(ITooltipLineWriter& writer, int32_t x, int32_t y, uint8_t r, uint8_t g,
                      uint8_t b, uint32_t flags, int32_t line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteFormatted(writer, x, y, r, g, b, flags, line, format, args);
    va_end(args);
}

void SetTooltipPresenter(ITooltipPresenter* presenter) {
    g_presenter = presenter;
}

ITooltipPresenter* GetTooltipPresenter() {
    return g_presenter;
}

void ShowItemTooltip(CToolTip* tip, int32_t shop, int32_t bag, int32_t slot, int32_t index,
                     int32_t kind, ITooltipLineWriter* writer) {
    // The presenter takes the tooltip by reference, so null has to stop here. The writer is passed
    // on unchecked.
    if (tip != nullptr && g_presenter != nullptr) {
        g_presenter->ShowItem(*tip, shop, bag, slot, index, kind, writer);
    }
}

void ShowSkillTooltip(CUI_View* parent, CToolTip* tip) {
    if (tip != nullptr && g_presenter != nullptr) {
        g_presenter->ShowSkill(parent, *tip);
    }
}

void ShowSkillTooltipAtMouse(CToolTip* tip) {
    if (tip != nullptr && g_presenter != nullptr) {
        g_presenter->ShowSkillAtMouse(*tip);
    }
}
