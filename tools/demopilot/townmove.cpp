// The town move: the inventory opened by its key and the town-move scroll of the shown bag
// right-clicked, which opens the town-move window; the inventory closed; the window's world map
// pictured ("town-move-world") and the scroll's town's region clicked; its local map pictured
// ("town-move-local") and the town clicked; the question pictured ("town-move-confirm") and
// answered OK; then the wait until the server has carried the player ("town-moved").

#include "app/program/program_state.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_text_view.h"
#include "ui/item/sheet_item.h"
#include "ui/map/town_move_container.h"
#include "world/entity/character.h"

namespace velmor::demopilot {

namespace {

// Step runs once per call and does a small piece of the current step, so each step first tests
// whether its result is already there, then whether it is late, and then clicks again.
class TownMovePart final : public RoadPart {
    // The order counts: Step hands the values up to kCloseBag to ReadScroll, and its switch takes
    // the later ones, kArrive in the default case.
    enum Steps { kScroll, kCloseBag, kRegion, kTown, kConfirm, kArrive };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        CUI_TownMoveScroll* town = FindTownMoveContainer();
        CSheetItemWindow* sheet = InventoryWindow();
        // Looked up anew on each call, for all steps. ReadScroll takes the front of Scrolls()
        // without a test of its own and relies on this one.
        if (sheet == nullptr || town == nullptr || !town->IsBound() || town->Scrolls().empty()) {
            return PartStatus::Failed("a town-move window and scroll");
        }
        if (At() <= kCloseBag) {
            return ReadScroll(pilot, *sheet, *town);
        }
        UI_Manager* manager = UI_Manager::Existing();
        CUI_View* root = town->RootView();
        const CUI_MessageBox* box = manager != nullptr ? manager->GetMessageBox() : nullptr;
        if (root == nullptr || box == nullptr) {
            return PartStatus::Failed("the town-move window's views");
        }
        // Both choosing steps index Scrolls() with ScrollIndex() and take the front of its towns,
        // so a negative index or an empty list has to end the part before the switch. The later
        // steps no longer read the scroll and are not held to this.
        const bool choosing = At() == kRegion || At() == kTown;
        if (choosing && (town->ScrollIndex() < 0 ||
                         town->Scrolls()[static_cast<size_t>(town->ScrollIndex())].towns.empty())) {
            return PartStatus::Failed("the town-move window to keep its scroll");
        }
        switch (At()) {
            case kRegion: {
                const MoveTownInfo& target =
                    town->Scrolls()[static_cast<size_t>(town->ScrollIndex())].towns.front();
                // The window's local map, not the click, proves that the region opened. Tested
                // before Late(), so a map that opens at the last moment still counts. m_frames
                // returns to 0 for the next picture.
                if (town->LocalMapId() == target.MapID) {
                    SayF("town move: region %d opened", target.MapID);
                    m_frames = 0;
                    GoTo(kTown);
                    return PartStatus::Running();
                }
                if (Late()) {
                    return PartStatus::Failed("the town's region to open");
                }
                char name[32];
                // Region views are found by a name made from the map's number: MapID 7 looks for
                // "WorldMap_7". The longest int still fits: 9 characters, 11 more and the
                // terminator make 21 of the 32.
                std::snprintf(name, sizeof name, "WorldMap_%d", target.MapID);
                const CUI_View* region = root->FindView(name);
                if (region != nullptr && Pictured(pilot, "town-move-world")) {
                    // The middle of the region's collision box, whose x and y are offsets from the
                    // view's own corner: a view at 100 with a box at 20, 60 wide, is pressed at
                    // 100 + 20 + 30 = 150.
                    pilot.PointThenPress(
                        {static_cast<int32_t>(region->m_Absolute.x + region->m_Collision.x +
                                              region->m_Collision.width / 2),
                         static_cast<int32_t>(region->m_Absolute.y + region->m_Collision.y +
                                              region->m_Collision.height / 2)},
                        false);
                }
                return PartStatus::Running();
            }
            case kTown: {
                // The question on the screen shows that the town's click was taken. The player's x
                // and z are noted now, before OK is pressed, because kArrive measures the journey
                // from them.
                if (box->m_bVisible != 0) {
                    m_from[0] = me.position[0];
                    m_from[1] = me.position[2];
                    m_frames = 0;
                    GoTo(kConfirm);
                    return PartStatus::Running();
                }
                if (Late()) {
                    return PartStatus::Failed("the question after the town's click");
                }
                const MoveTownInfo& target =
                    town->Scrolls()[static_cast<size_t>(town->ScrollIndex())].towns.front();
                if (Pictured(pilot, "town-move-local")) {
                    // The town's rectangle is relative to the root view, so the root's corner is
                    // added before half the width and height.
                    pilot.PointThenPress(
                        {static_cast<int32_t>(root->m_Absolute.x) + target.x + target.width / 2,
                         static_cast<int32_t>(root->m_Absolute.y) + target.y + target.height / 2},
                        false);
                }
                return PartStatus::Running();
            }
            case kConfirm: {
                // The hidden box counts as the answer given; whether the player really travels is
                // left to kArrive.
                if (box->m_bVisible == 0) {
                    m_frames = 0;
                    GoTo(kArrive);
                    return PartStatus::Running();
                }
                if (Late()) {
                    return PartStatus::Failed("the question to close by OK");
                }
                const CUI_Button* ok = box->OkButton();
                // A missing OK button is waited for like an untaken picture, until Late() ends the
                // step.
                if (ok == nullptr || !Pictured(pilot, "town-move-confirm")) {
                    return PartStatus::Running();
                }
                // The press below may be repeated on later calls while the box stays up; m_asked
                // keeps the question's text to one line of output.
                if (!m_asked) {
                    m_asked = true;
                    SayF("town move: asked \"%s\"",
                         box->TextView() != nullptr ? box->TextView()->GetText() : "");
                }
                pilot.PointThenPress(
                    {static_cast<int32_t>(ok->m_Absolute.x + ok->m_Area.width / 2),
                     static_cast<int32_t>(ok->m_Absolute.y + ok->m_Area.height / 2)},
                    false);
                return PartStatus::Running();
            }
            default: {
                const float dx = me.position[0] - m_from[0];
                const float dz = me.position[2] - m_from[1];
                // Squared distance on the ground against 1 squared, which needs no root: 0.6 and
                // 0.7 give 0.85, still standing; 3 and 4 give 25, moved. Height is left out.
                const bool moved = dx * dx + dz * dz > 1.0f;
                // All three must hold at once: the window hidden, the player away from the noted
                // place and InGameTransition at 1. The picture is not asked for before that, so it
                // cannot show the old place.
                if (town->m_bVisible != 0 || !moved || InGameTransition != 1) {
                    return Late() ? PartStatus::Failed("the server to carry the player")
                                  : PartStatus::Running();
                }
                if (!pilot.ShootOnceSettled(m_frames, "town-moved")) {
                    return PartStatus::Running();
                }
                SayF("town move: carried from %.1f, %.1f to %.1f, %.1f", m_from[0], m_from[1],
                     me.position[0], me.position[2]);
                return PartStatus::Passed();
            }
        }
    }

private:
    // The scroll read from the shown bag (a right click), then the inventory closed by its key
    // once the town-move window stands.
    PartStatus ReadScroll(Pilot& pilot, CSheetItemWindow& sheet, const CUI_TownMoveScroll& town) {
        const bool bagShown = sheet.m_bShown != 0;
        // The visible window decides the step, ahead of the key and scroll handling, so no further
        // right click goes to the scroll once the window stands.
        if (town.m_bVisible != 0) {
            GoTo(kCloseBag);
        }
        if (At() == kCloseBag) {
            if (m_toggle.Reach(pilot, bagShown, false, kInventoryBinding)) {
                GoTo(kRegion);
                return PartStatus::Running();
            }
            return Late() ? PartStatus::Failed("the inventory to close by its key")
                          : PartStatus::Running();
        }
        if (Late()) {
            // The bag's state tells which half is stuck: the key that opens the inventory, or the
            // scroll's right click.
            return PartStatus::Failed(!bagShown ? "the inventory to open by its key"
                                                : "the town-move window to open from the scroll");
        }
        // The scroll is looked for after the inventory is open, since its cell is clicked on the
        // sheet.
        if (!m_toggle.Reach(pilot, bagShown, true, kInventoryBinding)) {
            return PartStatus::Running();
        }
        const MOVETOWN_SCROLL& scroll = town.Scrolls().front();
        // The first scroll's UseType and UseTypeID identify the item in the bag. A negative slot
        // means that it was not found there; nothing is clicked then, and the step waits until it
        // is late.
        const int32_t slot = FindInShownBag(sheet, scroll.UseType, scroll.UseTypeID);
        if (slot >= 0 && pilot.PointThenPress(BagCellPoint(sheet, slot), true)) {
            SayF("reading the town-move scroll of bag %u, slot %d", sheet.m_DragBag, slot);
        }
        return PartStatus::Running();
    }

    // True once the view has stood long enough and its picture was taken (once).
    bool Pictured(Pilot& pilot, const char* name) {
        // The count is tested first: from twice kSettledFrames on, the picture call is skipped and
        // the answer stays true, so the presses can go on. Setting m_frames to 0 at a step's end
        // makes the next view settle afresh.
        return m_frames >= kSettledFrames * 2 || pilot.ShootOnceSettled(m_frames, name);
    }

    // Serves both opening and closing the inventory; the wanted state is passed with each call.
    KeyToggle m_toggle;
    int m_frames = 0;
    bool m_asked = false;
    // The player's x and z (position[0] and position[2]) when the question appeared.
    float m_from[2] = {};
};

}  // namespace

std::unique_ptr<RoadPart> MakeTownMovePart() {
    return std::make_unique<TownMovePart>();
}

}  // namespace velmor::demopilot
