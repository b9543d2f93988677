// The bank and the store. The banker is clicked until its dialogue opens, then its bank entry
// (picture "bank", the vest and the cakes the bank keeps); a right click on the vest takes it
// into the bags (picture "bank-taken") and the bank's close button ends the talk. The
// storekeeper's store is opened the same way; the bag holding the moth-eaten cloak is shown and
// the cloak right-clicked into the store (picture "store"); a right click on it in the store asks
// for the fee (picture "store-fee"), whose OK takes it back out for the fee (picture
// "store-taken"); the store's close button ends the talk and the inventory is closed by its key.

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "tools/demopilot/trade_corner.h"
#include "ui/framework/window/game_message.h"
#include "ui/item/sheet_item.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/trade/bank.h"
#include "ui/trade/store.h"

namespace velmor::demopilot {

namespace {

// Opens the service of an NPC: a click on it until its dialogue stands, then the dialogue's
// first entry after the quests. True once the service window is there.
template <typename Window>
bool OpenService(Pilot& pilot, uint8_t kind, uint16_t typeId, Window*& window) {
    // Both are looked up again on each call, and whatever window held before is overwritten, so
    // the caller may use it only after a true.
    CNpcDialogue* dialogue = OpenDialogue();
    window = DialogueService<Window>();
    if (window != nullptr) {
        return true;
    }
    if (dialogue == nullptr) {
        // Each call makes at most one click: on the NPC while no dialogue stands, otherwise on one
        // of the dialogue's buttons. The caller repeats the call until the service window appears.
        ClickNpcOf(pilot, kind, typeId);
    } else if (g_GameData.m_NpcType == kind && g_GameData.m_DialogueNpcTypeId == typeId) {
        pilot.Click(dialogue->m_Buttons[2]);
    } else {
        pilot.Click(dialogue->m_Buttons[0]);  // another NPC's: closed, and the click made again
    }
    return false;
}

plat::PointerPosition EntryPoint(const CStorageWindow& window, int32_t entry) {
    int32_t x = 0, y = 0;
    // CellOf takes the place within a page: were there 20 to a page, entry 23 would be cell 3. The
    // point is therefore good only while that entry's page is the one shown. The 16 added below
    // moves it in from the cell's corner.
    window.CellOf(entry % CStorageWindow::kPerPage, x, y);
    return {x + 16, y + 16};
}

// The close button of the bank's and the store's frame: 22 x 22 at (304, 9).
void ClickClose(Pilot& pilot, const CStorageWindow& window) {
    // Half of 22 is 11, so the press lands in the button's middle, at (315, 20) from the window's
    // corner.
    pilot.PointThenPress({window.m_nX + 304 + 11, window.m_nY + 9 + 11}, false);
}

// Walks the bank first and then the store, each entered through its NPC's dialogue and left when
// that dialogue is gone. Inputs are made from the state seen in the call: an item still in its old
// place is clicked again, and one that has moved ends the step. The steps test Late themselves, so
// the order of the tests in a case decides whether a result seen on the last call still counts.
// m_frames belongs to the pictures and is set back to 0 after each one that another follows.
class StoragePart final : public RoadPart {
public:
    PartStatus Step(Pilot& pilot, CCharacter&) override {
        // The last step, kBagKey, has no case of its own and is handled by the default.
        enum {
            kBank,
            kBankTake,
            kBankTaken,
            kBankClose,
            kStore,
            kStoreBag,
            kDeposit,
            kStored,
            kWithdraw,
            kFee,
            kTaken,
            kStoreClose,
            kBagKey
        };
        CNpcDialogue* dialogue = OpenDialogue();
        // Bank and store come from the dialogue, so each is null unless its own service is open;
        // the steps below read a null as the window having been lost.
        CBank* bank = DialogueService<CBank>();
        CStore* store = DialogueService<CStore>();
        CSheetItemWindow* sheet = InventoryWindow();
        const CGameData& game = g_GameData;
        switch (At()) {
            case kBank:
                if (Late()) {
                    return PartStatus::Failed("the banker's bank");
                }
                if (OpenService(pilot, kBankerKind, kBankerTypeId, bank)) {
                    pilot.Aim(Beside());
                    if (pilot.ShootOnceSettled(m_frames, "bank")) {
                        // ShootOnceSettled counts in m_frames, so without this the next picture
                        // would start from the old count.
                        m_frames = 0;
                        SayF("bank at %d, %d from %s", bank->m_nX, bank->m_nY, game.m_NpcName);
                        // The bags may hold a vest already, so the taking is proved by a higher
                        // count and not by finding one.
                        m_vestsBefore = CountInBags(kVestType, kVestTypeId);
                        GoTo(kBankTake);
                    }
                }
                return PartStatus::Running();
            case kBankTake:
                if (bank == nullptr || Late()) {
                    return PartStatus::Failed("the vest taken from the bank");
                }
                // Type 0 marks an empty entry. Entry 0 is the one clicked, so its emptying shows
                // that the vest has left the bank; its arrival in the bags is checked in the next
                // step.
                if (game.m_BankItems[0].type == 0) {
                    GoTo(kBankTaken);
                } else {
                    pilot.PointThenPress(EntryPoint(*bank, 0), true);
                }
                return PartStatus::Running();
            case kBankTaken:
                if (bank == nullptr || Late()) {
                    return PartStatus::Failed("the vest in the bags");
                }
                // With one vest before, two are needed now. The bag holding it must also be on
                // show for the picture, unless there is no inventory window to show it in.
                if (CountInBags(kVestType, kVestTypeId) <= m_vestsBefore ||
                    (sheet != nullptr && !ShowBagHolding(pilot, *sheet, kVestType, kVestTypeId))) {
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (pilot.ShootOnceSettled(m_frames, "bank-taken")) {
                    m_frames = 0;
                    Pilot::Say("took the vest from the bank");
                    GoTo(kBankClose);
                }
                return PartStatus::Running();
            case kBankClose:
                // The end of the dialogue is what counts, and it is tested before Late, so a close
                // seen on the last call still passes.
                if (dialogue == nullptr) {
                    Pilot::Say("bank closed");
                    GoTo(kStore);
                } else if (Late()) {
                    return PartStatus::Failed("the bank to close by its close button");
                } else if (bank != nullptr) {
                    ClickClose(pilot, *bank);
                }
                return PartStatus::Running();
            case kStore:
                if (Late()) {
                    return PartStatus::Failed("the storekeeper's store");
                }
                // No picture here: the store is pictured in kStored, with the cloak already in it.
                if (OpenService(pilot, kStorekeeperKind, kStorekeeperTypeId, store)) {
                    GoTo(kStoreBag);
                }
                return PartStatus::Running();
            case kStoreBag:
                if (store == nullptr || sheet == nullptr || Late()) {
                    return PartStatus::Failed("the bag holding the moth-eaten cloak");
                }
                if (ShowBagHolding(pilot, *sheet, kStoredCloakType, kStoredCloakTypeId)) {
                    m_bag = sheet->m_DragBag;
                    // The slot is found while its bag is the one shown, and kDeposit presses on
                    // that cell without searching again, so the same bag has to stay in view until
                    // then.
                    m_slot = FindInShownBag(*sheet, kStoredCloakType, kStoredCloakTypeId);
                    SayF("store at %d, %d from %s", store->m_nX, store->m_nY, game.m_NpcName);
                    GoTo(kDeposit);
                }
                return PartStatus::Running();
            case kDeposit:
                if (store == nullptr || sheet == nullptr || Late()) {
                    return PartStatus::Failed("the cloak in the store");
                }
                // The store is searched on each call because the entry the cloak will get is not
                // known beforehand. The right click on the bag is repeated until the search finds
                // it, and kWithdraw then uses the entry found.
                m_entry = StoredCloak();
                if (m_entry >= 0) {
                    GoTo(kStored);
                } else {
                    pilot.PointThenPress(BagCellPoint(*sheet, m_slot), true);
                }
                return PartStatus::Running();
            case kStored:
                if (store == nullptr || Late()) {
                    return PartStatus::Failed("the store's picture");
                }
                pilot.Aim(Beside());
                if (pilot.ShootOnceSettled(m_frames, "store")) {
                    m_frames = 0;
                    SayF("stored the cloak in entry %d", m_entry);
                    // Noted before the withdrawal is asked for, so that kTaken can see the fee
                    // leave.
                    m_moneyBefore = game.m_Money;
                    GoTo(kWithdraw);
                }
                return PartStatus::Running();
            case kWithdraw:
                if (store == nullptr || Late()) {
                    return PartStatus::Failed("the store's fee confirmation");
                }
                // The right click is repeated only while no confirmation stands; once it is there
                // the cloak is left alone and kFee takes over.
                if (store->m_pConfirm) {
                    GoTo(kFee);
                } else {
                    pilot.PointThenPress(EntryPoint(*store, m_entry), true);
                }
                return PartStatus::Running();
            case kFee:
                if (store == nullptr || !store->m_pConfirm || Late()) {
                    return PartStatus::Failed("the fee confirmation's OK");
                }
                pilot.Aim(Beside());
                if (pilot.ShootOnceSettled(m_frames, "store-fee")) {
                    m_frames = 0;
                    SayF("fee confirmation at %d, %d", store->m_pConfirm->m_nX,
                         store->m_pConfirm->m_nY);
                    // The check box, when the box has one, comes before OK.
                    CMessage& box = *store->m_pConfirm;
                    const size_t ok = box.m_bHasCheckBox != 0 ? 1 : 0;
                    // The index is checked because it shifts with the check box. The step moves on
                    // either way, and an OK that was not pressed shows up in kTaken as a late
                    // result.
                    if (ok < box.m_Buttons.size()) {
                        pilot.Click(*box.m_Buttons[ok]);
                    }
                    GoTo(kTaken);
                }
                return PartStatus::Running();
            case kTaken:
                if (store == nullptr || Late()) {
                    return PartStatus::Failed("the cloak back in the bags for the fee");
                }
                // Taken out means all of this at once: no cloak in the store, one in the bags, and
                // less money than before. From 500, a fee of 20 leaves 480 and passes, while an
                // unchanged 500 keeps waiting.
                if (StoredCloak() >= 0 || CountInBags(kStoredCloakType, kStoredCloakTypeId) == 0 ||
                    game.m_Money >= m_moneyBefore ||
                    (sheet != nullptr &&
                     !ShowBagHolding(pilot, *sheet, kStoredCloakType, kStoredCloakTypeId))) {
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                // The last picture of the part, so m_frames is not needed again and is not reset.
                if (pilot.ShootOnceSettled(m_frames, "store-taken")) {
                    SayF("took the cloak out of the store: money %u -> %u", m_moneyBefore,
                         game.m_Money);
                    GoTo(kStoreClose);
                }
                return PartStatus::Running();
            case kStoreClose:
                // As with the bank, the dialogue's end decides. The close button is pressed on
                // each call until then, as long as the store is still there to press.
                if (dialogue == nullptr) {
                    Pilot::Say("store closed");
                    GoTo(kBagKey);
                } else if (Late()) {
                    return PartStatus::Failed("the store to close by its close button");
                } else if (store != nullptr) {
                    ClickClose(pilot, *store);
                }
                return PartStatus::Running();
            default:
                return CloseInventoryToPass(pilot, m_toggle, Late());
        }
    }

private:
    // Goes through every entry, not just one page, and gives the first that matches in both type
    // and type id, or -1 when the store holds none.
    static int32_t StoredCloak() {
        for (int32_t entry = 0; entry < CStorageWindow::kEntries; ++entry) {
            const ITEM_DATA& item = g_GameData.m_StoreItems[entry];
            if (item.type == kStoredCloakType && item.typeId == kStoredCloakTypeId) {
                return entry;
            }
        }
        return -1;
    }

    KeyToggle m_toggle;
    int m_vestsBefore = 0;
    uint8_t m_bag = 0;
    int32_t m_slot = 0;
    // -1 until the cloak is seen in the store; from kStored on it is a valid entry.
    int32_t m_entry = -1;
    uint32_t m_moneyBefore = 0;
    int m_frames = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeStoragePart() {
    return std::make_unique<StoragePart>();
}

}  // namespace velmor::demopilot
