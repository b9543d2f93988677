// The item services' demo data: items, NPCs, texts, pictures and the item-create reveal's script.

#include "tools/demodata/demo_item_windows.h"

#include <memory>
#include <string>
#include <utility>

#include "model/emblem_colours.h"
#include "platform/gfx/font_face.h"
#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/writers/cloak_file_writer.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/npc_file_writer.h"
#include "tools/writers/system_message_writer.h"
#include "tools/writers/ui_script_writer.h"

namespace velmor::demo {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kEdge = 0xFF8C96A8;
constexpr uint32_t kWell = 0xFF101418;
constexpr uint32_t kCaption = 0xFFE8DCB0;

// The items: type, type id, icon (1-based cell of the group's atlas), stack, price, durability at
// its full, random option maximum, lapis sockets, use kind, dye kind, name, text.
struct ItemRow {
    uint64_t type, typeId, icon, stack, price, quality, wis, sockets, kind, dye;
    const char* name;
    const char* text;
};
constexpr uint64_t kWindowsIcon = kDemoItemWindowsIconCell + 1;
constexpr ItemRow kItems[] = {
    {1, 170, kWindowsIcon, 1, 3000, 120, 30, 3, 0, 0, "Runed Blade",
     "A blade whose runes give it random strengths. Worn down by the road."},
    {25, 170, 1, 1, 0, 0, 0, 0, 0, 0, "Festival Gift Box",
     "Open it to find out which of the festival's prizes it holds."},
    // Use kind 110: the dyeing.
    {25, 171, 1, 10, 0, 0, 0, 0, 110, 0, "Crimson Dye", "Colours a piece of clothing."},
    {17, 170, kWindowsIcon, 1, 200, 0, 0, 0, 0, 1, "Dyer's Tunic", "A plain tunic, ready for dye."},
    {25, 172, 1, 1, 0, 0, 0, 0, 0, 0, "Festival Lantern",
     "A paper lantern that burns for half an hour."},
};

struct Text {
    int32_t id;
    const char* text;
};
constexpr Text kTexts[] = {
    // The NPCs' entries (the item mix's also captions the mix windows' buttons).
    {12077, "Repair"},
    {12033, "Repair all"},
    {12074, "Compensate"},
    {12072, "Mix"},
    {12073, "Mix runes"},
    {12080, "Emblems"},
    // The NPCs' titles: the blacksmith's kind, the mixers' functions (the jeweller's is one of
    // them) and the tailor's.
    {5161, "Blacksmith"},
    {5512, "Mixer"},
    {5363, "Tailor"},
    // The repair.
    {5246, "Show me what needs mending."},
    {5248, " coins: repair this item?"},
    {5227, "Repair price"},
    {65, "The item is repaired."},
    // The compensation.
    {5508, "Give me an item and I will renew its options."},
    {5503, "The compensation failed."},
    // The detail and random option views.
    {485, "bonus"},
    {5082, "Enchant"},
    // The item tooltip's random options and durability.
    {474, "STR"},
    {475, "DEX"},
    {476, "REC"},
    {477, "INT"},
    {478, "WIS"},
    {479, "LUC"},
    {5221, "Durability"},
    // The remodeling's option button and its speech.
    {13112, "Options"},
    {5506, "Bring me an item and a remodeling stone."},
    {13114, "Random options"},
    {5634, "Enchanted <v> times over the limit"},
    // The expiry notices.
    {883, "<i> has expired."},
    {884, "<i> will expire soon."},
    {885, "<i> expires in <v> minutes."},
    {886, "<i> in the store expires in <v> minutes."},
    {887, "<i> expires in <v> hours."},
    {888, "<i> in the store expires in <v> hours."},
    // The dyeing.
    {12094, "Make colours"},
    {12101, "Apply"},
    {516, "This item cannot be dyed."},
    {517, "You cannot dye this item."},
    {519, "The dyeing is complete."},
    {520, "Items cannot be moved now."},
    {524, "The dye cannot be used on this item."},
    // The emblem shop.
    {12151, "Buy"},
    {12152, "Remove"},
    {5358, "An emblem needs a wearer of level 15 or more."},
    {5359, "Place a cloak first."},
    {5361, "You do not have enough money for the emblem."},
};

std::shared_ptr<plat::gfx::FontFace> Font(int32_t height) {
    return OpenDemoFont(height, 700);
}

// A window's face of w x h on a canvas of the power-of-two size round it, framed.
Canvas Panel(int32_t canvasW, int32_t canvasH, int32_t w, int32_t h, uint32_t face) {
    Canvas c(canvasW, canvasH);
    c.Fill(0, 0, w, h, face);
    c.Frame(0, 0, w, h, 2, kEdge);
    return c;
}

// One line of text on a clear picture.
Canvas Label(int32_t w, int32_t h, const std::u32string& text, int32_t size = 14,
             uint32_t colour = kWhite) {
    const auto face = Font(size);
    Canvas c(w, h);
    c.Text(*face, 4, face->Ascent() + 2, text, colour);
    return c;
}

void Well(Canvas& c, int32_t x, int32_t y, int32_t size = 32) {
    c.Fill(x, y, x + size, y + size, kWell);
    c.Frame(x, y, x + size, y + size, 1, kEdge);
}

// The detail and random option views: 256 x 400, the icon's well at (112, 45) and the text's
// box below it.
Canvas TextViewPanel(uint32_t face) {
    Canvas c = Panel(256, 512, 256, 400, face);
    Well(c, 112, 45);
    c.Blend(16, 92, 228, 330, 0x40000000);
    return c;
}

// Four 32 x 32 faces side by side (normal, over, pressed, disabled) of a small close button.
Canvas CloseStrip() {
    Canvas c(128, 32);
    const uint32_t shades[4] = {0, 0x30FFFFFF, 0x50000000, 0x80404040};
    for (int32_t i = 0; i < 4; ++i) {
        c.Fill(i * 32, 0, i * 32 + 32, 32, 0xFF8A2A2A);
        c.Blend(i * 32, 0, i * 32 + 32, 32, shades[i]);
        c.Frame(i * 32, 0, i * 32 + 32, 32, 2, 0xFFD8E0EC);
        for (int32_t d = 8; d < 24; ++d) {
            c.Fill(i * 32 + d, d, i * 32 + d + 2, d + 2, kWhite);
            c.Fill(i * 32 + 30 - d, d, i * 32 + 32 - d, d + 2, kWhite);
        }
    }
    return c;
}

// A scroll bar strip: four state columns, the arrows in the top two quarters, the thumb below.
Canvas ScrollStrip() {
    Canvas c(128, 128);
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t x = i * 32;
        c.Fill(x, 0, x + 32, 64, 0xFF5A6478);
        c.Frame(x, 0, x + 32, 32, 1, kEdge);
        c.Frame(x, 32, x + 32, 64, 1, kEdge);
        c.Triangle(x + 8.0f, 22.0f, x + 24.0f, 22.0f, x + 16.0f, 10.0f, kWhite);
        c.Triangle(x + 8.0f, 42.0f, x + 24.0f, 42.0f, x + 16.0f, 54.0f, kWhite);
        c.Fill(x + 4, 64, x + 28, 128, 0xFF8C96A8);
    }
    return c;
}

