#include "platform/gfx/gl/context.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>

#include "platform/window/video.h"

namespace plat::gfx::gl {
namespace {

// Threads that talk to a multithreaded device beyond the main one: the loading screen, and
// room for one more.
constexpr int kSpareContexts = 2;

void SetCoreAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}  // namespace

std::unique_ptr<Context> Context::Create(void* sdlWindow, bool multithreaded) {
    if (!StartVideo()) {
        return nullptr;
    }
    std::unique_ptr<Context> c(new Context());
    c->multithreaded_ = multithreaded;
    SetCoreAttributes();
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    SDL_GLContext main = nullptr;
    if (window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) != 0) {
        main = SDL_GL_CreateContext(window);
    }
    if (main == nullptr) {
        // Headless devices and windows made without OpenGL draw into a hidden window of ours.
        window = SDL_CreateWindow("velmor-gl", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window == nullptr) {
            std::fprintf(stderr, "gl: no window for a context: %s\n", SDL_GetError());
            return nullptr;
        }
        c->ownWindow_ = true;
        main = SDL_GL_CreateContext(window);
    }
    c->window_ = window;
    if (main == nullptr) {
        std::fprintf(stderr, "gl: no OpenGL 3.3 core context: %s\n", SDL_GetError());
        return nullptr;
    }
    auto slot = std::make_unique<ContextSlot>();
    slot->context = main;
    slot->owner = std::this_thread::get_id();
    slot->claimed = true;
    c->slots_.push_back(std::move(slot));
    if (multithreaded) {
        SDL_GL_MakeCurrent(window, main);
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
        for (int i = 0; i < kSpareContexts; ++i) {
            if (SDL_GLContext spare = SDL_GL_CreateContext(window)) {
                auto s = std::make_unique<ContextSlot>();
                s->context = spare;
                c->slots_.push_back(std::move(s));
            }
        }
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
        // Between presents no context holds the window surface.
        SDL_GL_MakeCurrent(nullptr, main);
    } else {
        SDL_GL_MakeCurrent(window, main);
    }
    SDL_GL_SetSwapInterval(0);
    return c;
}

Context::~Context() {
    // The objects of other contexts go with their contexts; the shared ones with the last.
    for (auto it = slots_.rbegin(); it != slots_.rend(); ++it) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>((*it)->context));
    }
    if (ownWindow_ && window_ != nullptr) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    }
}

ContextSlot* Context::Enter() {
    const std::thread::id me = std::this_thread::get_id();
    ContextSlot* slot = nullptr;
    for (auto& s : slots_) {
        if (s->claimed && s->owner == me) {
            slot = s.get();
            break;
        }
    }
    if (slot == nullptr) {
        if (!multithreaded_) {
            // A device made for one thread serves only it.
            return nullptr;
        }
        for (auto& s : slots_) {
            if (!s->claimed) {
                s->claimed = true;
                s->owner = me;
                slot = s.get();
                break;
            }
        }
        if (slot == nullptr) {
            return nullptr;
        }
    }
    if (SDL_GL_GetCurrentContext() != slot->context) {
        auto* window = multithreaded_ ? nullptr : static_cast<SDL_Window*>(window_);
        if (SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(slot->context)) != 0) {
            return nullptr;
        }
        slot->stateGeneration = 0;
    }
    return slot;
}

bool Context::BeginPresent() {
    if (!multithreaded_) {
        return true;
    }
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), SDL_GL_GetCurrentContext()) == 0;
}

void Context::EndPresent() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
    if (multithreaded_) {
        SDL_GL_MakeCurrent(nullptr, SDL_GL_GetCurrentContext());
    }
}

void Context::WindowSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width, &height);
}

}  // namespace plat::gfx::gl
