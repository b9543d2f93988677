// The render device: one fixed-function-and-shader drawing interface with two backends,
// `record` (headless; keeps every object in memory and records every state change and draw)
// and `gl` (OpenGL). Game code draws only through this interface and never sees a backend's
// own types.
//
// Life of a device:
//   IBackend::CreateDevice -> draw frames (BeginScene ... EndScene, Present) -> Present answers
//   Result::DeviceLost -> TestCooperativeLevel answers DeviceLost while it cannot be reset and
//   DeviceNotReset once it can -> the owner releases every Pool::Default object (and calls
//   OnLostDevice of effects and fonts) -> Reset -> the owner re-creates them (OnResetDevice).
//   A reset while Pool::Default objects still live fails with Result::InvalidCall.
//
// After creation and after every reset all states hold their defaults: depth test on when
// the device has an automatic depth buffer, depth writes on, depth compare LessEqual, cull CCW,
// solid fill, Gouraud shading, lighting on, clipping on, blending off with One / Zero and Add,
// alpha test off (Always, reference 0), fog off, stage 0 colour Modulate(Texture, Current) and
// alpha SelectArg1(Texture), the other stages Disable, stage i reads coordinate set i,
// samplers Wrap with Point magnification and minification and no mip filter, anisotropy 1,
// transforms identity, no textures, the viewport the whole back buffer.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/gfx/caps.h"
#include "platform/gfx/resource.h"
#include "platform/gfx/resources.h"
#include "platform/gfx/types.h"

namespace plat::gfx {

// The window a device presents into. The window layer gives one for the main window; tests
// give a fixed size.
class IDeviceWindow {
public:
    virtual ~IDeviceWindow() = default;
    virtual int32_t ClientWidth() const = 0;
    virtual int32_t ClientHeight() const = 0;
    // What a backend needs to draw into the window (an SDL window for `gl`); may be null.
    virtual void* NativeHandle() const = 0;
};

enum class SwapEffect : uint8_t { Discard, Flip, Copy };

struct PresentParams {
    // 0 takes the window's client size; the device writes the size it chose back.
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    Format backBufferFormat = Format::Unknown;  // Unknown takes the desktop format
    uint32_t backBufferCount = 0;               // 0 counts as 1
    SwapEffect swapEffect = SwapEffect::Discard;
    IDeviceWindow* deviceWindow = nullptr;
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    Format autoDepthStencilFormat = Format::Unknown;
    bool lockableBackBuffer = false;
    bool presentImmediate = false;  // no wait for the vertical blank
    friend bool operator==(const PresentParams&, const PresentParams&) = default;
};

namespace create_flags {
constexpr uint32_t HardwareVertexProcessing = 1u << 0;
constexpr uint32_t SoftwareVertexProcessing = 1u << 1;
// Calls may come from more than one thread; the device serialises them.
constexpr uint32_t Multithreaded = 1u << 2;
}  // namespace create_flags

class IDevice : public RefCounted {
public:
    // ---- Device lifecycle ----
    virtual const DeviceCaps& GetCaps() const = 0;
    virtual uint32_t CreateFlags() const = 0;
    // Ok, DeviceLost (not yet resettable) or DeviceNotReset (reset now).
    virtual Result TestCooperativeLevel() = 0;
    // Rebuilds the back buffer and depth buffer; params receives the chosen size.
    virtual Result Reset(PresentParams& params) = 0;
    virtual PresentParams GetPresentParams() const = 0;
    virtual Result BeginScene() = 0;
    virtual Result EndScene() = 0;
    // Shows the whole back buffer. Result::DeviceLost when the device was lost.
    virtual Result Present() = 0;
    // rects empty: the whole viewport.
    virtual Result Clear(std::span<const Rect> rects, uint32_t clearFlags, Color color, float z,
                         uint32_t stencil) = 0;

    // ---- Gamma ----
    virtual GammaRamp GetGammaRamp(uint32_t swapChain) const = 0;
    virtual void SetGammaRamp(uint32_t swapChain, bool calibrate, const GammaRamp& ramp) = 0;

