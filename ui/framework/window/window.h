#pragma once
// CWindow: the base of every window of the window framework. A window owns its screen rectangle,
// can be dragged with the left button, keeps its position per screen resolution in CONFIG.INI
// and is driven by the window manager: Update once per frame in priority order (1 = it took the
// frame's input), Draw in z-order, OnNotice for the slot notices addressed to it.
//
// Input comes from g_Input (left button and its previous state) and g_Cursor (mouse position),
// the screen size from g_nScreenWidth / g_nScreenHeight.

#include <cstdint>
#include <string>

#include "ui/framework/window/slot_notice.h"

class CWindow {
public:
    CWindow() = default;
    virtual ~CWindow() = default;
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    virtual int Update() = 0;
    virtual void Draw() = 0;
    virtual void LoadSettings() {}
    virtual void SaveSettings() {}
    virtual void SetOption(int32_t value) { (void)value; }
    virtual void OnReset() {}
    // Releases what the window holds while open (images, buttons).
    virtual void OnRelease() {}
    // Reads x and y from the resolution's section (or the 1024 x 768 one); returns the section
    // used, in a buffer that the next load overwrites.
    virtual const char* LoadPositionFromIni(const char* keyX, const char* keyY, int clamp);
    // Writes x and y to the resolution's section; returns it, in a buffer of its own.
    virtual const char* SavePositionToIni(const char* keyX, const char* keyY);
    virtual void OnNotice(SLOT_NOTICE notice) { (void)notice; }

    // 1 while dragging, and on the press and the release that begin and end a drag.
    int ProcessDrag();
    // Right and bottom edges first, so a window larger than the screen ends off its left or top.
    void ClampToScreen();
    // 1 when shown and the point lies strictly inside.
    int HitTest(int32_t x, int32_t y) const;

    std::string m_strName;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_bDragging = 0;
    int32_t m_nGrabDX = 0;
    int32_t m_nGrabDY = 0;
    int32_t m_bShown = 1;
    int32_t m_nZIndex = 0;
    int32_t m_bLocked = 0;
};

// Second base of most windows: per-interface-version layout constants.
class CUI_Version_Manage {
public:
    CUI_Version_Manage() = default;
    virtual ~CUI_Version_Manage() = default;
    virtual void ApplyLayout() { SetCurrentLayout(); }
    virtual void SetLayoutA() {}
    virtual void Reserved() {}
    virtual void SetLayoutB() {}
    virtual void SetCurrentLayout() {}
};

// An empty marker base.
class CBoolSet {
public:
    virtual ~CBoolSet() = default;
};

// The CONFIG.INI section of window positions for the configured screen size: one of the fourteen
// named sections, or "INTERFACE_<width>X<height>" of the current screen for any other size.
std::string InterfaceSectionName();
// The section that holds the positions where the resolution's own has none.
inline constexpr const char* kFallbackInterfaceSection = "INTERFACE_1024X768";
