// A device whose states and draws cost nothing, so that a benchmark measures the caller's own
// work: objects are made (and answered about) by the device it wraps; every state change, clear
// and draw is taken and dropped.
#pragma once

#include "platform/gfx/device.h"

namespace bench_support {

using namespace plat::gfx;

class NoOpDevice final : public IDevice {
public:
    explicit NoOpDevice(Ref<IDevice> inner) : in_(std::move(inner)) {}

    const DeviceCaps& GetCaps() const override { return in_->GetCaps(); }
    uint32_t CreateFlags() const override { return in_->CreateFlags(); }
    Result TestCooperativeLevel() override { return Result::Ok; }
    Result Reset(PresentParams& params) override { return in_->Reset(params); }
    PresentParams GetPresentParams() const override { return in_->GetPresentParams(); }
    Result BeginScene() override { return Result::Ok; }
    Result EndScene() override { return Result::Ok; }
    Result Present() override { return Result::Ok; }
    Result Clear(std::span<const Rect>, uint32_t, Color, float, uint32_t) override {
        return Result::Ok;
    }
    GammaRamp GetGammaRamp(uint32_t swapChain) const override {
        return in_->GetGammaRamp(swapChain);
    }
    void SetGammaRamp(uint32_t, bool, const GammaRamp&) override {}

    Ref<ITexture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t use,
                                Format format, Pool pool) override {
        return in_->CreateTexture(width, height, levels, use, format, pool);
    }
    Ref<IVertexBuffer> CreateVertexBuffer(uint32_t length, uint32_t use, uint32_t fvfBits,
                                          Pool pool) override {
        return in_->CreateVertexBuffer(length, use, fvfBits, pool);
    }
    Ref<IIndexBuffer> CreateIndexBuffer(uint32_t length, uint32_t use, Format format,
                                        Pool pool) override {
        return in_->CreateIndexBuffer(length, use, format, pool);
    }
    Ref<ISurface> CreateRenderTarget(uint32_t width, uint32_t height, Format format,
                                     bool lockable) override {
        return in_->CreateRenderTarget(width, height, format, lockable);
    }
    Ref<ISurface> CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                            bool discard) override {
        return in_->CreateDepthStencilSurface(width, height, format, discard);
    }
    Ref<ISurface> CreateOffscreenPlainSurface(uint32_t width, uint32_t height, Format format,
                                              Pool pool) override {
        return in_->CreateOffscreenPlainSurface(width, height, format, pool);
    }
    Ref<IVertexDeclaration> CreateVertexDeclaration(
        std::span<const VertexElement> elements) override {
        return in_->CreateVertexDeclaration(elements);
    }
    Ref<IVertexShader> CreateVertexShader(std::string_view assembly, std::string* errors) override {
        return in_->CreateVertexShader(assembly, errors);
    }
    Ref<IPixelShader> CreatePixelShader(std::string_view assembly, std::string* errors) override {
        return in_->CreatePixelShader(assembly, errors);
    }
    Ref<IEffect> CreateEffect(std::span<const uint8_t> source, std::string* errors) override {
        return in_->CreateEffect(source, errors);
    }
    Ref<IFont> CreateFont(const FontDesc& desc) override { return in_->CreateFont(desc); }

    Ref<ISurface> GetBackBuffer(uint32_t swapChain, uint32_t index) override {
        return in_->GetBackBuffer(swapChain, index);
    }
    Result SetRenderTarget(uint32_t, ISurface*) override { return Result::Ok; }
    Ref<ISurface> GetRenderTarget(uint32_t index) override { return in_->GetRenderTarget(index); }
    Result SetDepthStencilSurface(ISurface*) override { return Result::Ok; }
    Ref<ISurface> GetDepthStencilSurface() override { return in_->GetDepthStencilSurface(); }
    Result StretchRect(ISurface*, const Rect*, ISurface*, const Rect*, Filter) override {
        return Result::Ok;
    }
    Result UpdateSurface(ISurface*, const Rect*, ISurface*, const Point*) override {
        return Result::Ok;
    }
    Result GetRenderTargetData(ISurface*, ISurface*) override { return Result::Ok; }
    Result ColorFill(ISurface*, const Rect*, Color) override { return Result::Ok; }

    void SetViewport(const Viewport&) override {}
    Viewport GetViewport() const override { return in_->GetViewport(); }
    void SetScissorRect(const Rect&) override {}
    Rect GetScissorRect() const override { return in_->GetScissorRect(); }
    void SetTransform(TransformType, const Matrix&) override {}
    Matrix GetTransform(TransformType type) const override { return in_->GetTransform(type); }
    Result SetLight(uint32_t, const Light&) override { return Result::Ok; }
    Result GetLight(uint32_t index, Light& light) const override {
        return in_->GetLight(index, light);
    }
    Result LightEnable(uint32_t, bool) override { return Result::Ok; }
    bool GetLightEnable(uint32_t index) const override { return in_->GetLightEnable(index); }
    void SetMaterial(const Material&) override {}
    Material GetMaterial() const override { return in_->GetMaterial(); }
    Result SetClipPlane(uint32_t, const plat::math::Plane&) override { return Result::Ok; }
    plat::math::Plane GetClipPlane(uint32_t index) const override {
        return in_->GetClipPlane(index);
    }

    void SetRenderState(RenderState, uint32_t) override {}
    uint32_t GetRenderState(RenderState state) const override { return in_->GetRenderState(state); }
    void SetTextureStageState(uint32_t, StageState, uint32_t) override {}
    uint32_t GetTextureStageState(uint32_t stage, StageState state) const override {
        return in_->GetTextureStageState(stage, state);
    }
    void SetSamplerState(uint32_t, SamplerState, uint32_t) override {}
    uint32_t GetSamplerState(uint32_t sampler, SamplerState state) const override {
        return in_->GetSamplerState(sampler, state);
    }
    void SetTexture(uint32_t, ITexture*) override {}
    Ref<ITexture> GetTexture(uint32_t stage) const override { return in_->GetTexture(stage); }

    void SetFVF(uint32_t) override {}
    uint32_t GetFVF() const override { return in_->GetFVF(); }
    void SetVertexDeclaration(IVertexDeclaration*) override {}
    Ref<IVertexDeclaration> GetVertexDeclaration() const override {
        return in_->GetVertexDeclaration();
    }
    void SetStreamSource(uint32_t, IVertexBuffer*, uint32_t, uint32_t) override {}
    void SetIndices(IIndexBuffer*) override {}
    void SetVertexShader(IVertexShader*) override {}
    void SetPixelShader(IPixelShader*) override {}
    void SetVertexShaderConstantF(uint32_t, std::span<const float>) override {}
    void SetPixelShaderConstantF(uint32_t, std::span<const float>) override {}

    Result DrawPrimitive(PrimitiveType, uint32_t, uint32_t) override { return Result::Ok; }
    Result DrawIndexedPrimitive(PrimitiveType, int32_t, uint32_t, uint32_t, uint32_t,
                                uint32_t) override {
        return Result::Ok;
    }
    Result DrawPrimitiveUP(PrimitiveType, uint32_t, const void*, uint32_t) override {
        return Result::Ok;
    }
    Result DrawIndexedPrimitiveUP(PrimitiveType, uint32_t, uint32_t, uint32_t, const void*, Format,
                                  const void*, uint32_t) override {
        return Result::Ok;
    }

private:
    Ref<IDevice> in_;
};

}  // namespace bench_support
