// The interface pictures of the lobby screens, drawn in code. Pictures that the client loads at
// their own size come in power-of-two sizes, as the texture loader rounds a file's size up to
// one and draws the picture at the rounded size.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/gfx/font_face.h"
#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"

namespace velmor::demo {
namespace {

struct Fonts {
    std::shared_ptr<plat::gfx::FontFace> title;    // 24 px bold
    std::shared_ptr<plat::gfx::FontFace> heading;  // 14 px bold
    std::shared_ptr<plat::gfx::FontFace> faction;  // 56 px bold
    std::shared_ptr<plat::gfx::FontFace> banner;   // 40 px bold
    std::shared_ptr<plat::gfx::FontFace> label;    // 30 px bold
};

Fonts OpenFonts() {
    Fonts f{OpenDemoFont(24, 700), OpenDemoFont(14, 700), OpenDemoFont(56, 700),
            OpenDemoFont(40, 700), OpenDemoFont(30, 700)};
    return f;
}

// The login background: horizontal colour bands over the whole picture.
Canvas LoginBackground() {
    Canvas c(kLoginWidth, kLoginHeight);
    const int32_t bands = static_cast<int32_t>(kLoginBands.size());
    for (int32_t i = 0; i < bands; ++i) {
        c.Fill(0, kLoginHeight * i / bands, kLoginWidth, kLoginHeight * (i + 1) / bands,
               kLoginBands[static_cast<size_t>(i)]);
    }
    return c;
}

// A loading picture: vertical colour bands.
Canvas LoadingPicture() {
    Canvas c(kLoadingWidth, kLoadingHeight);
    const int32_t bands = static_cast<int32_t>(kLoadingBands.size());
    for (int32_t i = 0; i < bands; ++i) {
        c.Fill(kLoadingWidth * i / bands, 0, kLoadingWidth * (i + 1) / bands, kLoadingHeight,
               kLoadingBands[static_cast<size_t>(i)]);
    }
    return c;
}

Canvas LoadBar() {
    Canvas c(4, static_cast<int32_t>(kLoadBarRows.size()));
    for (int32_t y = 0; y < c.Height(); ++y) {
        c.Fill(0, y, 4, y + 1, kLoadBarRows[static_cast<size_t>(y)]);
    }
    return c;
}

// The flare on the bar's end (Loading/loadbar_light.tga): an upright glow round the point that
// the loading screen lays on the end of the bar's fill.
Canvas Flare() {
    Canvas c(kFlareWidth, kFlareHeight);
    const auto f = [](int32_t v) { return static_cast<float>(v); };
    c.Glow(f(kFlareCentreX), f(kFlareCentreY), f(kFlareCoreRadiusX), f(kFlareCoreRadiusY),
           f(kFlareCentreX), f(kFlareCentreY) - 3.0f, kGlowColor);
    return c;
}

// The lit stretch of the bar behind its end (Loading/loadbar_light2.tga): the bar's rows in the
// trail colour, growing from clear at the picture's left edge to opaque, up to the bar's end,
// with a softer row above and below.
Canvas Trail() {
    Canvas c(kTrailWidth, kTrailHeight);
    for (int32_t x = 0; x < kTrailEndX; ++x) {
        const uint32_t alpha = static_cast<uint32_t>(std::min(255, 255 * x / kTrailRampWidth));
        const auto colour = [&](uint32_t a) { return (kGlow2Color & 0x00FFFFFF) | a << 24; };
        c.Fill(x, kTrailTop, x + 1, kTrailTop + kTrailRows, colour(alpha));
        c.Fill(x, kTrailTop - 1, x + 1, kTrailTop, colour(alpha / 2));
        c.Fill(x, kTrailTop + kTrailRows, x + 1, kTrailTop + kTrailRows + 1, colour(alpha / 2));
    }
    return c;
}

// A design button: four 32-wide columns (normal, mouse over, pressed, disabled), each a framed
// face that the client stretches by its borders.
Canvas DesignButton(uint32_t face, uint32_t over, uint32_t pressed, uint32_t border) {
    Canvas c(128, 32);
    const uint32_t faces[4] = {face, over, pressed, 0xFF4A4A4A};
    const uint32_t borders[4] = {border, 0xFFFFE8A0, border, 0xFF7A7A7A};
    for (int32_t s = 0; s < 4; ++s) {
        const int32_t x = 32 * s;
        c.Fill(x, 0, x + 32, 32, faces[s]);
        c.Blend(x + 3, 3, x + 29, 16, 0x20FFFFFF);  // a little light on the upper half
        c.Frame(x, 0, x + 32, 32, 2, borders[s]);
    }
    return c;
}

// The check box of the login screen: off, over, on, on and over.
Canvas CheckBox() {
    Canvas c(32, 32, 0xFF1A2430);
    c.Frame(0, 0, 32, 32, 2, 0xFF9AB4D0);
    c.Fill(9, 9, 23, 23, 0xFFFFE080);
    return c;
}

// The scroll bar: four 16-wide columns of states; rows: the up arrow, the down arrow (16 each)
// and the thumb (32). The server list draws its thumb in three parts from the thumb's first
// three columns: the first as the top cap, the second stretched between, the third as the
// bottom cap (each cap a few pixels long, the whole 32 rows squeezed into it). So the thumb's
// columns are its top end, its plain middle and its bottom end, which join into one bar at any
// length; the fourth column is a whole thumb.
Canvas ScrollBar() {
    Canvas c(64, 64);
    const uint32_t faces[4] = {0xFF34506E, 0xFF4A6E94, 0xFF233A52, 0xFF4A4A4A};
    for (int32_t s = 0; s < 4; ++s) {
        const auto x = static_cast<float>(16 * s);
        for (int32_t row : {0, 16}) {
            c.Fill(16 * s, row, 16 * s + 16, row + 16, faces[s]);
            c.Frame(16 * s, row, 16 * s + 16, row + 16, 1, kScrollBorderColor);
        }
        c.Triangle(x + 8, 4, x + 12.5f, 11, x + 3.5f, 11, 0xFFE8EEF4);
        c.Triangle(x + 3.5f, 21, x + 12.5f, 21, x + 8, 28, 0xFFE8EEF4);
    }
    for (int32_t part = 0; part < 3; ++part) {
        const int32_t left = 16 * part + kScrollThumbLeft, right = 16 * part + kScrollThumbRight;
        c.Fill(left, 32, right, 64, kScrollThumbColor);
        c.Fill(left, 32, left + 1, 64, kScrollBorderColor);
        c.Fill(right - 1, 32, right, 64, kScrollBorderColor);
    }
    c.Fill(kScrollThumbLeft, 32, kScrollThumbRight, 40, kScrollBorderColor);            // top end
    c.Fill(32 + kScrollThumbLeft, 56, 32 + kScrollThumbRight, 64, kScrollBorderColor);  // bottom
    c.Fill(48 + kScrollThumbLeft, 34, 48 + kScrollThumbRight, 62, kScrollThumbColor);
    c.Frame(48 + kScrollThumbLeft, 34, 48 + kScrollThumbRight, 62, 1, kScrollBorderColor);
    return c;
}

// The message box. The view framework's box of kind 1 shows the top-left 290 x 172 at its own
// size; the blocking box draws the whole picture squeezed into 256 x 256. One face over the
// whole width serves both: framed on the picture's outer edges only, since a frame at the first
// box's right edge would stand as a thin line down the middle of every blocking box. The first
// box's right side ends at the face's own edge.
Canvas MessageBox() {
    Canvas c(512, 256);
    c.Fill(0, 0, 512, kDemoMessageBoxHeight, kDemoMessageBoxColor);
    c.Frame(0, 0, 512, kDemoMessageBoxHeight, 2, kPanelBorderColor);
    return c;
}

// A frame image of the boxes tooltips and hints stand on: drawn as a nine-slice box whose
// corners and edges are the picture's outer 4 texels.
Canvas TipBox() {
    Canvas c(32, 32, kDemoTipBoxColor);
    c.Fill(0, 0, 32, kDemoTipEdge, kDemoTipBoxEdgeColor);
    c.Fill(0, 32 - kDemoTipEdge, 32, 32, kDemoTipBoxEdgeColor);
    c.Fill(0, 0, kDemoTipEdge, 32, kDemoTipBoxEdgeColor);
    c.Fill(32 - kDemoTipEdge, 0, 32, 32, kDemoTipBoxEdgeColor);
    return c;
}

Canvas ServerPanel() {
    Canvas c(512, 512);
    c.Fill(0, 0, kPanelWidth, kPanelHeight, kPanelColor);
    c.Frame(0, 0, kPanelWidth, kPanelHeight, 2, kPanelBorderColor);
    c.Fill(kListLeft, kListTop, kListRight, kListBottom, kListColor);
    c.Frame(kListLeft, kListTop, kListRight, kListBottom, 1, 0xFF3A4A60);
    // The rule under the column headings.
    c.Fill(kListLeft, 96, kPanelWidth - 24, 98, kPanelBorderColor);
    return c;
}

Canvas Mark() {
    Canvas c(512, 32);
    c.Fill(0, 0, kMarkWidth, kMarkHeight, kMarkColor);
    c.Frame(0, 0, kMarkWidth, kMarkHeight, 1, 0xC0FFD070);
    return c;
}

// A line of text over a picture, its cell's top at the picture's top, with a dark outline so
// that it stands on any background.
void SetText(Canvas& c, int32_t x, plat::gfx::FontFace& face, std::u32string_view text,
             uint32_t color) {
    for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        c.Text(face, x + dx, face.Ascent() + dy, text, 0xC0000000);
    }
    c.Text(face, x, face.Ascent(), text, color);
}

// A line of text on a clear picture.
Canvas TextPicture(int32_t width, int32_t height, plat::gfx::FontFace& face,
                   std::u32string_view text, uint32_t color) {
    Canvas c(width, height);
    SetText(c, 2, face, text, color);
    return c;
}

// The faction select draws its pictures without regard to their alpha, so every picture of it
// is opaque: each hover or chosen picture is the whole screen again with its half lit, and each
// text picture carries the part of the screen picture it is drawn over. All are in the
// 1920-wide design the client scales to the screen, 2048 x 2048 so that the screen's bottom
// rows are still covered.
enum class FactionLook { Plain, LightHover, LightChosen, FuryHover, FuryChosen };

Canvas FactionScreen(FactionLook look) {
    Canvas c(2048, 2048, kLightColor);
    c.Fill(0, 0, kFactionSplitX, 2048, kFuryColor);
    c.Fill(0, kFactionBandTop, kFactionSplitX, kFactionBandBottom, kFuryBandColor);
    c.Fill(kFactionSplitX, kFactionBandTop, 1920, kFactionBandBottom, kLightBandColor);
    if (look != FactionLook::Plain) {
        const bool light = look == FactionLook::LightHover || look == FactionLook::LightChosen;
        const int32_t x0 = light ? kFactionSplitX : 0;
        const int32_t x1 = light ? 1920 : kFactionSplitX;
        c.Blend(x0, kFactionBandTop, x1, kFactionBandBottom, kLitColor);
        if (look == FactionLook::LightChosen || look == FactionLook::FuryChosen) {
            c.Frame(x0, kFactionBandTop, x1, kFactionBandBottom, kChosenFrameWidth,
                    kChosenFrameColor);
        }
    }
    c.Fill(kFactionSplitX - 2, 0, kFactionSplitX + 2, 2048, 0xFF000000);
    return c;
}

// A text picture cut from the screen picture it is drawn over, at its design position.
Canvas FactionText(const Canvas& under, int32_t x, int32_t y, int32_t width, int32_t height,
                   plat::gfx::FontFace& face, std::u32string_view text, uint32_t color) {
    Canvas c(width, height);
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            c.Fill(column, row, column + 1, row + 1, under.At(x + column, y + row));
        }
    }
    SetText(c, 8, face, text, color);
    return c;
}

