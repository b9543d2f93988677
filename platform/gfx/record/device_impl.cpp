#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/gl/gl_backend.h"
#include "platform/gfx/names.h"
#include "platform/gfx/record/objects.h"
#include "platform/gfx/vertex_layout.h"

namespace plat::gfx {

std::string Label(const IResource* resource) {
    if (resource == nullptr) {
        return "none";
    }
    std::string label = std::string(Name(resource->Type())) + "#" + std::to_string(resource->Id());
    if (!resource->DebugName().empty()) {
        label += ":" + resource->DebugName();
    }
    return label;
}

RecordDevice* AsRecordDevice(IDevice* device) {
    return dynamic_cast<RecordDevice*>(device);
}

namespace record {
namespace {

std::string Vec3Text(math::Vec3 v) {
    return "(" + FloatText(v.x) + "," + FloatText(v.y) + "," + FloatText(v.z) + ")";
}

std::string ColorValueText(ColorValue c) {
    return "(" + FloatText(c.r) + "," + FloatText(c.g) + "," + FloatText(c.b) + "," +
           FloatText(c.a) + ")";
}

std::string TransformText(const Matrix& m) {
    return m == Matrix{} ? "identity" : MatrixText(m);
}

std::string RectText(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

std::string ClearFlagsText(uint32_t flags) {
    static constexpr FlagName kFlags[] = {
        {clear::Target, "Target"}, {clear::ZBuffer, "ZBuffer"}, {clear::Stencil, "Stencil"}};
    return FlagsText(flags, kFlags);
}

// Vertices of a draw as text, at most six of them.
std::string VerticesText(const RecordedDraw& draw) {
    const FvfLayout layout = DescribeFvf(draw.fvf);
    if (!layout.valid || draw.vertexCount == 0) {
        return {};
    }
    constexpr uint32_t kShown = 6;
    std::string text = " [";
    const uint32_t shown = std::min(draw.vertexCount, kShown);
    for (uint32_t i = 0; i < shown; ++i) {
        if (i > 0) {
            text += "; ";
        }
        const math::Vec4 p = draw.Position(i);
        text += "(" + FloatText(p.x) + "," + FloatText(p.y) + "," + FloatText(p.z);
        if (layout.pretransformed) {
            text += "," + FloatText(p.w);
        }
        text += ")";
        if (layout.normal >= 0) {
            math::Vec3 n;
            std::memcpy(&n, draw.vertices.data() + i * draw.stride + layout.normal, sizeof n);
            text += " n" + Vec3Text(n);
        }
        if (layout.diffuse >= 0) {
            text += " " + ColorText(draw.Diffuse(i));
        }
        for (uint32_t t = 0; t < layout.texCount; ++t) {
            const math::Vec2 uv = draw.TexCoord(i, t);
            text += " (" + FloatText(uv.x) + "," + FloatText(uv.y) + ")";
        }
    }
    if (draw.vertexCount > shown) {
        text += "; +" + std::to_string(draw.vertexCount - shown);
    }
    return text + "]";
}

std::string IndicesText(const std::vector<uint32_t>& indices) {
    constexpr size_t kShown = 12;
    std::string text = " idx[";
    for (size_t i = 0; i < std::min(indices.size(), kShown); ++i) {
        text += (i ? "," : "") + std::to_string(indices[i]);
    }
    if (indices.size() > kShown) {
        text += ",+" + std::to_string(indices.size() - kShown);
    }
    return text + "]";
}

enum class LostState : uint8_t { Ok, Lost, NotReset };

struct Stream {
    Ref<IVertexBuffer> buffer;
    uint32_t offset = 0;
    uint32_t stride = 0;
};

}  // namespace

class DeviceImpl final : public RecordDevice {
public:
    DeviceImpl(CorePtr core, uint32_t createFlags) : core_(std::move(core)), flags_(createFlags) {
        caps_ = core_->options.caps;
        for (auto& ramp : {&gamma_.red, &gamma_.green, &gamma_.blue}) {
            for (size_t i = 0; i < 256; ++i) {
                (*ramp)[i] = static_cast<uint16_t>(i * 257);
            }
        }
    }

    ~DeviceImpl() override {
        std::lock_guard lock(core_->mutex);
        Unbind();
        backBuffer_.Reset();
        autoDepth_.Reset();
        core_->device = nullptr;
    }

    // Makes the back buffer and depth buffer; false when the parameters cannot be met.
    bool MakeSwapChain(PresentParams& params) {
        uint32_t width = params.backBufferWidth;
        uint32_t height = params.backBufferHeight;
        if (width == 0 || height == 0) {
            if (params.deviceWindow == nullptr || params.deviceWindow->ClientWidth() <= 0 ||
                params.deviceWindow->ClientHeight() <= 0) {
                return false;
            }
            width = width == 0 ? static_cast<uint32_t>(params.deviceWindow->ClientWidth()) : width;
            height =
                height == 0 ? static_cast<uint32_t>(params.deviceWindow->ClientHeight()) : height;
        }
        if (params.enableAutoDepthStencil && !IsDepthFormat(params.autoDepthStencilFormat)) {
            return false;
        }
        const Format format = params.backBufferFormat == Format::Unknown
                                  ? core_->options.desktopFormat
                                  : params.backBufferFormat;
        params.backBufferWidth = width;
        params.backBufferHeight = height;
        params.backBufferCount = std::max(1u, params.backBufferCount);
        backBuffer_ = Ref<SurfaceImpl>::Adopt(new SurfaceImpl(core_, Pool::Default, format, width,
                                                              height, usage::RenderTarget,
                                                              params.lockableBackBuffer));
        backBuffer_->SetDebugName("backbuffer");
        autoDepth_.Reset();
        if (params.enableAutoDepthStencil) {
            autoDepth_ = Ref<SurfaceImpl>::Adopt(
                new SurfaceImpl(core_, Pool::Default, params.autoDepthStencilFormat, width, height,
                                usage::DepthStencil, false));
            autoDepth_->SetDebugName("depth");
        }
        params_ = params;
        // The swap chain keeps the window, not the caller's pointer to its own copy.
        ResetStates();
        return true;
    }

    // ---- Test side -------------------------------------------------------------------------

