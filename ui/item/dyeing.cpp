/*
 * Runs the window in which the player recolours an item. A right click or a drop leads to
 * TakeItem, which asks the server about the item; the answer is only noted, and the next Update
 * that gets that far runs ValidateItem, which locks the item and loads the preview figure. The
 * make button sends a request, offered colours replace m_Candidates, and apply sends the item's
 * place; the result is written into the item and, if it is worn, into the character. Draw renders
 * one shared figure again and again, each time with another candidate's dye. Build must come
 * first, and ReleaseResources undoes its ban on moving items.
 */
#include "ui/item/dyeing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "net/requests/action_requests.h"
#include "net/world_records.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "state/chat_lines.h"
#include "state/handlers/items_window_hooks.h"
#include "state/item_types.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/item/item_mix_slot.h"
#include "ui/item/preview_figure.h"
#include "world/world_mgr.h"

using namespace item_work;
namespace pm = plat::math;

namespace {

// The values are indices into m_Buttons, shared by Build, which creates the buttons, and by the
// switch in Update. A new button needs both places and a larger kButtons.
enum Button : int32_t {
    kApply = 0,
    kCancel = 1,
    kMakeButton = 2,
    kTurnRight = 3,
    kTurnLeft = 4,
    kStop = 5,
    kResetView = 6,
    kCloseHelp = 7,
};
// kTurnReset lasts for one step of Update and then becomes kTurnStill; the two turning modes go on
// until another button changes them.
enum TurnMode : int32_t { kTurnReset = 0, kTurnStill = 1, kTurningLeft = 2, kTurningRight = 3 };

constexpr int32_t kChatNotice = 5;
constexpr int32_t kMsgNotDyeable = 516, kMsgRefused = 517, kMsgCompleted = 519,
                  kMsgServerRefused = 524;
constexpr int32_t kCaptionApply = 12101, kCaptionCancel = 12005, kCaptionMake = 12094;
// Seconds that must pass after one make request before the next can be sent.
constexpr float kMakeDelay = 1.0f;
constexpr float kTurnSpeed = 50.0f;  // degrees a second
constexpr float kPitchLimit = 60.0f;
// Marks a bag or slot that names no place. OnNotice and HandleDrop turn it away before any lookup.
constexpr uint8_t kNoPlace = 255;
// Bag number the server is given for worn equipment when the character's dyeSlotsDirect is set. It
// is not used for local lookups, which take kEquipmentBag.
constexpr uint8_t kEquipmentSetWireBag = 250;
// The preview drag area, relative to the window.
constexpr int32_t kDragLeft = 10, kDragTop = 43, kDragRight = 280, kDragBottom = 485;
// The figures: half the width of an area, the big one's place, the small ones' scale.
constexpr float kAreaHalfWidth = 73.5f, kSmallScale = 0.45f, kPreviewDepth = 200.0f;
constexpr int32_t kBigPreviewX = 150, kBigPreviewY = 400, kSmallPreviewDrop = 137;
constexpr int32_t kIconX = 642, kIconY = 257;

// Each row lists the item country values one player race may use: race 1 accepts 2 but not 0. The
// last row repeats 7 only to fill its four places.
bool RaceAdmits(uint8_t race, uint8_t itemRace) {
    static constexpr uint8_t kAdmitted[5][4] = {
        {0, 2, 6, 8}, {1, 2, 6, 8}, {4, 5, 6, 8}, {3, 5, 6, 8}, {6, 7, 7, 7}};
    // Keeps the row index inside the five rows; a higher race is admitted to nothing.
    if (race > 4) {
        return false;
    }
    const uint8_t* row = kAdmitted[race];
    return std::find(row, row + 4, itemRace) != row + 4;
}

// The job number picks one of six flags, so the order of the array matters: job 2 reads
// patrolrogue. A job above 5 is let through, and testing that first keeps the index in range.
bool JobAdmits(uint8_t job, const ITEM_INFO& info) {
    const uint8_t flags[6] = {info.attackfighter, info.defensefighter, info.patrolrogue,
                              info.shootrogue,    info.attackmage,     info.defensemage};
    return job > 5 || flags[job] != 0;
}

// Compares in screen coordinates, so callers add the window's position. Both edges count as
// inside.
bool MouseIn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    return mx >= left && mx <= right && my >= top && my <= bottom;
}

