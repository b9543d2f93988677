#pragma once
// Internal to the gl backend: the device that forwards every call to a record device and then
// draws it with OpenGL (its font is in gl_font.h). Its parts live by
// concern: device.cpp (life, reset, presenting, context entry), device_resources.cpp (GL
// objects of textures, surfaces and buffers; creating objects), device_states.cpp (bindings and
// states mirrored into GL), device_draw.cpp (clearing, drawing, text) and device_readback.cpp
// (copies between surfaces and reading pixels back).

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/code_page.h"
#include "platform/gfx/font_face.h"
#include "platform/gfx/font_text.h"
#include "platform/gfx/forwarding_device.h"
#include "platform/gfx/gl/context.h"
#include "platform/gfx/gl/device.h"
#include "platform/gfx/gl/formats.h"
#include "platform/gfx/gl/gamma_pass.h"
#include "platform/gfx/gl/gl_enums.h"
#include "platform/gfx/gl/gl_font.h"
#include "platform/gfx/gl/programs.h"
#include "platform/gfx/gl/text.h"
#include "platform/gfx/gl/vertex_input.h"
#include "platform/gfx/record/objects.h"
#include "platform/gfx/shader_rewrite.h"
#include "platform/gfx/vertex_layout.h"

namespace plat::gfx::gl {

using record::IndexBufferImpl;
using record::PixelStore;
using record::SurfaceImpl;
using record::TextureImpl;
using record::VertexBufferImpl;

// GL objects made for one record object.
struct TexObj {
    GLuint texture = 0;
    GLuint renderbuffer = 0;  // depth surfaces made on their own
    Format format = Format::Unknown;
    uint32_t width = 0, height = 0, levels = 1;
    bool gpuOwned = false;           // render targets and depth: the GPU copy is the real one
    std::vector<uint32_t> uploaded;  // store version per level
    std::array<uint32_t, 6> sampler{~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
};

struct BufObj {
    GLuint buffer = 0;
    uint32_t version = 0;
};

struct DeadList {
    std::mutex mutex;
    std::vector<uint32_t> ids;
    bool deviceAlive = true;
};

// The calls it does not override, every getter among them, go to the record device unchanged:
// the record device holds the states, this one only mirrors what it draws with.
class GlDevice final : public ForwardingDevice<RecordDevice>, public GlyphSink {
public:
    GlDevice(Ref<IDevice> inner, record::Core& core, std::unique_ptr<Context> context,
             uint32_t createFlags, GlDeviceOptions options);
    ~GlDevice() override;

    // ---- What tests read: the record device's ----
    std::vector<RecordedEvent> Events(size_t from) const override { return Inner()->Events(from); }
    std::vector<std::string> Lines(size_t from) const override { return Inner()->Lines(from); }
    std::vector<std::string> Lines(EventKind kind, size_t from) const override;
    std::string Dump(size_t from) const override { return Inner()->Dump(from); }
    size_t Mark() const override { return Inner()->Mark(); }
    void ClearEvents() override { Inner()->ClearEvents(); }
    std::vector<RecordedDraw> Draws(size_t from) const override { return Inner()->Draws(from); }
    std::vector<std::string> LiveObjects(Pool pool) const override;
    uint32_t LiveCount(ResourceType type) const override { return Inner()->LiveCount(type); }
    void SetRecording(bool on) override { Inner()->SetRecording(on); }
    void LoseDevice() override { Inner()->LoseDevice(); }
    void AllowReset() override { Inner()->AllowReset(); }
    void FailNextResets(int n) override { Inner()->FailNextResets(n); }
    void FailNextCreates(ResourceType type, int n) override { Inner()->FailNextCreates(type, n); }
    DeviceCaps& MutableCaps() override { return Inner()->MutableCaps(); }

    // ---- Lifecycle ----
    Result Reset(PresentParams& params) override;
    Result EndScene() override;
    Result Present() override;
    Result Clear(std::span<const Rect> rects, uint32_t flags, Color color, float z,
                 uint32_t stencil) override;

    // ---- Creation: the record device's objects; GL objects follow on first use ----
    Ref<ITexture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t use,
                                Format format, Pool pool) override;
    template <typename Interface>
    Ref<Interface> TakeShader(Ref<Interface> made, std::string_view assembly, std::string* errors) {
        if (!made) {
            return made;
        }
        std::lock_guard lock(mutex_);
        if (const std::string* glsl = FindShaderRewrite(assembly)) {
            if (!RewriteCompiles(std::is_same_v<Interface, IVertexShader>, *glsl, errors)) {
                return nullptr;
            }
            shaderGlsl_[made->Id()] = *glsl;
        } else if (options_.strictPrograms) {
            if (errors != nullptr) {
                *errors = "not available";
            }
            return nullptr;
        }
        return made;
    }
    Ref<IVertexShader> CreateVertexShader(std::string_view assembly, std::string* errors) override;
    Ref<IPixelShader> CreatePixelShader(std::string_view assembly, std::string* errors) override;
    Ref<IEffect> CreateEffect(std::span<const uint8_t> source, std::string* errors) override;
    Ref<IFont> CreateFont(const FontDesc& desc) override;
    void DrawGlyphs(const std::shared_ptr<FontFace>& face, const std::vector<PlacedGlyph>& glyphs,
                    Color color, const Rect* clip) override;

    // ---- Surfaces and copies ----
    Result SetRenderTarget(uint32_t index, ISurface* surface) override;
    Result SetDepthStencilSurface(ISurface* surface) override;
    Result StretchRect(ISurface* source, const Rect* sourceRect, ISurface* dest,
                       const Rect* destRect, Filter filter) override;
    Result UpdateSurface(ISurface* source, const Rect* sourceRect, ISurface* dest,
                         const Point* destPoint) override;
    Result GetRenderTargetData(ISurface* renderTarget, ISurface* dest) override;
    Result ColorFill(ISurface* surface, const Rect* rect, Color color) override;

