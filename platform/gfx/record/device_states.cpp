/*
 * Keeps the bindings and pipeline state of the device. A setter checks its index where it has one,
 * stores the value under the mutex and adds a line of text; the frequent ones build that line only
 * while the core is recording, but store the value either way. Getters return what was stored,
 * with a neutral value or InvalidCall for a bad index. Unbind and ResetStates work on the same
 * fields in bulk: the first drops references to objects, the second writes the defaults and binds
 * the device's own surfaces again.
 */
#include "platform/gfx/record/device_impl.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/vertex_layout.h"

namespace plat::gfx::record {
namespace {

// Colours are written in the order r, g, b, a, with alpha last.
std::string ColorValueText(ColorValue c) {
    return "(" + FloatText(c.r) + "," + FloatText(c.g) + "," + FloatText(c.b) + "," +
           FloatText(c.a) + ")";
}

// Relies on a default Matrix being the identity, which shortens the most common line. ResetStates
// fills the transforms with that same value.
std::string TransformText(const Matrix& m) {
    return m == Matrix{} ? "identity" : MatrixText(m);
}

}  // namespace

Ref<ISurface> DeviceImpl::GetBackBuffer(uint32_t swapChain, uint32_t index) {
    std::lock_guard lock(core_->mutex);
    // Only swap chain 0 exists. The index is checked against the count that was asked for, but
    // each valid index yields the same surface, since one back buffer is kept.
    if (swapChain != 0 || index >= params_.backBufferCount) {
        return nullptr;
    }
    return Ref<ISurface>(backBuffer_);
}

Result DeviceImpl::SetRenderTarget(uint32_t index, ISurface* surface) {
    std::lock_guard lock(core_->mutex);
    // Null is allowed for targets 1 to 3, where it clears the slot, but not for 0. The null test
    // comes before GetDesc, which needs a surface to be called on.
    if (index >= renderTargets_.size() || (index == 0 && surface == nullptr) ||
        (surface != nullptr && (surface->GetDesc().usage & usage::RenderTarget) == 0)) {
        core_->Add(EventKind::Refused,
                   "rendertarget " + std::to_string(index) + " " + Label(surface) + " refused");
        return Result::InvalidCall;
    }
    // Assigning the new Ref lets go of the surface bound before; Share leaves the caller's own
    // reference in place.
    renderTargets_[index] = Ref<ISurface>::Share(surface);
    core_->Add(EventKind::Target, "rendertarget " + std::to_string(index) + " " + Label(surface));
    if (index == 0) {
        // A new first target resets the viewport to cover it, as devices do.
        const SurfaceDesc d = surface->GetDesc();
        // Written directly and not through SetViewport, which would take the mutex again and add a
        // viewport event. Binding targets 1 to 3 leaves the viewport alone.
        viewport_ = Viewport{0, 0, d.width, d.height, 0, 1};
    }
    return Result::Ok;
}

Ref<ISurface> DeviceImpl::GetRenderTarget(uint32_t index) {
    std::lock_guard lock(core_->mutex);
    // An index past the end and an empty slot both give null.
    return index < renderTargets_.size() ? renderTargets_[index] : nullptr;
}

Result DeviceImpl::SetDepthStencilSurface(ISurface* surface) {
    std::lock_guard lock(core_->mutex);
    // Null passes and unbinds the depth surface; anything else must have been created with depth
    // usage.
    if (surface != nullptr && (surface->GetDesc().usage & usage::DepthStencil) == 0) {
        core_->Add(EventKind::Refused, "depthstencil " + Label(surface) + " refused");
        return Result::InvalidCall;
    }
    depth_ = Ref<ISurface>::Share(surface);
    core_->Add(EventKind::Target, "depthstencil " + Label(surface));
    return Result::Ok;
}

Ref<ISurface> DeviceImpl::GetDepthStencilSurface() {
    std::lock_guard lock(core_->mutex);
    return depth_;
}

// The values are stored as given, with no check against the size of the current target. Binding a
// new first target later overwrites them.
void DeviceImpl::SetViewport(const Viewport& v) {
    std::lock_guard lock(core_->mutex);
    viewport_ = v;
    core_->Add(EventKind::Viewport, "viewport " + std::to_string(v.x) + " " + std::to_string(v.y) +
                                        " " + std::to_string(v.width) + " " +
                                        std::to_string(v.height) + " " + FloatText(v.minZ) + " " +
                                        FloatText(v.maxZ));
}

Viewport DeviceImpl::GetViewport() const {
    std::lock_guard lock(core_->mutex);
    return viewport_;
}

void DeviceImpl::SetScissorRect(const Rect& r) {
    std::lock_guard lock(core_->mutex);
    scissor_ = r;
    // The rectangle is stored before this test, so GetScissorRect is right whether or not events
    // are kept.
    if (core_->recording) {  // no text to build for a run that keeps none
        core_->Add(EventKind::Scissor, "scissor " + RectText(r));
    }
}

Rect DeviceImpl::GetScissorRect() const {
    std::lock_guard lock(core_->mutex);
    return scissor_;
}

void DeviceImpl::SetTransform(TransformType type, const Matrix& m) {
    std::lock_guard lock(core_->mutex);
    // Stored as the whole matrix; nothing is combined with other transforms here.
    transforms_[static_cast<size_t>(type)] = m;
    if (core_->recording) {
        core_->Add(EventKind::Transform,
                   "transform " + std::string(Name(type)) + " " + TransformText(m));
    }
}

Matrix DeviceImpl::GetTransform(TransformType type) const {
    std::lock_guard lock(core_->mutex);
    return transforms_[static_cast<size_t>(type)];
}

Result DeviceImpl::SetLight(uint32_t index, const Light& l) {
    std::lock_guard lock(core_->mutex);
    if (index >= kMaxLights) {
        return Refuse("light " + std::to_string(index) + " refused");
    }
    lights_[index] = l;
    // From now on GetLight succeeds and LightEnable will not replace these values with its
    // default. Whether the light is on does not change.
    lightSet_[index] = true;
    std::string text = "light " + std::to_string(index) + " " + std::string(Name(l.type)) +
                       " diffuse=" + ColorValueText(l.diffuse) +
                       " specular=" + ColorValueText(l.specular) +
                       " ambient=" + ColorValueText(l.ambient);
    // The text lists only what matters for the type: direction for directional and spot lights,
    // position, range and attenuation for point and spot lights, the cone angles for spot lights
    // alone. The stored light keeps all fields whatever its type.
    if (l.type != LightType::Point) {
        text += " dir=" + Vec3Text(l.direction);
    }
    if (l.type != LightType::Directional) {
        text += " pos=" + Vec3Text(l.position) + " range=" + FloatText(l.range) +
                " falloff=" + FloatText(l.falloff) + " atten=(" + FloatText(l.attenuation0) + "," +
                FloatText(l.attenuation1) + "," + FloatText(l.attenuation2) + ")";
    }
    if (l.type == LightType::Spot) {
        text += " theta=" + FloatText(l.theta) + " phi=" + FloatText(l.phi);
    }
    core_->Add(EventKind::Light, std::move(text));
    return Result::Ok;
}

Result DeviceImpl::GetLight(uint32_t index, Light& l) const {
    std::lock_guard lock(core_->mutex);
    // A light that was never set or enabled is an error, not a default light, and l is then left
    // as it was.
    if (index >= kMaxLights || !lightSet_[index]) {
        return Result::InvalidCall;
    }
    l = lights_[index];
    return Result::Ok;
}

Result DeviceImpl::LightEnable(uint32_t index, bool enable) {
    std::lock_guard lock(core_->mutex);
    if (index >= kMaxLights) {
        return Refuse("lightenable " + std::to_string(index) + " refused");
    }
    // Runs for disabling too, so switching off a light that was never set still fills it in, and
    // GetLight then succeeds.
    if (!lightSet_[index]) {
        // Enabling a light never set gives the default white directional light.
        lights_[index] = Light{};
        // A default Light is taken for the rest; only the diffuse colour is made white, with alpha
        // 0.
        lights_[index].diffuse = {1, 1, 1, 0};
        lightSet_[index] = true;
    }
    lightOn_[index] = enable;
    core_->Add(EventKind::Light,
               "lightenable " + std::to_string(index) + (enable ? " true" : " false"));
    return Result::Ok;
}

bool DeviceImpl::GetLightEnable(uint32_t index) const {
    std::lock_guard lock(core_->mutex);
    // The bounds test must come first, since it guards the array access. A bad index simply reads
    // as off.
    return index < kMaxLights && lightOn_[index];
}

void DeviceImpl::SetMaterial(const Material& m) {
    std::lock_guard lock(core_->mutex);
    material_ = m;
    if (core_->recording) {
        core_->Add(EventKind::Material,
                   "material diffuse=" + ColorValueText(m.diffuse) + " ambient=" +
                       ColorValueText(m.ambient) + " specular=" + ColorValueText(m.specular) +
                       " emissive=" + ColorValueText(m.emissive) + " power=" + FloatText(m.power));
    }
}

Material DeviceImpl::GetMaterial() const {
    std::lock_guard lock(core_->mutex);
    return material_;
}

Result DeviceImpl::SetClipPlane(uint32_t index, const math::Plane& p) {
    std::lock_guard lock(core_->mutex);
    // Two limits apply: the caps may be changed by a test to any number, while the second test
    // keeps the index inside the array.
    if (index >= caps_.maxUserClipPlanes || index >= kMaxUserClipPlanes) {
        return Refuse("clipplane " + std::to_string(index) + " refused");
    }
    clipPlanes_[index] = p;
    core_->Add(EventKind::ClipPlane, "clipplane " + std::to_string(index) + " (" + FloatText(p.a) +
                                         "," + FloatText(p.b) + "," + FloatText(p.c) + "," +
                                         FloatText(p.d) + ")");
    return Result::Ok;
}

math::Plane DeviceImpl::GetClipPlane(uint32_t index) const {
    std::lock_guard lock(core_->mutex);
    // Checks only the array size, not the caps, so a plane stored earlier can still be read after
    // a test lowers the limit.
    return index < kMaxUserClipPlanes ? clipPlanes_[index] : math::Plane{};
}

void DeviceImpl::SetRenderState(RenderState state, uint32_t value) {
    std::lock_guard lock(core_->mutex);
    const auto i = static_cast<size_t>(state);
    // Callers may cast any number to the enum, so the index is checked before it is used. The
    // refusal text does not name the state.
    if (i >= renderStates_.size()) {
        Refuse("rs refused: unknown state");
        return;
    }
    // Stored without a check of the value itself, so GetRenderState returns the same bits.
    renderStates_[i] = value;
    if (core_->recording) {
        core_->Add(EventKind::RenderState,
                   "rs " + std::string(Name(state)) + "=" + RenderStateValueText(state, value));
    }
}

uint32_t DeviceImpl::GetRenderState(RenderState state) const {
    std::lock_guard lock(core_->mutex);
    const auto i = static_cast<size_t>(state);
    // An unknown state reads as 0, which cannot be told apart from a state that holds 0.
    return i < renderStates_.size() ? renderStates_[i] : 0;
}

void DeviceImpl::SetTextureStageState(uint32_t stage, StageState state, uint32_t value) {
    std::lock_guard lock(core_->mutex);
    const auto i = static_cast<size_t>(state);
    // Stage and state are checked together, as both index the table. The limit is
    // kMaxTextureStages here, but SetTexture allows kMaxSamplers slots.
    if (stage >= kMaxTextureStages || i >= kStageStateCount) {
        Refuse("tss" + std::to_string(stage) + " refused");
        return;
    }
    stageStates_[stage][i] = value;
    if (core_->recording) {
        core_->Add(EventKind::StageState, "tss" + std::to_string(stage) + " " +
                                              std::string(Name(state)) + "=" +
                                              StageStateValueText(state, value));
    }
}

uint32_t DeviceImpl::GetTextureStageState(uint32_t stage, StageState state) const {
    std::lock_guard lock(core_->mutex);
    const auto i = static_cast<size_t>(state);
    return stage < kMaxTextureStages && i < kStageStateCount ? stageStates_[stage][i] : 0;
}

void DeviceImpl::SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) {
    std::lock_guard lock(core_->mutex);
    const auto i = static_cast<size_t>(state);
    if (sampler >= kMaxSamplers || i >= kSamplerStateCount) {
        Refuse("samp" + std::to_string(sampler) + " refused");
        return;
    }
    samplerStates_[sampler][i] = value;
    if (core_->recording) {
        core_->Add(EventKind::SamplerState, "samp" + std::to_string(sampler) + " " +
                                                std::string(Name(state)) + "=" +
                                                SamplerStateValueText(state, value));
    }
}