    std::vector<RecordedEvent> Events(size_t from) const override {
        std::lock_guard lock(core_->mutex);
        from = std::min(from, core_->events.size());
        return {core_->events.begin() + static_cast<ptrdiff_t>(from), core_->events.end()};
    }
    std::vector<std::string> Lines(size_t from) const override {
        std::vector<std::string> lines;
        for (const RecordedEvent& e : Events(from)) {
            lines.push_back(e.text);
        }
        return lines;
    }
    std::vector<std::string> Lines(EventKind kind, size_t from) const override {
        std::vector<std::string> lines;
        for (const RecordedEvent& e : Events(from)) {
            if (e.kind == kind) {
                lines.push_back(e.text);
            }
        }
        return lines;
    }
    std::string Dump(size_t from) const override {
        std::string text;
        for (const RecordedEvent& e : Events(from)) {
            text += e.text;
            text += '\n';
        }
        return text;
    }
    size_t Mark() const override {
        std::lock_guard lock(core_->mutex);
        return core_->events.size();
    }
    void ClearEvents() override {
        std::lock_guard lock(core_->mutex);
        core_->events.clear();
        core_->draws.clear();
    }
    std::vector<RecordedDraw> Draws(size_t fromEvent) const override {
        std::lock_guard lock(core_->mutex);
        std::vector<RecordedDraw> draws;
        for (size_t i = fromEvent; i < core_->events.size(); ++i) {
            if (core_->events[i].draw >= 0) {
                draws.push_back(core_->draws[static_cast<size_t>(core_->events[i].draw)]);
            }
        }
        return draws;
    }
    std::vector<std::string> LiveObjects(Pool pool) const override {
        std::lock_guard lock(core_->mutex);
        std::vector<std::string> labels;
        for (const auto& [id, entry] : core_->live) {
            if (entry.pool == pool && !entry.partOfContainer) {
                labels.push_back(Label(entry.object));
            }
        }
        return labels;
    }
    uint32_t LiveCount(ResourceType type) const override {
        std::lock_guard lock(core_->mutex);
        uint32_t n = 0;
        for (const auto& [id, entry] : core_->live) {
            n += entry.object->Type() == type && !entry.partOfContainer ? 1 : 0;
        }
        return n;
    }
    void SetRecording(bool on) override {
        std::lock_guard lock(core_->mutex);
        core_->recording = on;
    }
    void LoseDevice() override {
        std::lock_guard lock(core_->mutex);
        lost_ = LostState::Lost;
        core_->Add(EventKind::Reset, "device lost");
    }
    void AllowReset() override {
        std::lock_guard lock(core_->mutex);
        if (lost_ == LostState::Lost) {
            lost_ = LostState::NotReset;
        }
    }
    void FailNextResets(int n) override {
        std::lock_guard lock(core_->mutex);
        failResets_ = n;
    }
    void FailNextCreates(ResourceType type, int n) override {
        std::lock_guard lock(core_->mutex);
        core_->failCreates[static_cast<size_t>(type)] = n;
    }
    DeviceCaps& MutableCaps() override { return caps_; }

    // ---- Lifecycle -------------------------------------------------------------------------

    const DeviceCaps& GetCaps() const override { return caps_; }
    uint32_t CreateFlags() const override { return flags_; }

    Result TestCooperativeLevel() override {
        std::lock_guard lock(core_->mutex);
        switch (lost_) {
            case LostState::Ok:
                return Result::Ok;
            case LostState::Lost:
                return Result::DeviceLost;
            case LostState::NotReset:
                return Result::DeviceNotReset;
        }
        return Result::Ok;
    }

    Result Reset(PresentParams& params) override {
        std::lock_guard lock(core_->mutex);
        core_->Add(EventKind::Reset, "reset " + std::to_string(params.backBufferWidth) + "x" +
                                         std::to_string(params.backBufferHeight));
        if (lost_ == LostState::Lost) {
            core_->Add(EventKind::Refused, "reset refused: the device cannot be reset yet");
            return Result::DeviceLost;
        }
        inScene_ = false;
        Unbind();
        if (failResets_ > 0) {
            --failResets_;
            lost_ = LostState::NotReset;
            core_->Add(EventKind::Refused, "reset failed (injected)");
            return Result::Fail;
        }
        std::string outstanding;
        for (const auto& [id, entry] : core_->live) {
            const bool deviceOwned =
                (backBuffer_ && id == backBuffer_->Id()) || (autoDepth_ && id == autoDepth_->Id());
            if (entry.partOfContainer) {
                continue;
            }
            if (deviceOwned ? entry.object->RefCount() > 1 : entry.pool == Pool::Default) {
                outstanding += " " + Label(entry.object);
            } else if (entry.lost != nullptr && !*entry.lost) {
                outstanding += " " + Label(entry.object) + "(not lost)";
            }
        }
        if (!outstanding.empty()) {
            lost_ = LostState::NotReset;
            core_->Add(EventKind::Refused, "reset refused: still alive:" + outstanding);
            return Result::InvalidCall;
        }
        PresentParams chosen = params;
        if (!MakeSwapChain(chosen)) {
            lost_ = LostState::NotReset;
            core_->Add(EventKind::Refused, "reset refused: no usable window or depth format");
            return Result::InvalidCall;
        }
        params = chosen;
        lost_ = LostState::Ok;
        core_->Add(EventKind::Reset, "reset done " + std::to_string(params.backBufferWidth) + "x" +
                                         std::to_string(params.backBufferHeight));
        return Result::Ok;
    }

    PresentParams GetPresentParams() const override {
        std::lock_guard lock(core_->mutex);
        return params_;
    }

    Result BeginScene() override {
        std::lock_guard lock(core_->mutex);
        if (inScene_) {
            core_->Add(EventKind::Refused, "beginscene refused: already in a scene");
            return Result::InvalidCall;
        }
        inScene_ = true;
        core_->Add(EventKind::Scene, "beginscene");
        return Result::Ok;
    }

    Result EndScene() override {
        std::lock_guard lock(core_->mutex);
        if (!inScene_) {
            core_->Add(EventKind::Refused, "endscene refused: no scene");
            return Result::InvalidCall;
        }
        inScene_ = false;
        core_->Add(EventKind::Scene, "endscene");
        return Result::Ok;
    }

    Result Present() override {
        std::lock_guard lock(core_->mutex);
        if (inScene_) {
            core_->Add(EventKind::Refused, "present refused: inside a scene");
            return Result::InvalidCall;
        }
        if (lost_ != LostState::Ok) {
            core_->Add(EventKind::Present, "present lost");
            return Result::DeviceLost;
        }
        core_->Add(EventKind::Present, "present");
        return Result::Ok;
    }

    Result Clear(std::span<const Rect> rects, uint32_t flags, Color color, float z,
                 uint32_t stencil) override {
        std::lock_guard lock(core_->mutex);
        std::string text = "clear " + ClearFlagsText(flags) + " " + ColorText(color) +
                           " z=" + FloatText(z) + " stencil=" + std::to_string(stencil);
        for (const Rect& r : rects) {
            text += " " + RectText(r);
        }
        // A real device refuses to clear a depth or stencil buffer that is not there.
        const Format depthFormat = depth_ ? depth_->GetDesc().format : Format::Unknown;
        if (((flags & clear::ZBuffer) != 0 && !depth_) ||
            ((flags & clear::Stencil) != 0 && depthFormat != Format::D24S8)) {
            return Refuse(text + " refused: no such buffer");
        }
        core_->Add(EventKind::Clear, std::move(text));
        if ((flags & clear::Target) != 0 && renderTargets_[0]) {
            auto* target = static_cast<SurfaceImpl*>(renderTargets_[0].Get());
            const Rect whole{static_cast<int32_t>(viewport_.x), static_cast<int32_t>(viewport_.y),
                             static_cast<int32_t>(viewport_.x + viewport_.width),
                             static_cast<int32_t>(viewport_.y + viewport_.height)};
            if (rects.empty()) {
                target->Store().Fill(whole, color);
            }
            for (const Rect& r : rects) {
                target->Store().Fill(r, color);
            }
        }
        return Result::Ok;
    }

    GammaRamp GetGammaRamp(uint32_t) const override {
        std::lock_guard lock(core_->mutex);
        return gamma_;
    }

    void SetGammaRamp(uint32_t swapChain, bool calibrate, const GammaRamp& ramp) override {
        std::lock_guard lock(core_->mutex);
        gamma_ = ramp;
        auto channel = [](const std::array<uint16_t, 256>& c) {
            return std::to_string(c[0]) + "," + std::to_string(c[1]) + ",..," +
                   std::to_string(c[255]);
        };
        std::string text = "gamma " + std::to_string(swapChain) + (calibrate ? " calibrate" : "") +
                           " " + channel(ramp.red);
        if (ramp.green != ramp.red || ramp.blue != ramp.red) {
            text += " green " + channel(ramp.green) + " blue " + channel(ramp.blue);
        }
        core_->Add(EventKind::Gamma, std::move(text));
    }