    // ---- Object creation: a null Ref on failure ----
    // levels 0 makes a full mip chain.
    virtual Ref<ITexture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                        uint32_t usage, Format format, Pool pool) = 0;
    virtual Ref<IVertexBuffer> CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf,
                                                  Pool pool) = 0;
    virtual Ref<IIndexBuffer> CreateIndexBuffer(uint32_t length, uint32_t usage, Format format,
                                                Pool pool) = 0;
    virtual Ref<ISurface> CreateRenderTarget(uint32_t width, uint32_t height, Format format,
                                             bool lockable) = 0;
    virtual Ref<ISurface> CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                                    bool discard) = 0;
    virtual Ref<ISurface> CreateOffscreenPlainSurface(uint32_t width, uint32_t height,
                                                      Format format, Pool pool) = 0;
    virtual Ref<IVertexDeclaration> CreateVertexDeclaration(
        std::span<const VertexElement> elements) = 0;
    // Shaders and effects write their error text to errors (when given) on failure.
    virtual Ref<IVertexShader> CreateVertexShader(std::string_view assembly,
                                                  std::string* errors) = 0;
    virtual Ref<IPixelShader> CreatePixelShader(std::string_view assembly, std::string* errors) = 0;
    virtual Ref<IEffect> CreateEffect(std::span<const uint8_t> source, std::string* errors) = 0;
    virtual Ref<IFont> CreateFont(const FontDesc& desc) = 0;

    // ---- Surfaces and copies ----
    virtual Ref<ISurface> GetBackBuffer(uint32_t swapChain, uint32_t index) = 0;
    virtual Result SetRenderTarget(uint32_t index, ISurface* surface) = 0;
    virtual Ref<ISurface> GetRenderTarget(uint32_t index) = 0;
    virtual Result SetDepthStencilSurface(ISurface* surface) = 0;
    virtual Ref<ISurface> GetDepthStencilSurface() = 0;
    // Scaled copy between Pool::Default surfaces; null rects mean whole surfaces.
    virtual Result StretchRect(ISurface* source, const Rect* sourceRect, ISurface* dest,
                               const Rect* destRect, Filter filter) = 0;
    // Unscaled copy from a system-memory surface into a default-pool surface.
    virtual Result UpdateSurface(ISurface* source, const Rect* sourceRect, ISurface* dest,
                                 const Point* destPoint) = 0;
    // Copy of a render target into a system-memory surface of the same size and format.
    virtual Result GetRenderTargetData(ISurface* renderTarget, ISurface* dest) = 0;
    virtual Result ColorFill(ISurface* surface, const Rect* rect, Color color) = 0;

    // ---- Viewport, scissor, transforms, lights, material, clip planes ----
    virtual void SetViewport(const Viewport& viewport) = 0;
    virtual Viewport GetViewport() const = 0;
    virtual void SetScissorRect(const Rect& rect) = 0;
    virtual Rect GetScissorRect() const = 0;
    virtual void SetTransform(TransformType type, const Matrix& matrix) = 0;
    virtual Matrix GetTransform(TransformType type) const = 0;
    virtual Result SetLight(uint32_t index, const Light& light) = 0;
    virtual Result GetLight(uint32_t index, Light& light) const = 0;
    virtual Result LightEnable(uint32_t index, bool enable) = 0;
    virtual bool GetLightEnable(uint32_t index) const = 0;
    virtual void SetMaterial(const Material& material) = 0;
    virtual Material GetMaterial() const = 0;
    // Planes in world space while the fixed pipeline draws, in clip space under shaders.
    virtual Result SetClipPlane(uint32_t index, const math::Plane& plane) = 0;
    virtual math::Plane GetClipPlane(uint32_t index) const = 0;

    // ---- States ----
    virtual void SetRenderState(RenderState state, uint32_t value) = 0;
    virtual uint32_t GetRenderState(RenderState state) const = 0;
    virtual void SetTextureStageState(uint32_t stage, StageState state, uint32_t value) = 0;
    virtual uint32_t GetTextureStageState(uint32_t stage, StageState state) const = 0;
    virtual void SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) = 0;
    virtual uint32_t GetSamplerState(uint32_t sampler, SamplerState state) const = 0;
    virtual void SetTexture(uint32_t stage, ITexture* texture) = 0;
    virtual Ref<ITexture> GetTexture(uint32_t stage) const = 0;

    // ---- Vertex input and programs ----
    // An FVF replaces the vertex declaration and the other way round.
    virtual void SetFVF(uint32_t fvf) = 0;
    virtual uint32_t GetFVF() const = 0;
    virtual void SetVertexDeclaration(IVertexDeclaration* declaration) = 0;
    virtual Ref<IVertexDeclaration> GetVertexDeclaration() const = 0;
    virtual void SetStreamSource(uint32_t stream, IVertexBuffer* buffer, uint32_t offset,
                                 uint32_t stride) = 0;
    virtual void SetIndices(IIndexBuffer* buffer) = 0;
    // Null returns to the fixed pipeline.
    virtual void SetVertexShader(IVertexShader* shader) = 0;
    virtual void SetPixelShader(IPixelShader* shader) = 0;
    // Constants in groups of four floats, starting at register start.
    virtual void SetVertexShaderConstantF(uint32_t start, std::span<const float> values) = 0;
    virtual void SetPixelShaderConstantF(uint32_t start, std::span<const float> values) = 0;

    // ---- Drawing ----
    // From the buffer of stream 0.
    virtual Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primCount) = 0;
    virtual Result DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                        uint32_t numVertices, uint32_t startIndex,
                                        uint32_t primCount) = 0;
    // From user memory. They leave stream 0 and the index buffer unset.
    virtual Result DrawPrimitiveUP(PrimitiveType type, uint32_t primCount, const void* vertices,
                                   uint32_t stride) = 0;
    virtual Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex,
                                          uint32_t numVertices, uint32_t primCount,
                                          const void* indices, Format indexFormat,
                                          const void* vertices, uint32_t stride) = 0;

    // ---- Typed helpers over the setters above ----
    template <typename E>
    requires std::is_enum_v<E>
    void SetRenderState(RenderState state, E value) {
        SetRenderState(state, static_cast<uint32_t>(value));
    }
    void SetRenderState(RenderState state, bool value) {
        SetRenderState(state, static_cast<uint32_t>(value ? 1 : 0));
    }
    void SetRenderStateF(RenderState state, float value) {
        SetRenderState(state, std::bit_cast<uint32_t>(value));
    }
    float GetRenderStateF(RenderState state) const {
        return std::bit_cast<float>(GetRenderState(state));
    }
    template <typename E>
    requires std::is_enum_v<E>
    void SetTextureStageState(uint32_t stage, StageState state, E value) {
        SetTextureStageState(stage, state, static_cast<uint32_t>(value));
    }
    void SetTextureStageStateF(uint32_t stage, StageState state, float value) {
        SetTextureStageState(stage, state, std::bit_cast<uint32_t>(value));
    }
    template <typename E>
    requires std::is_enum_v<E>
    void SetSamplerState(uint32_t sampler, SamplerState state, E value) {
        SetSamplerState(sampler, state, static_cast<uint32_t>(value));
    }
    void SetSamplerStateF(uint32_t sampler, SamplerState state, float value) {
        SetSamplerState(sampler, state, std::bit_cast<uint32_t>(value));
    }
};

