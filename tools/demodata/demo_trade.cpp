// The trade corner of the practice meadow: its items (with the sell prices the merchant and the
// store's fee go by), its banker and storekeeper, and the pictures of the windows a player opens
// there: the shop's sell list, the trade, the bank, the store, the stall of another player and
// the message boxes those windows ask through. Every window's background carries a dark square
// wherever the client draws an item cell, so the items stand on them.

#include <string>

#include "platform/gfx/font_face.h"
#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/writers/npc_file_writer.h"

namespace velmor::demo {

namespace {

constexpr int32_t kCell = 32;
constexpr uint32_t kBorder = 0xFF8C96A8;
constexpr uint32_t kFieldColor = 0xFF101418;

// The corner's items: type, type id, icon (1-based in its type's atlas), stack, sell price, name
// and text. The player carries the resin, the sword and the cloak; the bank keeps the vest and
// the cakes; Tamsin trades the knife; Odo's stall sells the oil and the scarf; the gold ingot
// pays for the cloak's emblem.
struct TradeItem {
    uint64_t type, typeId, icon, stack, sell;
    const char* name;
    const char* text;
};
constexpr TradeItem kTradeItems[] = {
    {25, 210, 1, 20, 8, "Amber Resin", "Sticky resin the merchant buys by the lump."},
    {1, 210, 1, 1, 30, "Notched Sword", "An old sword, good enough to trade."},
    {24, 210, 2, 1, 40, "Moth-Eaten Cloak", "Better kept in the store than worn."},
    {17, 210, 2, 1, 20, "Quilted Vest", "A vest the bank kept for you."},
    {25, 211, 1, 20, 2, "Honey Cake", "Sweet and filling."},
    {1, 211, 4, 1, 25, "Bone Knife", "A knife with a carved bone handle."},
    {25, 212, 1, 20, 3, "Lantern Oil", "Keeps a lantern burning all night."},
    {24, 211, 1, 1, 35, "Red Scarf", "A scarf of red wool."},
    {25, 213, 1, 1, 460000, "Gold Ingot", "A bar of pure gold, worth a fortune to a merchant."},
};

// A window's face: its size in its colour, framed, on a canvas of power-of-two sides.
Canvas Face(int32_t canvasWidth, int32_t canvasHeight, int32_t width, int32_t height,
            uint32_t colour) {
    Canvas c(canvasWidth, canvasHeight);
    c.Fill(0, 0, width, height, colour);
    c.Frame(0, 0, width, height, 2, kBorder);
    return c;
}

void Cells(Canvas& c, int32_t x, int32_t y, int32_t columns, int32_t rows, int32_t step) {
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            const int32_t left = x + step * column, top = y + step * row;
            c.Fill(left, top, left + kCell, top + kCell, kDemoInventoryCellColor);
        }
    }
}

Canvas Words(plat::gfx::FontFace& font, int32_t width, int32_t height, const char32_t* text,
             int32_t left = 4) {
    Canvas c(width, height);
    c.Text(font, left, font.Ascent() + 2, text, 0xFFFFFFFF);
    return c;
}

// The tabs of the bank and the store: eight rows of 32 texels, the normal face on the left
// half, the face under the mouse on the right; the tab fills 50 x 30 of its 64 x 32 cell.
Canvas PageTabs(uint32_t face, uint32_t over) {
    Canvas c(128, 256);
    for (int32_t row = 0; row < 8; ++row) {
        for (const int32_t left : {0, 64}) {
            const int32_t top = row * 32;
            c.Fill(left, top, left + 50, top + 30, left == 0 ? face : over);
            c.Frame(left, top, left + 50, top + 30, 1, kBorder);
        }
    }
    return c;
}

}  // namespace

void AddTradeItemRows(std::vector<test::NamedRow>& rows) {
    for (const TradeItem& item : kTradeItems) {
        rows.push_back(EveryJobItemRow(item.type, item.typeId, item.icon,
                                       {{"count", item.stack}, {"sell", item.sell}}));
    }
}

void AddTradeItemTexts(std::vector<test::SDataTextRow>& rows) {
    for (const TradeItem& item : kTradeItems) {
        rows.push_back({{item.type, item.typeId}, {item.name, item.text}});
    }
}

