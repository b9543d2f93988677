/*
 * Drives a two-tab window that sets lapis into equipment or takes them out again. An item reaches
 * PlaceItem through a notice, is sorted by Classify and then held as target, lapis or material,
 * which locks its place in the inventory. A preview request follows where enough is held,
 * SetPreview stores the fee and rate that come back, and OnActionButton weighs risk, boosters and
 * money before a request goes out or a box opens. Held items are kept as bag and slot, never as
 * pointers, so each use reads the bags afresh; every lock needs its unlock before the place is
 * forgotten.
 */
#include "ui/item/gem.h"

#include <cstdio>

#include "app/settings/country.h"
#include "app/settings/rapis_code.h"
#include "net/requests/npc_requests.h"
#include "net/requests/request_record.h"
#include "state/chat_lines.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/item_types.h"
#include "state/quest_rules.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "ui/item/item_container_ui.h"
#include "ui/item/item_mix_slot.h"
#include "ui/item/lapis_fields.h"

using namespace item_work;

namespace {

constexpr int32_t kPanelX = 21, kPanelAY = 242, kPanelBY = 361;
constexpr int32_t kActionX = 102, kActionY = 520, kActionWidth = 67, kActionHeight = 28;
constexpr int32_t kTabX = 274, kTabY[2] = {43, 131}, kTabWidth = 27, kTabHeight = 86;
constexpr int32_t kCloseSize = 32, kCloseX = 254, kCloseY = 9;
constexpr int32_t kCombineCaption = 12097, kExtractCaption = 12099;
constexpr int32_t kSpeech = 5178;
constexpr uint8_t kLapisGroup = 30;
constexpr uint8_t kSpecialMaterial = '$', kSpecialMaterialE = 'E', kSpecialTool = ':';
constexpr uint8_t kSpecialBooster = '9';
constexpr int32_t kPanelBoosterKind = 103;
constexpr int32_t kQuestKind = 8;
constexpr uint8_t kQuestItemMark = 81;
// Chat lines and boxes.
constexpr int32_t kNotFitting = 62, kAlreadySocketed = 63, kNoCapacity = 64;
constexpr int32_t kNoSocketsCombine = 13001, kNoSocketsExtract = 13002;
constexpr int32_t kQuestLine = 4065, kNoFreeSlot = 241;
constexpr int32_t kRiskyCombine = 10127, kCombineFee = 10010, kBoostedCombine = 10101;
constexpr int32_t kRiskyExtract = 10128, kExtractFee = 10013;

bool IsMaterialSpecial(uint8_t special) {
    return special == kSpecialMaterial || special == kSpecialTool || special == kSpecialMaterialE;
}

// Null means the place lies outside the bags. An empty slot still gives a pointer, so callers that
// need an item must test its type or use HeldItem.
const ITEM_DATA* PlaceItemData(uint8_t bag, uint8_t slot) {
    return bag < kBagCount && slot < kBagSlots ? &g_GameData.m_Bags[bag][slot] : nullptr;
}

// A place of the bags whose slot holds an item.
const ITEM_DATA* HeldItem(uint8_t bag, uint8_t slot) {
    const ITEM_DATA* item = PlaceItemData(bag, slot);
    return item != nullptr && item->type != 0 ? item : nullptr;
}

}  // namespace

bool CGem::IsMaterialGroup(uint8_t group) {
    switch (group) {
        case 24:
        case 25:
        case 27:
        case 28:
        case 29:
        case 39:
        case 95:
        case 100:
            return true;
        default:
            return false;
    }
}

const ITEM_INFO* CGem::InfoOf(const ITEM_DATA& item) {
    return g_GameData.m_DataFile.GetItemInfo(item.type, item.typeId);
}

// Lapis data is looked up under group 30 with a code made from type and typeId, the same code the
// sockets store. That differs from InfoOf, which looks the item up by its own type. A code of 0
// gives null.
const ITEM_INFO* CGem::LapisInfo(const ITEM_DATA& lapis) {
    const int32_t code = EncodeRapisCode(lapis.type, lapis.typeId);
    return code != 0 ? g_GameData.m_DataFile.GetItemInfo(kLapisGroup, code) : nullptr;
}

CGem::CGem() {
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    SetCurrentLayout();
}

CGem::~CGem() {
    m_Sprites.Clear();
    m_TabTexts.Clear();
}

void CGem::SetCurrentLayout() {}

