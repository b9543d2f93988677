// The item fusion: the inventory opened by its key and the fifth bag shown, the Fusion Crystal
// right-clicked until the fusion window opens, the window dragged beside the inventory, the
// crystal's recipes shown (picture "fusion-recipes"), the Ember Sword's row chosen until its
// materials stand in the grid, the Fusion Catalyst right-clicked in as the booster (picture
// "fusion"), the fusion button pressed and its spin pictured ("fusion-spin"), the server's answer
// shown ("fusion-result"), a click that dismisses it, the window's close button, and the inventory
// closed by its key.
//
// The free fusion: the same window from the same crystal, its first row (free fusion) chosen, the
// two shards the sword left right-clicked in as two materials (picture "free-fusion", the rate
// unknown), the fusion button, the server's answer ("free-fusion-result": the shards made into a
// frost essence), a click, the close button and the inventory closed.

#include <algorithm>
#include <cstdio>
#include <string>

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/item_windows.h"
#include "tools/demopilot/item_work.h"
#include "tools/demopilot/parts.h"
#include "tools/testserver/world_itemwork.h"
#include "ui/item/chaotic_square.h"
#include "ui/item/sheet_item.h"

namespace velmor::demopilot {

namespace {

using namespace velmor::practice;

// The recipe row of the Ember Sword, the free fusion's row, and where the rows stand in the
// window.
constexpr int32_t kEmberRow = 1;
constexpr int32_t kFreeRow = 0;
// The free fusion's materials: the two shards, one entry each.
constexpr size_t kFreeShards = 2;
constexpr int32_t kRowX = 60, kRowY = 48, kRowHeight = 20, kRowWidth = 120;
// Frames a click on the crystal or a row has to be answered before the next.
constexpr int kAnswerFrames = 60;
// The spin is pictured once its glow is near its brightest (its angle runs from 0 to pi).
constexpr float kSpinShotAngle = 1.4f;
// A point of the window's face where a click only dismisses the result.
constexpr int32_t kDismissX = 250, kDismissY = 380;

class FusionPart final : public RoadPart {
    enum Steps {
        kOpen,
        kAside,
        kRecipes,
        kChoose,
        kMaterials,
        kBooster,
        kShown,
        kSpin,
        kResult,
        kClose,
        kCloseBag
    };

public:
    explicit FusionPart(bool free) : m_free(free) {}

