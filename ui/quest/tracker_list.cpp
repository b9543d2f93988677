/*
 * Provides the common parts of a tracker window whose row list can be folded: buttons, per-frame
 * step, hit test, frames and row text. The state lives with the caller: the window's position, and
 * a flags word in which one bit says open. UpdateTrackerFrame reads that bit to choose the live
 * button, flips it on a click, and otherwise moves the open tracker and looks for a press in its
 * rows.
 */
#include "ui/quest/tracker_list.h"

#include <cstring>

#include "app/render/render_device.h"

#include "ui/framework/window/button_text_setting.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/ui_draw.h"

namespace {

constexpr int32_t kFoldX = 188;
constexpr int32_t kFoldY = 24;

}  // namespace

void CreateTrackerFoldButtons(CButton (&buttons)[2], int32_t x, int32_t y, const char* openImage,
                              const char* foldedImage) {
    const char* images[2] = {openImage, foldedImage};
    const int32_t pixels[CButton::kStateCount][4] = {
        {0, 0, 13, 13}, {0, 0, 13, 13}, {0, 0, 13, 13}, {0, 0, 13, 13}, {0, 0, 13, 13}};
    for (int i = 0; i < 2; ++i) {
        buttons[i].CreateFromRects(x, y, kFoldX, kFoldY, 13, 13, 13, 13, images[i], 16.0f, 16.0f,
                                   pixels);
    }
}

bool InTrackerList(const CWindow& tracker, int32_t rows, int32_t mx, int32_t my) {
    // Bounds are inclusive; three rows span 56 to 116 below the tracker's top.
    return mx >= tracker.m_nX + kTrackerListLeft &&
           mx <= tracker.m_nX + kTrackerListLeft + kTrackerListWidth &&
           my >= tracker.m_nY + kTrackerListTop &&
           my <= tracker.m_nY + kTrackerListTop + kTrackerRowStep * rows;
}

int UpdateTrackerFrame(CWindow& tracker, CButton (&buttons)[2], uint32_t& flags, uint32_t openBit,
                       int32_t rows, int32_t x, int32_t y) {
    // Just the button of the current state is updated. A click returns at once, so the new state
    // takes effect on the next call.
    CButton& fold = buttons[(flags & openBit) != 0 ? 0 : 1];
    if (fold.Update(tracker.m_nX, tracker.m_nY) != 0) {
        flags ^= openBit;
        return 1;
    }
    if ((flags & openBit) == 0) {
        return 0;
    }
    // The move must come before the press test, because InTrackerList measures from the tracker's
    // position.
    tracker.m_nX = x;
    tracker.m_nY = y;
    if (!FreshLeftPress() || !InTrackerList(tracker, rows, MouseX(), MouseY())) {
        return 0;
    }
    return kTrackerListPress;
}

void DrawTrackerFrames(const CWindow& tracker, int32_t rows) {
    DrawFrameBox(0, 20, tracker.m_nX, tracker.m_nY + 19, kTrackerListWidth, 0xFFFFFFFF);
    DrawFrameBox(0, kTrackerRowStep * rows, tracker.m_nX, tracker.m_nY + 46, kTrackerListWidth,
                 0xFFFFFFFF);
}

ButtonTextStyle TrackerStyle(int32_t index, const ButtonTextStyle& fallback) {
    ButtonTextStyle style = fallback;
    CButtonTextSetting::GetInstance().GetStyle(index, style);
    return style;
}

void DrawTrackerNameRow(int32_t x, int32_t y, const char* name, const ButtonTextStyle& nameStyle,
                        const char* after, const ButtonTextStyle& afterStyle) {
    CRenderDevice& device = CRenderDevice::Get();
    device.DrawTextInStyle(x, y, name, nameStyle);
    if (after == nullptr || after[0] == '\0') {
        return;
    }
    plat::gfx::TextExtent extent;
    device.MeasureStyledText(name, static_cast<int>(std::strlen(name)), &extent,
                             nameStyle.fontIndex);
    device.DrawTextInStyle(x + extent.width, y, after, afterStyle);
}