    // ---- Creation --------------------------------------------------------------------------

    Ref<ITexture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t use,
                                Format format, Pool pool) override {
        std::lock_guard lock(core_->mutex);
        const std::string what = std::to_string(width) + "x" + std::to_string(height) +
                                 " levels=" + std::to_string(levels) + " " +
                                 std::string(Name(format)) + " " + std::string(Name(pool)) + " " +
                                 UsageText(use);
        const uint32_t full = width && height ? FullMipCount(width, height) : 0;
        const bool bad =
            width == 0 || height == 0 || width > caps_.maxTextureWidth ||
            height > caps_.maxTextureHeight || format == Format::Unknown ||
            format == Format::Index16 || format == Format::Index32 || levels > full ||
            ((use & (usage::RenderTarget | usage::DepthStencil)) != 0 && pool != Pool::Default) ||
            ((use & usage::DepthStencil) != 0) != IsDepthFormat(format);
        if (bad) {
            core_->Add(EventKind::Refused, "create tex refused: " + what);
            return nullptr;
        }
        if (core_->TakeInjectedFailure(ResourceType::Texture)) {
            return nullptr;
        }
        auto* t =
            new TextureImpl(core_, width, height, levels == 0 ? full : levels, use, format, pool);
        core_->Add(EventKind::Create, "create " + Label(t) + " " + what);
        return Ref<ITexture>::Adopt(t);
    }

    Ref<IVertexBuffer> CreateVertexBuffer(uint32_t length, uint32_t use, uint32_t fvfBits,
                                          Pool pool) override {
        std::lock_guard lock(core_->mutex);
        const std::string what = std::to_string(length) + " " + UsageText(use) + " " +
                                 FvfText(fvfBits) + " " + std::string(Name(pool));
        const FvfLayout layout = DescribeFvf(fvfBits);
        if (length == 0 || (fvfBits != 0 && (!layout.valid || length < layout.stride)) ||
            (use & (usage::RenderTarget | usage::DepthStencil)) != 0) {
            core_->Add(EventKind::Refused, "create vb refused: " + what);
            return nullptr;
        }
        if (core_->TakeInjectedFailure(ResourceType::VertexBuffer)) {
            return nullptr;
        }
        auto* vb = new VertexBufferImpl(core_, {length, use, fvfBits, pool});
        core_->Add(EventKind::Create, "create " + Label(vb) + " " + what);
        return Ref<IVertexBuffer>::Adopt(vb);
    }

    Ref<IIndexBuffer> CreateIndexBuffer(uint32_t length, uint32_t use, Format format,
                                        Pool pool) override {
        std::lock_guard lock(core_->mutex);
        const std::string what = std::to_string(length) + " " + UsageText(use) + " " +
                                 std::string(Name(format)) + " " + std::string(Name(pool));
        if (length == 0 || (format != Format::Index16 && format != Format::Index32)) {
            core_->Add(EventKind::Refused, "create ib refused: " + what);
            return nullptr;
        }
        if (core_->TakeInjectedFailure(ResourceType::IndexBuffer)) {
            return nullptr;
        }
        auto* ib = new IndexBufferImpl(core_, {length, use, format, pool});
        core_->Add(EventKind::Create, "create " + Label(ib) + " " + what);
        return Ref<IIndexBuffer>::Adopt(ib);
    }

    Ref<ISurface> MakeSurface(const char* kind, uint32_t width, uint32_t height, Format format,
                              Pool pool, uint32_t use, bool lockable, bool formatOk) {
        const std::string what = std::string(kind) + " " + std::to_string(width) + "x" +
                                 std::to_string(height) + " " + std::string(Name(format)) + " " +
                                 std::string(Name(pool));
        if (width == 0 || height == 0 || !formatOk) {
            core_->Add(EventKind::Refused, "create surf refused: " + what);
            return nullptr;
        }
        if (core_->TakeInjectedFailure(ResourceType::Surface)) {
            return nullptr;
        }
        auto* s = new SurfaceImpl(core_, pool, format, width, height, use, lockable);
        core_->Add(EventKind::Create, "create " + Label(s) + " " + what);
        return Ref<ISurface>::Adopt(s);
    }

    Ref<ISurface> CreateRenderTarget(uint32_t width, uint32_t height, Format format,
                                     bool lockable) override {
        std::lock_guard lock(core_->mutex);
        return MakeSurface("rendertarget", width, height, format, Pool::Default,
                           usage::RenderTarget, lockable,
                           BytesPerPixel(format) != 0 && !IsDepthFormat(format));
    }

    Ref<ISurface> CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                            bool) override {
        std::lock_guard lock(core_->mutex);
        return MakeSurface("depthstencil", width, height, format, Pool::Default,
                           usage::DepthStencil, false, IsDepthFormat(format));
    }

    Ref<ISurface> CreateOffscreenPlainSurface(uint32_t width, uint32_t height, Format format,
                                              Pool pool) override {
        std::lock_guard lock(core_->mutex);
        return MakeSurface(
            "offscreen", width, height, format, pool, usage::None, true,
            format != Format::Unknown && !IsDepthFormat(format) && pool != Pool::Managed);
    }

    Ref<IVertexDeclaration> CreateVertexDeclaration(
        std::span<const VertexElement> elements) override {
        std::lock_guard lock(core_->mutex);
        std::string what = "[";
        for (size_t i = 0; i < elements.size(); ++i) {
            const VertexElement& e = elements[i];
            what += (i ? " " : "") + std::to_string(e.stream) + ":" + std::to_string(e.offset) +
                    ":" + std::to_string(static_cast<int>(e.type)) + ":" +
                    std::to_string(static_cast<int>(e.usage)) + std::to_string(e.usageIndex);
        }
        what += "]";
        if (elements.empty()) {
            core_->Add(EventKind::Refused, "create decl refused: empty");
            return nullptr;
        }
        if (core_->TakeInjectedFailure(ResourceType::VertexDeclaration)) {
            return nullptr;
        }
        auto* d = new DeclarationImpl(core_, elements);
        core_->Add(EventKind::Create, "create " + Label(d) + " " + what);
        return Ref<IVertexDeclaration>::Adopt(d);
    }

