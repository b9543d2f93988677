// The OpenGL contexts of one device, made through SDL2.
//
// Threads: a device made multithreaded is drawn from the main thread and from the loading
// screen's thread. Each thread that calls draws with a context of its own, shared with the
// main one (textures, buffers and programs are shared; each context keeps its own vertex
// array and framebuffer objects and its own state cache). The device lock serialises every
// call. There are two spare contexts; a thread holds one from its first call until it ends,
// when the context is unbound on that thread and waits for the next thread (the loading screen
// starts a thread for every load, so a spare is used by many threads in turn). Drawing goes to
// framebuffer objects, so between presents each context is bound to a hidden window of its own and
// the real window is bound only inside Present, by whichever thread presents. Devices made without
// the flag keep one context bound to the window on the creating thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace plat::gfx::gl {

// Per-context objects and the last states sent to that context.
struct ContextSlot {
    void* context = nullptr;  // SDL_GLContext
    void* surface = nullptr;  // SDL_Window the context is bound to between presents
    std::thread::id owner;
    bool claimed = false;
    uint32_t vao = 0;
    uint32_t drawFbo = 0, readFbo = 0, blitFbo = 0;
    uint32_t streamVbo = 0, streamIbo = 0;
    uint32_t presentVao = 0;  // the present pass draws without vertex arrays
    size_t streamVboSize = 0, streamIboSize = 0;
    bool objectsMade = false;
    // Cached GL state; generation 0 means nothing is known.
    uint64_t stateGeneration = 0;
    uint32_t boundProgram = 0;
    uint32_t boundFboColor = ~0u, boundFboDepth = ~0u;
};

class Context {
public:
    // A context on the SDL window given, or on a hidden window of its own when there is none
    // or the window cannot take OpenGL. Null when no OpenGL 3.3 core context can be made.
    static std::unique_ptr<Context> Create(void* sdlWindow, bool multithreaded);
    ~Context();

    // Makes the calling thread's context current; null when the thread cannot have one.
    ContextSlot* Enter();
    // Shows the picture drawn into the window's default framebuffer (the caller draws it
    // between BeginPresent and EndPresent).
    bool BeginPresent(ContextSlot& slot);
    void EndPresent(ContextSlot& slot);
    // The window's drawable size.
    void WindowSize(int& width, int& height) const;
    bool OwnsWindow() const { return ownWindow_; }
    void* Window() const { return window_; }

    // Claims of spare contexts, shared with the threads that hold them so that a thread ending
    // after the device finds it gone.
    struct Claims;

private:
    Context() = default;

    void* window_ = nullptr;  // SDL_Window
    bool ownWindow_ = false;
    bool multithreaded_ = false;
    std::vector<std::unique_ptr<ContextSlot>> slots_;
    std::vector<void*> surfaces_;  // hidden windows of the contexts, ours to destroy
    std::shared_ptr<Claims> claims_;
};

}  // namespace plat::gfx::gl