uint32_t DeviceImpl::GetSamplerState(uint32_t sampler, SamplerState state) const {
    std::lock_guard lock(core_->mutex);
    const auto i = static_cast<size_t>(state);
    return sampler < kMaxSamplers && i < kSamplerStateCount ? samplerStates_[sampler][i] : 0;
}

void DeviceImpl::SetTexture(uint32_t stage, ITexture* texture) {
    std::lock_guard lock(core_->mutex);
    if (stage >= kMaxSamplers) {
        Refuse("texture " + std::to_string(stage) + " refused");
        return;
    }
    // The slot holds its own reference, so the texture lives at least until another is set here or
    // Unbind clears the slot.
    textures_[stage] = Ref<ITexture>::Share(texture);
    if (core_->recording) {
        core_->Add(EventKind::Texture, "texture " + std::to_string(stage) + " " + Label(texture));
    }
}

Ref<ITexture> DeviceImpl::GetTexture(uint32_t stage) const {
    std::lock_guard lock(core_->mutex);
    return stage < kMaxSamplers ? textures_[stage] : nullptr;
}

void DeviceImpl::SetFVF(uint32_t value) {
    std::lock_guard lock(core_->mutex);
    fvf_ = value;
    // The newer of the two vertex descriptions wins: setting a format drops the declaration, even
    // when value is 0.
    declaration_.Reset();
    if (core_->recording) {
        core_->Add(EventKind::VertexInput, "fvf " + FvfText(value));
    }
}