    // "vs_1_1" or "ps_2_0" at the start of the text (after blanks and comments).
    static bool ParseVersion(std::string_view text, std::string_view prefix,
                             ShaderVersion& version) {
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n') {
                ++i;
            } else if (text.substr(i, 2) == "//" || text[i] == ';') {
                while (i < text.size() && text[i] != '\n') {
                    ++i;
                }
            } else {
                break;
            }
        }
        text = text.substr(i);
        if (text.size() < 6 || text.substr(0, 3) != prefix || text[3] < '0' || text[3] > '9' ||
            text[4] != '_' || text[5] < '0' || text[5] > '9') {
            return false;
        }
        version = {static_cast<uint8_t>(text[3] - '0'), static_cast<uint8_t>(text[5] - '0')};
        return true;
    }

    template <typename Interface>
    Ref<Interface> MakeShader(ResourceType type, std::string_view source, std::string* errors,
                              std::string_view prefix, ShaderVersion supported) {
        std::lock_guard lock(core_->mutex);
        ShaderVersion version;
        std::string error;
        if (!ParseVersion(source, prefix, version)) {
            error = "no " + std::string(prefix) + "x_y version line";
        } else if (version > supported) {
            error = std::string(prefix) + std::to_string(version.major) + "_" +
                    std::to_string(version.minor) + " is above the device's " +
                    std::to_string(supported.major) + "." + std::to_string(supported.minor);
        }
        if (!error.empty()) {
            if (errors != nullptr) {
                *errors = error;
            }
            core_->Add(EventKind::Refused,
                       "create " + std::string(Name(type)) + " refused: " + error);
            return nullptr;
        }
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
        return Ref<Interface>::Adopt(s);
    }

    Ref<IVertexShader> CreateVertexShader(std::string_view assembly, std::string* errors) override {
        return MakeShader<IVertexShader>(ResourceType::VertexShader, assembly, errors, "vs_",
                                         caps_.vertexShaderVersion);
    }

    Ref<IPixelShader> CreatePixelShader(std::string_view assembly, std::string* errors) override {
        return MakeShader<IPixelShader>(ResourceType::PixelShader, assembly, errors, "ps_",
                                        caps_.pixelShaderVersion);
    }

    Ref<IEffect> CreateEffect(std::span<const uint8_t> source, std::string* errors) override {
        std::lock_guard lock(core_->mutex);
        if (source.empty()) {
            if (errors != nullptr) {
                *errors = "empty effect";
            }
            core_->Add(EventKind::Refused, "create fx refused: empty");
            return nullptr;
        }
        if (core_->TakeInjectedFailure(ResourceType::Effect)) {
            if (errors != nullptr) {
                *errors = "creation failed";
            }
            return nullptr;
        }
        auto* e = new EffectImpl(core_, source.size(), core_->options.effectPassCount);
        core_->Add(EventKind::Create,
                   "create " + Label(e) + " " + std::to_string(source.size()) + " bytes");
        return Ref<IEffect>::Adopt(e);
    }

    Ref<IFont> CreateFont(const FontDesc& desc) override {
        std::lock_guard lock(core_->mutex);
        if (desc.face.empty() || desc.height == 0) {
            core_->Add(EventKind::Refused, "create font refused");
            return nullptr;
        }
        if (core_->TakeInjectedFailure(ResourceType::Font)) {
            return nullptr;
        }
        auto* f = new FontImpl(core_, desc);
        core_->Add(EventKind::Create,
                   "create " + Label(f) + " " + desc.face + " " + std::to_string(desc.height) +
                       " weight " + std::to_string(desc.weight) + (desc.italic ? " italic" : ""));
        return Ref<IFont>::Adopt(f);
    }

    // ---- Surfaces and copies ---------------------------------------------------------------

    Ref<ISurface> GetBackBuffer(uint32_t swapChain, uint32_t index) override {
        std::lock_guard lock(core_->mutex);
        if (swapChain != 0 || index >= params_.backBufferCount) {
            return nullptr;
        }
        return Ref<ISurface>(backBuffer_);
    }

    Result SetRenderTarget(uint32_t index, ISurface* surface) override {
        std::lock_guard lock(core_->mutex);
        if (index >= renderTargets_.size() || (index == 0 && surface == nullptr) ||
            (surface != nullptr && (surface->GetDesc().usage & usage::RenderTarget) == 0)) {
            core_->Add(EventKind::Refused,
                       "rendertarget " + std::to_string(index) + " " + Label(surface) + " refused");
            return Result::InvalidCall;
        }
        renderTargets_[index] = Ref<ISurface>::Share(surface);
        core_->Add(EventKind::Target,
                   "rendertarget " + std::to_string(index) + " " + Label(surface));
        if (index == 0) {
            // A new first target resets the viewport to cover it, as devices do.
            const SurfaceDesc d = surface->GetDesc();
            viewport_ = Viewport{0, 0, d.width, d.height, 0, 1};
        }
        return Result::Ok;
    }

    Ref<ISurface> GetRenderTarget(uint32_t index) override {
        std::lock_guard lock(core_->mutex);
        return index < renderTargets_.size() ? renderTargets_[index] : nullptr;
    }

    Result SetDepthStencilSurface(ISurface* surface) override {
        std::lock_guard lock(core_->mutex);
        if (surface != nullptr && (surface->GetDesc().usage & usage::DepthStencil) == 0) {
            core_->Add(EventKind::Refused, "depthstencil " + Label(surface) + " refused");
            return Result::InvalidCall;
        }
        depth_ = Ref<ISurface>::Share(surface);
        core_->Add(EventKind::Target, "depthstencil " + Label(surface));
        return Result::Ok;
    }

    Ref<ISurface> GetDepthStencilSurface() override {
        std::lock_guard lock(core_->mutex);
        return depth_;
    }

    static Rect Whole(const PixelStore& s) {
        return {0, 0, static_cast<int32_t>(s.width), static_cast<int32_t>(s.height)};
    }

    static bool Inside(const Rect& r, const PixelStore& s) {
        return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
               r.right <= static_cast<int32_t>(s.width) &&
               r.bottom <= static_cast<int32_t>(s.height);
    }

    // Nearest-texel copy between stores of the same pixel size.
    static void CopyPixels(PixelStore& src, const Rect& sr, PixelStore& dst, const Rect& dr) {
        const uint32_t bpp = BytesPerPixel(src.format);
        if (bpp == 0 || bpp != BytesPerPixel(dst.format)) {
            return;
        }
        const uint8_t* s = src.Data();
        uint8_t* d = dst.Data();
        ++dst.version;
        for (int32_t y = 0; y < dr.Height(); ++y) {
            const int32_t sy = sr.top + y * sr.Height() / dr.Height();
            for (int32_t x = 0; x < dr.Width(); ++x) {
                const int32_t sx = sr.left + x * sr.Width() / dr.Width();
                std::memcpy(d + static_cast<size_t>(dr.top + y) * dst.pitch +
                                static_cast<size_t>(dr.left + x) * bpp,
                            s + static_cast<size_t>(sy) * src.pitch + static_cast<size_t>(sx) * bpp,
                            bpp);
            }
        }
    }

    Result Refuse(std::string text) {
        core_->Add(EventKind::Refused, std::move(text));
        return Result::InvalidCall;
    }

    Result StretchRect(ISurface* source, const Rect* sourceRect, ISurface* dest,
                       const Rect* destRect, Filter filter) override {
        std::lock_guard lock(core_->mutex);
        if (source == nullptr || dest == nullptr) {
            return Refuse("stretchrect refused: no surface");
        }
        auto* src = static_cast<SurfaceImpl*>(source);
        auto* dst = static_cast<SurfaceImpl*>(dest);
        const Rect sr = sourceRect ? *sourceRect : Whole(src->Store());
        const Rect dr = destRect ? *destRect : Whole(dst->Store());
        std::string text = "stretchrect " + Label(source) + RectText(sr) + " -> " + Label(dest) +
                           RectText(dr) + " " + std::string(Name(filter));
        if (src->GetPool() != Pool::Default || dst->GetPool() != Pool::Default ||
            !Inside(sr, src->Store()) || !Inside(dr, dst->Store()) ||
            (dst->Usage() & usage::RenderTarget) == 0) {
            return Refuse(text + " refused");
        }
        CopyPixels(src->Store(), sr, dst->Store(), dr);
        core_->Add(EventKind::Copy, std::move(text));
        return Result::Ok;
    }

    Result UpdateSurface(ISurface* source, const Rect* sourceRect, ISurface* dest,
                         const Point* destPoint) override {
        std::lock_guard lock(core_->mutex);
        if (source == nullptr || dest == nullptr) {
            return Refuse("updatesurface refused: no surface");
        }
        auto* src = static_cast<SurfaceImpl*>(source);
        auto* dst = static_cast<SurfaceImpl*>(dest);
        const Rect sr = sourceRect ? *sourceRect : Whole(src->Store());
        const Point at = destPoint ? *destPoint : Point{0, 0};
        const Rect dr{at.x, at.y, at.x + sr.Width(), at.y + sr.Height()};
        std::string text =
            "updatesurface " + Label(source) + RectText(sr) + " -> " + Label(dest) + RectText(dr);
        if (src->GetPool() != Pool::SystemMem || dst->GetPool() != Pool::Default ||
            src->Store().format != dst->Store().format || !Inside(sr, src->Store()) ||
            !Inside(dr, dst->Store())) {
            return Refuse(text + " refused");
        }
        CopyPixels(src->Store(), sr, dst->Store(), dr);
        core_->Add(EventKind::Copy, std::move(text));
        return Result::Ok;
    }

    Result GetRenderTargetData(ISurface* renderTarget, ISurface* dest) override {
        std::lock_guard lock(core_->mutex);
        if (renderTarget == nullptr || dest == nullptr) {
            return Refuse("getrendertargetdata refused: no surface");
        }
        auto* src = static_cast<SurfaceImpl*>(renderTarget);
        auto* dst = static_cast<SurfaceImpl*>(dest);
        std::string text = "getrendertargetdata " + Label(renderTarget) + " -> " + Label(dest);
        if ((src->Usage() & usage::RenderTarget) == 0 || dst->GetPool() != Pool::SystemMem ||
            src->Store().format != dst->Store().format ||
            src->Store().width != dst->Store().width ||
            src->Store().height != dst->Store().height) {
            return Refuse(text + " refused");
        }
        CopyPixels(src->Store(), Whole(src->Store()), dst->Store(), Whole(dst->Store()));
        core_->Add(EventKind::Copy, std::move(text));
        return Result::Ok;
    }

    Result ColorFill(ISurface* surface, const Rect* rect, Color color) override {
        std::lock_guard lock(core_->mutex);
        if (surface == nullptr) {
            return Refuse("colorfill refused: no surface");
        }
        auto* s = static_cast<SurfaceImpl*>(surface);
        const Rect r = rect ? *rect : Whole(s->Store());
        std::string text = "colorfill " + Label(surface) + RectText(r) + " " + ColorText(color);
        if (s->GetPool() != Pool::Default || !Inside(r, s->Store())) {
            return Refuse(text + " refused");
        }
        s->Store().Fill(r, color);
        core_->Add(EventKind::Copy, std::move(text));
        return Result::Ok;
    }

    // ---- Fixed-pipeline state --------------------------------------------------------------

    void SetViewport(const Viewport& v) override {
        std::lock_guard lock(core_->mutex);
        viewport_ = v;
        core_->Add(EventKind::Viewport, "viewport " + std::to_string(v.x) + " " +
                                            std::to_string(v.y) + " " + std::to_string(v.width) +
                                            " " + std::to_string(v.height) + " " +
                                            FloatText(v.minZ) + " " + FloatText(v.maxZ));
    }
    Viewport GetViewport() const override {
        std::lock_guard lock(core_->mutex);
        return viewport_;
    }
    void SetScissorRect(const Rect& r) override {
        std::lock_guard lock(core_->mutex);
        scissor_ = r;
        if (core_->recording) {  // no text to build for a run that keeps none
            core_->Add(EventKind::Scissor, "scissor " + RectText(r));
        }
    }
    Rect GetScissorRect() const override {
        std::lock_guard lock(core_->mutex);
        return scissor_;
    }
    void SetTransform(TransformType type, const Matrix& m) override {
        std::lock_guard lock(core_->mutex);
        transforms_[static_cast<size_t>(type)] = m;
        core_->Add(EventKind::Transform,
                   "transform " + std::string(Name(type)) + " " + TransformText(m));
    }
    Matrix GetTransform(TransformType type) const override {
        std::lock_guard lock(core_->mutex);
        return transforms_[static_cast<size_t>(type)];
    }
    Result SetLight(uint32_t index, const Light& l) override {
        std::lock_guard lock(core_->mutex);
        if (index >= kMaxLights) {
            return Refuse("light " + std::to_string(index) + " refused");
        }
        lights_[index] = l;
        lightSet_[index] = true;
        std::string text = "light " + std::to_string(index) + " " + std::string(Name(l.type)) +
                           " diffuse=" + ColorValueText(l.diffuse) +
                           " specular=" + ColorValueText(l.specular) +
                           " ambient=" + ColorValueText(l.ambient);
        if (l.type != LightType::Point) {
            text += " dir=" + Vec3Text(l.direction);
        }
        if (l.type != LightType::Directional) {
            text += " pos=" + Vec3Text(l.position) + " range=" + FloatText(l.range) +
                    " falloff=" + FloatText(l.falloff) + " atten=(" + FloatText(l.attenuation0) +
                    "," + FloatText(l.attenuation1) + "," + FloatText(l.attenuation2) + ")";
        }
        if (l.type == LightType::Spot) {
            text += " theta=" + FloatText(l.theta) + " phi=" + FloatText(l.phi);
        }
        core_->Add(EventKind::Light, std::move(text));
        return Result::Ok;
    }
    Result GetLight(uint32_t index, Light& l) const override {
        std::lock_guard lock(core_->mutex);
        if (index >= kMaxLights || !lightSet_[index]) {
            return Result::InvalidCall;
        }
        l = lights_[index];
        return Result::Ok;
    }
    Result LightEnable(uint32_t index, bool enable) override {
        std::lock_guard lock(core_->mutex);
        if (index >= kMaxLights) {
            return Refuse("lightenable " + std::to_string(index) + " refused");
        }
        if (!lightSet_[index]) {
            // Enabling a light never set gives the default white directional light.
            lights_[index] = Light{};
            lights_[index].diffuse = {1, 1, 1, 0};
            lightSet_[index] = true;
        }
        lightOn_[index] = enable;
        core_->Add(EventKind::Light,
                   "lightenable " + std::to_string(index) + (enable ? " true" : " false"));
        return Result::Ok;
    }
    bool GetLightEnable(uint32_t index) const override {
        std::lock_guard lock(core_->mutex);
        return index < kMaxLights && lightOn_[index];
    }
    void SetMaterial(const Material& m) override {
        std::lock_guard lock(core_->mutex);
        material_ = m;
        core_->Add(EventKind::Material,
                   "material diffuse=" + ColorValueText(m.diffuse) + " ambient=" +
                       ColorValueText(m.ambient) + " specular=" + ColorValueText(m.specular) +
                       " emissive=" + ColorValueText(m.emissive) + " power=" + FloatText(m.power));
    }
    Material GetMaterial() const override {
        std::lock_guard lock(core_->mutex);
        return material_;
    }
    Result SetClipPlane(uint32_t index, const math::Plane& p) override {
        std::lock_guard lock(core_->mutex);
        if (index >= caps_.maxUserClipPlanes || index >= kMaxUserClipPlanes) {
            return Refuse("clipplane " + std::to_string(index) + " refused");
        }
        clipPlanes_[index] = p;
        core_->Add(EventKind::ClipPlane, "clipplane " + std::to_string(index) + " (" +
                                             FloatText(p.a) + "," + FloatText(p.b) + "," +
                                             FloatText(p.c) + "," + FloatText(p.d) + ")");
        return Result::Ok;
    }
    math::Plane GetClipPlane(uint32_t index) const override {
        std::lock_guard lock(core_->mutex);
        return index < kMaxUserClipPlanes ? clipPlanes_[index] : math::Plane{};
    }

    void SetRenderState(RenderState state, uint32_t value) override {
        std::lock_guard lock(core_->mutex);
        const auto i = static_cast<size_t>(state);
        if (i >= renderStates_.size()) {
            Refuse("rs refused: unknown state");
            return;
        }
        renderStates_[i] = value;
        if (core_->recording) {
            core_->Add(EventKind::RenderState,
                       "rs " + std::string(Name(state)) + "=" + RenderStateValueText(state, value));
        }
    }
    uint32_t GetRenderState(RenderState state) const override {
        std::lock_guard lock(core_->mutex);
        const auto i = static_cast<size_t>(state);
        return i < renderStates_.size() ? renderStates_[i] : 0;
    }
    void SetTextureStageState(uint32_t stage, StageState state, uint32_t value) override {
        std::lock_guard lock(core_->mutex);
        const auto i = static_cast<size_t>(state);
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
    uint32_t GetTextureStageState(uint32_t stage, StageState state) const override {
        std::lock_guard lock(core_->mutex);
        const auto i = static_cast<size_t>(state);
        return stage < kMaxTextureStages && i < kStageStateCount ? stageStates_[stage][i] : 0;
    }
    void SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override {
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
    uint32_t GetSamplerState(uint32_t sampler, SamplerState state) const override {
        std::lock_guard lock(core_->mutex);
        const auto i = static_cast<size_t>(state);
        return sampler < kMaxSamplers && i < kSamplerStateCount ? samplerStates_[sampler][i] : 0;
    }
    void SetTexture(uint32_t stage, ITexture* texture) override {
        std::lock_guard lock(core_->mutex);
        if (stage >= kMaxSamplers) {
            Refuse("texture " + std::to_string(stage) + " refused");
            return;
        }
        textures_[stage] = Ref<ITexture>::Share(texture);
        if (core_->recording) {
            core_->Add(EventKind::Texture,
                       "texture " + std::to_string(stage) + " " + Label(texture));
        }
    }
    Ref<ITexture> GetTexture(uint32_t stage) const override {
        std::lock_guard lock(core_->mutex);
        return stage < kMaxSamplers ? textures_[stage] : nullptr;
    }

    // ---- Vertex input and programs ---------------------------------------------------------

    void SetFVF(uint32_t value) override {
        std::lock_guard lock(core_->mutex);
        fvf_ = value;
        declaration_.Reset();
        if (core_->recording) {
            core_->Add(EventKind::VertexInput, "fvf " + FvfText(value));
        }
    }
    uint32_t GetFVF() const override {
        std::lock_guard lock(core_->mutex);
        return fvf_;
    }
    void SetVertexDeclaration(IVertexDeclaration* d) override {
        std::lock_guard lock(core_->mutex);
        declaration_ = Ref<IVertexDeclaration>::Share(d);
        if (d != nullptr) {
            fvf_ = 0;
        }
        core_->Add(EventKind::VertexInput, "decl " + Label(d));
    }
    Ref<IVertexDeclaration> GetVertexDeclaration() const override {
        std::lock_guard lock(core_->mutex);
        return declaration_;
    }
    void SetStreamSource(uint32_t stream, IVertexBuffer* buffer, uint32_t offset,
                         uint32_t stride) override {
        std::lock_guard lock(core_->mutex);
        if (stream >= streams_.size()) {
            Refuse("stream " + std::to_string(stream) + " refused");
            return;
        }
        streams_[stream] = {Ref<IVertexBuffer>::Share(buffer), offset, stride};
        core_->Add(EventKind::VertexInput, "stream " + std::to_string(stream) + " " +
                                               Label(buffer) + " offset=" + std::to_string(offset) +
                                               " stride=" + std::to_string(stride));
    }
    void SetIndices(IIndexBuffer* buffer) override {
        std::lock_guard lock(core_->mutex);
        indices_ = Ref<IIndexBuffer>::Share(buffer);
        core_->Add(EventKind::VertexInput, "indices " + Label(buffer));
    }
    void SetVertexShader(IVertexShader* shader) override {
        std::lock_guard lock(core_->mutex);
        vertexShader_ = Ref<IVertexShader>::Share(shader);
        core_->Add(EventKind::Shader, "vertexshader " + Label(shader));
    }
    void SetPixelShader(IPixelShader* shader) override {
        std::lock_guard lock(core_->mutex);
        pixelShader_ = Ref<IPixelShader>::Share(shader);
        core_->Add(EventKind::Shader, "pixelshader " + Label(shader));
    }
    void SetConstants(const char* kind, std::vector<float>& store, uint32_t start,
                      std::span<const float> values) {
        std::lock_guard lock(core_->mutex);
        const size_t first = static_cast<size_t>(start) * 4;
        if (values.size() % 4 != 0 || first + values.size() > store.size()) {
            Refuse(std::string(kind) + " c" + std::to_string(start) + " refused");
            return;
        }
        std::copy(values.begin(), values.end(), store.begin() + static_cast<ptrdiff_t>(first));
        std::string text = std::string(kind) + " c" + std::to_string(start);
        for (size_t i = 0; i < values.size(); ++i) {
            text += (i % 4 == 0 ? " (" : ",") + FloatText(values[i]) + (i % 4 == 3 ? ")" : "");
        }
        core_->Add(EventKind::Shader, std::move(text));
    }
    void SetVertexShaderConstantF(uint32_t start, std::span<const float> values) override {
        SetConstants("vsconst", vsConstants_, start, values);
    }
    void SetPixelShaderConstantF(uint32_t start, std::span<const float> values) override {
        SetConstants("psconst", psConstants_, start, values);
    }

    // ---- Drawing ---------------------------------------------------------------------------

    // The stride the vertex format needs, or 0 with the reason recorded.
    uint32_t FormatStride(std::string_view what) {
        if (!inScene_) {
            Refuse(std::string(what) + " refused: outside a scene");
            return 0;
        }
        if (declaration_) {
            return static_cast<DeclarationImpl*>(declaration_.Get())->StreamStride(0);
        }
        const FvfLayout layout = DescribeFvf(fvf_);
        if (!layout.valid) {
            Refuse(std::string(what) + " refused: no usable vertex format (" + FvfText(fvf_) + ")");
            return 0;
        }
        return layout.stride;
    }

    RecordedDraw NewDraw(PrimitiveType type, uint32_t primCount, uint32_t stride) const {
        RecordedDraw d;
        d.type = type;
        d.primCount = primCount;
        d.fvf = declaration_ ? 0 : fvf_;
        d.declaration = declaration_ ? declaration_->Id() : 0;
        d.stride = stride;
        for (size_t i = 0; i < kMaxTextureStages; ++i) {
            d.textures[i] = textures_[i] ? textures_[i]->Id() : 0;
        }
        d.vertexShader = vertexShader_ ? vertexShader_->Id() : 0;
        d.pixelShader = pixelShader_ ? pixelShader_->Id() : 0;
        return d;
    }

    void Record(RecordedDraw draw, const std::string& source) {
        if (!core_->recording) {
            return;
        }
        std::string text =
            "draw " + std::string(Name(draw.type)) + " " + std::to_string(draw.primCount) + " " +
            (draw.declaration ? "decl#" + std::to_string(draw.declaration) : FvfText(draw.fvf));
        text += source;
        for (size_t i = 0; i < kMaxTextureStages; ++i) {
            if (draw.textures[i] != 0) {
                text += " t" + std::to_string(i) + "=" + Label(textures_[i].Get());
            }
        }
        if (draw.vertexShader) {
            text += " " + Label(vertexShader_.Get());
        }
        if (draw.pixelShader) {
            text += " " + Label(pixelShader_.Get());
        }
        if (draw.indexed) {
            text += IndicesText(draw.indices);
        }
        text += VerticesText(draw);
        core_->AddDraw(std::move(text), std::move(draw));
    }

    // Reads primCount's worth of indices and checks each against the declared range.
    bool ReadIndices(const uint8_t* data, Format format, uint32_t count, uint32_t minIndex,
                     uint32_t numVertices, std::vector<uint32_t>& out, std::string_view what) {
        const uint32_t size = format == Format::Index32 ? 4 : 2;
        out.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t index = 0;
            std::memcpy(&index, data + static_cast<size_t>(i) * size, size);
            if (index < minIndex || index - minIndex >= numVertices) {
                Refuse(std::string(what) + " refused: index " + std::to_string(index) +
                       " outside " + std::to_string(minIndex) + "+" + std::to_string(numVertices));
                return false;
            }
            out[i] = index - minIndex;
        }
        return true;
    }

    Result DrawPrimitiveUP(PrimitiveType type, uint32_t primCount, const void* vertices,
                           uint32_t stride) override {
        std::lock_guard lock(core_->mutex);
        const uint32_t need = FormatStride("draw");
        // The user-memory draws leave stream 0 unset.
        streams_[0] = {};
        if (need == 0) {
            return Result::InvalidCall;
        }
        if (vertices == nullptr || primCount == 0 || stride < need) {
            return Refuse("draw refused: " + std::to_string(primCount) + " primitives, stride " +
                          std::to_string(stride) + " for a format of " + std::to_string(need));
        }
        if (!core_->recording) {
            return Result::Ok;
        }
        RecordedDraw d = NewDraw(type, primCount, stride);
        d.userMemory = true;
        d.vertexCount = VertexCountOf(type, primCount);
        const auto* bytes = static_cast<const uint8_t*>(vertices);
        d.vertices.assign(bytes, bytes + static_cast<size_t>(d.vertexCount) * stride);
        Record(std::move(d), "");
        return Result::Ok;
    }

    Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                  uint32_t primCount, const void* indices, Format indexFormat,
                                  const void* vertices, uint32_t stride) override {
        std::lock_guard lock(core_->mutex);
        const uint32_t need = FormatStride("draw");
        streams_[0] = {};
        indices_.Reset();
        if (need == 0) {
            return Result::InvalidCall;
        }
        if (vertices == nullptr || indices == nullptr || primCount == 0 || numVertices == 0 ||
            stride < need || (indexFormat != Format::Index16 && indexFormat != Format::Index32)) {
            return Refuse("draw refused: bad indexed user-memory draw");
        }
        RecordedDraw d = NewDraw(type, primCount, stride);
        d.userMemory = true;
        d.indexed = true;
        if (!ReadIndices(static_cast<const uint8_t*>(indices), indexFormat,
                         VertexCountOf(type, primCount), minIndex, numVertices, d.indices,
                         "draw")) {
            return Result::InvalidCall;
        }
        d.vertexCount = numVertices;
        const auto* bytes =
            static_cast<const uint8_t*>(vertices) + static_cast<size_t>(minIndex) * stride;
        if (core_->recording) {
            d.vertices.assign(bytes, bytes + static_cast<size_t>(numVertices) * stride);
        }
        Record(std::move(d), "");
        return Result::Ok;
    }

    Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primCount) override {
        std::lock_guard lock(core_->mutex);
        if (FormatStride("draw") == 0) {
            return Result::InvalidCall;
        }
        const Stream& s = streams_[0];
        if (!s.buffer || s.stride == 0 || primCount == 0) {
            return Refuse("draw refused: no vertex buffer on stream 0");
        }
        const auto& bytes = static_cast<VertexBufferImpl*>(s.buffer.Get())->Bytes();
        const uint32_t count = VertexCountOf(type, primCount);
        const uint64_t begin = s.offset + static_cast<uint64_t>(startVertex) * s.stride;
        const uint64_t end = begin + static_cast<uint64_t>(count) * s.stride;
        if (end > bytes.size()) {
            return Refuse("draw refused: reads " + std::to_string(begin) + ".." +
                          std::to_string(end) + " of " + Label(s.buffer.Get()) + " (" +
                          std::to_string(bytes.size()) + " bytes)");
        }
        RecordedDraw d = NewDraw(type, primCount, s.stride);
        d.vertexCount = count;
        if (core_->recording) {
            d.vertices.assign(bytes.begin() + static_cast<ptrdiff_t>(begin),
                              bytes.begin() + static_cast<ptrdiff_t>(end));
        }
        Record(std::move(d), " from " + Label(s.buffer.Get()) + "@" + std::to_string(startVertex));
        return Result::Ok;
    }

    Result DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                uint32_t numVertices, uint32_t startIndex,
                                uint32_t primCount) override {
        std::lock_guard lock(core_->mutex);
        if (FormatStride("draw") == 0) {
            return Result::InvalidCall;
        }
        const Stream& s = streams_[0];
        if (!s.buffer || s.stride == 0 || !indices_ || primCount == 0 || numVertices == 0) {
            return Refuse("draw refused: no vertex or index buffer");
        }
        const auto* ib = static_cast<IndexBufferImpl*>(indices_.Get());
        const uint32_t indexSize = ib->GetDesc().format == Format::Index32 ? 4 : 2;
        const uint32_t count = VertexCountOf(type, primCount);
        const uint64_t indexEnd = (static_cast<uint64_t>(startIndex) + count) * indexSize;
        if (indexEnd > ib->Bytes().size()) {
            return Refuse("draw refused: reads past " + Label(ib));
        }
        const auto& bytes = static_cast<VertexBufferImpl*>(s.buffer.Get())->Bytes();
        const int64_t first = static_cast<int64_t>(baseVertex) + minIndex;
        const int64_t begin = static_cast<int64_t>(s.offset) + first * s.stride;
        const int64_t end = begin + static_cast<int64_t>(numVertices) * s.stride;
        if (first < 0 || end > static_cast<int64_t>(bytes.size())) {
            return Refuse("draw refused: vertices " + std::to_string(first) + "+" +
                          std::to_string(numVertices) + " outside " + Label(s.buffer.Get()));
        }
        RecordedDraw d = NewDraw(type, primCount, s.stride);
        d.indexed = true;
        d.baseVertex = baseVertex;
        d.minIndex = minIndex;
        d.startIndex = startIndex;
        if (!ReadIndices(ib->Bytes().data() + static_cast<size_t>(startIndex) * indexSize,
                         ib->GetDesc().format, count, minIndex, numVertices, d.indices, "draw")) {
            return Result::InvalidCall;
        }
        d.vertexCount = numVertices;
        if (core_->recording) {
            d.vertices.assign(bytes.begin() + begin, bytes.begin() + end);
        }
        Record(std::move(d), " from " + Label(s.buffer.Get()) + "+" + Label(ib));
        return Result::Ok;
    }