// Can be null while m_TargetBag is still set, namely when the item has left its slot. Test the
// result and not the stored bag before using the target.
const ITEM_DATA* CGem::Target() const {
    return m_TargetBag != kNone ? HeldItem(m_TargetBag, m_TargetSlot) : nullptr;
}

const ITEM_DATA* CGem::LapisItem() const {
    return m_LapisBag != kNone ? HeldItem(m_LapisBag, m_LapisSlot) : nullptr;
}

// Here m_MaterialHeld decides whether something is held, not the bag number as with the target and
// the lapis.
const ITEM_DATA* CGem::MaterialItem() const {
    return m_MaterialHeld ? HeldItem(m_MaterialBag, m_MaterialSlot) : nullptr;
}

// ---- Building and tabs ----

void CGem::MakeActionButton() {
    // The caption is fixed when the button is created, so SetTab has to create it again after
    // changing m_Tab.
    const int32_t caption = m_Tab == kCombineTab ? kCombineCaption : kExtractCaption;
    m_Action.CreateDesign(kActionHeight, kActionX, kActionY, kActionWidth, GetMsg(caption), 2);
}

// May run more than once: the panels are created the first time only, while their setup, the tabs
// and the close button are redone. The panels must exist before SetTab, which skips its panel work
// without them.
void CGem::Build(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    MakeActionButton();
    PushSlotNotice(kDialogueWindow, kSpeechNotice, kSpeech, 0, 0, 0);
    Update();
    if (!m_pPanelA) {
        for (auto* panel : {&m_pPanelA, &m_pPanelB}) {
            *panel = std::make_unique<CItemContainerUI>();
            (*panel)->m_pOwner = this;
            (*panel)->m_nX = kPanelX;
        }
        m_pPanelA->m_nY = kPanelAY;
        m_pPanelB->m_nY = kPanelBY;
    }
    m_pPanelA->Setup(2, CItemContainerUI::kModeLapis, false, kPanelBoosterKind);
    // The filter captures this window, which also owns the panel, so the pointer stays valid as
    // long as the panel can call it.
    m_pPanelA->m_Mode1Filter = [this](uint8_t bag, uint8_t slot, int32_t explicitFlag,
                                      uint8_t targetBag, uint8_t targetSlot) {
        return CanPlaceItem(bag, slot, explicitFlag != 0, targetBag, targetSlot);
    };
    m_pPanelB->Setup(1, CItemContainerUI::kModeMaterial, true, kSpecialBooster);
    for (int32_t t = 0; t < 2; ++t) {
        m_Tabs[t].CreateDesign(kTabHeight, kTabX, kTabY[t], kTabWidth, "", 3);
    }
    m_Tabs[0].m_bSelected = 1;
    SetTab(kCombineTab);
    // Four states stacked vertically.
    BUTTON_STATE_RECT rects[CButton::kStateCount] = {{0.0f, 1.0f, 0.0f, 0.25f},
                                                     {0.0f, 1.0f, 0.25f, 0.5f},
                                                     {0.0f, 1.0f, 0.5f, 0.75f},
                                                     {0.0f, 1.0f, 0.75f, 1.0f},
                                                     {0.0f, 1.0f, 0.0f, 0.25f}};
    m_Close.CreateFromUV(kCloseSize, m_nX, m_nY, kCloseX, kCloseY, kCloseSize, nullptr,
                         "talk1_close_button.tga", kButtonPush, rects);
}

