/*
 * Implements a graphics device that does its work in memory: it checks calls, turns them into
 * lines of text and adds these as events to a core shared with the objects it creates. Setters
 * store what they are given so that getters can return it, create calls hand out new objects, and
 * copy calls move pixels between the stores of surfaces. A rejected call adds a Refused event or
 * goes through Refuse, and leaves the stored state as it was. State calls, creation and copies
 * work under the core's mutex, so the state of the device and the order of its events stay in
 * step.
 */
#pragma once
// Internal to the record backend: the device that checks and records every call. Its parts live
// by concern: device_impl.cpp (life, reset, the test side, the backend), device_resources.cpp
// (creating objects), device_states.cpp (bindings and states), device_draw.cpp (clearing and
// drawing) and device_readback.cpp (copies between surfaces and reading pixels back).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/names.h"
#include "platform/gfx/record/objects.h"

namespace plat::gfx::record {

// Writes the three components with no blanks between them, so that a vector stays one word in an
// event line; SetLight uses it for direction and position.
inline std::string Vec3Text(math::Vec3 v) {
    return "(" + FloatText(v.x) + "," + FloatText(v.y) + "," + FloatText(v.z) + ")";
}

// The four numbers are edges, not a position and a size: a 64 by 32 area at (10,20) reads
// "(10,20,74,52)".
inline std::string RectText(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

enum class LostState : uint8_t { Ok, Lost, NotReset };

// What SetStreamSource bound to one stream.
struct StreamBinding {
    // Holding a Ref keeps the buffer alive while it is bound, even after the caller has dropped
    // its own reference.
    Ref<IVertexBuffer> buffer;
    // Offset and stride are kept just as SetStreamSource received them; that call checks the
    // stream number and nothing else.
    uint32_t offset = 0;
    uint32_t stride = 0;
};

// The method that does the work takes core_->mutex for its whole run. MakeShader and SetConstants
// lock for themselves, so the thin wrappers around them do not. MakeSurface takes no lock and
// relies on its caller to hold the mutex, and the copy and state calls already hold it when they
// call Refuse.
class DeviceImpl final : public RecordDevice {
public:
    DeviceImpl(CorePtr core, uint32_t createFlags);
    ~DeviceImpl() override;

    // Makes the back buffer and depth buffer; false when the parameters cannot be met.
    bool MakeSwapChain(PresentParams& params);

    // ---- Test side -------------------------------------------------------------------------

    std::vector<RecordedEvent> Events(size_t from) const override;
    std::vector<std::string> Lines(size_t from) const override;
    std::vector<std::string> Lines(EventKind kind, size_t from) const override;
    std::string Dump(size_t from) const override;
    size_t Mark() const override;
    void ClearEvents() override;
    std::vector<RecordedDraw> Draws(size_t fromEvent) const override;
    std::vector<std::string> LiveObjects(Pool pool) const override;
    uint32_t LiveCount(ResourceType type) const override;
    void SetRecording(bool on) override;
    void LoseDevice() override;
    void AllowReset() override;
    void FailNextResets(int n) override;
    void FailNextCreates(ResourceType type, int n) override;
    // Hands out the live limits, not a copy. CreateTexture, SetClipPlane and the shader calls read
    // caps_ when they run, so a change made here applies to the next call and not to objects that
    // already exist.
    DeviceCaps& MutableCaps() override { return caps_; }

    // ---- Lifecycle -------------------------------------------------------------------------

    const DeviceCaps& GetCaps() const override { return caps_; }
    uint32_t CreateFlags() const override { return flags_; }

    Result TestCooperativeLevel() override;
    Result Reset(PresentParams& params) override;
    PresentParams GetPresentParams() const override;
    Result BeginScene() override;
    Result EndScene() override;
    Result Present() override;
    Result Clear(std::span<const Rect> rects, uint32_t flags, Color color, float z,
                 uint32_t stencil) override;
    GammaRamp GetGammaRamp(uint32_t) const override;
    void SetGammaRamp(uint32_t swapChain, bool calibrate, const GammaRamp& ramp) override;

    // ---- Creation --------------------------------------------------------------------------

    Ref<ITexture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t use,
                                Format format, Pool pool) override;
    Ref<IVertexBuffer> CreateVertexBuffer(uint32_t length, uint32_t use, uint32_t fvfBits,
                                          Pool pool) override;
    Ref<IIndexBuffer> CreateIndexBuffer(uint32_t length, uint32_t use, Format format,
                                        Pool pool) override;
    // Shared end of the three surface calls. The caller must hold the mutex, and passes its own
    // verdict on format and pool in formatOk, because each kind of surface accepts a different
    // set.
    Ref<ISurface> MakeSurface(const char* kind, uint32_t width, uint32_t height, Format format,
                              Pool pool, uint32_t use, bool lockable, bool formatOk);
    Ref<ISurface> CreateRenderTarget(uint32_t width, uint32_t height, Format format,
                                     bool lockable) override;
    // The unnamed last parameter is ignored, and the surface is made as not lockable.
    Ref<ISurface> CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                            bool) override;
    Ref<ISurface> CreateOffscreenPlainSurface(uint32_t width, uint32_t height, Format format,
                                              Pool pool) override;
    Ref<IVertexDeclaration> CreateVertexDeclaration(
        std::span<const VertexElement> elements) override;

