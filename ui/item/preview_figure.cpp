/*
 * Copies the player's looks from the game state into a figure, builds the corner close button and
 * brackets the drawing of a 3D figure between 2D drawing. A ScopedPreviewTransforms object reads
 * the renderer's three matrices when it is made and hands them back when its scope ends. In
 * between, the caller sets matrices of its own through Apply, for example one from ScreenOrtho.
 */
#include "ui/item/preview_figure.h"

#include <algorithm>

#include "app/render/render_device.h"
#include "platform/math/matrix.h"
#include "state/game_data.h"
#include "ui/framework/window/button.h"
#include "world/entity/character.h"

void TakePlayerIdentity(CCharacter& figure) {
    const CGameData& game = g_GameData;
    figure.loadNow = 1;
    figure.kind = 2;
    figure.race = game.m_Race;
    figure.sex = game.m_Sex;
    figure.job = game.m_Job;
    figure.hair = game.m_Hair;
    figure.face = game.m_Face;
    figure.size = game.m_Size;
    figure.mode = game.m_Mode;
    figure.country = game.m_Country;
}

void CreateCornerCloseButton(CButton& button, int32_t x, int32_t y) {
    // Normal, hovered and pressed side by side in quarters of the image; disabled as normal.
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    // The index is capped at 2, so states 0, 1 and 2 start at 0, 0.25 and 0.5 of the width. From
    // state 3 on the first quarter is used again.
    for (int i = 0; i < CButton::kStateCount; ++i) {
        const float left = 0.25f * static_cast<float>(std::min(i, 2));
        rects[i] = {i < 3 ? left : 0.0f, i < 3 ? left + 0.25f : 0.25f, 0.0f, 1.0f};
    }
    button.CreateFromUV(22, 0, 0, x, y, 22, nullptr, "Common/button/close.tga", kButtonPush, rects);
}

ScopedPreviewTransforms::ScopedPreviewTransforms() {
    CRenderDevice& rd = CRenderDevice::Get();
    rd.SetRenderStates3D();
    m_Saved[0] = rd.m_matWorld;
    m_Saved[1] = rd.m_matView;
    m_Saved[2] = rd.m_matProjection;
}

ScopedPreviewTransforms::~ScopedPreviewTransforms() {
    Apply(m_Saved[0], m_Saved[1], m_Saved[2]);
    CRenderDevice::Get().SetRenderStates2D();
}

void ScopedPreviewTransforms::Apply(const plat::math::Matrix& world, const plat::math::Matrix& view,
                                    const plat::math::Matrix& projection) {
    CRenderDevice& rd = CRenderDevice::Get();
    rd.m_matWorld = world;
    rd.m_matView = view;
    rd.m_matProjection = projection;
    // The renderer's own copies are set above even when there is no device.
    if (plat::gfx::IDevice* d = rd.GetDevice()) {
        d->SetTransform(plat::gfx::TransformType::World, world);
        d->SetTransform(plat::gfx::TransformType::View, view);
        d->SetTransform(plat::gfx::TransformType::Projection, projection);
    }
}

plat::math::Matrix ScopedPreviewTransforms::ScreenOrtho(float zNear, float zFar) {
    return plat::math::MatrixOrthoOffCenterLH(0.0f, static_cast<float>(g_nScreenWidth), 0.0f,
                                              static_cast<float>(g_nScreenHeight), zNear, zFar);
}
