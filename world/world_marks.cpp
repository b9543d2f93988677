// The world manager's small drawings for other code: the grade mark of the name tags, the
// coloured quad, the experience bar's number text and the ground projection that particle
// systems paint onto the terrain through.

#include "world/world_marks.h"

#include "app/program/program_state.h"
#include "app/render/render_device.h"
#include "app/render/screen_vertex.h"
#include "app/settings/view_range.h"
#include "effect/shadow.h"
#include "platform/math/matrix.h"
#include "world/world_mgr.h"

using namespace plat::gfx;
using plat::math::Vec3;

namespace {

// Draws small marks and numbers on the screen, and opens and closes the pass that projects effects
// onto the ground. The marks, digits and quad are drawn at once. The projection works as a pair:
// BeginGroundProjection sets the states and opens the shadow pass, the caller draws its particles,
// and EndGroundProjection closes the pass, blends the result onto a terrain patch and sets common
// drawing states again. groundProjectionOpen carries between the two whether the pass really
// opened. Without a device the drawing calls return early.
constexpr int kGradeMarkSize = 32;
constexpr float kGradeStripRow = 0.0625f;  // one of the sixteen marks of a column
constexpr int kSecondColumnGrade = 16;

// The digit image: sixteen 16 x 16 cells; 0..9 the digits, 10 the dot, 11 the percent glyph.
constexpr int kDigitSize = 16;
// Smaller than the 16 pixel cell, so neighbouring cells overlap by 6 pixels.
constexpr int kDigitAdvance = 10;
constexpr float kDigitCell = 1.0f / 16.0f;
constexpr int kDotCell = 10;
constexpr int kPercentCell = 11;
constexpr Color kWhite = 0xFFFFFFFF;

constexpr Color kQuadColours[4] = {0x908056B4, 0x900056B4, 0x9000FFB4, 0x90FF56FF};

constexpr float kLoginFarDistance = 10000.0f;
constexpr int32_t kGroundProjectionViewKind = 8;
constexpr float kGroundPatchSize = 0.01f;

IDevice* Device() {
    return CRenderDevice::Get().GetDevice();
}

// Each cell is a sixteenth of the image's width, so digit 3 covers u from 0.1875 to 0.25 at full
// height.
void DrawDigitCell(const CSpriteImage& image, int cell, int x, int y) {
    const float u0 = static_cast<float>(cell) * kDigitCell;
    image.DrawRegion(static_cast<float>(x), static_cast<float>(y), kDigitSize, kDigitSize, u0,
                     u0 + kDigitCell, 0.0f, 1.0f, kWhite);
}

}  // namespace

// Searches from the highest threshold down and takes the first one reached, which relies on the
// table being in ascending order. Points below all the thresholds, negative ones included, give
// grade 0.
int GradeOfPoints(int32_t points) {
    for (int grade = static_cast<int>(kGradeThresholds.size()) - 1; grade >= 0; --grade) {
        if (points >= kGradeThresholds[static_cast<size_t>(grade)]) {
            return grade;
        }
    }
    return 0;
}

void CWorldMgr::DrawGradeMark(int points, int x, int y, float z) {
    IDevice* device = Device();
    if (device == nullptr) {
        return;
    }
    const int grade = GradeOfPoints(points);
    // The grade is not wrapped at the second column, so v can pass 1: grade 3 covers v 0.1875 to
    // 0.25, but grade 16 covers 1.0 to 1.0625. What is drawn there depends on mirrored addressing,
    // and wrapping would pick a different row.
    device->SetSamplerState(0, SamplerState::AddressU, Address::Mirror);
    device->SetSamplerState(0, SamplerState::AddressV, Address::Mirror);
    device->SetFVF(kScreenVertexFvf);
    const float column = grade < kSecondColumnGrade ? 0.0f : 0.5f;
    gradeImage.DrawRegionBlended(static_cast<float>(x), static_cast<float>(y), kGradeMarkSize,
                                 kGradeMarkSize, column, column + 0.5f,
                                 static_cast<float>(grade) * kGradeStripRow,
                                 static_cast<float>(grade + 1) * kGradeStripRow, z);
}

// The corners must come in order around the edge: the fan draws the triangles 0-1-2 and 0-2-3, and
// a crossed order would fold the quad.
void CWorldMgr::DrawColouredQuad(float x0, float y0, float z0, float x1, float y1, float z1,
                                 float x2, float y2, float z2, float x3, float y3, float z3) {
    IDevice* device = Device();
    if (device == nullptr) {
        return;
    }
    struct ColouredVertex {
        float x, y, z;
        Color colour;
    };
    // The stride must match the vertex format set below: three floats for the position and four
    // bytes for the colour.
    static_assert(sizeof(ColouredVertex) == 16);
    const ColouredVertex fan[4] = {{x0, y0, z0, kQuadColours[0]},
                                   {x1, y1, z1, kQuadColours[1]},
                                   {x2, y2, z2, kQuadColours[2]},
                                   {x3, y3, z3, kQuadColours[3]}};
    // Both stages are emptied so that a texture left from earlier drawing does not show in the
    // quad.
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    device->SetFVF(fvf::Xyz | fvf::Diffuse);
    device->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, fan, sizeof(ColouredVertex));
}