void AddFactionPictures(DemoData& data, const Fonts& fonts) {
    const Canvas plain = FactionScreen(FactionLook::Plain);
    const Canvas lightHover = FactionScreen(FactionLook::LightHover);
    const Canvas lightChosen = FactionScreen(FactionLook::LightChosen);
    const Canvas furyHover = FactionScreen(FactionLook::FuryHover);
    const Canvas furyChosen = FactionScreen(FactionLook::FuryChosen);
    AddPicture(data, "CountrySelect/Bg.tga", plain);
    AddPicture(data, "CountrySelect/light_over.tga", lightHover);
    AddPicture(data, "CountrySelect/light_select.tga", lightChosen);
    AddPicture(data, "CountrySelect/fury_over.tga", furyHover);
    AddPicture(data, "CountrySelect/fury_select.tga", furyChosen);
    // The names stand inside the band, clear of the chosen frame, so that the hover name fits
    // over the hover and the chosen picture alike.
    plat::gfx::FontFace& name = *fonts.faction;
    AddPicture(data, "CountrySelect/text/LightNormal_USA.tga",
               FactionText(plain, 1361, 363, 256, 64, name, U"Light", 0xFF9CB0CC));
    AddPicture(data, "CountrySelect/text/LightOver_USA.tga",
               FactionText(lightHover, 1361, 363, 256, 64, name, U"Light", 0xFFFFFFFF));
    AddPicture(data, "CountrySelect/text/FuryNormal_USA.tga",
               FactionText(plain, 44, 798, 256, 64, name, U"Fury", 0xFFCCA09C));
    AddPicture(data, "CountrySelect/text/FuryOver_USA.tga",
               FactionText(furyHover, 44, 798, 256, 64, name, U"Fury", 0xFFFFFFFF));
    AddPicture(data, "CountrySelect/text/LightSelect_USA.tga",
               FactionText(lightChosen, 448, 874, 1024, 64, *fonts.banner, U"You chose Light",
                           0xFFFFE080));
    AddPicture(
        data, "CountrySelect/text/FurySelect_USA.tga",
        FactionText(furyChosen, 448, 874, 1024, 64, *fonts.banner, U"You chose Fury", 0xFFFFE080));
}