// Any value other than kExtractTab selects the combine tab. Going to the combine tab keeps the
// target, so the player can extract and then combine on the same piece.
void CGem::SetTab(int32_t tab) {
    m_Tab = tab == kExtractTab ? kExtractTab : kCombineTab;
    m_Sprites.Clear();
    m_TabTexts.Clear();
    if (m_pPanelA && m_pPanelB) {
        m_pPanelB->m_nMode = m_Tab == kCombineTab ? CItemContainerUI::kModeMaterial
                                                  : CItemContainerUI::kModeExtraction;
        // The shown selection, rate and fee belong to the tab being left and would be misread on
        // the new one.
        for (CItemContainerUI* panel : {m_pPanelA.get(), m_pPanelB.get()}) {
            panel->m_SelectedBag = panel->m_SelectedSlot = CItemContainerUI::kNone;
        }
        m_pPanelB->m_nShownRate = 0;
        m_pPanelB->m_nShownFee = 0;
        m_pPanelA->m_bActive = m_Tab == kCombineTab ? 1 : 0;
    }
    m_Tabs[0].m_bSelected = m_Tab == kCombineTab ? 1 : 0;
    m_Tabs[1].m_bSelected = m_Tab == kExtractTab ? 1 : 0;
    // Both tabs let the lapis and the material go; the extraction tab starts without a target.
    ForgetLapis();
    ForgetMaterial();
    if (m_Tab == kExtractTab) {
        ForgetTarget();
    }
    // Has to follow the Forget calls, because it passes the current target place to the panels.
    ListPanelsAgain();
    if (m_pPanelB) {
        m_pPanelB->m_nPage = 0;
    }
    if (m_Tab == kCombineTab) {
        m_Sprites.Add("Rapis/RapisCombination", 0, 0, 0);
        m_Sprites.Add("Rapis/Text/RapisCombination_01", 13, 108, 1);
        m_Sprites.Add("Rapis/Text/RapisCombination_02", 13, 135, 1);
    } else {
        m_Sprites.Add("Rapis/RapisExtraction", 0, 0, 0);
        m_Sprites.Add("Rapis/Text/RapisExtraction_01", 13, 108, 1);
        m_Sprites.Add("Rapis/Text/RapisExtraction_02", 13, 135, 1);
    }
    m_TabTexts.Add("Rapis/Text/RapisTabLink", 277, 53, 1);
    m_TabTexts.Add("Rapis/Text/RapisTabExtract", 277, 141, 1);
    MakeActionButton();
    m_Sprites.Add("Rapis/text/MainTitle", 12, 7, 1);
}

// ---- Checks ----

int32_t CGem::Classify(uint8_t bag, uint8_t slot) {
    // The order of the tests matters: lapis first, then the material groups, and whatever is left
    // counts as equipment. Whether equipment has sockets is not checked here but in PlaceItem.
    const ITEM_DATA* item = PlaceItemData(bag, slot);
    const ITEM_INFO* info = item != nullptr ? InfoOf(*item) : nullptr;
    if (info == nullptr) {
        return kOther;
    }
    const uint8_t group = GetItemTypeGroup(item->type);
    // The group is run through GetItemTypeGroup a second time before the comparison.
    // AcceptsForQuest does the same, so the two must change together.
    if (GetItemTypeGroup(group) == kLapisGroup) {
        return kLapis;
    }
    if (IsMaterialGroup(group)) {
        // An item of a material group without a matching special value is kOther and never falls
        // through to equipment.
        return IsMaterialSpecial(info->special) ? kMaterial : kOther;
    }
    return kEquipment;
}

// Without a target the level test is skipped and group 0 is passed on, so only the lapis itself is
// judged.
bool CGem::LapisFits(const ITEM_DATA& lapis, const ITEM_DATA* target) {
    const ITEM_INFO* info = LapisInfo(lapis);
    if (info == nullptr) {
        return false;
    }
    const ITEM_INFO* targetInfo = target != nullptr ? InfoOf(*target) : nullptr;
    // The lapis keeps its required level in intel: a lapis with intel 30 is refused by a target of
    // level 25 and passes this test at level 30.
    if (targetInfo != nullptr && targetInfo->level < info->intel) {
        return false;
    }
    const uint8_t group = target != nullptr ? GetItemTypeGroup(target->type) : 0;
    return LapisFieldFitsGroup(*info, group, 2);
}

bool CGem::CanPlaceItem(uint8_t bag, uint8_t slot, bool explicitTarget, uint8_t targetBag,
                        uint8_t targetSlot) const {
    // The panel filter can name a target place, other callers rely on the held one. A named place
    // outside the bags refuses the item, whereas having no held target still lets LapisFits judge
    // the lapis alone.
    const ITEM_DATA* lapis = PlaceItemData(bag, slot);
    if (lapis == nullptr) {
        return false;
    }
    const ITEM_DATA* target = nullptr;
    if (explicitTarget) {
        // The bags end at bag 5 and slot 23; a place past them is no target.
        target = PlaceItemData(targetBag, targetSlot);
        if (target == nullptr) {
            return false;
        }
    } else {
        target = Target();
    }
    return LapisFits(*lapis, target);
}

bool CGem::AcceptsForQuest(const ITEM_DATA& item, const ITEM_DATA& first) const {
    // A target the window takes: equipment with sockets that the quest's lapis fits.
    if (item.type == 0 || GetItemTypeGroup(GetItemTypeGroup(item.type)) == kLapisGroup ||
        IsMaterialGroup(GetItemTypeGroup(item.type))) {
        return false;
    }
    const ITEM_INFO* info = InfoOf(item);
    return info != nullptr && info->slot != 0 && LapisFits(first, &item);
}

