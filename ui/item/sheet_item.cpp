// The inventory window: construction, building and release, settings, the notices it receives,
// the linked enchant window and its look.

#include "ui/item/sheet_item.h"

#include <cstdio>
#include <cstring>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/rapis_code.h"
#include "platform/core/clock.h"
#include "state/chat_lines.h"
#include "state/combat_rules.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/item_types.h"
#include "state/timed_effects.h"
#include "tables/text/system_message.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_view_container.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/slot_overlays.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/inventory_links.h"
#include "ui/item/sheet_item_layout.h"
#include "ui/trade/get_count.h"

using namespace sheet_item;

namespace {

// Keys under which LoadSettings and SaveSettings keep the window's position.
constexpr const char* kPosX = "SHEET_ITEM_POS_X";
constexpr const char* kPosY = "SHEET_ITEM_POS_Y";
constexpr int32_t kConstructedWidth = 256;
constexpr int32_t kConstructedHeight = 486;
constexpr int32_t kEnchantCaptions[3] = {12076, 12075, 12071};
constexpr int32_t kEnchantButtonX[3] = {19, 103, 187};
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kInUse = 0xFF555555u;
constexpr uint32_t kPressShade = 0x50FFFFFFu;
constexpr uint32_t kConflict = 0x7FFF0000u;
constexpr uint32_t kPickColour = 0x7FFFFFFFu;

// Window ids of the enchant windows and the help.
constexpr int32_t kGemWindow = 29;
constexpr int32_t kRemodelWindow = 27;
constexpr int32_t kRapisianWindow = 28;
constexpr int32_t kHelpWindow = 30;
constexpr int32_t kRemoteShopWindow = 32;
constexpr int32_t kDialogueWindow = 62;

// These three modes form one family: OpenEnchantWindow may switch between them, but any other
// non-zero m_UIMode blocks it. A mode added here also needs its window in EnchantWindowOfMode.
bool IsEnchantMode(int32_t mode) {
    return mode == 104 || mode == 119 || mode == 121;
}

// Mode 104 gives window 29, 119 gives 28 and 121 gives 27. The -1 for other modes makes
// OpenEnchantWindow return before it touches anything.
int32_t EnchantWindowOfMode(int32_t mode) {
    switch (mode) {
        case 104:
            return kGemWindow;
        case 119:
            return kRapisianWindow;
        case 121:
            return kRemodelWindow;
        default:
            return -1;
    }
}

// The pages do not follow the order of the ids: 28 opens page 0, 29 page 1, and any other id, in
// practice 27, page 2.
int32_t HelpPageOfWindow(int32_t id) {
    return id == kRapisianWindow ? 0 : id == kGemWindow ? 1 : 2;
}

// Four states stacked down a 32 x 32 cell, the selected look repeating the pressed one.
void MakeHandButton(CButton& button, int32_t size, int32_t x, int32_t y, const char* image,
                    int32_t parentX, int32_t parentY) {
    // Each state's rectangle is a quarter of the image high, so the last one runs from 0.75 to
    // 1.0.
    const float quarters[CButton::kStateCount] = {0.0f, 0.25f, 0.5f, 0.5f, 0.75f};
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    for (int i = 0; i < CButton::kStateCount; ++i) {
        rects[i] = {0.0f, 1.0f, quarters[i], quarters[i] + 0.25f};
    }
    button.CreateFromUV(size, parentX, parentY, x, y, size, nullptr, image, kButtonPush, rects);
    button.m_fAlpha = 1.0f;
    button.m_bEnabled = 1;
}

// The initial value of m_FindWindow, through which this class looks up other windows. It answers
// null without a manager, for a negative id or for one past the table, and a table entry may
// itself be null, so callers test the result.
CWindow* FromWindowManager(int32_t id) {
    CWindowManager* windows = WindowManager();
    if (windows == nullptr || id < 0 || static_cast<size_t>(id) >= windows->m_NoticeTable.size()) {
        return nullptr;
    }
    return windows->m_NoticeTable[static_cast<size_t>(id)];
}

// White whose alpha pulses once a second: the mark of a worn item about to break.
uint32_t BlinkColour() {
    const uint32_t phase = plat::Milliseconds() % 1000u;
    // A triangle wave: phase 250 gives level 250 and alpha 250 * 255 / 500 = 127, phase 500 the
    // peak of 255, and phase 750 is back at 127.
    const uint32_t level = phase < 500u ? phase : 1000u - phase;
    return ((level * 255u / 500u) << 24) | 0x00FFFFFFu;
}

// A missing manager or container counts as not shown. Existing() is asked so that a mere look need
// not deal with a manager that is not there.
bool ContainerShown(const char* name) {
    UI_Manager* views = UI_Manager::Existing();
    const CUI_ViewContainer* container = views != nullptr ? views->FindContainer(name) : nullptr;
    return container != nullptr && container->m_bVisible != 0;
}

}  // namespace

