/*
 * Builds and draws the tooltip of an item: it finds the slot record behind the hovered cell, adds
 * up base columns, lapis and option text, and writes the result line by line. ShowItemTooltip
 * copies the record's values into the tip, settles one common height and draws the item, then
 * draws the worn item beside it; both passes end in BuildItemTooltip. The tip, the layout flag and
 * the remembered line counts carry state between these passes and from one draw to the next. The
 * worn item's pass overwrites the tip, so it has to come second.
 */
#include "ui/framework/window/item_tooltip.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "platform/core/time_diff.h"
#include "state/date_time.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/item_helpers.h"
#include "state/item_types.h"
#include "state/timed_effects.h"
#include "tables/datafile/set_item_info.h"
#include "tables/text/message_words.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/skill_tooltip.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/ui_draw.h"

namespace {

// Height in pixels of one tooltip line. Box heights, line positions and the wrapped labels all use
// it, so a change moves them together.
constexpr int32_t kLine = 15;
constexpr uint32_t kEquipmentBoxColor = 0xCD1D1F24;
// Compared with the result of GetEquipSlotOfItemType. An item with this value gets no header box,
// no arrows and no worn item beside it.
constexpr int kNoEquipSlot = 17;
constexpr int kKindMarket = 3;
constexpr int kKindStall = 4;
constexpr int kKindNoRecord = 5;
constexpr int kKindInspect = 9;
constexpr int kKindDetailView = 11;
// Has no case of its own in FindSlotSource, so it reads a plain bag slot there when the index is
// negative. It suppresses the header and the second tooltip.
constexpr int kKindNoCompare = 100;

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kBonus{255, 135, 0};
constexpr Rgb kGrey{128, 128, 128};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kDye{255, 128, 0};


// Returns the message as a string of its own, so a caller can hold several texts at once while it
// composes a line.
std::string Msg(int32_t id) {
    return GetMsg(id);
}

bool IsOneOf(int value, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

const ITEM_INFO* ItemInfo(uint8_t type, int32_t typeId) {
    return g_GameData.m_DataFile.GetItemInfo(type, typeId);
}

bool IsLapisType(uint8_t type) {
    return GetItemTypeGroup(type) == 30;
}

// The socket row is drawn for items that can hold lapis and have sockets.
bool HasSocketRow(const ITEM_INFO& info, int32_t kind) {
    // An inspected character's sockets are shown to a game master but not to other players. This
    // test feeds the height worked out before drawing, while BuildItemTooltip decides on its own
    // whether to draw the row, so a change to one needs the same change to the other or the box is
    // 20 pixels off.
    return (g_GameData.m_IsGameMaster != 0 || kind != kKindInspect) &&
           !IsOneOf(info.itemtype, {25, 95, 24, 39, 100, 27, 99, 28, 29}) &&
           !IsLapisType(info.itemtype) && info.slot != 0;
}

// The slot record behind a tooltip, and the stall values that come with some kinds.
struct SlotSource {
    // Null when no record stands behind the tooltip; the stats then come from the item's
    // information alone and the durability is shown as full.
    const ITEM_DATA* record = nullptr;
    ITEM_DATA stallItem;
    // Set for the market and stall kinds alone, where the price line shows the count times this
    // price.
    uint32_t unitPrice = 0;
    uint32_t entryCount = 0;
};

// Null means the position is out of range. An empty slot in range still returns its record, with
// type 0, so callers that need an item must check the type too.
const ITEM_DATA* BagItem(int32_t bag, int32_t slot) {
    if (bag < 0 || bag >= kBagCount || slot < 0 || slot >= kBagSlots) {
        return nullptr;
    }
    return &g_GameData.m_Bags[bag][slot];
}

// The array length is deduced from the argument, so the bound cannot drift from the container. The
// negative test has to come before the cast, which would turn -1 into a huge index.
template <size_t N>
const ITEM_DATA* Entry(const ITEM_DATA (&items)[N], int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < N ? &items[index] : nullptr;
}

// Picks the container by kind. For the market and stall kinds the bag argument is the number of
// the shop entry rather than a bag, and other kinds use index or slot in its place.
SlotSource FindSlotSource(int32_t bag, int32_t slot, int32_t index, int32_t kind) {
    SlotSource source;
    ItemTooltipSources& hooks = GetItemTooltipSources();
    switch (kind) {
        case 1:
        case 2:
            // Both sides of a trade share one array: kind 1 starts at entry 0 and kind 2 at entry
            // 8, so index 3 of kind 2 reads entry 11.
            source.record = Entry(g_GameData.m_TradeItems, kind == 1 ? index : 8 + index);
            break;
        // The own shop's entry holds just a bag position and a price, so item and count are read
        // from the bag itself. An entry that points out of range leaves the record null and the
        // count 0.
        case kKindMarket: {
            OWN_SHOP_ENTRY entry;
            if (hooks.ownShopEntry && hooks.ownShopEntry(bag, entry)) {
                source.record = BagItem(entry.bag, entry.slot);
                source.unitPrice = entry.price;
                source.entryCount = source.record != nullptr ? source.record->count : 0;
            }
            break;
        }
        case kKindStall: {
            FOREIGN_SHOP_ENTRY entry;
            if (hooks.foreignShopEntry && hooks.foreignShopEntry(bag, entry)) {
                source.stallItem = entry.item;
                source.record = &source.stallItem;
                source.unitPrice = entry.price;
                source.entryCount = entry.item.count;
            }
            break;
        }
        case kKindNoRecord:
            break;
        case 6:
            source.record = Entry(g_GameData.m_Bag200Items, index);
            break;
        case 7:
            source.record = hooks.auctionListItem ? hooks.auctionListItem() : nullptr;
            break;
        case 8:
            source.record = hooks.auctionDetailItem ? hooks.auctionDetailItem() : nullptr;
            break;
        case kKindInspect:
            source.record = Entry(g_GameData.m_InspectItems, slot);
            break;
        case kKindDetailView:
            source.record = hooks.detailViewItem ? hooks.detailViewItem() : nullptr;
            break;
        default:
            // A negative index means the item is named by bag and slot. Otherwise kind 0 splits
            // the index at 240: 239 is the last of the store items and 245 is entry 5 of the guild
            // warehouse. ShowItemTooltip makes the same split and must stay in step.
            if (index < 0) {
                source.record = BagItem(bag, slot);
            } else if (kind == 0 && index < 240) {
                source.record = Entry(g_GameData.m_StoreItems, index);
            } else if (kind == 0) {
                source.record = Entry(g_GameData.m_GuildWarehouseItems, index - 240);
            }
            break;
    }
    return source;
}

// Column sums of the item's lapis.
struct LapisSums {
    int attacktime = 0, quality = 0, speed = 0, exp = 0;
    int effect[4] = {};
    int stat[9] = {};  // HP, SP, MP, STR, DEX, REC, INT, WIS, LUC
    int element = 0;
    // Set when two lapis carry different elements; the tooltip then shows no element at all.
    bool elementClash = false;
};

// Fixes the stat order that kStatLabels, kOptionPositions, kGemKinds and LapisSums::stat are
// indexed by. Entries 0 to 2 are the ones that get the extra label prefix. Reordering one table
// without the others would put values under wrong labels.
void ConstStats(const ITEM_INFO& info, int (&out)[9]) {
    const int values[9] = {info.consthp,  info.constsp,  info.constmp,
                           info.conststr, info.constdex, info.constrec,
                           info.constint, info.constwis, info.constluc};
    std::copy(std::begin(values), std::end(values), std::begin(out));
}

// Adds up the columns of the lapis in the six sockets. Code 0 is an empty socket, and a code
// without item information adds nothing.
LapisSums SumLapis(const int32_t (&codes)[6]) {
    LapisSums sums;
    for (int32_t code : codes) {
        if (code == 0) {
            continue;
        }
        const ITEM_INFO* lapis = ItemInfo(30, code);
        if (lapis == nullptr) {
            continue;
        }
        sums.attacktime += lapis->attacktime;
        sums.quality += lapis->quality;
        for (int i = 0; i < 4; ++i) {
            sums.effect[i] += lapis->effect[i];
        }
        int stats[9];
        ConstStats(*lapis, stats);
        for (int i = 0; i < 9; ++i) {
            sums.stat[i] += stats[i];
        }
        sums.speed += lapis->speed;
        sums.exp += lapis->exp;
        if (lapis->attrib != 0) {
            // The first element found is kept and later ones are compared with it. Elements 2, 0,
            // 2 give element 2 without a clash; 2 and 3 keep element 2 but set the clash flag.
            if (sums.element == 0) {
                sums.element = lapis->attrib;
            } else if (sums.element != lapis->attrib) {
                sums.elementClash = true;
            }
        }
    }
    return sums;
}

// Option text positions of HP, SP, MP, STR, DEX, REC, INT, WIS, LUC.
constexpr int kOptionPositions[9] = {12, 16, 14, 0, 2, 4, 6, 8, 10};
// Message ids of their labels.
constexpr int kStatLabels[9] = {416, 417, 418, 474, 475, 476, 477, 478, 479};
// SumGemStat's kinds of the same stats.
constexpr int kGemKinds[9] = {12, 16, 14, 0, 2, 4, 6, 8, 10};

// Reads one numeric field of the record's option text, or 0 when options do not apply or there is
// no record.
int OptionField(const ITEM_DATA* record, bool readOption, int position) {
    if (!readOption || record == nullptr) {
        return 0;
    }
    // One byte longer than the field and zeroed, so the copy ends in a terminator even when the
    // text fills the whole field.
    char text[sizeof(record->text) + 1] = {};
    std::memcpy(text, record->text, sizeof(record->text));
    return GetItemOptionField(text, position);
}

// The count of the second currency: inventory items whose special is 111.
uint32_t SecondCurrency() {
    uint32_t total = 0;
    // Counting starts at bag 1, so anything in bag 0 is left out of the total.
    for (int bag = 1; bag < kBagCount; ++bag) {
        for (const ITEM_DATA& item : g_GameData.m_Bags[bag]) {
            const ITEM_INFO* info = item.type != 0 ? ItemInfo(item.type, item.typeId) : nullptr;
            if (info != nullptr && info->special == 111) {
                total += item.count;
            }
        }
    }
    return total;
}

Rgb MoneyColor(const std::string& amount) {
    Rgb c{};
    // The outputs are bound blue first and red last; keep this order when touching the call.
    GetMoneyTextColorRGB(amount.c_str(), c.b, c.g, c.r);
    return c;
}

std::string PackedDateText(uint32_t packed) {
    plat::CalendarTime t;
    UnpackDateTime(packed, t);
    return FormatTooltipLine("%04d.%02d.%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
}

// Stores the text as the wide message parameter. The buffer is cleared first so nothing of a
// longer earlier text stays behind, and one element is held back for the terminator. Call it
// before fetching the message that shows the parameter.
void SetWideParamB(const std::string& text) {
    std::memset(g_MsgParams.ParamB, 0, sizeof(g_MsgParams.ParamB));
    AnsiToWide(g_MsgParams.ParamB, std::size(g_MsgParams.ParamB) - 1, text.c_str());
}

// Requirement checks; reason 0 none, 1 race or job, 2 mode, 3 level, 11 sex.
struct Usability {
    // An item can be unusable with reason 0; no reason line is written then.
    bool usable = true;
    int reason = 0;
};

// Runs the checks in a fixed order. A failed check clears usable, and the first reason found is
// kept by the later ones, except that the usecontype check sets it back to 0. The order therefore
// decides which message the player sees.
Usability CheckUsable(const ITEM_INFO& info, int32_t kind, uint32_t value3) {
    const CGameData& game = g_GameData;
    Usability u;
    // Maps the item's country to the races that may use it: 2 accepts races 0 and 1, and 5 accepts
    // races 2 and 3. Note that 3 stands for race 3 but 4 for race 2. Values above 5 set no limit.
    switch (info.country) {
        case 0:
            u.usable = game.m_Race == 0;
            break;
        case 1:
            u.usable = game.m_Race == 1;
            break;
        case 2:
            u.usable = game.m_Race <= 1;
            break;
        case 3:
            u.usable = game.m_Race == 3;
            break;
        case 4:
            u.usable = game.m_Race == 2;
            break;
        case 5:
            u.usable = game.m_Race == 2 || game.m_Race == 3;
            break;
        default:
            break;
    }
    // Indexed by the player's job, so the order of the columns matters: job 2 reads patrolrogue.
    // The range test comes first in the condition below, which keeps a job of 6 or more from
    // reading past the array.
    const uint8_t jobs[6] = {info.attackfighter, info.defensefighter, info.patrolrogue,
                             info.shootrogue,    info.attackmage,     info.defensemage};
    if (game.m_Job >= 6 || jobs[game.m_Job] == 0) {
        u.usable = false;
    }
    if (!u.usable) {
        u.reason = 1;
    }
    bool modeOk = true;
    // Mode 0 allows grow 0 alone, mode 1 allows grow 0 and 1, and mode 2 allows all but grow 3.
    // Higher modes have no limit.
    switch (game.m_Mode) {
        case 0:
            modeOk = info.grow == 0;
            break;
        case 1:
            modeOk = info.grow <= 1;
            break;
        case 2:
            modeOk = info.grow != 3;
            break;
        default:
            break;
    }
    if (!modeOk) {
        u.usable = false;
        if (u.reason == 0) {
            u.reason = 2;
        }
    }
    // Drops a reason found so far, because BuildItemTooltip writes lines of its own for usecontype
    // 1 and 2 that tell how much is missing. The level check below can still set reason 3
    // afterwards.
    if (!CheckItemRequirement(info.usecontype, value3, game.m_Level, game.m_RecordCounts[0])) {
        u.usable = false;
        u.reason = 0;
    }
    // Level 0 means no requirement. On a lapis the level column belongs to the demands on the item
    // it goes into, so it is not measured against the player.
    if (!IsLapisType(info.itemtype) && info.itemtype != 95 && info.level != 0 &&
        info.level > game.m_Level) {
        u.usable = false;
        if (u.reason == 0) {
            u.reason = 3;
        }
    }
    // Special 64 is for sex 0 and special 65 for sex 1. The reason is left to the next step.
    if ((info.special == 64 && game.m_Sex != 0) || (info.special == 65 && game.m_Sex != 1)) {
        u.usable = false;
    }
    // A failure that still has no reason is put down to sex, but just for usecontype 0; with
    // another usecontype the reason may be 0 because the requirement check reset it.
    if (!u.usable && u.reason == 0 && info.usecontype == 0) {
        u.reason = 11;
    }
    const uint8_t group = GetItemTypeGroup(info.itemtype);
    if (kind == kKindInspect || IsLapisType(info.itemtype) ||
        IsOneOf(group, {95, 25, 100, 27, 28, 29})) {
        // Throws away all findings above: for inspected items, lapis and these groups the tooltip
        // never marks the item as unusable.
        u = {};
    }
    return u;
}

bool RequirementUnmet(const ITEM_INFO& info, uint32_t value3) {
    return !CheckItemRequirement(info.usecontype, value3, g_GameData.m_Level,
                                 g_GameData.m_RecordCounts[0]);
}

// The guild-house discount of the dialogue's NPC on the guild-house maps.
struct Discount {
    bool applies = false;  // the NPC has a definition: the discount block is shown
    // A fraction of the price, so 0.15 takes off 15 percent.
    double rate = 0.0;
    bool refused = false;
};

// Outside maps 51 and 52, or without an NPC definition, the result stays at its defaults and the
// shop shows the normal price alone. With a definition the block applies even if the rate stays 0.
Discount GuildHouseDiscount() {
    Discount d;
    CGameData& game = g_GameData;
    if (game.m_MapId != 51 && game.m_MapId != 52) {
        return d;
    }
    const NPC_TYPE1* npc = game.m_NpcFile.GetNpcType1(game.m_DialogueNpcTypeId);
    if (npc == nullptr) {
        return d;
    }
    d.applies = true;
    if (npc->functionType >= 1 && npc->functionType <= 4) {
        GUILD_NPC_DATA facility;
        // The facility is looked up by a number with the function type in the high byte and 1 in
        // the low byte: type 3 gives 3 * 256 + 1 = 769.
        game.FindGuildNpcData(facility, static_cast<uint16_t>(npc->functionType * 256 + 1));
        // Packs the level into the low byte and the state above it, the form FindGuildHouseInfo is
        // asked with here: level 2 with state 1 gives 258.
        const int32_t house = facility.level | (facility.state << 8);
        if (const GUILD_HOUSE_DATA* row = game.FindGuildHouseInfo(house, facility.kind)) {
            // value1 is a percentage, so 15 becomes 0.15. Without a matching row the rate stays 0.
            d.rate = row->value1 / 100.0;
        }
    }
    d.refused = !game.IsGuildNpcServiceOpen(game.m_DialogueNpcTypeId);
    return d;
}

// Mode 101 counts as selling by itself, mode 100 just while the dialogue hook reports 1. A hook
// that is not set counts as not selling.
bool IsSelling() {
    const ItemTooltipSources& hooks = GetItemTooltipSources();
    return g_GameData.m_UIMode == 101 ||
           (g_GameData.m_UIMode == 100 && hooks.npcDialogueMode && hooks.npcDialogueMode() == 1);
}

// Lays the description into the record's body when it changed; its line count.
int32_t LayOutDescription(CToolTip& tip, const char* text) {
    if (text == nullptr || text[0] == 0) {
        return 0;
    }
    // Wrapping is redone just when the text differs from the one laid out last, since the tooltip
    // is built again on every draw. The wrap width and line height must be set before SetText,
    // which works out the line count returned below. An empty text returns early and leaves the
    // old body in place, so the drawing code has to test the text again.
    if (tip.m_Description != text) {
        tip.m_Description = text;
        tip.m_Body.Create(0, 0, 0, 0, g_nTooltipWrapWidth, CStaticText::kAllLines, 255);
        tip.m_Body.m_nLineHeight = kLine;
        tip.m_Body.Clear();
        tip.m_Body.SetText(text);
    }
    return tip.m_Body.m_nLineCount;
}

// Text width with the default font.
int32_t Width(const std::string& text) {
    return GetTextWidth(text.c_str());
}

}  // namespace

// Decodes one stall entry from its raw bytes, field by field at fixed offsets, so the result
// depends neither on struct padding nor on the byte order of the machine. Values are
// little-endian: bytes 0x34 0x12 read as 0x1234.
FOREIGN_SHOP_ENTRY ReadForeignShopEntry(const uint8_t (&bytes)[kForeignShopEntrySize]) {
    const auto u16 = [&](size_t at) {
        return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
    };
    const auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
               static_cast<uint32_t>(bytes[at + 2]) << 16 |
               static_cast<uint32_t>(bytes[at + 3]) << 24;
    };
    FOREIGN_SHOP_ENTRY entry;
    entry.item.type = bytes[0];
    entry.item.typeId = bytes[1];
    entry.item.count = bytes[2];
    entry.item.durability = u16(4);
    for (int i = 0; i < 6; ++i) {
        // The six codes lie back to back from byte 8, four bytes each, so the last one starts at
        // 28 and ends just before values[1] at 32.
        entry.item.lapis[i] = static_cast<int32_t>(u32(8 + 4 * i));
    }
    // BuildItemTooltip later reads values[1] and values[2] as the packed start and end dates.
    entry.item.values[1] = u32(32);
    entry.item.values[2] = u32(36);
    entry.price = u32(40);
    // Copies one byte less than the field holds, and the next line ends the text, so it is
    // terminated whatever the bytes contain.
    std::memcpy(entry.item.text, bytes + 44, sizeof(entry.item.text) - 1);
    entry.item.text[sizeof(entry.item.text) - 1] = 0;
    return entry;
}

// One shared set of hooks, created on first use. A hook that nobody has set is empty, so test it
// before calling, as the code here does.
ItemTooltipSources& GetItemTooltipSources() {
    static ItemTooltipSources sources;
    return sources;
}

void ItemGradeColor(uint32_t grade, uint8_t& r, uint8_t& g, uint8_t& b) {
    static constexpr Rgb kGrades[10] = {
        {255, 255, 255}, {128, 255, 255}, {0, 128, 255}, {0, 255, 64},  {255, 255, 0},
        {255, 128, 0},   {200, 200, 255}, {255, 0, 255}, {128, 0, 255}, {255, 128, 255}};
    // Grades from 10 up fall back to black instead of reading past the table.
    const Rgb c = grade < 10 ? kGrades[grade] : Rgb{0, 0, 0};
    r = c.r;
    g = c.g;
    b = c.b;
}

// Uses the line count remembered from an earlier draw plus four lines of margin. With 10 lines
// that is 15 * 14 = 210 pixels, or 230 with a socket row. An unknown item gives 0, so it has no
// effect when the caller takes the larger of two heights.
int32_t GetItemTooltipHeight(uint8_t type, uint8_t typeId, int32_t kind) {
    const ITEM_INFO* info = ItemInfo(type, typeId);
    if (info == nullptr) {
        return 0;
    }
    int32_t height = kLine * (GetTooltipLineCount(g_GameData, type, typeId) + 4);
    if (HasSocketRow(*info, kind)) {
        height += 20;
    }
    return height;
}

// Height of the set box: four lines for the heading, one per member, one gap, the wrapped effect
// texts and a closing line. Five members and two effects of one line each give 4 + 5 + 1 + 2 = 12
// lines, so 15 * 13 = 195 pixels.
int32_t GetTooltipTextHeight(const SET_ITEM_INFO& set) {
    int32_t lines = 4;
    for (const SET_ITEM_MEMBER& member : set.members) {
        if (member.category != 0 && member.number != 0) {
            ++lines;
        }
    }
    ++lines;
    CStaticText label;
    for (const char* text : set.seteff) {
        if (text == nullptr || text[0] == 0) {
            continue;
        }
        label.Clear();
        label.Create(0, 0, 0, 0, g_nTooltipWidth - 15, CStaticText::kAllLines, 255);
        label.m_nLineHeight = kLine;
        // The line count is read after this call, since it depends on how the text wraps at the
        // width given to Create.
        label.SetText(text);
        lines += label.m_nLineCount;
    }
    return kLine * (lines + 1);
}

void DrawStatCompareArrow(int32_t x, int32_t y, int32_t textWidth, int32_t value1, int32_t value2) {
    if (value1 == value2 || !g_IconImages.tooltipArrows.IsLoaded()) {
        return;
    }
    // The image holds two arrows side by side: the left half is drawn when value1 is larger, the
    // right half when it is smaller.
    const float u0 = value1 > value2 ? 0.0f : 0.5f;
    g_IconImages.tooltipArrows.DrawRegion(static_cast<float>(x + 15 + textWidth),
                                          static_cast<float>(y + 1), 8.0f, 8.0f, u0, u0 + 0.5f,
                                          0.0f, 1.0f, 0xFFFFFFFF);
}

// Draws the box of an item set: its name, its members with the worn ones highlighted, and its
// effects. Nothing is drawn for an unknown set id. The number of worn members found in the first
// loop decides which effects light up in the second.
void DrawSetItemTooltip(uint16_t setId, int32_t x, int32_t y, int32_t width,
                        ITooltipLineWriter& writer, int32_t height) {
    const SET_ITEM_INFO* set = g_GameData.m_DataFile.GetSetItemInfo(setId);
    if (set == nullptr) {
        return;
    }
    DrawFrameBox(0, height, x, y, width - 6, 0xFFFFFFFF);
    WriteTooltipLine(writer, x + 10, y + 15, 200, 165, 70, 0, 1, "%s",
                     set->name != nullptr ? set->name : "");
    int32_t line = 3;
    int32_t worn = 0;
    for (const SET_ITEM_MEMBER& member : set->members) {
        // A member with both fields zero ends the list. A member whose item is unknown is skipped
        // further down and takes no line.
        if (member.category == 0 && member.number == 0) {
            break;
        }
        const ITEM_INFO* info = ItemInfo(static_cast<uint8_t>(member.category), member.number);
        if (info == nullptr) {
            continue;
        }
        bool isWorn = false;
        for (const ITEM_DATA& item : g_GameData.m_Bags[kEquipmentBag]) {
            isWorn |= item.type == member.category && item.typeId == member.number;
        }
        worn += isWorn;
        const Rgb c = isWorn ? Rgb{102, 153, 255} : Rgb{100, 100, 100};
        WriteTooltipLine(writer, x + 10, y + 45 + kLine * (line - 3), c.r, c.g, c.b, 0, line,
                         "- %s", info->name != nullptr ? info->name : "");
        ++line;
    }
    ++line;
    CStaticText label;
    for (int i = 0; i < 13; ++i) {
        const char* text = set->seteff[i];
        if (text == nullptr || text[0] == 0) {
            continue;
        }
        label.Clear();
        label.Create(0, 0, 0, 0, width, CStaticText::kAllLines, 255);
        label.m_nLineHeight = kLine;
        // Effect i needs i + 1 worn members: the entry at index 2 turns yellow once three are
        // worn.
        const Rgb c = worn > i ? kYellow : Rgb{100, 100, 100};
        label.m_DefaultR = c.r;
        label.m_DefaultG = c.g;
        label.m_DefaultB = c.b;
        label.SetText(text);
        label.Draw(x + 10, y + kLine * line, 0);
        // Leaves one empty line after each effect that is drawn, however many lines the effect
        // wrapped to.
        line += label.m_nLineCount + 1;
    }
}

namespace {

// The lines of one tooltip as they are built: the writer, the text column and the line index.
class LineBuilder {
public:
    LineBuilder(ITooltipLineWriter& writer, int32_t x, int32_t y, int32_t top, int32_t first)
        : m_writer(writer), m_x(x), m_y(y), m_top(top), m_line(first) {}

