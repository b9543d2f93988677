#pragma once
// CCursor: the program-wide mouse-cursor state. The input object writes the mouse position each
// frame and every window and the world read it; windows choose a cursor kind, and kind 0 lets
// the in-game tick choose one from what the mouse is over.
//
// Seams (RenderHooks::cursor, app/render/render_hooks.h): the world manager's three hover tests
// and the game state's leading flag byte.

#include <cstdint>
#include <functional>

#include "platform/window/cursor.h"

// Cursor kinds (indices into the cursor table).
inline constexpr uint8_t kCursorNormal = 0;
inline constexpr uint8_t kCursorSizeNS = 7;
inline constexpr int kCursorKindCount = 9;

struct CursorHooks {
    // Tried in order by CCursor::Update; each answers -1 when nothing is under the mouse. The
    // first that finds something selects kind 2, 1 or 5.
    std::function<int32_t()> hoverTests[3];
    // The game state's leading flag byte: when set and no hover test finds anything, kind 8.
    std::function<uint8_t()> leadingFlag;
};

class CCursor {
public:
    CCursor();
    virtual ~CCursor();
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;

    // Back to the start: the middle of the configured screen size ([VIDEO] SIZE_X, SIZE_Y),
    // kind 0, shown, no cursors loaded.
    void Reset();
    // Loads the nine cursors of the table; returns 1.
    int LoadCursors();
    // Once per frame in game: with kind 0 chooses a kind from the world for this frame, then
    // (unless hidden) shows its cursor and makes it the window's cursor.
    void Update();
    // Unless hidden, shows the cursor of the current kind the same way.
    void Apply();

    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nState = 1;  // read by the window framework
    uint8_t m_bHidden = 0;
    uint8_t m_bReserved = 0;
    uint8_t m_nKind = kCursorNormal;
    plat::CursorHandle m_hCursor[kCursorKindCount] = {};

private:
    void Show(uint8_t kind) const;
};

extern CCursor g_Cursor;
