// The inventory window's pictures and the item icons of the practice road's items, drawn in
// code. The window's background carries a dark square wherever the client draws an equipment
// cell or a bag slot, so the items it draws stand on them.

#include <string>
#include <utility>

#include "platform/gfx/font_face.h"
#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_item_windows.h"
#include "tools/demodata/demo_layout.h"
#include "tools/writers/image_writer.h"
#include "ui/item/sheet_item_layout.h"

namespace velmor::demo {
namespace {

constexpr int32_t kIconCell = 32;

void AddDds(DemoData& data, const std::string& path, const Canvas& canvas) {
    const auto kind = test::DdsKind::A8R8G8B8;
    data.archiveFiles.push_back(
        {"interface/" + path, test::WriteDds(kind, static_cast<uint32_t>(canvas.Width()),
                                             static_cast<uint32_t>(canvas.Height()),
                                             {test::DdsTexelBytes(kind, canvas.Texels())})});
}

Canvas InventoryBackground() {
    using namespace sheet_item;
    Canvas c(512, 1024);
    c.Fill(0, 0, kDemoInventoryWidth, kDemoInventoryHeight, kDemoInventoryColor);
    c.Frame(0, 0, kDemoInventoryWidth, kDemoInventoryHeight, 2, 0xFF8C96A8);
    for (const EquipCell& cell : kEquipCellTable) {
        c.Fill(cell.x, cell.y, cell.x + cell.size, cell.y + cell.size, kDemoInventoryCellColor);
    }
    for (int32_t row = 0; row < kGridRows; ++row) {
        for (int32_t column = 0; column < kGridColumns; ++column) {
            const int32_t x = CellX(0, column), y = CellY(0, row);
            c.Fill(x, y, x + kCellSize, y + kCellSize, kDemoInventoryCellColor);
        }
    }
    return c;
}

// The bag tabs: eight rows of 32 texels (one per bag), the normal face on the left half and the
// face under the mouse on the right. The client draws a whole 64 x 32 cell at each tab's corner,
// 52 pixels apart: the face fills only the tab's own 50 x 26 of it, the rest is clear.
Canvas BagTabs(uint32_t face, uint32_t over) {
    Canvas c(128, 256);
    for (int32_t bag = 0; bag < 8; ++bag) {
        for (const auto& [left, colour] : {std::pair{0, face}, std::pair{64, over}}) {
            const int32_t top = bag * 32;
            c.Fill(left, top, left + kDemoBagTabWidth, top + kDemoBagTabHeight, colour);
            c.Frame(left, top, left + kDemoBagTabWidth, top + kDemoBagTabHeight, 1, 0xFF8C96A8);
        }
    }
    return c;
}

// A small button: four faces stacked (normal, over, pressed, disabled).
Canvas HandButton(uint32_t face) {
    Canvas c(32, 128);
    const uint32_t faces[4] = {face, 0x30FFFFFF, 0x50000000, 0x80404040};
    c.Fill(0, 0, 32, 128, face);
    for (int32_t i = 1; i < 4; ++i) {
        c.Blend(0, i * 32, 32, i * 32 + 32, faces[i]);
    }
    for (int32_t i = 0; i < 4; ++i) {
        c.Frame(0, i * 32, 32, i * 32 + 32, 1, 0xFFD8E0EC);
    }
    return c;
}

// The shared close button (32 x 32): some windows take its states from the quarters of its
// width, others from the quarters of its height, each quarter stretched to a square. Any line,
// frame or shade that differs from quarter to quarter would show as stripes in one of the two
// readings, so the face is one flat colour in every state.
Canvas CloseButton() {
    Canvas c(32, 32);
    c.Fill(0, 0, 32, 32, kDemoCloseButtonColor);
    return c;
}

// The count dialog's plus (left half) and minus (right half): four faces stacked (normal, over,
// pressed, disabled), each with its white sign in the middle of its 32 x 32 cell.
Canvas PlusAndMinus() {
    Canvas c(64, 128);
    const uint32_t shades[4] = {0, 0x30FFFFFF, 0x50000000, 0x80404040};
    for (int32_t state = 0; state < 4; ++state) {
        const int32_t top = state * 32;
        for (const int32_t left : {0, 32}) {
            c.Fill(left, top, left + 32, top + 32, kDemoPlusMinusColor);
            c.Blend(left, top, left + 32, top + 32, shades[state]);
            c.Frame(left, top, left + 32, top + 32, 2, 0xFFD8E0EC);
            c.Fill(left + 8, top + 14, left + 24, top + 18, 0xFFFFFFFF);
        }
        c.Fill(14, top + 8, 18, top + 24, 0xFFFFFFFF);  // the plus's upright
    }
    return c;
}

// An icon atlas of its group with the given icons (0-based cells) in their colours.
Canvas IconAtlas(std::initializer_list<std::pair<int32_t, uint32_t>> icons) {
    Canvas c(128, 512);
    for (const auto& [index, colour] : icons) {
        const int32_t x = index % 4 * kIconCell, y = index / 4 * kIconCell;
        c.Fill(x, y, x + kIconCell, y + kIconCell, colour);
        c.Frame(x, y, x + kIconCell, y + kIconCell, 1, 0xFF000000);
    }
    return c;
}

// The merchant's window: its background with the goods cells where the client draws the goods.
Canvas ShopBackground() {
    static constexpr int32_t kGridX = 15, kGridY = 71, kStep = 39, kColumns = 6, kRows = 5;
    Canvas c(256, 512);
    c.Fill(0, 0, 255, 345, kDemoShopColor);
    c.Frame(0, 0, 255, 345, 2, 0xFF8CA88C);
    for (int32_t row = 0; row < kRows; ++row) {
        for (int32_t column = 0; column < kColumns; ++column) {
            const int32_t x = kGridX + kStep * column, y = kGridY + kStep * row;
            c.Fill(x, y, x + kIconCell, y + kIconCell, kDemoInventoryCellColor);
        }
    }
    return c;
}

// The count dialog: its 164 x 100 frame with the count's field.
Canvas CountDialog() {
    Canvas c(256, 128);
    c.Fill(0, 0, 164, 100, kDemoCountDialogColor);
    c.Frame(0, 0, 164, 100, 2, 0xFF8C96A8);
    c.Fill(25, 35, 106, 49, 0xFF101418);
    return c;
}

}  // namespace

void AddItemPictures(DemoData& data) {
    const auto heading = OpenDemoFont(14, 700);
    AddPicture(data, "Inventory/Bg.tga", InventoryBackground());
    Canvas title(128, 32);
    title.Text(*heading, 2, heading->Ascent(), U"Inventory", 0xFFFFFFFF);
    AddPicture(data, "Inventory/text/MainTitle.tga", title);
    AddPicture(data, "Inventory/button/inven_button1.tga",
               BagTabs(kDemoBagTabShownColor, 0xFF6A7A9A));
    AddPicture(data, "Inventory/button/inven_button2.tga", BagTabs(kDemoBagTabColor, 0xFF444A56));
    AddPicture(data, "Inventory/button/inven_align_Btn.tga", HandButton(0xFF3C4C3C));
    AddPicture(data, "Inventory/button/Inven_Sell_Btn.tga", HandButton(0xFF4C3C2C));
    AddPicture(data, "Common/button/close.tga", CloseButton());

    // The merchant's window and the count dialog its stackable goods ask through.
    AddPicture(data, "BasicShop/market.tga", ShopBackground());
    Canvas shopTitle(128, 32);
    shopTitle.Text(*heading, 2, heading->Ascent(), U"Goods", 0xFFFFFFFF);
    AddPicture(data, "BasicShop/text/MainTitle_USA.tga", shopTitle);
    AddPicture(data, "Common/button/nextprev.tga", HandButton(0xFF3C4C5C));
    AddPicture(data, "Trade/change_item.tga", CountDialog());
    Canvas countTitle(128, 32);
    countTitle.Text(*heading, 8, heading->Ascent() + 4, U"How many?", 0xFFFFFFFF);
    // Both titles are the language's pictures (the client asks for them with its suffix).
    AddPicture(data, "Trade/text/Item_01_USA.tga", countTitle);
    AddPicture(data, "Common/button/PlusAndMinus.tga", PlusAndMinus());

    // The items' icons (demo_tables.cpp gives each item its cell): the weapons share one atlas;
    // the potions' atlas has sixteen narrow cells to a row, so the whole atlas is the potion.
    AddDds(data, "icon/01.dds",
           IconAtlas({{0, kDemoSwordIconColor},
                      {1, kDemoAxeIconColor},
                      {2, kDemoSpearIconColor},
                      {3, kDemoMaceIconColor},
                      {kDemoItemWindowsIconCell, kDemoRunedBladeIconColor},
                      {kDemoWorkBladeIcon - 1, kDemoBladeIconColor},
                      {kDemoWorkDaggerIcon - 1, kDemoDaggerIconColor},
                      {kDemoWorkHonedIcon - 1, kDemoHonedIconColor},
                      {kDemoFusionEmberSwordIcon - 1, kDemoFusionEmberSwordIconColor},
                      {kDemoFusionFrostSwordIcon - 1, kDemoFusionFrostSwordIconColor}}));
    AddDds(data, "icon/24.dds",
           IconAtlas({{0, kDemoCloakIconColor}, {1, kDemoWoolCloakIconColor}}));
    AddDds(data, "icon/17.dds",
           IconAtlas({{0, kDemoJerkinIconColor},
                      {1, kDemoVestIconColor},
                      {2, kDemoQuestRewardIconColor},
                      {kDemoItemWindowsIconCell, kDemoDyersTunicIconColor}}));
    AddDds(data, "icon/25.dds", Canvas(128, 512, kDemoPotionIconColor));
}

}  // namespace velmor::demo
