/*
 * Draws the overlays of slot icons and a few small boxes directly to the screen, anew on each
 * call. For a cool-down, CoveredLength turns the remaining share of the total into a length along
 * the slot's edge, and DrawSweep turns that length into triangles. The boxes near the mouse get
 * their x from BoxXNearMouse and draw the frame before the text, so that the text lies on top.
 * AdvanceCountdown alone deals with the clock; its tick and remaining time belong to the caller.
 */
#include "ui/framework/window/slot_overlays.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/render/screen_vertex.h"
#include "app/settings/settings.h"
#include "platform/core/clock.h"
#include "platform/gfx/device.h"
#include "state/display_texts.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/ui_draw.h"

using namespace plat::gfx;

namespace {

constexpr Color kSweepColor = 0xF0000000;

struct KeypadLabel {
    int32_t code;
    const char* label;
};
// Every label has four characters, so the cut to 4 in DrawQuickSlotKeyLabel leaves it whole.
constexpr KeypadLabel kKeypadLabels[] = {
    {71, "Pad7"}, {72, "Pad8"}, {73, "Pad9"}, {75, "Pad4"}, {76, "Pad5"},
    {77, "Pad6"}, {79, "Pad1"}, {80, "Pad2"}, {81, "Pad3"}, {82, "Pad0"},
};

// The covered part of the perimeter. The product is taken in 64 bits so that long cool-downs
// do not wrap, and a total of 0 counts as covered all round.
uint32_t CoveredLength(uint32_t perimeter, uint32_t remaining, uint32_t total) {
    if (total == 0) {
        return perimeter;
    }
    // For a perimeter of 128, 30000 ms left of 60000 give 64, half the way round. In 32 bits the
    // product would wrap from 33554432 ms on, about 9.3 hours.
    const uint64_t covered = uint64_t{perimeter} * remaining / total;
    return static_cast<uint32_t>(std::min<uint64_t>(covered, 0xFFFFFFFFu));
}

// Triangles from the centre of a square of side 2 h along its edge, counter-clockwise from the
// top middle, for the covered length.
void DrawSweep(int32_t x, int32_t y, int32_t h, uint32_t covered) {
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    // Start of each segment in half sides, and its direction.
    static constexpr int kStart[8][2] = {{1, 0}, {0, 0}, {0, 1}, {0, 2},
                                         {1, 2}, {2, 2}, {2, 1}, {2, 0}};
    static constexpr int kDir[8][2] = {{-1, 0}, {0, 1},  {0, 1},  {1, 0},
                                       {1, 0},  {0, -1}, {0, -1}, {-1, 0}};
    const float cx = static_cast<float>(x + h) - 0.5f;
    const float cy = static_cast<float>(y + h) - 0.5f;
    ScreenVertex vertices[8 * 3];
    uint32_t triangles = 0;
    const uint64_t p = covered;
    for (int i = 0; i < 8; ++i) {
        const uint64_t end = static_cast<uint64_t>(h) * static_cast<uint64_t>(i + 1);
        int64_t length = h;
        // This is the segment where the covered length ends, so it is cut short, with one pixel
        // added. For h = 16 and covered = 40, segments 0 and 1 are full, and segment 2 (end 48)
        // gets 40 - 32 + 1 = 9 pixels. The loop stops after eight segments, so a covered length
        // beyond the perimeter still fits the 24 vertices.
        if (end >= p) {
            length = static_cast<int64_t>(p) - static_cast<int64_t>(end - h) + 1;
        }
        const float sx = static_cast<float>(x + kStart[i][0] * h) - 0.5f;
        const float sy = static_cast<float>(y + kStart[i][1] * h) - 0.5f;
        const float ex = sx + static_cast<float>(kDir[i][0] * length);
        const float ey = sy + static_cast<float>(kDir[i][1] * length);
        ScreenVertex* v = &vertices[triangles * 3];
        v[0] = {cx, cy, 1.0f, 1.0f, kSweepColor, 0.0f, 0.0f};
        v[1] = {sx, sy, 1.0f, 1.0f, kSweepColor, 0.0f, 0.0f};
        v[2] = {ex, ey, 1.0f, 1.0f, kSweepColor, 0.0f, 0.0f};
        ++triangles;
        if (end > p) {
            break;
        }
    }
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Diffuse);
    device->SetTextureStageState(0, StageState::ColorArg2, tex_arg::Current);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Diffuse);
    device->SetTextureStageState(0, StageState::AlphaArg2, tex_arg::Current);
    device->SetTexture(0, nullptr);
    device->SetFVF(kScreenVertexFvf);
    // The walk runs counter-clockwise on the screen, the winding the 2D states cull: the sweep
    // is drawn with culling off, and the caller's cull mode comes back after it.
    const uint32_t cull = device->GetRenderState(RenderState::CullMode);
    device->SetRenderState(RenderState::CullMode, Cull::None);
    device->DrawPrimitiveUP(PrimitiveType::TriangleList, triangles, vertices, sizeof(ScreenVertex));
    device->SetRenderState(RenderState::CullMode, cull);
    // Later textured drawing needs the stage to read its texture again. The texture slot stays
    // empty and the vertex format stays the one set here, so whoever draws next must set its own.
    device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, tex_arg::Current);
    device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
    device->SetTextureStageState(0, StageState::AlphaArg2, tex_arg::Diffuse);
}

