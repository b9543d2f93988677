// The pictures of the in-game heads-up display beyond the first bars: the bottom bar with its
// gauges, its ten buttons and their tooltip, the digits of the numbers that rise over a hit
// character and of the bar's percentage, the box under the centre notices, the slot bars' small
// buttons and the revolver bar.

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "platform/gfx/font_face.h"
#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"

namespace velmor::demo {
namespace {

constexpr float kPi = 3.14159265f;

std::shared_ptr<plat::gfx::FontFace> Font(int32_t height, uint32_t weight) {
    return OpenDemoFont(height, weight);
}

// A filled disc as a fan of triangles.
void Disc(Canvas& c, float cx, float cy, float r, uint32_t argb) {
    constexpr int kSteps = 20;
    for (int i = 0; i < kSteps; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / kSteps;
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / kSteps;
        c.Triangle(cx, cy, cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1),
                   cy + r * std::sin(a1), argb);
    }
}

// A straight stroke of the width from (x0, y0) to (x1, y1), as two triangles.
void Stroke(Canvas& c, float x0, float y0, float x1, float y1, float width, uint32_t argb) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float nx = -dy / length * width / 2, ny = dx / length * width / 2;
    c.Triangle(x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, argb);
    c.Triangle(x0 + nx, y0 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny, argb);
}

// Text with a dark outline, its pen at (x, baseline).
void OutlinedText(Canvas& c, plat::gfx::FontFace& face, int32_t x, int32_t baseline,
                  std::u32string_view text, uint32_t argb) {
    for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, 1}}) {
        c.Text(face, x + dx, baseline + dy, text, 0xE0000000);
    }
    c.Text(face, x, baseline, text, argb);
}

// Text centred on x in a cell whose top is `top`, outlined.
void CentredText(Canvas& c, plat::gfx::FontFace& face, int32_t centreX, int32_t top,
                 std::u32string_view text, uint32_t argb) {
    OutlinedText(c, face, centreX - TextWidth(face, text) / 2, top + face.Ascent(), text, argb);
}

// The sign of each bottom-bar button, drawn into the 32 x 32 cell at x.
enum class Sign { Mail, Status, Bag, Skill, Actions, Quest, Guild, WarMove, Options, Event };

void DrawSign(Canvas& c, int32_t left, Sign sign, uint32_t ink, uint32_t face) {
    const auto x = static_cast<float>(left);
    switch (sign) {
        case Sign::Mail:  // an envelope
            c.Fill(left + 7, 10, left + 25, 23, ink);
            c.Triangle(x + 7, 10, x + 25, 10, x + 16, 18, face);
            c.Triangle(x + 8, 10, x + 24, 10, x + 16, 16, ink);
            break;
        case Sign::Status:  // a head over shoulders
            Disc(c, x + 16, 11, 4.5f, ink);
            c.Triangle(x + 7, 26, x + 25, 26, x + 16, 15, ink);
            c.Fill(left + 7, 22, left + 25, 26, ink);
            break;
        case Sign::Bag:  // a bag with its handle
            c.Fill(left + 8, 13, left + 24, 26, ink);
            c.Frame(left + 11, 7, left + 21, 15, 2, ink);
            break;
        case Sign::Skill:  // a lightning bolt
            c.Triangle(x + 19, 5, x + 9, 18, x + 17, 18, ink);
            c.Triangle(x + 15, 14, x + 23, 14, x + 13, 27, ink);
            break;
        case Sign::Actions:  // two chevrons onward
            for (const float dx : {0.0f, 8.0f}) {
                Stroke(c, x + 8 + dx, 9, x + 15 + dx, 16, 3, ink);
                Stroke(c, x + 15 + dx, 16, x + 8 + dx, 23, 3, ink);
            }
            break;
        case Sign::Quest:  // an exclamation mark
            c.Triangle(x + 13, 5, x + 19, 5, x + 16, 21, ink);
            Disc(c, x + 16, 25, 2.5f, ink);
            break;
        case Sign::Guild:  // a shield
            c.Fill(left + 9, 7, left + 23, 18, ink);
            c.Triangle(x + 9, 18, x + 23, 18, x + 16, 27, ink);
            c.Fill(left + 15, 9, left + 17, 20, face);
            break;
        case Sign::WarMove:  // crossed swords
            Stroke(c, x + 8, 8, x + 24, 24, 2.5f, ink);
            Stroke(c, x + 24, 8, x + 8, 24, 2.5f, ink);
            Stroke(c, x + 8, 21, x + 12, 25, 2, face);
            break;
        case Sign::Options:  // a cog
            for (int i = 0; i < 8; ++i) {
                const float a = kPi / 4 * static_cast<float>(i);
                Stroke(c, x + 16, 16, x + 16 + 10 * std::cos(a), 16 + 10 * std::sin(a), 4, ink);
            }
            Disc(c, x + 16, 16, 7, ink);
            Disc(c, x + 16, 16, 3, face);
            break;
        case Sign::Event:  // a six-pointed star
            c.Triangle(x + 16, 5, x + 26, 22, x + 6, 22, ink);
            c.Triangle(x + 16, 27, x + 6, 10, x + 26, 10, ink);
            break;
    }
}

