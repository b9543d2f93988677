// The headless `record` backend. Every object lives in memory; every state change, draw,
// copy, scene bracket and object creation becomes one line of text in order, so a test can
// assert a frame with a few expected lines. Draws also keep the vertices they read.
//
// The device checks what a real device would refuse, so faults show in tests: draws outside
// a scene or without a vertex format, reads past a buffer, indices outside the declared range,
// locks of unlockable surfaces, and a reset while default-pool objects (or effects and fonts
// not told of the loss) still live.
//
// Lines look like:
//   rs SrcBlend=SrcAlpha
//   tss0 ColorOp=Modulate
//   samp0 MagFilter=Linear
//   texture 0 tex#4
//   clear Target|ZBuffer|Stencil FF000000 z=1 stencil=0
//   draw TriangleFan 2 XyzRhw|Diffuse|Tex1 [(-0.5,-0.5,1,1) FF000000 (0,0); ...]
//   text font#3 (2,10,0,0) NoClip FFFFFF00 "60 FPS"
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/device.h"

namespace plat::gfx {

namespace record {
struct Core;
}  // namespace record

enum class EventKind : uint8_t {
    RenderState,
    StageState,
    SamplerState,
    Texture,
    Transform,
    Light,
    Material,
    Viewport,
    Scissor,
    ClipPlane,
    VertexInput,  // FVF, declaration, streams, indices
    Shader,       // shaders and their constants
    Target,       // render target and depth buffer bindings
    Clear,
    Scene,  // begin and end of a scene
    Present,
    Draw,
    Refused,  // a call the device refused, with the reason
    Text,
    Create,
    Release,
    Copy,
    Gamma,
    Reset,
    Effect,
    Font,
};

struct RecordedEvent {
    EventKind kind;
    std::string text;
    int32_t draw = -1;  // index into Draws() for EventKind::Draw
    // The thread that made the call: the log is one order for every thread that draws.
    std::thread::id thread = std::this_thread::get_id();
};

// One draw with the vertices and indices it read, copied at the time of the draw.
struct RecordedDraw {
    PrimitiveType type = PrimitiveType::TriangleList;
    uint32_t primCount = 0;
    bool userMemory = false;
    bool indexed = false;
    uint32_t fvf = 0;          // 0 when a declaration was used
    uint32_t declaration = 0;  // id of the declaration, 0 with an FVF
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    std::vector<uint8_t> vertices;  // vertexCount * stride bytes
    std::vector<uint32_t> indices;  // relative to the first recorded vertex
    // The arguments of an indexed draw from buffers.
    int32_t baseVertex = 0;
    uint32_t minIndex = 0;
    uint32_t startIndex = 0;
    std::array<uint32_t, kMaxTextureStages> textures{};  // ids per stage, 0 for none
    uint32_t vertexShader = 0, pixelShader = 0;

    // Fields of FVF vertices; zero when the format has no such field.
    math::Vec4 Position(uint32_t vertex) const;  // x, y, z and rhw (1 for untransformed)
    Color Diffuse(uint32_t vertex) const;
    math::Vec2 TexCoord(uint32_t vertex, uint32_t set = 0) const;
};

struct RecordOptions {
    ApiLevel apiLevel{9, 0, 'c'};
    DeviceCaps caps;
    Format desktopFormat = Format::X8R8G8B8;
    uint32_t effectPassCount = 1;  // passes of every effect technique
    // Creations that fail on every new device from its start, by ResourceType, so a test can
    // fail what a caller makes right after the device.
    std::array<int, kResourceTypeCount> failCreates{};
};

class RecordDevice : public IDevice {
public:
    // ---- What the test reads ----
    virtual std::vector<RecordedEvent> Events(size_t from = 0) const = 0;
    // The text of every event from a mark on, one line each.
    virtual std::vector<std::string> Lines(size_t from = 0) const = 0;
    // Lines of one kind only.
    virtual std::vector<std::string> Lines(EventKind kind, size_t from = 0) const = 0;
    virtual std::string Dump(size_t from = 0) const = 0;
    virtual size_t Mark() const = 0;
    virtual void ClearEvents() = 0;
    // The draws recorded from an event mark on.
    virtual std::vector<RecordedDraw> Draws(size_t fromEvent = 0) const = 0;
    // Labels ("tex#4", "vb#2:name") of the objects alive in a pool.
    virtual std::vector<std::string> LiveObjects(Pool pool) const = 0;
    virtual uint32_t LiveCount(ResourceType type) const = 0;
    // Stops (or resumes) recording, for long runs that only need the state.
    virtual void SetRecording(bool on) = 0;

    // ---- What the test makes happen ----
    // The device is lost: Present answers DeviceLost, the cooperative-level test DeviceLost
    // until AllowReset, DeviceNotReset after it.
    virtual void LoseDevice() = 0;
    virtual void AllowReset() = 0;
    // The next n resets fail with Result::Fail and leave the device lost.
    virtual void FailNextResets(int n) = 0;
    // The next n creations of objects of this type fail.
    virtual void FailNextCreates(ResourceType type, int n) = 0;
    virtual DeviceCaps& MutableCaps() = 0;
};

// The label of an object in recorded lines: "tex#4", or "tex#4:name" with a debug name.
std::string Label(const IResource* resource);

// The record device behind an interface pointer, or null for another backend.
RecordDevice* AsRecordDevice(IDevice* device);

class RecordBackend : public IBackend {
public:
    RecordOptions& Options() { return options_; }
    // The next n device creations fail.
    void FailNextDeviceCreations(int n) { failCreations_ = n; }
    // One line per CreateDevice call: "hardware multithreaded 1280x1024 ok".
    const std::vector<std::string>& CreationLog() const { return creationLog_; }

    std::string_view Name() const override { return drawWithGl_ ? "gl" : "record"; }
    // Whether devices also draw everything through OpenGL (the `gl` backend, or any record
    // backend made while VELMOR_GFX is "gl"); their recorded lines stay the same.
    bool DrawsWithGl() const { return drawWithGl_ || wrapInGl_; }
    ApiLevel GetApiLevel() const override { return options_.apiLevel; }
    DeviceCaps GetAdapterCaps(uint32_t adapter) const override;
    Ref<IDevice> CreateDevice(uint32_t adapter, uint32_t createFlags,
                              PresentParams& params) override;

private:
    friend RecordBackend* MakeRecordBackend(RecordOptions options);
    friend RecordBackend* MakeGlBackend();
    explicit RecordBackend(RecordOptions options) : options_(std::move(options)) {}

    RecordOptions options_;
    bool drawWithGl_ = false;  // the `gl` backend itself
    bool wrapInGl_ = false;    // a record backend asked to draw through OpenGL too
    int failCreations_ = 0;
    std::vector<std::string> creationLog_;
};

// A new backend with one reference, for Ref<RecordBackend>::Adopt or Ref<IBackend>.
RecordBackend* MakeRecordBackend(RecordOptions options = {});

// A window of a fixed client size for tests and headless runs.
class FixedDeviceWindow : public IDeviceWindow {
public:
    FixedDeviceWindow(int32_t width, int32_t height) : width_(width), height_(height) {}
    void Resize(int32_t width, int32_t height) {
        width_ = width;
        height_ = height;
    }
    int32_t ClientWidth() const override { return width_; }
    int32_t ClientHeight() const override { return height_; }
    void* NativeHandle() const override { return nullptr; }

private:
    int32_t width_, height_;
};

}  // namespace plat::gfx