private:
    // Drops every binding to objects (not the device's own swap chain).
    void Unbind() {
        for (auto& t : textures_) {
            t.Reset();
        }
        for (auto& s : streams_) {
            s = {};
        }
        indices_.Reset();
        declaration_.Reset();
        vertexShader_.Reset();
        pixelShader_.Reset();
        for (auto& rt : renderTargets_) {
            rt.Reset();
        }
        depth_.Reset();
    }

    void ResetStates() {
        renderStates_.fill(0);
        auto rs = [&](RenderState s, auto v) {
            renderStates_[static_cast<size_t>(s)] = static_cast<uint32_t>(v);
        };
        auto rsf = [&](RenderState s, float v) {
            renderStates_[static_cast<size_t>(s)] = std::bit_cast<uint32_t>(v);
        };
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
            s.fill(0);
            s[static_cast<size_t>(SamplerState::MagFilter)] = static_cast<uint32_t>(Filter::Point);
            s[static_cast<size_t>(SamplerState::MinFilter)] = static_cast<uint32_t>(Filter::Point);
            s[static_cast<size_t>(SamplerState::MipFilter)] = static_cast<uint32_t>(Filter::None);
            s[static_cast<size_t>(SamplerState::MaxAnisotropy)] = 1;
        }
        transforms_.fill(Matrix{});
        lights_.fill(Light{});
        lightSet_.fill(false);
        lightOn_.fill(false);
        material_ = Material{};
        clipPlanes_.fill(math::Plane{});
        fvf_ = 0;
        std::fill(vsConstants_.begin(), vsConstants_.end(), 0.0f);
        std::fill(psConstants_.begin(), psConstants_.end(), 0.0f);
        renderTargets_[0] = Ref<ISurface>(backBuffer_);
        depth_ = Ref<ISurface>(autoDepth_);
        viewport_ = Viewport{0, 0, params_.backBufferWidth, params_.backBufferHeight, 0, 1};
        scissor_ = Rect{0, 0, static_cast<int32_t>(params_.backBufferWidth),
                        static_cast<int32_t>(params_.backBufferHeight)};
    }

    CorePtr core_;
    uint32_t flags_;
    DeviceCaps caps_;
    PresentParams params_;
    LostState lost_ = LostState::Ok;
    int failResets_ = 0;
    bool inScene_ = false;
    GammaRamp gamma_;

    Ref<SurfaceImpl> backBuffer_;
    Ref<SurfaceImpl> autoDepth_;
    std::array<Ref<ISurface>, 4> renderTargets_;
    Ref<ISurface> depth_;

    std::array<uint32_t, kRenderStateCount> renderStates_{};
    std::array<std::array<uint32_t, kStageStateCount>, kMaxTextureStages> stageStates_{};
    std::array<std::array<uint32_t, kSamplerStateCount>, kMaxSamplers> samplerStates_{};
    std::array<Ref<ITexture>, kMaxSamplers> textures_;
    std::array<Matrix, kTransformCount> transforms_;
    std::array<Light, kMaxLights> lights_;
    std::array<bool, kMaxLights> lightSet_{};
    std::array<bool, kMaxLights> lightOn_{};
    Material material_;
    Viewport viewport_;
    Rect scissor_;
    std::array<math::Plane, kMaxUserClipPlanes> clipPlanes_;

    uint32_t fvf_ = 0;
    Ref<IVertexDeclaration> declaration_;
    std::array<Stream, 16> streams_;
    Ref<IIndexBuffer> indices_;
    Ref<IVertexShader> vertexShader_;
    Ref<IPixelShader> pixelShader_;
    std::vector<float> vsConstants_ = std::vector<float>(256 * 4);
    std::vector<float> psConstants_ = std::vector<float>(32 * 4);
};

}  // namespace record

