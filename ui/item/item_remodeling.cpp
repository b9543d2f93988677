/*
 * Pairs an inventory item with a material and sends one of two requests for them, depending on the
 * material. Right-clicks come in through PlaceItem and drags through Update and ProcessInput;
 * CanPlaceItem judges both, and also answers the container panel's filter. After a slot changes,
 * UpdateButtons decides which request is offered, and the server's answer returns to
 * OnRemodelResult, which checks the material again. The slots store places, not items, so Update
 * lets go of a slot when an item move names its place. A slot has to be unlocked before it is
 * cleared, because clearing forgets the place.
 */
#include "ui/item/item_remodeling.h"

#include "net/requests/npc_requests.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/item_types.h"
#include "state/quest_rules.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/window_creators.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/item_container_ui.h"
#include "ui/item/item_rand_option_view.h"
#include "ui/item/quarter_state_button.h"

using namespace item_work;

namespace {

constexpr int32_t kItemX = 123, kItemY = 61;
constexpr int32_t kPanelX = 21, kPanelY = 242;
constexpr int32_t kButtonHeight = 28, kButtonWidth = 67, kButtonY = 520;
constexpr int32_t kRemodelX = 139, kOptionX = 71;
constexpr int32_t kCloseSize = 32, kCloseX = 254, kCloseY = 9;
constexpr int32_t kRemodelCaption = 12071, kOptionCaption = 13112;
constexpr int32_t kSpeech = 5506, kQuestLine = 4065;
constexpr int32_t kQuestKind = 9;
constexpr uint8_t kQuestItemMark = 81;
constexpr int32_t kPanelRows = 2, kPanelBoosterKind = 103;

// Gives null when the table has no row for the type and type id, so callers test the result before
// reading it.
const ITEM_INFO* InfoOf(const ITEM_DATA& item) {
    return g_GameData.m_DataFile.GetItemInfo(item.type, item.typeId);
}

// Groups that are never remodeled: lapis, lapisians and the consumables.
bool IsRefusedGroup(uint8_t group) {
    // This list is shorter than IsWorkExcludedGroup's: groups 22, 23, 24, 39 and 40 are refused
    // there but accepted here.
    switch (group) {
        case 25:
        case 27:
        case 28:
        case 29:
        case 30:
        case 95:
        case 100:
            return true;
        default:
            return false;
    }
}

// Materials that remodel an item: runes (62) and the remodel stones (86..91).
bool IsRemodelMaterial(uint8_t kind) {
    return kind == 62 || (kind >= 86 && kind <= 91);
}

// An empty slot arrives as null and never matches, so a quest that wants an item is not met by
// leaving the slot empty.
bool QuestItemMatches(const ITEM_DATA* item, const QUEST_ITEM_REF& ref) {
    return item != nullptr && item->type == ref.type && item->typeId == ref.typeId &&
           item->itemByte == kQuestItemMark;
}

}  // namespace

CItemRemodeling* ActiveItemRemodeling() {
    CWindowManager* windows = WindowManager();
    return windows != nullptr
               ? dynamic_cast<CItemRemodeling*>(windows->Find(WindowClass::ItemRemodeling))
               : nullptr;
}

CItemRemodeling::CItemRemodeling() {
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_Item.Clear();
    m_Material.Clear();
    SetCurrentLayout();
    g_GameData.m_TextFlash = {};
    // Forgets a move confirmed before the window existed; otherwise it could empty a slot filled
    // later from the same place.
    g_GameData.m_LastItemMove.set = 0;
}

CItemRemodeling::~CItemRemodeling() {
    // At shutdown the notice queue may already be gone; the items then go with the game state.
    if (GetUIMsgObjMng() != nullptr) {
        ReleaseSlots();
    }
    m_Sprites.Clear();
    m_Flare.Release();
}

void CItemRemodeling::SetCurrentLayout() {
    m_Item.x = kItemX;
    m_Item.y = kItemY;
}