// Built on the first call and kept for the whole run. ResetInventoryHooks assigns empty hooks to
// the same object, so references handed out earlier stay valid.
InventoryHooks& GetInventoryHooks() {
    static InventoryHooks hooks;
    return hooks;
}

void ResetInventoryHooks() {
    GetInventoryHooks() = {};
}

// The three casts below turn a plain window into the interface it may also implement. A null
// window or one without the interface gives null, so a lookup result can be passed in untested.
IEnchantWindow* AsEnchantWindow(CWindow* window) {
    return dynamic_cast<IEnchantWindow*>(window);
}
IEnchantHelpWindow* AsEnchantHelpWindow(CWindow* window) {
    return dynamic_cast<IEnchantHelpWindow*>(window);
}
IInventorySellPanel* AsSellPanel(CWindow* window) {
    return dynamic_cast<IInventorySellPanel*>(window);
}

// Starts hidden with nothing picked: m_DragSlot 255 means no pick, m_DragBag 1 is the first bag,
// and m_DragKind 0 means that a pick refers to a bag rather than to the equipment.
CSheetItemWindow::CSheetItemWindow() : m_FindWindow(FromWindowManager) {
    m_strName = "SheetItem";
    m_DragSlot = 255;
    m_DragBag = 1;
    m_DragKind = 0;
    m_nTooltipPermission = 1;
    m_nWidth = kConstructedWidth;
    m_nHeight = kConstructedHeight;
    ApplyLayout();
    m_bShown = 0;
    // The default place near the right edge, 748 on a screen 1024 wide. It is set before
    // LoadSettings so that a stored position can replace it, and the clamp follows because a
    // stored position may not fit the present screen.
    m_nX = g_nScreenWidth - 276;
    m_nY = 0;
    LoadSettings();
    ClampToScreen();
    MakeHandButton(m_Close, 22, 254, 8, "Common/button/close.tga", m_nX, m_nY);
}

// The windows and resources go first and the position is saved last. ReleaseResources also lets go
// of the linked enchant window and the remote sell panel, which outlive this object.
CSheetItemWindow::~CSheetItemWindow() {
    m_pBox.reset();
    m_pCount.reset();
    ReleaseResources();
    SaveSettings();
}

void CSheetItemWindow::SetCurrentLayout() {
    // The layout is the one table of sheet_item_layout.h; nothing depends on the version.
}

void CSheetItemWindow::LoadSettings() {
    LoadPositionFromIni(kPosX, kPosY, 1);
}

void CSheetItemWindow::SaveSettings() {
    SavePositionToIni(kPosX, kPosY);
}