void AddTradeNpcs(test::NpcFileSpec& spec) {
    // The banker: an NPC of kind 1 with the bank's function type.
    test::NpcSpec banker = test::MakeNpc(1, kDemoBankerTypeId, "Banker Hale");
    banker.functionType = kDemoBankFunction;
    banker.value0 = kDemoMerchantModel;
    banker.text = "Your valuables are safe with me.";
    spec.type1.push_back(banker);
    // The storekeeper: an NPC of the store's kind.
    test::NpcSpec keeper = test::MakeNpc(kDemoStoreKind, kDemoStorekeeperTypeId, "Keeper Wynn");
    keeper.value0 = kDemoElderModel;
    keeper.text = "Leave what you cannot carry. Taking it out costs a little.";
    spec.typed[kDemoStoreKind - 3].push_back(keeper);
}

void AddTradePictures(DemoData& data) {
    const auto heading = OpenDemoFont(14, 700);
    // The shop's sell list: 255 x 330, its list band from y 36 to 230 with five rows of six
    // cells 38 apart from (18, 42); the total's line below it.
    Canvas sell = Face(256, 512, 255, 330, kDemoSellColor);
    Cells(sell, 18, 42, 6, 5, 38);
    sell.Fill(120, 238, 248, 258, kFieldColor);
    AddPicture(data, "BasicShop/market_sell.tga", sell);
    AddPicture(data, "BasicShop/text/sell_MainTitle_USA.tga", Words(*heading, 128, 32, U"Sell"));
    AddPicture(data, "BasicShop/text/sell_01_USA.tga", Words(*heading, 128, 32, U"Total"));
    AddPicture(data, "BasicShop/text/sell_02_USA.tga", Canvas(32, 32));

    // The trade: 199 x 489, the partner's offer (2 x 4 cells from 25, 92) and money (173..193),
    // the own offer from (25, 293) and money field (70..183, 377..397).
    Canvas trade = Face(256, 512, 199, 489, kDemoTradeColor);
    Cells(trade, 25, 92, 4, 2, 39);
    Cells(trade, 25, 293, 4, 2, 39);
    trade.Fill(70, 176, 183, 196, kFieldColor);
    trade.Fill(70, 377, 183, 397, kFieldColor);
    trade.Fill(10, 250, 189, 252, kBorder);
    AddPicture(data, "Trade/change.tga", trade);
    AddPicture(data, "Trade/text/MainTitle_USA.tga", Words(*heading, 128, 32, U"Trade"));
    AddPicture(data, "Trade/text/battle_01_USA.tga", Words(*heading, 128, 32, U"Money"));

    // The bank and the store: 333 x 305, five rows of eight cells 39 apart from (15, 83), the
    // page tabs from (11, 48).
    for (const auto& [background, title, colour, words] :
         {std::tuple{"Bank/bank.tga", "Bank/text/MainTitle_USA.tga", kDemoBankColor, U"Bank"},
          std::tuple{"Store/Bg.tga", "Store/text/MainTitle_USA.tga", kDemoStoreColor, U"Store"}}) {
        Canvas keep = Face(512, 512, 333, 305, colour);
        Cells(keep, 15, 83, 8, 5, 39);
        AddPicture(data, background, keep);
        AddPicture(data, title, Words(*heading, 128, 32, words));
    }
    AddPicture(data, "Store/button/01.tga", PageTabs(0xFF6A7A9A, 0xFF7C8CAE));
    AddPicture(data, "Store/button/02.tga", PageTabs(0xFF3A404E, 0xFF50586A));

    // A stall: 190 x 386, four columns of five cells 39 apart from (20, 146), the title's field.
    Canvas stall = Face(256, 512, 190, 386, kDemoStallColor);
    Cells(stall, 20, 146, 4, 5, 39);
    stall.Fill(16, 63, 172, 117, kFieldColor);
    AddPicture(data, "PersonalMarket/Bg.tga", stall);
    AddPicture(data, "PersonalMarket/text/MainTitle.tga", Words(*heading, 128, 32, U"Stall"));
    AddPicture(data, "PersonalMarket/text/01.tga", Words(*heading, 128, 32, U"Title"));
    AddPicture(data, "PersonalMarket/text/02.tga", Words(*heading, 128, 32, U"Goods"));

    // The message box of the confirmations that ask OK or Cancel (the store's fee among them):
    // 253 x 215 at its own size, with the label of its check box for not asking again.
    AddPicture(data, "Message/message2.tga",
               Face(256, 256, kDemoConfirmBoxWidth, kDemoConfirmBoxHeight, kDemoMessageBoxColor));
    // The label's words begin right of the check box, which the box draws over its left end.
    AddPicture(data, "Message/text/check_USA.tga",
               Words(*heading, 256, 32, U"Do not ask again", 24));
}

}  // namespace velmor::demo
