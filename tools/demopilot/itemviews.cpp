// The item views: with the inventory open on the second bag, the runed blade Ctrl + right-clicked
// into the item detail view (picture "item-detail"); the remodeling opened by the inventory's
// third enchant button with its help page beside it ("enchant-help"); the blade right-clicked
// into the remodeling, whose random option view shows its options ("random-options"); the gift
// box opened: the item-create reveal flies out ("item-create"), a prize is picked and shown
// ("item-create-reveal", the lantern's expiry notice in the chat), OK closes it; the dye used and
// the tunic right-clicked into the dyeing window, colours made ("dyeing") and applied ("dyed"),
// the completion's OK closing the window; the inventory closed by its key.

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/item_windows.h"
#include "tools/demopilot/parts.h"
#include "ui/framework/view/tween_manager.h"
#include "ui/framework/view/ui_view.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/dyeing.h"
#include "ui/item/enchant_help.h"
#include "ui/item/item_create_effect.h"
#include "ui/item/item_detailed_view.h"
#include "ui/item/item_rand_option_view.h"
#include "ui/item/item_remodeling.h"
#include "ui/item/sheet_item.h"

namespace velmor::demopilot {

namespace {

constexpr uint8_t kKeyLeftControl = 0x1D;
constexpr int kCtrlLeadFrames = 4;
// Neither number is enough alone: the blade, the gift box and the tunic share type id 170, and the
// gift box and the dye share type 25. Both have to match.
constexpr uint8_t kBladeType = 1, kBladeTypeId = 170;
constexpr uint8_t kGiftBoxType = 25, kGiftBoxTypeId = 170;
constexpr uint8_t kDyeType = 25, kDyeTypeId = 171;
constexpr uint8_t kTunicType = 17, kTunicTypeId = 170;
// Zero-based index into the inventory's m_Enchant buttons, so 2 is the third one.
constexpr int kRemodelButton = 2;
// The value g_GameData.m_UIMode must hold before the blade is right-clicked in Options; 0 there
// stands for no mode at all.
constexpr int32_t kRemodelMode = 121;
// Both are indices into the dyeing window's m_Buttons.
constexpr int kApplyButton = 0;
constexpr int kMakeButton = 2;
// The prize picked in the reveal (the middle one).
constexpr const char* kPickedChoice = "Sel_Btn2";

// Gives null for a missing window, a window of another type and a hidden one alike, so a caller
// cannot tell these apart. Steps that must still reach a hidden window use windows.Find<T> and
// test m_bShown themselves.
template <typename T>
T* Shown(CWindow* window) {
    auto* typed = dynamic_cast<T*>(window);
    return typed != nullptr && typed->m_bShown != 0 ? typed : nullptr;
}

// A state machine that never blocks: each Step call looks at the windows as they are now, does at
// most a small piece of input, and returns Running. Whatever must outlast a call is kept in the
// members, and success is read from the game's state, not from having sent a click.
class ItemViewsPart final : public RoadPart {
    // Listed in the order they run. The part only moves forward, apart from kDye, which goes to
    // itself when its inner stage advances.
    enum { kOpen, kDetail, kDetailClose, kHelp, kOptions, kGift, kPick, kReopen, kDye, kClose };

public:
    // The windows are looked up anew on every call, so no pointer is kept between calls. A missing
    // inventory or window manager fails the part whatever step it is in.
    PartStatus Step(Pilot& pilot, CCharacter&) override {
        CSheetItemWindow* sheet = InventoryWindow();
        CWindowManager* windows = WindowManager();
        if (sheet == nullptr || windows == nullptr) {
            return PartStatus::Failed("an inventory window");
        }
        switch (At()) {
            case kOpen:
                if (m_toggle.Reach(pilot, sheet->m_bShown != 0, true, kInventoryBinding)) {
                    GoTo(kDetail);
                }
                return Late() ? PartStatus::Failed("the inventory to open by its key")
                              : PartStatus::Running();
            case kDetail:
                return Detail(pilot, *sheet, *windows);
            case kDetailClose: {
                auto* view = Shown<CItemDetailedView>(windows->Find(WindowClass::ItemDetailedView));
                if (view == nullptr) {
                    Pilot::Say("item detail closed");
                    GoTo(kHelp);
                } else if (view->m_pClose) {
                    // Clicked again on each call while the view is still shown; the step ends when
                    // the view is found hidden. Without a close button it only waits until it is
                    // late.
                    pilot.Click(*view->m_pClose);
                }
                return Late() ? PartStatus::Failed("the detail view to close")
                              : PartStatus::Running();
            }
            case kHelp:
                return Help(pilot, *sheet, *windows);
            case kOptions:
                return Options(pilot, *sheet, *windows);
            case kGift:
                return Gift(pilot, *sheet);
            case kPick:
                return Pick(pilot);
            case kReopen:
                // The inventory hid itself while the reveal stood: the player opens it again.
                if (m_toggle.Reach(pilot, sheet->m_bShown != 0, true, kInventoryBinding)) {
                    GoTo(kDye);
                }
                return Late() ? PartStatus::Failed("the inventory to open again by its key")
                              : PartStatus::Running();
            case kDye:
                return Dye(pilot, *sheet, *windows);
            // Only kClose has no case of its own and lands here. It uses the same m_toggle as the
            // two opening steps.
            default:
                return CloseInventoryToPass(pilot, m_toggle, Late());
        }
    }

private:
    // Ctrl + right click on the blade until the detail view shows it.
    PartStatus Detail(Pilot& pilot, CSheetItemWindow& sheet, CWindowManager& windows) {
        auto* view = Shown<CItemDetailedView>(windows.Find(WindowClass::ItemDetailedView));
        const ITEM_DATA* shown = view != nullptr ? view->ShownItem() : nullptr;
        // A view that shows some other item counts as no view, so the blade is pressed until its
        // own detail stands there.
        if (shown == nullptr || shown->type != kBladeType || shown->typeId != kBladeTypeId) {
            // The result has three meanings: -2 fails the step, another negative value means there
            // is no cell to press yet, and zero or more is the slot to aim at.
            const int32_t slot = ShowItemInBags(pilot, sheet, kBladeType, kBladeTypeId);
            if (slot == -2 || Late()) {
                return PartStatus::Failed("the blade's detail view");
            }
            if (slot < 0) {
                return PartStatus::Running();
            }
            // Ctrl goes down a few frames before the right press and stays down with it: a right
            // press that the program reads without Ctrl would wear the blade instead.
            pilot.HoldKey(kKeyLeftControl);
            // With a lead of 4, the first three calls count 1, 2, 3 and only aim while Ctrl is
            // held; the fourth may press. The count goes back to 0 once the press is reported
            // done, so a second attempt gets the full lead again.
            if (++m_ctrlFrames < kCtrlLeadFrames) {
                pilot.Aim(BagCellPoint(sheet, slot));
                return PartStatus::Running();
            }
            if (pilot.PointThenPress(BagCellPoint(sheet, slot), true)) {
                m_ctrlFrames = 0;
            }
            return PartStatus::Running();
        }
        // The same pattern serves every picture of this part: the pointer goes to Beside(), and
        // the step returns Running until ShootOnceSettled reports true. Only then may the state
        // move on, or the window would be closed before its picture.
        pilot.Aim(Beside());
        if (!pilot.ShootOnceSettled(m_frames, "item-detail")) {
            return PartStatus::Running();
        }
        m_frames = 0;
        SayF("item detail at %d, %d: %s, %d lines, %d sockets", view->m_nX, view->m_nY, shown->text,
             view->m_pText ? view->m_pText->m_nLineCount : 0, view->SocketCount());
        GoTo(kDetailClose);
        return PartStatus::Running();
    }

