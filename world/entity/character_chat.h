#pragma once
// The speech balloon over a character's head: the text of its last normal chat line, shown for
// five seconds of frames, and the box drawing it shares with the shop sign.

#include <cstdint>
#include <memory>

#include "platform/math/types.h"

struct TextTexture;

class CCharacterChat {
public:
    CCharacterChat();
    virtual ~CCharacterChat();
    CCharacterChat(const CCharacterChat&) = delete;
    CCharacterChat& operator=(const CCharacterChat&) = delete;

    uint32_t reserved = 0;
    std::unique_ptr<TextTexture> textTexture;  // null when it could not be made
    float height = 0.0f;                       // above the character's position
};

// The balloon's colours and the sign's.
inline constexpr uint32_t kBalloonBoxColour = 0x80484848u;
inline constexpr uint32_t kBalloonTextColour = 0xFFFFFFFFu;
inline constexpr uint32_t kSignBoxColour = 0x9A1D1F24u;
inline constexpr uint32_t kSignTextColour = 0xFFCCFF66u;

// One balloon at a world position; nothing while the interface is hidden.
void DrawBalloon(const CCharacterChat& balloon, const plat::math::Vec3& position);

// The dark box around a text texture at screen point (x, y) and depth, then the text: the box
// runs from x - w/2 - 10.5 to that + w + 20 and from y - 10.5 to y + 19.5 (w the text's width).
void DrawTextBox(const TextTexture* text, int x, int y, float depth, uint32_t boxColour,
                 uint32_t textColour);
