/*
 * Keeps the shown and class cursors and puts the shown one on the SDL display. The Load functions
 * return pointers to static Cursor objects, which make their SDL cursor when first shown.
 * SetCursor records its choice under the state's mutex and then calls Show, which does nothing
 * while SDL video is not running. SetClassCursor goes no further than the record.
 */
#include "platform/window/cursor.h"

#include <SDL.h>

#include <array>
#include <mutex>

#include "platform/window/cursor_images.h"
#include "platform/window/system_pointer.h"

namespace plat {

// Holds either an image with its number or a system shape, told apart by isSystem_. Image() is
// null for a system cursor.
class Cursor {
public:
    Cursor(uint32_t id, const CursorImage* image) : id_(id), image_(image) {}
    explicit Cursor(SystemCursor system) : system_(system), isSystem_(true) {}

    const CursorImage* Image() const { return image_; }
    std::string Name() const {
        if (isSystem_) {
            return system_ == SystemCursor::SizeNS ? "system SizeNS" : "system Arrow";
        }
        return std::to_string(id_);
    }
    // The display's cursor, made on first use while the display runs; null without one.
    SDL_Cursor* Display() const {
        // A failed creation leaves sdl_ null, so the next call tries again. The same holds for a
        // cursor first asked for before video was started.
        if (sdl_ == nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
            sdl_ = isSystem_ ? MakeSystem() : MakeFromImage();
        }
        return sdl_;
    }

private:
    SDL_Cursor* MakeSystem() const {
        return SDL_CreateSystemCursor(system_ == SystemCursor::SizeNS ? SDL_SYSTEM_CURSOR_SIZENS
                                                                      : SDL_SYSTEM_CURSOR_ARROW);
    }
    SDL_Cursor* MakeFromImage() const {
        if (image_ == nullptr) {
            return nullptr;
        }
        // The surface borrows the texels instead of copying them; the cast is there because SDL
        // takes a non-const pointer. The pitch is in bytes: 4 per texel, so 48 for a row of 12.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(image_->argb.data()), image_->width, image_->height, 32,
            image_->width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface == nullptr) {
            return nullptr;
        }
        SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image_->hotX, image_->hotY);
        // The cursor does not need the surface after creation, so it is freed even when creation
        // failed.
        SDL_FreeSurface(surface);
        return cursor;
    }

    uint32_t id_ = 0;
    const CursorImage* image_ = nullptr;
    SystemCursor system_ = SystemCursor::Arrow;
    bool isSystem_ = false;
    mutable SDL_Cursor* sdl_ = nullptr;  // kept for the whole run, like the handles
};

namespace {

struct CursorState {
    std::mutex mutex;
    CursorHandle shown = nullptr;
    CursorHandle classCursor = nullptr;
    std::vector<std::string> log;
};

CursorState& State() {
    static CursorState state;
    return state;
}

void Show(CursorHandle cursor) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    // A cursor that cannot be made for the display is treated like null: the pointer is hidden
    // rather than left in its old shape.
    SDL_Cursor* display = cursor != nullptr ? cursor->Display() : nullptr;
    if (display != nullptr) {
        SDL_SetCursor(display);
    }
    // A pointer hidden through its display count stays hidden whatever shape is set.
    SDL_ShowCursor(display != nullptr && SystemPointer().IsVisible() ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

CursorHandle LoadAppCursor(uint32_t id) {
    // kIds and cursors share an index, so both lists must keep the same order: 189 is at index 7
    // in each. A new number has to be added to both, and to the array sizes.
    static constexpr std::array<uint32_t, 8> kIds = {174, 175, 176, 177, 178, 179, 180, 189};
    // Built once, on the first call, and never moved, which keeps the returned addresses valid as
    // handles.
    static const std::array<Cursor, 8> cursors = [] {
        return std::array<Cursor, 8>{
            Cursor(174, FindAppCursorImage(174)), Cursor(175, FindAppCursorImage(175)),
            Cursor(176, FindAppCursorImage(176)), Cursor(177, FindAppCursorImage(177)),
            Cursor(178, FindAppCursorImage(178)), Cursor(179, FindAppCursorImage(179)),
            Cursor(180, FindAppCursorImage(180)), Cursor(189, FindAppCursorImage(189)),
        };
    }();
    for (size_t i = 0; i < kIds.size(); ++i) {
        if (kIds[i] == id) {
            return &cursors[i];
        }
    }
    return nullptr;
}

CursorHandle LoadSystemCursor(SystemCursor which) {
    // Static objects, so repeated calls give the same handle and handles can be compared.
    static const Cursor arrow(SystemCursor::Arrow);
    static const Cursor sizeNs(SystemCursor::SizeNS);
    return which == SystemCursor::SizeNS ? &sizeNs : &arrow;
}

const CursorImage* GetCursorImage(CursorHandle cursor) {
    return cursor != nullptr ? cursor->Image() : nullptr;
}

std::string CursorName(CursorHandle cursor) {
    return cursor != nullptr ? cursor->Name() : "none";
}

void SetCursor(CursorHandle cursor) {
    {
        // The inner block ends the lock before Show, so the SDL calls run without holding the
        // mutex.
        CursorState& s = State();
        std::lock_guard lock(s.mutex);
        s.shown = cursor;
        s.log.push_back("show " + CursorName(cursor));
    }
    Show(cursor);
}

void SetClassCursor(CursorHandle cursor) {
    CursorState& s = State();
    std::lock_guard lock(s.mutex);
    // The display has one cursor for the window; the last one shown stays until the next.
    s.classCursor = cursor;
    s.log.push_back("class " + CursorName(cursor));
}

CursorHandle GetShownCursor() {
    CursorState& s = State();
    std::lock_guard lock(s.mutex);
    return s.shown;
}

CursorHandle GetClassCursor() {
    CursorState& s = State();
    std::lock_guard lock(s.mutex);
    return s.classCursor;
}

std::vector<std::string> CursorLog() {
    CursorState& s = State();
    std::lock_guard lock(s.mutex);
    // Returns a copy made under the lock, so later calls do not change what the caller holds.
    return s.log;
}

// Touches the record alone: the pointer on the display stays as it is, and handles remain usable.
void ResetCursorState() {
    CursorState& s = State();
    std::lock_guard lock(s.mutex);
    s.shown = nullptr;
    s.classCursor = nullptr;
    s.log.clear();
}

}  // namespace plat