// Copies flag, value1 and value2 into on, value and extra. WriteItemDye is the exact reverse, so
// the two must change together.
DYE_DATA ItemDye(const ITEM_DATA& item) {
    DYE_DATA dye;
    for (int e = 0; e < 3; ++e) {
        dye.entries[e] = {item.dye[e].flag, item.dye[e].value1, item.dye[e].value2};
    }
    return dye;
}

void WriteItemDye(ITEM_DATA& item, const DYE_DATA& dye) {
    for (int e = 0; e < 3; ++e) {
        item.dye[e] = {dye.entries[e].on, dye.entries[e].value, dye.entries[e].extra};
    }
}

void CreateNaviButton(CButton& button, int32_t x, int32_t y, int32_t size, int32_t column) {
    // One 64 x 64 column per button in a 256 x 256 image: normal, hovered, pressed, disabled.
    int32_t pixels[CButton::kStateCount][4];
    for (int s = 0; s < CButton::kStateCount; ++s) {
        // The image has four rows, so states after the fourth reuse the disabled one. Column 2 in
        // state 1 gives the rectangle 128, 64 to 192, 128.
        const int32_t row = std::min(s, 3);
        pixels[s][0] = column * 64;
        pixels[s][1] = row * 64;
        pixels[s][2] = column * 64 + 64;
        pixels[s][3] = row * 64 + 64;
    }
    button.CreateFromRects(0, 0, x, y, size, size, size, size, "painting/navi.tga", 256.0f, 256.0f,
                           pixels);
}

}  // namespace

// Null gives a default record. Otherwise three consecutive groups are read, and the caller must
// make sure that they exist.
DYE_DATA DyeFromGroups(const VALUE_GROUP* groups) {
    DYE_DATA dye;
    if (groups != nullptr) {
        for (int e = 0; e < 3; ++e) {
            dye.entries[e] = {groups[e].value1, groups[e].value2, groups[e].value3};
        }
    }
    return dye;
}

// Takes a function that finds the window, not the window itself. Each answer looks it up on
// arrival, so one that comes after the window has closed is dropped instead of reaching a dead
// object.
void RouteDyeingAnswers(CDyeingWindow* (*window)()) {
    ItemWindowHooks& items = GetItemWindowHooks();
    items.dyeState = [window](uint32_t value) {
        if (CDyeingWindow* w = window()) {
            w->OnCheckAnswer(value);
        }
    };
    items.dyeOffers = [window](const VALUE_GROUP* dyes15) {
        CDyeingWindow* w = window();
        if (w == nullptr || dyes15 == nullptr) {
            return;
        }
        DYE_DATA records[CDyeingWindow::kAreas];
        for (int i = 0; i < CDyeingWindow::kAreas; ++i) {
            // Three groups make one area's record, so area 2 is read from groups 6 to 8.
            records[i] = DyeFromGroups(dyes15 + 3 * i);
        }
        w->SetColourCandidates(records);
    };
    items.dyeResult = [window](uint8_t area, const VALUE_GROUP* dye3) {
        if (CDyeingWindow* w = window()) {
            w->OnDyeApplied(area, DyeFromGroups(dye3));
        }
    };
}

CDyeingWindow::CDyeingWindow() {
    m_bShown = 0;
}

// Goes through ReleaseResources so that the item is unlocked and moving items is allowed again
// however the window ends.
CDyeingWindow::~CDyeingWindow() {
    ReleaseResources();
}