// ---- Recorded draws --------------------------------------------------------------------------

math::Vec4 RecordedDraw::Position(uint32_t vertex) const {
    const FvfLayout layout = DescribeFvf(fvf);
    if (!layout.valid || vertex >= vertexCount) {
        return {};
    }
    math::Vec4 p{0, 0, 0, 1};
    std::memcpy(&p, vertices.data() + static_cast<size_t>(vertex) * stride + layout.position,
                layout.pretransformed ? 16 : 12);
    return p;
}

Color RecordedDraw::Diffuse(uint32_t vertex) const {
    const FvfLayout layout = DescribeFvf(fvf);
    if (!layout.valid || layout.diffuse < 0 || vertex >= vertexCount) {
        return 0;
    }
    Color c = 0;
    std::memcpy(&c, vertices.data() + static_cast<size_t>(vertex) * stride + layout.diffuse,
                sizeof c);
    return c;
}

math::Vec2 RecordedDraw::TexCoord(uint32_t vertex, uint32_t set) const {
    const FvfLayout layout = DescribeFvf(fvf);
    if (!layout.valid || set >= layout.texCount || vertex >= vertexCount) {
        return {};
    }
    math::Vec2 uv;
    std::memcpy(&uv, vertices.data() + static_cast<size_t>(vertex) * stride + layout.texCoord[set],
                sizeof uv);
    return uv;
}

