#pragma once
// CHitRender: one floating damage or heal number, drawn from the digit texture as camera-facing
// quads, with a burst label behind a critical number or a word label in place of a number.
//
// The world owns them: CWorldMgr::AddHitRender creates them ([W7]), the world update rises and
// fades them and deletes those past their life, the world render draws them ([W3]); the world
// set-up calls LoadDigits ([W2]) and the world's release calls ReleaseDigits.

#include <cstdint>

#include "platform/math/types.h"

// The digit texture: "data/interface" + "/" + this.
inline constexpr const char* kHitDigitsFile = "Common/count2.TGA";

class CHitRender {
public:
    CHitRender();
    virtual ~CHitRender();

    // Releases the digit texture if there is one and loads it again at the file's own size with
    // one mip level; true when it loaded.
    static bool LoadDigits();
    static void ReleaseDigits();

    // The label (kind not 0), then the digits (kind 0 or 1); nothing for colour 6.
    void Draw();
    // One digit quad centred at offset along the camera's right.
    void DrawDigit(float offset, int32_t digit);
    // The burst (kind 1) or word (kind 2 and more) quad centred at offset 0.
    void DrawLabel();

    float m_fAlpha = 1.0f;         // vertex alpha
    float m_fSize = 0.3f;          // half width of one digit in world units
    float m_fLife = 1.0f;          // seconds left
    plat::math::Vec3 m_vPosition;  // the number's base centre
    uint16_t m_wValue = 0;
    uint8_t m_byColour = 0;  // below 3 white (red on the own player), 3 and above green, 6 hidden
    uint8_t m_byKind = 0;    // 0 plain, 1 critical (burst label), 2 and more a word label only
    int32_t m_bOwnPlayer = 0;

private:
    struct SQuad {
        float left, right, height;
        float u0, u1, v0, v1;
    };
    void DrawQuad(const SQuad& quad, uint8_t red, uint8_t green, uint8_t blue);
};