void CDyeingWindow::Build() {
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_bShown = 1;
    // Emptied first so that building the window a second time does not add the same images again.
    for (CSpriteList* list :
         {&m_Main, &m_Flash, &m_SelectFrame, &m_Make, &m_Make2, &m_Complete, &m_Help}) {
        list->Clear();
    }
    m_Main.Add("Painting/Bg", 0, 0, 0);
    m_Main.Add("Painting/text/MainTitle", 263, 16, 1);
    m_Main.Add("Painting/text/01", 293, 197, 1);
    m_Main.Add("Painting/text/02", 444, 197, 1);
    m_Main.Add("Painting/text/03", 594, 197, 1);
    m_Main.Add("Painting/text/04", 293, 367, 1);
    m_Main.Add("Painting/text/05", 444, 367, 1);
    m_Main.Add("Painting/text/06", 594, 298, 1);
    m_Flash.Add("Painting/effect", 0, 0, 0);
    m_SelectFrame.Add("Painting/select", 0, 0, 0);
    m_Make.Add("Painting/make", 0, 0, 0);
    m_Make2.Add("Painting/make02", 0, 0, 0);
    m_Complete.Add("Painting/complete", 0, 0, 0);
    m_Help.Add("Painting/help", 0, 0, 0);
    m_Help.Add("Painting/text/help_MainTitle", 65, 13, 1);
    m_Help.Add("Painting/text/help_01", 0, 60, 1);

    m_Buttons[kApply].CreateDesign(36, 380, 430, 108, GetMsg(kCaptionApply), 1);
    m_Buttons[kCancel].CreateDesign(36, 524, 430, 108, GetMsg(kCaptionCancel), 0);
    m_Buttons[kMakeButton].CreateDesign(36, 602, 337, 108, GetMsg(kCaptionMake), 0);
    CreateNaviButton(m_Buttons[kTurnRight], 46, 431, 45, 0);
    CreateNaviButton(m_Buttons[kTurnLeft], 199, 431, 45, 1);
    CreateNaviButton(m_Buttons[kStop], 118, 441, 27, 2);
    CreateNaviButton(m_Buttons[kResetView], 146, 441, 27, 3);
    CreateCornerCloseButton(m_Buttons[kCloseHelp], 966, 3);
    // The help panel starts open to the right of the narrow part. Closing it in Update sets the
    // width to kNarrowWidth.
    m_bHelpShown = 1;
    m_nHelpX = kNarrowWidth;
    m_nHelpY = 0;
    // Both start disabled: make waits for an item that passes ValidateItem, and apply waits for
    // the first make.
    m_Buttons[kApply].m_bEnabled = 0;
    m_Buttons[kMakeButton].m_bEnabled = 0;

    m_ItemBag = m_ItemSlot = m_WireItemBag = kNoPlace;
    m_bItemLocked = 0;
    // These two go out with the check and apply requests. They are cleared here, so they have to
    // be set after Build.
    m_Bag = m_Slot = kNoPlace;
    m_ItemType = m_ItemTypeId = 0;
    m_bItemAccepted = 0;
    m_Render.Reset();
    for (int i = 0; i < kAreas; ++i) {
        // Areas lie in rows of three, 150 pixels apart across and 170 down. Area 4 is column 1,
        // row 1: left 434, top 227, right 581, bottom 366.
        const int32_t left = 284 + 150 * (i % 3), top = 57 + 170 * (i / 3);
        m_Areas[i] = {left, top, left + 147, top + 139};
    }
    m_SelectedArea = 0;
    m_fMakeTimer = 0.0f;
    m_bCompletionPending = 0;
    m_fYaw = m_fPitch = 0.0f;
    m_nTurnMode = kTurnStill;
    m_nFlashState = 0;
    m_fFlashPhase = 0.0f;
    m_nBoxState = 0;
    m_fBoxPhase = 0.0f;
    m_nCheckRequested = 0;
    m_bPreviewDrag = 0;
    const CCharacter* own = g_WorldMgr.myCharacter;
    for (int i = 0; i < kAreas; ++i) {
        // Until an item is accepted, the candidates hold the dyes of the player's own character,
        // or defaults without one.
        m_Candidates[i] = own != nullptr ? own->dyes[i] : DYE_DATA{};
    }
    // Stays in force until ReleaseResources sets it back to 1, so the window must not be dropped
    // without that call.
    g_GameData.m_ItemMovesAllowed = 0;
}

void CDyeingWindow::ReleaseResources() {
    for (CSpriteList* list :
         {&m_Main, &m_Flash, &m_SelectFrame, &m_Make, &m_Make2, &m_Complete, &m_Help}) {
        list->Clear();
    }
    for (CButton& button : m_Buttons) {
        button.ReleaseTextures();
    }
    // Needs m_ItemBag and m_ItemSlot, so it must run while they still name the locked place.
    UnlockItem();
    m_bShown = 0;
    ModalMessageBox::Delete(m_pCompletionBox);
    g_GameData.m_ItemMovesAllowed = 1;
}

