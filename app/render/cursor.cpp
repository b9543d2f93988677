#include "app/render/cursor.h"

#include <utility>

#include "app/render/render_hooks.h"
#include "app/settings/settings.h"

namespace {

const CursorHooks& Hooks() {
    return GetRenderHooks().cursor;
}

// The numbers of the game's cursors by kind; kind 7 is the system's sizing cursor.
constexpr uint32_t kCursorIds[kCursorKindCount] = {174, 175, 176, 177, 178, 179, 180, 0, 189};

// Kinds chosen by the hover tests, in the order the tests are tried.
constexpr uint8_t kHoverKinds[3] = {2, 1, 5};
constexpr uint8_t kFlagKind = 8;

}  // namespace

CCursor g_Cursor;

CCursor::CCursor() {
    // Built before start-up reads the settings: the middle of the default screen.
    const VideoSettings defaults;
    m_nX = defaults.SIZE_X / 2;
    m_nY = defaults.SIZE_Y / 2;
}

CCursor::~CCursor() = default;

void CCursor::Reset() {
    m_nX = g_Settings.VIDEO.SIZE_X / 2;
    m_nY = g_Settings.VIDEO.SIZE_Y / 2;
    m_nState = 1;
    m_bHidden = 0;
    m_bReserved = 0;
    m_nKind = kCursorNormal;
    for (plat::CursorHandle& cursor : m_hCursor) {
        cursor = nullptr;
    }
}

int CCursor::LoadCursors() {
    for (int kind = 0; kind < kCursorKindCount; ++kind) {
        m_hCursor[kind] = kind == kCursorSizeNS ? plat::LoadSystemCursor(plat::SystemCursor::SizeNS)
                                                : plat::LoadAppCursor(kCursorIds[kind]);
    }
    return 1;
}

void CCursor::Update() {
    uint8_t kind = m_nKind;
    if (kind == kCursorNormal) {
        const CursorHooks& hooks = Hooks();
        bool found = false;
        for (int i = 0; i < 3 && !found; ++i) {
            if (hooks.hoverTests[i] && hooks.hoverTests[i]() != -1) {
                kind = kHoverKinds[i];
                found = true;
            }
        }
        if (!found && hooks.leadingFlag && hooks.leadingFlag() != 0) {
            kind = kFlagKind;
        }
    }
    if (m_bHidden == 0) {
        Show(kind);
    }
}

void CCursor::Apply() {
    if (m_bHidden == 0) {
        Show(m_nKind);
    }
}

void CCursor::Show(uint8_t kind) const {
    // Cursors that were never loaded (or a kind out of the table) change nothing on screen.
    if (kind >= kCursorKindCount || m_hCursor[kind] == nullptr) {
        return;
    }
    plat::SetCursor(m_hCursor[kind]);
    plat::SetClassCursor(m_hCursor[kind]);
}
