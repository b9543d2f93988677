// The item work's data: the items the road's upgrade and mixes use (the practice server's
// world_itemwork.h hands them out), the mixer's NPC record, the icons and the windows' pictures:
// the lapisian upgrade window, the item mix and the rune mix. Each window's background carries a
// dark cell wherever the client draws an item.

#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

#include "platform/gfx/font_face.h"
#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/writers/image_writer.h"

namespace velmor::demo {

namespace {

// The items: type, type id, icon (1-based in its atlas), stack, `special`, name and text.
struct WorkItem {
    uint64_t type, typeId, icon, stack, special;
    const char* name;
    const char* text;
};
constexpr WorkItem kWorkItems[] = {
    {1, kDemoWorkBladeTypeId, kDemoWorkBladeIcon, 1, 0, "Runed Blade",
     "A blade cut with runes that take a lapisian's fire."},
    {95, kDemoWorkLapisianTypeId, 1, 50, 0, "Ember Lapisian",
     "Raises a weapon's enchant level by one."},
    {1, kDemoWorkDaggerTypeId, kDemoWorkDaggerIcon, 1, 0, "Rusty Dagger",
     "Three of them make one good dagger."},
    {1, kDemoWorkHonedTypeId, kDemoWorkHonedIcon, 1, 0, "Honed Dagger",
     "Three rusty daggers made one sharp one."},
    {101, kDemoWorkRuneTypeId, kDemoWorkRuneIcon, 10, 62, "Ember Rune",
     "Two of them and an additive make a stronger rune."},
    {101, kDemoWorkDustTypeId, kDemoWorkDustIcon, 10, 93, "Ember Dust", "A rune additive."},
    {101, kDemoWorkBlazingTypeId, kDemoWorkBlazingIcon, 10, 62, "Blazing Rune",
     "A rune mixed from two ember runes."},
    {30, kDemoWorkLapisTypeId, 1, 1, 0, "Ember Lapis", "Set into a weapon's socket."},
    {30, kDemoWorkBlazeLapisTypeId, 2, 1, 0, "Blaze Lapis", "Three ember lapis made one."},
    {101, kDemoWorkStoneTypeId, kDemoWorkStoneIcon, 10, 117, "Reforging Stone",
     "Offers an item two new sets of options to choose from."},
    {101, kDemoWorkCharmTypeId, kDemoWorkCharmIcon, 1, 0, "Perfecting Charm",
     "Opens the perfect lapisian mix."},
    {95, kDemoWorkBlazeLapisianTypeId, 2, 50, 0, "Blaze Lapisian",
     "Two ember lapisians perfected into one."},
    // The fusion: the crystal (item kind 99) opens the fusion window; its recipes fuse shards
    // and an essence into a sword; the catalyst (item kind 102) raises the rate.
    {101, kDemoFusionCrystalTypeId, kDemoFusionCrystalIcon, 1, 99, "Fusion Crystal",
     "Opens the fusion square: materials in, something new out."},
    {101, kDemoFusionShardTypeId, kDemoFusionShardIcon, 10, 0, "Iron Shard",
     "A shard of good iron, for fusing."},
    {101, kDemoFusionFireTypeId, kDemoFusionFireIcon, 10, 0, "Fire Essence",
     "Fused into a blade, it keeps burning."},
    {101, kDemoFusionFrostTypeId, kDemoFusionFrostIcon, 10, 0, "Frost Essence",
     "Fused into a blade, it keeps cold."},
    {101, kDemoFusionCatalystTypeId, kDemoFusionCatalystIcon, 10, 102, "Fusion Catalyst",
     "Placed in the fusion square, it makes a fusion likelier."},
    {1, kDemoFusionEmberSwordTypeId, kDemoFusionEmberSwordIcon, 1, 0, "Ember Sword",
     "Two shards and fire fused into a blade."},
    {1, kDemoFusionFrostSwordTypeId, kDemoFusionFrostSwordIcon, 1, 0, "Frost Sword",
     "Two shards and frost fused into a blade."},
};

constexpr int32_t kCell = 32;

void AddDds(DemoData& data, const std::string& path, const Canvas& canvas) {
    const auto kind = test::DdsKind::A8R8G8B8;
    data.archiveFiles.push_back(
        {"interface/" + path, test::WriteDds(kind, static_cast<uint32_t>(canvas.Width()),
                                             static_cast<uint32_t>(canvas.Height()),
                                             {test::DdsTexelBytes(kind, canvas.Texels())})});
}

// An atlas of cells `cell` texels wide and 32 high, the icons (1-based, row by row) in their
// colours.
Canvas Atlas(int32_t width, int32_t height,
             std::initializer_list<std::pair<int32_t, uint32_t>> icons, int32_t cell = kCell) {
    const int32_t columns = width / cell;
    Canvas c(width, height);
    for (const auto& [icon, colour] : icons) {
        const int32_t x = (icon - 1) % columns * cell, y = (icon - 1) / columns * kCell;
        c.Fill(x, y, x + cell, y + kCell, colour);
        c.Frame(x, y, x + cell, y + kCell, 1, 0xFF000000);
    }
    return c;
}

// A design button of design 3 (the lapis window's tabs): four 32-wide columns (normal, mouse
// over, pressed, disabled) the client stretches by their borders.
Canvas TabDesign() {
    Canvas c(128, 32);
    const uint32_t faces[4] = {0xFF3A3450, 0xFF4E4670, 0xFF2A2438, 0xFF4A4A4A};
    for (int32_t s = 0; s < 4; ++s) {
        c.Fill(32 * s, 0, 32 * s + 32, 32, faces[s]);
        c.Frame(32 * s, 0, 32 * s + 32, 32, 2, 0xFFB0A0D0);
    }
    return c;
}

// A caption written downward (for the lapis window's upright tabs): one letter a row.
Canvas UprightCaption(plat::gfx::FontFace& face, std::u32string_view text) {
    Canvas c(32, 128);
    int32_t y = face.Ascent();
    for (char32_t letter : text) {
        const std::u32string one(1, letter);
        c.Text(face, (16 - TextWidth(face, one)) / 2, y, one, kDemoWorkCaptionColor);
        y += face.Ascent() + 1;
    }
    return c;
}

// A window's background: its face, a frame, the item cells (32 x 32 at their corners) and the
// container panel's two rows of six when it has one.
Canvas WindowBackground(int32_t canvasWidth, int32_t canvasHeight, int32_t width, int32_t height,
                        uint32_t face, std::initializer_list<std::pair<int32_t, int32_t>> cells,
                        bool panel) {
    Canvas c(canvasWidth, canvasHeight);
    c.Fill(0, 0, width, height, face);
    c.Frame(0, 0, width, height, 2, 0xFFB0A070);
    for (const auto& [x, y] : cells) {
        c.Fill(x - 2, y - 2, x + kCell + 2, y + kCell + 2, kDemoInventoryCellColor);
        c.Frame(x - 2, y - 2, x + kCell + 2, y + kCell + 2, 1, 0xFFB0A070);
    }
    if (panel) {
        constexpr int32_t kPanelX = 21, kPanelY = 242, kStep = 42;
        for (int32_t row = 0; row < 2; ++row) {
            for (int32_t column = 0; column < 6; ++column) {
                const int32_t x = kPanelX + kStep * column, y = kPanelY + kStep * row;
                c.Fill(x, y, x + kCell, y + kCell, kDemoInventoryCellColor);
            }
        }
    }
    return c;
}

Canvas Title(plat::gfx::FontFace& face, std::u32string_view text) {
    Canvas c(256, 32);
    c.Text(face, 4, face.Ascent() + 2, text, 0xFFFFFFFF);
    return c;
}

// A caption centred in a picture `width` wide (a line of 24 texels).
Canvas Caption(plat::gfx::FontFace& face, int32_t width, std::u32string_view text,
               uint32_t colour = kDemoWorkCaptionColor) {
    Canvas c(width, 32);
    c.Text(face, (width - TextWidth(face, text)) / 2, face.Ascent() + 4, text, colour);
    return c;
}

// A caption centred in a 128 x 64 picture, at its foot.
Canvas LowCaption(plat::gfx::FontFace& face, std::u32string_view text) {
    Canvas c(128, 64);
    c.Text(face, (128 - TextWidth(face, text)) / 2, 54, text, kDemoWorkCaptionColor);
    return c;
}

// A caption from the left edge.
Canvas LeftCaption(plat::gfx::FontFace& face, int32_t width, std::u32string_view text) {
    Canvas c(width, 32);
    c.Text(face, 0, face.Ascent() + 4, text, kDemoWorkCaptionColor);
    return c;
}

// A result banner: its words in the middle of a 512 x 256 picture.
Canvas Banner(plat::gfx::FontFace& face, std::u32string_view text, uint32_t colour) {
    Canvas c(512, 256);
    c.Blend(96, 96, 416, 160, 0x80000000);
    const int32_t width = TextWidth(face, text);
    c.Text(face, (512 - width) / 2, 128 + face.Ascent() / 2, text, colour);
    return c;
}

// The fusion window (580 x 400): the recipe list on the left (its rows from (60, 48), 20 high),
// the right panel from x 220 with the 5 x 5 grid of cells (47 apart from (307, 36) of the
// window), the booster's cell at (307, 293) and the money and rate lines right-aligned at 515 on
// 291 and 318, the captions of both beside the booster; the spin's glow over the grid, the
// result banners, the fusion and close buttons (four states stacked top to bottom).
void AddFusionPictures(DemoData& data, plat::gfx::FontFace& heading, plat::gfx::FontFace& banner,
                       plat::gfx::FontFace& body) {
    constexpr int32_t kPanelX = 220, kGridX = 307 - kPanelX, kGridY = 36, kStep = 47;
    Canvas panel(512, 512);
    panel.Fill(0, 0, 360, 400, kDemoFusionColor);
    panel.Frame(0, 0, 360, 400, 2, 0xFFB0A0D0);
    for (int32_t row = 0; row < 5; ++row) {
        for (int32_t column = 0; column < 5; ++column) {
            const int32_t x = kGridX + kStep * column, y = kGridY + kStep * row;
            panel.Fill(x - 2, y - 2, x + kCell + 2, y + kCell + 2, kDemoInventoryCellColor);
            panel.Frame(x - 2, y - 2, x + kCell + 2, y + kCell + 2, 1,
                        row == 2 && column == 2 ? 0xFFFFE080 : 0xFFB0A0D0);
        }
    }
    panel.Fill(kGridX - 2, 291, kGridX + kCell + 2, 327, kDemoInventoryCellColor);
    panel.Frame(kGridX - 2, 291, kGridX + kCell + 2, 327, 1, 0xFFB0A0D0);
    panel.Text(heading, 16, 20, U"Fusion", 0xFFFFFFFF);
    AddPicture(data, "ChaoticSquare/bg.tga", panel);
    Canvas captions(256, 64);
    captions.Text(body, 4, 18, U"Fee", kDemoWorkCaptionColor);
    captions.Text(body, 4, 45, U"Success rate", kDemoWorkCaptionColor);
    AddPicture(data, "ChaoticSquare/text/bg_01_USA.tga", captions);

    Canvas list(256, 512);
    list.Fill(0, 0, 220, 400, kDemoFusionListColor);
    list.Frame(0, 0, 220, 400, 2, 0xFFB0A0D0);
    list.Text(heading, 16, 30, U"Recipes", 0xFFFFFFFF);
    AddPicture(data, "ChaoticSquare/list.tga", list);

    // The spin's glow: a ring round the grid's centre cell that the fusion's colour lights up.
    Canvas glow(256, 256);
    glow.Blend(40, 40, 216, 216, 0x40FFE080);
    glow.Frame(40, 40, 216, 216, 6, 0x80FFE080);
    AddPicture(data, "ChaoticSquare/success.tga", glow);
    AddPicture(data, "ChaoticSquare/text/success_USA.tga",
               Banner(banner, U"Fusion succeeded", 0xFFFFE080));
    AddPicture(data, "ChaoticSquare/text/fail_USA.tga",
               Banner(banner, U"Fusion failed", 0xFFFF8080));

    Canvas ok(128, 128);
    const uint32_t faces[4] = {0xFF4E4670, 0xFF6A60A0, 0xFF2A2438, 0xFF4A4A4A};
    for (int32_t state = 0; state < 4; ++state) {
        ok.Fill(0, 32 * state, 128, 32 * state + 32, faces[state]);
        ok.Frame(0, 32 * state, 128, 32 * state + 32, 3, 0xFFB0A0D0);
    }
    AddPicture(data, "ChaoticSquare/ok_btn.tga", ok);
    Canvas close(16, 64);
    for (int32_t state = 0; state < 4; ++state) {
        close.Fill(0, 16 * state, 16, 16 * state + 16, state == 1 ? 0xFFB04040 : 0xFF8A2A2A);
        for (int32_t d = 3; d < 13; ++d) {
            close.Fill(d, 16 * state + d, d + 1, 16 * state + d + 1, 0xFFFFFFFF);
            close.Fill(15 - d, 16 * state + d, 16 - d, 16 * state + d + 1, 0xFFFFFFFF);
        }
    }
    AddPicture(data, "ChaoticSquare/close_btn.tga", close);
}

}  // namespace

void AddItemWorkRows(std::vector<test::NamedRow>& rows) {
    for (const WorkItem& item : kWorkItems) {
        test::NamedRow row = EveryJobItemRow(item.type, item.typeId, item.icon,
                                             {{"count", item.stack}, {"special", item.special}});
        // The blade takes an upgrade (its luck value) and has three sockets; a lapis takes one
        // socket of a weapon (its level value).
        if (item.typeId == kDemoWorkBladeTypeId && item.type == 1) {
            row["luc"] = 1;
            row["slot"] = 3;
        }
        if (item.type == 30) {
            row["slot"] = 1;
        }
        // The fusion's booster: its rate value is the bonus in whole percent.
        if (item.special == 102) {
            row["range"] = kDemoFusionCatalystPercent;
        }
        rows.push_back(row);
    }
}

void AddItemWorkTexts(std::vector<test::SDataTextRow>& rows) {
    for (const WorkItem& item : kWorkItems) {
        rows.push_back({{item.type, item.typeId}, {item.name, item.text}});
    }
}

void AddItemWorkNpcs(test::NpcFileSpec& spec) {
    // The client finds a kind-1 record by its place in the list (type id 1 is the first), so the
    // places before the mixer's hold records that no NPC of the zone names.
    if (spec.type1.size() >= kDemoWorkMixerTypeId) {
        throw std::runtime_error("the mixer's NPC record place is taken");
    }
    while (spec.type1.size() + 1 < kDemoWorkMixerTypeId) {
        spec.type1.push_back(
            test::MakeNpc(1, static_cast<uint16_t>(spec.type1.size() + 1), "Unused"));
    }
    // The mixer: function type 15 offers the item mix and the rune mix.
    test::NpcSpec mixer = test::MakeNpc(1, kDemoWorkMixerTypeId, "Mixer Hobb");
    mixer.functionType = 15;
    mixer.value0 = kDemoMerchantModel;
    mixer.text = "Bring me three of a kind, or runes and dust, and I will mix them.";
    spec.type1.push_back(mixer);
    // The lapis mixer beside him: function type 20 offers the lapis mix.
    test::NpcSpec lapisMixer = test::MakeNpc(1, kDemoWorkLapisMixerTypeId, "Lapis Mixer Ylva");
    lapisMixer.functionType = 20;
    lapisMixer.value0 = kDemoElderModel;
    lapisMixer.text = "Three lapis of a kind make one of the next.";
    spec.type1.push_back(lapisMixer);
}

void AddItemWorkPictures(DemoData& data) {
    const auto heading = OpenDemoFont(14, 700);
    const auto banner = OpenDemoFont(28, 700);
    const auto body = OpenDemoFont(12, 400);
    // The lapisian upgrade window: the target cell and the panel of lapisians.
    AddPicture(data, "Rapisian/Bg.tga",
               WindowBackground(512, 1024, 280, 560, kDemoUpgradeColor, {{126, 64}}, true));
    AddPicture(data, "Rapisian/text/MainTitle_USA.tga", Title(*heading, U"Lapisian upgrade"));
    AddPicture(data, "Rapisian/text/01_USA.tga",
               Caption(*body, 256, U"The weapon above, a lapisian below"));
    // The container panel's captions: its list, the rate, the fee and the boosters.
    AddPicture(data, "ItemContainerUI/Text/03.tga", LeftCaption(*body, 128, U"Candidates"));
    AddPicture(data, "ItemContainerUI/Text/04.tga", LeftCaption(*body, 128, U"Success rate"));
    AddPicture(data, "ItemContainerUI/Text/05.tga", LeftCaption(*body, 128, U"Fee"));
    AddPicture(data, "ItemContainerUI/Text/06.tga", LeftCaption(*body, 128, U"Boosters"));
    AddPicture(data, "rapisian/text/rapisian_success_USA.tga",
               Banner(*banner, U"Upgrade succeeded", 0xFFFFE080));
    AddPicture(data, "rapisian/text/rapisian_fail_USA.tga",
               Banner(*banner, U"Upgrade failed", 0xFFFF8080));
    // The close button (talk1_close_button.tga) is the item windows' (demo_item_windows.cpp).
    // The item mix: three input cells and the result below; the rune mix: the rune, the
    // additive and the result.
    AddPicture(data, "ItemMix/Bg.tga",
               WindowBackground(256, 512, 255, 440, kDemoItemMixColor,
                                {{66, 153}, {111, 153}, {156, 153}, {111, 235}}, false));
    AddPicture(data, "ItemMix/text/MainTitle_USA.tga", Title(*heading, U"Item mix"));
    AddPicture(data, "RuneMix/Bg.tga",
               WindowBackground(256, 512, 255, 440, kDemoRuneMixColor,
                                {{55, 138}, {167, 138}, {111, 234}}, false));
    AddPicture(data, "RuneMix/text/MainTitle_USA.tga", Title(*heading, U"Rune mix"));
    AddPicture(data, "RuneMix/text/01_USA.tga", Caption(*body, 128, U"Two runes"));
    AddPicture(data, "RuneMix/text/02_USA.tga", Caption(*body, 128, U"An additive"));

    // The lapis combination and extraction window: the target cell, the six sockets, the
    // material cell and the two panels (lapis, then materials).
    // The extraction tab hides the lapis panel: its background has no cells there.
    for (const auto& [name, face, lapisPanel] :
         {std::tuple{"Rapis/RapisCombination.tga", kDemoCombineColor, true},
          std::tuple{"Rapis/RapisExtraction.tga", kDemoExtractColor, false}}) {
        Canvas c = WindowBackground(
            512, 1024, 306, 560, face,
            {{126, 64}, {21, 168}, {63, 168}, {105, 168}, {147, 168}, {189, 168}, {231, 168}},
            lapisPanel);
        for (int32_t column = 0; column < 6; ++column) {
            c.Fill(21 + 42 * column, 361, 21 + 42 * column + kCell, 361 + kCell,
                   kDemoInventoryCellColor);
        }
        AddPicture(data, name, c);
    }
    AddPicture(data, "Rapis/text/MainTitle_USA.tga", Title(*heading, U"Lapis"));
    AddPicture(data, "Rapis/Text/RapisCombination_01_USA.tga",
               Caption(*body, 256, U"The item above, a lapis for its sockets"));
    AddPicture(data, "Rapis/Text/RapisCombination_02_USA.tga",
               Caption(*body, 256, U"Its sockets"));
    AddPicture(data, "Rapis/Text/RapisExtraction_01_USA.tga",
               Caption(*body, 256, U"The item above gives back its lapis"));
    AddPicture(data, "Rapis/Text/RapisExtraction_02_USA.tga", Caption(*body, 256, U"Its sockets"));
    AddPicture(data, "Rapis/Text/RapisTabLink_USA.tga", UprightCaption(*body, U"SET"));
    AddPicture(data, "Rapis/Text/RapisTabExtract_USA.tga", UprightCaption(*body, U"TAKE"));
    AddPicture(data, "Button/Design3.tga", TabDesign());

    // The remodeling window (the item cell and the panel of materials), the random option
    // selection beside it and the option view at its left.
    AddPicture(data, "ItemRemodeling/Bg.tga",
               WindowBackground(512, 1024, 280, 560, kDemoRemodelColor, {{126, 64}}, true));
    AddPicture(data, "ItemRemodeling/text/MainTitle_USA.tga", Title(*heading, U"Remodeling"));
    AddPicture(data, "ItemRemodeling/text/01_USA.tga",
               Caption(*body, 256, U"The item above, a stone below"));
    AddPicture(data, "ItemRemodeling/Bg2.tga", [] {
        Canvas c = WindowBackground(1024, 512, 600, 500, kDemoRemodelColor,
                                    {{95, 70}, {294, 70}, {493, 70}}, false);
        // Each column's frame holds its item's text (it starts 16 pixels into the frame and wraps
        // at 185): the frames are as wide as the columns allow, two pixels apart.
        for (int32_t column = 0; column < 3; ++column) {
            c.Frame(21 + 199 * column, 130, 21 + 199 * column + 197, 450, 1, 0xFFB0A070);
        }
        return c;
    }());
    AddPicture(data, "ItemRemodeling/text/randomoptionselect_MainTitle_USA.tga",
               Title(*heading, U"Choose the options"));
    // The option view beside it (RandOptionView/) is the item views' (demo_item_windows.cpp).

    // The perfect lapisian mix: the material cell and the result cell below it.
    AddPicture(
        data, "PerfectRapisian/Bg.tga",
        WindowBackground(512, 256, 420, 245, kDemoPerfectColor, {{320, 22}, {320, 129}}, false));
    AddPicture(data, "PerfectRapisian/text/MainTitle_USA.tga",
               Title(*heading, U"Perfect lapisian"));
    AddPicture(data, "PerfectRapisian/text/01_USA.tga", LeftCaption(*body, 128, U"Lapisians"));
    AddPicture(data, "PerfectRapisian/text/02_USA.tga", LeftCaption(*body, 128, U"Result"));

    // The lapis mix: three material cells, the catalyst below them and the result.
    AddPicture(data, "RapisNRapisianMix/Bg.tga",
               WindowBackground(256, 512, 255, 440, kDemoLapisMixColor,
                                {{66, 91}, {111, 91}, {156, 91}, {111, 186}, {111, 288}}, false));
    AddPicture(data, "RapisNRapisianMix/text/Rapis_MainTitle_USA.tga",
               Title(*heading, U"Lapis mix"));
    // Their captions stand just above the catalyst's and the result's cells.
    AddPicture(data, "RapisNRapisianMix/text/Rapis_01_USA.tga", LowCaption(*body, U"Catalyst"));
    AddPicture(data, "RapisNRapisianMix/text/Rapis_02_USA.tga", LowCaption(*body, U"Result"));

    // The icons: the blade and the daggers in the weapons' fifth row of cells, the lapisians,
    // the lapis (eight narrow cells to a row), the runes, the dust, the stone and the charm in
    // their own atlases.
    AddDds(data, "icon/icon_rapis.dds",
           Atlas(256, 512, {{1, kDemoLapisianIconColor}, {2, kDemoBlazeLapisianIconColor}}));
    AddDds(data, "icon/30.dds",
           Atlas(128, 512, {{1, kDemoLapisIconColor}, {2, kDemoBlazeLapisIconColor}}, 16));
    AddDds(data, "icon/icon_somo2.dds",
           Atlas(512, 512,
                 {{kDemoWorkRuneIcon, kDemoRuneIconColor},
                  {kDemoWorkDustIcon, kDemoDustIconColor},
                  {kDemoWorkBlazingIcon, kDemoBlazingIconColor},
                  {kDemoWorkStoneIcon, kDemoStoneIconColor},
                  {kDemoWorkCharmIcon, kDemoCharmIconColor},
                  {kDemoFusionCrystalIcon, kDemoFusionCrystalIconColor},
                  {kDemoFusionShardIcon, kDemoFusionShardIconColor},
                  {kDemoFusionFireIcon, kDemoFusionFireIconColor},
                  {kDemoFusionFrostIcon, kDemoFusionFrostIconColor},
                  {kDemoFusionCatalystIcon, kDemoFusionCatalystIconColor}}));

    AddFusionPictures(data, *heading, *banner, *body);

    // The perfect lapisian mix's table: the charm opens it; one level group from level 1 that
    // needs two lapisians; the ember lapisians are the first range (levels 1 to 5).
    const std::string pru =
        "[CALL_PRU_ITEM]\nTYPE=101\nTYPEID=" + std::to_string(kDemoWorkCharmTypeId) +
        "\n\n[LEVEL_GROUP]\nCOUNT=1\nMAXLEVEL=5\nGROUP1=1\n\n[NEED_COUNT]\nGROUP1=2\n\n"
        "[MATERIAL_LIST]\nCOUNT=1\nWEAPON_START_TYPE1=95\nWEAPON_START_TYPEID1=" +
        std::to_string(kDemoWorkLapisianTypeId) +
        "\nARMOR_START_TYPE1=95\nARMOR_START_TYPEID1=200\n";
    data.archiveFiles.push_back({"PRU.ini", std::vector<uint8_t>(pru.begin(), pru.end())});
}

}  // namespace velmor::demo