// A bottom-bar button: four 32-wide states side by side (normal, pointed at, pressed,
// disabled), each a framed face with the button's sign.
Canvas BottomButton(Sign sign) {
    Canvas c(128, 32);
    const uint32_t faces[4] = {kDemoBottomButtonColor, 0xFF7A68A4, 0xFF3A2E54, 0xFF4A4A4A};
    const uint32_t borders[4] = {0xFF9A8AC0, 0xFFFFE8A0, 0xFF9A8AC0, 0xFF7A7A7A};
    const uint32_t inks[4] = {kDemoBottomSignColor, 0xFFFFFFFF, 0xFFD8CCAA, 0xFF8A8A8A};
    for (int32_t s = 0; s < 4; ++s) {
        const int32_t x = 32 * s;
        c.Fill(x + 1, 1, x + 31, 31, faces[s]);
        c.Frame(x + 1, 1, x + 31, 31, 1, borders[s]);
        DrawSign(c, x, sign, inks[s], faces[s]);
    }
    return c;
}

// The bar's background, drawn 1024 x 64 at the screen's foot: a panel with a light top edge,
// the troughs of the two gauges and a well under the ten buttons.
Canvas BottomBar() {
    Canvas c(1024, 64, kDemoBottomBarColor);
    c.Fill(0, 0, 1024, 2, 0xFF8A7AAA);
    c.Fill(0, 2, 1024, 3, 0xFF221A2E);
    for (const int32_t x : {23, 522}) {
        c.Fill(x - 2, 40, x + 482, 56, 0xFF6A5A88);
        c.Fill(x, 42, x + 480, 54, kDemoBottomTroughColor);
    }
    c.Fill(680, 3, 1008, 39, 0xFF2A2038);
    return c;
}

// The gauges' fills: experience in rows 0-11, the blessing in rows 16-27, a little lighter at
// the top of each.
Canvas BottomGauges() {
    Canvas c(1024, 32);
    c.Fill(0, 0, 1024, 12, kDemoExpGaugeColor);
    c.Blend(0, 0, 1024, 4, 0x50FFFFFF);
    c.Fill(0, 16, 1024, 28, kDemoBlessGaugeColor);
    c.Blend(0, 16, 1024, 20, 0x50FFFFFF);
    return c;
}

// A button's tooltip: a dark framed box round the caption, whose box starts 20 to the right and
// 2 below the picture's corner and is 88 x 18.
Canvas BottomTooltip() {
    Canvas c(128, 32);
    c.Fill(14, 0, 112, 22, 0xE01A1424);
    c.Frame(14, 0, 112, 22, 1, 0xFFC8B890);
    return c;
}

// The digits that rise over a hit character (Common/count2.TGA, 1024 x 64): 0-9 in 26-texel
// cells over the top 36 rows, white (the world tints them red on the player), the burst behind
// a critical number over texels 260-637 and the word of a miss over 638-721 in the top 30 rows.
Canvas HitDigits() {
    Canvas c(1024, 64);
    const std::shared_ptr<plat::gfx::FontFace> digits = Font(32, 700);
    for (int32_t d = 0; d < 10; ++d) {
        const std::u32string text(1, static_cast<char32_t>(U'0' + d));
        CentredText(c, *digits, 26 * d + 13, 2, text, 0xFFFFFFFF);
    }
    // The burst: two overlapping stars of rays round the middle of its cell.
    const float cx = 449, cy = 32;
    for (int i = 0; i < 12; ++i) {
        const float a = kPi / 6 * static_cast<float>(i);
        const float b = a + kPi / 12;
        c.Triangle(cx + 180 * std::cos(a), cy + 30 * std::sin(a), cx + 60 * std::cos(b),
                   cy + 14 * std::sin(b), cx + 60 * std::cos(a - kPi / 12),
                   cy + 14 * std::sin(a - kPi / 12), 0xFFFFA020);
    }
    for (int i = 0; i < 20; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / 20;
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / 20;
        c.Triangle(cx, cy, cx + 70 * std::cos(a0), cy + 18 * std::sin(a0), cx + 70 * std::cos(a1),
                   cy + 18 * std::sin(a1), 0xFFFFD040);
    }
    const std::shared_ptr<plat::gfx::FontFace> word = Font(24, 700);
    CentredText(c, *word, 680, 2, U"MISS", 0xFFFFFFFF);
    return c;
}