    PartStatus Step(Pilot& pilot, CCharacter&) override {
        CSheetItemWindow* sheet = InventoryWindow();
        if (sheet == nullptr) {
            return PartStatus::Failed("an inventory window");
        }
        CChaoticSquareWindow* square = ActiveChaoticSquare();
        const bool shown = square != nullptr && square->m_bShown != 0;
        if (m_wait > 0) {
            --m_wait;
        }
        switch (At()) {
            case kOpen: {
                if (shown && g_GameData.m_UIMode == CChaoticSquareWindow::kMode) {
                    return Next(kAside);
                }
                if (Late()) {
                    return PartStatus::Failed("the fusion window from the Fusion Crystal (mode " +
                                              std::to_string(g_GameData.m_UIMode) + ")");
                }
                if (!m_toggle.Reach(pilot, sheet->m_bShown != 0, true, kInventoryBinding)) {
                    return Running();
                }
                BagPlace crystal;
                if (!FindInBags(kFusionCrystalType, kFusionCrystalTypeId, crystal)) {
                    return PartStatus::Failed("the Fusion Crystal in the bags");
                }
                if (m_wait == 0 && RightClickInBags(pilot, *sheet, crystal)) {
                    m_wait = kAnswerFrames;
                }
                return Running();
            }
            case kAside:
                // The window opens in the screen's middle, over the inventory's left edge: it is
                // dragged to the inventory's left.
                if (!shown || Late()) {
                    return PartStatus::Failed("the fusion window dragged beside the inventory");
                }
                if (m_drag.Reach(pilot, *square,
                                 std::max(0, sheet->m_nX - CChaoticSquareWindow::kWidth),
                                 square->m_nY)) {
                    return Next(kRecipes);
                }
                return Running();
            case kRecipes:
                if (!shown || Late()) {
                    return PartStatus::Failed("the fusion item's recipes");
                }
                if (square->m_Recipes.size() <= static_cast<size_t>(kEmberRow)) {
                    return Running();
                }
                if (m_free) {
                    SayF("free fusion window at %d, %d, inventory at %d, %d", square->m_nX,
                         square->m_nY, sheet->m_nX, sheet->m_nY);
                    return Next(kChoose);
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "fusion-recipes")) {
                    return Running();
                }
                SayF("fusion window at %d, %d, inventory at %d, %d: %zu rows, one percent for %u",
                     square->m_nX, square->m_nY, sheet->m_nX, sheet->m_nY, square->m_Recipes.size(),
                     square->m_Price);
                return Next(kChoose);
            case kChoose: {
                const int32_t row = m_free ? kFreeRow : kEmberRow;
                if (!shown || Late()) {
                    return PartStatus::Failed(m_free ? "free fusion chosen"
                                                     : "the Ember Sword's materials");
                }
                if (m_free && square->m_Selected == kFreeRow) {
                    return Next(kMaterials);
                }
                if (!m_free && square->m_Selected == kEmberRow && !square->m_Materials.empty() &&
                    square->m_Fuse.m_bEnabled != 0) {
                    return Next(kBooster);
                }
                if (square->m_Selected != row && m_wait == 0 &&
                    pilot.PointThenPress({square->m_nX + kRowX + kRowWidth / 2,
                                          square->m_nY + kRowY + kRowHeight * row + 8},
                                         false)) {
                    m_wait = kAnswerFrames;
                }
                return Running();
            }
            case kMaterials: {
                if (!shown || Late()) {
                    return PartStatus::Failed("the two shards as free fusion's materials");
                }
                if (square->m_Materials.size() >= kFreeShards) {
                    return square->m_Fuse.m_bEnabled != 0 ? Next(kShown) : Running();
                }
                BagPlace shards;
                if (!FindInBags(kFusionShardType, kFusionShardTypeId, shards)) {
                    return PartStatus::Failed("the shards in the bags");
                }
                if (m_wait == 0 && RightClickInBags(pilot, *sheet, shards)) {
                    m_wait = kAnswerFrames;
                }
                return Running();
            }
            case kBooster: {
                if (!shown || Late()) {
                    return PartStatus::Failed("the Fusion Catalyst as the booster");
                }
                if ((square->m_Flags & CChaoticSquareWindow::kBoosted) != 0) {
                    return Next(kShown);
                }
                BagPlace catalyst;
                if (!FindInBags(kFusionCatalystType, kFusionCatalystTypeId, catalyst)) {
                    return PartStatus::Failed("the Fusion Catalyst in the bags");
                }
                if (m_wait == 0 && RightClickInBags(pilot, *sheet, catalyst)) {
                    m_wait = kAnswerFrames;
                }
                return Running();
            }
            case kShown: {
                if (!shown || Late()) {
                    return PartStatus::Failed("the fusion window to stay");
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, m_free ? "free-fusion" : "fusion")) {
                    return Running();
                }
                int supplied = 0;
                for (const auto& material : square->m_Materials) {
                    supplied += material.supplied != 0 ? 1 : 0;
                }
                if (m_free) {
                    SayF("free fusion: %zu materials, %d supplied, rate shown as ??.??",
                         square->m_Materials.size(), supplied);
                    pilot.Click(square->m_Fuse);
                    return Next(kResult);
                }
                SayF(
                    "fusion of the Ember Sword: %zu materials, %d supplied, base %.2f %%, shown "
                    "%.2f %% with the booster",
                    square->m_Materials.size(), supplied, square->m_BaseRate / 100.0,
                    static_cast<double>(square->ShownRate()) / 100.0);
                pilot.Click(square->m_Fuse);
                return Next(kSpin);
            }
            case kSpin:
                if (!shown || Late()) {
                    return PartStatus::Failed("the fusion's spin");
                }
                pilot.Aim(Beside());
                if (square->m_Animation != CChaoticSquareWindow::kSpinning ||
                    square->m_SpinAngle < kSpinShotAngle) {
                    if ((square->m_Flags & CChaoticSquareWindow::kResultShown) != 0) {
                        return PartStatus::Failed("the fusion's spin (the result came first)");
                    }
                    return Running();
                }
                pilot.Shoot("fusion-spin");
                return Next(kResult);
            case kResult: {
                if (!shown || Late()) {
                    return PartStatus::Failed("the server's fusion result");
                }
                pilot.Aim(Beside());
                const uint32_t flags = square->m_Flags;
                if ((flags & CChaoticSquareWindow::kResultShown) == 0) {
                    return Running();
                }
                // The materials the fusion used up are gone from the bags: the grid shows them
                // missing (free fusion drops them from its list).
                if (!square->m_Materials.empty() &&
                    std::all_of(square->m_Materials.begin(), square->m_Materials.end(),
                                [](const auto& material) { return material.supplied != 0; })) {
                    m_frames = 0;
                    return Running();
                }
                if (!pilot.ShootOnceSettled(m_frames,
                                            m_free ? "free-fusion-result" : "fusion-result")) {
                    return Running();
                }
                if (m_free) {
                    SayF("free fusion result: %s, %d Frost Essence in the bags, %d shards left",
                         (flags & CChaoticSquareWindow::kSucceeded) != 0 ? "succeeded" : "failed",
                         CountInBags(kFusionFrostType, kFusionFrostTypeId),
                         CountInBags(kFusionShardType, kFusionShardTypeId));
                } else {
                    SayF("fusion result: %s, %d Ember Sword in the bags, %d shards left",
                         (flags & CChaoticSquareWindow::kSucceeded) != 0 ? "succeeded" : "failed",
                         CountInBags(kFusionEmberSwordType, kFusionEmberSwordTypeId),
                         CountInBags(kFusionShardType, kFusionShardTypeId));
                }
                pilot.PointThenPress({square->m_nX + kDismissX, square->m_nY + kDismissY}, false);
                return Next(kClose);
            }
            case kClose:
                if (!shown) {
                    if (g_GameData.m_UIMode != 0) {
                        return Late() ? PartStatus::Failed("the fusion's mode to end") : Running();
                    }
                    Pilot::Say("fusion window closed");
                    return Next(kCloseBag);
                }
                if (Late()) {
                    return PartStatus::Failed("the fusion window to close");
                }
                if ((square->m_Flags & CChaoticSquareWindow::kResultShown) != 0) {
                    if (m_wait == 0 &&
                        pilot.PointThenPress({square->m_nX + kDismissX, square->m_nY + kDismissY},
                                             false)) {
                        m_wait = kAnswerFrames;
                    }
                    return Running();
                }
                if (m_wait == 0) {
                    pilot.Click(square->m_Close);
                    m_wait = kAnswerFrames;
                }
                return Running();
            default:
                return CloseInventoryToPass(pilot, m_toggle, Late());
        }
    }

private:
    static PartStatus Running() { return PartStatus::Running(); }

    PartStatus Next(int step) {
        m_frames = 0;
        m_wait = 0;
        GoTo(step);
        return Running();
    }

    bool m_free = false;
    KeyToggle m_toggle;
    WindowDrag m_drag;
    int m_frames = 0;
    int m_wait = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeFusionPart() {
    return std::make_unique<FusionPart>(false);
}

std::unique_ptr<RoadPart> MakeFreeFusionPart() {
    return std::make_unique<FusionPart>(true);
}

}  // namespace velmor::demopilot