    // The remodeling's button: the remodeling and its help page.
    PartStatus Help(Pilot& pilot, CSheetItemWindow& sheet, CWindowManager& windows) {
        auto* remodel = Shown<CItemRemodeling>(windows.Find(WindowClass::ItemRemodeling));
        auto* help = Shown<CEnchantHelpUI>(windows.Find(WindowClass::EnchantHelpUI));
        // The remodeling is tested before its help page because the button has to bring it up
        // first. The button is clicked on each call until the window is shown.
        if (remodel == nullptr) {
            if (Late()) {
                return PartStatus::Failed("the remodeling window by its button");
            }
            pilot.Click(sheet.m_Enchant[kRemodelButton]);
            return PartStatus::Running();
        }
        // A missing help page means two things, told apart by m_helpSeen: before the picture it
        // has not opened yet, after the picture it has been closed and the step is done.
        if (help == nullptr) {
            if (!m_helpSeen) {
                return Late() ? PartStatus::Failed("the remodeling's help page")
                              : PartStatus::Running();
            }
            Pilot::Say("enchant help closed");
            GoTo(kOptions);
            return PartStatus::Running();
        }
        // From the picture on, each call clicks the close button until the page is hidden; the
        // branch above then ends the step.
        if (m_helpSeen) {
            pilot.Click(help->m_Close);
            return Late() ? PartStatus::Failed("the help page to close") : PartStatus::Running();
        }
        pilot.Aim(Beside());
        if (!pilot.ShootOnceSettled(m_frames, "enchant-help")) {
            return PartStatus::Running();
        }
        m_frames = 0;
        m_helpSeen = true;
        SayF("enchant help at %d, %d (page %d, %d high), remodeling at %d, %d, inventory at %d, %d",
             help->m_nX, help->m_nY, help->m_nKind, help->PictureHeight(), remodel->m_nX,
             remodel->m_nY, sheet.m_nX, sheet.m_nY);
        return PartStatus::Running();
    }