    // "vs_1_1" or "ps_2_0" at the start of the text (after blanks and comments).
    static bool ParseVersion(std::string_view text, std::string_view prefix,
                             ShaderVersion& version);
    // One body serves both shader kinds, which differ only in interface, prefix and supported
    // version. The text is not assembled: only its version line is read. errors may be null, and
    // is written only on failure, so a caller's string keeps its old content after a success.
    template <typename Interface>
    Ref<Interface> MakeShader(ResourceType type, std::string_view source, std::string* errors,
                              std::string_view prefix, ShaderVersion supported) {
        std::lock_guard lock(core_->mutex);
        ShaderVersion version;
        std::string error;
        // The version is compared only after a successful parse, since ParseVersion leaves it
        // untouched when it returns false.
        if (!ParseVersion(source, prefix, version)) {
            error = "no " + std::string(prefix) + "x_y version line";
        } else if (version > supported) {
            // With ps_3_0 in the source and 2.0 supported, this gives "ps_3_0 is above the
            // device's 2.0". to_string turns the small integers into digits; appending them
            // directly would add raw characters.
            error = std::string(prefix) + std::to_string(version.major) + "_" +
                    std::to_string(version.minor) + " is above the device's " +
                    std::to_string(supported.major) + "." + std::to_string(supported.minor);
        }
        if (!error.empty()) {
            if (errors != nullptr) {
                *errors = error;
            }
            // The same reason goes to the caller and into the log, so a test can find it even when
            // errors was null.
            core_->Add(EventKind::Refused,
                       "create " + std::string(Name(type)) + " refused: " + error);
            return nullptr;
        }
        // Asked only once the source has passed, so a refused shader never gets as far as the
        // injected failures.
        if (core_->TakeInjectedFailure(type)) {
            if (errors != nullptr) {
                *errors = "creation failed";
            }
            return nullptr;
        }
        auto* s = new ShaderImpl<Interface>(core_, type, source, version);
        core_->Add(EventKind::Create, "create " + Label(s) + " " + std::string(prefix) +
                                          std::to_string(version.major) + "_" +
                                          std::to_string(version.minor));
        // Adopt passes the newly made object to the returned Ref, which owns it from here. The
        // setters use Share instead, because there the caller keeps a reference of its own.
        return Ref<Interface>::Adopt(s);
    }

    Ref<IVertexShader> CreateVertexShader(std::string_view assembly, std::string* errors) override;
    Ref<IPixelShader> CreatePixelShader(std::string_view assembly, std::string* errors) override;
    Ref<IEffect> CreateEffect(std::span<const uint8_t> source, std::string* errors) override;
    Ref<IFont> CreateFont(const FontDesc& desc) override;

    // ---- Surfaces and copies ---------------------------------------------------------------