    int32_t LineY() const { return m_y + m_top + kLine * m_line + m_shift; }
    int32_t Line() const { return m_line; }
    int32_t X() const { return m_x; }
    void Next(int32_t count = 1) { m_line += count; }
    // From the price lines on every line lies 5 pixels lower; the expiry lines do not.
    void SetShift(int32_t shift) { m_shift = shift; }

    // One line of finished text; the index advances.
    void Add(const std::string& text, Rgb c) {
        Put(m_x, text, c);
        Next();
    }
    // A text on the current line without advancing.
    void Put(int32_t x, const std::string& text, Rgb c) {
        // Hands over the current index together with the position, so several texts put on one
        // line share the same index.
        m_writer.WriteLine(x, LineY(), c.r, c.g, c.b, 0, m_line, Cut(text).c_str());
    }

private:
    static std::string Cut(const std::string& text) {
        return text.size() > kTooltipLineChars ? text.substr(0, kTooltipLineChars) : text;
    }

    ITooltipLineWriter& m_writer;
    int32_t m_x, m_y, m_top, m_line;
    int32_t m_shift = 0;
};

}  // namespace

namespace {

// The random-option selection window's reduced tooltip: placed at the window's point, over the
// window's own background, with one of the offered option texts.
struct TwinView {
    bool on = false;
    // Null keeps the option text of the slot's own record.
    const char* optionText = nullptr;
    int32_t x = 0, y = 0;
};

// Builds one tooltip and returns its line count, or 0 when nothing is shown. Stats are gathered
// first, then size and position, then frame and lines. The frame has to be drawn before the text
// that lies on it, yet its height depends on the number of lines, so the count remembered from the
// last draw or an estimate is used.
int32_t BuildItemTooltip(ITooltipLineWriter* writer, CToolTip& tip, int32_t& layout, int32_t shop,
                         int32_t bag, int32_t slot, int32_t index, int32_t kind, int32_t comparison,
                         int32_t height, const TwinView& twin) {
    // The selection window shows its item whenever it asks.
    if (tip.m_bShown == 0 && !twin.on) {
        return 0;
    }
    g_Cursor.m_nKind = kCursorNormal;
    const ITEM_INFO* found = ItemInfo(tip.m_byItemType, tip.m_byItemTypeId);
    if (found == nullptr) {
        return 0;
    }
    const ITEM_INFO& info = *found;
    CGameData& game = g_GameData;
    const int32_t W = g_nTooltipWidth;
    // The first pass leaves its width in the tip, and the comparison pass reads it to place itself
    // beside the first box.
    if (comparison == 0) {
        tip.m_nLastWidth = W;
    }
    const uint8_t type = info.itemtype;
    const uint8_t group = GetItemTypeGroup(type);
    const int equipSlot = GetEquipSlotOfItemType(type);
    const bool isWeapon = equipSlot == kWeaponSlot;
    const bool isEquipment = equipSlot != kNoEquipSlot;
    const bool isLapis = IsLapisType(type);
    SlotSource source = twin.on ? SlotSource{} : FindSlotSource(bag, slot, index, kind);
    if (twin.on) {
        source.record = BagItem(bag, slot);
    }
    const ITEM_DATA* record = source.record;

    // Stats: the item's own columns, then its lapis.
    int stat[9];
    ConstStats(info, stat);
    // For these groups the HP, SP and MP columns are not shown as bonuses, so they are cleared
    // before the lapis sums are added.
    if (group == 25 || group == 100) {
        stat[0] = stat[1] = stat[2] = 0;
    }
    const uint16_t maxDurability = info.quality;
    // Decides whether the sockets count towards the stats at all. socketRow further down is
    // stricter and also asks for at least one slot.
    const bool socketFlag = (game.m_IsGameMaster != 0 || kind != kKindInspect) &&
                            !IsOneOf(group, {25, 30, 95, 24, 39, 100});
    LapisSums lapis;
    int32_t lapisCodes[6] = {};
    if (socketFlag && shop == 0 && record != nullptr) {
        const auto& shownLapis = GetItemTooltipSources().detailViewLapis;
        if (kind == kKindDetailView && shownLapis) {
            // The detail view answers for the sockets of its own copy.
            for (int i = 0; i < 6; ++i) {
                lapisCodes[i] = shownLapis(i);
            }
        } else {
            std::copy(std::begin(record->lapis), std::end(record->lapis), std::begin(lapisCodes));
        }
        lapis = SumLapis(lapisCodes);
    }
    for (int i = 0; i < 9; ++i) {
        stat[i] += lapis.stat[i];
    }
    const int speed = info.speed + lapis.speed;
    const int exp = info.exp + lapis.exp;
    const int quality = maxDurability + lapis.quality;
    // Shop goods and tooltips without a record have no wear, so they show full durability. A base
    // of 500 with 100 from lapis reads 600/600.
    const int durability =
        (shop != 0 || kind == kKindNoRecord || record == nullptr) ? quality : record->durability;
    // The item's own element comes before that of its lapis. Any conflict cancels it: item 1 with
    // lapis 1 stays 1, item 1 with lapis 2 becomes 0, and an item without an element takes over
    // that of its lapis.
    int element = info.attrib != 0 ? info.attrib : lapis.element;
    if (lapis.elementClash ||
        (info.attrib != 0 && lapis.element != 0 && lapis.element != info.attrib)) {
        element = 0;
    }
    const bool readOption =
        shop == 0 && record != nullptr && group != 25 && !isLapis && type != 95 && group != 100;
    // The twin reads the offered option text in place of the slot's own.
    ITEM_DATA offered;
    const ITEM_DATA* optionRecord = record;
    if (twin.on && twin.optionText != nullptr && record != nullptr) {
        // The offered text is laid over a copy, so the record in the bag keeps its own options.
        offered = *record;
        // Reads the full field length whatever the length of the text, so optionText must point to
        // a buffer at least that long.
        std::memcpy(offered.text, twin.optionText, sizeof(offered.text) - 1);
        offered.text[sizeof(offered.text) - 1] = 0;
        optionRecord = &offered;
    }
    int bonus[9];
    for (int i = 0; i < 9; ++i) {
        bonus[i] = OptionField(optionRecord, readOption, kOptionPositions[i]);
    }
    // One field serves two ranges: 1 to 50 is the enchant level of a weapon, and above 50 the
    // level is the value minus 50, so 57 means level 7.
    const int enchant = OptionField(optionRecord, readOption, 18);
    const uint32_t value2 = static_cast<uint32_t>(tip.m_nValue2);
    const uint32_t value3 = static_cast<uint32_t>(tip.m_nValue3);
    const Usability use = CheckUsable(info, kind, value3);
    const bool showReason = !use.usable && use.reason != 0;

    // The line estimate for an item seen for the first time.
    int32_t n = isWeapon ? 2 : 1;
    for (int value : {element, stat[0], stat[1], stat[2], stat[3], stat[4], stat[5], stat[6],
                      stat[7], stat[8], speed, exp}) {
        n += value != 0;
    }
    if (value2 != 0) {
        // The expiry block always writes six lines: a blank, a rule, the days left or another
        // rule, the two dates and a closing rule.
        n += 6;
    }
    n += RequirementUnmet(info, value3);
    const Discount discount = (shop != 0) ? GuildHouseDiscount() : Discount{};
    if (shop != 0) {
        n += (info.buy != 0) + (info.genecount != 0);
        if (game.m_MapId == 51 || game.m_MapId == 52) {
            n += 1 + ((isLapis || type == 95) ? 2 : 0) + (discount.refused ? 1 : 0);
        }
    } else if (kind == kKindMarket || kind == kKindStall) {
        n += 2;
    } else if (game.m_UIMode == 101) {
        n += (info.sell != 0) + (info.genecount != 0);
    } else {
        n += (info.buy != 0) + (info.genecount != 0 && kind != kKindDetailView);
    }
    n += LayOutDescription(tip, info.text);
    n += maxDurability != 0;
    if (isLapis) {
        n += (info.level != 0) + (info.country != 0) + (info.attackfighter != 0) +
             (info.defensefighter != 0) + (info.patrolrogue != 0) + (info.shootrogue != 0) +
             (info.attackmage != 0) + (info.defensemage != 0) + (info.grow != 0) + (info.str != 0);
    }
    n += info.effect[3] != 0;
    n += info.level != 0 && !isLapis && type != 95;
    n += showReason;
    for (int i = 0; i < 9; ++i) {
        // A bonus on a stat the item already has shares that stat's line, so just the bonuses
        // standing alone add one.
        n += stat[i] == 0 && bonus[i] != 0;
    }
    if (enchant > 50) {
        n += 2;
    }

    const bool socketRow =
        socketFlag && !isLapis && !IsOneOf(type, {95, 27, 99, 28, 29}) && info.slot != 0;
    const int32_t remembered = GetTooltipLineCount(game, type, info.itemtypeid);
    // A remembered count comes before the estimate, as it was taken from the lines really written.
    // Twelve lines with a socket row give 15 * 16 + 20 = 260 pixels.
    int32_t boxHeight = kLine * ((remembered >= 1 ? remembered : n) + 4) + (socketRow ? 20 : 0);
    // A height from the caller wins over both, which lets the item's box and the worn item's box
    // end at the same level.
    if (height > 0) {
        boxHeight = height;
    }

    // Where the box goes.
    const bool hasSet = info.drop != 0;
    const int32_t S = hasSet ? W : 0;
    const int32_t mouseX = MouseX();
    // The box normally lies to the left of the mouse, and the worn item's box left of that with a
    // gap of 10. With the mouse at 900 and both widths 200, without a set, the first box spans 700
    // to 900 and the second 490 to 690.
    int32_t x = comparison == 0 ? mouseX - W - S : mouseX - tip.m_nLastWidth - W - 10 - S;
    // A layout of 1 tells that the first pass drew a set box, so the worn item's box moves one
    // more width to the left.
    if (comparison != 0 && layout == 1) {
        x -= W;
    }
    if (twin.on) {
        x = twin.x - S;
        if (x < 0) {
            x = twin.x + 8;
            if (x > 0 && hasSet) {
                x += S;
            }
        }
    } else if (x < 0) {
        // No room on the left. If the first box had to move right as well, this one goes beyond
        // it: with the mouse at 100 and widths of 200 the first starts at 108 and the second at
        // 318. If the first still fits on the left, as with the mouse at 300, this one takes the
        // place right of the mouse at 310.
        if (comparison != 0 && x < -8 - S - W) {
            x = tip.m_nLastWidth + mouseX + 18 + (layout == 1 ? W : 0);
        } else {
            x = mouseX + 8 + (comparison != 0 ? 2 : 0);
        }
        if (x > 0 && hasSet) {
            x += S;
        }
    }
    x = std::min(x, g_nScreenWidth - W);
    int32_t y = std::max(twin.on ? twin.y : MouseY(), 0);
    y = std::min(y, g_nScreenHeight - boxHeight);

    CRenderDevice& device = CRenderDevice::Get();
    const bool header = isEquipment && kind != kKindNoCompare;
    if (header) {
        if (!twin.on) {
            DrawFrameBox(0, 15, x, y - 20, 120, kEquipmentBoxColor);
        }
        DrawIconWithCount(0xFFFFFFFF, x + 105, y - 14, type, info.itemtypeid, 1, 1, 1);
    }
    bool onScreen = false;
    if (twin.on) {
        writer = &ScreenLineWriter();
        // A null writer means drawing straight to the screen. When the caller passes a writer, it
        // receives the lines, while frame, title, description and socket row are left out here.
        onScreen = true;
    } else if (writer == nullptr) {
        DrawFrameBox(0, boxHeight, x, y, W, header ? kEquipmentBoxColor : 0xFFFFFFFF);
        writer = &ScreenLineWriter();
        onScreen = true;
    } else if (kind == kKindDetailView) {
        if (const auto& place = GetItemTooltipSources().detailViewPlace) {
            place(x);
        }
    } else if (kind == 8) {
        if (const auto& place = GetItemTooltipSources().auctionDetailPlace) {
            place(x, y);
        }
    }
    if (header) {
        // The small header above the box tells the two tooltips apart: a comparison pass gets one
        // caption, the hovered item the other.
        if (comparison != 0) {
            device.PrintTextRGB(x + 9, y - 12, 0, 255, 64, "%s", GetMsg(6541));
        } else {
            device.PrintTextRGB(x + 9, y - 12, 255, 128, 0, "%s", GetMsg(6542));
        }
    }

    // An enchant above 50 prints a note at y + 40, so the lines start one line lower, at 55
    // instead of 40.
    const int32_t top = (enchant > 50 && !twin.on) ? 55 : 40;
    LineBuilder lines(*writer, x + 10, y, top, showReason ? 1 : 0);
    Rgb grade{};
    // The grade is the low byte of the dex column, as the icon's grade frame reads it.
    ItemGradeColor(info.dex & 0xFF, grade.r, grade.g, grade.b);
    const char* name = info.name != nullptr ? info.name : "";
    if (onScreen) {
        // The bracket shows the level without the offset of 50, so 57 appears as [7]. Without an
        // enchant the name stands alone.
        const std::string title =
            enchant != 0 ? FormatTooltipLine("%s [%d]", name, enchant > 50 ? enchant - 50 : enchant) : name;
        device.PrintTextRGB(x + 10, y + 10, grade.r, grade.g, grade.b, "%s", title.c_str());
    }
    if (!isWeapon && enchant > 50) {
        const std::string label = Msg(5082);
        const std::string plus = Msg(485);
        // Five points for each level above 50: 57 * 5 - 250 = 35.
        device.PrintTextRGB(x + 10, y + 25, grade.r, grade.g, grade.b, "%s %s +%d", label.c_str(),
                            plus.c_str(), enchant * 5 - 250);
    }
    const bool enchantNote = onScreen && enchant > 50 && !twin.on;
    if (enchantNote) {
        // The parameter is set before the message it belongs to is fetched.
        g_MsgParams.ParamV = enchant - 50;
        device.PrintTextRGB(x + 10, y + 40, 100, 100, 255, "%s", GetMsg(5634));
    }
    if (showReason) {
        int32_t messageId = 0;
        switch (use.reason) {
            case 1:
                messageId = 5383;
                break;
            case 2:
                messageId = 5384;
                break;
            case 3:
                messageId = 5385;
                break;
            case 11:
                messageId = 5422;
                break;
            default:
                break;
        }
        if (messageId != 0) {
            writer->WriteLine(x + 10, y + (enchantNote ? 55 : 40), kRed.r, kRed.g, kRed.b, 0, -1,
                              GetMsg(messageId));
        }
    }

    // Lapis items: what the lapis asks of the item it goes into.
    if (isLapis) {
        lines.Add(Msg(5181), kWhite);
        // The order matches the message ids from 5182 on: patrolrogue at index 4 uses 5186. A new
        // flag in the middle would shift all later texts.
        const int flags[] = {info.level,          info.country,     info.attackfighter,
                             info.defensefighter, info.patrolrogue, info.shootrogue,
                             info.attackmage,     info.defensemage, info.grow};
        for (int i = 0; i < 9; ++i) {
            if (flags[i] != 0) {
                lines.Add(Msg(5182 + i), kWhite);
            }
        }
        if (info.str != 0) {
            lines.Add(Msg(5381), kWhite);
        }
    }
    if (isWeapon) {
        const int enchantBonus = (enchant >= 1 && enchant <= 50)
                                     ? CalcEnchantBonus(info.effect[0], enchant, info.level)
                                     : 0;
        // effect[0] is the lowest damage and effect[1] the spread on top of it. A base of 100 and
        // 20, lapis of 10 and 5 and an enchant bonus of 8 give 118 to 143.
        const int low = info.effect[0] + lapis.effect[0] + enchantBonus;
        const int high =
            info.effect[0] + info.effect[1] + lapis.effect[0] + lapis.effect[1] + enchantBonus;
        const Rgb labelColor = lapis.effect[0] != 0 ? kYellow : kWhite;
        const std::string label = Msg(5191);
        if (enchant >= 1 && enchant <= 50) {
            // Label and numbers are put separately so that the numbers can be yellow while the
            // label keeps its own colour; the line then has to be advanced by hand.
            lines.Put(lines.X(), label, labelColor);
            lines.Put(lines.X() + Width(label) + 15, FormatTooltipLine("%4d -%4d", low, high), kYellow);
            lines.Next();
        } else {
            lines.Add(FormatTooltipLine("%s %4d -%4d", label.c_str(), low, high), labelColor);
        }
        const int s = info.attacktime + lapis.attacktime;
        // Attack times 0 to 9 map to messages 5192 to 5201, so 3 shows 5195. Anything from 10 up
        // shows 5201 as well, without the lapis colour.
        lines.Add(Msg(s < 10 ? 5192 + s : 5201),
                  lapis.attacktime != 0 && s < 10 ? kYellow : kWhite);
    }
    if (!isLapis && !isWeapon) {
        // Effects 2 and 3 use messages 5202 and 5203. The lapis share is printed behind the base
        // value and not added to it, and an effect with a base of 0 is left out.
        for (int e = 2; e < 4; ++e) {
            if (info.effect[e] == 0) {
                continue;
            }
            const std::string label = Msg(5200 + e);
            std::string text = FormatTooltipLine("%s %d", label.c_str(), info.effect[e]);
            if (lapis.effect[e] != 0) {
                text += FormatTooltipLine(" +%3d", lapis.effect[e]);
            }
            lines.Add(text, kWhite);
        }
    }
    if (info.special != 46 && element != 0) {
        char text[kGradeTextBytes] = {};
        FormatGradeText(text, static_cast<uint8_t>(element));
        lines.Add(text, kYellow);
    }

    // The stats, each with its option bonus and its arrow against the worn item.
    const ITEM_DATA* worn = nullptr;
    const ITEM_INFO* wornInfo = nullptr;
    if (isEquipment && equipSlot >= 0 && equipSlot < kBagSlots) {
        worn = &game.m_Bags[kEquipmentBag][equipSlot];
        // Stays null for an empty slot, and then no arrows are drawn.
        wornInfo = worn->type != 0 ? ItemInfo(worn->type, worn->typeId) : nullptr;
    }
    const auto statText = [&](int i, int value) {
        const std::string label = Msg(kStatLabels[i]);
        if (i < 3) {
            const std::string prefix = Msg(5208);
            return FormatTooltipLine("%s%s +%d", prefix.c_str(), label.c_str(), value);
        }
        return FormatTooltipLine("%s +%3d", label.c_str(), value);
    };
    const auto arrow = [&](int i, int value, int textWidth) {
        if (wornInfo == nullptr) {
            return;
        }
        int wornStats[9];
        ConstStats(*wornInfo, wornStats);
        char wornText[sizeof(worn->text) + 1] = {};
        std::memcpy(wornText, worn->text, sizeof(worn->text));
        // The worn item's total has the same parts as the value it is compared with: base column,
        // lapis and option. Leaving one out on either side would turn the arrow the wrong way.
        const int wornValue = wornStats[i] + SumGemStat(*worn, kGemKinds[i], game.m_DataFile) +
                              GetItemOptionField(wornText, kOptionPositions[i]);
        DrawStatCompareArrow(lines.X(), lines.LineY(), textWidth, value, wornValue);
    };
    // Stats the item has come first and carry their bonus on the same line. A stat of 10 with a
    // bonus of 5 prints both numbers but is compared as 15.
    for (int i = 0; i < 9; ++i) {
        if (stat[i] == 0) {
            continue;
        }
        const std::string text = statText(i, stat[i]);
        lines.Put(lines.X(), text, kYellow);
        int32_t width = Width(text);
        if (bonus[i] != 0) {
            const std::string extra = FormatTooltipLine(i < 3 ? "+%d" : "+%3d", bonus[i]);
            lines.Put(lines.X() + width + 15, extra, kBonus);
            width += 15 + Width(extra);
        }
        arrow(i, stat[i] + bonus[i], width);
        lines.Next();
    }
    // Second pass for stats that come from the options alone. The condition is the exact opposite
    // of the first loop's, so no stat appears twice.
    for (int i = 0; i < 9; ++i) {
        if (stat[i] != 0 || bonus[i] == 0) {
            continue;
        }
        const std::string text = statText(i, bonus[i]);
        lines.Put(lines.X(), text, kBonus);
        arrow(i, bonus[i], Width(text));
        lines.Next();
    }
    if (speed != 0) {
        lines.Add(Msg(5209), kYellow);
    }
    if (exp != 0) {
        const std::string label = Msg(5082);
        const std::string plus = Msg(485);
        lines.Add(FormatTooltipLine("%s %d", FormatTooltipLine("%s %s", label.c_str(), plus.c_str()).c_str(), exp),
                  kYellow);
    }
    if (info.CriticalHitDamage >= 1 && !twin.on) {
        const std::string label = Msg(5636);
        lines.Add(FormatTooltipLine("%s +%3d%%", label.c_str(), static_cast<int>(info.CriticalHitDamage)),
                  kYellow);
    }
    if (!isLapis && type != 95) {
        if (info.level != 0) {
            const std::string label = Msg(5211);
            lines.Add(FormatTooltipLine("%s %5d", label.c_str(), info.level),
                      game.m_Level < info.level ? kRed : kWhite);
        }
        // Shows how many levels are missing, not the level needed: 50 required at level 42 prints
        // 8. The comparison comes first, so the unsigned subtraction cannot wrap.
        if (info.usecontype == 1 && value3 > game.m_Level) {
            const std::string label = Msg(894);
            lines.Add(FormatTooltipLine("%s %5d", label.c_str(), static_cast<int>(value3 - game.m_Level)),
                      kRed);
        }
        if (info.usecontype == 2 && value3 > game.m_RecordCounts[0] && !twin.on) {
            const std::string label = Msg(895);
            lines.Add(
                FormatTooltipLine("%s %5d", label.c_str(), static_cast<int>(value3 - game.m_RecordCounts[0])),
                kRed);
        }
    }

    // The twin shows no prices, durability, dye or expiry.
    if (!twin.on) {
        // Prices.
        lines.SetShift(5);
        const uint32_t money = game.m_Money;
        if (kind == kKindMarket || kind == kKindStall) {
            const std::string buyLabel = Msg(5218);
            lines.Add(FormatTooltipLine("%s : %s", buyLabel.c_str(), FormatMoney(info.buy).c_str()), kGrey);
            if (info.genecount != 0) {
                const std::string label = Msg(10421);
                lines.Add(FormatTooltipLine("%s : %d", label.c_str(), static_cast<int>(info.genecount)),
                          kGrey);
            }
            const std::string amount =
                FormatMoney(static_cast<uint32_t>(uint64_t{source.entryCount} * source.unitPrice));
            if (kind == kKindMarket) {
                const std::string label = Msg(5219);
                lines.Add(FormatTooltipLine("%s : %s", label.c_str(), amount.c_str()), MoneyColor(amount));
            } else {
                const std::string label = Msg(5220);
                lines.Add(FormatTooltipLine("%s : %s", label.c_str(), amount.c_str()),
                          money >= source.unitPrice ? MoneyColor(amount) : kRed);
            }
        } else if (shop != 0) {
            if (info.buy != 0 || info.genecount != 0) {
                bool discounted = false;
                if (discount.applies) {
                    discounted = true;
                    if (discount.refused) {
                        lines.Add(Msg(8046), kRed);
                    }
                    // The discount is cut to a whole number before it is taken off, so fractions
                    // favour the seller: 999 at a rate of 0.15 loses 149 and costs 850.
                    const uint32_t buy =
                        info.buy - static_cast<uint32_t>(std::trunc(info.buy * discount.rate));
                    const uint32_t gene =
                        info.genecount -
                        static_cast<uint32_t>(std::trunc(info.genecount * discount.rate));
                    const std::string amount = FormatMoney(buy);
                    const std::string label = Msg(8025);
                    const std::string text = FormatTooltipLine("%s : %s", label.c_str(), amount.c_str());
                    // Red when the money and the second currency both fall short. The bags are
                    // searched just when the money is not enough, as the second test is skipped
                    // otherwise.
                    if (money < buy && SecondCurrency() < gene) {
                        lines.Add(text, kRed);
                    } else {
                        lines.Add(text, MoneyColor(amount));
                        if (info.genecount != 0) {
                            const std::string geneLabel = Msg(10425);
                            lines.Add(FormatTooltipLine("%s: %d", geneLabel.c_str(), static_cast<int>(gene)),
                                      kWhite);
                        }
                    }
                }
                const std::string amount = FormatMoney(info.buy);
                const std::string label = Msg(5220);
                // Below a discounted price the full price is greyed, but it still turns red when
                // the money does not cover it.
                const Rgb normal = discounted ? Rgb{150, 150, 150} : MoneyColor(amount);
                lines.Add(FormatTooltipLine("%s : %s", label.c_str(), amount.c_str()),
                          money >= info.buy ? normal : kRed);
            }
        } else if (IsSelling()) {
            bool sellLine = false;
            if (info.sell != 0) {
                const std::string amount = FormatMoney(info.sell);
                const std::string label = Msg(5219);
                lines.Add(FormatTooltipLine("%s : %s", label.c_str(), amount.c_str()), MoneyColor(amount));
                sellLine = true;
            }
            if (info.genecount != 0) {
                // Without a sell price its line stays blank, so the second currency keeps its
                // usual place.
                if (!sellLine) {
                    lines.Next();
                }
                const std::string label = Msg(10427);
                // A tenth of the amount, rounded down but at least 1: 45 shows 4 and 7 shows 1.
                lines.Add(FormatTooltipLine("%s : %d", label.c_str(),
                                 std::max<int>(1, static_cast<int>(info.genecount / 10))),
                          kWhite);
            }
        } else if (info.buy != 0 && kind != kKindDetailView) {
            const std::string amount = FormatMoney(info.buy);
            const std::string label = Msg(5220);
            lines.Add(FormatTooltipLine("%s : %s", label.c_str(), amount.c_str()), MoneyColor(amount));
            if (info.genecount != 0) {
                const std::string geneLabel = Msg(10426);
                lines.Add(FormatTooltipLine("%s : %d", geneLabel.c_str(), static_cast<int>(info.genecount)),
                          kWhite);
            }
        }

        if (!isLapis && !IsOneOf(type, {95, 27, 99, 28, 29}) && quality != 0) {
            const std::string label = Msg(5221);
            lines.Add(FormatTooltipLine("%s : %d/%d", label.c_str(), durability, quality), kWhite);
        }
        // A nonzero arg3 tells whether the item has been dyed, by the flag of its record. Goods
        // without a record of their own take the undyed text. Equipment with arg3 0 gets a third
        // text.
        if (info.arg3 != 0 && info.special != 110) {
            const bool dyed =
                record != nullptr && shop == 0 && kind != kKindNoRecord && record->dye[0].flag == 1;
            lines.Add(Msg(dyed ? 521 : 522), kDye);
        } else if (info.arg3 == 0 && isEquipment) {
            lines.Add(Msg(523), kDye);
        }
        if (value2 != 0) {
            static const std::string kDashes = "-----------------------";
            lines.SetShift(0);
            lines.Add("", kWhite);
            lines.Add(kDashes, kWhite);
            plat::CalendarTime start;
            plat::CalendarTime end;
            UnpackDateTime(static_cast<uint32_t>(tip.m_nValue1), start);
            UnpackDateTime(value2, end);
            if (info.extduration == 1 || info.extduration == 2) {
                // The days run from the start date to the end date, not from the present day.
                g_MsgParams.ParamV = static_cast<int32_t>(plat::SystemTimeDiffDays(start, end));
                lines.Add(Msg(info.extduration == 1 ? 890 : 889), kWhite);
            } else {
                lines.Add(kDashes, kWhite);
            }
            // Both dates go through the same parameter, so the first message must be fetched
            // before the second date is stored.
            SetWideParamB(PackedDateText(static_cast<uint32_t>(tip.m_nValue1)));
            lines.Add(Msg(891), kWhite);
            SetWideParamB(PackedDateText(value2));
            lines.Add(Msg(892), kWhite);
            lines.Add(kDashes, kWhite);
            lines.SetShift(5);
        }
    }
    const ItemTooltipSources& hooks = GetItemTooltipSources();
    if (game.m_IsGameMaster != 0 && hooks.gmInfoSwitch && hooks.gmInfoSwitch()) {
        lines.Add(FormatTooltipLine("Category: %d, Number: %d", type, info.itemtypeid), kWhite);
    }
    if (onScreen && info.text != nullptr && info.text[0] != 0) {
        // The body was wrapped by LayOutDescription during the line estimate. It is drawn past the
        // LineBuilder, so its lines are added by hand to keep the socket row below it and the
        // returned count right.
        tip.m_Body.Draw(x + 10, y + top + kLine * lines.Line() + 10, 0);
        lines.Next(tip.m_Body.m_nLineCount);
    }
    if (onScreen && socketRow && (game.m_IsGameMaster != 0 || kind != kKindInspect)) {
        const int32_t rowY = y + top + kLine * lines.Line() + 13;
        // At most six cells of 16 pixels are drawn, 20 apart, because lapisCodes has six entries;
        // slot 3 lies at x + 70. An empty socket shows as a plain square.
        for (int i = 0; i < std::min<int>(info.slot, 6); ++i) {
            const int32_t cellX = x + 10 + 20 * i;
            if (lapisCodes[i] != 0) {
                DrawIconWithCount(0xFFFFFFFF, cellX, rowY, 30, lapisCodes[i], 1, 1, 1);
            } else {
                DrawColorRect(0x7FB4B4B4, cellX, rowY, 16, 16);
            }
        }
    }
    if (hasSet && !twin.on) {
        DrawSetItemTooltip(info.drop, (kind == 8 || kind == kKindDetailView) ? x : x - W, y, W,
                           *writer, boxHeight);
        // Tells the comparison pass that a set box was drawn beside the item.
        layout = 1;
    }
    int32_t count = lines.Line();
    // The note is printed outside the LineBuilder but takes up one line of the box.
    if (enchantNote) {
        ++count;
    }
    // The next draw sizes its box from this count, so it has to be stored after the last line is
    // written.
    UpdateTooltipLineCount(game, count, type, info.itemtypeid);
    return count;
}

}  // namespace

int32_t DrawItemTooltip(ITooltipLineWriter* writer, CToolTip& tip, int32_t& layout, int32_t shop,
                        int32_t bag, int32_t slot, int32_t index, int32_t kind, int32_t comparison,
                        int32_t height) {
    return BuildItemTooltip(writer, tip, layout, shop, bag, slot, index, kind, comparison, height,
                            TwinView{});
}

// Shows a bag item with one of the offered option texts. Source 1 or 2 picks the matching offered
// text, and any other value shows the item's own. Height 0 lets the box size itself.
int32_t DrawRandOptionItemTooltip(CToolTip& tip, int32_t bag, int32_t slot, int32_t source,
                                  int32_t x, int32_t y) {
    const ITEM_DATA* item = BagItem(bag, slot);
    if (item == nullptr) {
        return 0;
    }
    tip.m_byItemType = item->type;
    tip.m_byItemTypeId = item->typeId;
    TwinView twin;
    twin.on = true;
    twin.x = x;
    twin.y = y;
    twin.optionText = item->text;
    if (source == 1 || source == 2) {
        twin.optionText = g_GameData.m_RemodelOptionTexts[source - 1];
    }
    int32_t layout = 0;
    return BuildItemTooltip(nullptr, tip, layout, 0, bag, slot, -1, 0, 0, 0, twin);
}

// Draws the item worn in the slot that the tip's item would occupy. It overwrites the tip with the
// worn item, so the hovered item must be drawn before. It returns without a change when the type
// has no slot or the slot is empty.
void ShowEquippedItemTooltip(CToolTip& tip, int32_t& layout, int32_t height) {
    if (tip.m_bShown == 0) {
        return;
    }
    const int equipSlot = GetEquipSlotOfItemType(tip.m_byItemType);
    if (equipSlot == kNoEquipSlot || equipSlot < 0 || equipSlot >= kBagSlots) {
        return;
    }
    const ITEM_DATA& worn = g_GameData.m_Bags[kEquipmentBag][equipSlot];
    if (worn.type == 0 || ItemInfo(worn.type, worn.typeId) == nullptr) {
        return;
    }
    tip.m_byItemType = worn.type;
    tip.m_byItemTypeId = worn.typeId;
    tip.m_nValue1 = static_cast<int32_t>(worn.values[1]);
    tip.m_nValue2 = static_cast<int32_t>(worn.values[2]);
    tip.m_nValue3 = static_cast<int32_t>(worn.values[3]);
    // Index -1 with kind 0 makes FindSlotSource read the equipment bag directly; comparison 1
    // selects the place beside the first box.
    DrawItemTooltip(nullptr, tip, layout, 0, kEquipmentBag, equipSlot, -1, 0, 1, height);
}

// Fills the tip's values from the hovered record, finds the height both boxes share, then draws
// the item and the worn one. The values have to be set first, because the dates and the
// requirement lines are read from the tip and not from the record.
void ShowItemTooltip(CToolTip& tip, int32_t shop, int32_t bag, int32_t slot, int32_t index,
                     int32_t kind, ITooltipLineWriter* writer) {
    CGameData& game = g_GameData;
    const auto copyValues = [&tip](const ITEM_DATA* item, bool third) {
        if (item == nullptr) {
            return;
        }
        tip.m_nValue1 = static_cast<int32_t>(item->values[1]);
        tip.m_nValue2 = static_cast<int32_t>(item->values[2]);
        if (third) {
            // Copied on request alone; otherwise the tip keeps the third value it already had.
            tip.m_nValue3 = static_cast<int32_t>(item->values[3]);
        }
    };
    const auto clearValues = [&tip] { tip.m_nValue1 = tip.m_nValue2 = tip.m_nValue3 = 0; };
    if (index == -1) {
        if (kind == 0 || kind == kKindNoCompare) {
            const ITEM_DATA* item = BagItem(bag, slot);
            item != nullptr ? copyValues(item, true) : clearValues();
        } else if (kind == kKindMarket || kind == kKindStall) {
            copyValues(FindSlotSource(bag, slot, index, kind).record, false);
        } else {
            clearValues();
        }
    } else if (kind == 0) {
        copyValues(index < 240 ? Entry(game.m_StoreItems, index)
                               : Entry(game.m_GuildWarehouseItems, index - 240),
                   false);
    } else if (kind == 1 || kind == 2) {
        copyValues(Entry(game.m_TradeItems, kind == 1 ? index : 8 + index), false);
    } else {
        clearValues();
    }

    // One height for the tooltip and the worn item's, from the remembered line counts.
    int32_t height = 0;
    // Raises the common height to fit one item and, if it belongs to a set, its set box as well.
    // An unknown item adds 0.
    const auto raise = [&height, kind](uint8_t type, uint8_t typeId) {
        height = std::max(height, GetItemTooltipHeight(type, typeId, kind));
        const ITEM_INFO* info = ItemInfo(type, typeId);
        if (info != nullptr && info->drop != 0) {
            if (const SET_ITEM_INFO* set = g_GameData.m_DataFile.GetSetItemInfo(info->drop)) {
                height = std::max(height, GetTooltipTextHeight(*set));
            }
        }
    };
    // Must run before anything is drawn, while the tip still names the hovered item.
    raise(tip.m_byItemType, tip.m_byItemTypeId);
    const int equipSlot = GetEquipSlotOfItemType(tip.m_byItemType);
    if (kind != kKindNoCompare && equipSlot != kNoEquipSlot && equipSlot >= 0 &&
        equipSlot < kBagSlots) {
        const ITEM_DATA& worn = game.m_Bags[kEquipmentBag][equipSlot];
        raise(worn.type, worn.typeId);
    }
    // Carries the news of a drawn set box from the first call to the second.
    int32_t layout = 0;
    DrawItemTooltip(writer, tip, layout, shop, bag, slot, index, kind, 0, height);
    if (kind != kKindNoCompare) {
        ShowEquippedItemTooltip(tip, layout, height);
    }
}

namespace {

// Passes the presenter interface on to the free functions and keeps no state. The parent view
// given for a skill is not used.
class GamePresenter final : public ITooltipPresenter {
public:
    void ShowItem(CToolTip& tip, int32_t shop, int32_t bag, int32_t slot, int32_t index,
                  int32_t kind, ITooltipLineWriter* writer) override {
        ::ShowItemTooltip(tip, shop, bag, slot, index, kind, writer);
    }
    void ShowSkill(CUI_View* /*parent*/, CToolTip& tip) override { ::ShowSkillTooltip(tip); }
    void ShowSkillAtMouse(CToolTip& tip) override { ::ShowSkillTooltipAtMouse(tip); }
};

}  // namespace

// Returns the same instance on each call, created on the first one.
ITooltipPresenter& GameTooltipPresenter() {
    static GamePresenter presenter;
    return presenter;
}
