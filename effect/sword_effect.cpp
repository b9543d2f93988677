/*
 * Draws the fading ribbon a swung weapon leaves behind. SetAnimation accepts or refuses a trail
 * and must come before Render, which samples the weapon's bone at the latest whole frames and
 * turns two points on the weapon into world-space edges. SolveNaturalCubicSpline smooths each
 * coordinate of both edges, and the result is drawn as one triangle strip. The scratch arrays are
 * shared by all trails, so one Render has to finish before another starts.
 */
#include "effect/sword_effect.h"

#include <cmath>

#include "app/render/render_device.h"
#include "model/animation.h"
#include "platform/gfx/device.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"

using plat::math::Matrix;
using plat::math::Vec3;
namespace gfx = plat::gfx;

namespace {

// One more than the solver's 999 segments, because n segments have n + 1 points.
constexpr int32_t kScratchSize = 1000;
constexpr int32_t kStepsPerSegment = 5;
constexpr uint8_t kBottomAlpha = 10;

// The field order and the 24 bytes must match kTrailFvf.
struct STrailVertex {
    float x, y, z;
    gfx::Color diffuse;
    float u, v;
};
constexpr uint32_t kTrailFvf = gfx::fvf::Xyz | gfx::fvf::Diffuse | gfx::fvf::Tex1;

// The process-wide scratch of the trails and the solver (main thread only).
// The sampled edges as 3-float points, the layout the solver reads.
float g_BottomSamples[kScratchSize * 3];
float g_TopSamples[kScratchSize * 3];
Vec3 g_BottomPoints[kScratchSize];
Vec3 g_TopPoints[kScratchSize];
STrailVertex g_Vertices[kScratchSize * 2];
float g_Gamma[kScratchSize];
float g_Delta[kScratchSize];
float g_D[kScratchSize];
// Six splines (x, y, z of both edges) of up to 999 segments.
float g_Coefficients[6][kMaxSplineSegments * 4];

gfx::Color Argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<gfx::Color>(a) << 24 | static_cast<gfx::Color>(r) << 16 |
           static_cast<gfx::Color>(g) << 8 | b;
}

void StorePoint(float* points, int32_t i, Vec3 p) {
    float* at = points + static_cast<size_t>(i) * 3;
    at[0] = p.x;
    at[1] = p.y;
    at[2] = p.z;
}

Vec3 LoadPoint(const float* points, int32_t i) {
    const float* at = points + static_cast<size_t>(i) * 3;
    return {at[0], at[1], at[2]};
}

// t runs from 0 to 1 within a segment: 0 gives its first point, and 1 gives the sum of the four
// coefficients, which is the next point.
float Cubic(const float* segment, float t) {
    return segment[0] + segment[1] * t + segment[2] * t * t + segment[3] * t * t * t;
}

}  // namespace

// Fits one coordinate through n + 1 points, reading every third float, so the caller picks y or z
// by offsetting the pointer. It finds the slope at each point from a tridiagonal system, first
// forward, then back, and builds four coefficients per segment from the slopes. An n out of range
// leaves the coefficients as they were.
void SolveNaturalCubicSpline(int32_t n, float* coefficients, const float* points) {
    if (n < 1 || n > kMaxSplineSegments) {
        return;
    }
    auto x = [points](int32_t i) { return points[static_cast<size_t>(i) * 3]; };
    float* gamma = g_Gamma;
    float* delta = g_Delta;
    float* d = g_D;
    // The end rows have 2 on the diagonal and the inner ones 4, which makes the curvature zero at
    // both ends. For the two points 0 and 1, gamma is 0.5 and 2/3, delta 1.5 and 1, and both
    // slopes come out as 1: a straight line.
    gamma[0] = 0.5f;
    for (int32_t i = 1; i < n; ++i) {
        gamma[i] = 1.0f / (4.0f - gamma[i - 1]);
    }
    gamma[n] = 1.0f / (2.0f - gamma[n - 1]);
    delta[0] = 3.0f * (x(1) - x(0)) * gamma[0];
    for (int32_t i = 1; i < n; ++i) {
        delta[i] = (3.0f * (x(i + 1) - x(i - 1)) - delta[i - 1]) * gamma[i];
    }
    delta[n] = (3.0f * (x(n) - x(n - 1)) - delta[n - 1]) * gamma[n];
    d[n] = delta[n];
    for (int32_t i = n - 1; i >= 0; --i) {
        d[i] = delta[i] - gamma[i] * d[i + 1];
    }
    for (int32_t i = 0; i < n; ++i) {
        float* segment = coefficients + static_cast<size_t>(i) * 4;
        segment[0] = x(i);
        segment[1] = d[i];
        segment[2] = 3.0f * (x(i + 1) - x(i)) - 2.0f * d[i] - d[i + 1];
        segment[3] = 2.0f * (x(i) - x(i + 1)) + d[i] + d[i + 1];
    }
}