    Ref<ISurface> GetBackBuffer(uint32_t swapChain, uint32_t index) override;
    Result SetRenderTarget(uint32_t index, ISurface* surface) override;
    Ref<ISurface> GetRenderTarget(uint32_t index) override;
    Result SetDepthStencilSurface(ISurface* surface) override;
    Ref<ISurface> GetDepthStencilSurface() override;
    static Rect Whole(const PixelStore& s);
    static bool Inside(const Rect& r, const PixelStore& s);

    // Nearest-texel copy between stores of the same pixel size.
    static void CopyPixels(PixelStore& src, const Rect& sr, PixelStore& dst, const Rect& dr);
    // The calls that have a Result return what this gives them. The void setters drop it, so for
    // those the record is the only sign that a call was turned down.
    Result Refuse(std::string text);
    Result StretchRect(ISurface* source, const Rect* sourceRect, ISurface* dest,
                       const Rect* destRect, Filter filter) override;
    Result UpdateSurface(ISurface* source, const Rect* sourceRect, ISurface* dest,
                         const Point* destPoint) override;
    Result GetRenderTargetData(ISurface* renderTarget, ISurface* dest) override;
    Result ColorFill(ISurface* surface, const Rect* rect, Color color) override;

    // ---- Fixed-pipeline state --------------------------------------------------------------

    void SetViewport(const Viewport& v) override;
    Viewport GetViewport() const override;
    void SetScissorRect(const Rect& r) override;
    Rect GetScissorRect() const override;
    void SetTransform(TransformType type, const Matrix& m) override;
    Matrix GetTransform(TransformType type) const override;
    Result SetLight(uint32_t index, const Light& l) override;
    Result GetLight(uint32_t index, Light& l) const override;
    Result LightEnable(uint32_t index, bool enable) override;
    bool GetLightEnable(uint32_t index) const override;
    void SetMaterial(const Material& m) override;
    Material GetMaterial() const override;
    Result SetClipPlane(uint32_t index, const math::Plane& p) override;
    math::Plane GetClipPlane(uint32_t index) const override;
    void SetRenderState(RenderState state, uint32_t value) override;
    uint32_t GetRenderState(RenderState state) const override;
    void SetTextureStageState(uint32_t stage, StageState state, uint32_t value) override;
    uint32_t GetTextureStageState(uint32_t stage, StageState state) const override;
    void SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override;
    uint32_t GetSamplerState(uint32_t sampler, SamplerState state) const override;
    void SetTexture(uint32_t stage, ITexture* texture) override;
    Ref<ITexture> GetTexture(uint32_t stage) const override;

    // ---- Vertex input and programs ---------------------------------------------------------

    void SetFVF(uint32_t value) override;
    uint32_t GetFVF() const override;
    void SetVertexDeclaration(IVertexDeclaration* d) override;
    Ref<IVertexDeclaration> GetVertexDeclaration() const override;
    void SetStreamSource(uint32_t stream, IVertexBuffer* buffer, uint32_t offset,
                         uint32_t stride) override;
    void SetIndices(IIndexBuffer* buffer) override;
    void SetVertexShader(IVertexShader* shader) override;
    void SetPixelShader(IPixelShader* shader) override;
    // kind is only the word that starts the event line; store supplies both the destination and
    // the upper limit, which is how one body serves two register files of different size.
    void SetConstants(const char* kind, std::vector<float>& store, uint32_t start,
                      std::span<const float> values);
    void SetVertexShaderConstantF(uint32_t start, std::span<const float> values) override;
    void SetPixelShaderConstantF(uint32_t start, std::span<const float> values) override;

    // ---- Drawing ---------------------------------------------------------------------------

    // The stride the vertex format needs, or 0 with the reason recorded.
    uint32_t FormatStride(std::string_view what);
    RecordedDraw NewDraw(PrimitiveType type, uint32_t primCount, uint32_t stride) const;
    void Record(RecordedDraw draw, const std::string& source);

