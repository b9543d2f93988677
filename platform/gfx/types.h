// Values and records of the render device: formats, pools, primitive kinds, every render,
// texture-stage and sampler state with the values it takes, vertex layouts, lights, materials
// and the small records the device fills in. The numbering is our own; only the meaning
// follows the fixed-function pipeline the game's drawing code was written for.
#pragma once

#include <array>
#include <cstdint>

#include "platform/math/types.h"
#include "platform/window/gamma_ramp.h"

namespace plat::gfx {

using math::Matrix;
using math::Viewport;

// 32-bit colour packed as 0xAARRGGBB.
using Color = uint32_t;

constexpr Color ColorArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

// Colour as four floats, as lights and materials take it.
struct ColorValue {
    float r = 0, g = 0, b = 0, a = 0;
    friend constexpr bool operator==(ColorValue, ColorValue) = default;
};

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    constexpr int32_t Width() const { return right - left; }
    constexpr int32_t Height() const { return bottom - top; }
    friend constexpr bool operator==(Rect, Rect) = default;
};

struct Point {
    int32_t x = 0, y = 0;
    friend constexpr bool operator==(Point, Point) = default;
};

// Outcome of the device operations that can fail without being a programming error.
enum class Result : uint8_t {
    Ok,
    Fail,         // the operation could not be done
    InvalidCall,  // bad arguments or state, e.g. a reset while default-pool objects live
    OutOfMemory,
    DeviceLost,      // the device is lost and cannot be reset yet
    DeviceNotReset,  // the device is lost and can be reset now
    WasStillDrawing,
};

constexpr bool Succeeded(Result r) {
    return r == Result::Ok;
}

enum class Format : uint8_t {
    Unknown,
    A8R8G8B8,
    X8R8G8B8,
    R5G6B5,
    X1R5G5B5,
    A1R5G5B5,
    A4R4G4B4,
    A8,
    L8,
    A8L8,
    V8U8,  // two signed bytes per texel: du, dv
    DXT1,
    DXT3,
    DXT5,
    D16,
    D24S8,
    D24X8,
    D32,
    Index16,
    Index32,
};

// Where a resource lives. Default-pool objects are lost with the device and must be released
// before a reset; managed and system-memory objects survive it.
enum class Pool : uint8_t { Default, Managed, SystemMem, Scratch };

namespace usage {
constexpr uint32_t None = 0;
constexpr uint32_t RenderTarget = 1u << 0;
constexpr uint32_t DepthStencil = 1u << 1;
constexpr uint32_t WriteOnly = 1u << 2;
constexpr uint32_t Dynamic = 1u << 3;
constexpr uint32_t AutoGenMipmap = 1u << 4;
}  // namespace usage

namespace lock {
constexpr uint32_t None = 0;
constexpr uint32_t ReadOnly = 1u << 0;
constexpr uint32_t Discard = 1u << 1;
constexpr uint32_t NoOverwrite = 1u << 2;
}  // namespace lock

namespace clear {
constexpr uint32_t Target = 1u << 0;
constexpr uint32_t ZBuffer = 1u << 1;
constexpr uint32_t Stencil = 1u << 2;
}  // namespace clear

enum class PrimitiveType : uint8_t {
    PointList,
    LineList,
    LineStrip,
    TriangleList,
    TriangleStrip,
    TriangleFan,
};

// Vertices a draw of primCount primitives reads.
constexpr uint32_t VertexCountOf(PrimitiveType type, uint32_t primCount) {
    switch (type) {
        case PrimitiveType::PointList:
            return primCount;
        case PrimitiveType::LineList:
            return primCount * 2;
        case PrimitiveType::LineStrip:
            return primCount + 1;
        case PrimitiveType::TriangleList:
            return primCount * 3;
        case PrimitiveType::TriangleStrip:
        case PrimitiveType::TriangleFan:
            return primCount + 2;
    }
    return 0;
}

enum class TransformType : uint8_t {
    World,
    View,
    Projection,
    Texture0,
    Texture1,
    Texture2,
    Texture3,
    Texture4,
    Texture5,
    Texture6,
    Texture7,
};
constexpr int kTransformCount = 11;

