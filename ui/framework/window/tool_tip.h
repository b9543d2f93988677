#pragma once
// CToolTip: the state of one tooltip, embedded in every window and view icon that shows one,
// and the entry points that build and show the item and skill tooltips. The tooltip builders
// (item_tooltip.h, skill_tooltip.h) are installed as the presenter at start-up; until one is
// installed the calls show nothing.
//
// Tooltip lines go to a line writer: the screen writer draws them, the item detail view and the
// auction detail window collect them into their own text. A writer receives finished text:
// message texts are data, never formats.

#include <cstdint>
#include <string>

#include "ui/framework/window/static_text.h"

class CUI_View;

struct CToolTip {
    CToolTip() = default;
    // Copies every field, the stored description and its laid-out body.
    CToolTip(const CToolTip& other);
    CToolTip& operator=(const CToolTip& other);

    uint8_t m_bFirst = 1;  // skill tooltips: show the skill bonus list
    int32_t m_bShown = 0;  // 0: nothing is drawn
    uint8_t m_byItemType = 0;
    uint8_t m_byItemTypeId = 0;
    // From the item's slot record: packed expiry start and end dates, requirement value.
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    int32_t m_nValue3 = 0;
    uint16_t m_wSkillId = 0;
    uint8_t m_bySkillLevel = 0;  // 100: a non-player skill
    uint8_t m_byNextLevel = 0;   // 255: no next-level tooltip
    int32_t m_nStateLine = 0;    // 1 or 2: the state line of a skill tooltip
    uint8_t m_byPriceMode = 0;   // 255: the price box stands above a fixed slot
    uint32_t m_nAmount = 0;
    int32_t m_nFixedX = 0;
    int32_t m_nFixedY = 0;
    int32_t m_nLastWidth = 200;  // width of the last main item tooltip
    std::string m_Description;   // the description last laid out into the body
    CStaticText m_Body;
};

// Receives the lines of a tooltip. `line` is the line's index (-1 for the requirement message);
// `flags` is handed through for writers that place lines themselves.
class ITooltipLineWriter {
public:
    virtual ~ITooltipLineWriter() = default;
    virtual void WriteLine(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint32_t flags,
                           int32_t line, const char* text) = 0;
};

// Tooltip lines keep at most this many characters.
inline constexpr size_t kTooltipLineChars = 255;

// One line from one of the program's own formats, cut at kTooltipLineChars characters.
std::string FormatTooltipLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The screen writer: each line drawn at (x, y) in its colour with the device's default font.
ITooltipLineWriter& ScreenLineWriter();
// Formats one line from one of the program's own formats into a 256-byte buffer (cut at 255
// characters) and draws it with the screen writer.
void DrawTooltipLine(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint32_t flags,
                     int32_t line, const char* format, ...) __attribute__((format(printf, 8, 9)));
// The same into any writer.
void WriteTooltipLine(ITooltipLineWriter& writer, int32_t x, int32_t y, uint8_t r, uint8_t g,
                      uint8_t b, uint32_t flags, int32_t line, const char* format, ...)
    __attribute__((format(printf, 9, 10)));

class ITooltipPresenter {
public:
    virtual ~ITooltipPresenter() = default;
    virtual void ShowItem(CToolTip& tip, int32_t shop, int32_t bag, int32_t slot, int32_t index,
                          int32_t kind, ITooltipLineWriter* writer) = 0;
    virtual void ShowSkill(CUI_View* parent, CToolTip& tip) = 0;
    virtual void ShowSkillAtMouse(CToolTip& tip) = 0;
};

// Null removes the presenter.
void SetTooltipPresenter(ITooltipPresenter* presenter);
ITooltipPresenter* GetTooltipPresenter();

// The tooltip of the item whose type and type id the record holds.
void ShowItemTooltip(CToolTip* tip, int32_t shop, int32_t bag, int32_t slot, int32_t index,
                     int32_t kind, ITooltipLineWriter* writer);
// The tooltip of the skill whose id and level the record holds, next to the mouse, with the
// next level's beside it. The parent view, when given, is the icon's container.
void ShowSkillTooltip(CUI_View* parent, CToolTip* tip);
// One skill tooltip next to the mouse.
void ShowSkillTooltipAtMouse(CToolTip* tip);
