// The inventory's enchant windows and the perfect lapisian mix, on the Runed Blade. The inventory
// opened by its key; each enchant window opened by its button beside the inventory (its help page,
// when it opens too, closed by its closing key; the window dragged below the slot bars), used,
// and closed by its close button:
// - the upgrade: the blade right-clicked into the slot and an Ember Lapisian after it, once the
//   panel lists it with the server's rate and fee (picture "lapisian-upgrade"); Upgrade pressed
//   until the blade stands one level higher and the window shows the success (picture
//   "lapisian-upgraded");
// - the lapis window: the blade and an Ember Lapis right-clicked in, once the server's preview
//   came (picture "lapis-combine"); its action button until the blade's first socket holds the
//   lapis (picture "lapis-combined"); the extraction tab, the blade right-clicked in again (picture
//   "lapis-extract"), the action button until the lapis is back in the bags (picture
//   "lapis-extracted");
// - the remodeling: the blade and a Reforging Stone right-clicked in (picture "remodel"), the
//   option button until the choice of options shows (picture "remodel-options"), the first offer
//   chosen until the blade carries it.
// Then the Perfecting Charm right-clicked, which opens the perfect lapisian mix; an Ember Lapisian
// right-clicked into it (picture "perfect-lapisian") and Mix pressed until the Blaze Lapisian
// stands in the bags; last the inventory's key.

#include <algorithm>
#include <cstdio>

#include "app/settings/settings.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/item_work.h"
#include "tools/demopilot/parts.h"
#include "tools/testserver/world_itemwork.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/enchant_help.h"
#include "ui/item/gem.h"
#include "ui/item/item_container_ui.h"
#include "ui/item/item_remodeling.h"
#include "ui/item/perfect_rapisian_mix.h"
#include "ui/item/rapisian.h"
#include "ui/item/remodel_option_selection.h"
#include "ui/item/sheet_item.h"

