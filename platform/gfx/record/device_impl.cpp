/*
 * Builds the recording device and keeps everything about it that is not a draw: swap chain, scene,
 * loss and reset, gamma, and the queries on the event log. CreateDevice makes a Core, puts a
 * DeviceImpl on it, has MakeSwapChain create the surfaces and may wrap the result for OpenGL. The
 * device and its objects share the Core, whose lock guards the log, the table of live objects and
 * the device state changed here. A lost device goes from Lost through AllowReset to NotReset, and
 * only a successful Reset brings it back to Ok. Refused calls are logged and return an error code.
 */
#include "platform/gfx/record/device_impl.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/gl/gl_backend.h"
#include "platform/gfx/names.h"
#include "platform/gfx/vertex_layout.h"

namespace plat::gfx {

// Joins the type name, "#" and the id, then ":" and the debug name if there is one, so a back
// buffer's label ends in ":backbuffer". Null gives "none", so unset bindings can be passed in.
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

// Gives null for a null pointer and for a device of another kind, so test the result before use.
RecordDevice* AsRecordDevice(IDevice* device) {
    return dynamic_cast<RecordDevice*>(device);
}

namespace record {

DeviceImpl::DeviceImpl(CorePtr core, uint32_t createFlags)
    : core_(std::move(core)), flags_(createFlags) {
    // Read through the member, because the core parameter has been moved from by now.
    caps_ = core_->options.caps;
    for (auto& ramp : {&gamma_.red, &gamma_.green, &gamma_.blue}) {
        // The identity ramp: 257 spreads 0..255 over the full 16 bits, so 128 becomes 32896 and
        // 255 becomes 65535.
        for (size_t i = 0; i < 256; ++i) {
            (*ramp)[i] = static_cast<uint16_t>(i * 257);
        }
    }
}

DeviceImpl::~DeviceImpl() {
    // The guard is released at the end of this body, before the core_ member goes, so the mutex
    // outlives it. Objects that live longer than the device still hold the Core and find its
    // device pointer null.
    std::lock_guard lock(core_->mutex);
    Unbind();
    backBuffer_.Reset();
    autoDepth_.Reset();
    core_->device = nullptr;
}

// Settles the open values in params, writes them back and makes the surfaces. Every check comes
// before the first change, so on false both params and the old surfaces are as they were.
bool DeviceImpl::MakeSwapChain(PresentParams& params) {
    uint32_t width = params.backBufferWidth;
    uint32_t height = params.backBufferHeight;
    // Only a dimension given as zero comes from the window: 0x600 with a client area of 1024x768
    // gives 1024x600. The window must have a real size in both directions even if just one is
    // needed.
    if (width == 0 || height == 0) {
        if (params.deviceWindow == nullptr || params.deviceWindow->ClientWidth() <= 0 ||
            params.deviceWindow->ClientHeight() <= 0) {
            return false;
        }
        width = width == 0 ? static_cast<uint32_t>(params.deviceWindow->ClientWidth()) : width;
        height = height == 0 ? static_cast<uint32_t>(params.deviceWindow->ClientHeight()) : height;
    }
    if (params.enableAutoDepthStencil && !IsDepthFormat(params.autoDepthStencilFormat)) {
        return false;
    }
    const Format format = params.backBufferFormat == Format::Unknown ? core_->options.desktopFormat
                                                                     : params.backBufferFormat;
    params.backBufferWidth = width;
    params.backBufferHeight = height;
    // Zero is reported back as one; a single surface is made whatever the count.
    params.backBufferCount = std::max(1u, params.backBufferCount);
    backBuffer_ =
        Ref<SurfaceImpl>::Adopt(new SurfaceImpl(core_, Pool::Default, format, width, height,
                                                usage::RenderTarget, params.lockableBackBuffer));
    backBuffer_->SetDebugName("backbuffer");
    // Dropped even when no new one is wanted, so a depth surface of the old size cannot stay
    // behind.
    autoDepth_.Reset();
    if (params.enableAutoDepthStencil) {
        autoDepth_ = Ref<SurfaceImpl>::Adopt(new SurfaceImpl(core_, Pool::Default,
                                                             params.autoDepthStencilFormat, width,
                                                             height, usage::DepthStencil, false));
        autoDepth_->SetDebugName("depth");
    }
    params_ = params;
    // The swap chain keeps the window, not the caller's pointer to its own copy.
    ResetStates();
    return true;
}

// Returns a copy, so the caller can walk it without the lock while other threads go on logging. A
// start past the end, such as a mark taken before ClearEvents, gives an empty list.
std::vector<RecordedEvent> DeviceImpl::Events(size_t from) const {
    std::lock_guard lock(core_->mutex);
    from = std::min(from, core_->events.size());
    return {core_->events.begin() + static_cast<ptrdiff_t>(from), core_->events.end()};
}

std::vector<std::string> DeviceImpl::Lines(size_t from) const {
    std::vector<std::string> lines;
    for (const RecordedEvent& e : Events(from)) {
        lines.push_back(e.text);
    }
    return lines;
}

std::vector<std::string> DeviceImpl::Lines(EventKind kind, size_t from) const {
    std::vector<std::string> lines;
    for (const RecordedEvent& e : Events(from)) {
        if (e.kind == kind) {
            lines.push_back(e.text);
        }
    }
    return lines;
}

std::string DeviceImpl::Dump(size_t from) const {
    std::string text;
    for (const RecordedEvent& e : Events(from)) {
        text += e.text;
        text += '\n';
    }
    return text;
}

// The position to pass later as from: take a mark, make the calls, then ask for the lines since
// the mark.
size_t DeviceImpl::Mark() const {
    std::lock_guard lock(core_->mutex);
    return core_->events.size();
}

void DeviceImpl::ClearEvents() {
    std::lock_guard lock(core_->mutex);
    // Both lists must be emptied together, because draw events hold positions in the list of
    // draws.
    core_->events.clear();
    core_->draws.clear();
}

// Walks the events and not the draws, so fromEvent is a position from Mark. Events that are not
// draws carry -1 and are passed over.
std::vector<RecordedDraw> DeviceImpl::Draws(size_t fromEvent) const {
    std::lock_guard lock(core_->mutex);
    std::vector<RecordedDraw> draws;
    for (size_t i = fromEvent; i < core_->events.size(); ++i) {
        if (core_->events[i].draw >= 0) {
            draws.push_back(core_->draws[static_cast<size_t>(core_->events[i].draw)]);
        }
    }
    return draws;
}

std::vector<std::string> DeviceImpl::LiveObjects(Pool pool) const {
    std::lock_guard lock(core_->mutex);
    std::vector<std::string> labels;
    for (const auto& [id, entry] : core_->live) {
        // A texture's levels are left out because they are counted with their texture.
        if (entry.pool == pool && !entry.partOfContainer) {
            labels.push_back(Label(entry.object));
        }
    }
    return labels;
}

uint32_t DeviceImpl::LiveCount(ResourceType type) const {
    std::lock_guard lock(core_->mutex);
    uint32_t n = 0;
    for (const auto& [id, entry] : core_->live) {
        n += entry.object->Type() == type && !entry.partOfContainer ? 1 : 0;
    }
    return n;
}

// Switching off keeps what has been logged so far; later calls are still checked and still return
// the same results.
void DeviceImpl::SetRecording(bool on) {
    std::lock_guard lock(core_->mutex);
    core_->recording = on;
}

void DeviceImpl::LoseDevice() {
    std::lock_guard lock(core_->mutex);
    lost_ = LostState::Lost;
    core_->Add(EventKind::Reset, "device lost");
}

// Has an effect only on a lost device. Until this is called, Reset answers DeviceLost.
void DeviceImpl::AllowReset() {
    std::lock_guard lock(core_->mutex);
    if (lost_ == LostState::Lost) {
        lost_ = LostState::NotReset;
    }
}

// The count is used up only by resets that get past the lost check.
void DeviceImpl::FailNextResets(int n) {
    std::lock_guard lock(core_->mutex);
    failResets_ = n;
}

void DeviceImpl::FailNextCreates(ResourceType type, int n) {
    std::lock_guard lock(core_->mutex);
    core_->failCreates[static_cast<size_t>(type)] = n;
}

Result DeviceImpl::TestCooperativeLevel() {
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

// Succeeds only when nothing is left that would block it: no outside Default pool object, no
// outside reference to the device's own surfaces, and no effect or font that has not been told of
// the loss. Except while still Lost, a failed attempt leaves the device in NotReset, to be tried
// again, with its bindings already gone.
Result DeviceImpl::Reset(PresentParams& params) {
    std::lock_guard lock(core_->mutex);
    core_->Add(EventKind::Reset, "reset " + std::to_string(params.backBufferWidth) + "x" +
                                     std::to_string(params.backBufferHeight));
    if (lost_ == LostState::Lost) {
        core_->Add(EventKind::Refused, "reset refused: the device cannot be reset yet");
        return Result::DeviceLost;
    }
    inScene_ = false;
    // Must come before the live objects are looked at, since a back buffer still bound as a render
    // target would count as an extra reference and block the reset.
    Unbind();
    if (failResets_ > 0) {
        --failResets_;
        lost_ = LostState::NotReset;
        core_->Add(EventKind::Refused, "reset failed (injected)");
        return Result::Fail;
    }
    std::string outstanding;
    for (const auto& [id, entry] : core_->live) {
        // The device's own surfaces are in the Default pool too and would always be reported. They
        // are allowed the one reference the device holds; a count of 2 means someone else still
        // has one.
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
    // All blocking objects are gathered first, so one log line names every one of them.
    if (!outstanding.empty()) {
        lost_ = LostState::NotReset;
        core_->Add(EventKind::Refused, "reset refused: still alive:" + outstanding);
        return Result::InvalidCall;
    }
    // Works on a copy, so the caller's params change only once the reset has succeeded.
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

PresentParams DeviceImpl::GetPresentParams() const {
    std::lock_guard lock(core_->mutex);
    return params_;
}

Result DeviceImpl::BeginScene() {
    std::lock_guard lock(core_->mutex);
    if (inScene_) {
        core_->Add(EventKind::Refused, "beginscene refused: already in a scene");
        return Result::InvalidCall;
    }
    inScene_ = true;
    core_->Add(EventKind::Scene, "beginscene");
    return Result::Ok;
}

Result DeviceImpl::EndScene() {
    std::lock_guard lock(core_->mutex);
    if (!inScene_) {
        core_->Add(EventKind::Refused, "endscene refused: no scene");
        return Result::InvalidCall;
    }
    inScene_ = false;
    core_->Add(EventKind::Scene, "endscene");
    return Result::Ok;
}

Result DeviceImpl::Present() {
    std::lock_guard lock(core_->mutex);
    // Tested before the loss, so presenting inside a scene is an InvalidCall even on a lost
    // device.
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

// There is one ramp for the whole device; the swap chain number is ignored here and merely logged
// by SetGammaRamp.
GammaRamp DeviceImpl::GetGammaRamp(uint32_t) const {
    std::lock_guard lock(core_->mutex);
    return gamma_;
}

void DeviceImpl::SetGammaRamp(uint32_t swapChain, bool calibrate, const GammaRamp& ramp) {
    std::lock_guard lock(core_->mutex);
    gamma_ = ramp;
    // Three samples stand for 256 entries; the identity ramp prints as "0,257,..,65535".
    auto channel = [](const std::array<uint16_t, 256>& c) {
        return std::to_string(c[0]) + "," + std::to_string(c[1]) + ",..," + std::to_string(c[255]);
    };
    std::string text = "gamma " + std::to_string(swapChain) + (calibrate ? " calibrate" : "") +
                       " " + channel(ramp.red);
    // Green and blue are named only when one of them differs from red, so a grey ramp takes one
    // group of numbers.
    if (ramp.green != ramp.red || ramp.blue != ramp.red) {
        text += " green " + channel(ramp.green) + " blue " + channel(ramp.blue);
    }
    core_->Add(EventKind::Gamma, std::move(text));
}

// Returns InvalidCall so that callers can log and leave in one statement. With recording off only
// the return value remains.
Result DeviceImpl::Refuse(std::string text) {
    core_->Add(EventKind::Refused, std::move(text));
    return Result::InvalidCall;
}

}  // namespace record
// ---- Backend ---------------------------------------------------------------------------------

RecordBackend* MakeRecordBackend(RecordOptions options) {
    auto* backend = new RecordBackend(std::move(options));
    // VELMOR_GFX=gl runs every scene a test records through OpenGL as well.
    const char* chosen = std::getenv("VELMOR_GFX");
    // The null test has to come first, because a string_view must not be built from a null
    // pointer.
    backend->wrapInGl_ = chosen != nullptr && std::string_view(chosen) == "gl";
    return backend;
}

DeviceCaps RecordBackend::GetAdapterCaps(uint32_t) const {
    return options_.caps;
}

// Every attempt adds one line to the creation log, whether it works or not, and params is written
// only on success.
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
    // A wrong adapter has already returned, so it does not use up an injected failure.
    if (failCreations_ > 0) {
        --failCreations_;
        creationLog_.push_back(line + " failed (injected)");
        return nullptr;
    }
    auto core = std::make_shared<record::Core>();
    core->options = options_;
    // The device gets its own copy of the counts, so failures used up on it do not reduce those of
    // the next device.
    core->failCreates = options_.failCreates;
    auto* device = new record::DeviceImpl(core, createFlags);
    PresentParams chosen = params;
    if (!device->MakeSwapChain(chosen)) {
        // The new device is still a bare pointer holding its first reference, so it has to be
        // released by hand here; below, Adopt takes that reference over.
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
    // Points at the recording device itself, even when the caller receives the OpenGL wrapper
    // around it.
    core->device = device;
    creationLog_.push_back(line + " " + std::to_string(params.backBufferWidth) + "x" +
                           std::to_string(params.backBufferHeight) + " ok");
    return result;
}

}  // namespace plat::gfx
