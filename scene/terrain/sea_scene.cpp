/*
 * Draws an animated water sheet as one textured quad whose picture changes over time. Init builds
 * the quad and must come before Load, whose tiling and colour are written into that vertex buffer.
 * Load then replaces the placeholder frames with those listed in the water file, and Render sets
 * up blending and lets Animate step and draw. The size, tiling and colour are kept in members as
 * well as in the vertices, so the setters update both.
 */
#include "scene/terrain/sea_scene.h"

#include <cstring>

#include "scene/core/scene_texture.h"
#include "scene/entity/section_reader.h"
#include "scene/render/render_context.h"

namespace gfx = plat::gfx;

namespace {

constexpr const char* kWaterFolder = "data/entity/water";
// A vertex is position at byte 0, colour at 12 and texture coordinates at 16 and 20.
constexpr uint32_t kQuadStride = 24;
constexpr int64_t kNameBytes = 256;

void Put(uint8_t* vertex, size_t offset, float value) {
    std::memcpy(vertex + offset, &value, 4);
}

}  // namespace

SWater::~SWater() = default;

// With no frames and a count of 0, Animate draws nothing afterwards.
void SWaterSurface::Release() {
    frames.clear();
    frameCount = 0;
    quad.Release();
}

SSeaScene::~SSeaScene() {
    surface.Release();
}

void SSeaScene::Init(float extent, float tiling) {
    // The count stays 0 although empty textures are added below, so nothing is drawn until Load
    // has set a real count.
    surface.elapsed = surface.frame = surface.frameCount = 0;
    surface.extent = extent;
    surface.tiling = tiling;
    surface.frameTime = 100;
    // The quad reaches 2048 past the given extent: 1024 gives a far edge at 3072, and a tiling of
    // 64 then gives 48 repeats. A tiling of 0 gives 0 instead of a division by zero.
    m_fFar = extent + 2048.0f;
    m_fUvFar = tiling != 0 ? m_fFar / tiling : 0;
    MakeGroundQuad(surface.quad, kNearCorner, kNearCorner, m_fFar, m_fFar, m_fUvFar, m_fUvFar);
    surface.frames.clear();
    for (int i = 0; i < kSetupFrames; ++i) {
        surface.frames.push_back(std::make_unique<STexture>());
    }
}

void SSeaScene::SetExtent(float extent) {
    surface.extent = extent;
    // The far edge has to be set before SetTiling, which writes it into the vertices.
    m_fFar = extent;
    SetTiling(surface.tiling);
}

void SSeaScene::SetTiling(float tiling) {
    surface.tiling = tiling;
    m_fUvFar = tiling != 0 ? surface.extent / tiling : 0;
    WriteFarCorner();
}

void SSeaScene::WriteFarCorner() {
    void* data = nullptr;
    // If the buffer is absent or cannot be locked, the members keep the new values while the
    // vertices stay as they were.
    if (!surface.quad.vertexBuffer ||
        !gfx::Succeeded(surface.quad.vertexBuffer->Lock(0, 0, &data, gfx::lock::None))) {
        return;
    }
    // Vertices 2 and 3 lie on the far x edge, 1, 3 and 5 on the far z edge.
    uint8_t* bytes = static_cast<uint8_t*>(data);
    // Only x and u change here, and z and v in the next loop; vertex 3 is the far corner and gets
    // both. Height and colour are untouched.
    for (int i : {2, 3}) {
        Put(bytes + i * kQuadStride, 0, m_fFar);
        Put(bytes + i * kQuadStride, 16, m_fUvFar);
    }
    for (int i : {1, 3, 5}) {
        Put(bytes + i * kQuadStride, 8, m_fFar);
        Put(bytes + i * kQuadStride, 20, m_fUvFar);
    }
    surface.quad.vertexBuffer->Unlock();
}