namespace velmor::demopilot {

namespace {

using namespace velmor::practice;

// Drives the inventory's enchant windows through pointer and key input, one small action per pass,
// and judges each outcome by the game's own state rather than by the input having been sent. Step
// holds the upgrade itself and hands the later steps to StepGem, StepRemodel and StepPerfect in
// that order, each ending by going to the first step of the next. The inventory stays open
// throughout, because the enchant buttons and the right-clicked items are reached through it. The
// blade's bag place, the press countdown and the picture frame count are shared by the stages, so
// what one stage leaves in them carries into the next.
constexpr int32_t kUpgradeWindow = 28;
constexpr int32_t kGemWindow = 29;
constexpr int32_t kRemodelWindow = 27;
constexpr int32_t kHelpWindow = 30;
constexpr int32_t kSelectionWindow = 31;
// Values of g_GameData.m_UIMode, not window ids. A window counts as open only when it is shown and
// the mode has its value, so each id above is paired with one of these; the perfect mix has a mode
// alone, since it is looked up by its window class.
constexpr int32_t kUpgradeMode = 119;
constexpr int32_t kGemMode = 104;
constexpr int32_t kRemodelMode = 121;
constexpr int32_t kPerfectMode = 127;
// The inventory's enchant buttons: upgrade, lapis, remodeling.
constexpr int kUpgradeButton = 0, kGemButton = 1, kRemodelButton = 2;
// Frames an answer has to come before a button is pressed again.
constexpr int kAnswerWaitFrames = 60;
// Where the window's top goes: below the slot bars, its foot above the bottom bar.
constexpr int32_t kWindowTop = 136;

// Holds the progress of a single run. Nothing sets the fields back to their first values as a
// whole, so another run needs a new object.
class LapisPart final : public RoadPart {
public:
    // Looks the windows up afresh on each pass and does the work of the current step. Running
    // means call again; Failed carries what was being waited for. The upgrade window is required
    // on every pass, even in the later stages that do not use it.
    PartStatus Step(Pilot& pilot, CCharacter&) override {
        CSheetItemWindow* sheet = InventoryWindow();
        if (sheet == nullptr) {
            return PartStatus::Failed("an inventory window");
        }
        // The cast gives null both for a missing child and for a child of another type, so a
        // changed window id ends in the failure below and not in a wrong access.
        auto* upgrade = dynamic_cast<CRapisian*>(sheet->m_FindWindow(kUpgradeWindow));
        if (upgrade == nullptr) {
            return PartStatus::Failed("the lapisian upgrade window");
        }
        // Shown and mode are tested together because either can lag behind the other; input sent
        // between the two changes would meet a half-opened window.
        const bool open = upgrade->m_bShown != 0 && g_GameData.m_UIMode == kUpgradeMode;
        switch (At()) {
            case kOpenBag:
                if (m_toggle.Reach(pilot, sheet->m_bShown != 0, true, kInventoryBinding)) {
                    GoTo(kOpenWindow);
                }
                return Late() ? PartStatus::Failed("the inventory to open by its key")
                              : PartStatus::Running();
            case kOpenWindow:
                if (Late()) {
                    const CWindow* help = sheet->m_FindWindow(kHelpWindow);
                    char what[160];
                    std::snprintf(what, sizeof what,
                                  "the upgrade window to open by the Upgrade button (shown %d, "
                                  "mode %d, help %s, window at %d, %d)",
                                  upgrade->m_bShown, g_GameData.m_UIMode,
                                  help != nullptr && help->m_bShown != 0 ? "shown" : "hidden",
                                  upgrade->m_nX, upgrade->m_nY);
                    return PartStatus::Failed(what);
                }
                // Nothing further happens until the window is open. After that, help page and drag
                // are dealt with in this order on later passes, so the drag starts only once the
                // page is gone.
                if (!open) {
                    pilot.Click(sheet->m_Enchant[0]);
                    return PartStatus::Running();
                }
                if (CloseHelp(pilot, *sheet)) {
                    return PartStatus::Running();
                }
                // The window opens at the inventory's height, under the slot bars when the
                // inventory stands at the screen's top: the player drags it below them.
                if (!m_drag.Reach(pilot, *upgrade, upgrade->m_nX, kWindowTop)) {
                    return PartStatus::Running();
                }
                SayF("upgrade window at %d, %d, inventory at %d, %d", upgrade->m_nX, upgrade->m_nY,
                     sheet->m_nX, sheet->m_nY);
                GoTo(kTarget);
                return PartStatus::Running();
            case kTarget:
                if (!open || Late()) {
                    return PartStatus::Failed("the Runed Blade in the upgrade window's slot");
                }
                // The place is taken from the window's slot once it is filled, so that Blade()
                // reads the very item being upgraded even if the bags hold more than one of its
                // kind.
                if (upgrade->m_Target.filled != 0) {
                    m_blade = {upgrade->m_Target.bag, upgrade->m_Target.slot};
                    GoTo(kLapisian);
                    return PartStatus::Running();
                }
                if (!FindInBags(kWorkBladeType, kWorkBladeTypeId, m_blade)) {
                    return PartStatus::Failed("a Runed Blade in the bags");
                }
                // Repeated on each pass until the slot reports itself filled; the check above
                // comes first so that a blade already in the slot is not right-clicked again.
                RightClickInBags(pilot, *sheet, m_blade);
                return PartStatus::Running();
            case kLapisian: {
                if (!open || Late()) {
                    return PartStatus::Failed("an Ember Lapisian chosen with its fee");
                }
                const CItemContainerUI* panel = upgrade->Panel();
                // A filled slot is not enough: the fee appears separately, and a picture taken
                // before it would show the panel without the expected cost. Until both hold, the
                // pass falls through to the search below.
                if (upgrade->m_Lapisian.filled != 0 && panel != nullptr &&
                    panel->m_nShownFee == kWorkUpgradeFee) {
                    pilot.Aim(Beside());
                    if (pilot.ShootOnceSettled(m_frames, "lapisian-upgrade")) {
                        // The frame count goes back to zero after each picture because the next
                        // one uses the same counter for its settling.
                        m_frames = 0;
                        // Level and count are read before Upgrade is first pressed. Read later,
                        // the level could already be the raised one, and the next step would wait
                        // for a further rise.
                        m_levelBefore = EnchantLevelOf(Blade());
                        m_lapisiansBefore = CountInBags(kWorkLapisianType, kWorkLapisianTypeId);
                        SayF(
                            "upgrading %s at level %d with one of %d lapisians, fee %d, rate %d %%",
                            kWorkBladeName, m_levelBefore, m_lapisiansBefore, panel->m_nShownFee,
                            panel->ShownPercent());
                        GoTo(kUpgrade);
                    }
                    return PartStatus::Running();
                }
                // The panel lists the lapisians once the server's rates came: then the lapisian.
                BagPlace lapisian;
                // This search also runs while the lapisian is in the slot and its fee is still
                // awaited, so the bags must go on holding one until the picture is taken.
                if (!FindInBags(kWorkLapisianType, kWorkLapisianTypeId, lapisian)) {
                    return PartStatus::Failed("an Ember Lapisian in the bags");
                }
                // The order of the tests matters: the panel pointer before its list, and the
                // list's emptiness before front(), which is undefined on an empty list.
                if (upgrade->m_Lapisian.filled == 0 && panel != nullptr && !panel->m_List.empty() &&
                    panel->m_List.front().fee == kWorkUpgradeFee) {
                    RightClickInBags(pilot, *sheet, lapisian);
                }
                return PartStatus::Running();
            }
            case kUpgrade:
                if (!open || Late()) {
                    return PartStatus::Failed("the upgrade's answer");
                }
                // Success is read from the blade in the bags and tested before the button. With a
                // level of 3 before, 4 moves on, while 3 keeps pressing; testing after the press
                // could spend another lapisian on a blade already raised.
                if (EnchantLevelOf(Blade()) > m_levelBefore) {
                    GoTo(kUpgraded);
                    return PartStatus::Running();
                }
                // Pressed again only when no answer came in a while (a press the window missed).
                if (upgrade->m_Upgrade.m_bEnabled != 0 && m_clickWait-- <= 0) {
                    pilot.Click(upgrade->m_Upgrade);
                    m_clickWait = kAnswerWaitFrames;
                }
                return PartStatus::Running();
            case kUpgraded:
                pilot.Aim(Beside());
                if (pilot.ShootOnceSettled(m_frames, "lapisian-upgraded")) {
                    m_frames = 0;
                    SayF("upgraded %s to level %d, %d lapisians left, money %u", kWorkBladeName,
                         EnchantLevelOf(Blade()),
                         CountInBags(kWorkLapisianType, kWorkLapisianTypeId), g_GameData.m_Money);
                    GoTo(kClose);
                }
                return PartStatus::Running();
            case kClose:
                // Closing is complete only when the mode is back to 0 as well; the next window's
                // button waits for that. The test stands before Late() so that a window found
                // closed on the last pass still counts.
                if (!open && upgrade->m_bShown == 0 && g_GameData.m_UIMode == 0) {
                    Pilot::Say("upgrade window closed");
                    GoTo(kGemOpenStep);
                    return PartStatus::Running();
                }
                if (Late()) {
                    return PartStatus::Failed("the upgrade window to close by its close button");
                }
                pilot.Click(upgrade->m_Close);
                return PartStatus::Running();
            default:
                // The stages are picked by ranges of step numbers, both ends included. Whatever
                // lies outside all three ranges, which leaves kCloseBagStep, closes the inventory
                // and ends the part.
                if (At() >= kGemOpenStep && At() <= kGemCloseStep) {
                    return StepGem(pilot, *sheet);
                }
                if (At() >= kRemodelOpenStep && At() <= kRemodelCloseStep) {
                    return StepRemodel(pilot, *sheet);
                }
                if (At() >= kPerfectOpenStep && At() <= kPerfectMixStep) {
                    return StepPerfect(pilot, *sheet);
                }
                return CloseInventoryToPass(pilot, m_toggle, Late());
        }
    }

private:
    // The order carries meaning: Step compares these values by range, so a new step of a stage
    // must stand between that stage's open and close steps, or before kPerfectMixStep for the mix.
    // Placed elsewhere, it would reach the wrong function or close the inventory.
    enum {
        kOpenBag,
        kOpenWindow,
        kTarget,
        kLapisian,
        kUpgrade,
        kUpgraded,
        kClose,
        kGemOpenStep,
        kGemTargetStep,
        kGemLapisStep,
        kGemCombineStep,
        kGemCombinedStep,
        kGemTabStep,
        kGemExtractTargetStep,
        kGemExtractStep,
        kGemExtractedStep,
        kGemCloseStep,
        kRemodelOpenStep,
        kRemodelItemStep,
        kRemodelStoneStep,
        kRemodelOptionsStep,
        kRemodelChooseStep,
        kRemodelCloseStep,
        kPerfectOpenStep,
        kPerfectLapisianStep,
        kPerfectMixStep,
        kCloseBagStep
    };