constexpr TransformType TextureTransform(int stage) {
    return static_cast<TransformType>(static_cast<int>(TransformType::Texture0) + stage);
}

// ---- Render states -----------------------------------------------------------------------

enum class RenderState : uint8_t {
    ZEnable,                 // bool
    ZWriteEnable,            // bool
    ZFunc,                   // Compare
    FillMode,                // Fill
    ShadeMode,               // Shade
    CullMode,                // Cull
    Lighting,                // bool
    Ambient,                 // Color
    SpecularEnable,          // bool
    NormalizeNormals,        // bool
    LocalViewer,             // bool
    ColorVertex,             // bool
    DiffuseMaterialSource,   // MaterialSource
    SpecularMaterialSource,  // MaterialSource
    AmbientMaterialSource,   // MaterialSource
    EmissiveMaterialSource,  // MaterialSource
    AlphaBlendEnable,        // bool
    SrcBlend,                // Blend
    DestBlend,               // Blend
    BlendOp,                 // BlendOp
    BlendFactor,             // Color used by Blend::BlendFactor
    AlphaTestEnable,         // bool
    AlphaRef,                // 0..255
    AlphaFunc,               // Compare
    TextureFactor,           // Color, the stage argument TextureArg::TFactor
    DitherEnable,            // bool
    Clipping,                // bool
    ClipPlaneEnable,         // bit i enables user clip plane i
    ScissorTestEnable,       // bool
    ColorWriteEnable,        // bits of ColorWrite
    FogEnable,               // bool
    FogColor,                // Color
    FogTableMode,            // Fog, per pixel
    FogVertexMode,           // Fog, per vertex
    FogStart,                // float
    FogEnd,                  // float
    FogDensity,              // float
    RangeFogEnable,          // bool
    StencilEnable,           // bool
    StencilFunc,             // Compare
    StencilRef,              // uint
    StencilMask,             // uint
    StencilWriteMask,        // uint
    StencilFail,             // StencilOp
    StencilZFail,            // StencilOp
    StencilPass,             // StencilOp
    DepthBias,               // float
    SlopeScaleDepthBias,     // float
    PointSize,               // float
    Count
};
constexpr int kRenderStateCount = static_cast<int>(RenderState::Count);

enum class Compare : uint8_t {
    Never,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always
};
enum class Fill : uint8_t { Point, Wireframe, Solid };
enum class Shade : uint8_t { Flat, Gouraud };
// Which winding is culled; CCW culls counter-clockwise triangles.
enum class Cull : uint8_t { None, CW, CCW };
enum class MaterialSource : uint8_t { Material, Color1, Color2 };
enum class Blend : uint8_t {
    Zero,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor,
    SrcAlphaSat,
    BothSrcAlpha,     // source SrcAlpha and destination InvSrcAlpha in one
    BothInvSrcAlpha,  // source InvSrcAlpha and destination SrcAlpha in one
    BlendFactor,
    InvBlendFactor,
};
enum class BlendOp : uint8_t { Add, Subtract, RevSubtract, Min, Max };
enum class Fog : uint8_t { None, Exp, Exp2, Linear };
enum class StencilOp : uint8_t { Keep, Zero, Replace, IncrSat, DecrSat, Invert, Incr, Decr };

namespace color_write {
constexpr uint32_t Red = 1, Green = 2, Blue = 4, Alpha = 8, All = 15;
}

// ---- Texture stages ------------------------------------------------------------------------

constexpr int kMaxTextureStages = 8;
constexpr int kMaxSamplers = 16;
constexpr int kMaxUserClipPlanes = 6;
constexpr int kMaxLights = 8;

enum class StageState : uint8_t {
    ColorOp,                // TextureOp
    ColorArg1,              // TextureArg
    ColorArg2,              // TextureArg
    ColorArg0,              // TextureArg, third argument of MultiplyAdd and Lerp
    AlphaOp,                // TextureOp
    AlphaArg1,              // TextureArg
    AlphaArg2,              // TextureArg
    AlphaArg0,              // TextureArg
    ResultArg,              // TextureArg: Current or Temp
    TexCoordIndex,          // coordinate set in the low bits, generation in tex_coord::*
    TextureTransformFlags,  // TextureTransform count, | texture_transform::Projected
    BumpEnvMat00,           // float
    BumpEnvMat01,           // float
    BumpEnvMat10,           // float
    BumpEnvMat11,           // float
    BumpEnvLScale,          // float
    BumpEnvLOffset,         // float
    Constant,               // Color
    Count
};
constexpr int kStageStateCount = static_cast<int>(StageState::Count);

