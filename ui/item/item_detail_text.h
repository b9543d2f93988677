#pragma once
// What the item detail view and the random option view share: the name colour of an item's
// grade, the title lines (name with its enchant level), and the writing of coloured runs and
// word-wrapped text into their scrolling label line by line.

#include <cstdint>

class CButton;
class CStaticText;
struct CToolTip;
struct ITEM_DATA;
struct ITEM_INFO;

struct ItemTextColour {
    uint8_t r = 255, g = 255, b = 255;
};

inline constexpr int32_t kItemTextWidth = 200;
inline constexpr int32_t kItemTextLineHeight = 15;
inline constexpr int32_t kItemTextLines = 15;
inline constexpr int32_t kItemTextX = 24, kItemTextY = 102;

// The name colour of a grade (the low byte of the item's `dex`); grades past the eleven
// colours take the first one, white.
ItemTextColour ItemGradeNameColour(uint32_t grade);

// An empty label of the views: 200 pixels wide, 15 pixels a line, 15 lines shown.
void PrepareItemText(CStaticText& text);
// One coloured run on the label's current line, `x` pixels from its left edge.
void AddItemTextRun(CStaticText& text, int32_t x, ItemTextColour colour, const char* run);
// The label's current line moves down by `lines`.
void NextItemTextLine(CStaticText& text, int32_t lines = 1);
// The text word-wrapped to the label's width below what it holds, in the default colour.
void AppendWrappedItemText(CStaticText& text, const char* body);
// The title: the name, with the enchant level (option field 18) in brackets, in the grade's
// colour; past level 50 a second line with the enchant bonus. Ends on the line after it.
void AddItemTitleLines(CStaticText& text, const ITEM_DATA& item, const ITEM_INFO& info);
// The close button of both views: 22 x 22 at (222, 3), "Common/button/close.tga".
void MakeItemViewCloseButton(CButton& button);
// The lapis sockets in a row of 16 x 16 squares 20 pixels apart from (x, y): a socketed lapis's
// icon, an empty socket black; the first lapis under the mouse shows its tooltip.
void DrawItemLapisSockets(const ITEM_DATA& item, int32_t sockets, int32_t x, int32_t y,
                          CToolTip& tip);