void CItemRemodeling::Build(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    SetCurrentLayout();
    m_Flare.Load();
    m_Sprites.Clear();
    m_Sprites.Add("ItemRemodeling/Bg", 0, 0, 0);
    m_Sprites.Add("ItemRemodeling/text/MainTitle", 12, 7, 1);
    m_Sprites.Add("ItemRemodeling/text/01", 13, 108, 1);
    m_Remodel.CreateDesign(kButtonHeight, kRemodelX, kButtonY, kButtonWidth,
                           GetMsg(kRemodelCaption), 1);
    m_Option.CreateDesign(kButtonHeight, kOptionX, kButtonY, kButtonWidth, GetMsg(kOptionCaption),
                          1);
    m_Option.m_bEnabled = 0;
    PushSlotNotice(kDialogueWindow, kSpeechNotice, kSpeech, 0, 0, 0);
    m_Remodel.m_bEnabled = 0;
    Update();
    // The panel and the option view are made once; a second Build keeps the existing ones and the
    // panel's position.
    if (!m_pPanel) {
        m_pPanel = std::make_unique<CItemContainerUI>();
        m_pPanel->m_pOwner = this;
        m_pPanel->Setup(kPanelRows, CItemContainerUI::kModeOwner, false, kPanelBoosterKind);
        m_pPanel->m_nX = kPanelX;
        m_pPanel->m_nY = kPanelY;
    }
    // The filter captures this window, which owns the panel, and reads the slots at the time of
    // the call, so its answer changes once an item is placed.
    m_pPanel->m_Mode4Filter = [this](int32_t mode, uint8_t bag, uint8_t slot) {
        return CanPlaceItem(mode, bag, slot);
    };
    CreateQuarterStateButton(m_Close, m_nX, m_nY, kCloseX, kCloseY, kCloseSize, kCloseSize, nullptr,
                             "talk1_close_button.tga");
    if (!m_pOptionView) {
        m_pOptionView = std::make_unique<CItemRandOptionView>();
        m_pOptionView->m_bShown = 0;
    }
}

// ---- Checks ----

bool CItemRemodeling::CanPlaceItem(int32_t mode, uint8_t bag, uint8_t slot) const {
    const ITEM_DATA* item = ItemAtPlace(bag, slot);
    if (item == nullptr || item->type == 0) {
        return false;
    }
    if (mode == kItemSlot) {
        return !IsRefusedGroup(GetItemTypeGroup(item->type));
    }
    if (mode != kMaterialSlot) {
        return false;
    }
    const ITEM_INFO* info = InfoOf(*item);
    if (info == nullptr) {
        return false;
    }
    // An option material is accepted even with no item in place, but a rune or remodel stone needs
    // the item slot filled first.
    return info->special == kOptionMaterial ||
           (IsRemodelMaterial(info->special) && m_Item.filled != 0);
}

// Every active quest of the kind must be met at once, and the first mismatch refuses. A type id of
// 0 means the quest doesn't ask for that part, and with no such quest the answer is true.
bool CItemRemodeling::CheckQuestItems() const {
    const ITEM_DATA* item = m_Item.Item();
    const ITEM_DATA* material = m_Material.Item();
    for (const QUEST_INFO* quest : ActiveQuestsOfKind(g_GameData, kQuestKind)) {
        // The quest's first pair names the material, its second the item.
        const QUEST_ITEM_REF& wantedMaterial = quest->requiredItems[0];
        const QUEST_ITEM_REF& wantedItem = quest->requiredItems[1];
        if ((wantedItem.typeId != 0 && !QuestItemMatches(item, wantedItem)) ||
            (wantedMaterial.typeId != 0 && !QuestItemMatches(material, wantedMaterial))) {
            return false;
        }
    }
    return true;
}

// ---- Slots ----

void CItemRemodeling::Unlock(const ITEM_WORK_SLOT& s) {
    if (s.filled != 0 && s.bag != 255) {
        UnlockInInventory(s.bag, s.slot);
    }
}

// At most one of the two buttons is on. With both slots filled, a material of kind 117 turns on
// the option button and one of kind 62 the remodel button; an empty slot or a material without a
// table row turns both off.
void CItemRemodeling::UpdateButtons() {
    const ITEM_INFO* info = nullptr;
    if (m_Item.filled != 0 && m_Material.filled != 0) {
        if (const ITEM_DATA* material = m_Material.Item()) {
            info = InfoOf(*material);
        }
    }
    if (info == nullptr) {
        m_Remodel.m_bEnabled = 0;
        m_Option.m_bEnabled = 0;
        return;
    }
    const bool option = info->special == kOptionMaterial;
    m_Option.m_bEnabled = option ? 1 : 0;
    m_Remodel.m_bEnabled = option ? 0 : 1;
}

void CItemRemodeling::ClearSlot(int32_t index) {
    if (index == kItemSlot) {
        // The material was accepted for the item now leaving, so it goes too. Callers unlock the
        // item themselves beforehand.
        Unlock(m_Material);
        m_Material.Clear();
        if (m_pOptionView) {
            m_pOptionView->m_bShown = 0;
        }
        m_Item.Clear();
    } else {
        m_Material.Clear();
    }
    UpdateButtons();
}

// Posts the unlock notices but leaves the slots filled; Reset empties them afterwards.
void CItemRemodeling::ReleaseSlots() {
    Unlock(m_Item);
    Unlock(m_Material);
}

