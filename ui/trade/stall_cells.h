#pragma once
// What the own stall and a viewed stall share: their 20 cells in four columns of 32 x 32 pixels
// on a 39-pixel pitch, their common frame, and the character-wrapped title text.

#include <cstdint>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"

inline constexpr int32_t kStallCells = 20;
inline constexpr int32_t kStallColumns = 4;
inline constexpr int32_t kStallCellPitch = 39;
inline constexpr int32_t kStallCellSize = 32;
inline constexpr uint8_t kNoStallCell = 255;
// Titles wrap when a line grows wider than this.
inline constexpr int32_t kStallTitleWrap = 146;

// The top-left corner of a cell, from the grid's origin.
int32_t StallCellX(int32_t originX, int32_t cell);
int32_t StallCellY(int32_t originY, int32_t cell);
// The cell whose square holds the mouse (both edges inside); kNoStallCell for none.
uint8_t StallCellAtMouse(int32_t originX, int32_t originY);

// The frame both stall windows draw: the background and the three captions.
void AddStallSprites(CSpriteList& sprites);
// The close button at (x, y) of the window, a 22 x 22 image of four 32 x 32 quarters.
void CreateStallCloseButton(CButton& button, int32_t windowX, int32_t windowY, int32_t x,
                            int32_t y);

// Draws a UTF-16 title with the interface font, breaking it between characters: a line grows one
// character at a time until it is wider than kStallTitleWrap; the line without that character is
// drawn, the next one starts with it, kStallTitleWrap pixels below plus the line's height and 3.
void DrawWrappedTextW(const char16_t* text, int32_t x, int32_t y, uint32_t colour);
