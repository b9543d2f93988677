#pragma once
// What the union party windows share: the members by union slot as the windows show them (the
// player's own slot from the player's own values), a cell's state image row, the name colour,
// the mouse rule of their hit tests and a press on a member cell.

#include <cstdint>
#include <string>

#include "app/render/sprite_image.h"

struct PARTY_DATA;
class CWindow;

inline constexpr int32_t kUnionSlotCount = 30;
inline constexpr int32_t kUnionGroupSize = 6;
inline constexpr int32_t kUnionGroupCount = 5;

// A union slot as the windows draw it.
struct UNION_MEMBER_VIEW {
    const PARTY_DATA* record = nullptr;  // null: the slot is empty
    bool self = false;
    uint32_t id = 0;
    std::string name;
    int32_t level = 0;
    uint8_t job = 0;
    uint32_t hp = 0, maxHp = 0, mp = 0, maxMp = 0, sp = 0, maxSp = 0;
    bool Occupied() const { return record != nullptr; }
};
// The member at a slot (0..29); an empty view for an empty slot or one out of range.
UNION_MEMBER_VIEW UnionMemberView(int32_t slot);

// The top of a cell's state row in its image (rows of a quarter): normal, selected, picked,
// picked and selected.
float UnionCellRowTop(int32_t slot);
// Draws a cell image's state row for the slot, drawWidth x drawHeight at (x, y).
void DrawUnionCell(const CSpriteImage& image, int32_t slot, int32_t x, int32_t y,
                   float drawWidth, float drawHeight, plat::gfx::Color color);

// The name colour (0xRRGGBB): light while the member lives, grey at 0 hit points.
uint32_t UnionNameColor(uint32_t hp);

// The hit tests' mouse rule: a button is not up and the point (x, y) lies in the rectangle, its
// edges included.
bool UnionMouseOver(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right,
                    int32_t bottom);

// A left or right press in this frame on a member cell: the slot is selected and its member (if
// any) becomes the target. Returns 2 for the right button, 3 for the left one with a slot picked
// for a move, else 0.
int32_t PressUnionSlot(int32_t slot);
// The left or the right button went down in this frame.
bool UnionButtonPressed();
// A window's mouse input over member cells: a press on the cell `slot` (-1 none) as
// PressUnionSlot says when that reports 2 or 3, else the window's drag handling.
int32_t UnionCellInput(CWindow& window, int32_t slot);

// The job's 32-pixel column in "Statusminibar/party_icon.tga" (a 256-pixel strip).
int32_t UnionJobIconColumn(uint8_t job);
