#pragma once
// What the item windows with a figure of the player share: the figure's identity taken from the
// game state, the device's transforms kept while the figure is drawn under its own, and the
// close button of their corner.

#include <cstdint>

#include "platform/math/types.h"

class CButton;
class CCharacter;

// Kind, race, sex, job, hair, face, size, mode and faction of the player; the figure loads its
// meshes and textures at once.
void TakePlayerIdentity(CCharacter& figure);

// The 22 x 22 close button from "Common/button/close.tga" at (x, y) of its window.
void CreateCornerCloseButton(CButton& button, int32_t x, int32_t y);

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