// Each character moves the pen by 10 pixels, and narrow ones pull back what follows. With x = 100,
// "12.5%" puts 1 at 100, 2 at 110, the dot at 118, 5 at 126 and the percent glyph at 136. A
// character with no glyph draws nothing but still takes its 10 pixels.
void CWorldMgr::DrawNumberText(const char* text, int x, int y) {
    if (text == nullptr || text[0] == '\0' || Device() == nullptr) {
        return;
    }
    Device()->SetFVF(kScreenVertexFvf);
    int adjustment = 0;
    for (int i = 0; text[i] != '\0'; ++i) {
        const int pen = x + kDigitAdvance * i + adjustment;
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            DrawDigitCell(countImage, c - '0', pen, y - 4);
        } else if (c == '.') {
            DrawDigitCell(countImage, kDotCell, pen - 2, y);
            adjustment -= 4;
        } else if (c == ':') {
            // The image has no colon cell, so the colon is made of two dots, one 4 pixels above
            // the other.
            DrawDigitCell(countImage, kDotCell, pen - 2, y - 6);
            DrawDigitCell(countImage, kDotCell, pen - 2, y - 2);
            adjustment -= 2;
        } else if (c == '%') {
            DrawDigitCell(countImage, kPercentCell, pen, y - 4);
            // The percent glyph ends the text; anything after it is not drawn.
            return;
        }
    }
}

// Must be followed by EndGroundProjection, which closes the pass and turns depth writes on again.
// The point is kept both as the shadow target and as the world translation, so the particles are
// drawn relative to it.
void CWorldMgr::BeginGroundProjection(float x, float y, float z, float extentX, float extentZ) {
    IDevice* device = Device();
    if (device == nullptr) {
        return;
    }
    CRenderDevice& rd = CRenderDevice::Get();
    device->SetRenderState(RenderState::FogEnable, false);
    device->SetRenderState(RenderState::ZWriteEnable, false);
    rd.SetWorldIdentity();
    device->SetRenderState(RenderState::CullMode, Cull::CCW);
    // The login scene uses a fixed far distance instead of the one from the view settings.
    RebuildFrustum(g_SceneState == kSceneLogin ? kLoginFarDistance
                                               : GetViewDistance(kGroundProjectionViewKind));
    groundProjectionPoint = {x, y, z};
    rd.SetWorld(plat::math::MatrixTranslation(x, y, z));
    rd.m_vShadowTarget = groundProjectionPoint;
    // Remembered because the pass may fail to open, and the end step must then not paint the
    // patch.
    groundProjectionOpen = g_ProjectionShadow.BeginShadowPassAt(extentX, extentZ);
}

void CWorldMgr::EndGroundProjection(float x, float /*y*/, float z) {
    IDevice* device = Device();
    if (device == nullptr) {
        return;
    }
    // Called whether or not the pass opened; only the painting depends on that.
    g_ProjectionShadow.EndShadowPass();
    // A target that did not open holds nothing of this system: the patch is left undrawn.
    if (groundProjectionOpen) {
        g_ProjectionShadow.ApplyEffectProjection();
        device->SetSamplerState(0, SamplerState::MipFilter, Filter::None);
        device->SetRenderState(RenderState::AlphaBlendEnable, true);
        device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
        // With One as the destination factor the patch is added to the ground, so it can brighten
        // the terrain but not darken it.
        device->SetRenderState(RenderState::DestBlend, Blend::One);
        device->SetRenderState(RenderState::AlphaTestEnable, false);
        device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
        device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
        device->SetRenderState(RenderState::ZWriteEnable, false);
        terrain.DrawGroundPatch(kGroundPatchSize, x, z);
    }
    // Cleared so that a later end call without a successful begin paints nothing.
    groundProjectionOpen = false;
    // These states are set even when nothing was painted, so later drawing finds wrapped
    // addressing, depth writes and ordinary alpha blending in both cases.
    device->SetTextureStageState(0, StageState::TextureTransformFlags, texture_transform::Disable);
    device->SetTextureStageState(0, StageState::TexCoordIndex, 0u);
    device->SetSamplerState(0, SamplerState::AddressU, Address::Wrap);
    device->SetSamplerState(0, SamplerState::AddressV, Address::Wrap);
    device->SetSamplerState(0, SamplerState::AddressW, Address::Wrap);
    device->SetRenderState(RenderState::ZWriteEnable, true);
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    device->SetSamplerState(0, SamplerState::MipFilter, Filter::Linear);
}
