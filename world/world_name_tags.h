#pragma once
// What the name tags of the world render compute beside their drawing: the width of a monster's
// hit-point bar and whether a name is in the game state's name list.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/math/types.h"

class CWorldMgr;
struct TextTexture;

// The bar image's width in pixels and the widest part of it the bar fills.
inline constexpr int32_t kHpBarImageWidth = 128;
inline constexpr int32_t kHpBarFullWidth = 93;

// The filled pixels of the bar: 93 x hp / max with hp held to 0..max; 0 for a max of 0 or less.
int32_t MonsterHpBarWidth(int32_t hp, int32_t maxHp);

// Where a tag over an anchor stands on the screen: its left-right middle, its top and its depth.
struct TagScreenPoint {
    int x = 0;
    int y = 0;
    float depth = 0.0f;
};

// The screen point of a tag over `anchor` (the anchor pulled 2.0 toward the camera's eye, so
// that the text sits in front of its owner, and projected). False when that point does not lie
// in front of the camera, between its near and far planes: an owner beside or behind the eye,
// or nearer to it than the pull, would have its tag mirrored across the screen or thrown to a
// corner; such a tag is not drawn.
bool ProjectTagAnchor(const CWorldMgr& world, const plat::math::Vec3& anchor, TagScreenPoint& at);

// Whether the name is in the game state's name list. The game state keeps no such list yet, so
// no name is listed.
bool IsInGameNameList(const std::string& name);

// Filled by speech balloon work ([C3]): the text texture of a shop title as the own player sees
// it, and the sign's box with that text around a screen point.
std::unique_ptr<TextTexture> MakeSignTexture(uint8_t country, const char16_t* text);
void DrawSign(const TextTexture* signTexture, int x, int y, float depth);