// The textures of the common preload: the light projected around the player (white, fading
// out from the middle), the round shadow (black, fading out) and the environment's sphere map
// (a sky over a ground, seen in a ball).
Canvas ProjectedLight() {
    Canvas c(128, 128);
    c.Glow(64, 64, 8, 8, 64, 64, 0xFFFFFFFF);
    return c;
}

Canvas RoundShadow() {
    Canvas c(128, 128);
    c.Glow(64, 64, 24, 24, 64, 64, 0xC0000000);
    return c;
}

Canvas SphereMap() {
    Canvas c(256, 256, 0xFF303840);
    for (int32_t y = 0; y < 256; ++y) {
        // Sky blue at the top to a brown ground at the bottom, a light horizon between.
        const int32_t t = y < 128 ? y : 255 - y;
        const uint32_t sky = 0xFF000000u | static_cast<uint32_t>(90 + t) << 16 |
                             static_cast<uint32_t>(130 + t) << 8 | 200u;
        const uint32_t ground = 0xFF000000u | static_cast<uint32_t>(110 + t / 2) << 16 |
                                static_cast<uint32_t>(90 + t / 2) << 8 | 60u;
        c.Fill(0, y, 256, y + 1, y < 128 ? sky : ground);
    }
    return c;
}

}  // namespace

