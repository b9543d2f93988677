// The character windows of the demo: the status, skill and behaviour sheets, the inspect window,
// the priest's window and the gene conversion dialog, drawn in code with a dark cell wherever
// the client draws an icon; the ring whose bonuses the status sheet shows; the trainer of the
// NPC file.

#include <stdexcept>
#include <string>

#include "platform/gfx/font_face.h"
#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_char.h"
#include "tools/demodata/demo_char_layout.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/npc_file_writer.h"

namespace velmor::demo {
namespace {

using Font = plat::gfx::FontFace;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kEdge = 0xFF8C96A8;
constexpr uint32_t kCaption = 0xFFD8E0EC;

// A window's background: its face with a frame, in a picture of the given size.
Canvas Window(int32_t pictureWidth, int32_t pictureHeight, int32_t width, int32_t height,
              uint32_t face) {
    Canvas c(pictureWidth, pictureHeight);
    c.Fill(0, 0, width, height, face);
    c.Frame(0, 0, width, height, 2, kEdge);
    return c;
}

void Cell(Canvas& c, int32_t x, int32_t y, int32_t size, uint32_t colour) {
    c.Fill(x, y, x + size, y + size, colour);
}

// A button picture of `width` x `height` faces stacked four times (normal, over, pressed,
// disabled).
Canvas StackedButton(int32_t width, int32_t height, uint32_t face) {
    Canvas c(width, height * 4);
    const uint32_t shades[4] = {0, 0x30FFFFFF, 0x50000000, 0x80404040};
    for (int32_t state = 0; state < 4; ++state) {
        const int32_t top = state * height;
        c.Fill(0, top, width, top + height, face);
        c.Blend(0, top, width, top + height, shades[state]);
        c.Frame(0, top, width, top + height, 1, kCaption);
    }
    return c;
}

// A caption picture: the text on a clear ground.
Canvas Caption(Font& font, int32_t width, int32_t height, std::u32string_view text) {
    Canvas c(width, height);
    c.Text(font, 2, font.Ascent(), text, kWhite);
    return c;
}

// The status sheet: the title and the captions of its rows over the face, dark panels under the
// stats, the bars and the counters. The client writes the values right-aligned at their anchors.
Canvas StatusBackground(Font& font) {
    Canvas c = Window(512, 512, 330, 504, kDemoStatusColor);
    c.Fill(12, 44, 318, 140, kDemoStatusPanelColor);
    c.Fill(12, 176, 318, 262, kDemoStatusPanelColor);
    c.Fill(12, 310, 318, 396, kDemoStatusPanelColor);
    c.Fill(12, 398, 318, 446, kDemoStatusPanelColor);
    c.Fill(12, 452, 318, 498, kDemoStatusPanelColor);
    // The bars' troughs.
    for (const int32_t y : {318, 337, 357}) {
        c.Fill(70, y, 172, y + 16, 0xFF0C0E14);
    }
    struct Label {
        int32_t x, y;
        std::u32string_view text;
    };
    const Label labels[] = {
        {186, 80, U"Mode"},       {186, 103, U"Rank"},   {186, 123, U"Exp"},
        {18, 318, U"HP"},         {18, 337, U"MP"},      {18, 357, U"SP"},
        {18, 376, U"Element"},    {182, 318, U"Attack"}, {182, 337, U"Magic"},
        {182, 357, U"Defence"},   {182, 376, U"Resist"}, {18, 404, U"Attack speed"},
        {18, 425, U"Move speed"}, {18, 461, U"Kills"},   {174, 461, U"Deaths"},
        {18, 480, U"Wins"},       {174, 480, U"Losses"}, {100, 253, U"Free points"},
    };
    for (const Label& label : labels) {
        c.Text(font, label.x, label.y + font.Ascent(), label.text, kCaption);
    }
    return c;
}

// The four rows of the bars: row 0 unused, then HP, MP and SP.
Canvas StatusGraph() {
    Canvas c(32, 64);
    const uint32_t rows[4] = {0xFF404040, kDemoStatusHpColor, kDemoStatusMpColor,
                              kDemoStatusSpColor};
    for (int32_t row = 0; row < 4; ++row) {
        c.Fill(0, row * 16, 32, row * 16 + 16, rows[row]);
    }
    return c;
}

Canvas JobEmblem(uint32_t colour) {
    Canvas c(64, 64);
    c.Fill(8, 6, 56, 40, colour);
    c.Triangle(8, 40, 56, 40, 32, 60, colour);
    c.Frame(8, 6, 56, 40, 2, kWhite);
    return c;
}

// The skill sheet: 22 entries in two columns, each an icon cell and a raise button's place.
Canvas SkillBackground() {
    Canvas c = Window(512, 1024, 505, 624, kDemoSkillSheetColor);
    for (int32_t i = 0; i < 22; ++i) {
        const int32_t x = 241 * (i % 2), y = 45 * (i / 2);
        c.Fill(x + 14, y + 80, x + 246, y + 120, 0xFF222C22);
        Cell(c, x + 19, y + 84, 32, kDemoSkillCellColor);
    }
    c.Fill(12, 584, 494, 616, 0xFF222C22);
    return c;
}

// The raise button: four 32 x 32 frames side by side (normal, over, pressed, disabled), an arrow
// on each.
Canvas RaiseButton() {
    Canvas c(128, 32);
    const uint32_t faces[4] = {0xFF3C6A3C, 0xFF4C8A4C, 0xFF2C4A2C, 0xFF404040};
    for (int32_t i = 0; i < 4; ++i) {
        const float x = static_cast<float>(i * 32);
        c.Fill(i * 32 + 1, 1, i * 32 + 22, 22, faces[i]);
        c.Triangle(x + 4, 18, x + 19, 18, x + 11.5f, 5, kWhite);
    }
    return c;
}

// The behaviour sheet: sixteen icon cells in two columns of eight.
Canvas BehaviourBackground() {
    Canvas c = Window(512, 512, 275, 466, kDemoBehaviourColor);
    for (int32_t k = 0; k < 16; ++k) {
        Cell(c, 46 + 113 * (k % 2) - 2, 58 + 44 * (k / 2) - 2, 36, 0xFF161016);
    }
    return c;
}

// The behaviours' atlas: sixteen 32 x 32 icons, four to a row, each its own shade with a mark.
Canvas BehaviourIcons() {
    Canvas c(128, 128);
    for (int32_t k = 0; k < 16; ++k) {
        const int32_t x = k % 4 * 32, y = k / 4 * 32;
        const uint32_t shade = static_cast<uint32_t>(k * 8);
        const uint32_t colour =
            k == 0 ? kDemoBehaviourIconColor
                   : 0xFF000000u | (0x50 + shade) << 16 | (0x90 - shade) << 8 | (0x60 + shade);
        c.Fill(x, y, x + 32, y + 32, colour);
        c.Frame(x, y, x + 32, y + 32, 1, 0xFF000000);
        c.Fill(x + 12, y + 8, x + 20, y + 24, 0x80FFFFFF);
    }
    return c;
}

// The inspect window: an equipment cell at each cell's place (8 to 14 small).
Canvas InspectBackground() {
    static constexpr int32_t kCells[17][2] = {
        {123, 48},  {123, 106}, {123, 165}, {66, 115},  {123, 223}, {66, 156},
        {181, 156}, {181, 115}, {82, 77},   {41, 128},  {223, 128}, {41, 159},
        {223, 159}, {180, 211}, {82, 211},  {224, 223}, {0, 0}};
    Canvas c = Window(256, 512, 256, 287, kDemoInspectColor);
    for (int32_t cell = 0; cell < 16; ++cell) {
        const int32_t size = cell >= 8 && cell <= 14 ? 16 : 32;
        Cell(c, kCells[cell][0], kCells[cell][1], size, kDemoInspectCellColor);
    }
    return c;
}

// The priest's window: the four tabs' places, the title line and the evaluation's box.
Canvas PriestBackground(Font& font) {
    Canvas c = Window(256, 512, 256, 512, kDemoPriestColor);
    c.Text(font, 18, 40 + font.Ascent(), U"Evaluation", kWhite);
    c.Fill(12, 286, 244, 310, 0xFF2A2218);
    c.Fill(12, 314, 244, 440, 0xFF2A2218);
    return c;
}

// The gene conversion dialog: its face and the amount's field.
Canvas GeneBackground() {
    Canvas c = Window(512, 256, 295, 245, kDemoGeneColor);
    c.Fill(69, 160, 195, 181, 0xFF0C0E14);
    return c;
}

}  // namespace

void AddCharacterWindowPictures(DemoData& data) {
    const auto heading = OpenDemoFont(14, 700);
    const auto small = OpenDemoFont(12, 400);
    // The status sheet: the labels are language pictures laid over the whole sheet; the title
    // carries the words, the others are left clear.
    AddPicture(data, "Status/Bg.tga", StatusBackground(*small));
    Canvas title(256, 32);
    title.Text(*heading, 14, 8 + heading->Ascent(), U"Status", kWhite);
    AddPicture(data, "Status/text/MainTitle_USA.tga", title);
    for (int i = 1; i <= 10; ++i) {
        AddPicture(data,
                   "Status/text/" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "_USA.tga",
                   Canvas(8, 8));
    }
    AddPicture(data, "Status/graph.tga", StatusGraph());
    for (const char* job : {"fighter_worrior", "defender_guardian", "ranger_assassin",
                            "archer_hunter", "mage_pagan", "priest_oracle"}) {
        AddPicture(data, std::string("Status/stats_job_") + job + ".tga",
                   JobEmblem(kDemoJobEmblemColor));
    }
    AddPicture(data, "Status/SubBg.tga", Window(256, 256, 256, 180, kDemoStatusColor));
    AddPicture(data, "Status/text/Sub_01_USA.tga", Canvas(8, 8));

    // The skill sheet.
    AddPicture(data, "Skill/skill.tga", SkillBackground());
    AddPicture(data, "Skill/text/skill_MainTitle_USA.tga", Caption(*heading, 128, 24, U"Skills"));
    AddPicture(data, "Skill/text/skill_01_USA.tga", Caption(*small, 128, 16, U"Skill points"));
    AddPicture(data, "Skill/skill_select_button.tga", StackedButton(88, 24, 0xFF3C5A3C));
    AddPicture(data, "Common/button/uparrow.tga", RaiseButton());

    // The behaviour sheet and the behaviours' atlas.
    AddPicture(data, "Behavior/sub.tga", BehaviourBackground());
    AddPicture(data, "Behavior/text/MainTitle_USA.tga", Caption(*heading, 128, 24, U"Actions"));
    AddPicture(data, "Behavior/text/01_USA.tga", Canvas(8, 8));
    AddPicture(data, "icon/icon_sub.tga", BehaviourIcons());

    // The inspect window.
    AddPicture(data, "CharInfoView/inspect.tga", InspectBackground());
    AddPicture(data, "CharInfoView/text/MainTitle_USA.tga",
               Caption(*heading, 128, 24, U"Equipment"));

    // The priest's window and its buttons.
    AddPicture(data, "Priest.TGA", PriestBackground(*heading));
    AddPicture(data, "OptionButton.tga", StackedButton(168, 19, kDemoPriestTabColor));
    AddPicture(data, "SheetButton.tga", StackedButton(76, 19, kDemoDesign1Color));

    // The gene conversion dialog.
    AddPicture(data, "SpellBook/Bg.tga", GeneBackground());
    AddPicture(data, "SpellBook/text/01_USA.tga", Caption(*small, 256, 20, U"Amount to convert"));

    // The tome's icon: the first cell of its type's atlas.
    Canvas tomes(128, 512);
    tomes.Fill(0, 0, 32, 32, kDemoTomeIconColor);
    tomes.Fill(4, 4, 8, 28, 0xFF402010);
    tomes.Frame(0, 0, 32, 32, 1, 0xFF000000);
    data.archiveFiles.push_back(
        {"interface/icon/38.dds",
         test::WriteDds(test::DdsKind::A8R8G8B8, 128, 512,
                        {test::DdsTexelBytes(test::DdsKind::A8R8G8B8, tomes.Texels())})});

    // The ring's icon: the first cell of its type's atlas.
    Canvas rings(128, 512);
    rings.Fill(0, 0, 32, 32, 0xFF202020);
    rings.Frame(6, 6, 26, 26, 4, kDemoRingIconColor);
    data.archiveFiles.push_back(
        {"interface/icon/22.dds",
         test::WriteDds(test::DdsKind::A8R8G8B8, 128, 512,
                        {test::DdsTexelBytes(test::DdsKind::A8R8G8B8, rings.Texels())})});
}

void AddCharacterItemRows(std::vector<test::NamedRow>& rows) {
    // The Ring of Vigour: +5 STR, +3 DEX, +2 LUC, worn in the ring cell.
    rows.push_back(EveryJobItemRow(
        22, 160, 1, {{"count", 1}, {"conststr", 5}, {"constdex", 3}, {"constluc", 2}}));
    // The Gene Tome: a spell book that takes in up to 300 experience.
    rows.push_back(EveryJobItemRow(38, 160, 1, {{"count", 1}, {"spellbookexp", 300}}));
}

void AddCharacterItemTexts(std::vector<test::SDataTextRow>& rows) {
    rows.push_back({{22, 160}, {"Ring of Vigour", "A plain ring that lends its wearer strength."}});
    rows.push_back({{38, 160}, {"Gene Tome", "A book that takes in what its reader has learnt."}});
}

void AddCharacterNpcs(test::NpcFileSpec& spec) {
    // The trainers of kind 13, found by their place in the list: the NPC ids 1 and 2 reset the
    // skills, any other the stats. The skill trainer (id 1) wears the elder's figure; id 2 is a
    // record no NPC of the zone names; the trainer (id 3) resets the stats in the hunter's.
    auto& trainers = spec.typed[13 - 3];
    if (!trainers.empty()) {
        throw std::runtime_error("the trainers' NPC record places are taken");
    }
    test::NpcSpec skillTrainer = test::MakeNpc(13, 1, "Master Edda");
    skillTrainer.value0 = kDemoElderModel;
    skillTrainer.text = "Learnt the wrong arts? I can make you forget them.";
    trainers.push_back(skillTrainer);
    trainers.push_back(test::MakeNpc(13, 2, "Unused"));
    test::NpcSpec trainer = test::MakeNpc(13, 3, "Trainer Oswin");
    trainer.value0 = kDemoHunterModel;
    trainer.text = "Spent your points badly? I can set them free again.";
    trainers.push_back(trainer);
}

}  // namespace velmor::demo