// The equipment's slot value is a budget and each socketed lapis uses up its own slot value: 6
// with lapis of 2 and 1 leaves 3. A code without data costs nothing. The result can be negative,
// so callers clamp it before storing it in a byte.
int32_t CGem::FreeCapacity(const ITEM_DATA& target) {
    const ITEM_INFO* info = InfoOf(target);
    int32_t capacity = info != nullptr ? info->slot : 0;
    for (const int32_t code : target.lapis) {
        if (code == 0) {
            continue;
        }
        if (const ITEM_INFO* lapis = g_GameData.m_DataFile.GetItemInfo(kLapisGroup, code)) {
            capacity -= lapis->slot;
        }
    }
    return capacity;
}

// Counts up to the first empty socket, so codes 5, 0, 7 give 1. The result is therefore also the
// index of the first free socket, or kSockets when there is none.
int32_t CGem::FilledSockets(const ITEM_DATA& target) {
    int32_t filled = 0;
    while (filled < kSockets && target.lapis[filled] != 0) {
        ++filled;
    }
    return filled;
}

// Tests fit, duplicates and capacity in that order and reports only the first failure. The
// refusalType applies to the fit message alone. A missing target or place fails without a message.
bool CGem::LapisPasses(uint8_t bag, uint8_t slot, int32_t refusalType) const {
    const ITEM_DATA* target = Target();
    const ITEM_DATA* lapis = PlaceItemData(bag, slot);
    if (target == nullptr || lapis == nullptr) {
        return false;
    }
    if (!CanPlaceItem(bag, slot)) {
        AddSystemChatLine(kNotFitting, 33, refusalType);
        return false;
    }
    // Sockets hold codes and not type pairs, so the lapis is encoded before the comparison. A
    // piece takes the same lapis only once.
    const int32_t code = EncodeRapisCode(lapis->type, lapis->typeId);
    for (const int32_t socketed : target->lapis) {
        if (socketed == code) {
            AddSystemChatLine(kAlreadySocketed, 33, 5);
            return false;
        }
    }
    const ITEM_INFO* info = LapisInfo(*lapis);
    const int32_t capacity = FreeCapacity(*target);
    // The free capacity rides in the target's first byte.
    g_GameData.m_Bags[m_TargetBag][m_TargetSlot].slot =
        static_cast<uint8_t>(capacity < 0 ? 0 : capacity);
    // This test uses the capacity before clamping. A lapis that uses it up exactly is accepted: 2
    // free and a cost of 2 leaves 0, while a cost of 3 is refused.
    if (info == nullptr || capacity - info->slot < 0) {
        AddSystemChatLine(kNoCapacity, 33, 5);
        return false;
    }
    return true;
}

// ---- Holding items ----

void CGem::ForgetTarget() {
    if (m_TargetBag != kNone) {
        UnlockInInventory(m_TargetBag, m_TargetSlot);
    }
    m_TargetBag = m_TargetSlot = kNone;
}

void CGem::ForgetLapis() {
    if (m_LapisBag != kNone) {
        UnlockInInventory(m_LapisBag, m_LapisSlot);
    }
    m_LapisBag = m_LapisSlot = kNone;
}

// Clears everything known about the material together with its place, so no kind, vg or E mark of
// an earlier material can be left behind.
void CGem::ForgetMaterial() {
    if (m_MaterialHeld) {
        UnlockInInventory(m_MaterialBag, m_MaterialSlot);
    }
    m_MaterialHeld = false;
    m_MaterialBag = m_MaterialSlot = kNone;
    m_MaterialKind = kNoMaterial;
    m_MaterialVg = 0;
    m_MaterialE = false;
}

// Passes kNone on when no target is held. The panels do not exist before Build, hence the null
// test.
void CGem::ListPanelsAgain() {
    for (CItemContainerUI* panel : {m_pPanelA.get(), m_pPanelB.get()}) {
        if (panel != nullptr) {
            panel->SetTarget(m_TargetBag, m_TargetSlot);
        }
    }
}

// The caller must have checked that the place is inside the bags, since m_Bags is indexed directly
// here. The held lapis goes too, because it was checked against the previous target.
void CGem::TakeTarget(uint8_t bag, uint8_t slot) {
    ForgetTarget();
    ForgetLapis();
    m_SelectedSocket = -1;
    m_TargetBag = bag;
    m_TargetSlot = slot;
    LockInInventory(bag, slot);
    const int32_t capacity = FreeCapacity(g_GameData.m_Bags[bag][slot]);
    g_GameData.m_Bags[bag][slot].slot = static_cast<uint8_t>(capacity < 0 ? 0 : capacity);
    ListPanelsAgain();
}