    // Reads primCount's worth of indices and checks each against the declared range.
    // True when every index lies in minIndex .. minIndex + numVertices - 1.
    bool IndicesInRange(const uint8_t* data, Format format, uint32_t count, uint32_t minIndex,
                        uint32_t numVertices) const;
    bool ReadIndices(const uint8_t* data, Format format, uint32_t count, uint32_t minIndex,
                     uint32_t numVertices, std::vector<uint32_t>& out, std::string_view what);
    Result DrawPrimitiveUP(PrimitiveType type, uint32_t primCount, const void* vertices,
                           uint32_t stride) override;
    Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                  uint32_t primCount, const void* indices, Format indexFormat,
                                  const void* vertices, uint32_t stride) override;
    Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primCount) override;
    Result DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                uint32_t numVertices, uint32_t startIndex,
                                uint32_t primCount) override;

private:
    // Drops every binding to objects (not the device's own swap chain).
    void Unbind();
    // Needs the swap chain to be in place, since it reads backBuffer_, autoDepth_ and params_. It
    // does not release textures, streams, indices, shaders, the declaration or the targets above
    // index 0; that is left to Unbind.
    void ResetStates();
    // Passed on to each object created here, so device and objects share one mutex, one event log
    // and one set of injected failures.
    CorePtr core_;
    uint32_t flags_;
    DeviceCaps caps_;
    // Gives GetBackBuffer its index limit, and ResetStates the size of the default viewport and
    // scissor.
    PresentParams params_;
    LostState lost_ = LostState::Ok;
    int failResets_ = 0;
    bool inScene_ = false;
    GammaRamp gamma_;
    // The device's own reference, separate from the binding in renderTargets_[0]. Unbind clears
    // the binding but not this, so ResetStates can bind the surface again.
    Ref<SurfaceImpl> backBuffer_;
    // May be empty. ResetStates then starts with depth testing off and no depth surface bound.
    Ref<SurfaceImpl> autoDepth_;
    // SetRenderTarget refuses to empty index 0; the other slots may be null.
    std::array<Ref<ISurface>, 4> renderTargets_;
    Ref<ISurface> depth_;
    // Raw 32-bit values indexed by the enum. States that hold a float keep its bit pattern, not
    // its rounded value.
    std::array<uint32_t, kRenderStateCount> renderStates_{};
    std::array<std::array<uint32_t, kStageStateCount>, kMaxTextureStages> stageStates_{};
    std::array<std::array<uint32_t, kSamplerStateCount>, kMaxSamplers> samplerStates_{};
    // Sized by sampler count, not by kMaxTextureStages, so SetTexture and GetTexture check against
    // kMaxSamplers.
    std::array<Ref<ITexture>, kMaxSamplers> textures_;
    std::array<Matrix, kTransformCount> transforms_;
    std::array<Light, kMaxLights> lights_;
    // Marks lights that hold values, whether from SetLight or from the default that LightEnable
    // fills in. GetLight fails while the mark is false.
    std::array<bool, kMaxLights> lightSet_{};
    // Independent of the light's values: SetLight changes a light without switching it on or off.
    std::array<bool, kMaxLights> lightOn_{};
    Material material_;
    Viewport viewport_;
    Rect scissor_;
    std::array<math::Plane, kMaxUserClipPlanes> clipPlanes_;
    // SetFVF drops declaration_, and binding a declaration sets this to 0, so at most one of the
    // two describes the vertices.
    uint32_t fvf_ = 0;
    Ref<IVertexDeclaration> declaration_;
    std::array<StreamBinding, 16> streams_;
    Ref<IIndexBuffer> indices_;
    Ref<IVertexShader> vertexShader_;
    Ref<IPixelShader> pixelShader_;
    // 256 registers of four floats, c0 to c255, zero at the start. The parentheses make this a
    // count; braces would give a vector with the single element 1024.
    std::vector<float> vsConstants_ = std::vector<float>(256 * 4);
    // 32 registers, c0 to c31. SetConstants takes its limit from the size of the vector, so the
    // size must not change by accident.
    std::vector<float> psConstants_ = std::vector<float>(32 * 4);
};

}  // namespace plat::gfx::record