    // The blade right-clicked into the remodeling: its random options beside it.
    PartStatus Options(Pilot& pilot, CSheetItemWindow& sheet, CWindowManager& windows) {
        // Find is used here and not Shown, because a hidden remodeling is the wanted result once
        // its options have been seen.
        auto* remodel = windows.Find<CItemRemodeling>(WindowClass::ItemRemodeling);
        if (remodel == nullptr) {
            return PartStatus::Failed("the remodeling window");
        }
        CItemRandOptionView* options = remodel->OptionView();
        if (m_optionsSeen) {
            // Both must hold. The gift step right-clicks in the bags, and what a right click does
            // there depends on the mode, so it must not start while the remodeling's mode remains.
            if (remodel->m_bShown == 0 && g_GameData.m_UIMode == 0) {
                Pilot::Say("remodeling closed");
                GoTo(kGift);
                return PartStatus::Running();
            }
            // The slot bar stands over the window's close button until a press on the window's
            // face brings the window to the front.
            if (!m_remodelRaised) {
                // Aims at the window's middle: a window at 100, 50 that is 300 wide and 200 high
                // is pressed at 250, 150. The last argument is false for this plain press and true
                // for the right clicks on bag cells. The result is kept, so the face is pressed
                // until that succeeds and later calls go to the close button.
                m_remodelRaised = pilot.PointThenPress(
                    {remodel->m_nX + remodel->m_nWidth / 2, remodel->m_nY + remodel->m_nHeight / 2},
                    false);
            } else {
                pilot.Click(remodel->m_Close);
            }
            return Late() ? PartStatus::Failed("the remodeling to close") : PartStatus::Running();
        }
        // Before the picture a hidden remodeling fails at once; unlike Help, this step does not
        // open it again.
        if (remodel->m_bShown == 0 || Late()) {
            return PartStatus::Failed("the blade's random options");
        }
        // The view can exist and be shown before it has an item, so all three are tested before
        // the picture.
        if (options == nullptr || options->m_bShown == 0 || !options->HasItem()) {
            // A right click hands the blade over only while the remodeling's mode stands;
            // otherwise it would wear the blade. The mode comes back by the button.
            if (g_GameData.m_UIMode != kRemodelMode) {
                // This branch can run on many calls while the mode is wrong; the flag keeps the
                // message to one.
                if (!m_modeSaid) {
                    SayF("the remodeling stands in mode %d", g_GameData.m_UIMode);
                    m_modeSaid = true;
                }
                pilot.Click(sheet.m_Enchant[kRemodelButton]);
                return PartStatus::Running();
            }
            const int32_t slot = ShowItemInBags(pilot, sheet, kBladeType, kBladeTypeId);
            if (slot == -2) {
                return PartStatus::Failed("the blade in the bags");
            }
            if (slot >= 0) {
                pilot.PointThenPress(BagCellPoint(sheet, slot), true);
            }
            return PartStatus::Running();
        }
        pilot.Aim(Beside());
        if (!pilot.ShootOnceSettled(m_frames, "random-options")) {
            return PartStatus::Running();
        }
        m_frames = 0;
        m_optionsSeen = true;
        // The position is worked out from the remodeling: the options stand against its left edge
        // at the same height. With the remodeling at x 400 and options 180 wide, that gives 220.
        SayF("random options at %d, %d: %d lines", remodel->m_nX - options->m_nWidth, remodel->m_nY,
             options->m_pText ? options->m_pText->m_nLineCount : 0);
        return PartStatus::Running();
    }

