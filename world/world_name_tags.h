#pragma once
// What the name tags of the world render compute beside their drawing: the width of a monster's
// hit-point bar and whether a name is in the game state's name list.

#include <cstdint>
#include <memory>
#include <string>

struct TextTexture;

// The bar image's width in pixels and the widest part of it the bar fills.
inline constexpr int32_t kHpBarImageWidth = 128;
inline constexpr int32_t kHpBarFullWidth = 93;

// The filled pixels of the bar: 93 x hp / max with hp held to 0..max; 0 for a max of 0 or less.
int32_t MonsterHpBarWidth(int32_t hp, int32_t maxHp);

// Whether the name is in the game state's name list. The game state keeps no such list yet, so
// no name is listed.
bool IsInGameNameList(const std::string& name);

// Filled by speech balloon work ([C3]): the text texture of a shop title as the own player sees
// it, and the sign's box with that text around a screen point.
std::unique_ptr<TextTexture> MakeSignTexture(uint8_t country, const char16_t* text);
void DrawSign(const TextTexture* signTexture, int x, int y, float depth);
