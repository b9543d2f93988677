// The war's data: the war manager by the meadow's west path (a kind-4 NPC record), the texts of
// the war manager, the war mode window, the target menu and the duel, and the pictures of the war
// mode window and the invasion alert.

#include <memory>
#include <string>
#include <utility>

#include "platform/gfx/font_face.h"
#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/writers/npc_file_writer.h"
#include "tools/writers/system_message_writer.h"

namespace velmor::demo {

namespace {

// Used twice by AddWarNpcs: as the record's kind and, less 3, as the index of its list in
// spec.typed. Changing it moves the record to another list as well.
constexpr uint8_t kWarManagerKind = 4;
constexpr uint32_t kWarPanel = 0xFF3A2E2A;
constexpr uint32_t kWarFrame = 0xFFB89060;
// Black with an alpha of 0x50, about 31 percent, so it is laid on with Blend to darken what is
// already painted. The panel's colour is opaque and goes on with Fill.
constexpr uint32_t kWarBand = 0x50000000;
constexpr uint32_t kWarInk = 0xFFF4E6B8;

// The war mode window (216 x 218): its title, three rows from y 62, 39 pixels each, x 24 to 170.
constexpr int32_t kModeWidth = 216, kModeHeight = 218;
// The drawn boxes reach a little past the rows given above: 6 pixels higher (56 against 62), 4
// further left (20 against 24) and 6 further right (176 against 170).
constexpr int32_t kModeRowLeft = 20, kModeRowRight = 176, kModeRowTop = 56, kModeRowStep = 39;

// The window draws the whole picture at its own size, 216 x 218.
Canvas WarModeBackground() {
    Canvas c(kModeWidth, kModeHeight);
    // The opaque panel must go first, as it covers the whole picture; the band and the row boxes
    // then darken it.
    c.Fill(0, 0, kModeWidth, kModeHeight, kWarPanel);
    c.Blend(6, 6, kModeWidth - 6, 34, kWarBand);
    // The step of 39 less 4 makes each box 35 high and leaves a gap of 4: the boxes run from y 56
    // to 91, 95 to 130 and 134 to 169. They stay empty here; the modes' names are messages 10504
    // to 10506 in AddWarMessages.
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t top = kModeRowTop + kModeRowStep * i;
        c.Blend(kModeRowLeft, top, kModeRowRight, top + kModeRowStep - 4, kWarBand);
    }
    c.Frame(0, 0, kModeWidth, kModeHeight, 2, kWarFrame);
    const std::shared_ptr<plat::gfx::FontFace> face = OpenDemoFont(16, 700);
    const std::u32string title = U"War Mode";
    // Half of the width the title leaves free goes on its left. Adding the ascent to 8 turns the
    // text's top into its baseline, which keeps the title inside the band from y 6 to 34.
    c.Text(*face, (kModeWidth - TextWidth(*face, title)) / 2, 8 + face->Ascent(), title, kWarInk);
    return c;
}

// The mark around the chosen row.
Canvas WarModeMark() {
    Canvas c(170, 36);
    // Only a border 2 pixels thick is painted, and the inside stays as the new canvas has it. At
    // 170 x 36 the mark is larger than a row's drawn box, which is 156 x 35.
    c.Frame(0, 0, 170, 36, 2, 0xFFF0C060);
    return c;
}

// The invasion alert's pictures: its background panel, the insignia's two shields, the four
// icons and the small close button.
void AddAlertPictures(DemoData& data) {
    Canvas back(128, 128);
    // The panel fills only the top left 123 x 77 of the 128 x 128 picture; the rest is left
    // unpainted.
    back.Fill(0, 0, 123, 77, kDemoAlertBackColor);
    back.Frame(0, 0, 123, 77, 2, kDemoMapRimColor);
    AddPicture(data, "AttackAlert/invasionUI_Background.tga", back);

    Canvas insignia(128, 64);
    // One shield for each 64-pixel half of the picture. Both pairs must have the same type, or the
    // braced list would not compile.
    for (const auto& [left, colour] :
         {std::pair{0, kDemoAlertLeftShieldColor}, std::pair{64, kDemoAlertRightShieldColor}}) {
        const auto l = static_cast<float>(left);
        insignia.Fill(left + 14, 6, left + 50, 34, colour);
        // The triangle continues the box's lower edge down to a point at its middle: x 14 to 50
        // narrows to 32 at y 52, and for the right shield x 78 to 114 narrows to 96.
        insignia.Triangle(l + 14.0f, 34.0f, l + 50.0f, 34.0f, l + 32.0f, 52.0f, colour);
        insignia.Frame(left + 14, 6, left + 50, 34, 2, kWarFrame);
    }
    AddPicture(data, "AttackAlert/invasionUI_Insignia.tga", insignia);

    // Each icon a disc in its own quarter (a glow replaces every texel of its canvas).
    Canvas icons(128, 32);
    // Icon i takes x from 32 * i up to 32 * i + 31, so the third one (i = 2) covers 64 to 95. Four
    // icons fill the 128 pixels exactly, and a fifth would need a wider canvas.
    for (int32_t i = 0; i < 4; ++i) {
        Canvas disc(32, 32);
        disc.Glow(16.0f, 16.0f, 10.0f, 10.0f, 10.01f, 10.01f,
                  kDemoAlertIconColors[static_cast<size_t>(i)]);
        for (int32_t y = 0; y < 32; ++y) {
            for (int32_t x = 0; x < 32; ++x) {
                // Copies one texel as a rectangle of 1 x 1, whose right and bottom edges are
                // exclusive. Drawing the disc straight into the shared canvas would wipe out the
                // icons before it.
                icons.Fill(32 * i + x, y, 32 * i + x + 1, y + 1, disc.At(x, y));
            }
        }
    }
    AddPicture(data, "AttackAlert/invasionUI_Icon.tga", icons);

    Canvas close(16, 64);
    // One shade for each of the button's four pictures, stacked downwards at y 0, 16, 32 and 48.
    // The first is fully clear and leaves the plain colour; the others lighten it, darken it and
    // grey it.
    const uint32_t shades[4] = {0, 0x30FFFFFF, 0x50000000, 0x80404040};
    for (int32_t state = 0; state < 4; ++state) {
        const int32_t top = state * 16;
        close.Fill(0, top, 16, top + 16, kDemoAlertCloseColor);
        // Blended before the frame and the cross are drawn, so these keep the same colours in all
        // four pictures.
        close.Blend(0, top, 16, top + 16, shades[state]);
        close.Frame(0, top, 16, top + 16, 1, kWarFrame);
        // Draws the cross texel by texel, with both strokes on the same row: d = 4 paints x 4 and
        // x 11, d = 11 paints x 11 and x 4. This leaves a margin of 4 texels on every side.
        for (int32_t d = 4; d < 12; ++d) {
            close.Fill(d, top + d, d + 1, top + d + 1, kWarInk);
            close.Fill(15 - d, top + d, 16 - d, top + d + 1, kWarInk);
        }
    }
    AddPicture(data, "Common/button/close3.tga", close);
}

}  // namespace