    // The gift box right-clicked: the reveal flies out.
    PartStatus Gift(Pilot& pilot, CSheetItemWindow& sheet) {
        CUI_ItemCreateEffectContainer* reveal = FindItemCreateEffectContainer();
        if (reveal == nullptr) {
            return PartStatus::Failed("the item-create reveal");
        }
        // The container can be there without being visible, so m_bVisible tells whether the reveal
        // has started.
        if (reveal->m_bVisible == 0) {
            // Once the right click is done the box is not pressed again; the calls that follow
            // only wait for the reveal.
            if (m_boxOpened) {
                return Late() ? PartStatus::Failed("the gift box's reveal") : PartStatus::Running();
            }
            const int32_t slot = ShowItemInBags(pilot, sheet, kGiftBoxType, kGiftBoxTypeId);
            if (slot == -2 || Late()) {
                return PartStatus::Failed("the gift box in the bags");
            }
            if (slot >= 0) {
                m_boxOpened = pilot.PointThenPress(BagCellPoint(sheet, slot), true);
            }
            return PartStatus::Running();
        }
        pilot.Aim(Beside());
        // While the last fly-in is still in the tween manager the prizes are moving, so the
        // picture has to wait until it is gone.
        if (g_TweenManager.Find(CUI_ItemCreateEffectContainer::kLastFlyIn) != nullptr) {
            return PartStatus::Running();
        }
        if (!pilot.ShootOnceSettled(m_frames, "item-create")) {
            return PartStatus::Running();
        }
        m_frames = 0;
        SayF("item-create reveal: %zu prizes beside the gift %u/%u", reveal->Pool().size(),
             reveal->GrantedType(), reveal->GrantedTypeId());
        GoTo(kPick);
        return PartStatus::Running();
    }

    // A prize picked, the reveal seen, OK.
    PartStatus Pick(Pilot& pilot) {
        CUI_ItemCreateEffectContainer* reveal = FindItemCreateEffectContainer();
        CUI_View* root = reveal != nullptr ? reveal->RootView() : nullptr;
        // The buttons are found by name in the reveal's view tree on each call. A missing one
        // fails the step at once, with the same message as running late.
        CUI_View* choice = root != nullptr ? root->FindView(kPickedChoice) : nullptr;
        CUI_View* ok = root != nullptr ? root->FindView("Ok_Btn") : nullptr;
        if (choice == nullptr || ok == nullptr || Late()) {
            return PartStatus::Failed("a prize picked and the reveal closed by OK");
        }
        // The tests run from the end of the step backwards: closed, nothing picked yet, picture
        // already taken. That way each call finds its place from the reveal's own state.
        if (reveal->m_bVisible == 0) {
            Pilot::Say("item-create reveal closed");
            GoTo(kReopen);
            return PartStatus::Running();
        }
        // A negative selection means no prize is picked; the press is repeated until the reveal
        // itself reports one.
        if (reveal->Selected() < 0) {
            pilot.PointThenPress(ViewMiddle(*choice), false);
            return PartStatus::Running();
        }
        if (m_revealSeen) {
            pilot.PointThenPress(ViewMiddle(*ok), false);
            return PartStatus::Running();
        }
        pilot.Aim(Beside());
        // The order matters: while the cover is fading, ShootOnceSettled is not called at all, so
        // the picture cannot be taken of a half-covered prize.
        if (g_TweenManager.Find(CUI_ItemCreateEffectContainer::kCoverFade) != nullptr ||
            !pilot.ShootOnceSettled(m_frames, "item-create-reveal")) {
            return PartStatus::Running();
        }
        m_frames = 0;
        m_revealSeen = true;
        int32_t x = 0, y = 0;
        reveal->CellPosition(reveal->Selected(), x, y);
        SayF("picked prize %d, its cell at %d, %d", reveal->Selected(), x, y);
        return PartStatus::Running();
    }