// A slot button: the four states, top to bottom disabled, normal, hover and pressed, each a
// framed bar in the colour, lighter as the states go on.
Canvas SlotButton(uint32_t colour) {
    Canvas c(512, 128, colour);
    c.Blend(0, 0, 512, 32, 0x60000000);
    c.Blend(0, 64, 512, 96, 0x30FFFFFF);
    c.Blend(0, 96, 512, 128, 0x50FFFFFF);
    for (int state = 0; state < 4; ++state) {
        c.Frame(0, state * 32, 512, state * 32 + 32, 2, 0xFFC8D0D8);
    }
    return c;
}

// The look of one state of a labelled button: its face, its frame and its label's colour.
struct ButtonLook {
    uint32_t face, frame, label;
};

// A button picture whose four states lie in four bands of `width` x `rows` texels, top down,
// which the client stretches to about `drawnHeight` pixels. Each band is a framed face with the
// label in its middle, set at the drawn height and squeezed into the band's rows, so that it
// stands upright once stretched.
Canvas LabelledButton(int32_t width, int32_t rows, int32_t drawnHeight,
                      const ButtonLook (&looks)[4], plat::gfx::FontFace& face,
                      std::u32string_view label) {
    const int32_t squeeze = drawnHeight / rows;
    Canvas button(width, rows * 4);
    for (int32_t state = 0; state < 4; ++state) {
        const ButtonLook& look = looks[state];
        // The state at its drawn size.
        Canvas tall(width, rows * squeeze, look.face);
        tall.Blend(6, 6, width - 6, tall.Height() / 2, 0x20FFFFFF);
        tall.Frame(0, 0, width, tall.Height(), squeeze, look.frame);
        const int32_t x = (width - TextWidth(face, label)) / 2;
        const int32_t baseline = (tall.Height() + face.Ascent() * 7 / 8) / 2;
        for (const auto& [dx, dy] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}}) {
            tall.Text(face, x + dx, baseline + dy, label, 0xC0000000);
        }
        tall.Text(face, x, baseline, label, look.label);
        // `squeeze` rows into one, channel by channel.
        for (int32_t row = 0; row < rows; ++row) {
            for (int32_t column = 0; column < width; ++column) {
                uint32_t sums[4] = {};
                for (int32_t k = 0; k < squeeze; ++k) {
                    const uint32_t texel = tall.At(column, row * squeeze + k);
                    for (int32_t c = 0; c < 4; ++c) {
                        sums[c] += texel >> (8 * c) & 0xFF;
                    }
                }
                uint32_t texel = 0;
                for (int32_t c = 0; c < 4; ++c) {
                    texel |= (sums[c] + static_cast<uint32_t>(squeeze) / 2) /
                                 static_cast<uint32_t>(squeeze)
                             << (8 * c);
                }
                button.Fill(column, state * rows + row, column + 1, state * rows + row + 1, texel);
            }
        }
    }
    return button;
}