// x near the mouse for a box of width w: left of it, right of it when that leaves the screen.
int32_t BoxXNearMouse(int32_t width) {
    // For a width of 90, a mouse at 200 gives 110; a mouse at 50 would give -40, so the box goes
    // to 66 instead. The final min keeps the right edge on the screen.
    int32_t x = MouseX() - width;
    if (x < 0) {
        x = MouseX() + 16;
    }
    return std::min(x, g_nScreenWidth - width);
}

}  // namespace

QuickSlotKeyNames& QuickSlotKeyNameHook() {
    // A function-local static exists from the first call on, so a hook can be installed whatever
    // the order in which other files' globals are built.
    static QuickSlotKeyNames hook;
    return hook;
}

void DrawQuickSlotKeyLabel(int32_t slot, int32_t mode, int32_t x, int32_t y) {
    // This check also guards the ADD_KEY index below.
    if (slot < 0 || slot >= 10) {
        return;
    }
    std::string label;
    if (mode == 0) {
        // Slot 0 shows 1, slot 8 shows 9 and slot 9 shows 0.
        label = std::to_string((slot + 1) % 10);
    } else if (mode == 1) {
        const int32_t code = g_Settings.OPTION.ADD_KEY[slot];
        const auto* keypad = std::find_if(std::begin(kKeypadLabels), std::end(kKeypadLabels),
                                          [code](const KeypadLabel& k) { return k.code == code; });
        if (keypad != std::end(kKeypadLabels)) {
            label = keypad->label;
        } else if (const auto& source = QuickSlotKeyNameHook().name; source) {
            // The source may have written part of a name before it failed, so the label is
            // emptied.
            if (!source(slot, label)) {
                label.clear();
            }
        }
    }
    if (label.size() > 4) {
        label.resize(4);
    }
    CRenderDevice& device = CRenderDevice::Get();
    // The shadow goes first, one pixel right and down, so that the white text covers it.
    device.DrawTextRGB(x + 2, y + 2, 0, 0, 0, "%s", label.c_str());
    device.DrawTextRGB(x + 1, y + 1, 255, 255, 255, "%s", label.c_str());
}

// The sweep uses 16 as half the side and 128 as the perimeter of a 32-pixel slot. Seconds are
// rounded down: 61999 ms reads "1:01", and the last 999 ms read "0:00". The text is centred by its
// measured width, with its shadow drawn first.
void DrawCooldownOverlay(uint32_t total, int32_t x, int32_t y, uint32_t remaining) {
    if (remaining == 0) {
        return;
    }
    DrawSweep(x, y, 16, CoveredLength(128, remaining, total));
    char text[32];
    const uint32_t seconds = remaining / 1000;
    std::snprintf(text, sizeof(text), "%u:%02u", seconds / 60, seconds % 60);
    CRenderDevice& device = CRenderDevice::Get();
    TextExtent extent{};
    device.MeasureText(static_cast<int>(std::strlen(text)), text, &extent, kFontDefault);
    const int32_t tx = x + 16 - extent.width / 2;
    const int32_t ty = y + 16 - 16;
    device.DrawTextRGB(tx + 1, ty + 13, 0, 0, 0, "%s", text);
    device.DrawTextRGB(tx, ty + 12, 255, 255, 0, "%s", text);
}

// The total comes last here but first in DrawCooldownOverlay. Both values are uint32_t, so swapped
// arguments compile without a word. The perimeter of a 16-pixel slot is 64.
void DrawSmallCooldownOverlay(uint32_t remaining, int32_t x, int32_t y, uint32_t total) {
    if (remaining == 0) {
        return;
    }
    DrawSweep(x, y, 8, CoveredLength(64, remaining, total));
}

void DrawTimeBar(int32_t x, int32_t y, uint32_t total, uint32_t remaining) {
    if (remaining == 0) {
        return;
    }
    // The fill lies one pixel inside the 32 by 5 frame: 5000 ms left of 20000 give 30 * 5000 /
    // 20000 = 7 pixels.
    const int32_t width = static_cast<int32_t>(CoveredLength(30, remaining, total));
    DrawColorRect(0xFF000000, x, y + 32, 32, 5);
    DrawColorRect(0xFFFFFF00, x + 1, y + 33, width, 3);
}

int32_t AdvanceCountdown(uint32_t& lastTick, uint32_t& remaining) {
    const uint32_t now = plat::Milliseconds();
    // Unsigned subtraction stays right when the tick wraps: from 0xFFFFFFF0 to 0x10 it gives 32.
    // The caller must set lastTick when the countdown starts, or all the time since its old value
    // is taken off at once.
    const uint32_t elapsed = now - lastTick;
    lastTick = now;
    // Tested before subtracting, since remaining is unsigned and would wrap to a huge value. Once
    // it is 0, every further call returns 1 again.
    if (remaining < elapsed) {
        remaining = 0;
        return 1;
    }
    remaining -= elapsed;
    return remaining == 0 ? 1 : 0;
}