void CSheetItemWindow::Build() {
    // Emptied first, so that building again does not add the sprites a second time.
    m_Sprites.Clear();
    m_Sprites.Add("Inventory/Bg", 0, 0, 0);
    m_Sprites.Add("Inventory/text/MainTitle", 78, 8, 0);
    m_TabSelected.Load("data/interface", "Inventory/button/inven_button1.tga", 128, 256);
    m_Tab.Load("data/interface", "Inventory/button/inven_button2.tga", 128, 256);
    MakeHandButton(m_Align, 24, 251, 471, "Inventory/button/inven_align_Btn.tga", m_nX, m_nY);
    m_bAlignEnabled = 1;
    for (int i = 0; i < 3; ++i) {
        m_Enchant[i].CreateDesign(28, kEnchantButtonX[i], 514, 80, GetMsg(kEnchantCaptions[i]), 0);
    }
    // Replaces the constructor's 256 x 486; the enchant buttons above sit at y 514, below that
    // first height.
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_QuestMarkImage.Load("data/interface", "RotationGiveSystem/complete.tga", 32, 32);
    RefreshQuestMarks();
    MakeHandButton(m_Sell, 24, 19, 226, "Inventory/button/Inven_Sell_Btn.tga", m_nX, m_nY);
}

void CSheetItemWindow::ReleaseResources() {
    m_Sprites.Clear();
    m_pBox.reset();
    m_pCount.reset();
    m_TabSelected.Release();
    m_Tab.Release();
    m_QuestMarkImage.Release();
    DetachEnchantWindow();
    m_Sell.ReleaseTextures();
    // Null unless SellButton has linked the remote shop, so a shop this window did not open is
    // left alone. Its list is emptied because it names places of this inventory.
    if (IInventorySellPanel* panel = RemoteSellPanel()) {
        panel->CloseSellPanel();
        panel->ClearSellList();
    }
}

// ---- Notices ----

void CSheetItemWindow::OnNotice(SLOT_NOTICE notice) {
    // Places come from other windows and handlers: only bags 0..5 and slots 0..23 are touched
    // (an empty equipment cell is handed over as slot 255).
    const auto place = [&notice](uint8_t& bag, uint8_t& slot) {
        // Both values are checked as full integers before they are cut to bytes; otherwise 256
        // would pass as bag 0. On false the caller must skip the notice.
        if (notice.value1 < 0 || notice.value1 > 5 || notice.value2 < 0 || notice.value2 > 23) {
            return false;
        }
        bag = static_cast<uint8_t>(notice.value1);
        slot = static_cast<uint8_t>(notice.value2);
        return true;
    };
    uint8_t bag = 0;
    uint8_t slot = 0;
    switch (notice.kind) {
        case 0:
        case 1:
            if (place(bag, slot)) {
                // Notice 0 locks and notice 1 unlocks. The lock is values[0] of the item itself,
                // which Draw reads to grey the icon, and a locked item's quest mark is hidden:
                // notice 0 with (2, 5) sets it to 1 on bag 2, slot 5 and hides the mark there.
                const uint8_t lock = notice.kind == 0 ? 1 : 0;
                g_GameData.m_Bags[bag][slot].values[0] = lock;
                SetQuestMarkShown(bag, slot, lock != 0 ? 0 : 1);
            }
            break;
        case 14:
            // These two values are a type and a type id, not a place, so the range check does not
            // apply and only their low bytes are kept.
            m_MixPairType = static_cast<uint8_t>(notice.value1);
            m_MixPairTypeId = static_cast<uint8_t>(notice.value2);
            break;
        case 31:
            if (place(bag, slot)) {
                // The place merely names the item; the marks are built from its type and type id.
                const ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
                BuildQuestMarks(item.type, item.typeId, true);
            }
            break;
        case 32: {
            const QUEST_INFO* quest =
                g_GameData.m_NpcFile.GetQuest(static_cast<uint16_t>(notice.value1));
            // The marks go only when the quest's end kind is the one they were built for. An
            // unknown quest leaves them standing.
            if (quest != nullptr && quest->endKind == m_QuestMarkKind) {
                m_QuestMarks.clear();
            }
            break;
        }
        case 33:
            RefreshQuestMarks();
            break;
        case 34:
            if (place(bag, slot)) {
                // Removes the marks of this one place and leaves the others; a place without a
                // mark changes nothing.
                std::erase_if(m_QuestMarks, [bag, slot](const QUEST_MARK& m) {
                    return m.bag == bag && m.slot == slot;
                });
            }
            break;
        case 35:
            m_QuestMarks.clear();
            break;
        case 36:
        case 37:
            BuildQuestMarks(255, 255, false);
            break;
        default:
            break;
    }
}