enum class TextureOp : uint8_t {
    Disable,
    SelectArg1,
    SelectArg2,
    Modulate,
    Modulate2x,
    Modulate4x,
    Add,
    AddSigned,
    AddSigned2x,
    Subtract,
    AddSmooth,
    BlendDiffuseAlpha,
    BlendTextureAlpha,
    BlendFactorAlpha,  // blend by the alpha of RenderState::TextureFactor
    BlendTextureAlphaPM,
    BlendCurrentAlpha,
    PreModulate,
    ModulateAlphaAddColor,
    ModulateColorAddAlpha,
    ModulateInvAlphaAddColor,
    ModulateInvColorAddAlpha,
    BumpEnvMap,
    BumpEnvMapLuminance,
    DotProduct3,
    MultiplyAdd,
    Lerp,
};

// A stage argument: one source, optionally with the modifier bits below or-ed in.
namespace tex_arg {
constexpr uint32_t Diffuse = 0;
constexpr uint32_t Current = 1;
constexpr uint32_t Texture = 2;
constexpr uint32_t TFactor = 3;
constexpr uint32_t Specular = 4;
constexpr uint32_t Temp = 5;
constexpr uint32_t Constant = 6;
constexpr uint32_t SourceMask = 0x0F;
constexpr uint32_t Complement = 0x10;      // 1 - value
constexpr uint32_t AlphaReplicate = 0x20;  // alpha into every channel
}  // namespace tex_arg

// StageState::TexCoordIndex: the coordinate set in the low 16 bits, or one of the generated
// coordinates below (which take the set number only for wrapping).
namespace tex_coord {
constexpr uint32_t PassThru = 0;
constexpr uint32_t CameraSpaceNormal = 1u << 16;
constexpr uint32_t CameraSpacePosition = 2u << 16;
constexpr uint32_t CameraSpaceReflectionVector = 3u << 16;
constexpr uint32_t SphereMap = 4u << 16;
constexpr uint32_t GenerationMask = 0xFFFFu << 16;
}  // namespace tex_coord

// StageState::TextureTransformFlags: how many coordinates the texture matrix produces (0 off,
// 1..4), with Projected to divide by the last one.
namespace texture_transform {
constexpr uint32_t Disable = 0;
constexpr uint32_t Count1 = 1, Count2 = 2, Count3 = 3, Count4 = 4;
constexpr uint32_t CountMask = 0xFF;
constexpr uint32_t Projected = 0x100;
}  // namespace texture_transform

// ---- Samplers ------------------------------------------------------------------------------

enum class SamplerState : uint8_t {
    AddressU,       // Address
    AddressV,       // Address
    AddressW,       // Address
    BorderColor,    // Color
    MagFilter,      // Filter
    MinFilter,      // Filter
    MipFilter,      // Filter
    MipMapLodBias,  // float
    MaxMipLevel,    // uint
    MaxAnisotropy,  // uint
    Count
};
constexpr int kSamplerStateCount = static_cast<int>(SamplerState::Count);

enum class Address : uint8_t { Wrap, Mirror, Clamp, Border, MirrorOnce };
// None on magnification or minification samples like Point; on the mip filter it means no
// mipmapping.
enum class Filter : uint8_t { None, Point, Linear, Anisotropic };

// ---- Vertex layouts ------------------------------------------------------------------------

