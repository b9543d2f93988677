#pragma once
// SSeaScene: the flat animated sea of a field world, one large textured quad at height 0 drawn
// with alpha blending and animated by stepping through the texture frames of a water file.

#include <cstdint>
#include <memory>
#include <vector>

#include "scene/entity/static_model.h"

class STexture;

struct SWaterSurface {
    SMeshPart quad;  // six vertices, drawn as a strip of the first four
    int32_t primitiveCount = 2;
    float extent = 0;
    float tiling = 0;
    int32_t frameTime = 100;
    uint32_t colour = 0x50FFFFFF;
    int32_t elapsed = 0;
    int32_t frame = 0;
    int32_t frameCount = 0;
    std::vector<std::unique_ptr<STexture>> frames;

    void Release();
};

class SWater {
public:
    virtual ~SWater();
};

class SSeaScene : public SWater {
public:
    static constexpr float kNearCorner = -2048.0f;
    static constexpr int kSetupFrames = 32;

    ~SSeaScene() override;

    // The quad from (-2048, -2048) to (extent + 2048, extent + 2048); no textures yet.
    void Init(float extent, float tiling);
    // Moves the quad's far corner to the extent and re-tiles it.
    void SetExtent(float extent);
    void SetTiling(float tiling);
    void SetColour(uint32_t colour);
    // Reads data/entity/water/<name>. False for a missing or damaged file or a texture that
    // does not load.
    bool Load(const char* name);
    void Render(int32_t elapsedMs);
    void Animate(int32_t elapsedMs);

    SWaterSurface surface;

private:
    // Rewrites the far corner's position and texture coordinates in the quad.
    void WriteFarCorner();
    float m_fFar = 0;
    float m_fUvFar = 0;
};