// ---- The linked enchant window ----

bool CSheetItemWindow::NoEnchantWindowShown() const {
    for (const int32_t id : {kRemodelWindow, kRapisianWindow, kGemWindow}) {
        const CWindow* window = m_FindWindow(id);
        if (window != nullptr && window->m_bShown != 0) {
            return false;
        }
    }
    return true;
}

void CSheetItemWindow::OpenEnchantWindow(int32_t mode) {
    const int32_t id = EnchantWindowOfMode(mode);
    if (id < 0) {
        return;
    }
    // All three are reset and hidden before the mode is checked, so at most the requested one is
    // open afterwards and a refused call also leaves them closed.
    for (const int32_t each : {kGemWindow, kRemodelWindow, kRapisianWindow}) {
        if (CWindow* window = m_FindWindow(each)) {
            if (IEnchantWindow* enchant = AsEnchantWindow(window)) {
                enchant->Reset();
            }
            window->m_bShown = 0;
        }
    }
    CGameData& game = g_GameData;
    // Another service holds the mode. Switching from one enchant mode to another passes, for
    // example from 104 to 121.
    if (game.m_UIMode != 0 && !IsEnchantMode(game.m_UIMode)) {
        AddSystemChatLine(13005, 33, 13);
        return;
    }
    game.m_UIMode = mode;
    CWindow* window = m_FindWindow(id);
    if (window == nullptr) {
        return;
    }
    // Remembered so that DetachEnchantWindow can find the window to reset it.
    m_LinkedWindow = id;
    // The enchant window goes directly left of the inventory and the help directly left of that:
    // with the inventory at 748 and widths of 250 and 200 they stand at 498 and 298.
    const int32_t x = m_nX - window->m_nWidth;
    if (IEnchantWindow* enchant = AsEnchantWindow(window)) {
        enchant->Build(x, m_nY);
    }
    // Set again after Build, so a window without the enchant interface is placed as well.
    window->m_nX = x;
    window->m_nY = m_nY;
    if (CWindow* help = m_FindWindow(kHelpWindow)) {
        if (IEnchantHelpWindow* pages = AsEnchantHelpWindow(help)) {
            pages->OpenPage(HelpPageOfWindow(id));
        }
        help->m_nX = window->m_nX - help->m_nWidth;
        help->m_nY = window->m_nY;
    }
    window->m_bShown = 1;
}

// Hides the enchant windows, resets the linked one and gives up the mode. The exception is a
// running repetition in the window of mode 119: it keeps its link and mode, so a later call is
// needed to finish the detaching.
void CSheetItemWindow::DetachEnchantWindow() {
    for (const int32_t id : {kGemWindow, kRemodelWindow, kRapisianWindow}) {
        if (CWindow* window = m_FindWindow(id)) {
            window->m_bShown = 0;
        }
    }
    CGameData& game = g_GameData;
    if (CWindow* linked = m_LinkedWindow >= 0 ? m_FindWindow(m_LinkedWindow) : nullptr) {
        IEnchantWindow* enchant = AsEnchantWindow(linked);
        if (enchant != nullptr && m_LinkedWindow == kRapisianWindow && enchant->IsAutoRunning()) {
            // The repetition runs on: the window stays, linked, and asks to stop.
            enchant->AskStopAuto();
            // Undoes the hiding done by the loop above; the mode is restored too, so that other
            // services stay blocked while it runs.
            linked->m_bShown = 1;
            game.m_UIMode = 119;
            return;
        }
        if (enchant != nullptr) {
            enchant->Reset();
        }
    }
    m_LinkedWindow = -1;
    // Only an enchant mode is cleared. This also runs when nothing was linked, and a mode set by
    // another service must survive it.
    if (IsEnchantMode(game.m_UIMode)) {
        game.m_UIMode = 0;
    }
}

// ---- Sell panels ----