CSwordEffect::CSwordEffect() = default;

CSwordEffect::~CSwordEffect() = default;

// A null animation, a frame past its end or one below 4 clears the pointer, and Render then draws
// nothing; frame 4 itself is accepted.
void CSwordEffect::SetAnimation(CAniData* animation, const Matrix& world) {
    if (animation == nullptr || m_fFrame > static_cast<float>(animation->m_nEndFrame) ||
        m_fFrame < 4.0f) {
        m_pAnimation = nullptr;
        return;
    }
    m_pAnimation = animation;
    m_matWorld = world;
}

void CSwordEffect::Render() {
    if (m_pAnimation == nullptr) {
        return;
    }
    gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    const int32_t samples = m_nTrailLength;
    const int32_t segments = samples - 1;
    // A trail needs two samples for one segment, and its points must fit the scratch arrays; the
    // weapon's bone must be one of the animation's.
    constexpr int32_t kMostSegments = (kMaxSplineSegments - 1) / kStepsPerSegment;
    // The limit works out at 199 segments, or 996 points, within the 1000 the arrays hold.
    if (device == nullptr || segments < 1 || segments > kMostSegments || m_nBone < 0 ||
        static_cast<size_t>(m_nBone) >= m_pAnimation->m_Bones.size()) {
        m_nSampleCount = 0;
        return;
    }
    m_nSampleCount = samples;
    // Each segment adds five points, and the first sample adds one: 10 samples make 9 segments and
    // 46 points.
    const int32_t points = kStepsPerSegment * segments + 1;

    const Vec3 bottom{0.0f, m_fBottomHeight, -m_fBottomDepth};
    const Vec3 top{0.0f, m_fTopHeight, -m_fTopDepth};
    for (int32_t i = 0; i < samples; ++i) {
        // Steps back through whole frames: at 12.7 it samples 12, 11, 10 and so on. The bone's
        // matrix is read at once, since the next pass poses the skeleton anew.
        m_pAnimation->Sample(std::trunc(m_fFrame - static_cast<float>(i)));
        // Applied left to right: weapon offset, bone, then world. All samples share the present
        // world matrix, so the whole trail moves with its owner.
        const Matrix m = plat::math::MatrixMultiply(
            plat::math::MatrixMultiply(m_matOffset,
                                       m_pAnimation->m_Bones[static_cast<size_t>(m_nBone)].current),
            m_matWorld);
        StorePoint(g_BottomSamples, i, plat::math::TransformCoord(bottom, m));
        StorePoint(g_TopSamples, i, plat::math::TransformCoord(top, m));
    }

    device->SetRenderState(gfx::RenderState::CullMode, gfx::Cull::None);
    device->SetRenderState(gfx::RenderState::Lighting, false);
    device->SetRenderState(gfx::RenderState::ZEnable, true);
    // The ribbon is hidden by nearer objects but writes no depth, so it does not cut out what is
    // drawn after it.
    device->SetRenderState(gfx::RenderState::ZWriteEnable, false);
    device->SetRenderState(gfx::RenderState::SrcBlend, gfx::Blend::SrcAlpha);
    device->SetRenderState(gfx::RenderState::DestBlend, gfx::Blend::InvSrcAlpha);
    device->SetTextureStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::SelectArg1);
    device->SetTextureStageState(0, gfx::StageState::ColorArg1, gfx::tex_arg::Diffuse);
    device->SetTextureStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::SelectArg1);
    device->SetTextureStageState(0, gfx::StageState::AlphaArg1, gfx::tex_arg::Diffuse);
    device->SetTexture(0, nullptr);
    device->SetFVF(kTrailFvf);

    SolveNaturalCubicSpline(segments, g_Coefficients[0], g_BottomSamples);
    SolveNaturalCubicSpline(segments, g_Coefficients[1], g_BottomSamples + 1);
    SolveNaturalCubicSpline(segments, g_Coefficients[2], g_BottomSamples + 2);
    SolveNaturalCubicSpline(segments, g_Coefficients[3], g_TopSamples);
    SolveNaturalCubicSpline(segments, g_Coefficients[4], g_TopSamples + 1);
    SolveNaturalCubicSpline(segments, g_Coefficients[5], g_TopSamples + 2);

    // The newest sample goes last, so the ribbon runs from the oldest point (index 0) on.
    int32_t at = points - 1;
    g_BottomPoints[at] = LoadPoint(g_BottomSamples, 0);
    g_TopPoints[at] = LoadPoint(g_TopSamples, 0);
    for (int32_t s = 0; s < segments; ++s) {
        const size_t c = static_cast<size_t>(s) * 4;
        // Starts at step 1, because t = 0 is the point the previous segment ended on. After the
        // last segment the index has reached exactly 0.
        for (int32_t step = 1; step <= kStepsPerSegment; ++step) {
            const float t = static_cast<float>(step) / static_cast<float>(kStepsPerSegment);
            --at;
            g_BottomPoints[at] = {Cubic(&g_Coefficients[0][c], t), Cubic(&g_Coefficients[1][c], t),
                                  Cubic(&g_Coefficients[2][c], t)};
            g_TopPoints[at] = {Cubic(&g_Coefficients[3][c], t), Cubic(&g_Coefficients[4][c], t),
                               Cubic(&g_Coefficients[5][c], t)};
        }
    }

    // Whole-number division: alpha 200 over 46 points gives a step of 4, so the top edge rises
    // from 0 at the oldest point to 180 at the newest. An alpha smaller than the point count gives
    // a step of 0.
    const int32_t alphaStep = m_byAlpha / points;
    for (int32_t k = 0; k < points; ++k) {
        const float u = static_cast<float>(k) / static_cast<float>(points);
        const Vec3& b = g_BottomPoints[k];
        const Vec3& t = g_TopPoints[k];
        // Bottom on even and top on odd indices, the zigzag a strip needs; 46 points make 92
        // vertices and 90 triangles.
        g_Vertices[k * 2] = {b.x, b.y, b.z, Argb(kBottomAlpha, m_byRed, m_byGreen, m_byBlue),
                             u,   0.0f};
        g_Vertices[k * 2 + 1] = {
            t.x, t.y, t.z, Argb(static_cast<uint8_t>(alphaStep * k), m_byRed, m_byGreen, m_byBlue),
            u,   1.0f};
    }

    device->SetTransform(gfx::TransformType::World, Matrix{});
    device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip,
                            static_cast<uint32_t>(points * 2 - 2), g_Vertices,
                            sizeof(STrailVertex));
    // Only depth writing is put back; the culling, lighting, blend and stage settings stay as set
    // above.
    device->SetRenderState(gfx::RenderState::ZWriteEnable, true);
}