// Does no checking of its own; PlaceItem runs LapisPasses first.
void CGem::TakeLapis(uint8_t bag, uint8_t slot) {
    ForgetLapis();
    m_LapisBag = bag;
    m_LapisSlot = slot;
    if (const ITEM_DATA* target = Target()) {
        m_FilledSockets = FilledSockets(*target);
    }
    LockInInventory(bag, slot);
}

// Every refusal returns before anything held is changed, so a rejected item leaves the current
// material in place. With checkTab false the material is taken whatever tab is open.
bool CGem::TakeMaterial(uint8_t bag, uint8_t slot, uint8_t special, bool checkTab) {
    const ITEM_INFO* info = InfoOf(g_GameData.m_Bags[bag][slot]);
    if (info == nullptr) {
        return false;
    }
    uint8_t kind = kNoMaterial;
    if (special == kSpecialMaterial || special == kSpecialMaterialE) {
        if (checkTab && m_Tab != kCombineTab) {
            return false;
        }
        kind = kCombineMaterial;
    } else if (special == kSpecialTool) {
        if (checkTab && m_Tab != kExtractTab) {
            return false;
        }
        kind = kExtractionTool;
        // Extraction works on a socket of the target and not on a lapis from the bags, so a held
        // lapis is unlocked and let go.
        ForgetLapis();
        m_SelectedSocket = -1;
    } else {
        return false;
    }
    // Must run before the new values are stored, since it clears the same fields and unlocks the
    // old place.
    ForgetMaterial();
    PlayItemEquipSound(g_GameData.m_Bags[bag][slot].type);
    m_MaterialHeld = true;
    m_MaterialBag = bag;
    m_MaterialSlot = slot;
    m_MaterialKind = kind;
    m_MaterialE = special == kSpecialMaterialE;
    m_MaterialVg = kind == kCombineMaterial ? info->vg : 0;
    LockInInventory(bag, slot);
    return true;
}

// Only unlocks; the stored places stay as they are. Calling it without clearing them afterwards,
// as Reset does, would let a later Forget unlock the same places again.
void CGem::ReleaseSlots() {
    if (m_LapisBag != kNone) {
        UnlockInInventory(m_LapisBag, m_LapisSlot);
    }
    if (m_TargetBag != kNone) {
        UnlockInInventory(m_TargetBag, m_TargetSlot);
    }
    if (m_MaterialHeld) {
        UnlockInInventory(m_MaterialBag, m_MaterialSlot);
    }
}

// Lets go of target, lapis and material at once. The panels lose their selection but are not
// listed again, so a caller that needs that calls ListPanelsAgain itself.
void CGem::Reset() {
    ReleaseSlots();
    m_PickedSlot = kNone;
    m_MaterialKind = kNoMaterial;
    m_MaterialBag = m_MaterialSlot = kNone;
    m_MaterialHeld = false;
    m_MaterialVg = 0;
    m_TargetBag = m_TargetSlot = kNone;
    m_FilledSockets = 0;
    m_LapisBag = m_LapisSlot = kNone;
    m_ConfirmCombine = false;
    m_SelectedSocket = -1;
    m_MaterialE = false;
    for (CItemContainerUI* panel : {m_pPanelA.get(), m_pPanelB.get()}) {
        if (panel != nullptr) {
            panel->m_SelectedBag = panel->m_SelectedSlot = CItemContainerUI::kNone;
        }
    }
}