// The world's digit strip (Common/count3.tga, 256 x 16): sixteen 16-texel cells, 0-9, then the
// dot and the percent sign.
Canvas NumberDigits() {
    Canvas c(256, 16);
    const std::shared_ptr<plat::gfx::FontFace> face = Font(14, 700);
    const char32_t cells[12] = {U'0', U'1', U'2', U'3', U'4', U'5',
                                U'6', U'7', U'8', U'9', U'.', U'%'};
    // The world draws the dot's cell 4 pixels lower than the digits' cells.
    for (int32_t i = 0; i < 12; ++i) {
        CentredText(c, *face, 16 * i + 8, cells[i] == U'.' ? -3 : 1, std::u32string(1, cells[i]),
                    0xFFFFFFFF);
    }
    return c;
}

// A small slot-bar button: four frames side by side (normal, pointed at, pressed, disabled),
// each `w` x `h`, framed, with its sign drawn by `sign` into the frame at x.
template <typename SignFn>
Canvas SlotButton(int32_t w, int32_t h, SignFn sign) {
    Canvas c(4 * w, h);
    const uint32_t faces[4] = {kDemoSlotButtonColor, 0xFF6A88A4, 0xFF2A3A48, 0xFF4A4A4A};
    const uint32_t inks[4] = {0xFFE8EEF4, 0xFFFFFFFF, 0xFFC8D0D8, 0xFF8A8A8A};
    for (int32_t s = 0; s < 4; ++s) {
        c.Fill(w * s, 0, w * s + w, h, faces[s]);
        c.Frame(w * s, 0, w * s + w, h, 1, 0xFF9AB4D0);
        sign(c, static_cast<float>(w * s), inks[s]);
    }
    return c;
}

void AddSlotButtons(DemoData& data) {
    const auto add = [&data](const char* name, const Canvas& canvas) {
        AddPicture(data, std::string("Slot/button/") + name + ".tga", canvas);
    };
    add("main_slot_Btn_up", SlotButton(16, 8, [](Canvas& c, float x, uint32_t ink) {
            c.Triangle(x + 8, 1.5f, x + 12.5f, 6.5f, x + 3.5f, 6.5f, ink);
        }));
    add("main_slot_Btn_down", SlotButton(16, 8, [](Canvas& c, float x, uint32_t ink) {
            c.Triangle(x + 3.5f, 1.5f, x + 12.5f, 1.5f, x + 8, 6.5f, ink);
        }));
    add("main_slot_Btn_left", SlotButton(8, 16, [](Canvas& c, float x, uint32_t ink) {
            c.Triangle(x + 6.5f, 3.5f, x + 6.5f, 12.5f, x + 1.5f, 8, ink);
        }));
    add("main_slot_Btn_right", SlotButton(8, 16, [](Canvas& c, float x, uint32_t ink) {
            c.Triangle(x + 1.5f, 3.5f, x + 6.5f, 8, x + 1.5f, 12.5f, ink);
        }));
    add("main_slot_Btn_plus", SlotButton(16, 16, [](Canvas& c, float x, uint32_t ink) {
            const auto left = static_cast<int32_t>(x);
            c.Fill(left + 3, 7, left + 13, 9, ink);
            c.Fill(left + 7, 3, left + 9, 13, ink);
        }));
    add("main_slot_Btn_minus", SlotButton(16, 16, [](Canvas& c, float x, uint32_t ink) {
            const auto left = static_cast<int32_t>(x);
            c.Fill(left + 3, 7, left + 13, 9, ink);
        }));
    // Turning the bar: an arc of three quarters with an arrowhead.
    add("main_slot_Btn_rotation", SlotButton(16, 16, [](Canvas& c, float x, uint32_t ink) {
            for (int i = 0; i < 9; ++i) {
                const float a0 = kPi * 0.5f + kPi * 1.5f * static_cast<float>(i) / 9;
                const float a1 = kPi * 0.5f + kPi * 1.5f * static_cast<float>(i + 1) / 9;
                Stroke(c, x + 8 + 4.5f * std::cos(a0), 8 + 4.5f * std::sin(a0),
                       x + 8 + 4.5f * std::cos(a1), 8 + 4.5f * std::sin(a1), 1.6f, ink);
            }
            c.Triangle(x + 8, 1, x + 8, 7, x + 12.5f, 4, ink);
        }));
    // The revolver's help: a question mark.
    const std::shared_ptr<plat::gfx::FontFace> small = Font(13, 700);
    add("main_slot_Btn_advice",
        SlotButton(16, 16, [&small](Canvas& c, float x, uint32_t ink) {
            c.Text(*small, static_cast<int32_t>(x) + 4, 13, U"?", ink);
        }));
}

