#pragma once
// The 3D figures that item windows draw over themselves: the device's world, view and projection
// transforms are kept while the figure is drawn under its own and put back after.

#include "platform/math/types.h"

class ScopedPreviewTransforms {
public:
    // Keeps the current transforms and sets the 3D render states.
    ScopedPreviewTransforms();
    // Puts the kept transforms back and sets the 2D render states.
    ~ScopedPreviewTransforms();
    ScopedPreviewTransforms(const ScopedPreviewTransforms&) = delete;
    ScopedPreviewTransforms& operator=(const ScopedPreviewTransforms&) = delete;

    // Hands the three transforms to the renderer and the device.
    static void Apply(const plat::math::Matrix& world, const plat::math::Matrix& view,
                      const plat::math::Matrix& projection);
    // Orthographic over the screen, y up, depth zNear..zFar.
    static plat::math::Matrix ScreenOrtho(float zNear, float zFar);

private:
    plat::math::Matrix m_Saved[3];
};