    // ---- States: recorded, mirrored here for drawing ----
    void SetViewport(const Viewport& v) override;
    void SetScissorRect(const Rect& r) override;
    void SetTransform(TransformType type, const Matrix& m) override;
    Result SetLight(uint32_t index, const Light& l) override;
    Result LightEnable(uint32_t index, bool enable) override;
    void SetMaterial(const Material& m) override;
    Result SetClipPlane(uint32_t index, const math::Plane& p) override;
    void SetRenderState(RenderState state, uint32_t value) override;
    void SetTextureStageState(uint32_t stage, StageState state, uint32_t value) override;
    void SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override;
    void SetTexture(uint32_t stage, ITexture* texture) override;
    void SetFVF(uint32_t value) override;
    void SetVertexDeclaration(IVertexDeclaration* d) override;
    void SetStreamSource(uint32_t stream, IVertexBuffer* buffer, uint32_t offset,
                         uint32_t stride) override;
    void SetIndices(IIndexBuffer* buffer) override;
    void SetVertexShader(IVertexShader* shader) override;
    void SetPixelShader(IPixelShader* shader) override;
    void SetVertexShaderConstantF(uint32_t start, std::span<const float> values) override;
    void SetPixelShaderConstantF(uint32_t start, std::span<const float> values) override;

    // ---- Drawing ----
    Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primCount) override;
    Result DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                uint32_t numVertices, uint32_t startIndex,
                                uint32_t primCount) override;
    Result DrawPrimitiveUP(PrimitiveType type, uint32_t primCount, const void* vertices,
                           uint32_t stride) override;
    Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                  uint32_t primCount, const void* indices, Format indexFormat,
                                  const void* vertices, uint32_t stride) override;

    // Mirrors what the record device holds now (after creation and every reset).
    void Sync();

private:
    struct Stream {
        Ref<IVertexBuffer> buffer;
        uint32_t offset = 0;
        uint32_t stride = 0;
    };
    void Invalidate();
    static void CopyConstants(std::vector<float>& store, uint32_t start,
                              std::span<const float> values);

    // Makes the calling thread's context current and frees what released objects left.
    ContextSlot* Enter();
    static void FreeTex(TexObj& t);
    void InvalidateTextureBindings(ContextSlot&) { boundTextures_.fill(~0u); }

    static uint32_t LevelOf(ISurface* surface);
    // Whether a rewrite compiles as its stage of a program; the driver's words go to errors.
    // Each text is tried once.
    bool RewriteCompiles(bool vertex, const std::string& glsl, std::string* errors);

    // The GL object of a texture, made and filled as needed.
    TexObj* TextureObj(ITexture* texture);

    // The GL object a surface draws into or reads from.
    TexObj* SurfaceTex(ISurface* surface);
    bool MakeTex(TexObj& o, Format format, uint32_t width, uint32_t height, uint32_t levels,
                 bool gpuOwned, bool renderbuffer);
    void Upload(TexObj& o, uint32_t level, PixelStore& store);
    GLuint BufferOf(IResource* resource, const std::vector<uint8_t>& bytes, uint32_t version,
                    GLenum target);

    // Binds render target 0 and the depth buffer; false when there is nothing to draw into.
    bool BindTargets(ContextSlot& slot);
    void ApplyStates(ContextSlot& slot);
    void BindTextures(const ProgramKey& key);
    struct Pointer {
        GLuint location, buffer;
        size_t offset;
        GLsizei stride;
        GLint size;
        GLenum type;
        bool normalized;
        friend bool operator==(const Pointer&, const Pointer&) = default;
    };
    void SetAttribs(const VertexInput& input, uint32_t stride0, GLuint buffer0, size_t offset0);
    void Draw(PrimitiveType type, uint32_t primCount, const void* vertices, uint32_t stride,
              uint32_t startVertex, bool indexed, int32_t baseVertex, uint32_t startIndex,
              const void* userIndices, Format userIndexFormat, uint32_t userVertexCount = 0);
    Ref<IDevice> innerRef_;  // the record device that Inner() borrows
    record::Core& core_;
    std::unique_ptr<Context> context_;
    GlDeviceOptions options_;
    std::shared_ptr<DeadList> dead_;
    std::recursive_mutex mutex_;
    bool s3tc_ = false;
    IDeviceWindow* window_ = nullptr;
    std::unordered_map<uint32_t, TexObj> textures_;
    std::unordered_map<uint32_t, BufObj> buffers_;
    std::unordered_map<uint32_t, std::string> shaderGlsl_;
    std::unordered_map<std::string, std::string> rewriteChecks_;  // GLSL -> driver's words
    ProgramCache programs_;
    TextRenderer text_;
    GLuint boundProgram_ = 0;
    GammaPass gamma_;
    ContextSlot* lastSlot_ = nullptr;
    std::array<GLuint, 8> boundTextures_{};
    uint32_t slot_enabled_ = 0;
    std::vector<Pointer> pointers_, lastPointers_;
    VertexInput input_;
    bool inputKnown_ = false;
    bool attribsKnown_ = false;
    uint64_t stateGeneration_ = 1;
    uint64_t uniformGeneration_ = 1;
    FixedState state_;
    std::array<Ref<ITexture>, kMaxSamplers> textureBindings_;
    uint32_t fvf_ = 0;
    Ref<IVertexDeclaration> declaration_;
    std::array<Stream, 16> streams_;
    Ref<IIndexBuffer> indices_;
    uint32_t vertexShader_ = 0, pixelShader_ = 0;
    Ref<ISurface> target_, depth_;
};

}  // namespace plat::gfx::gl