void AddWarNpcs(test::NpcFileSpec& spec) {
    // The gate keeper's record has the id 1 too; the two are told apart by their kinds, 4 and 2,
    // and go into different lists.
    test::NpcSpec manager = test::MakeNpc(kWarManagerKind, 1, "Warden Hale");
    manager.value0 = kDemoHunterModel;
    manager.text = "Every fight leaves its mark. Come, let us count yours.";
    // The index is the kind less 3, so kind 4 goes to typed[1]. A kind below 3 would give a
    // negative index; the gate keeper's kind 2 goes into spec.type2 instead.
    spec.typed[kWarManagerKind - 3].push_back(manager);
}

// The numbers are the texts' keys, and none of them is also used by AddTravelMessages. Marks in
// angle brackets such as <p> or <v> are stored as they stand, and nothing here fills them in.
void AddWarMessages(test::SystemMessageFile& file) {
    // The war manager.
    file.Message(5162, "War keeper");
    file.Message(12078, "War records");
    file.Message(4999, "Trade your kills for stat points and your deaths for money.");
    file.Message(5346, "Choose how you grow before you trade your war records.");
    // The level is part of the wording, not a mark to be filled in, so the text has to be changed
    // by hand if the level does.
    file.Message(5347, "Come back when you have reached level 16.");
    file.Message(12095, "Trade deaths");
    file.Message(12096, "Trade kills");
    file.Message(5349, "You gained <b> stat points.");
    file.Message(5350, "The war manager turned the trade down.");
    file.Message(5351, "Trade <p> kills for <b> stat points?");
    file.Message(5352, "Trade <p> deaths for money?");
    file.Message(5353, "Grade <v>: <v2> stat points");
    file.Message(5354, "grade");
    file.Message(5355, "gold");
    // The war mode window.
    file.Message(10504, "Peace");
    file.Message(10505, "Skirmish");
    file.Message(10506, "War");
    file.Message(5630, "The war mode cannot be changed now.");
    // The target menu.
    file.Message(5002, "Invite to party");
    file.Message(5003, "Expel from party");
    file.Message(5004, "Make leader");
    file.Message(5005, "Leave party");
    file.Message(5090, "View shop");
    file.Message(5091, "Trade");
    file.Message(5008, "Duel");
    file.Message(5339, "Challenge");
    file.Message(5366, "Request");
    file.Message(5421, "Inspect");
    file.Message(5007, "Whisper");
    // The duel.
    file.Message(5325, "<p> challenges <t> to a duel.");
    file.Message(5326, "<p> refuses the duel.");
    file.Message(5327, "<p> cannot duel now.");
    file.Message(5328, "The duel cannot take place.");
    file.Message(5307, "<t> accepts the duel.");
    file.Message(5308, "The duel starts in <v>.");
    file.Message(5309, "You are straying from the duel.");
    file.Message(5310, "<p> has lost the duel.");
    file.Message(5311, "Fight!");
    file.Message(5312, "The duel ends in a draw.");
    file.Message(5313, "<p> has left the duel.");
    file.Message(5314, "You have left the duel.");
    file.Message(5315, "<p> has won the duel.");
    // The guild challenge.
    file.Message(5340, "<p> challenges the guild of <t>.");
    file.Message(5341, "<p> turns the challenge down.");
    file.Message(5342, "The challenge was turned down.");
    file.Message(5343, "<p> cannot take up a challenge now.");
    file.Message(5344, "The challenge cannot take place now.");
    // The one text here with a printf-style %d instead of a mark in angle brackets.
    file.Message(5345, "A guild challenge takes at most %d players a side.");
    file.Message(5306, "You turned the challenge down.");
    file.Message(5316, "The guild challenge begins!");
    file.Message(5317, "<b> wins the guild challenge.");
    file.Message(5331, "<p> joins the guild challenge.");
    file.Message(5332, "You are out of the guild challenge.");
    file.Message(5333, "<p> is out of the guild challenge.");
}

void AddWarPictures(DemoData& data) {
    // The background shows its three rows alike; the chosen row's mark is a picture of its own, so
    // no choice is painted into the background.
    AddPicture(data, "WarMode/warmode_bg.tga", WarModeBackground());
    AddPicture(data, "WarMode/warmode_select.tga", WarModeMark());
    AddAlertPictures(data);
}

}  // namespace velmor::demo