// The start button: its four states (normal, mouse over, pressed, and selected or disabled) in
// the four 16-texel quarters of a 256 x 64 picture that the client stretches to 246 x 63, each
// with the word "Start" in its middle.
Canvas StartButton(plat::gfx::FontFace& face) {
    const ButtonLook looks[4] = {
        {kSelectStartColor, kSelectStartFrameColor, kSelectStartLabelColor},
        {0xFF3A84BC, kSelectStartFrameColor, kSelectStartLabelColor},
        {0xFF1E4E74, kSelectStartFrameColor, 0xFFD8E0E8},
        {0xFF4A5058, kSelectStartFrameColor, 0xFF9098A0}};
    return LabelledButton(256, 16, 64, looks, face, U"Start");
}

void AddCharacterSelectPictures(DemoData& data, const Fonts& fonts) {
    AddPicture(data, "CharacterSelect/selectBG.tga", Canvas(256, 256, kSelectBackgroundColor));
    static constexpr const char* kJobs[6] = {"FI", "DE", "RA", "AR", "MA", "PR"};
    for (size_t job = 0; job < 6; ++job) {
        AddPicture(data, std::string("CharacterSelect/button/selectBtn_") + kJobs[job] + ".tga",
                   SlotButton(kSelectJobColors[job]));
    }
    AddPicture(data, "CharacterSelect/button/selectBtn_disable.tga", SlotButton(kSelectEmptyColor));
    AddPicture(data, "CharacterSelect/text/selectBtn_disable_01_USA.tga",
               TextPicture(256, 32, *fonts.heading, U"Empty slot", kSelectEmptyTextColor));
    AddPicture(data, "CharacterSelect/button/select_start_USA.tga", StartButton(*fonts.label));
}