// The enchant help's page of the remodeling: what the window does, in a few lines.
Canvas RemodelHelpPicture() {
    const auto heading = Font(20);
    const auto body = Font(14);
    Canvas c(512, 512, kDemoEnchantHelpPictureColor);
    c.Text(*heading, 24, 40, U"Remodeling an item", kWhite);
    const char32_t* lines[] = {
        U"1. Right-click the item to remodel in the inventory.",
        U"2. Its random options show beside the window.",
        U"3. Right-click a remodeling stone as the material.",
        U"4. Press Remodel: the item's options change.",
    };
    int32_t y = 80;
    for (const char32_t* line : lines) {
        c.Text(*body, 24, y, line, kCaption);
        y += 26;
    }
    c.Frame(16, 200, 496, 380, 2, kEdge);
    Well(c, 120, 270, 48);
    Well(c, 340, 270, 48);
    c.Triangle(200, 280, 200, 308, 260, 294, kCaption);
    return c;
}

void AddDyeingPictures(DemoData& data) {
    Canvas bg = Panel(1024, 512, 995, 512, kDemoDyeingColor);
    for (int32_t i = 0; i < 5; ++i) {
        const int32_t x = 284 + 150 * (i % 3), y = 57 + 170 * (i / 3);
        bg.Fill(x, y, x + 147, y + 139, kDemoDyeingAreaColor);
        bg.Frame(x, y, x + 147, y + 139, 1, kEdge);
    }
    bg.Fill(10, 43, 280, 485, kDemoDyeingAreaColor);
    bg.Frame(10, 43, 280, 485, 1, kEdge);
    Well(bg, 642, 257);
    AddPicture(data, "Painting/Bg.tga", bg);
    AddPicture(data, "Painting/text/MainTitle_USA.tga", Label(256, 32, U"Dyeing", 20));
    const std::pair<const char*, const char32_t*> labels[] = {
        {"01", U"Colour 1"}, {"02", U"Colour 2"}, {"03", U"Colour 3"},
        {"04", U"Colour 4"}, {"05", U"Colour 5"}, {"06", U"Item to dye"},
    };
    for (const auto& [file, text] : labels) {
        AddPicture(data, std::string("Painting/text/") + file + "_USA.tga", Label(128, 32, text));
    }
    AddPicture(data, "Painting/effect.tga", Canvas(512, 512, 0x60FFFFFF));
    Canvas select(256, 256);
    select.Frame(0, 0, 147, 139, 3, 0xFFFFD040);
    AddPicture(data, "Painting/select.tga", select);
    // The make picture is drawn round the big preview's middle, the complete one at its top:
    // the make text stands low in its picture, so the two do not meet.
    const auto big = Font(28);
    Canvas make(256, 128);
    make.Text(*big, 40, 110, U"New colours!", 0xFFFFD040);
    AddPicture(data, "Painting/make.tga", make);
    AddPicture(data, "Painting/make02.tga", Label(128, 64, U"Chosen", 20, 0xFFFFD040));
    AddPicture(data, "Painting/complete.tga", Label(256, 64, U"Dyed!", 28, 0xFFFFD040));
    Canvas help = Panel(256, 512, 252, 512, 0xFF2C2434);
    AddPicture(data, "Painting/help.tga", help);
    AddPicture(data, "Painting/text/help_MainTitle_USA.tga", Label(128, 32, U"How to dye", 16));
    const auto body = Font(13);
    Canvas helpText(256, 256);
    const char32_t* lines[] = {U"Right-click the clothing", U"to dye in the inventory.",
                               U"Make colours offers five;", U"Apply dyes the item."};
    int32_t y = 20;
    for (const char32_t* line : lines) {
        helpText.Text(*body, 16, y, line, kCaption);
        y += 22;
    }
    AddPicture(data, "Painting/text/help_01_USA.tga", helpText);
    // The turning buttons: 64 x 64 faces in a 256 x 256 strip.
    Canvas navi(256, 256, 0xFF505A6E);
    for (int32_t x = 0; x < 256; x += 64) {
        for (int32_t row = 0; row < 256; row += 64) {
            navi.Frame(x, row, x + 64, row + 64, 2, kEdge);
        }
    }
    AddPicture(data, "painting/navi.tga", navi);
}

