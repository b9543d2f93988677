// The gambling hall: the gambler window's pictures (its background with the help pane and the
// tables' pane, the gambler's face) and the hall itself: its world (the small lit floor of the
// demo's dungeon), the dealer (the elder's figure, in the hall's model list), the dealer's
// effect file, the slot game's and the card game's tables, the 23 card faces and the card back,
// the bet lines' markers and pieces, and the two games' button strips.

#include <array>
#include <string>
#include <vector>

#include "platform/gfx/font_face.h"
#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/writers/effect_file_writer.h"

namespace velmor::demo {
namespace {

constexpr uint32_t kEdge = 0xFF8C96A8;

// The gambler window, 509 x 365 on a 512 x 512 picture: its face, the title band beside the
// NPC's face, the help pane on the left (15, 82, 226 x 168) and the tables' pane on the right
// (265, 82, 226 x 230).
Canvas GamblerBackground() {
    Canvas c(512, 512);
    c.Fill(0, 0, 509, 365, kDemoGamblerColor);
    c.Frame(0, 0, 509, 365, 2, kEdge);
    c.Fill(4, 4, 505, 76, 0xFF3A2A22);
    c.Fill(15, 82, 241, 250, kDemoGamblerPaneColor);
    c.Fill(265, 82, 491, 312, kDemoGamblerPaneColor);
    c.Frame(15, 82, 241, 250, 1, 0xFF806050);
    c.Frame(265, 82, 491, 312, 1, 0xFF806050);
    return c;
}

// The gambler's face: a head on a dark ground.
Canvas GamblerFace() {
    Canvas c(64, 64, 0xFF201810);
    c.Fill(18, 10, 46, 48, kDemoNpcHeadColor);
    c.Fill(18, 52, 46, 64, kDemoGamblerRobeColor);
    return c;
}

// A game's table, 712 x 585 on a 1024 x 1024 picture: the felt, a frame, the help pane on the
// left (38, 104, 169 wide), the stake's and the money's fields below it, and the card places.
Canvas GameTable(uint32_t felt, std::initializer_list<std::array<int32_t, 4>> places) {
    Canvas c(1024, 1024);
    c.Fill(0, 0, 712, 585, felt);
    c.Frame(0, 0, 712, 585, 4, 0xFFB08A40);
    c.Fill(30, 96, 215, 400, 0xC0102018);
    c.Fill(30, 420, 215, 452, 0xC0102018);
    c.Fill(30, 473, 215, 505, 0xC0102018);
    for (const auto& place : places) {
        c.Fill(place[0] - 3, place[1] - 3, place[0] + place[2] + 3, place[1] + place[3] + 3,
               0xFF0C2A18);
    }
    return c;
}

// A card face (80 x 120 of a 128 x 128 picture): a white card with its number's colour band
// and a mark whose size and place tell the faces apart.
Canvas CardFace(plat::gfx::FontFace& face, int32_t n) {
    static constexpr uint32_t kColours[] = {0xFFC03030, 0xFF3060C0, 0xFF30A050,
                                            0xFFC09020, 0xFF8040B0, 0xFF20A0A0};
    Canvas c(128, 128, 0xFFF4F0E4);
    c.Frame(0, 0, 80, 120, 2, 0xFF404040);
    const uint32_t colour = kColours[n % std::size(kColours)];
    c.Fill(6, 6, 74, 22, colour);
    // The mark: a diamond whose size follows the face (a glow would clear the card around it).
    const float r = static_cast<float>(10 + n % 4 * 4);
    c.Triangle(40 - r, 66, 40, 66 - r, 40 + r, 66, colour);
    c.Triangle(40 - r, 66, 40 + r, 66, 40, 66 + r, colour);
    const std::u32string number(1, static_cast<char32_t>(U'A' + n));
    c.Text(face, 34, 100 + face.Ascent() / 2, number, 0xFF202020);
    return c;
}

// A strip of buttons: `count` frames of 128 x 64 side by side, four state rows (normal, under
// the mouse, pressed, disabled), each frame's face the top-left 83 x 36 with its caption.
Canvas ButtonStrip(plat::gfx::FontFace& face, int32_t width,
                   std::initializer_list<std::u32string_view> captions) {
    static constexpr uint32_t kStates[4] = {0xFF7A4A20, 0xFF9A6A30, 0xFF5A3410, 0xFF505050};
    Canvas c(width, 256);
    int32_t frame = 0;
    for (const std::u32string_view caption : captions) {
        for (int32_t state = 0; state < 4; ++state) {
            const int32_t x = frame * 128, y = state * 64;
            c.Fill(x, y, x + 83, y + 36, kStates[state]);
            c.Frame(x, y, x + 83, y + 36, 2, 0xFFE0C080);
            c.Text(face, x + (83 - TextWidth(face, caption)) / 2, y + 18 + face.Ascent() / 2 - 2,
                   caption, state == 3 ? 0xFFA0A0A0 : 0xFFFFFFFF);
        }
        ++frame;
    }
    return c;
}

// The hall's model list and the dealer's figure: the NPCs' list, meshes, textures and motions
// again under the hall's folder, for either faction's dealers.
void AddDealers(DemoData& data) {
    std::vector<DemoFile> copies;
    for (const DemoFile& file : data.archiveFiles) {
        if (file.path.rfind("Npc/", 0) == 0) {
            copies.push_back(file);
        }
    }
    for (DemoFile& file : copies) {
        if (file.path == "Npc/Npc.MON") {
            for (const char* name : {"Strip_L_01.MON", "Strip_F_01.MON"}) {
                data.archiveFiles.push_back({std::string("Strip/") + name, file.bytes});
            }
            continue;
        }
        data.archiveFiles.push_back({"Strip/" + file.path.substr(4), file.bytes});
    }
}

}  // namespace

void AddGamblePictures(DemoData& data) {
    const auto caption = OpenDemoFont(14, 700);
    const auto number = OpenDemoFont(28, 700);
    AddPicture(data, "Gamble/gamble.TGA", GamblerBackground());
    AddPicture(data, "NpcFace1.tga", GamblerFace());

    // The hall: its world is the demo's small dungeon floor.
    for (const DemoFile& file : data.archiveFiles) {
        if (file.path == std::string("world/") + kDemoWorldFiles[0]) {
            data.archiveFiles.push_back({"world/strip.wld", file.bytes});
            break;
        }
    }
    AddDealers(data);
    test::EffectFileSpec effect;
    effect.templates = {test::EffectTemplateSpec{}};
    data.archiveFiles.push_back({"Effect/Strip_npc.EFT", test::WriteEffectFile(effect)});

    // The slot game's table with its nine card places; the card game's with its two.
    AddPicture(data, "Gamble/slotmain.tga",
               GameTable(kDemoGambleFeltColor, {{287, 109, 80, 120},
                                                {402, 109, 80, 120},
                                                {517, 109, 80, 120},
                                                {287, 239, 80, 120},
                                                {402, 239, 80, 120},
                                                {517, 239, 80, 120},
                                                {287, 369, 80, 120},
                                                {402, 369, 80, 120},
                                                {517, 369, 80, 120}}));
    AddPicture(data, "Gamble/cardmain.tga",
               GameTable(kDemoGambleFeltColor, {{288, 183, 150, 250}, {484, 183, 150, 250}}));
    for (int32_t face = 0; face < 23; ++face) {
        AddPicture(data, "gamecard/game_card" + std::to_string(face) + ".tga",
                   CardFace(*number, face));
    }
    // The back: the slot game draws its top-left 160 x 240 texels on a card.
    Canvas back(256, 256, 0xFF601828);
    back.Frame(0, 0, 160, 240, 10, 0xFFD0A040);
    back.Triangle(50, 120, 80, 75, 110, 120, 0xFFD0A040);
    back.Triangle(50, 120, 110, 120, 80, 165, 0xFFD0A040);
    AddPicture(data, "tarocard/tarocard22.tga", back);
    // The lines' markers (rows 0 and 1 bought, rows 2 and 3 won) and pieces.
    Canvas markers(256, 256);
    for (int32_t row = 0; row < 4; ++row) {
        for (int32_t column = 0; column < 4; ++column) {
            markers.Fill(column * 64 + 20, row * 64 + 20, column * 64 + 44, row * 64 + 44,
                         row < 2 ? 0xFFE0C040 : 0xFFFF4040);
        }
    }
    AddPicture(data, "Gamble/batno.tga", markers);
    AddPicture(data, "Gamble/batline.tga", Canvas(256, 128, 0x50FFD040));
    AddPicture(data, "Gamble/batline2.tga", Canvas(256, 128, 0x90FF4040));
    AddPicture(data, "Gamble/slotbutton.tga",
               ButtonStrip(*caption, 1024, {U"Bet", U"Deal", U"Collect", U"Double", U"Leave"}));
    AddPicture(data, "Gamble/cardbutton.tga",
               ButtonStrip(*caption, 512, {U"High", U"Low", U"Collect", U"Next"}));
}

}  // namespace velmor::demo
