// A device whose states and draws cost nothing, so that a benchmark measures the caller's own
// work: objects are made (and answered about) by the device it wraps; every state change, clear
// and draw is taken and dropped.
#pragma once

#include "platform/gfx/forwarding_device.h"

namespace bench_support {

using namespace plat::gfx;

// Overrides answer here and never reach the wrapped device, so its targets, bindings and render
// states stay as they were before the wrap. Calls without an override fall through to
// ForwardingDevice. Methods that return a Result report Ok whatever their arguments, so a caller's
// error checks pass and it runs its full path.
class NoOpDevice final : public ForwardingDevice<> {
public:
    // The base is initialised before in_, so *inner is read while inner still holds the device;
    // the move empties it only afterwards. inner must not be null, because it is dereferenced
    // here.
    explicit NoOpDevice(Ref<IDevice> inner) : ForwardingDevice(*inner), in_(std::move(inner)) {}

    // With a constant Ok the device never looks lost, so a caller that polls this stays on its
    // normal drawing path.
    Result TestCooperativeLevel() override { return Result::Ok; }
    Result BeginScene() override { return Result::Ok; }
    Result EndScene() override { return Result::Ok; }
    Result Present() override { return Result::Ok; }
    Result Clear(std::span<const Rect>, uint32_t, Color, float, uint32_t) override {
        return Result::Ok;
    }
    void SetGammaRamp(uint32_t, bool, const GammaRamp&) override {}

    // No reference is taken on the surface, here or in the other binding calls, so binding does
    // not prolong an object's life.
    Result SetRenderTarget(uint32_t, ISurface*) override { return Result::Ok; }
    Result SetDepthStencilSurface(ISurface*) override { return Result::Ok; }
    Result StretchRect(ISurface*, const Rect*, ISurface*, const Rect*, Filter) override {
        return Result::Ok;
    }
    Result UpdateSurface(ISurface*, const Rect*, ISurface*, const Point*) override {
        return Result::Ok;
    }
    // Ok comes back with the destination untouched: reading it afterwards yields its earlier
    // contents, not a rendered image.
    Result GetRenderTargetData(ISurface*, ISurface*) override { return Result::Ok; }
    Result ColorFill(ISurface*, const Rect*, Color) override { return Result::Ok; }

    void SetViewport(const Viewport&) override {}
    void SetScissorRect(const Rect&) override {}
    void SetTransform(TransformType, const Matrix&) override {}
    Result SetLight(uint32_t, const Light&) override { return Result::Ok; }
    Result LightEnable(uint32_t, bool) override { return Result::Ok; }
    void SetMaterial(const Material&) override {}
    Result SetClipPlane(uint32_t, const plat::math::Plane&) override { return Result::Ok; }

    void SetRenderState(RenderState, uint32_t) override {}
    void SetTextureStageState(uint32_t, StageState, uint32_t) override {}
    void SetSamplerState(uint32_t, SamplerState, uint32_t) override {}
    void SetTexture(uint32_t, ITexture*) override {}

    void SetFVF(uint32_t) override {}
    void SetVertexDeclaration(IVertexDeclaration*) override {}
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
    // The vertex memory is never read, so the time of a draw from caller memory leaves out any
    // copy of that data.
    Result DrawPrimitiveUP(PrimitiveType, uint32_t, const void*, uint32_t) override {
        return Result::Ok;
    }
    Result DrawIndexedPrimitiveUP(PrimitiveType, uint32_t, uint32_t, uint32_t, const void*, Format,
                                  const void*, uint32_t) override {
        return Result::Ok;
    }

private:
    Ref<IDevice> in_;  // keeps the wrapped device alive
};

}  // namespace bench_support