    // Opens an enchant window by the inventory's button, closes its help page and drags the
    // window below the slot bars; true once it stands there.
    bool OpenEnchant(Pilot& pilot, CSheetItemWindow& sheet, CWindow& window, int button,
                     int32_t mode) {
        // Also taken when the window is lost during the help page or the drag: the button is then
        // pressed again. The countdown keeps a slow opening from being met by a second press on
        // the following pass.
        if (window.m_bShown == 0 || g_GameData.m_UIMode != mode) {
            if (m_clickWait-- <= 0) {
                pilot.Click(sheet.m_Enchant[button]);
                m_clickWait = kSettledFrames * 4;
            }
            return false;
        }
        if (CloseHelp(pilot, sheet)) {
            return false;
        }
        // The window's own x is passed back as the goal, so the drag changes its height alone.
        return m_drag.Reach(pilot, window, window.m_nX, kWindowTop);
    }

    // Searches again and stores the place in m_blade, so a true result also moves what Blade() and
    // Sockets() read. The lapis and remodeling stages call it before each right-click and so do
    // not rely on the place left by the upgrade.
    bool BladeFound() { return FindInBags(kWorkBladeType, kWorkBladeTypeId, m_blade); }

    // Counts the lapis codes that are not 0, an empty socket being 0: codes 7, 0, 0 give 1. Which
    // socket is filled makes no difference to the callers.
    int Sockets() const {
        int filled = 0;
        for (int32_t code : Blade().lapis) {
            filled += code != 0 ? 1 : 0;
        }
        return filled;
    }

