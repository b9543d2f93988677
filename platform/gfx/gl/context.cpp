#include "platform/gfx/gl/context.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cstdio>
#include <utility>

#include "platform/core/log_line.h"
#include "platform/window/video.h"

namespace plat::gfx::gl {

struct Context::Claims {
    std::mutex mutex;            // guards the slots' claimed and owner
    Context* context = nullptr;  // null once the contexts are gone
};

namespace {

// Threads that talk to a multithreaded device beyond the main one: the loading screen, and
// room for one more.
constexpr int kSpareContexts = 2;

// A deleted context's handle can come back for a new one, so a thread's "current" context is
// trusted only while no context was deleted since it was made current.
std::atomic<uint64_t> g_deletions{0};
thread_local uint64_t t_deletionsSeen = ~0ull;

// The spare contexts the calling thread holds, given back when it ends: the context is unbound
// here, on its thread (a context left current on a finished thread could never be bound by
// another), and the slot waits for the next thread.
struct ThreadHolds {
    std::vector<std::pair<std::weak_ptr<Context::Claims>, ContextSlot*>> holds;

    ~ThreadHolds() {
        bool unbound = false;
        for (auto& [weak, slot] : holds) {
            const std::shared_ptr<Context::Claims> claims = weak.lock();
            if (!claims) {
                continue;
            }
            std::lock_guard lock(claims->mutex);
            if (claims->context == nullptr || !slot->claimed ||
                slot->owner != std::this_thread::get_id()) {
                continue;
            }
            if (!unbound) {
                SDL_GL_MakeCurrent(nullptr, nullptr);
                unbound = true;
            }
            slot->claimed = false;
            slot->owner = {};
        }
    }
};
thread_local ThreadHolds t_holds;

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
    c->claims_ = std::make_shared<Claims>();
    c->claims_->context = c.get();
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
            plat::LogLinef("gl: no window for a context: %s", SDL_GetError());
            return nullptr;
        }
        c->ownWindow_ = true;
        main = SDL_GL_CreateContext(window);
    }
    c->window_ = window;
    if (main == nullptr) {
        plat::LogLinef("gl: no OpenGL 3.3 core context: %s", SDL_GetError());
        return nullptr;
    }
    auto slot = std::make_unique<ContextSlot>();
    slot->context = main;
    slot->surface = window;
    slot->owner = std::this_thread::get_id();
    slot->claimed = true;
    c->slots_.push_back(std::move(slot));
    if (multithreaded) {
        // Between presents every context draws bound to a hidden window of its own (drawing
        // goes to framebuffer objects anyway), so the window is free for whoever presents.
        for (int i = 0; i <= kSpareContexts; ++i) {
            SDL_Window* surface = i == 0 && c->ownWindow_
                                      ? window
                                      : SDL_CreateWindow("velmor-gl", 0, 0, 1, 1,
                                                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (surface == nullptr) {
                break;
            }
            if (surface != window) {
                c->surfaces_.push_back(surface);
            }
            if (i == 0) {
                c->slots_[0]->surface = surface;
                continue;
            }
            SDL_GL_MakeCurrent(window, main);
            SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
            SDL_GLContext spare = SDL_GL_CreateContext(surface);
            SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
            if (spare == nullptr) {
                break;
            }
            auto s = std::make_unique<ContextSlot>();
            s->context = spare;
            s->surface = surface;
            c->slots_.push_back(std::move(s));
        }
    }
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(c->slots_[0]->surface), main);
    SDL_GL_SetSwapInterval(0);
    return c;
}

Context::~Context() {
    {
        std::lock_guard lock(claims_->mutex);
        claims_->context = nullptr;
    }
    // The objects of other contexts go with their contexts; the shared ones with the last.
    for (auto it = slots_.rbegin(); it != slots_.rend(); ++it) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>((*it)->context));
    }
    for (void* surface : surfaces_) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(surface));
    }
    if (ownWindow_ && window_ != nullptr) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    }
    g_deletions.fetch_add(1);
}

ContextSlot* Context::Enter() {
    const std::thread::id me = std::this_thread::get_id();
    ContextSlot* slot = nullptr;
    {
        std::lock_guard lock(claims_->mutex);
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
            std::erase_if(t_holds.holds, [](const auto& h) { return h.first.expired(); });
            t_holds.holds.emplace_back(claims_, slot);
        }
    }
    const uint64_t deletions = g_deletions.load();
    if (SDL_GL_GetCurrentContext() != slot->context || t_deletionsSeen != deletions) {
        // SDL skips a make-current it believes done; a reused handle needs the real one.
        SDL_GL_MakeCurrent(nullptr, nullptr);
        if (SDL_GL_MakeCurrent(static_cast<SDL_Window*>(slot->surface),
                               static_cast<SDL_GLContext>(slot->context)) != 0) {
            return nullptr;
        }
        t_deletionsSeen = deletions;
        slot->stateGeneration = 0;
    }
    return slot;
}

bool Context::BeginPresent(ContextSlot& slot) {
    return slot.surface == window_ ||
           SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_),
                              static_cast<SDL_GLContext>(slot.context)) == 0;
}

void Context::EndPresent(ContextSlot& slot) {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
    if (slot.surface != window_) {
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(slot.surface),
                           static_cast<SDL_GLContext>(slot.context));
    }
}

void Context::WindowSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width, &height);
}

}  // namespace plat::gfx::gl