namespace {

// A panel of the creation screen: a dark, slightly clear face in a frame over the top-left
// width x height of a clear picture.
Canvas MakePanel(int32_t canvasWidth, int32_t canvasHeight, int32_t width, int32_t height) {
    Canvas c(canvasWidth, canvasHeight);
    c.Fill(0, 0, width, height, kMakePanelColor);
    c.Frame(0, 0, width, height, 2, kPanelBorderColor);
    return c;
}

// A button picture of the creation screen: four bands from the top (normal, mouse over,
// pressed, chosen), each a framed face.
Canvas MakeButton(int32_t width, int32_t height) {
    constexpr uint32_t kFaces[4] = {0xFF26364C, 0xFF34506E, 0xFF1A2636, 0xFF3A5A80};
    constexpr uint32_t kFrames[4] = {0xFF6A84A4, 0xFFFFE8A0, 0xFF6A84A4, 0xFFFFD800};
    Canvas c(width, height);
    const int32_t band = height / 4;
    for (int32_t state = 0; state < 4; ++state) {
        c.Fill(0, band * state, width, band * (state + 1), kFaces[state]);
        c.Frame(0, band * state, width, band * (state + 1), 2, kFrames[state]);
    }
    return c;
}

// The creation screen's panels (the class text, the three tabs, the class's list) and the
// pictures of its tab and job buttons.
// A view button of the creation screen: four bands (normal, mouse over, pressed, disabled), each
// a framed face with a light mark drawn by `mark` into the band whose top is the argument.
template <typename Mark>
Canvas ViewButton(int32_t width, int32_t height, Mark mark) {
    constexpr uint32_t kFaces[4] = {0xFF26364C, 0xFF34506E, 0xFF1A2636, 0xFF3A3E44};
    Canvas c(width, height);
    const int32_t band = height / 4;
    for (int32_t state = 0; state < 4; ++state) {
        c.Fill(0, band * state, width, band * (state + 1), kFaces[state]);
        c.Frame(0, band * state, width, band * (state + 1), 1, 0xFF6A84A4);
        mark(c, static_cast<float>(band * state), static_cast<float>(band),
             state == 3 ? 0xFF80868C : 0xFFE8EEF4);
    }
    return c;
}

void AddCharacterMakePictures(DemoData& data, const Fonts& fonts) {
    Canvas info = MakePanel(512, 256, kMakeInfoWidth, kMakeInfoHeight);
    info.Fill(12, 34, kMakeInfoWidth - 12, 35, kPanelBorderColor);
    AddPicture(data, "CharacterMake/info.tga", info);
    Canvas basic = MakePanel(512, 512, kMakeTabWidth, kMakeTabHeight);
    // The name field's well.
    basic.Fill(23, 47, 209, 70, kListColor);
    basic.Frame(23, 47, 209, 70, 1, 0xFF3A4A60);
    AddPicture(data, "CharacterMake/basicinfo_bg.tga", basic);
    AddPicture(data, "CharacterMake/appearance_bg.tga",
               MakePanel(512, 512, kMakeTabWidth, kMakeTabHeight));
    AddPicture(data, "CharacterMake/mode_bg.tga",
               MakePanel(512, 512, kMakeTabWidth, kMakeTabHeight));
    AddPicture(data, "CharacterMake/ClassInfo/BG.tga",
               MakePanel(512, 512, kMakeClassWidth, kMakeClassHeight));
    AddPicture(data, "CharacterMake/button/create_tab_button.tga", MakeButton(128, 32));
    const ButtonLook sexLooks[4] = {{0xFF26364C, 0xFF6A84A4, 0xFFE8EEF4},
                                    {0xFF34506E, 0xFFFFE8A0, 0xFFFFFFFF},
                                    {0xFF1A2636, 0xFF6A84A4, 0xFFD8E0E8},
                                    {0xFF3A5A80, 0xFFFFD800, 0xFFFFFFFF}};
    AddPicture(data, "CharacterMake/button/sexM.tga",
               LabelledButton(64, 16, 64, sexLooks, *fonts.banner, U"M"));
    AddPicture(data, "CharacterMake/button/sexW.tga",
               LabelledButton(64, 16, 64, sexLooks, *fonts.banner, U"F"));
    // Turn left and right: an arrow across the band.
    AddPicture(data, "CharacterMake/button/navi_left.tga",
               ViewButton(128, 128, [](Canvas& c, float top, float band, uint32_t light) {
                   c.Triangle(36, top + band / 2, 92, top + 6, 92, top + band - 6, light);
               }));
    AddPicture(data, "CharacterMake/button/navi_right.tga",
               ViewButton(128, 128, [](Canvas& c, float top, float band, uint32_t light) {
                   c.Triangle(36, top + 6, 92, top + band / 2, 36, top + band - 6, light);
               }));
    AddPicture(data, "CharacterMake/button/navi_play.tga",
               ViewButton(32, 64, [](Canvas& c, float top, float band, uint32_t light) {
                   c.Triangle(11, top + 3, 23, top + band / 2, 11, top + band - 3, light);
               }));
    AddPicture(data, "CharacterMake/button/navi_stop.tga",
               ViewButton(32, 64, [](Canvas& c, float top, float band, uint32_t light) {
                   const auto t = static_cast<int32_t>(top), b = static_cast<int32_t>(band);
                   c.Fill(11, t + 4, 21, t + b - 4, light);
               }));
    AddPicture(data, "CharacterMake/button/navi_zoomin.tga",
               ViewButton(32, 64, [](Canvas& c, float top, float band, uint32_t light) {
                   const auto t = static_cast<int32_t>(top), b = static_cast<int32_t>(band);
                   c.Fill(9, t + b / 2 - 1, 23, t + b / 2 + 1, light);
                   c.Fill(15, t + 3, 17, t + b - 3, light);
               }));
    AddPicture(data, "CharacterMake/button/navi_zoomout.tga",
               ViewButton(32, 64, [](Canvas& c, float top, float band, uint32_t light) {
                   const auto t = static_cast<int32_t>(top), b = static_cast<int32_t>(band);
                   c.Fill(9, t + b / 2 - 1, 23, t + b / 2 + 1, light);
               }));
    for (const char* job : {"fighter_worrior", "defender_guardian", "ranger_assassin",
                            "archer_hunter", "mage_pagan", "priest_oracle"}) {
        AddPicture(data, std::string("CharacterMake/Button/") + job + ".tga", MakeButton(128, 128));
    }
}

}  // namespace