void ShowRepairPriceTooltip(CToolTip& tip) {
    if (tip.m_bShown == 0) {
        return;
    }
    g_Cursor.m_nKind = kCursorNormal;
    const int32_t x = BoxXNearMouse(90);
    const int32_t y = std::min(std::max(MouseY() - 57, 0), g_nScreenHeight - 50);
    const std::string amount = FormatMoney(tip.m_nAmount);
    CRenderDevice& device = CRenderDevice::Get();
    // Kept as a copy, so that it does not depend on what the later GetMsg calls do.
    const std::string label = GetMsg(5226);
    // The fixed box is 46 high and starts 58 above m_nFixedY, so it ends 12 pixels above it. The
    // mouse position worked out above is used only in the other modes.
    if (tip.m_byPriceMode == 255) {
        DrawFrameBox(0, 46, tip.m_nFixedX, tip.m_nFixedY - 58, 90, 0xFFFFFFFF);
        device.PrintTextRGB(tip.m_nFixedX + 10, tip.m_nFixedY - 48, 255, 255, 255, "%s",
                            GetMsg(5225));
        device.PrintTextRGB(tip.m_nFixedX + 10, tip.m_nFixedY - 33, 255, 255, 255, "%s %s",
                            label.c_str(), amount.c_str());
        return;
    }
    DrawFrameBox(0, 50, x, y, 90, 0xFFFFFFFF);
    device.PrintTextRGB(x + 10, y + 10, 255, 255, 255, "%s", GetMsg(5227));
    device.PrintTextRGB(x + 10, y + 25, 255, 255, 255, "%s %s", label.c_str(), amount.c_str());
}

void ShowTextTooltip(CToolTip& tip, const char* text) {
    int32_t lines = 0;
    if (text != nullptr) {
        // Text is laid out again only when it differs from the last one, which saves measuring it
        // on each call. Clear has to come before SetText, because layout appends to the runs
        // already there. Code that writes m_Description elsewhere must keep m_Body laid out from
        // the same text.
        if (tip.m_Description != text) {
            tip.m_Description = text;
            tip.m_Body.Clear();
            tip.m_Body.Create(0, 0, 0, 0, g_nTooltipWrapWidth, CStaticText::kAllLines, 255);
            tip.m_Body.m_nLineHeight = 15;
            tip.m_Body.SetText(text);
        }
        lines = tip.m_Body.m_nLineCount;
    }
    const int32_t width = g_nTooltipWidth;
    // Four spare lines frame the text, two of them above it through the offset of 30: 3 lines make
    // a box 105 high, and a null text one of 60.
    const int32_t height = 15 * (lines + 4);
    const int32_t x = BoxXNearMouse(width);
    const int32_t y = std::min(std::max(MouseY(), 0), g_nScreenHeight - height);
    DrawFrameBox(0, height, x, y, width, 0xFFFFFFFF);
    if (text != nullptr) {
        tip.m_Body.Draw(x + 10, y + 30, 0);
    }
}

const char* StatusTooltipText(int32_t kind) {
    // Kinds 4, 5 and 6 share message 13404, so from kind 7 on the message number is 13398 + kind.
    static constexpr int32_t kMessages[11] = {13400, 13401, 13402, 13403, 13404, 13404,
                                              13404, 13405, 13406, 13407, 13408};
    if (kind < 0 || kind > 10) {
        return nullptr;
    }
    return GetMsg(kMessages[kind]);
}

void ShowStatusTooltip(int32_t kind, int32_t x, int32_t y) {
    g_Cursor.m_nKind = kCursorNormal;
    CStaticText label;
    label.Create(0, 0, 0, 0, 400, 5, 0);
    // The colours must be set before SetText, because layout copies them into the runs.
    label.m_DefaultR = 255;
    label.m_DefaultG = 255;
    label.m_DefaultB = 0;
    const char* text = StatusTooltipText(kind);
    label.SetText(text != nullptr ? text : "");
    std::u16string first;
    // Colour tags split a line into several runs, so the first line is put together again before
    // it is measured. This line alone sets the width of the box.
    for (const STATIC_TEXT_RUN& run : label.m_Runs) {
        if (run.line == 0) {
            first += run.text;
        }
    }
    if (first.size() > 2047) {
        first.resize(2047);
    }
    const int32_t textWidth = GetTextWidthW(first.c_str());
    CRenderDevice& device = CRenderDevice::Get();
    const int32_t lineHeight =
        device.MeasureTextHeightW(first.c_str(), static_cast<int>(first.size()));
    const int32_t width = textWidth + 10;
    // A kind without a message lays out no line, which leaves just the 10 pixels of padding.
    const int32_t height = lineHeight * label.m_nLineCount + 10;
    DrawFrameBox(0, height, x, y, width, 0xFFFFFFFF);
    const int32_t textHeight = lineHeight * label.m_nLineCount;
    label.Draw(x + width / 2 - textWidth / 2, y + height / 2 - textHeight / 2, 0);
}