namespace {

// A 64 x 64 emblem layer: white shapes on nothing, tinted by the layer's colour where drawn.
std::vector<uint8_t> LayerDds(const Canvas& c) {
    return test::WriteDds(test::DdsKind::A8R8G8B8, 64, 64,
                          {test::DdsTexelBytes(test::DdsKind::A8R8G8B8, c.Texels())});
}

// The cloak emblems' three lists, two layers each: the fronts (a ring, a band) and the
// backgrounds (a shield, a disc) from backgroundtex, the marks (a star, a tusk) from emblemtex.
void AddEmblemLayers(DemoData& data) {
    Canvas ring(64, 64), band(64, 64), shield(64, 64), disc(64, 64), star(64, 64), tusk(64, 64);
    ring.Frame(4, 4, 60, 60, 5, kWhite);
    band.Fill(4, 26, 60, 38, kWhite);
    shield.Fill(10, 6, 54, 36, kWhite);
    shield.Triangle(10, 36, 54, 36, 32, 60, kWhite);
    disc.Glow(32, 32, 24, 24, 28, 28, kWhite);
    star.Triangle(32, 6, 14, 50, 50, 50, kWhite);
    star.Triangle(32, 58, 14, 18, 50, 18, kWhite);
    tusk.Triangle(16, 12, 28, 12, 40, 54, kWhite);
    tusk.Triangle(48, 12, 36, 12, 24, 54, kWhite);
    const struct {
        const char* list;
        const char* folder;
        std::pair<const char*, const Canvas*> layers[2];
    } lists[] = {
        {"emblemfront.dat", "backgroundtex", {{"front_ring.dds", &ring}, {"front_band.dds", &band}}},
        {"emblemback.dat", "backgroundtex", {{"back_shield.dds", &shield}, {"back_disc.dds", &disc}}},
        {"emblemlist.dat", "emblemtex", {{"mark_star.dds", &star}, {"mark_tusk.dds", &tusk}}},
    };
    for (const auto& list : lists) {
        std::vector<std::string> names;
        for (const auto& [name, canvas] : list.layers) {
            names.push_back(name);
            data.archiveFiles.push_back({std::string("cloak/emblem/") + list.folder + "/" + name,
                                         LayerDds(*canvas)});
        }
        data.archiveFiles.push_back(
            {std::string("cloak/emblem/") + list.list, test::WriteNameList(names, 260)});
    }
}

}  // namespace