// Releases only a lock this window took, and clears the flag, so repeated calls do nothing more.
void CDyeingWindow::UnlockItem() {
    if (m_bItemLocked != 0 && HoldsItem()) {
        UnlockInInventory(m_ItemBag, m_ItemSlot);
    }
    m_bItemLocked = 0;
}

// Forgets the place without unlocking it. Call UnlockItem first, or the item stays locked with
// nothing left to say where it is.
void CDyeingWindow::ClearItem() {
    m_ItemBag = m_ItemSlot = m_WireItemBag = kNoPlace;
    m_bItemAccepted = 0;
}

void CDyeingWindow::DisableMakeAndApply() {
    m_Buttons[kApply].m_bEnabled = 0;
    m_Buttons[kMakeButton].m_bEnabled = 0;
}

// Shared by right click and drop. The previous item is unlocked before its place is overwritten;
// the new one stays unlocked until ValidateItem accepts it. Both bag numbers are kept: the local
// one for lookups, the wire one for the server.
void CDyeingWindow::TakeItem(uint8_t bag, uint8_t wireBag, uint8_t slot) {
    UnlockItem();
    m_ItemBag = bag;
    m_WireItemBag = wireBag;
    m_ItemSlot = slot;
    m_bItemAccepted = 0;
    SendDyeing_Request(m_Bag, m_Slot, m_WireItemBag, m_ItemSlot);
}

void CDyeingWindow::OnNotice(SLOT_NOTICE notice) {
    if (notice.kind != 2 || notice.value1 == kNoPlace || notice.value2 == kNoPlace) {
        return;
    }
    // The equipment set's bag goes to the server as it came; here it is the equipment.
    const bool setBag = notice.value1 == kEquipmentSetWireBag;
    const int32_t bag = setBag ? kEquipmentBag : notice.value1;
    // A notice for an empty place is ignored, and the item already in the window stays.
    if (ItemAtPlace(bag, notice.value2) == nullptr) {
        return;
    }
    TakeItem(static_cast<uint8_t>(bag), static_cast<uint8_t>(notice.value1),
             static_cast<uint8_t>(notice.value2));
}

// Returns 0 when the release is not a drop on this window, and 3 when it was taken, even if the
// dragged place turns out to be empty.
int32_t CDyeingWindow::HandleDrop(CSheetItem* inventory) {
    if (m_bShown == 0 || inventory == nullptr || !LeftReleased() ||
        !MouseIn(m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight) ||
        inventory->m_DragSlot == kNoPlace) {
        return 0;
    }
    const uint8_t bag = inventory->m_DragBag;
    const uint8_t slot = inventory->m_DragSlot;
    // Cleared before the item is looked up, so the same drag cannot be handled a second time,
    // whatever the outcome.
    inventory->m_DragSlot = kNoPlace;
    if (ItemAtPlace(bag, slot) == nullptr) {
        return 3;
    }
    const CCharacter* own = g_WorldMgr.myCharacter;
    const bool setWorn = own != nullptr && own->dyeSlotsDirect != 0;
    TakeItem(bag, bag == kEquipmentBag && setWorn ? kEquipmentSetWireBag : bag, slot);
    return 3;
}