// Placing an item that is already held takes it out again; this works for materials, lapis and
// targets alike.
void CGem::PlaceItem(uint8_t bag, uint8_t slot) {
    m_SelectedSocket = -1;
    const ITEM_DATA* item = HeldItem(bag, slot);
    if (item == nullptr) {
        return;
    }
    switch (Classify(bag, slot)) {
        case kMaterial: {
            const ITEM_INFO* info = InfoOf(*item);
            if (info == nullptr) {
                return;
            }
            m_MaterialE = false;
            // Taking the material out changes the fee and rate, so a new preview is requested
            // without it.
            if (m_MaterialHeld && m_MaterialBag == bag && m_MaterialSlot == slot) {
                ForgetMaterial();
                SendPreview();
                return;
            }
            if (!TakeMaterial(bag, slot, info->special, true)) {
                return;
            }
            if (m_Tab == kCombineTab) {
                SendCombinePreview();
            } else if (m_SelectedSocket > 0) {
                SendExtractPreview();
            } else if (m_pPanelB) {
                m_pPanelB->m_nShownRate = 0;
                m_pPanelB->m_nShownFee = 0;
            }
            return;
        }
        case kLapis:
            if (m_MaterialKind == kExtractionTool || m_Tab == kExtractTab) {
                return;
            }
            // With no lapis there is nothing to preview, so the shown numbers are zeroed here
            // without a request.
            if (m_LapisBag == bag && m_LapisSlot == slot) {
                ForgetLapis();
                if (m_pPanelB) {
                    m_pPanelB->m_nShownRate = 0;
                    m_pPanelB->m_nShownFee = 0;
                }
                return;
            }
            // Checked before TakeLapis, so a refused lapis leaves the one already held in place.
            if (!LapisPasses(bag, slot, 5)) {
                return;
            }
            TakeLapis(bag, slot);
            SendCombinePreview();
            return;
        case kEquipment: {
            const ITEM_INFO* info = InfoOf(*item);
            if (info == nullptr || info->slot == 0) {
                AddSystemChatLine(m_Tab == kCombineTab ? kNoSocketsCombine : kNoSocketsExtract, 33,
                                  13);
                return;
            }
            if (m_TargetBag == bag && m_TargetSlot == slot) {
                // Both calls forget the places they unlock, so the Reset after them finds only the
                // material still to be unlocked.
                ForgetTarget();
                ForgetLapis();
                Reset();
                ListPanelsAgain();
                return;
            }
            // A new target starts from nothing: the lapis and material chosen for the old one are
            // unlocked first.
            Reset();
            TakeTarget(bag, slot);
            for (CItemContainerUI* panel : {m_pPanelA.get(), m_pPanelB.get()}) {
                if (panel != nullptr) {
                    panel->m_nPage = 0;
                }
            }
            // Extraction can be previewed from the target alone. Combining also needs a lapis, and
            // Reset has just dropped it, so that tab waits for the next placement.
            if (m_Tab == kExtractTab) {
                SendExtractPreview();
            }
            return;
        }
        default:
            return;
    }
}

// ---- Requests ----

void CGem::SendPreview() const {
    if (m_Tab == kCombineTab) {
        SendCombinePreview();
    } else {
        SendExtractPreview();
    }
}

// The byte order is part of the message: lapis, target, material. Without a material its two bytes
// are 0, but a lapis or target that is not held goes out as kNone.
void CGem::SendCombinePreview() const {
    const bool material = m_MaterialHeld;
    CRequestRecord(0x0809)
        .U8(m_LapisBag)
        .U8(m_LapisSlot)
        .U8(m_TargetBag)
        .U8(m_TargetSlot)
        .U8(material ? m_MaterialBag : 0)
        .U8(material ? m_MaterialSlot : 0)
        .Send();
}

void CGem::SendExtractPreview() const {
    // The socket number is counted from 1 in the window and from 0 in the message, so socket 3 is
    // sent as 2. Without a tool, the flag, socket and tool place are all 0.
    const bool tool = m_MaterialHeld && m_MaterialKind == kExtractionTool;
    CRequestRecord(0x080A)
        .U8(m_TargetBag)
        .U8(m_TargetSlot)
        .U8(tool ? 1 : 0)
        .U8(tool && m_SelectedSocket > 0 ? m_SelectedSocket - 1 : 0)
        .U8(tool ? m_MaterialBag : 0)
        .U8(tool ? m_MaterialSlot : 0)
        .Send();
}

// The window keeps its own copy because the panel's numbers are zeroed at several points. The
// money check and the restoring after a failed combination read this copy.
void CGem::SetPreview(int32_t fee, int32_t rate) {
    if (m_pPanelB) {
        m_pPanelB->m_nShownRate = rate;
        m_pPanelB->m_nShownFee = fee;
    }
    m_PreviewFee = fee;
    m_PreviewRate = rate;
}

void CGem::OpenBox(std::unique_ptr<CMessage>& box, int32_t& shownId, int32_t type,
                   int32_t messageId, int32_t fee) {
    // A negative fee means the message has no amount and leaves ParamS as it was. The amount is
    // written before GetMsg fetches the text.
    if (fee >= 0) {
        const std::string amount = FormatMoney(static_cast<uint32_t>(fee));
        std::snprintf(g_MsgParams.ParamS, sizeof g_MsgParams.ParamS, "%s", amount.c_str());
    }
    // Replacing the pointer destroys a box that was still open in the same place.
    box = std::make_unique<CMessage>();
    shownId = messageId;
    box->Open(type);
    if (!box->m_Texts.empty()) {
        box->m_Texts.front()->SetText(GetMsg(messageId));
    }
}