void AddEmblemPictures(DemoData& data) {
    Canvas bg = Panel(1024, 512, 648, 512, kDemoEmblemShopColor);
    bg.Fill(536, 58, 616, 136, kWell);
    for (int32_t i = 0; i < 36; ++i) {
        const int32_t x = 409 + 34 * (i % 6), y = 221 + 34 * (i / 6);
        bg.Frame(x - 1, y - 1, x + 31, y + 31, 1, kEdge);
        bg.Fill(x, y, x + 30, y + 30, EmblemColour(i));
    }
    for (const int32_t y : {87, 228, 369}) {
        Well(bg, 291, y, 64);
    }
    bg.Fill(20, 40, 240, 400, kDemoDyeingAreaColor);
    AddPicture(data, "Emblem/Bg_USA.tga", bg);
    AddPicture(data, "Emblem/text/MainTitle_USA.tga", Label(256, 32, U"Cloak emblems", 18));
    const std::pair<const char*, const char32_t*> labels[] = {
        {"01", U"Your look"}, {"02", U"Price"}, {"03", U"Front"},   {"04", U"Background"},
        {"05", U"Emblem"},    {"06", U"Cloak"}, {"07", U"Colours"},
    };
    for (const auto& [file, text] : labels) {
        AddPicture(data, std::string("Emblem/text/") + file + "_USA.tga", Label(128, 32, text));
    }
    Canvas mark(128, 128);
    mark.Frame(0, 0, 74, 74, 3, 0xFFFFD040);
    AddPicture(data, "Emblem/select_mark.tga", mark);
    Canvas arrows(64, 128, 0xFF505A6E);
    for (int32_t row = 0; row < 4; ++row) {
        const float top = row * 32.0f;
        arrows.Triangle(24, top + 6, 24, top + 26, 8, top + 16, kWhite);
        arrows.Triangle(40, top + 6, 40, top + 26, 56, top + 16, kWhite);
    }
    AddPicture(data, "Emblem/Button/slect_arrow.tga", arrows);
    AddEmblemLayers(data);
}