// The client's own check, run from Update after the server has agreed. It changes the preview and
// the lock only once every test has passed.
int32_t CDyeingWindow::ValidateItem(uint8_t bag, uint8_t slot) {
    // Cleared before any return, so one answer leads to one check and at most one chat line.
    m_nCheckRequested = 0;
    const ITEM_DATA* item = ItemAtPlace(bag, slot);
    if (item == nullptr) {
        return kRefused;
    }
    m_ItemType = item->type;
    m_ItemTypeId = item->typeId;
    const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(item->type, item->typeId);
    if (info == nullptr) {
        return kRefused;
    }
    // Has a result of its own so that Update can tell the player the item takes no dye, apart from
    // the general refusal.
    if (info->dyeingtype == 0) {
        return kNotDyeable;
    }
    const CGameData& game = g_GameData;
    if (!RaceAdmits(game.m_Race, info->country) || !JobAdmits(game.m_Job, *info)) {
        return kRefused;
    }
    const DYE_DATA dye = ItemDye(*item);
    m_Render.Reset();
    m_Render.ShowItem(item->type, item->typeId, dye, info->dyeingtype);
    // All areas begin with the item's present colours, so the previews show it unchanged until
    // offers arrive.
    for (DYE_DATA& candidate : m_Candidates) {
        candidate = dye;
    }
    // Lock and flag are set together; UnlockItem relies on the flag to know that there is
    // something to release.
    LockInInventory(bag, slot);
    m_bItemLocked = 1;
    m_bItemAccepted = 1;
    m_Buttons[kMakeButton].m_bEnabled = 1;
    return kAccepted;
}

void CDyeingWindow::OnItemRefused() {
    AddSystemChatLine(kMsgServerRefused, 33, kChatNotice);
    DisableMakeAndApply();
    // Unlocking comes before ClearItem, which erases the place that the unlock needs.
    UnlockItem();
    ClearItem();
    m_Render.Reset();
}

void CDyeingWindow::OnCheckAnswer(uint32_t result) {
    // A non-zero answer is only stored here, and Update validates the item later. Zero is dealt
    // with at once and leaves nothing for Update to do.
    m_nCheckRequested = static_cast<int32_t>(result);
    if (result == 0) {
        OnItemRefused();
    }
}

// The parameter is a reference to an array of exactly kAreas records, so a list of another length
// does not compile and the copy cannot overrun.
void CDyeingWindow::SetColourCandidates(const DYE_DATA (&records)[kAreas]) {
    std::copy(std::begin(records), std::end(records), std::begin(m_Candidates));
}

void CDyeingWindow::OnDyeApplied(uint32_t area, const DYE_DATA& record) {
    // An area out of range leaves the selection as it was, but the dye is still applied.
    if (area < static_cast<uint32_t>(kAreas)) {
        m_SelectedArea = static_cast<int32_t>(area);
    }
    // Set before the item is looked up, so the completion box appears even if the item is no
    // longer there.
    m_bCompletionPending = 1;
    ITEM_DATA* item =
        HoldsItem() ? const_cast<ITEM_DATA*>(ItemAtPlace(m_ItemBag, m_ItemSlot)) : nullptr;
    if (item == nullptr) {
        return;
    }
    // Changes the local copy in place, so the new colours show without the item being sent again.
    WriteItemDye(*item, record);
    CCharacter* own = g_WorldMgr.myCharacter;
    // Only worn equipment alters how the character looks; for an item in a bag the work ends here.
    if (m_ItemBag != kEquipmentBag || own == nullptr) {
        return;
    }
    // These two groups share the single costumeDye record and have no entry in the per-slot dyes.
    const uint8_t group = GetItemTypeGroup(item->type);
    if (group == 150 || group == 151) {
        CopyDyeRecord(own->costumeDye, record);
        return;
    }
    // Stays -1 if the call finds no dye index for the slot, and the range test below then skips
    // the copy.
    int index = -1;
    own->EquipSlotToDyeIndex(m_ItemSlot, index);
    if (index >= 0 && index < CCharacter::kEquipSlots) {
        CopyDyeRecord(own->dyes[index], record);
    }
}

