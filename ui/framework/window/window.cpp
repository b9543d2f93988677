/*
 * Moves windows with the mouse, keeps them on the screen and stores their positions in the
 * configuration file by screen size. ProcessDrag is a small state machine over the current and
 * previous left button state, meant to be called each frame; it ends by clamping the rectangle.
 * Loading tries the section of the current resolution and then the fallback section, while saving
 * writes only to the former.
 */
#include "ui/framework/window/window.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/core/ini_file.h"

namespace {

struct SectionSize {
    int32_t width, height;
};
// By resolution index.
constexpr SectionSize kSectionSizes[] = {
    {800, 600},  {1024, 768}, {1280, 1024}, {1360, 768},  {1920, 1200}, {1680, 1050}, {1280, 720},
    {1600, 900}, {1152, 864}, {1280, 960},  {1600, 1200}, {1920, 1080}, {1280, 800},  {1600, 1024},
};

// The value the way atoi reads it (leading blanks, a sign, digits), kept inside 32 bits.
int32_t DecimalValue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping after each digit keeps the next multiplication far inside 64 bits. The cap is
        // one above INT32_MAX so that a negated value can reach INT32_MIN: "3000000000" ends as
        // 2147483647, "-3000000000" as -2147483648.
        if (value > INT32_MAX) {
            value = static_cast<int64_t>(INT32_MAX) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT32_MAX) {
        value = INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

// A position key: the value of the first section that has a non-empty one. `section` moves to
// the fallback when that is where the key was found.
bool ReadPosition(std::string& section, const char* key, int32_t& out) {
    const std::string& path = g_Settings.ConfigIniPath;
    std::string value = plat::IniReadString(path, section, key, "", 260);
    // A missing key and an empty one look the same here, as the default is empty. If the fallback
    // has none either, `out` stays untouched and the window keeps its coordinate.
    if (value.empty()) {
        value = plat::IniReadString(path, kFallbackInterfaceSection, key, "", 260);
        if (value.empty()) {
            return false;
        }
        section = kFallbackInterfaceSection;
    }
    out = DecimalValue(value);
    return true;
}

void CopyName(char (&buffer)[64], const std::string& name) {
    std::snprintf(buffer, sizeof buffer, "%s", name.c_str());
}

}  // namespace

std::string InterfaceSectionName() {
    // The configured size is looked up first; only a size outside the table uses the current
    // screen's dimensions.
    for (const SectionSize& size : kSectionSizes) {
        if (size.width == g_Settings.VIDEO.SIZE_X && size.height == g_Settings.VIDEO.SIZE_Y) {
            return "INTERFACE_" + std::to_string(size.width) + "X" + std::to_string(size.height);
        }
    }
    return "INTERFACE_" + std::to_string(g_nScreenWidth) + "X" + std::to_string(g_nScreenHeight);
}

int CWindow::ProcessDrag() {
    // A hidden or locked window returns before its drag state is touched or its position clamped.
    if (m_bShown == 0 || m_bLocked == 1) {
        return 0;
    }
    const int32_t button = g_Input.m_nLButton;
    const int32_t mouseX = g_Cursor.m_nX;
    const int32_t mouseY = g_Cursor.m_nY;
    if (button == kButtonUp) {
        m_bDragging = 0;
    } else if (button == kButtonPressed && g_Input.m_nPrevLButton == kButtonUp) {
        // The edges count as inside here, unlike in HitTest.
        if (mouseX >= m_nX && mouseX <= m_nX + m_nWidth && mouseY >= m_nY &&
            mouseY <= m_nY + m_nHeight) {
            if (m_bDragging == 0) {
                // The grab offset keeps the window from jumping to the mouse: pressed at 130 on a
                // window at 100 it is 30, so a mouse at 200 puts the window at 170.
                m_nGrabDX = mouseX - m_nX;
                m_nGrabDY = mouseY - m_nY;
                m_bDragging = 1;
            }
            return 1;
        }
    } else if (button == kButtonReleased) {
        // Remembered before clearing, so the release that ends a drag is still reported as taken
        // input.
        const bool wasDragging = m_bDragging != 0;
        m_bDragging = 0;
        if (wasDragging) {
            return 1;
        }
    }
    if (m_bDragging == 0) {
        // Clamping without a drag too brings a window back when the screen or its own size has
        // changed.
        ClampToScreen();
        return 0;
    }
    m_nX = mouseX - m_nGrabDX;
    m_nY = mouseY - m_nGrabDY;
    ClampToScreen();
    return 1;
}

void CWindow::ClampToScreen() {
    // A window 200 wide at x 700 on a screen 800 wide moves to 600.
    if (m_nX + m_nWidth > g_nScreenWidth) {
        m_nX = g_nScreenWidth - m_nWidth;
    } else if (m_nX < 0) {
        m_nX = 0;
    }
    if (m_nY + m_nHeight > g_nScreenHeight) {
        m_nY = g_nScreenHeight - m_nHeight;
    } else if (m_nY < 0) {
        m_nY = 0;
    }
}

int CWindow::HitTest(int32_t x, int32_t y) const {
    if (m_bShown == 0) {
        return 0;
    }
    return x > m_nX && x < m_nX + m_nWidth && y > m_nY && y < m_nY + m_nHeight ? 1 : 0;
}

const char* CWindow::LoadPositionFromIni(const char* keyX, const char* keyY, int clamp) {
    static char s_Section[64];
    std::string section = InterfaceSectionName();
    // The reads share `section`: when x comes from the fallback, y is looked up there first, so
    // the pair is not mixed from two resolutions.
    ReadPosition(section, keyX, m_nX);
    ReadPosition(section, keyY, m_nY);
    if (clamp == 1) {
        ClampToScreen();
    }
    // Copied after both reads, so the caller sees the fallback's name if either key came from
    // there.
    CopyName(s_Section, section);
    return s_Section;
}

const char* CWindow::SavePositionToIni(const char* keyX, const char* keyY) {
    static char s_Section[64];
    const std::string section = InterfaceSectionName();
    const std::string& path = g_Settings.ConfigIniPath;
    plat::IniWriteString(path, section, keyX, std::to_string(m_nX));
    plat::IniWriteString(path, section, keyY, std::to_string(m_nY));
    CopyName(s_Section, section);
    return s_Section;
}