void CItemRemodeling::Reset() {
    ReleaseSlots();
    m_Item.Clear();
    m_Material.Clear();
    m_PickedBag = 255;
    m_PickedSlot = 255;
    if (m_pPanel) {
        m_pPanel->Reset();
    }
}

// Both sides have to be cleared: Update copies the inventory's drag slot into the pick, so
// clearing the pick alone would bring it back on the next frame. The slot value 255 marks no pick,
// whatever the bag says.
void CItemRemodeling::ClearPick(CSheetItem* inventory) {
    if (inventory != nullptr) {
        inventory->m_DragSlot = 255;
    }
    m_PickedSlot = 255;
}

// Callers check CanPlaceItem first and call UpdateButtons afterwards, because the update inside
// ClearSlot runs while the slot is still empty.
void CItemRemodeling::TakeAsItem(uint8_t bag, uint8_t slot) {
    // The item slot lets go of both: the material goes with the item.
    Unlock(m_Item);
    ClearSlot(kItemSlot);
    m_Item.Fill(bag, slot);
    LockInInventory(bag, slot);
}

void CItemRemodeling::PlaceItem(uint8_t bag, uint8_t slot) {
    m_DragState = -1;
    // The item test comes first, so a thing gets as far as the material slot only if its group is
    // refused as an item. Clicking the item already held takes it out again.
    if (CanPlaceItem(kItemSlot, bag, slot)) {
        if (m_Item.Holds(bag, slot)) {
            Unlock(m_Item);
            ClearSlot(kItemSlot);
            if (m_pPanel) {
                m_pPanel->Reset();
            }
        } else {
            TakeAsItem(bag, slot);
            if (m_pOptionView) {
                // Set before loading, so the view still opens, though empty, when the item has no
                // item information.
                m_pOptionView->m_bShown = 1;
                m_pOptionView->LoadItem(1, bag, slot);
            }
        }
        UpdateButtons();
        if (m_pPanel) {
            m_pPanel->SetTarget(bag, slot);
            m_pPanel->m_nPage = 0;
        }
        return;
    }
    if (!CanPlaceItem(kMaterialSlot, bag, slot)) {
        return;
    }
    if (m_Material.Holds(bag, slot)) {
        Unlock(m_Material);
        m_Material.Clear();
    } else {
        // The old place is unlocked before Fill overwrites it: going from (1, 4) to (1, 5) unlocks
        // slot 4, then locks slot 5.
        Unlock(m_Material);
        m_Material.Clear();
        m_Material.Fill(bag, slot);
        LockInInventory(bag, slot);
    }
    UpdateButtons();
}

// ---- Notices ----

void CItemRemodeling::OnRemodelResult(uint8_t bag, uint8_t slot) {
    if (m_pPanel) {
        m_pPanel->SetTarget(m_Item.bag, m_Item.slot);
    }
    if (m_Item.Holds(bag, slot) && m_Material.bag != 255 && m_Material.slot != 255) {
        // The remodel may have used up the material. If its place no longer holds an acceptable
        // one, the slot is emptied; otherwise the lock is posted again for the next attempt.
        if (CanPlaceItem(kMaterialSlot, m_Material.bag, m_Material.slot)) {
            LockInInventory(m_Material.bag, m_Material.slot);
        } else {
            Unlock(m_Material);
            m_Material.Clear();
            UpdateButtons();
        }
    }
    // The view's text was written from the item before the remodel, so it is loaded again to show
    // the new options.
    if (m_pOptionView && m_pOptionView->m_bShown != 0) {
        m_pOptionView->LoadItem(1, bag, slot);
    }
}

void CItemRemodeling::OnNotice(SLOT_NOTICE notice) {
    // The range is tested on the full integers, before the casts: a value of 256 would otherwise
    // become 0 and name a different place.
    const bool place =
        notice.value1 >= 0 && notice.value1 < 256 && notice.value2 >= 0 && notice.value2 < 256;
    const auto bag = static_cast<uint8_t>(notice.value1);
    const auto slot = static_cast<uint8_t>(notice.value2);
    switch (notice.kind) {
        case 2:
            if (place) {
                PlaceItem(bag, slot);
            }
            break;
        case 28:
            if (m_pPanel) {
                m_pPanel->SetTarget(m_Item.bag, m_Item.slot);
            }
            break;
        case 29:
            if (place) {
                OnRemodelResult(bag, slot);
            }
            break;
        case 30:
            Reset();
            break;
        default:
            break;
    }
}

// ---- Input ----

int CItemRemodeling::Update() {
    CWindowManager* windows = WindowManager();
    return Update(windows != nullptr ? windows->Find<CSheetItem>(WindowClass::SheetItem) : nullptr);
}