// While the completion box is up, the function returns before the buttons, areas and dragging are
// reached. After that, any non-zero result ends the frame's work early, so the order of the steps
// decides which input wins.
int CDyeingWindow::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    const float dt = g_fFrameElapsedTime;
    constexpr float kPi = std::numbers::pi_v<float>;
    // 1. The pulse behind the completion box.
    m_fBoxPhase = m_nBoxState == 1 ? m_fBoxPhase + kPi * dt : 0.0f;
    // 2. The completion box has the input; its OK closes the window.
    if (m_pCompletionBox != nullptr) {
        const int result = m_pCompletionBox->Update();
        if (result == 1) {
            return kClose;
        }
        if (result != 0) {
            ModalMessageBox::Delete(m_pCompletionBox);
        }
        return 0;
    }
    // 3.
    m_fMakeTimer += dt;
    if (m_bCompletionPending == 1) {
        m_pCompletionBox = new ModalMessageBox(0, 255, GetMsg(kMsgCompleted), 0);
        m_nBoxState = 1;
    }
    // 4. Turning and the flash after make.
    switch (m_nTurnMode) {
        case kTurnReset:
            m_fYaw = m_fPitch = 0.0f;
            // Without this the angles would be zeroed again on every frame, and dragging could not
            // turn the figure after a reset.
            m_nTurnMode = kTurnStill;
            break;
        case kTurningLeft:
            m_fYaw -= kTurnSpeed * dt;
            break;
        case kTurningRight:
            m_fYaw += kTurnSpeed * dt;
            break;
        default:
            break;
    }
    if (m_nFlashState == 1) {
        // The phase goes from 0 to pi at pi per second, so a flash lasts about a second and covers
        // the rising and falling half of a sine.
        m_fFlashPhase += kPi * dt;
        if (m_fFlashPhase > kPi) {
            m_nFlashState = 0;
        }
    } else {
        m_fFlashPhase = 0.0f;
    }
    // 5.
    if (m_fMakeTimer < kMakeDelay) {
        // Holds make back for a second after each press and also after Build. It comes back only
        // while an accepted item is in the window.
        m_Buttons[kMakeButton].m_bEnabled = 0;
    } else if (m_bItemAccepted != 0) {
        m_Buttons[kMakeButton].m_bEnabled = 1;
    }
    // 6. The buttons.
    for (int b = 0; b < kButtons; ++b) {
        // A closed help panel does not draw its close button, so the button must not react to
        // clicks either.
        if (b == kCloseHelp && m_bHelpShown == 0) {
            continue;
        }
        if (m_Buttons[b].Update(m_nX, m_nY) == 0) {
            continue;
        }
        switch (b) {
            case kApply:
                // Without an item there is no place to send, and the press has no effect.
                if (HoldsItem()) {
                    SendDyeing_Op055B(m_Bag, m_Slot, m_WireItemBag, m_ItemSlot);
                }
                break;
            case kCancel:
                return kClose;
            case kMakeButton:
                if (m_fMakeTimer > kMakeDelay) {
                    // Restarting the timer makes step 5 disable this button from the next frame
                    // on, which keeps quick clicks from sending several requests.
                    m_fMakeTimer = 0.0f;
                    m_Buttons[kApply].m_bEnabled = 1;
                    m_nFlashState = 1;
                    SendDyeing_Op055C();
                }
                break;
            case kTurnRight:
                m_nTurnMode = kTurningRight;
                break;
            case kTurnLeft:
                m_nTurnMode = kTurningLeft;
                break;
            case kStop:
                m_nTurnMode = kTurnStill;
                break;
            case kResetView:
                m_nTurnMode = kTurnReset;
                break;
            case kCloseHelp:
                m_bHelpShown = 0;
                // The narrower width also shrinks the area that takes clicks and drops, so the
                // space the help covered is free again.
                m_nWidth = kNarrowWidth;
                break;
            default:
                break;
        }
    }
    // 7. The server let the item through: the window's own check.
    if (m_nCheckRequested != 0) {
        // ValidateItem clears the request itself; when the item has gone, the comma expression
        // does it instead. Otherwise the refusal would be repeated in the chat on every frame.
        const int32_t result =
            HoldsItem() ? ValidateItem(m_ItemBag, m_ItemSlot) : (m_nCheckRequested = 0, kRefused);
        if (result == kAccepted) {
            // Leaves at once, so the animation, the area selection and the dragging wait for the
            // next frame.
            return 3;
        }
        m_Render.Reset();
        m_bItemAccepted = 0;
        DisableMakeAndApply();
        AddSystemChatLine(result == kNotDyeable ? kMsgNotDyeable : kMsgRefused, 33, kChatNotice);
    }
    // 8.
    m_Render.Animate();
    // 9. A press on a colour area shows it on the big figure.
    if (FreshLeft() && m_pCompletionBox == nullptr) {
        for (int i = 0; i < kAreas; ++i) {
            const AREA_RECT& a = m_Areas[i];
            if (MouseIn(m_nX + a.left, m_nY + a.top, m_nX + a.right, m_nY + a.bottom)) {
                m_SelectedArea = i;
            }
        }
    }
    // 10. Dragging on the big figure turns it.
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    const bool inside =
        MouseIn(m_nX + kDragLeft, m_nY + kDragTop, m_nX + kDragRight, m_nY + kDragBottom);
    const bool held = g_Input.m_nLButton == kButtonPressed || g_Input.m_nLButton == kButtonHeld;
    if (inside && held) {
        // One pixel of mouse travel is one degree. Moving down raises the pitch, which stops at 60
        // either way; moving right lowers the yaw, which has no limit.
        m_fPitch = std::clamp(m_fPitch + static_cast<float>(my - m_nLastMouseY), -kPitchLimit,
                              kPitchLimit);
        m_fYaw -= static_cast<float>(mx - m_nLastMouseX);
        // Remains set if the pointer leaves the area with the button still down, so the window
        // keeps taking the input although the figure turns only inside.
        m_bPreviewDrag = 1;
    } else if (inside || !held) {
        m_bPreviewDrag = 0;
    }
    // Stored on every frame that gets here, dragging or not, so a new drag starts from the last
    // position and the figure does not jump.
    m_nLastMouseX = mx;
    m_nLastMouseY = my;
    if (m_bPreviewDrag != 0) {
        return kTaken;
    }
    // 11.
    if (ProcessDrag() != 0) {
        return kTaken;
    }
    // A press anywhere on the window counts as taken, even where there is no control.
    if (FreshLeft() && MouseIn(m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight)) {
        return kTaken;
    }
    return 0;
}

