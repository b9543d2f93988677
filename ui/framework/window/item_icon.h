#pragma once
// The shared icon images (item, skill and action atlases, grade frames, element marks, the
// empty-slot image, tooltip arrows) and the drawing of item, skill and action icons. An icon is
// one cell of an atlas; the item's type and the icon column of its information pick the atlas
// and the cell, the image column of a skill's information its skill atlas and cell.

#include <cstdint>

#include "app/render/sprite_image.h"

inline constexpr int kItemAtlasCount = 41;
inline constexpr int kSkillAtlasCount = 10;
inline constexpr int kSpecialAtlasCount = 13;

struct ICON_IMAGES {
    CSpriteImage tooltipArrows;
    CSpriteImage actions;
    CSpriteImage skills[kSkillAtlasCount];
    CSpriteImage items[2][kItemAtlasCount];  // first and second set, atlases 1..41
    CSpriteImage backpack;
    // "icon_somo.dds" .. "icon_quest2.dds" in the order of kSpecialAtlasNames.
    CSpriteImage special[kSpecialAtlasCount];
    CSpriteImage gradeFrames;
    CSpriteImage debuffs;
    CSpriteImage elements[8];
};
extern ICON_IMAGES g_IconImages;
extern const char* const kSpecialAtlasNames[kSpecialAtlasCount];

// The shared tooltip sizes: box width, the wrap width of tooltip descriptions and the line
// height of the shared skill description label.
extern int32_t g_nTooltipWidth;
extern int32_t g_nTooltipWrapWidth;
extern int32_t g_nSkillDescLineHeight;

// Loads every image not loaded yet (the element marks every time) and sets the tooltip sizes.
// Returns 1.
int LoadIconImages();
void ReleaseIconImages();

struct ITEM_ICON_GRID {
    int32_t columns = 4;
    float u = 0.25f, v = 1.0f / 16.0f;
    uint8_t atlasType = 0;
    int32_t index = 0;
    bool secondSet = false;
};
// The grid of an item type's atlas, the type that picks the atlas, and the index with a move
// to the second set.
ITEM_ICON_GRID GetItemIconGrid(uint8_t type, int32_t index);
// The atlas of the grid's type; null when the type has none (or it is not loaded).
const CSpriteImage* GetItemIconAtlas(const ITEM_ICON_GRID& grid);

void DrawIconWithCount(uint32_t color, int32_t x, int32_t y, uint8_t type, int32_t typeId,
                       int32_t count, int small, int enabled);
void DrawIconGradeFrame(uint8_t type, int32_t typeId, int32_t x, int32_t y);
void DrawSlotOverlay(int32_t kind, int32_t x, int32_t y);
void DrawSkillIcon(uint16_t skillId, uint8_t level, uint32_t color, int32_t x, int32_t y);
void DrawSkillIconScaled(uint16_t skillId, uint8_t level, int32_t x, int32_t y, int32_t width,
                         int32_t height);
void DrawBehaviorIcon(int32_t index, uint32_t color, int32_t x, int32_t y);
