#pragma once
// CSwordEffect: the translucent ribbon behind a swung blade. The ribbon is rebuilt every frame
// from the animation itself: the blade's bottom and top points are taken through the weapon bone
// at the last few whole frames and smoothed with natural cubic splines.
//
// The held weapon owns its trail (filled in with the weapon models, [C5]): it sets the settings
// from its item model entry, and each frame sets m_fFrame to the owner's action frame, calls
// SetAnimation with the action's animation and its own world matrix, and calls Render after the
// weapon is drawn.
//
// The points, vertices and the solver's work area are process-wide scratch arrays of 1000
// entries, used on the main thread only: a render allocates nothing.

#include <cstdint>

#include "platform/math/types.h"

class CAniData;

// Natural cubic spline (zero second derivative at both ends) through the n + 1 values x0..xn,
// read as one component of 3-float points (points[0], points[3], ...). Writes n segments of four
// coefficients a, b, c, d to coefficients, segment i being a + b t + c t^2 + d t^3 for t in 0..1.
// Nothing is written for n below 1 or above kMaxSplineSegments.
inline constexpr int32_t kMaxSplineSegments = 999;
void SolveNaturalCubicSpline(int32_t n, float* coefficients, const float* points);

class CSwordEffect {
public:
    CSwordEffect();
    virtual ~CSwordEffect();

    // Detaches the trail (no drawing) when m_fFrame is below 4 or above the animation's last
    // frame; otherwise attaches the animation and copies the world matrix.
    void SetAnimation(CAniData* animation, const plat::math::Matrix& world);
    // Draws the ribbon when an animation is attached. Samples the animation's bones (they are
    // left at the oldest sampled frame).
    void Render();

    int32_t m_nTrailLength = 5;  // animation frames sampled
    float m_fBottomHeight = 0.0f;
    float m_fTopHeight = 1.0f;
    float m_fBottomDepth = 0.0f;  // the points lie at minus the depths along the bone's z axis
    float m_fTopDepth = 0.0f;
    uint8_t m_byAlpha = 255;  // the fade-in peak of the top edge
    uint8_t m_byRed = 255;
    uint8_t m_byGreen = 255;
    uint8_t m_byBlue = 255;
    int32_t m_nBone = 0;               // bone of the animation that carries the weapon
    plat::math::Matrix m_matOffset;    // from the bone's frame to the blade's
    int32_t m_nSampleCount = 0;        // samples used by the last render
    float m_fFrame = 0.0f;             // the owner's current action frame
    CAniData* m_pAnimation = nullptr;  // null: no trail
    plat::math::Matrix m_matWorld;     // the weapon's world matrix
};
