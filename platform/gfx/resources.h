// The objects a render device creates: textures and their surfaces, vertex and index buffers,
// vertex declarations, shaders, effects and fonts. Each belongs to the device that made it and
// must not be handed to another device.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/gfx/caps.h"
#include "platform/gfx/resource.h"
#include "platform/gfx/types.h"

namespace plat::gfx {

class IResource : public RefCounted {
public:
    virtual ResourceType Type() const = 0;
    // Number unique within the device, shown in recorded frames as "tex#3".
    virtual uint32_t Id() const = 0;
    // Optional name for dumps and logs.
    virtual void SetDebugName(std::string_view name) = 0;
    virtual const std::string& DebugName() const = 0;
};

class ISurface : public IResource {
public:
    virtual SurfaceDesc GetDesc() const = 0;
    // A null rect locks the whole surface. Block-compressed rectangles must be block aligned.
    virtual Result LockRect(LockedRect& out, const Rect* rect, uint32_t flags) = 0;
    virtual Result UnlockRect() = 0;
};

class ITexture : public IResource {
public:
    virtual uint32_t LevelCount() const = 0;
    virtual Result GetLevelDesc(uint32_t level, SurfaceDesc& out) const = 0;
    // The surface of one level; it keeps the texture alive while held.
    virtual Ref<ISurface> GetSurfaceLevel(uint32_t level) = 0;
    virtual Result LockRect(uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags) = 0;
    virtual Result UnlockRect(uint32_t level) = 0;
    // Rebuilds the lower levels from level 0 (textures made with usage::AutoGenMipmap).
    virtual void GenerateMipSubLevels() = 0;
};

class IVertexBuffer : public IResource {
public:
    virtual VertexBufferDesc GetDesc() const = 0;
    // size 0 locks from offset to the end. Fails when the range passes the end.
    virtual Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual Result Unlock() = 0;
};

class IIndexBuffer : public IResource {
public:
    virtual IndexBufferDesc GetDesc() const = 0;
    virtual Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual Result Unlock() = 0;
};

class IVertexDeclaration : public IResource {
public:
    virtual std::span<const VertexElement> Elements() const = 0;
};

// Shaders are made from the assembly texts the game carries ("vs_1_1 ...", "ps_2_0 ...").
class IVertexShader : public IResource {
public:
    virtual std::string_view Source() const = 0;
    virtual ShaderVersion Version() const = 0;
};

class IPixelShader : public IResource {
public:
    virtual std::string_view Source() const = 0;
    virtual ShaderVersion Version() const = 0;
};

// Handle of an effect parameter or technique; 0 is none.
using EffectHandle = uint32_t;

// An effect file: named parameters and techniques of passes. The device states a pass sets
// stay set after it, as the drawing code expects.
class IEffect : public IResource {
public:
    virtual EffectHandle GetParameterByName(std::string_view name) = 0;
    virtual EffectHandle GetTechniqueByName(std::string_view name) = 0;
    virtual Result SetTechnique(EffectHandle technique) = 0;
    virtual EffectHandle GetCurrentTechnique() const = 0;

    virtual Result SetBool(EffectHandle parameter, bool value) = 0;
    virtual Result SetInt(EffectHandle parameter, int32_t value) = 0;
    virtual Result SetFloat(EffectHandle parameter, float value) = 0;
    virtual Result SetFloatArray(EffectHandle parameter, std::span<const float> values) = 0;
    virtual Result SetVector(EffectHandle parameter, const math::Vec4& value) = 0;
    virtual Result SetMatrix(EffectHandle parameter, const Matrix& value) = 0;
    virtual Result SetMatrixArray(EffectHandle parameter, std::span<const Matrix> values) = 0;
    virtual Result SetTexture(EffectHandle parameter, ITexture* texture) = 0;
    // Raw bytes of a parameter of any type.
    virtual Result SetValue(EffectHandle parameter, std::span<const uint8_t> bytes) = 0;

    // Begin gives the pass count of the current technique.
    virtual Result Begin(uint32_t* passCount, uint32_t flags) = 0;
    virtual Result BeginPass(uint32_t pass) = 0;
    // Sends parameters changed inside a pass.
    virtual Result CommitChanges() = 0;
    virtual Result EndPass() = 0;
    virtual Result End() = 0;

    // Around a device reset, like every default-pool object.
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;
};

// Font drawing formats, or-ed together.
namespace text_format {
constexpr uint32_t Left = 0;
constexpr uint32_t Top = 0;
constexpr uint32_t Center = 1u << 0;
constexpr uint32_t Right = 1u << 1;
constexpr uint32_t VCenter = 1u << 2;
constexpr uint32_t Bottom = 1u << 3;
constexpr uint32_t WordBreak = 1u << 4;
constexpr uint32_t SingleLine = 1u << 5;
constexpr uint32_t ExpandTabs = 1u << 6;
constexpr uint32_t NoClip = 1u << 8;
// Measure only: the rectangle's right and bottom become the text's extent.
constexpr uint32_t CalcRect = 1u << 10;
}  // namespace text_format

struct FontDesc {
    int32_t height = 0;
    uint32_t width = 0;
    uint32_t weight = 400;  // 400 normal, 700 bold
    uint32_t mipLevels = 1;
    bool italic = false;
    uint8_t charSet = 1;  // 1: the default character set
    std::string face;
    friend bool operator==(const FontDesc&, const FontDesc&) = default;
};

// A text face at one size and weight, drawn in screen pixels.
class IFont : public IResource {
public:
    virtual const FontDesc& Desc() const = 0;
    // Narrow text is in the program's ANSI code page. Returns the height drawn (or measured with
    // text_format::CalcRect, which also writes the extent into the rectangle); 0 on failure.
    virtual int32_t DrawTextA(std::string_view text, Rect& rect, uint32_t format, Color color) = 0;
    virtual int32_t DrawTextW(std::u16string_view text, Rect& rect, uint32_t format,
                              Color color) = 0;
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;
};

}  // namespace plat::gfx