IInventorySellPanel* CSheetItemWindow::RemoteSellPanel() const {
    // Null until SellButton has set m_bRemoteShop, even when the shop window exists.
    return m_bRemoteShop ? AsSellPanel(m_FindWindow(kRemoteShopWindow)) : nullptr;
}

IInventorySellPanel* CSheetItemWindow::DialogueSellPanel() const {
    return AsSellPanel(m_FindWindow(kDialogueWindow));
}

bool CSheetItemWindow::AnySellPanelOpen() const {
    const IInventorySellPanel* dialogue = DialogueSellPanel();
    const IInventorySellPanel* remote = RemoteSellPanel();
    return (dialogue != nullptr && dialogue->IsSellPanelOpen()) ||
           (remote != nullptr && remote->IsSellPanelOpen());
}

// Draw asks this for each item in the shown bag to grey those put up for sale. A closed panel's
// list is ignored, so its items look normal again.
bool CSheetItemWindow::OnSellList(uint8_t bag, uint8_t slot) const {
    for (const IInventorySellPanel* panel : {DialogueSellPanel(), RemoteSellPanel()}) {
        if (panel != nullptr && panel->IsSellPanelOpen() && panel->SellListHolds(bag, slot)) {
            return true;
        }
    }
    return false;
}

// Answers 0 when another mode blocks selling and -1 otherwise. The first successful press links
// the remote shop and opens its sell panel; later presses close and reopen that panel.
int CSheetItemWindow::SellButton() {
    CGameData& game = g_GameData;
    if (game.m_UIMode != 0) {
        AddSystemChatLine(13005, 33, 13);
        return 0;
    }
    if (!m_bRemoteShop) {
        CWindow* shop = m_FindWindow(kRemoteShopWindow);
        IInventorySellPanel* panel = AsSellPanel(shop);
        if (panel == nullptr) {
            // No shop that sells for the inventory yet: the button does nothing.
            return -1;
        }
        // From here on RemoteSellPanel finds the shop. The panel is placed at the inventory's
        // right edge, and the shop window itself stays hidden while its sell panel is open.
        m_bRemoteShop = true;
        panel->PrepareRemoteSell(m_nX + m_nWidth, m_nY);
        shop->m_bShown = 0;
        panel->OpenSellPanel();
        return -1;
    }
    if (IInventorySellPanel* panel = RemoteSellPanel()) {
        if (panel->IsSellPanelOpen()) {
            panel->CloseSellPanel();
        } else {
            panel->OpenSellPanel();
        }
    }
    return -1;
}

// ---- Look ----

void CSheetItemWindow::StartPressFlash(int32_t x, int32_t y) {
    m_fPressFlash = 0.5f;
    m_PressFlashX = x;
    m_PressFlashY = y;
}

uint8_t CSheetItemWindow::UsableBags() const {
    // Two bags come on top of the extra ones, so 0 extra gives 2; the result is kept within 1 and
    // kMaxBags whatever the stored number.
    const int bags = g_GameData.m_ExtraBags + 2;
    return static_cast<uint8_t>(bags < 1 ? 1 : bags > kMaxBags ? kMaxBags : bags);
}

void CSheetItemWindow::DrawAttributeOverlay(const ITEM_DATA& item, int32_t x, int32_t y) {
    const CDataFile& items = g_GameData.m_DataFile;
    const ITEM_INFO* info = items.GetItemInfo(item.type, item.typeId);
    if (info == nullptr) {
        return;
    }
    // The item's own attribute 1 to 8 selects overlay 0 to 7 and hides whatever its lapis would
    // show. Items with itemtype 100 skip this and go by their lapis.
    if (info->attrib >= 1 && info->attrib <= 8 && info->itemtype != 100) {
        DrawSlotOverlay(info->attrib - 1, x, y);
        return;
    }
    for (const int32_t code : item.lapis) {
        if (code == 0) {
            continue;
        }
        uint8_t type = 0;
        int32_t typeId = 0;
        DecodeRapisCode(code, type, typeId);
        const ITEM_INFO* lapis = items.GetItemInfo(type, typeId);
        // The first lapis with an attribute decides. With an empty place, a lapis of attribute 0
        // and one of attribute 3, the first two are passed over and overlay 2 is drawn; an
        // attribute above 8 ends the search without an overlay.
        if (lapis != nullptr && lapis->attrib != 0) {
            if (lapis->attrib <= 8) {
                DrawSlotOverlay(lapis->attrib - 1, x, y);
            }
            return;
        }
    }
}