// The item-create reveal: a panel in the middle of the screen (the container places it) with a
// title, the three choices that fly out of the middle, their texts beside the cells, the frame
// over the picked one and OK.
test::UiScript ItemCreateEffectScript() {
    const auto image = [](test::ScriptNode& view, const char* file) {
        view.Option("Image", file).children.back().Attr("path", "data/interface/ItemCreateEffect");
    };
    test::ScriptNode root = test::ScriptView("VIEW", "ItemCreateEffectRoot", "0,0,1,1");
    root.Option("EmptyView", "TRUE");
    test::ScriptNode back = test::ScriptView("VIEW", "Background", "0,0,406,328");
    image(back, "panel.tga");
    back.Add(test::ScriptView("TEXTVIEW", "ItemCreateEffectTitle", "150,10,200,20")
                 .Option("Text", "Pick a prize")
                 .Option("TextColor", "[255, 230, 160, 255]"));
    // The button cover stands where the choices fly out from; it draws nothing.
    back.Add(test::ScriptView("VIEW", "BtnCover", "208,94,64,64").Option("EmptyView", "TRUE"));
    for (int i = 1; i <= 3; ++i) {
        test::ScriptNode choice =
            test::ScriptView("BUTTON", "Sel_Btn" + std::to_string(i), "240,160,128,128");
        image(choice, "choice.tga");
        back.Add(choice);
    }
    test::ScriptNode frame = test::ScriptView("VIEW", "BtnSelectCover", "0,0,130,130");
    image(frame, "picked.tga");
    back.Add(frame.Option("Visible", "FALSE"));
    for (int i = 1; i <= 3; ++i) {
        const std::string y = std::to_string(84 + 86 * (i - 1));
        back.Add(test::ScriptView("TEXTVIEW", "ItemGetText" + std::to_string(i) + "Bg",
                                  "151," + std::to_string(85 + 86 * (i - 1)) + ",240,18"));
        back.Add(test::ScriptView("TEXTVIEW", "ItemGetText" + std::to_string(i),
                                  "150," + y + ",240,18"));
    }
    test::ScriptNode ok = test::ScriptView("BUTTON", "Ok_Btn", "150,290,100,28");
    image(ok, "ok.tga");
    back.Add(ok.Option("Text", "OK"));
    root.Add(back);
    test::UiScript script;
    script.containerId = "ItemCreateEffect_Container";
    script.containerType = "UI";
    script.views.push_back(root);
    return script;
}

void AddItemCreatePictures(DemoData& data) {
    // Each picture fills its view (the view stretches the whole picture over itself).
    Canvas panel = Panel(512, 512, 512, 512, kDemoItemCreateColor);
    AddPicture(data, "ItemCreateEffect/panel.tga", panel);
    // A choice shows as the square of its hit area (the middle 92 of its 128 pixels), so the
    // three, 86 pixels apart, do not run into each other.
    Canvas choice(128, 128);
    choice.Fill(24, 24, 104, 104, kDemoItemCreateChoiceColor);
    choice.Frame(24, 24, 104, 104, 3, 0xFFFFD040);
    AddPicture(data, "ItemCreateEffect/choice.tga", choice);
    Canvas picked(128, 128);
    picked.Frame(21, 21, 107, 107, 3, kWhite);
    AddPicture(data, "ItemCreateEffect/picked.tga", picked);
    AddPicture(data, "ItemCreateEffect/ok.tga", Canvas(128, 32, kDemoDesign1Color));
}

}  // namespace

std::vector<test::NamedRow> ItemWindowItemRows() {
    std::vector<test::NamedRow> rows;
    for (const ItemRow& item : kItems) {
        rows.push_back(EveryJobItemRow(item.type, item.typeId, item.icon,
                                       {{"count", item.stack},
                                        {"buy", item.price},
                                        {"quality", item.quality},
                                        {"wis", item.wis},
                                        {"slot", item.sockets},
                                        {"special", item.kind},
                                        {"dyeingtype", item.dye}}));
    }
    return rows;
}

std::vector<test::SDataTextRow> ItemWindowItemTexts() {
    std::vector<test::SDataTextRow> rows;
    for (const ItemRow& item : kItems) {
        rows.push_back({{item.type, item.typeId}, {item.name, item.text}});
    }
    return rows;
}