void CGem::CloseBoxes() {
    m_pMessage.reset();
    m_pSecondMessage.reset();
}

// A lapis counts as risky when its vg is not 0. With the tool only the chosen socket matters,
// without it all of them do: a risky lapis in socket 3 with socket 1 chosen is no risk with the
// tool, but is one without it.
bool CGem::RiskyExtraction() const {
    const ITEM_DATA* target = Target();
    if (target == nullptr) {
        return false;
    }
    const auto risky = [](int32_t code) {
        const ITEM_INFO* info =
            code != 0 ? g_GameData.m_DataFile.GetItemInfo(kLapisGroup, code) : nullptr;
        return info != nullptr && info->vg != 0;
    };
    if (m_MaterialKind == kExtractionTool) {
        return m_SelectedSocket >= 1 && m_SelectedSocket <= kSockets &&
               risky(target->lapis[m_SelectedSocket - 1]);
    }
    for (const int32_t code : target->lapis) {
        if (risky(code)) {
            return true;
        }
    }
    return false;
}

// Both tabs put the risk question before the money check, so the fee notice appears only once no
// unboosted risk remains. Boosters skip the question for extraction; for combining they lead to a
// different one, asked after the money check. For example, a risky lapis with boosters, 3000 money
// and a fee of 5000 ends at the fee notice.
void CGem::OnActionButton() {
    if (Target() == nullptr) {
        return;
    }
    const bool boosted = m_pPanelB && m_pPanelB->m_nBoosterCount > 0;
    const auto affordable = [this] {
        // Both sides are widened to 64 bits, so the comparison does not depend on the signedness
        // of either.
        return static_cast<int64_t>(g_GameData.m_Money) >= static_cast<int64_t>(m_PreviewFee);
    };
    if (m_Tab == kExtractTab) {
        if (!RiskyExtraction() || boosted) {
            if (affordable()) {
                RequestExtract();
            } else {
                OpenBox(m_pMessage, m_MessageId, kNoticeBox, kExtractFee, m_PreviewFee);
            }
            return;
        }
        // Both questions open in m_pMessage; this flag tells which of the two actions the open one
        // is about.
        m_ConfirmCombine = false;
        OpenBox(m_pMessage, m_MessageId, kQuestionBox, kRiskyExtract);
        return;
    }
    const ITEM_DATA* lapis = LapisItem();
    const ITEM_INFO* info = lapis != nullptr ? LapisInfo(*lapis) : nullptr;
    const bool risky = info != nullptr && info->vg != 0;
    if (risky && !boosted) {
        m_ConfirmCombine = true;
        OpenBox(m_pMessage, m_MessageId, kQuestionBox, kRiskyCombine);
    } else if (!affordable()) {
        OpenBox(m_pMessage, m_MessageId, kNoticeBox, kCombineFee, m_PreviewFee);
    } else if (risky) {
        OpenBox(m_pSecondMessage, m_SecondMessageId, kQuestionBox, kBoostedCombine);
    } else {
        RequestCombine();
    }
}

// Every active quest of this kind must agree, and the first mismatch blocks the combination with a
// chat line. A pair with type 0 demands nothing, and with no such quest the result is true. A
// match also needs the quest mark in itemByte, so an ordinary item of the same type does not
// count.
bool CGem::QuestItemsMatch() const {
    const ITEM_DATA* lapis = LapisItem();
    const ITEM_DATA* target = Target();
    const auto matches = [](const ITEM_DATA* item, const QUEST_ITEM_REF& ref) {
        return item != nullptr && item->type == ref.type && item->typeId == ref.typeId &&
               item->itemByte == kQuestItemMark;
    };
    for (const QUEST_INFO* quest : ActiveQuestsOfKind(g_GameData, kQuestKind)) {
        // The quest's first pair names the lapis, its second the target.
        const QUEST_ITEM_REF& wantedLapis = quest->requiredItems[0];
        const QUEST_ITEM_REF& wantedTarget = quest->requiredItems[1];
        if ((wantedLapis.type != 0 && !matches(lapis, wantedLapis)) ||
            (wantedTarget.type != 0 && !matches(target, wantedTarget))) {
            AddSystemChatLine(kQuestLine, 13, 54);
            return false;
        }
    }
    return true;
}