void AddPreloadTextures(DemoData& data) {
    data.archiveFiles.push_back({"cl.tga", ProjectedLight().Tga()});
    data.archiveFiles.push_back({"shadow.tga", RoundShadow().Tga()});
    const Canvas sphere = SphereMap();
    data.archiveFiles.push_back({"spheremap.bmp", test::WriteBmp(256, 256, sphere.Texels())});
}

namespace {

// The in-game bars a player sees first: the own status minibar's gauge strip, the first
// quick-slot bar and the skill icons it shows, the potion quick slots.
void AddInGameBars(DemoData& data) {
    Canvas strip(256, 32);
    for (size_t i = 0; i < kDemoGaugeColors.size(); ++i) {
        const auto top = static_cast<int32_t>(8 * i);
        strip.Fill(0, top, 256, top + 8, kDemoGaugeColors[i]);
    }
    AddPicture(data, "Statusminibar/Player_bar.tga", strip);
    // The bar across and upright: its ten cells' wells where the icons go.
    Canvas slots(512, 64);
    slots.Fill(0, 0, 446, 53, kDemoQuickSlotColor);
    Canvas upright(64, 512);
    upright.Fill(0, 0, 53, 446, kDemoQuickSlotColor);
    for (int32_t i = 0; i < 10; ++i) {
        slots.Fill(24 + 40 * i - 1, 6, 24 + 40 * i + 33, 40, kDemoSlotCellColor);
        upright.Fill(6, 24 + 40 * i - 1, 40, 24 + 40 * i + 33, kDemoSlotCellColor);
    }
    AddPicture(data, "Slot/main_slot_1.tga", slots);
    AddPicture(data, "Slot/main_slot_2.tga", upright);
    // The skill icons: in every 32-texel cell a pale blade on the skill's colour, its point to
    // the upper right (the slot's key label stands in the upper left).
    Canvas skills(512, 512, kDemoSkillIconColor);
    for (int32_t y = 0; y < 512; y += 32) {
        for (int32_t x = 0; x < 512; x += 32) {
            const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
            skills.Triangle(fx + 26, fy + 5, fx + 11, fy + 17, fx + 15, fy + 21, 0xFFF4EEDC);
            skills.Triangle(fx + 8, fy + 16, fx + 16, fy + 24, fx + 17, fy + 23, 0xFF5A3A1A);
            skills.Triangle(fx + 8, fy + 16, fx + 9, fy + 15, fx + 17, fy + 23, 0xFF5A3A1A);
            skills.Triangle(fx + 11, fy + 19, fx + 13, fy + 21, fx + 7, fy + 27, 0xFF5A3A1A);
        }
    }
    AddPicture(data, "icon/icon_skill.tga", skills);
    Canvas potions(128, 64);
    potions.Fill(0, 0, 128, 53, kDemoQuickPotionColor);
    AddPicture(data, "Slot/QuickPotion.tga", potions);
}

// The chat window's tab buttons and the shared frame its panes stand on (white: the window
// tints it; the rest of the chat window is left undrawn), and the party minibar's member frame,
// gauges and job icons.
void AddSocialBars(DemoData& data) {
    AddPicture(data, "Common/tipbox.tga", TipBox());
    AddPicture(data, "Common/tipbox2.tga", Canvas(32, 32, 0xFFFFFFFF));
    AddPicture(data, "Common/tipbox3.tga", TipBox());
    Canvas tabs(128, 32);
    for (size_t i = 0; i < kDemoChatTabColors.size(); ++i) {
        const auto left = static_cast<int32_t>(32 * i);
        tabs.Fill(left, 0, left + 32, 32, kDemoChatTabColors[i]);
    }
    AddPicture(data, "Chat/chat_tab_button.tga", tabs);
    Canvas frame(256, 128);
    frame.Fill(0, 0, kDemoPartyFrameWidth, kDemoPartyFrameHeight, kDemoPartyFrameColor);
    frame.Fill(0, 64, kDemoPartyFrameWidth, 64 + kDemoPartyFrameHeight, kDemoPartySelectedColor);
    AddPicture(data, "Statusminibar/party.tga", frame);
    AddPicture(data, "Statusminibar/partyHP.tga", Canvas(128, 32, kDemoPartyHpColor));
    AddPicture(data, "Statusminibar/partyMP.tga", Canvas(128, 8, kDemoPartyMpColor));
    AddPicture(data, "Statusminibar/partySP.tga", Canvas(128, 8, kDemoPartySpColor));
    AddPicture(data, "Statusminibar/party_icon.tga", Canvas(256, 32, kDemoPartyJobColor));
}

}  // namespace