void AddItemWindowNpcs(test::NpcFileSpec& spec) {
    // The blacksmith (kind 3, the first of its kind) repairs; the jeweller (function 16) and the
    // tailor (function 8), the second and third of kind 1 after the merchant, compensate and sell
    // emblems. The client finds a kind's record by its place in the file (type id = place + 1).
    test::NpcSpec smith = test::MakeNpc(3, 1, "Smith Harrow");
    smith.value0 = kDemoHunterModel;
    smith.text = "Blades dull and armour tears. Bring me what the road has worn down.";
    spec.typed[0].push_back(smith);
    test::NpcSpec jeweller = test::MakeNpc(1, 2, "Jeweller Ilse");
    jeweller.functionType = 16;
    jeweller.value0 = kDemoMerchantModel;
    jeweller.text = "Runes fade, but I can wake them again.";
    test::NpcSpec tailor = test::MakeNpc(1, 3, "Tailor Wenna");
    tailor.functionType = 8;
    tailor.value0 = kDemoElderModel;
    tailor.text = "A cloak says who you are. Let me stitch your sign on it.";
    spec.type1.push_back(jeweller);
    spec.type1.push_back(tailor);
}

void AddItemWindowMessages(test::SystemMessageFile& file) {
    for (const Text& t : kTexts) {
        file.Message(t.id, t.text);
    }
}

void AddItemWindowPictures(DemoData& data) {
    // The detail and random option views.
    AddPicture(data, "Detailview/Bg.tga", TextViewPanel(kDemoDetailViewColor));
    AddPicture(data, "Detailview/text/MainTitle_USA.tga", Label(256, 32, U"Item details", 16));
    AddPicture(data, "RandOptionView/Bg.tga", TextViewPanel(kDemoRandOptionViewColor));
    AddPicture(data, "RandOptionView/text/MainTitle_USA.tga",
               Label(256, 32, U"Random options", 16));
    // The compensation: its slot's well at (111, 184).
    Canvas compensation = Panel(256, 512, 255, 440, kDemoCompensationColor);
    Well(compensation, 111, 184);
    AddPicture(data, "ItemCompansation/Bg.tga", compensation);
    AddPicture(data, "ItemCompansation/text/MainTitle_USA.tga",
               Label(256, 32, U"Item compensation", 16));
    AddPicture(data, "ItemCompansation/text/01_USA.tga",
               Label(128, 32, U"The item to renew", 12, kCaption));
    // The enchant help (its close button, check mark and scroll bar are the interface's own).
    Canvas help = Panel(512, 512, 512, 485, kDemoEnchantHelpColor);
    help.Frame(483, 451, 503, 471, 1, kEdge);
    AddPicture(data, "EnchantHelpUI/rapisian_help.tga", help);
    AddPicture(data, "EnchantHelpUI/rapisian_help_image03_USA.tga", RemodelHelpPicture());
    AddPicture(data, "EnchantHelpUI/Remake3_help_Text_MainTitle_USA.tga",
               Label(256, 32, U"Remodeling help", 18));
    AddPicture(data, "EnchantHelpUI/rapisian_help_Text_01_USA.tga",
               Label(256, 32, U"Do not show this page again", 13, kCaption));
    AddPicture(data, "talk1_close_button.tga", CloseStrip());
    Canvas check(16, 16);
    check.Triangle(2, 8, 6, 14, 7, 10, kWhite);
    check.Triangle(6, 14, 14, 2, 7, 10, kWhite);
    AddPicture(data, "chat_check.tga", check);
    AddPicture(data, "scrollbar.tga", ScrollStrip());
    // The repair's confirmation box stands on the question box (Message/message2.tga and its
    // check box's label, demo_trade.cpp).
    AddDyeingPictures(data);
    AddEmblemPictures(data);
    AddItemCreatePictures(data);
    AddUiScript(data, "ItemCreateEffect", ItemCreateEffectScript());
}

}  // namespace velmor::demo