// Besides painting, this finds the item under the mouse: it resets the tooltip and hover place,
// then fills them again while drawing the cells. UpdateHover reads that place, so it depends on an
// earlier Draw. Later steps paint over earlier ones, which is why the conflict tint follows the
// icons and the count and message boxes come after the three hand buttons.
void CSheetItemWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    if (ContainerShown("ItemCreateEffect_Container")) {
        // Hides the window for good rather than for this frame; it stays hidden after the
        // container closes until something shows it again.
        m_bShown = 0;
        return;
    }
    CGameData& game = g_GameData;
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    const bool held = g_Input.m_nLButton == kButtonPressed || g_Input.m_nLButton == kButtonHeld;
    m_Sprites.Draw(m_nX, m_nY);
    m_ToolTip.m_bShown = 0;
    // Bag 0, slot 0 is also the first equipment cell, so this pair alone does not mean that
    // nothing is hovered; m_ToolTip.m_bShown tells the two apart.
    m_HoverBag = 0;
    m_HoverSlot = 0;

    // The current bag.
    const uint8_t bag = m_DragBag;
    // m_DragBag is both the open tab and the bag of a picked item. Outside 1 to kMaxBags no bag is
    // drawn, which also keeps the index off the equipment in bag 0.
    if (bag >= 1 && bag <= kMaxBags) {
        for (int32_t s = 0; s < kBagSlots; ++s) {
            const ITEM_DATA& item = game.m_Bags[bag][s];
            if (item.type == 0) {
                continue;
            }
            const int32_t cx = CellX(m_nX, s % kGridColumns);
            const int32_t cy = CellY(m_nY, s / kGridColumns);
            // Grey means locked by notice 0 or lying on an open sell list.
            const bool dim = item.values[0] == 1 || OnSellList(bag, static_cast<uint8_t>(s));
            DrawIconWithCount(dim ? kInUse : kWhite, cx, cy, item.type, item.typeId, item.count, 0,
                              1);
            const ITEM_INFO* info = game.m_DataFile.GetItemInfo(item.type, item.typeId);
            const uint8_t group = GetItemTypeGroup(item.type);
            const bool consumable = group == 25 || group == 100;
            if (consumable && info != nullptr && info->ig != 0) {
                // Cool-down groups count from 1 and the arrays from 0, hence g - 1; 0 means no
                // group. A group above the count is cut to the last one so that the index stays
                // inside the arrays.
                const int g = info->ig > kItemGroupCount ? kItemGroupCount : info->ig;
                if (game.m_Timings[g - 1] != 0 && game.m_ItemGroupDelay[g - 1] != 0) {
                    DrawCooldownOverlay(game.m_Timings[g - 1], cx, cy,
                                        game.m_ItemGroupDelay[g - 1]);
                }
            }
            if (InSquare(mx, my, cx, cy, kCellSize)) {
                m_ToolTip.m_bShown = 1;
                m_ToolTip.m_byItemType = item.type;
                m_ToolTip.m_byItemTypeId = item.typeId;
                m_HoverBag = bag;
                m_HoverSlot = static_cast<uint8_t>(s);
                // The shade needs a running flash as well as a held button, so holding the button
                // down does not keep it on once the flash has ended.
                if (consumable && m_fPressFlash > 0.0f && held) {
                    DrawColorRect(kPressShade, cx, cy, kCellSize, kCellSize);
                }
            }
            DrawAttributeOverlay(item, cx, cy);
        }
    }

    // The equipment.
    for (int32_t e = 0; e < kEquipCells; ++e) {
        const ITEM_DATA& item = game.m_Bags[kEquipmentBag][e];
        if (item.type == 0) {
            continue;
        }
        const EquipCell& cell = kEquipCellTable[static_cast<size_t>(e)];
        const int32_t ex = m_nX + cell.x;
        const int32_t ey = m_nY + cell.y;
        // Equipment is greyed by the lock alone; the sell lists are asked about bag items only.
        const uint32_t colour = item.values[0] == 1 ? kInUse : kWhite;
        const bool small = cell.size == 16;
        DrawIconWithCount(colour, ex, ey, item.type, item.typeId, 1, small ? 1 : 0, 1);
        // A reuse delay of 0 means there is no cool-down to show.
        if (e == kMountCell && game.m_RideReuseDelay != 0) {
            DrawSmallCooldownOverlay(game.m_RideReuseRemaining, ex, ey, game.m_RideReuseDelay);
        }
        // The last three cells show the cool-down the server started for them (the player's
        // timed effect of the cell's kind) while it has a length.
        if (e >= kFirstTimedEffectCell) {
            // The cell's number is used as the kind of the timed effect.
            const TIMED_EFFECT timed = FindTimedEffect(game, static_cast<uint32_t>(e));
            if (timed.duration != 0 && small) {
                DrawSmallCooldownOverlay(timed.timeLeft, ex, ey, timed.duration);
            } else if (timed.duration != 0) {
                DrawCooldownOverlay(timed.duration, ex, ey, timed.timeLeft);
            }
        }
        if (!small) {
            const ITEM_INFO* info = game.m_DataFile.GetItemInfo(item.type, item.typeId);
            // True below a tenth of the item's own full durability, without lapis: with 20000,
            // 1999 blinks and 2000 does not. Multiplying avoids the rounding that dividing by ten
            // would bring.
            if (info != nullptr && item.durability * 10 < info->quality) {
                DrawColorRect(BlinkColour(), ex, ey, kCellSize, kCellSize);
            }
        }
        // The 16-pixel cells are tested with their own size, so the mouse must be on the small
        // icon itself.
        if (InSquare(mx, my, ex, ey, cell.size)) {
            m_ToolTip.m_bShown = 1;
            m_ToolTip.m_byItemType = item.type;
            m_ToolTip.m_byItemTypeId = item.typeId;
            m_HoverBag = 0;
            m_HoverSlot = static_cast<uint8_t>(e);
            if (item.type == 42 && m_fPressFlash > 0.0f && held) {
                DrawColorRect(kPressShade, ex, ey, 16, 16);
            }
        }
        if (e == 1 || e == kWeaponSlot) {
            DrawAttributeOverlay(item, ex, ey);
        }
    }

    DrawQuestMarks();

    // A picked bag item that cannot be worn with what is equipped marks the conflicting cell.
    if (m_DragSlot != 255 && m_DragKind == 0 && m_DragBag >= 1 && m_DragBag <= kMaxBags &&
        m_DragSlot < kBagSlots) {
        const uint8_t type = game.m_Bags[m_DragBag][m_DragSlot].type;
        const uint8_t group = GetItemTypeGroup(type);
        const uint8_t weapon = game.m_Bags[kEquipmentBag][kWeaponSlot].type;
        const bool shieldWorn = game.m_Bags[kEquipmentBag][kShieldCell].type != 0;
        int32_t conflict = -1;
        // Picking an item of group 19 or 34 while a two-handed weapon is worn tints the shield
        // cell; picking a two-handed weapon while a shield is worn tints the weapon cell. The tint
        // falls on the cell the picked item would go to.
        if (group == 19 || group == 34) {
            if (weapon != 0 && IsTwoHandedWeaponType(weapon)) {
                conflict = kShieldCell;
            }
        } else if (type != 0 && IsTwoHandedWeaponType(type) && shieldWorn) {
            conflict = kWeaponSlot;
        }
        if (conflict >= 0) {
            const EquipCell& cell = kEquipCellTable[static_cast<size_t>(conflict)];
            DrawColorRect(kConflict, m_nX + cell.x, m_nY + cell.y, kCellSize, kCellSize);
        }
    }

    DrawBagTabs();

    // Money, right-aligned at x + 151.
    char money[32];
    std::snprintf(money, sizeof money, "%u", game.m_Money);
    // Done before the length is taken, since each separator needs room too. At six pixels a
    // character, "1,234,567" has 9 characters and starts at x + 151 - 54 = x + 97.
    InsertThousandsSeparators(money, sizeof money);
    const auto length = static_cast<int32_t>(std::strlen(money));
    CRenderDevice::Get().DrawTextColor(m_nX + 151 - 6 * length, m_nY + 477,
                                       GetMoneyTextColor(money), "%s", money);

    m_Align.DrawAt(m_nX, m_nY);
    m_Sell.DrawAt(m_nX, m_nY);
    m_Close.DrawAt(m_nX, m_nY);
    // The count and message boxes exist only while they are open.
    if (m_pCount) {
        m_pCount->Draw();
    }
    if (m_pBox) {
        m_pBox->Draw();
    }
    for (CButton& button : m_Enchant) {
        button.DrawAt(m_nX, m_nY);
    }
}