// ---- Backend ---------------------------------------------------------------------------------

RecordBackend* MakeRecordBackend(RecordOptions options) {
    auto* backend = new RecordBackend(std::move(options));
    // VELMOR_GFX=gl runs every scene a test records through OpenGL as well.
    const char* chosen = std::getenv("VELMOR_GFX");
    backend->wrapInGl_ = chosen != nullptr && std::string_view(chosen) == "gl";
    return backend;
}

DeviceCaps RecordBackend::GetAdapterCaps(uint32_t) const {
    return options_.caps;
}

RecordDevice* RecordBackend::LastDevice() const {
    const auto core = lastCore_.lock();
    if (!core) {
        return nullptr;
    }
    std::lock_guard lock(core->mutex);
    return core->device;
}

Ref<IDevice> RecordBackend::CreateDevice(uint32_t adapter, uint32_t createFlags,
                                         PresentParams& params) {
    std::string line =
        (createFlags & create_flags::SoftwareVertexProcessing) ? "software" : "hardware";
    if (createFlags & create_flags::Multithreaded) {
        line += " multithreaded";
    }
    if (adapter != 0) {
        creationLog_.push_back(line + " failed: no adapter " + std::to_string(adapter));
        return nullptr;
    }
    if (failCreations_ > 0) {
        --failCreations_;
        creationLog_.push_back(line + " failed (injected)");
        return nullptr;
    }
    auto core = std::make_shared<record::Core>();
    core->options = options_;
    core->failCreates = options_.failCreates;
    auto* device = new record::DeviceImpl(core, createFlags);
    PresentParams chosen = params;
    if (!device->MakeSwapChain(chosen)) {
        device->Release();
        creationLog_.push_back(line + " failed: no usable window or depth format");
        return nullptr;
    }
    Ref<IDevice> result = Ref<IDevice>::Adopt(device);
    if (DrawsWithGl()) {
        result = WrapInGlDevice(std::move(result), *core, createFlags, chosen, drawWithGl_);
        if (!result) {
            creationLog_.push_back(line + " failed: no OpenGL context");
            return nullptr;
        }
    }
    params = chosen;
    core->device = device;
    lastCore_ = core;
    creationLog_.push_back(line + " " + std::to_string(params.backBufferWidth) + "x" +
                           std::to_string(params.backBufferHeight) + " ok");
    return result;
}

}  // namespace plat::gfx
