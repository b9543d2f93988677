// A device that hands every call to another device. A device that changes only some calls
// (draws them as well, or drops them) derives from it and overrides just those.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/gfx/device.h"

namespace plat::gfx {

// Interface is IDevice or an interface derived from it; the inner device is of the same
// interface, so a deriving class can also reach the calls only that interface has.
template <typename Interface = IDevice>
class ForwardingDevice : public Interface {
public:
    // ---- Device lifecycle ----
    const DeviceCaps& GetCaps() const override { return inner_->GetCaps(); }
    // Getters answer from the inner device alone. A deriving class that changes what a setter does
    // has to override the matching getter too, or callers read back the inner device's value.
    uint32_t CreateFlags() const override { return inner_->CreateFlags(); }
    // The result passes through unchanged. GlDevice::Present asks the inner device this before it
    // compares window sizes, so that a device already lost is not lost again.
    Result TestCooperativeLevel() override { return inner_->TestCooperativeLevel(); }
    // params is a non-const reference handed straight on, so whatever the inner device writes into
    // it reaches the caller. An override that holds references to swap chain surfaces has to drop
    // them before it forwards, as GlDevice::Reset does.
    Result Reset(PresentParams& params) override { return inner_->Reset(params); }
    // Returned by value: changing the result does not change the inner device, and a copy kept
    // across a Reset can be out of date.
    PresentParams GetPresentParams() const override { return inner_->GetPresentParams(); }
    Result BeginScene() override { return inner_->BeginScene(); }
    Result EndScene() override { return inner_->EndScene(); }
    // Calls the inner device makes on itself while presenting do not come back through this
    // object, because they dispatch on the inner object. Overrides see only calls made on the
    // outer device.
    Result Present() override { return inner_->Present(); }
    // rects is a view of the caller's memory and is forwarded without a copy, so it must stay
    // valid until the call returns. An empty span gets no special handling here; GlDevice::Clear
    // takes it to mean the whole viewport.
    Result Clear(std::span<const Rect> rects, uint32_t clearFlags, Color color, float z,
                 uint32_t stencil) override {
        return inner_->Clear(rects, clearFlags, color, z, stencil);
    }

    // ---- Gamma ----
    GammaRamp GetGammaRamp(uint32_t swapChain) const override {
        return inner_->GetGammaRamp(swapChain);
    }
    // Nothing here takes a lock. A deriving class that has to serialise calls from several threads
    // must override them and lock there, as GlDevice does with mutex_.
    void SetGammaRamp(uint32_t swapChain, bool calibrate, const GammaRamp& ramp) override {
        inner_->SetGammaRamp(swapChain, calibrate, ramp);
    }