void SSeaScene::SetColour(uint32_t colour) {
    surface.colour = colour;
    void* data = nullptr;
    if (!surface.quad.vertexBuffer ||
        !gfx::Succeeded(surface.quad.vertexBuffer->Lock(0, 0, &data, gfx::lock::None))) {
        return;
    }
    uint8_t* bytes = static_cast<uint8_t*>(data);
    // All six vertices take the same colour, so the sheet is evenly tinted.
    for (int i = 0; i < 6; ++i) {
        std::memcpy(bytes + i * kQuadStride + 12, &colour, 4);
    }
    surface.quad.vertexBuffer->Unlock();
}

bool SSeaScene::Load(const char* name) {
    SAssetBytes bytes;
    if (!bytes.Open(kWaterFolder, name)) {
        return false;
    }
    qzByteReader* file = &bytes.Reader();
    float tiling = 0;
    int32_t colour = 0;
    int32_t frameTime = 0;
    int32_t count = 0;
    // The whole header is read and the count checked against the file before anything changes, so
    // a bad header leaves the current water in place.
    if (!file->ReadF32(tiling) || !file->ReadI32(colour) || !file->ReadI32(frameTime) ||
        !file->ReadI32(count) || !file->Holds(count, kNameBytes, "frame count")) {
        qzReportFileProblem(*file);
        return false;
    }
    SetTiling(tiling);
    SetColour(static_cast<uint32_t>(colour));
    surface.frameTime = frameTime;
    // The set-up's frames (or the last world's) go.
    surface.frames.clear();
    // Count and list are set together before the textures load, so a failure further down still
    // leaves every frame index within the list.
    surface.frameCount = count;
    for (int32_t i = 0; i < count; ++i) {
        surface.frames.push_back(std::make_unique<STexture>());
    }
    for (std::unique_ptr<STexture>& frame : surface.frames) {
        char texture[kNameBytes];
        if (!file->ReadString(texture)) {
            qzReportFileProblem(*file);
            return false;
        }
        const size_t length = std::strlen(texture);
        // An empty name keeps its slot, so the later frames hold their place in the cycle.
        if (length == 0) {
            continue;
        }
        // The last three characters are overwritten and the terminator stays: "wave.tga" becomes
        // "wave.dds". Shorter names are used as they are.
        if (length >= 3) {
            std::memcpy(texture + length - 3, "dds", 3);
        }
        if (!frame->Load(texture, kWaterFolder)) {
            return false;
        }
    }
    return true;
}

void SSeaScene::Render(int32_t elapsedMs) {
    gfx::IDevice* device = SRenderContext::Get()->device;
    if (device == nullptr) {
        return;
    }
    // The blend state is set before Animate because that is where the quad is drawn; it is not
    // restored here.
    device->SetRenderState(gfx::RenderState::AlphaTestEnable, false);
    device->SetRenderState(gfx::RenderState::AlphaBlendEnable, true);
    device->SetRenderState(gfx::RenderState::SrcBlend, gfx::Blend::SrcAlpha);
    device->SetRenderState(gfx::RenderState::DestBlend, gfx::Blend::InvSrcAlpha);
    Animate(elapsedMs);
}

void SSeaScene::Animate(int32_t elapsedMs) {
    // At most one frame is stepped per call and the surplus time is dropped: with a frameTime of
    // 100, 90 + 50 ms moves on one frame and restarts at 0.
    surface.elapsed += elapsedMs;
    if (surface.elapsed >= surface.frameTime) {
        // Wrapping at or past the count keeps the frame in range when the count changed.
        ++surface.frame;
        if (surface.frame >= surface.frameCount) {
            surface.frame = 0;
        }
        surface.elapsed = 0;
    }
    gfx::IDevice* device = SRenderContext::Get()->device;
    // Until the next step wraps it, the frame number can lie past a newly loaded shorter list;
    // drawing is skipped for that time.
    if (device == nullptr || surface.frames.empty() || surface.frame >= surface.frameCount ||
        !surface.quad.vertexBuffer) {
        return;
    }
    surface.frames[static_cast<size_t>(surface.frame)]->Bind(0);
    device->SetFVF(kGroundQuadFvf);
    device->SetStreamSource(0, surface.quad.vertexBuffer.Get(), 0, kQuadStride);
    device->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0,
                          static_cast<uint32_t>(surface.primitiveCount));
}