// Starts at 1 with dyeSlotsDirect and at 2 without, then shrinks for some render modes. A
// transform without dyeSlotsDirect gets 2 x 0.4 = 0.8, which makes the big figure's scale 73.5 x
// 0.8 = 58.8.
float CDyeingWindow::PreviewScale() const {
    const CCharacter* own = g_WorldMgr.myCharacter;
    float factor = own != nullptr && own->dyeSlotsDirect != 0 ? 1.0f : 2.0f;
    if (m_Render.m_RenderMode == CDyeingRender::kRenderTransform) {
        factor *= 0.4f;
    } else if (m_Render.m_RenderMode == CDyeingRender::kRenderCompanion) {
        factor *= m_Render.CompanionScale();
    }
    return factor;
}

void CDyeingWindow::DrawPreviews() {
    if (m_Render.Preview() == nullptr) {
        return;
    }
    // Has to stay a named local: it must outlive the last Render below, and an unnamed temporary
    // would end on this line.
    ScopedPreviewTransforms keep;
    const pm::Matrix projection = ScopedPreviewTransforms::ScreenOrtho(0.0f, 500.0f);
    const float pitch = m_fPitch * std::numbers::pi_v<float> / 180.0f;
    // Pitch moves the eye, and the view is shared, so it tilts the small figures as well. Yaw is
    // part of bigWorld and turns only the big one.
    const pm::Vec3 eye = pm::TransformCoord({0.0f, 10.0f, -100.0f}, pm::MatrixRotationX(pitch));
    const pm::Matrix view = pm::MatrixLookAtLH(eye, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    const float factor = PreviewScale();
    const float screenHeight = static_cast<float>(g_nScreenHeight);

    const float big = kAreaHalfWidth * factor;
    const float yaw = m_fYaw * std::numbers::pi_v<float> / 180.0f;
    // Scale and turn come before the move, so the figure spins about its own axis. Screen y runs
    // down but the projection's runs up, hence the subtraction: at height 768 and window top 100,
    // the figure stands at 768 - 500 = 268.
    const pm::Matrix bigWorld = pm::MatrixMultiply(
        pm::MatrixMultiply(pm::MatrixScaling(big, big, big), pm::MatrixRotationY(yaw)),
        pm::MatrixTranslation(static_cast<float>(m_nX + kBigPreviewX),
                              screenHeight - static_cast<float>(m_nY + kBigPreviewY),
                              kPreviewDepth));
    const int32_t selected = std::clamp(m_SelectedArea, 0, kAreas - 1);
    // There is one figure for all previews, so each Render needs its dye applied just before it,
    // or it would show the colours of the previous draw.
    m_Render.ApplyDye(m_Candidates[selected]);
    ScopedPreviewTransforms::Apply(bigWorld, view, projection);
    m_Render.Render();

    const float small = kAreaHalfWidth * kSmallScale * factor;
    for (int i = 0; i < kAreas; ++i) {
        const AREA_RECT& a = m_Areas[i];
        const pm::Matrix world = pm::MatrixMultiply(
            pm::MatrixScaling(small, small, small),
            pm::MatrixTranslation(
                static_cast<float>(m_nX + a.left) + kAreaHalfWidth,
                screenHeight - static_cast<float>(m_nY + a.top + kSmallPreviewDrop),
                kPreviewDepth));
        m_Render.ApplyDye(m_Candidates[i]);
        ScopedPreviewTransforms::Apply(world, view, projection);
        m_Render.Render();
    }
}

// Later calls paint over earlier ones, so the previews lie on the frames, and the completion box
// covers the icon.
void CDyeingWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    // 1.
    m_Main.Draw(m_nX, m_nY);
    if (m_bHelpShown != 0) {
        m_Help.Draw(m_nX + m_nHelpX, m_nY + m_nHelpY);
    }
    for (int b = 0; b < kButtons; ++b) {
        if (b != kCloseHelp || m_bHelpShown != 0) {
            m_Buttons[b].DrawAt(m_nX, m_nY);
        }
    }
    // 2. The flash after make.
    if (m_nFlashState == 1) {
        // At the peak the sine gives 256, which is cut to 255; just past pi it turns negative and
        // is raised to 0. Without the clamp the cast and shift would yield a wrong alpha.
        const float alpha = std::clamp(std::floor(std::sin(m_fFlashPhase) * 256.0f), 0.0f, 255.0f);
        m_Flash.DrawColored(static_cast<uint32_t>(alpha) << 24 | 0x00FFFFFFu, m_nX + 286,
                            m_nY + 59);
    }
    // 3.
    const AREA_RECT& chosen = m_Areas[std::clamp(m_SelectedArea, 0, kAreas - 1)];
    m_SelectFrame.Draw(m_nX + chosen.left, m_nY + chosen.top);
    // 4.
    DrawPreviews();
    // 5. The pulse while the completion box is up.
    if (m_nBoxState != 0) {
        // Swings between 0.8 and 1.2. Each offset is half the drawn size, so the centre stays put:
        // at 1.2 the first image is 307.2 wide and starts 153.6 left of its middle.
        const float g = std::sin(m_fBoxPhase) * 0.2f + 1.0f;
        m_Make.DrawStretched(static_cast<float>(m_nX + 150) - 128.0f * g,
                             static_cast<float>(m_nY + 120) - 64.0f * g, 256.0f * g, 128.0f * g);
        m_Make2.DrawStretched(static_cast<float>(m_nX + chosen.left + 73) - 64.0f * g,
                              static_cast<float>(m_nY + chosen.top + 73) - 32.0f * g, 128.0f * g,
                              64.0f * g);
        m_Complete.Draw(m_nX + 11, m_nY + 59);
    }
    // 6.
    m_ToolTip.m_bShown = 0;
    const bool iconShown = HoldsItem() && m_ItemType != 0;
    if (iconShown) {
        DrawIconWithCount(0xFFFFFFFF, m_nX + kIconX, m_nY + kIconY, m_ItemType, m_ItemTypeId, 1, 0,
                          1);
    }
    if (m_pCompletionBox != nullptr) {
        m_pCompletionBox->Draw();
    }
    if (iconShown &&
        MouseIn(m_nX + kIconX, m_nY + kIconY, m_nX + kIconX + 32, m_nY + kIconY + 32)) {
        m_ToolTip.m_bShown = 1;
        m_ToolTip.m_byItemType = m_ItemType;
        m_ToolTip.m_byItemTypeId = m_ItemTypeId;
        // Passes the item's real bag and slot, so the tooltip can refer to this very item and not
        // just its type.
        ShowItemTooltip(m_ToolTip, 0, m_ItemBag, m_ItemSlot, -1, 0, nullptr);
    }
}