void CGem::RequestCombine() {
    // The items are looked up again because they can have left their slots since they were placed.
    if (Target() == nullptr || LapisItem() == nullptr || !QuestItemsMatch()) {
        return;
    }
    // Only the lock is removed; the place stays stored so that notice 29 can recognise the lapis
    // and either lock it again or forget it.
    UnlockInInventory(m_LapisBag, m_LapisSlot);
    const bool material = m_MaterialHeld;
    const uint8_t values[6] = {m_LapisBag,
                               m_LapisSlot,
                               m_TargetBag,
                               m_TargetSlot,
                               material ? m_MaterialBag : uint8_t{0},
                               material ? m_MaterialSlot : uint8_t{0}};
    SendGem_Op0801(values, g_GameData.m_TalkNpcObjectId, g_GameData.m_DialogueNpcTypeId);
}

void CGem::RequestExtract() {
    CGameData& game = g_GameData;
    // The search runs from bag 1 to bag 2 plus the extra bags, so one extra bag means bags 1 to 3.
    // Bag 0 is left out, and the kBagCount test keeps the index inside the array.
    const int32_t lastBag = 2 + game.m_ExtraBags;
    bool freeSlot = false;
    for (int32_t bag = 1; bag <= lastBag && bag < kBagCount && !freeSlot; ++bag) {
        for (const ITEM_DATA& item : game.m_Bags[bag]) {
            if (item.type == 0) {
                freeSlot = true;
                break;
            }
        }
    }
    // One empty slot is enough for the request to go out, even when several lapis are socketed.
    if (!freeSlot) {
        AddSystemChatLine(kNoFreeSlot, 24, 5);
    } else if (Target() != nullptr) {
        const bool tool = m_MaterialHeld && m_MaterialKind == kExtractionTool;
        const bool socket = tool && m_SelectedSocket >= 1;
        SendGem_Op0802(m_TargetBag, m_TargetSlot, tool ? 1 : 0,
                       socket ? static_cast<uint8_t>(m_SelectedSocket - 1) : 0,
                       tool ? m_MaterialBag : 0, tool ? m_MaterialSlot : 0, game.m_TalkNpcObjectId,
                       game.m_DialogueNpcTypeId);
    }
    // Cleared whether or not a request was sent, and only after the send has read it, so the next
    // extraction needs a new choice of socket.
    m_SelectedSocket = -1;
}

// ---- Notices ----

void CGem::OnNotice(SLOT_NOTICE notice) {
    // Both values are range-checked before they are narrowed to bytes; otherwise 256 would turn
    // into bag 0. Kinds that need a place test the flag, since bag and slot are kNone without one.
    const bool place = notice.value1 >= 0 && notice.value1 < kBagCount && notice.value2 >= 0 &&
                       notice.value2 < kBagSlots;
    const auto bag = static_cast<uint8_t>(place ? notice.value1 : kNone);
    const auto slot = static_cast<uint8_t>(place ? notice.value2 : kNone);
    switch (notice.kind) {
        case 2:
            if (place) {
                PlaceItem(bag, slot);
            }
            break;
        case 28:
            if (place && m_pPanelB) {
                const ITEM_INFO* info = InfoOf(g_GameData.m_Bags[bag][slot]);
                // Boosters are recounted only when the item at the named place is one.
                if (info != nullptr && info->special == kSpecialBooster) {
                    m_pPanelB->CountBoosters();
                }
            }
            break;
        case 29: {
            // The lists and the booster count are refreshed even when the notice does not concern
            // the held lapis, since the bags may have changed.
            ListPanelsAgain();
            if (m_pPanelB) {
                m_pPanelB->CountBoosters();
            }
            if (!place || m_LapisBag != bag || m_LapisSlot != slot) {
                break;
            }
            const bool failed = notice.value3 == 1;
            // After a failure the lapis may still be in its slot. If so, it is locked again and
            // the panel gets back its selection and the last preview, so the player can retry
            // without placing it anew.
            if (failed && Classify(bag, slot) == kLapis) {
                LockInInventory(bag, slot);
                if (m_pPanelB) {
                    m_pPanelB->m_SelectedBag = bag;
                    m_pPanelB->m_SelectedSlot = slot;
                    m_pPanelB->m_nShownRate = m_PreviewRate;
                    m_pPanelB->m_nShownFee = m_PreviewFee;
                }
            } else {
                // Sent off with the request: already unlocked.
                m_LapisBag = m_LapisSlot = kNone;
            }
            break;
        }
        case 30:
            Reset();
            break;
        default:
            break;
    }
}