    // ---- Object creation ----
    Ref<ITexture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                Format format, Pool pool) override {
        // The object comes back just as the inner device made it, with no wrapper. That is why the
        // setters below can pass object pointers straight on; a class that wraps objects has to
        // override the creating, setting and getting calls together.
        return inner_->CreateTexture(width, height, levels, usage, format, pool);
    }
    // length, usage and fvf have the same type, so swapping two of them here would still compile.
    // Keep the order the same in the signature and the forwarded call.
    Ref<IVertexBuffer> CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf,
                                          Pool pool) override {
        return inner_->CreateVertexBuffer(length, usage, fvf, pool);
    }
    Ref<IIndexBuffer> CreateIndexBuffer(uint32_t length, uint32_t usage, Format format,
                                        Pool pool) override {
        return inner_->CreateIndexBuffer(length, usage, format, pool);
    }
    Ref<ISurface> CreateRenderTarget(uint32_t width, uint32_t height, Format format,
                                     bool lockable) override {
        return inner_->CreateRenderTarget(width, height, format, lockable);
    }
    Ref<ISurface> CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                            bool discard) override {
        return inner_->CreateDepthStencilSurface(width, height, format, discard);
    }
    Ref<ISurface> CreateOffscreenPlainSurface(uint32_t width, uint32_t height, Format format,
                                              Pool pool) override {
        return inner_->CreateOffscreenPlainSurface(width, height, format, pool);
    }
    Ref<IVertexDeclaration> CreateVertexDeclaration(
        std::span<const VertexElement> elements) override {
        return inner_->CreateVertexDeclaration(elements);
    }
    // The errors pointer goes on unchecked, so whether null is accepted is up to the inner device.
    // assembly is a string_view and need not end in a zero byte.
    Ref<IVertexShader> CreateVertexShader(std::string_view assembly, std::string* errors) override {
        return inner_->CreateVertexShader(assembly, errors);
    }
    Ref<IPixelShader> CreatePixelShader(std::string_view assembly, std::string* errors) override {
        return inner_->CreatePixelShader(assembly, errors);
    }
    Ref<IEffect> CreateEffect(std::span<const uint8_t> source, std::string* errors) override {
        return inner_->CreateEffect(source, errors);
    }
    Ref<IFont> CreateFont(const FontDesc& desc) override { return inner_->CreateFont(desc); }

    // ---- Surfaces and copies ----
    Ref<ISurface> GetBackBuffer(uint32_t swapChain, uint32_t index) override {
        // A Ref kept from this call can keep the old swap chain alive, so a holder has to let go
        // of it before Reset.
        return inner_->GetBackBuffer(swapChain, index);
    }
    // The surface travels as a bare pointer and this layer takes no reference to it. A deriving
    // class that needs it after the call has to hold a Ref of its own.
    Result SetRenderTarget(uint32_t index, ISurface* surface) override {
        return inner_->SetRenderTarget(index, surface);
    }
    Ref<ISurface> GetRenderTarget(uint32_t index) override {
        return inner_->GetRenderTarget(index);
    }
    Result SetDepthStencilSurface(ISurface* surface) override {
        return inner_->SetDepthStencilSurface(surface);
    }
    Ref<ISurface> GetDepthStencilSurface() override { return inner_->GetDepthStencilSurface(); }
    // The rectangles are optional pointers, and null is passed on as null rather than replaced by
    // a full rectangle here.
    Result StretchRect(ISurface* source, const Rect* sourceRect, ISurface* dest,
                       const Rect* destRect, Filter filter) override {
        return inner_->StretchRect(source, sourceRect, dest, destRect, filter);
    }
    Result UpdateSurface(ISurface* source, const Rect* sourceRect, ISurface* dest,
                         const Point* destPoint) override {
        return inner_->UpdateSurface(source, sourceRect, dest, destPoint);
    }
    Result GetRenderTargetData(ISurface* renderTarget, ISurface* dest) override {
        return inner_->GetRenderTargetData(renderTarget, dest);
    }
    Result ColorFill(ISurface* surface, const Rect* rect, Color color) override {
        return inner_->ColorFill(surface, rect, color);
    }

    // ---- Viewport, scissor, transforms, lights, material, clip planes ----
    void SetViewport(const Viewport& viewport) override { inner_->SetViewport(viewport); }
    Viewport GetViewport() const override { return inner_->GetViewport(); }
    void SetScissorRect(const Rect& rect) override { inner_->SetScissorRect(rect); }
    Rect GetScissorRect() const override { return inner_->GetScissorRect(); }
    void SetTransform(TransformType type, const Matrix& matrix) override {
        inner_->SetTransform(type, matrix);
    }
    Matrix GetTransform(TransformType type) const override { return inner_->GetTransform(type); }
    Result SetLight(uint32_t index, const Light& light) override {
        return inner_->SetLight(index, light);
    }
    // light is an output even though the method is const. A caller that ignores the result should
    // fill it beforehand, as GlDevice::Sync does with a default Light.
    Result GetLight(uint32_t index, Light& light) const override {
        return inner_->GetLight(index, light);
    }
    Result LightEnable(uint32_t index, bool enable) override {
        return inner_->LightEnable(index, enable);
    }
    bool GetLightEnable(uint32_t index) const override { return inner_->GetLightEnable(index); }
    void SetMaterial(const Material& material) override { inner_->SetMaterial(material); }
    Material GetMaterial() const override { return inner_->GetMaterial(); }
    Result SetClipPlane(uint32_t index, const math::Plane& plane) override {
        return inner_->SetClipPlane(index, plane);
    }
    math::Plane GetClipPlane(uint32_t index) const override { return inner_->GetClipPlane(index); }

    // ---- States ----
    void SetRenderState(RenderState state, uint32_t value) override {
        inner_->SetRenderState(state, value);
    }
    uint32_t GetRenderState(RenderState state) const override {
        return inner_->GetRenderState(state);
    }
    void SetTextureStageState(uint32_t stage, StageState state, uint32_t value) override {
        inner_->SetTextureStageState(stage, state, value);
    }
    uint32_t GetTextureStageState(uint32_t stage, StageState state) const override {
        return inner_->GetTextureStageState(stage, state);
    }
    void SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override {
        inner_->SetSamplerState(sampler, state, value);
    }
    uint32_t GetSamplerState(uint32_t sampler, SamplerState state) const override {
        return inner_->GetSamplerState(sampler, state);
    }
    // A deriving class that draws by itself has to remember the binding as well as forward it;
    // GlDevice keeps such references in textureBindings_ and reads them for each draw.
    void SetTexture(uint32_t stage, ITexture* texture) override {
        inner_->SetTexture(stage, texture);
    }
    Ref<ITexture> GetTexture(uint32_t stage) const override { return inner_->GetTexture(stage); }

    // ---- Vertex input and programs ----
    void SetFVF(uint32_t fvf) override { inner_->SetFVF(fvf); }
    uint32_t GetFVF() const override { return inner_->GetFVF(); }
    // The vertex layout can come from here or from SetFVF, so a class that caches the layout has
    // to watch both calls. GlDevice::Draw uses the declaration when there is one and the FVF
    // otherwise.
    void SetVertexDeclaration(IVertexDeclaration* declaration) override {
        inner_->SetVertexDeclaration(declaration);
    }
    Ref<IVertexDeclaration> GetVertexDeclaration() const override {
        return inner_->GetVertexDeclaration();
    }
    // offset comes before stride and both are uint32_t, so a swapped pair would compile and read
    // the vertices wrongly.
    void SetStreamSource(uint32_t stream, IVertexBuffer* buffer, uint32_t offset,
                         uint32_t stride) override {
        inner_->SetStreamSource(stream, buffer, offset, stride);
    }
    void SetIndices(IIndexBuffer* buffer) override { inner_->SetIndices(buffer); }
    void SetVertexShader(IVertexShader* shader) override { inner_->SetVertexShader(shader); }
    void SetPixelShader(IPixelShader* shader) override { inner_->SetPixelShader(shader); }
    void SetVertexShaderConstantF(uint32_t start, std::span<const float> values) override {
        inner_->SetVertexShaderConstantF(start, values);
    }
    void SetPixelShaderConstantF(uint32_t start, std::span<const float> values) override {
        inner_->SetPixelShaderConstantF(start, values);
    }

    // ---- Drawing ----
    Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primCount) override {
        return inner_->DrawPrimitive(type, startVertex, primCount);
    }
    // Four neighbouring arguments are plain uint32_t, and baseVertex is signed because it may move
    // indices downwards. DrawIndexedPrimitiveUP orders its counts differently, so arguments cannot
    // be copied between the two by position.
    Result DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                uint32_t numVertices, uint32_t startIndex,
                                uint32_t primCount) override {
        return inner_->DrawIndexedPrimitive(type, baseVertex, minIndex, numVertices, startIndex,
                                            primCount);
    }
    // No byte length comes with vertices; it follows from type, primCount and stride. Two
    // triangles of a triangle list at stride 24 need 6 vertices, so 144 readable bytes.
    Result DrawPrimitiveUP(PrimitiveType type, uint32_t primCount, const void* vertices,
                           uint32_t stride) override {
        return inner_->DrawPrimitiveUP(type, primCount, vertices, stride);
    }
    Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                  uint32_t primCount, const void* indices, Format indexFormat,
                                  const void* vertices, uint32_t stride) override {
        return inner_->DrawIndexedPrimitiveUP(type, minIndex, numVertices, primCount, indices,
                                              indexFormat, vertices, stride);
    }

protected:
    // The inner device is borrowed: the deriving class keeps it alive for as long as it calls.
    explicit ForwardingDevice(Interface& inner) : inner_(&inner) {}

    // Lets a deriving class call the inner device directly, past its own overrides. The pointer is
    // non-const even from a const method, so const methods of the deriving class can change the
    // inner device through it.
    Interface* Inner() const { return inner_; }

private:
    // Set once from a reference and never pointed elsewhere, which also makes the class
    // non-assignable. It holds no ownership: once a deriving class releases its own reference, as
    // ~GlDevice does, forwarded calls must have stopped.
    Interface* const inner_;
};

}  // namespace plat::gfx