uint32_t DeviceImpl::GetFVF() const {
    std::lock_guard lock(core_->mutex);
    return fvf_;
}

void DeviceImpl::SetVertexDeclaration(IVertexDeclaration* d) {
    std::lock_guard lock(core_->mutex);
    declaration_ = Ref<IVertexDeclaration>::Share(d);
    // Clearing the declaration with null leaves fvf_ alone, so only a real declaration replaces
    // the format.
    if (d != nullptr) {
        fvf_ = 0;
    }
    if (core_->recording) {
        core_->Add(EventKind::VertexInput, "decl " + Label(d));
    }
}

Ref<IVertexDeclaration> DeviceImpl::GetVertexDeclaration() const {
    std::lock_guard lock(core_->mutex);
    return declaration_;
}

void DeviceImpl::SetStreamSource(uint32_t stream, IVertexBuffer* buffer, uint32_t offset,
                                 uint32_t stride) {
    std::lock_guard lock(core_->mutex);
    if (stream >= streams_.size()) {
        Refuse("stream " + std::to_string(stream) + " refused");
        return;
    }
    // Replaces all three parts at once, so an old offset or stride is never paired with a new
    // buffer.
    streams_[stream] = {Ref<IVertexBuffer>::Share(buffer), offset, stride};
    if (core_->recording) {
        core_->Add(EventKind::VertexInput, "stream " + std::to_string(stream) + " " +
                                               Label(buffer) + " offset=" + std::to_string(offset) +
                                               " stride=" + std::to_string(stride));
    }
}