void CSheetItemWindow::DrawBagTabs() {
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    for (int32_t i = 0; i < UsableBags(); ++i) {
        const Rect r = TabRect(i);
        const bool over = InRect(mx, my, r, m_nX, m_nY);
        // Tabs count from 0 and bags from 1, so tab i stands for bag i + 1.
        const CSpriteImage& image = i + 1 == m_DragBag ? m_TabSelected : m_Tab;
        // The image holds the normal look in its left half and the hovered one in its right, with
        // one row for each bag. In the 128 x 256 image, tab 1 under the mouse takes x 64 to 128
        // and y 32 to 64, which is the drawn size.
        const float u0 = over ? 0.5f : 0.0f;
        image.DrawRegion(static_cast<float>(m_nX + r.left), static_cast<float>(m_nY + r.top), 64.0f,
                         32.0f, u0, u0 + 0.5f, static_cast<float>(i) / 8.0f,
                         static_cast<float>(i + 1) / 8.0f, kWhite);
    }
}

// Takes over the place Draw found and draws the picked item's icon at the mouse. It should run
// after Draw, or the inventory would cover the icon. A hidden window drops its pick.
void CSheetItemWindow::UpdateHover() {
    if (m_bShown == 0) {
        Unpick();
        return;
    }
    // Despite the names of the targets, these are a bag and a slot, with bag 0 for the equipment.
    m_HoverType = m_HoverBag;
    m_HoverTypeId = m_HoverSlot;
    if (m_DragSlot == 255) {
        return;
    }
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    if (m_fPressFlash > 0.0f) {
        // While the flash lasts and the mouse stays on the pressed cell, the press may still be a
        // click, so no icon follows the mouse. Leaving the cell ends the flash, and the icon
        // appears in the same call.
        if (!InSquare(mx, my, m_PressFlashX, m_PressFlashY, kCellSize)) {
            m_fPressFlash = 0.0f;
        } else {
            return;
        }
    }
    const CGameData& game = g_GameData;
    const ITEM_DATA* item = nullptr;
    uint8_t count = 1;
    // A non-zero m_DragKind means the pick came from the equipment, and m_DragSlot is then an
    // equipment cell; its count stays 1. Slots out of range leave the item null and draw nothing.
    if (m_DragKind != 0) {
        if (m_DragSlot < kEquipCells) {
            item = &game.m_Bags[kEquipmentBag][m_DragSlot];
        }
    } else if (m_DragBag >= 1 && m_DragBag <= kMaxBags && m_DragSlot < kBagSlots) {
        item = &game.m_Bags[m_DragBag][m_DragSlot];
        count = item->count;
    }
    if (item != nullptr && item->type != 0) {
        // The offset of 16 centres the 32-pixel icon on the mouse.
        DrawIconWithCount(kPickColour, mx - 16, my - 16, item->type, item->typeId, count, 0, 1);
    }
}