// Flexible vertex format: which fields a vertex carries, in this order: position (Xyz or
// XyzRhw, pre-transformed screen position with reciprocal w), normal, point size, diffuse
// colour, specular colour, then TexCount(n) two-float texture coordinate sets.
namespace fvf {
constexpr uint32_t Xyz = 1u << 0;
constexpr uint32_t XyzRhw = 1u << 1;
constexpr uint32_t Normal = 1u << 2;
constexpr uint32_t PSize = 1u << 3;
constexpr uint32_t Diffuse = 1u << 4;
constexpr uint32_t Specular = 1u << 5;
constexpr uint32_t TexShift = 8;
constexpr uint32_t TexMask = 0xFu << TexShift;
constexpr uint32_t PositionMask = Xyz | XyzRhw;
constexpr uint32_t Tex(uint32_t sets) {
    return (sets & 0xF) << TexShift;
}
constexpr uint32_t Tex1 = Tex(1);
constexpr uint32_t Tex2 = Tex(2);
constexpr uint32_t KnownBits = PositionMask | Normal | PSize | Diffuse | Specular | TexMask;
}  // namespace fvf

// Vertex declarations: the explicit layout that shaders read.
enum class DeclType : uint8_t {
    Float1,
    Float2,
    Float3,
    Float4,
    Color,  // 4 bytes, B G R A in memory, read as 0..1
    UByte4,
    Short2,
    Short4,
    UByte4N,
    Unused,
};
enum class DeclUsage : uint8_t {
    Position,
    BlendWeight,
    BlendIndices,
    Normal,
    PSize,
    TexCoord,
    Tangent,
    Binormal,
    PositionT,
    Color,
    Fog,
    Depth,
};

struct VertexElement {
    uint16_t stream = 0;
    uint16_t offset = 0;
    DeclType type = DeclType::Float3;
    DeclUsage usage = DeclUsage::Position;
    uint8_t usageIndex = 0;
    friend constexpr bool operator==(VertexElement, VertexElement) = default;
};

uint32_t DeclTypeSize(DeclType type);

// ---- Lights and materials ------------------------------------------------------------------

enum class LightType : uint8_t { Point, Spot, Directional };

struct Light {
    LightType type = LightType::Directional;
    ColorValue diffuse;
    ColorValue specular;
    ColorValue ambient;
    math::Vec3 position;
    math::Vec3 direction{0, 0, 1};
    float range = 0;
    float falloff = 0;
    float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
    float theta = 0, phi = 0;
    friend constexpr bool operator==(const Light&, const Light&) = default;
};

struct Material {
    ColorValue diffuse;
    ColorValue ambient;
    ColorValue specular;
    ColorValue emissive;
    float power = 0;
    friend constexpr bool operator==(const Material&, const Material&) = default;
};

// ---- Records the device fills --------------------------------------------------------------

// 256 16-bit entries per channel, the same record the display's ramp uses.
using GammaRamp = ::plat::GammaRamp;

enum class ResourceType : uint8_t {
    Texture,
    Surface,
    VertexBuffer,
    IndexBuffer,
    VertexDeclaration,
    VertexShader,
    PixelShader,
    Effect,
    Font,
};
constexpr int kResourceTypeCount = 9;

struct SurfaceDesc {
    Format format = Format::Unknown;
    ResourceType type = ResourceType::Surface;
    uint32_t usage = usage::None;
    Pool pool = Pool::Default;
    uint32_t width = 0, height = 0;
};

struct VertexBufferDesc {
    uint32_t length = 0;  // bytes
    uint32_t usage = usage::None;
    uint32_t fvf = 0;
    Pool pool = Pool::Default;
};

struct IndexBufferDesc {
    uint32_t length = 0;  // bytes
    uint32_t usage = usage::None;
    Format format = Format::Index16;
    Pool pool = Pool::Default;
};

struct LockedRect {
    int32_t pitch = 0;  // bytes from one row (or row of 4x4 blocks) to the next
    uint8_t* bits = nullptr;
};

// Bytes per pixel of an uncompressed format; 0 for block-compressed and unknown formats.
uint32_t BytesPerPixel(Format format);
bool IsBlockCompressed(Format format);
bool IsDepthFormat(Format format);
// Bytes of one level of a texture or surface of this size, compressed formats included.
uint32_t SurfaceByteSize(Format format, uint32_t width, uint32_t height);
// Row pitch in bytes (for compressed formats: one row of 4x4 blocks).
uint32_t SurfacePitch(Format format, uint32_t width);
// Levels of a full mip chain down to 1x1.
uint32_t FullMipCount(uint32_t width, uint32_t height);

}  // namespace plat::gfx