void DeviceImpl::SetIndices(IIndexBuffer* buffer) {
    std::lock_guard lock(core_->mutex);
    indices_ = Ref<IIndexBuffer>::Share(buffer);
    if (core_->recording) {
        core_->Add(EventKind::VertexInput, "indices " + Label(buffer));
    }
}

void DeviceImpl::SetVertexShader(IVertexShader* shader) {
    std::lock_guard lock(core_->mutex);
    vertexShader_ = Ref<IVertexShader>::Share(shader);
    if (core_->recording) {
        core_->Add(EventKind::Shader, "vertexshader " + Label(shader));
    }
}

void DeviceImpl::SetPixelShader(IPixelShader* shader) {
    std::lock_guard lock(core_->mutex);
    pixelShader_ = Ref<IPixelShader>::Share(shader);
    if (core_->recording) {
        core_->Add(EventKind::Shader, "pixelshader " + Label(shader));
    }
}

// start counts registers of four floats, not single floats. A call is refused as a whole, before
// anything is written, so a range that does not fit never changes part of the store.
void DeviceImpl::SetConstants(const char* kind, std::vector<float>& store, uint32_t start,
                              std::span<const float> values) {
    std::lock_guard lock(core_->mutex);
    // Widened before the multiplication, so that where size_t has 64 bits a huge start does not
    // wrap round to a small offset.
    const size_t first = static_cast<size_t>(start) * 4;
    // With the 1024 floats of the vertex store, eight values at c254 end at 1016 + 8 = 1024 and
    // fit; at c255 they would end at 1028 and are refused. A count that is not a multiple of four
    // is refused too.
    if (values.size() % 4 != 0 || first + values.size() > store.size()) {
        Refuse(std::string(kind) + " c" + std::to_string(start) + " refused");
        return;
    }
    std::copy(values.begin(), values.end(), store.begin() + static_cast<ptrdiff_t>(first));
    if (!core_->recording) {
        return;  // the text costs more than the copy
    }
    std::string text = std::string(kind) + " c" + std::to_string(start);
    for (size_t i = 0; i < values.size(); ++i) {
        // Opens a bracket at the first float of each register and closes it after the fourth, so
        // eight values from c4 read as "c4", then one group for c4 and one for c5.
        text += (i % 4 == 0 ? " (" : ",") + FloatText(values[i]) + (i % 4 == 3 ? ")" : "");
    }
    core_->Add(EventKind::Shader, std::move(text));
}

