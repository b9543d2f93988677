// The point shop's data: its goods table with their English names, the goods' icons, the shop's
// window (772 x 576: its face, the preview's pane on the left, the goods' area with its cells),
// its tab image, buttons and scroll bar, and the store window beside the inventory (333 x 314)
// with its page tabs.

#include <string>

#include "platform/gfx/font_face.h"
#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/sdata_writer.h"

namespace velmor::demo {
namespace {

constexpr uint32_t kEdge = 0xFF8C96A8;
constexpr uint32_t kLabel = 0xFFE8E0C8;

// The goods: goods id, product code, price in points, tab (1), icon (1-based), the item (type x
// 1000 + type id) and its English name and text.
struct DemoPointGoods {
    uint64_t id;
    const char* code;
    uint64_t price, tab, icon, item;
    const char* name;
    const char* text;
};
constexpr DemoPointGoods kDemoPointGoods[] = {
    {1, "DEMO_CAKES", 40, 1, 1, 25220, "Honey Cakes (5)", "Five honey cakes for the road."},
    {2, "DEMO_CLOAK", 120, 1, 2, 24220, "Dusk Cloak", "A cloak the colour of evening."},
    {3, "DEMO_VEST", 90, 1, 3, 17220, "Ranger Vest", "A green vest with many pockets."},
};
constexpr uint32_t kGoodsIconColours[] = {kDemoPotionIconColor, kDemoWoolCloakIconColor,
                                          kDemoVestIconColor};

Canvas Label(plat::gfx::FontFace& face, int32_t width, int32_t height, std::u32string_view text,
             uint32_t colour = kLabel) {
    Canvas c(width, height);
    c.Text(face, 2, face.Ascent() + 2, text, colour);
    return c;
}

// The shop's window: its face, the preview's pane, the goods' area with a cell per goods place
// (two columns 262 apart from x 225, rows 68 apart from y 98, 50 high), the balance's strip.
Canvas ShopBackground() {
    Canvas c(1024, 1024);
    c.Fill(0, 0, 772, 576, kDemoPointShopColor);
    c.Frame(0, 0, 772, 576, 2, kEdge);
    c.Fill(10, 150, 200, 450, 0xFF1C2430);
    c.Fill(209, 84, 762, 520, 0xFF222A36);
    for (int32_t row = 0; row < 6; ++row) {
        for (int32_t column = 0; column < 2; ++column) {
            const int32_t x = 225 + 262 * column, y = 98 + 68 * row;
            c.Fill(x, y, x + 245, y + 50, kDemoPointShopCellColor);
            c.Fill(x + 9, y + 9, x + 41, y + 41, kDemoInventoryCellColor);
        }
    }
    return c;
}

// The category tabs' image: the normal face on the top half, the current one below.
Canvas TabImage() {
    Canvas c(128, 64);
    c.Fill(0, 0, 88, 31, 0xFF4A5A70);
    c.Fill(0, 32, 88, 63, 0xFF8A9AB0);
    c.Frame(0, 0, 88, 31, 1, kEdge);
    c.Frame(0, 32, 88, 63, 1, kEdge);
    return c;
}

// The store window beside the inventory: its face, a grid of 5 x 8 cells 39 apart from (15, 79).
Canvas StoreBackground() {
    Canvas c(512, 512);
    c.Fill(0, 0, 333, 314, kDemoPointStoreColor);
    c.Frame(0, 0, 333, 314, 2, kEdge);
    for (int32_t row = 0; row < 5; ++row) {
        for (int32_t column = 0; column < 8; ++column) {
            const int32_t x = 15 + 39 * column, y = 79 + 39 * row;
            c.Fill(x, y, x + 32, y + 32, kDemoInventoryCellColor);
        }
    }
    return c;
}

// Small navigation buttons: four faces stacked.
Canvas NaviButtons() {
    Canvas c(256, 256);
    const uint32_t faces[4] = {0xFF3C4C5C, 0xFF5C6C7C, 0xFF2C3C4C, 0xFF404040};
    for (int32_t i = 0; i < 4; ++i) {
        c.Fill(0, i * 64, 256, i * 64 + 64, faces[i]);
    }
    return c;
}

}  // namespace

test::Bytes PointShopGoodsTable() {
    std::vector<test::SDataGoodsRow> rows;
    for (const DemoPointGoods& goods : kDemoPointGoods) {
        rows.push_back({goods.code, {goods.id, goods.price, goods.tab, goods.icon, goods.item}});
    }
    return test::WriteSDataGoodsTable({"code", "goods_id", "BuyCost", "type", "icon", "ItemID1"},
                                      rows);
}

test::Bytes PointShopGoodsTexts() {
    std::vector<test::SDataTextRow> rows;
    for (const DemoPointGoods& goods : kDemoPointGoods) {
        rows.push_back({{goods.id}, {goods.name, goods.text}});
    }
    return test::WriteSDataTextTable({"goods_id", "ProductName", "text"}, rows);
}

void AddPointShopPictures(DemoData& data) {
    const auto title = OpenDemoFont(16, 700);
    const auto label = OpenDemoFont(12, 700);
    data.archiveFiles.push_back({"BinarySData/DBITemSellText_USA.SData", PointShopGoodsTexts()});
    // The goods' icons: 16 cells of 32 to a row of the service items' atlas.
    Canvas icons(512, 512);
    for (size_t i = 0; i < std::size(kGoodsIconColours); ++i) {
        const auto x = static_cast<int32_t>(i) * 32;
        icons.Fill(x, 0, x + 32, 32, kGoodsIconColours[i]);
        icons.Frame(x, 0, x + 32, 32, 1, 0xFF000000);
    }
    const auto kind = test::DdsKind::A8R8G8B8;
    data.archiveFiles.push_back(
        {"interface/icon/icon_130_serviceitems.dds",
         test::WriteDds(kind, 512, 512, {test::DdsTexelBytes(kind, icons.Texels())})});

    AddPicture(data, "PointShop/Bg.tga", ShopBackground());
    AddPicture(data, "PointShop/text/MainTitle.tga",
               Label(*title, 256, 28, U"Point Shop", 0xFFFFFFFF));
    // The tabs' strip carries no words of its own: the tabs name themselves.
    AddPicture(data, "PointShop/text/01.tga", Canvas(256, 32));
    AddPicture(data, "PointShop/text/02.tga", Label(*label, 128, 24, U"Preview"));
    AddPicture(data, "PointShop/text/03.tga", Label(*label, 128, 24, U"Your points"));
    AddPicture(data, "PointShop/menu.tga", TabImage());
    AddPicture(data, "Common/button/character_navi.tga", NaviButtons());
    Canvas close4(128, 32);
    for (int32_t i = 0; i < 4; ++i) {
        close4.Fill(i * 32, 0, i * 32 + 32, 32, 0xFF8A2A2A);
        close4.Frame(i * 32, 0, i * 32 + 32, 32, 1, 0xFFD8E0EC);
    }
    AddPicture(data, "Common/button/close4.tga", close4);
    AddPicture(data, "Common/scrollbar2.tga", Canvas(32, 64, 0xFF5A6A80));

    AddPicture(data, "Pointshop/store.tga", StoreBackground());
    AddPicture(data, "Pointshop/text/store_MainTitle.tga",
               Label(*title, 256, 28, U"Point Shop Store", 0xFFFFFFFF));
    // The store's tab buttons (Store/button/) are the store's own (demo_trade.cpp).
}

}  // namespace velmor::demo