    // Runs the lapis window's steps: blade in, lapis in, combine, change tab, blade in again,
    // extract, close. The blade's sockets and the number of lapis in the bags decide the results.
    PartStatus StepGem(Pilot& pilot, CSheetItemWindow& sheet) {
        auto* gem = dynamic_cast<CGem*>(sheet.m_FindWindow(kGemWindow));
        if (gem == nullptr) {
            return PartStatus::Failed("the lapis window");
        }
        const bool open = gem->m_bShown != 0 && g_GameData.m_UIMode == kGemMode;
        // Only the opening and closing steps may find the window closed. In any other step its
        // loss fails at once, without waiting for the deadline.
        if (At() != kGemOpenStep && At() != kGemCloseStep && !open) {
            return PartStatus::Failed("the lapis window to stay open");
        }
        switch (At()) {
            case kGemOpenStep:
                if (Late()) {
                    return PartStatus::Failed("the lapis window to open by its button");
                }
                if (OpenEnchant(pilot, sheet, *gem, kGemButton, kGemMode)) {
                    SayF("lapis window at %d, %d", gem->m_nX, gem->m_nY);
                    GoTo(kGemTargetStep);
                }
                return PartStatus::Running();
            // Both tabs share this wait for the blade, and the step number tells which work
            // follows. A target already present is accepted without a right-click.
            case kGemTargetStep:
            case kGemExtractTargetStep:
                if (Late()) {
                    return PartStatus::Failed("the Runed Blade in the lapis window");
                }
                if (gem->m_TargetBag != CGem::kNone) {
                    GoTo(At() == kGemTargetStep ? kGemLapisStep : kGemExtractStep);
                    m_frames = 0;
                } else if (BladeFound()) {
                    RightClickInBags(pilot, sheet, m_blade);
                }
                return PartStatus::Running();
            case kGemLapisStep: {
                if (Late()) {
                    return PartStatus::Failed(
                        "an Ember Lapis in the lapis window with its preview");
                }
                // CGem::kNone in the bag field marks an empty place, so it is compared with that
                // constant; 0 must not be taken for empty here.
                if (gem->m_LapisBag == CGem::kNone) {
                    BagPlace lapis;
                    if (!FindInBags(kWorkLapisType, kWorkLapisTypeId, lapis)) {
                        return PartStatus::Failed("an Ember Lapis in the bags");
                    }
                    RightClickInBags(pilot, sheet, lapis);
                    return PartStatus::Running();
                }
                // The preview arrives after the lapis is in. Holding until its fee equals the
                // expected one keeps the picture and the message from showing an earlier or blank
                // preview.
                if (gem->m_PreviewFee != static_cast<int32_t>(kWorkCombineFee)) {
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (pilot.ShootOnceSettled(m_frames, "lapis-combine")) {
                    m_frames = 0;
                    SayF("setting an %s into %s: fee %d, rate %d %%", kWorkLapisName,
                         kWorkBladeName, gem->m_PreviewFee, gem->m_PreviewRate);
                    GoTo(kGemCombineStep);
                }
                return PartStatus::Running();
            }
            case kGemCombineStep:
                if (Late()) {
                    return PartStatus::Failed("the combination's answer");
                }
                // A filled socket is the proof of success, so the blade must come to this stage
                // with its sockets empty; one already filled would pass here without a press.
                if (Sockets() > 0) {
                    GoTo(kGemCombinedStep);
                } else if (m_clickWait-- <= 0 && gem->m_Action.m_bEnabled != 0) {
                    pilot.Click(gem->m_Action);
                    m_clickWait = kAnswerWaitFrames;
                }
                return PartStatus::Running();
            case kGemCombinedStep:
                pilot.Aim(Beside());
                if (pilot.ShootOnceSettled(m_frames, "lapis-combined")) {
                    m_frames = 0;
                    SayF("%s holds %d lapis, money %u", kWorkBladeName, Sockets(),
                         g_GameData.m_Money);
                    GoTo(kGemTabStep);
                }
                return PartStatus::Running();
            case kGemTabStep:
                if (Late()) {
                    return PartStatus::Failed("the lapis window's extraction tab");
                }
                if (gem->m_Tab == CGem::kExtractTab) {
                    GoTo(kGemExtractTargetStep);
                } else {
                    // Clicked on each pass until the window itself reports the extraction tab; the
                    // blade is only looked for after that.
                    pilot.Click(gem->m_Tabs[CGem::kExtractTab]);
                }
                return PartStatus::Running();
            case kGemExtractStep:
                if (Late()) {
                    return PartStatus::Failed("the extraction's preview");
                }
                if (gem->m_PreviewFee != static_cast<int32_t>(kWorkExtractFee)) {
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "lapis-extract")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                // Counted before the press, because the next step looks for a rise over this
                // number. Three lapis with one set leave 2 here, and the extraction is complete at
                // 3.
                m_lapisBefore = CountInBags(kWorkLapisType, kWorkLapisTypeId);
                // The action is pressed once; the next step only watches for the result and sends
                // no second press.
                pilot.Click(gem->m_Action);
                m_clickWait = kAnswerWaitFrames;
                GoTo(kGemExtractedStep);
                return PartStatus::Running();
            case kGemExtractedStep:
                if (Late()) {
                    return PartStatus::Failed("the extraction's answer");
                }
                // Both signs are needed: an emptied socket alone does not show that the lapis came
                // back, and a larger count alone does not show that it came from this blade.
                if (Sockets() != 0 ||
                    CountInBags(kWorkLapisType, kWorkLapisTypeId) <= m_lapisBefore) {
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (pilot.ShootOnceSettled(m_frames, "lapis-extracted")) {
                    m_frames = 0;
                    SayF("took the lapis out of %s: %d ember lapis in the bags, money %u",
                         kWorkBladeName, CountInBags(kWorkLapisType, kWorkLapisTypeId),
                         g_GameData.m_Money);
                    GoTo(kGemCloseStep);
                }
                return PartStatus::Running();
            default:
                if (gem->m_bShown == 0 && g_GameData.m_UIMode == 0) {
                    Pilot::Say("lapis window closed");
                    GoTo(kRemodelOpenStep);
                    return PartStatus::Running();
                }
                if (Late()) {
                    return PartStatus::Failed("the lapis window to close by its close button");
                }
                pilot.Click(gem->m_Close);
                return PartStatus::Running();
        }
    }

    // Runs the remodeling window and the choice of options that opens from it. The text offered
    // first is remembered, and the stage is done when the blade carries that same text.
    PartStatus StepRemodel(Pilot& pilot, CSheetItemWindow& sheet) {
        auto* remodel = dynamic_cast<CItemRemodeling*>(sheet.m_FindWindow(kRemodelWindow));
        auto* selection =
            dynamic_cast<CItemRemodelingRandOptionSelection*>(sheet.m_FindWindow(kSelectionWindow));
        // Both windows are checked on every pass, although the choice is used only by two steps,
        // so those steps can use it without a test of their own.
        if (remodel == nullptr || selection == nullptr) {
            return PartStatus::Failed("the remodeling window and its choice of options");
        }
        const bool open = remodel->m_bShown != 0 && g_GameData.m_UIMode == kRemodelMode;
        if (At() != kRemodelOpenStep && At() != kRemodelCloseStep && !open) {
            return PartStatus::Failed("the remodeling window to stay open");
        }
        switch (At()) {
            case kRemodelOpenStep:
                if (Late()) {
                    return PartStatus::Failed("the remodeling window to open by its button");
                }
                if (OpenEnchant(pilot, sheet, *remodel, kRemodelButton, kRemodelMode)) {
                    SayF("remodeling window at %d, %d", remodel->m_nX, remodel->m_nY);
                    GoTo(kRemodelItemStep);
                }
                return PartStatus::Running();
            case kRemodelItemStep:
                if (Late()) {
                    return PartStatus::Failed("the Runed Blade in the remodeling window");
                }
                if (remodel->m_Item.filled != 0) {
                    GoTo(kRemodelStoneStep);
                } else if (BladeFound()) {
                    RightClickInBags(pilot, sheet, m_blade);
                }
                return PartStatus::Running();
            case kRemodelStoneStep: {
                if (Late()) {
                    return PartStatus::Failed("a Reforging Stone in the remodeling window");
                }
                if (remodel->m_Material.filled == 0) {
                    BagPlace stone;
                    if (!FindInBags(kWorkStoneType, kWorkStoneTypeId, stone)) {
                        return PartStatus::Failed("a Reforging Stone in the bags");
                    }
                    RightClickInBags(pilot, sheet, stone);
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                // The picture's settling is reached only while the option button is enabled, so a
                // disabled button neither gets into the picture nor lets the step move on.
                if (remodel->m_Option.m_bEnabled != 0 &&
                    pilot.ShootOnceSettled(m_frames, "remodel")) {
                    m_frames = 0;
                    GoTo(kRemodelOptionsStep);
                }
                return PartStatus::Running();
            }
            case kRemodelOptionsStep:
                if (Late()) {
                    return PartStatus::Failed("the choice of options");
                }
                // The option button is pressed only while the choice is hidden; once it shows, the
                // passes go to settling the picture.
                if (selection->m_bShown == 0) {
                    if (m_clickWait-- <= 0) {
                        pilot.Click(remodel->m_Option);
                        m_clickWait = kAnswerWaitFrames;
                    }
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (pilot.ShootOnceSettled(m_frames, "remodel-options")) {
                    m_frames = 0;
                    // Kept as a copy in a std::string, so the comparison after choosing does not
                    // depend on the offer texts staying in the game data.
                    m_offer = g_GameData.m_RemodelOptionTexts[0];
                    SayF("offered options %s and %s", g_GameData.m_RemodelOptionTexts[0],
                         g_GameData.m_RemodelOptionTexts[1]);
                    GoTo(kRemodelChooseStep);
                }
                return PartStatus::Running();
            case kRemodelChooseStep:
                if (Late()) {
                    return PartStatus::Failed("the blade to carry the chosen options");
                }
                if (selection->m_bShown != 0) {
                    // The indexes differ by one: choice 1 is pressed for offer text 0. The
                    // comparison below holds the two together, since the step passes only if the
                    // blade then carries text 0.
                    pilot.Click(selection->m_Choices[1]);
                    return PartStatus::Running();
                }
                // With a std::string on one side this compares the characters; two plain character
                // arrays would be compared by address. Until the blade's text changes to the
                // offer, the step keeps waiting.
                if (m_offer == Blade().text) {
                    SayF("%s carries the options %s", kWorkBladeName, Blade().text);
                    GoTo(kRemodelCloseStep);
                }
                return PartStatus::Running();
            default:
                if (remodel->m_bShown == 0 && g_GameData.m_UIMode == 0) {
                    Pilot::Say("remodeling window closed");
                    GoTo(kPerfectOpenStep);
                    return PartStatus::Running();
                }
                if (Late()) {
                    return PartStatus::Failed("the remodeling window to close by its close button");
                }
                pilot.Click(remodel->m_Close);
                return PartStatus::Running();
        }
    }

    // Runs the mix, which is found by window class and not as a child of the inventory. The
    // inventory is still needed for the right-clicks on the charm and the lapisian.
    PartStatus StepPerfect(Pilot& pilot, CSheetItemWindow& sheet) {
        auto* mix = FindWindow<CPerfectRapisianMixWindow>(WindowClass::PerfectRapisianMix);
        if (mix == nullptr) {
            return PartStatus::Failed("the perfect lapisian mix window");
        }
        const bool open = mix->m_bShown != 0 && g_GameData.m_UIMode == kPerfectMode;
        switch (At()) {
            case kPerfectOpenStep: {
                if (Late()) {
                    return PartStatus::Failed("the perfect lapisian mix to open by the charm");
                }
                // Tested before the charm is searched for, so that once the mix is open the charm
                // is neither right-clicked again nor required to be in the bags.
                if (open) {
                    SayF("perfect lapisian mix at %d, %d", mix->m_nX, mix->m_nY);
                    GoTo(kPerfectLapisianStep);
                    return PartStatus::Running();
                }
                BagPlace charm;
                if (!FindInBags(kWorkCharmType, kWorkCharmTypeId, charm)) {
                    return PartStatus::Failed("a Perfecting Charm in the bags");
                }
                // The wait starts only when the right-click reports that it was made; otherwise
                // the next pass tries again at once.
                if (m_clickWait-- <= 0 && RightClickInBags(pilot, sheet, charm)) {
                    m_clickWait = kAnswerWaitFrames;
                }
                return PartStatus::Running();
            }
            case kPerfectLapisianStep: {
                if (!open || Late()) {
                    return PartStatus::Failed("an Ember Lapisian in the perfect lapisian mix");
                }
                if (mix->m_Slots[0].filled == 0) {
                    BagPlace lapisian;
                    if (!FindInBags(kWorkLapisianType, kWorkLapisianTypeId, lapisian)) {
                        return PartStatus::Failed("an Ember Lapisian in the bags");
                    }
                    RightClickInBags(pilot, sheet, lapisian);
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "perfect-lapisian")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                // Used only for the closing message: with 5 here and 4 left afterwards it reports
                // 1 of 5. It has to be read before Mix is pressed.
                m_lapisiansBefore = CountInBags(kWorkLapisianType, kWorkLapisianTypeId);
                pilot.Click(mix->m_Mix);
                GoTo(kPerfectMixStep);
                return PartStatus::Running();
            }
            default:
                if (Late()) {
                    return PartStatus::Failed("the Blaze Lapisian in the bags");
                }
                // No step presses a close button here: the mix has to close by itself and the mode
                // return to 0. A Blaze Lapisian owned beforehand would satisfy the count, leaving
                // the closing as the only sign.
                if (CountInBags(kWorkBlazeLapisianType, kWorkBlazeLapisianTypeId) > 0 && !open &&
                    g_GameData.m_UIMode == 0) {
                    SayF("perfected a %s from %d of %d %ss", kWorkBlazeLapisianName,
                         m_lapisiansBefore - CountInBags(kWorkLapisianType, kWorkLapisianTypeId),
                         m_lapisiansBefore, kWorkLapisianName);
                    GoTo(kCloseBagStep);
                }
                return PartStatus::Running();
        }
    }

    // Refers to the live bag entry, so each call sees the item's current level, sockets and text.
    // The place is not checked: m_blade must have been set by the slot or by a search first.
    const ITEM_DATA& Blade() const { return g_GameData.m_Bags[m_blade.bag][m_blade.slot]; }

    // The help page that opens with the enchant window closed by its closing key (Escape by
    // default; while the page is open the key closes the page alone); true while it stands open.
    bool CloseHelp(Pilot& pilot, CSheetItemWindow& sheet) {
        auto* help = dynamic_cast<CEnchantHelpUI*>(sheet.m_FindWindow(kHelpWindow));
        if (help == nullptr || help->m_bShown == 0) {
            return false;
        }
        // Shares the countdown with the window buttons, so the key may wait out the rest of an
        // earlier press. True is returned even on the pass that presses the key; the caller goes
        // on only after a pass that finds the page hidden.
        if (m_clickWait-- <= 0) {
            const int code = g_Settings.OPTION.KEY[CEnchantHelpUI::kCloseKeyBinding];
            // A key code outside 1 to 255 is replaced by 1 before the cast. Without the range
            // test, a stored 300 would be cut to 44 and another key would be pressed.
            pilot.PressKeyAt(static_cast<uint8_t>(code > 0 && code < 256 ? code : 1), Beside());
            m_clickWait = kSettledFrames * 4;
        }
        return true;
    }

    KeyToggle m_toggle;
    WindowDrag m_drag;
    BagPlace m_blade;
    // Passes left before another press; 0 or less allows one. It is not cleared between steps, so
    // a fast answer can leave part of the wait to the next window's first press.
    int m_clickWait = 0;
    int m_lapisBefore = 0;
    std::string m_offer;
    // Frame count for the picture being settled, one counter for all pictures; each step that
    // finishes a picture sets it to 0.
    int m_frames = 0;
    int m_levelBefore = 0;
    // Set twice, before the upgrade and before the mix; the second value replaces the first, which
    // is no longer needed by then.
    int m_lapisiansBefore = 0;
};

}  // namespace

// The only way in from outside, as the class itself is local to this source; the caller owns the
// part, which starts with fresh counters.
std::unique_ptr<RoadPart> MakeLapisPart() {
    return std::make_unique<LapisPart>();
}

}  // namespace velmor::demopilot