void DeviceImpl::SetVertexShaderConstantF(uint32_t start, std::span<const float> values) {
    SetConstants("vsconst", vsConstants_, start, values);
}

void DeviceImpl::SetPixelShaderConstantF(uint32_t start, std::span<const float> values) {
    SetConstants("psconst", psConstants_, start, values);
}

// Takes no lock and records no events. backBuffer_ and autoDepth_ are left alone, as are plain
// values such as render states, constants and lights.
void DeviceImpl::Unbind() {
    for (auto& t : textures_) {
        t.Reset();
    }
    for (auto& s : streams_) {
        // An empty binding also sets offset and stride back to 0, not just the buffer.
        s = {};
    }
    indices_.Reset();
    declaration_.Reset();
    vertexShader_.Reset();
    pixelShader_.Reset();
    // Empties slot 0 as well, which SetRenderTarget does not allow; ResetStates is what fills it
    // again.
    for (auto& rt : renderTargets_) {
        rt.Reset();
    }
    depth_.Reset();
}

// Writes the fields directly, so no events appear for the defaults and no lock is taken here.
void DeviceImpl::ResetStates() {
    // States not named below therefore start at 0; the list holds mainly those whose default is
    // something else.
    renderStates_.fill(0);
    // Takes enums and plain integers alike, which is why v has no fixed type.
    auto rs = [&](RenderState s, auto v) {
        renderStates_[static_cast<size_t>(s)] = static_cast<uint32_t>(v);
    };
    auto rsf = [&](RenderState s, float v) {
        // Keeps the bits of the float: 1.0f is stored as 0x3F800000, where a plain cast would
        // store 1.
        renderStates_[static_cast<size_t>(s)] = std::bit_cast<uint32_t>(v);
    };
    // Depth testing starts on only when the swap chain brought a depth buffer, so autoDepth_ must
    // be up to date before this runs.
    rs(RenderState::ZEnable, autoDepth_ ? 1 : 0);
    rs(RenderState::ZWriteEnable, 1);
    rs(RenderState::ZFunc, Compare::LessEqual);
    rs(RenderState::FillMode, Fill::Solid);
    rs(RenderState::ShadeMode, Shade::Gouraud);
    rs(RenderState::CullMode, Cull::CCW);
    rs(RenderState::Lighting, 1);
    rs(RenderState::LocalViewer, 1);
    rs(RenderState::ColorVertex, 1);
    rs(RenderState::DiffuseMaterialSource, MaterialSource::Color1);
    rs(RenderState::SpecularMaterialSource, MaterialSource::Color2);
    rs(RenderState::AmbientMaterialSource, MaterialSource::Material);
    rs(RenderState::EmissiveMaterialSource, MaterialSource::Material);
    rs(RenderState::SrcBlend, Blend::One);
    rs(RenderState::DestBlend, Blend::Zero);
    rs(RenderState::BlendOp, BlendOp::Add);
    rs(RenderState::BlendFactor, 0xFFFFFFFFu);
    rs(RenderState::AlphaFunc, Compare::Always);
    rs(RenderState::TextureFactor, 0xFFFFFFFFu);
    rs(RenderState::Clipping, 1);
    rs(RenderState::ColorWriteEnable, color_write::All);
    rs(RenderState::FogTableMode, Fog::None);
    rs(RenderState::FogVertexMode, Fog::None);
    rsf(RenderState::FogEnd, 1.0f);
    rsf(RenderState::FogDensity, 1.0f);
    rs(RenderState::StencilFunc, Compare::Always);
    rs(RenderState::StencilMask, 0xFFFFFFFFu);
    rs(RenderState::StencilWriteMask, 0xFFFFFFFFu);
    rsf(RenderState::PointSize, 1.0f);

    // Only stage 0 starts active, multiplying the texture colour with the current colour and
    // taking alpha from the texture. Later stages are disabled. Each stage reads the coordinate
    // set of its own number, so stage 2 uses set 2.
    for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        auto& s = stageStates_[stage];
        s.fill(0);
        auto set = [&](StageState st, uint32_t v) { s[static_cast<size_t>(st)] = v; };
        set(StageState::ColorOp,
            static_cast<uint32_t>(stage == 0 ? TextureOp::Modulate : TextureOp::Disable));
        set(StageState::ColorArg1, tex_arg::Texture);
        set(StageState::ColorArg2, tex_arg::Current);
        set(StageState::ColorArg0, tex_arg::Current);
        set(StageState::AlphaOp,
            static_cast<uint32_t>(stage == 0 ? TextureOp::SelectArg1 : TextureOp::Disable));
        set(StageState::AlphaArg1, tex_arg::Texture);
        set(StageState::AlphaArg2, tex_arg::Current);
        set(StageState::AlphaArg0, tex_arg::Current);
        set(StageState::ResultArg, tex_arg::Current);
        set(StageState::TexCoordIndex, stage);
    }
    for (auto& s : samplerStates_) {
        // Cleared first, so sampler states not set below are 0. Filtering starts at the nearest
        // texel with no mip levels.
        s.fill(0);
        s[static_cast<size_t>(SamplerState::MagFilter)] = static_cast<uint32_t>(Filter::Point);
        s[static_cast<size_t>(SamplerState::MinFilter)] = static_cast<uint32_t>(Filter::Point);
        s[static_cast<size_t>(SamplerState::MipFilter)] = static_cast<uint32_t>(Filter::None);
        s[static_cast<size_t>(SamplerState::MaxAnisotropy)] = 1;
    }
    transforms_.fill(Matrix{});
    // Values and both flag arrays are cleared together; a light left marked as set would make
    // GetLight report a blank light as a real one.
    lights_.fill(Light{});
    lightSet_.fill(false);
    lightOn_.fill(false);
    material_ = Material{};
    clipPlanes_.fill(math::Plane{});
    // Only the format is cleared here; the declaration is an object reference and is released by
    // Unbind.
    fvf_ = 0;
    std::fill(vsConstants_.begin(), vsConstants_.end(), 0.0f);
    std::fill(psConstants_.begin(), psConstants_.end(), 0.0f);
    // Takes a second reference to the device's own surface, so binding another target later does
    // not destroy the back buffer. Slots 1 to 3 are not touched.
    renderTargets_[0] = Ref<ISurface>(backBuffer_);
    // Leaves depth_ empty when there is no automatic depth buffer, in line with the ZEnable
    // default above.
    depth_ = Ref<ISurface>(autoDepth_);
    // Covers the whole back buffer with the depth range 0 to 1, as binding it through
    // SetRenderTarget would.
    viewport_ = Viewport{0, 0, params_.backBufferWidth, params_.backBufferHeight, 0, 1};
    // Rect has signed edges while the parameters are unsigned, hence the casts. Binding a new
    // render target does not move the scissor, unlike the viewport.
    scissor_ = Rect{0, 0, static_cast<int32_t>(params_.backBufferWidth),
                    static_cast<int32_t>(params_.backBufferHeight)};
}

}  // namespace plat::gfx::record