// The revolver bar's pieces: its frame across (256 x 64, the bar's first 156 columns of 54
// rows with the wells of slots 0 to 2) and upright, the end caps, the extension piece of each
// slot past three, and the ring round the current slot (34 x 34 from the picture's corner).
void AddRevolverPictures(DemoData& data) {
    Canvas across(256, 64), upright(64, 256);
    across.Fill(0, 0, 156, 54, kDemoRevolverColor);
    upright.Fill(0, 0, 54, 156, kDemoRevolverColor);
    for (int32_t i = 0; i < 3; ++i) {
        across.Fill(40 + 40 * i - 1, 6, 40 + 40 * i + 33, 40, kDemoSlotCellColor);
        upright.Fill(6, 40 + 40 * i - 1, 40, 40 + 40 * i + 33, kDemoSlotCellColor);
    }
    AddPicture(data, "Slot/Revolver_View1.tga", across);
    AddPicture(data, "Slot/Revolver_View2.tga", upright);
    Canvas capAcross(32, 64), capUpright(64, 32);
    capAcross.Fill(0, 0, 23, 54, kDemoRevolverColor);
    capUpright.Fill(0, 0, 54, 23, kDemoRevolverColor);
    AddPicture(data, "Slot/RevolverAdd3.tga", capAcross);
    AddPicture(data, "Slot/RevolverAdd7.tga", capUpright);
    Canvas moreAcross(64, 64), moreUpright(64, 64);
    moreAcross.Fill(0, 0, 40, 54, kDemoRevolverColor);
    moreAcross.Fill(3, 6, 37, 40, kDemoSlotCellColor);
    moreUpright.Fill(0, 0, 54, 40, kDemoRevolverColor);
    moreUpright.Fill(6, 3, 40, 37, kDemoSlotCellColor);
    AddPicture(data, "Slot/RevolverAdd2.tga", moreAcross);
    AddPicture(data, "Slot/RevolverAdd6.tga", moreUpright);
    Canvas ring(64, 64);
    ring.Frame(0, 0, 34, 34, 2, 0xFFFFD050);
    AddPicture(data, "Slot/RevolverAdd4.tga", ring);
}

}  // namespace

void AddHudPictures(DemoData& data) {
    AddPicture(data, "Mainbottom/main_bottom.tga", BottomBar());
    AddPicture(data, "Mainbottom/main_bottom_bar.tga", BottomGauges());
    AddPicture(data, "MainBottom/tooltip.tga", BottomTooltip());
    static constexpr std::array<std::pair<const char*, Sign>, 10> kButtons = {{
        {"Post", Sign::Mail},
        {"Status", Sign::Status},
        {"Item", Sign::Bag},
        {"Skill", Sign::Skill},
        {"Sub", Sign::Actions},
        {"Quest", Sign::Quest},
        {"Guild", Sign::Guild},
        {"WarMove", Sign::WarMove},
        {"Option", Sign::Options},
        {"event", Sign::Event},
    }};
    for (const auto& [name, sign] : kButtons) {
        AddPicture(data, std::string("MainBottom/button/") + name + ".tga",
                   BottomButton(sign));
    }
    AddPicture(data, "Common/count2.TGA", HitDigits());
    AddPicture(data, "Common/count3.tga", NumberDigits());
    AddSlotButtons(data);
    AddRevolverPictures(data);
}

}  // namespace velmor::demo