    // The dye used and the tunic handed to the dyeing window; colours made and applied.
    PartStatus Dye(Pilot& pilot, CSheetItemWindow& sheet, CWindowManager& windows) {
        auto* dyeing = windows.Find<CDyeingWindow>(WindowClass::Dyeing);
        // Tested before anything else, so that every stage shares one limit check and the message
        // names what was being waited for: 0 the window, 1 the tunic, 2 the colours, 3 the
        // completion, 4 the closing.
        if (Late()) {
            return PartStatus::Failed(m_dyeStage == 0   ? "the dyeing window by the dye"
                                      : m_dyeStage == 1 ? "the tunic taken by the dyeing"
                                      : m_dyeStage == 2 ? "the colours made"
                                      : m_dyeStage == 3 ? "the dyeing's completion"
                                                        : "the dyeing window to close");
        }
        // A hidden window means finished only from stage 4 on; in an earlier stage it means the
        // window is still to be opened.
        if (dyeing == nullptr || dyeing->m_bShown == 0) {
            if (m_dyeStage >= 4) {
                Pilot::Say("dyeing closed");
                GoTo(kClose);
                return PartStatus::Running();
            }
            // The dye is used only while no mode stands. With any mode set, the call just waits
            // for the window.
            if (g_GameData.m_UIMode == 0) {
                const int32_t slot = ShowItemInBags(pilot, sheet, kDyeType, kDyeTypeId);
                if (slot == -2) {
                    return PartStatus::Failed("the dye in the bags");
                }
                if (slot >= 0) {
                    pilot.PointThenPress(BagCellPoint(sheet, slot), true);
                }
            }
            return PartStatus::Running();
        }
        switch (m_dyeStage) {
            case 0:
            case 1: {
                // Holding the tunic is not enough: HoldsItem can be true while the acceptance is
                // still awaited, and only m_bItemAccepted leads on to the colours.
                if (dyeing->m_bItemAccepted != 0) {
                    m_dyeStage = 2;
                    GoTo(kDye);
                    return PartStatus::Running();
                }
                m_dyeStage = 1;
                if (dyeing->HoldsItem()) {
                    return PartStatus::Running();  // the server's answer is on its way
                }
                const int32_t slot = ShowItemInBags(pilot, sheet, kTunicType, kTunicTypeId);
                if (slot == -2) {
                    return PartStatus::Failed("the tunic in the bags");
                }
                if (slot >= 0) {
                    pilot.PointThenPress(BagCellPoint(sheet, slot), true);
                }
                return PartStatus::Running();
            }
            case 2: {
                // The last area stands for all of them: its first entry being on is taken as the
                // sign that the colours have been made. With five areas this is index 4.
                const DYE_DATA& last = dyeing->m_Candidates[CDyeingWindow::kAreas - 1];
                if (last.entries[0].on == 0) {
                    // The button is clicked once, as soon as it is enabled. Later calls only wait
                    // for the candidates to arrive, so the colours are not made a second time.
                    if (dyeing->m_Buttons[kMakeButton].m_bEnabled != 0 && !m_made) {
                        pilot.Click(dyeing->m_Buttons[kMakeButton]);
                        m_made = true;
                    }
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                // The picture waits for the flash to end, since the settling is not even asked
                // about while m_nFlashState is non-zero.
                if (dyeing->m_nFlashState != 0 || !pilot.ShootOnceSettled(m_frames, "dyeing")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayF("dyeing at %d, %d: five colours, the tunic at %u, %u", dyeing->m_nX,
                     dyeing->m_nY, dyeing->m_ItemBag, dyeing->m_ItemSlot);
                m_dyeStage = 3;
                GoTo(kDye);
                return PartStatus::Running();
            }
            case 3: {
                // The completion box is the sign that the dyeing went through. Until it exists,
                // the apply button gets a single click once enabled, guarded by m_applied.
                if (dyeing->m_pCompletionBox == nullptr) {
                    if (!m_applied && dyeing->m_Buttons[kApplyButton].m_bEnabled != 0) {
                        pilot.Click(dyeing->m_Buttons[kApplyButton]);
                        m_applied = true;
                    }
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "dyed")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                // Read from the bags by the bag and slot the window keeps, so the message reports
                // the dye on the item itself and not the colour chosen in the window.
                const ITEM_DATA& tunic = g_GameData.m_Bags[dyeing->m_ItemBag][dyeing->m_ItemSlot];
                SayF("dyed with colour %d: the tunic's dye %s", dyeing->m_SelectedArea,
                     tunic.dye[0].flag != 0 ? "on" : "off");
                m_dyeStage = 4;
                GoTo(kDye);
                return PartStatus::Running();
            }
            default:
                // Stage 4: OK is clicked while the box exists. The end is noticed at the top of
                // this method, when the window is found hidden.
                if (dyeing->m_pCompletionBox != nullptr) {
                    pilot.Click(dyeing->m_pCompletionBox->m_First);
                }
                return PartStatus::Running();
        }
    }

    KeyToggle m_toggle;
    // Shared by all the pictures, which is why it is set to 0 after each one: the next has to
    // start its settling from the beginning.
    int m_frames = 0;
    int m_ctrlFrames = 0;
    bool m_helpSeen = false;
    bool m_optionsSeen = false;
    bool m_remodelRaised = false;
    bool m_modeSaid = false;
    bool m_boxOpened = false;
    bool m_revealSeen = false;
    // The stage inside kDye, 0 to 4. It only grows, and the step itself stays kDye throughout.
    int m_dyeStage = 0;
    bool m_made = false;
    bool m_applied = false;
};

}  // namespace

// Handed out as a RoadPart, since the class is local to this file's unnamed namespace.
std::unique_ptr<RoadPart> MakeItemViewsPart() {
    return std::make_unique<ItemViewsPart>();
}

}  // namespace velmor::demopilot