void AddPicture(DemoData& data, const std::string& path, const Canvas& canvas) {
    data.archiveFiles.push_back({"interface/" + path, canvas.Tga()});
}

void AddInterfaceImages(DemoData& data) {
    const Fonts fonts = OpenFonts();

    AddPicture(data, "Login/BG.tga", LoginBackground());
    AddPicture(data, "Login/LoginCheck.tga", CheckBox());
    AddPicture(data, "Loading/loadbar_light.tga", Flare());
    AddPicture(data, "Loading/loadbar_light2.tga", Trail());
    AddPicture(data, "Loading/loadbar_bg.tga", LoadBar());
    // Whichever picture the loading screen draws by chance, it is there.
    const std::vector<uint8_t> loading = LoadingPicture().Jpeg();
    data.archiveFiles.push_back({"interface/Loading/loading_USA.jpg", loading});
    for (int i = 1; i <= 9; ++i) {
        data.archiveFiles.push_back(
            {"interface/Loading/random_loading0" + std::to_string(i) + "_USA.jpg", loading});
    }
    data.archiveFiles.push_back({"interface/Loading/loading64_USA.jpg", loading});

    AddPicture(data, "Button/Design0.tga",
               DesignButton(0xFF3C4C3C, 0xFF50664E, 0xFF2A362A, 0xFFA8C0A0));
    AddPicture(data, "Button/Design1.tga",
               DesignButton(kDemoDesign1Color, 0xFF665C40, 0xFF3A3424, 0xFFC8B890));
    AddPicture(data, "Button/Design2.tga",
               DesignButton(0xFF34506E, 0xFF4A6E94, 0xFF233A52, 0xFF9AB4D0));
    AddPicture(data, "Common/scrollbar.tga", ScrollBar());
    AddPicture(data, "Common/scrollbar3.tga", ScrollBar());
    AddPicture(data, "Message/message.tga", MessageBox());

    for (const auto& [file, height] : {std::pair{"NpcTalk/talk1_bg.tga", kNpcTalkHeight},
                                       std::pair{"NpcTalk/talk1_bg2.tga", kNpcTalkTallHeight}}) {
        Canvas frame(512, 512);
        frame.Fill(0, 0, kNpcTalkWidth, height, kNpcTalkColor);
        AddPicture(data, file, frame);
    }

    AddPicture(data, "Serverselect/bg.tga", ServerPanel());
    AddPicture(data, "Serverselect/Mark.tga", Mark());
    AddPicture(data, "Serverselect/text/MainTitle_USA.tga",
               TextPicture(256, 32, *fonts.title, U"Choose a server", 0xFFFFFFFF));
    AddPicture(data, "Serverselect/text/01_USA.tga",
               TextPicture(128, 16, *fonts.heading, U"Server", 0xFFD8E0EC));
    AddPicture(data, "Serverselect/text/02_USA.tga",
               TextPicture(128, 16, *fonts.heading, U"Status", 0xFFD8E0EC));

    AddFactionPictures(data, fonts);
    AddCharacterSelectPictures(data, fonts);
    AddCharacterMakePictures(data, fonts);
    AddInGameBars(data);
    AddSocialBars(data);
    AddHudPictures(data);
}

}  // namespace velmor::demo