// The role of the graphics interface object the device comes from: its level, the adapter's
// capabilities and device creation.
class IBackend : public RefCounted {
public:
    virtual std::string_view Name() const = 0;
    virtual ApiLevel GetApiLevel() const = 0;
    virtual DeviceCaps GetAdapterCaps(uint32_t adapter) const = 0;
    // params receives the back-buffer size chosen. Null when the device cannot be made.
    virtual Ref<IDevice> CreateDevice(uint32_t adapter, uint32_t createFlags,
                                      PresentParams& params) = 0;
};

using BackendFactory = std::function<Ref<IBackend>()>;

// Adds a backend by name ("gl"); "record" is always there. The program registers "gl" before it
// makes its window, which makes OpenGL its default; an empty factory removes the name again.
void RegisterBackend(std::string name, BackendFactory factory);
// Null for an unknown name or a backend that cannot start.
Ref<IBackend> OpenBackend(std::string_view name);
// The backend the program draws with: the override when one is installed, else the one
// VELMOR_GFX names, else "gl" when registered, else "record".
Ref<IBackend> OpenDefaultBackend();
// The name OpenDefaultBackend goes by when no override is installed.
std::string DefaultBackendName();
// Tests install a factory of their own; an empty function removes it.
void SetDefaultBackendOverride(BackendFactory factory);

}  // namespace plat::gfx
