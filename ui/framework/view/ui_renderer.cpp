/*
 * Draws a textured quad as a two-triangle fan, and a nine-slice image as nine such quads. A
 * nine-slice call works out the cuts, then sends each piece through the virtual DrawQuad, where
 * the derived class chooses the z that DrawFan writes into the vertices. The texture member must
 * be set before the call, since one value serves all nine pieces.
 */
#include "ui/framework/view/ui_renderer.h"

#include "app/render/render_device.h"

using plat::gfx::Color;
using plat::gfx::Result;

namespace {

// The weighted form gives exactly a at t 0 and exactly b at t 1, so the outer pieces end on the
// quad's own corners. t is not clamped.
float Lerp(float a, float b, float t) {
    return a * (1.0f - t) + b * t;
}

// Interpolates along the top and bottom edges by fx, then between those two points by fy. With
// corners (0,0), (100,0), (20,50) and (120,50), fx 0.25 and fy 0.5 give 25 and 45 in x, so the
// point is (35, 25).
UI_POINT Bilinear(const UI_POINT& topLeft, const UI_POINT& topRight, const UI_POINT& bottomLeft,
                  const UI_POINT& bottomRight, float fx, float fy) {
    const float topX = Lerp(topLeft.x, topRight.x, fx);
    const float topY = Lerp(topLeft.y, topRight.y, fx);
    const float bottomX = Lerp(bottomLeft.x, bottomRight.x, fx);
    const float bottomY = Lerp(bottomLeft.y, bottomRight.y, fx);
    return {(1.0f - fy) * topX + fy * bottomX, (1.0f - fy) * topY + fy * bottomY};
}

}  // namespace

// The vertices run round the outline, bottomRight before bottomLeft, unlike the parameters. Both
// triangles of the fan share topLeft, so parameter order would cover the wrong area.
Result CUI_Renderer::DrawFan(Color color, const UI_POINT& topLeft, const UI_POINT& topRight,
                             const UI_POINT& bottomLeft, const UI_POINT& bottomRight,
                             const UI_UV& uv, float z) {
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return Result::InvalidCall;
    }
    // Half a pixel up and left, so that texel centres fall on pixel centres.
    const UI_SCREEN_VERTEX vertices[4] = {
        {topLeft.x - 0.5f, topLeft.y - 0.5f, z, 1.0f, color, uv.uLeft, uv.vTop},
        {topRight.x - 0.5f, topRight.y - 0.5f, z, 1.0f, color, uv.uRight, uv.vTop},
        {bottomRight.x - 0.5f, bottomRight.y - 0.5f, z, 1.0f, color, uv.uRight, uv.vBottom},
        {bottomLeft.x - 0.5f, bottomLeft.y - 0.5f, z, 1.0f, color, uv.uLeft, uv.vBottom},
    };
    device->SetTexture(0, texture);
    device->SetFVF(kUiScreenVertexFormat);
    return device->DrawPrimitiveUP(plat::gfx::PrimitiveType::TriangleFan, 2, vertices,
                                   sizeof(UI_SCREEN_VERTEX));
}

Result CUI_Renderer2D::DrawQuad(Color color, const UI_POINT& topLeft, const UI_POINT& topRight,
                                const UI_POINT& bottomLeft, const UI_POINT& bottomRight,
                                const UI_UV& uv, float /*depth*/) {
    return DrawFan(color, topLeft, topRight, bottomLeft, bottomRight, uv, 1.0f);
}

Result CUI_Renderer3D::DrawQuad(Color color, const UI_POINT& topLeft, const UI_POINT& topRight,
                                const UI_POINT& bottomLeft, const UI_POINT& bottomRight,
                                const UI_UV& uv, float depth) {
    return DrawFan(color, topLeft, topRight, bottomLeft, bottomRight, uv, depth);
}

// The splits cut the texture and need four entries each, as column + 1 and row + 1 reach 3; centre
// only sizes the borders on screen.
Result CUI_Renderer::DrawNineSlice(Color color, float imageWidth, float imageHeight,
                                   const UI_POINT& topLeft, const UI_POINT& topRight,
                                   const UI_POINT& bottomLeft, const UI_POINT& bottomRight,
                                   const float uSplits[4], const float vSplits[4],
                                   const UI_UV& centre, float depth) {
    const float w = topRight.x - topLeft.x;
    const float h = bottomLeft.y - topLeft.y;
    if (w == 0.0f || h == 0.0f) {
        return Result::Ok;  // the cuts would divide by zero; there is nothing to see anyway
    }
    // For an image 64 wide with a centre from 0.25 to 0.75, a quad 256 wide gives 0, 0.0625,
    // 0.9375 and 1, which are borders of 16 pixels. At 20 wide the inner cuts become 0.8 and 0.2
    // and cross.
    const float fx[4] = {0.0f, imageWidth * centre.uLeft / w,
                         (w - imageWidth * (1.0f - centre.uRight)) / w, 1.0f};
    const float fy[4] = {0.0f, imageHeight * centre.vTop / h,
                         (h - imageHeight * (1.0f - centre.vBottom)) / h, 1.0f};
    Result result = Result::Ok;
    for (int i = 0; i < 9; ++i) {
        const int row = i / 3;
        const int column = i % 3;
        const UI_POINT tl =
            Bilinear(topLeft, topRight, bottomLeft, bottomRight, fx[column], fy[row]);
        const UI_POINT tr =
            Bilinear(topLeft, topRight, bottomLeft, bottomRight, fx[column + 1], fy[row]);
        const UI_POINT bl =
            Bilinear(topLeft, topRight, bottomLeft, bottomRight, fx[column], fy[row + 1]);
        const UI_POINT br =
            Bilinear(topLeft, topRight, bottomLeft, bottomRight, fx[column + 1], fy[row + 1]);
        const UI_UV piece{uSplits[column], vSplits[row], uSplits[column + 1], vSplits[row + 1]};
        result = DrawQuad(color, tl, tr, bl, br, piece, depth);
    }
    return result;
}