int CItemRemodeling::Update(CSheetItem* inventory) {
    if (m_bShown == 0) {
        return 0;
    }
    // The pick follows the inventory's drag, except while the item slot's own item is being
    // dragged.
    if (m_DragState != 0 && inventory != nullptr) {
        m_PickedBag = inventory->m_DragBag;
        m_PickedSlot = inventory->m_DragSlot;
    }
    CGameData& game = g_GameData;
    if (NamedByLastMove(m_Item)) {
        Unlock(m_Item);
        ClearSlot(kItemSlot);
        ClearPick(inventory);
        return 1;
    }
    if (NamedByLastMove(m_Material)) {
        Unlock(m_Material);
        ClearSlot(kMaterialSlot);
        ClearPick(inventory);
        return 1;
    }
    // Reached only when the move names neither slot. A move that has just emptied a slot stays set
    // for one more frame, when the empty slot no longer matches and the mark is cleared.
    game.m_LastItemMove.set = 0;
    return ProcessInput(inventory);
}

int32_t CItemRemodeling::ProcessInput(CSheetItem* inventory) {
    CGameData& game = g_GameData;
    // Both buttons are updated before either result is used, so a click on one doesn't cost the
    // other its update for the frame.
    const bool remodel = m_Remodel.Update(m_nX, m_nY) != 0;
    const bool option = m_Option.Update(m_nX, m_nY) != 0;
    if (option) {
        // The material's place goes first: material (1, 4) and item (2, 0) are sent as 1, 4, 2, 0.
        // The remodel request uses the same order and adds the NPC.
        const uint8_t values[4] = {m_Material.bag, m_Material.slot, m_Item.bag, m_Item.slot};
        SendRemodel_Op0834(values);
    } else if (remodel) {
        if (!CheckQuestItems()) {
            AddSystemChatLine(kQuestLine, 13, 54);
            return 0;
        }
        const uint8_t values[4] = {m_Material.bag, m_Material.slot, m_Item.bag, m_Item.slot};
        SendRemodel_Op0806(values, game.m_TalkNpcObjectId, game.m_DialogueNpcTypeId);
        return 0;
    }
    // The material has no cell of its own: the container panel shows it and takes it out.
    if (FreshRight() && m_Item.MouseInCell(m_nX, m_nY)) {
        Unlock(m_Item);
        ClearSlot(kItemSlot);
        return 1;
    }
    if (FreshLeft()) {
        m_DragState = -1;
        // A press on the cell is taken even when the slot is empty, but a drag starts only from a
        // filled one.
        if (m_Item.MouseInCell(m_nX, m_nY)) {
            if (m_Item.filled != 0) {
                m_DragState = 0;
            }
            return 1;
        }
    }
    if (LeftReleased()) {
        // With the window at (0, 0) the drop square spans x 115 to 168 and y 53 to 106, wider than
        // the 32-pixel cell, so a slightly missed drop still counts.
        const bool onDrop = m_Item.MouseInDropSquare(m_nX, m_nY);
        if (m_DragState == 0) {
            m_DragState = -1;
            // Letting go outside the square takes the item out; letting go inside it keeps the
            // item where it was.
            if (!onDrop) {
                Unlock(m_Item);
                ClearSlot(kItemSlot);
                ClearPick(inventory);
                return 1;
            }
        } else if (m_PickedSlot != 255) {
            if (onDrop) {
                if (CanPlaceItem(kItemSlot, m_PickedBag, m_PickedSlot)) {
                    TakeAsItem(m_PickedBag, m_PickedSlot);
                    UpdateButtons();
                }
                // The drag ends here even when the item was refused, so it doesn't stay on the
                // mouse.
                ClearPick(inventory);
                return 1;
            }
            // Only the window's copy is dropped, since the release may belong to another window;
            // one inside this frame clears the inventory's drag further down.
            m_PickedSlot = 255;
        }
    }
    if (m_Close.Update(m_nX, m_nY) != 0) {
        m_bShown = 0;
        // A hidden window's Update returns at once and no longer follows item moves, so the places
        // are unlocked as it closes.
        ReleaseSlots();
        game.m_UIMode = 0;
        return 1;
    }
    if (m_pPanel) {
        m_pPanel->Update();
    }
    if (m_pOptionView && m_pOptionView->m_bShown != 0) {
        m_pOptionView->Update();
    }
    if (ProcessDrag() != 0) {
        return 1;
    }
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    // A release on the window that nothing above took ends the inventory's drag and counts as
    // used. The edges belong to the window: at x 100 it reaches from 100 to 380.
    if (LeftReleased() && mx >= m_nX && mx <= m_nX + m_nWidth && my >= m_nY &&
        my <= m_nY + m_nHeight) {
        ClearPick(inventory);
        return 1;
    }
    return 0;
}
