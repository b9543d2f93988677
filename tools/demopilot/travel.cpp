// The travel: the waypoint stone found in the fourth bag and right-clicked, which opens the
// waypoint window ("waypoints"); the place where the player stands kept on it ("waypoints-kept")
// and the window closed; the gate keeper talked to and its board opened by the dialogue's travel
// entry ("gate-keeper"), its first destination chosen and the question pictured
// ("gate-keeper-confirm") and answered OK, and the wait until the server has carried the player
// there for the fare; then the stone used again ("waypoints-return") and its move button
// clicked, and the wait until the server has carried the player back to the kept place. Last the
// PvP zone move window opened by the bottom bar's button ("pvp-zone-move"), its first zone (the
// meadow, where the player stands) asked for (the client says so itself), then a zone open to the
// player's level chosen ("pvp-zone-chosen") and asked for, which closes the window; the server
// answers the request.

#include <cmath>

#include "platform/core/clock.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/item_windows.h"
#include "tools/demopilot/parts.h"
#include "ui/character/exp_bar.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_layout.h"
#include "ui/map/gate_keeper.h"
#include "ui/map/pvp_zone_move.h"
#include "ui/map/saved_positions.h"
#include "ui/quest/npc_dialogue.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

constexpr uint8_t kStoneType = 100;
constexpr uint8_t kStoneTypeId = 238;
constexpr uint8_t kGateKeeperKind = 2;
constexpr uint16_t kGateKeeperTypeId = 1;
// The stone's bag and the dialogue's travel entry (the button after the quest entry).
constexpr uint8_t kStoneBag = 4;
constexpr int kTravelEntry = 2;
// Frames the PvP zone move window's list may take before its row is clicked (again).
constexpr int kZoneFrames = 20;

CSavePosWindow* WaypointWindow() {
    return FindWindow<CSavePosWindow>(WindowClass::SavePos);
}

CGateKeeper* GateBoard() {
    CNpcDialogue* dialogue = CNpcDialogue::Current();
    auto* board =
        dialogue != nullptr ? dynamic_cast<CGateKeeper*>(dialogue->ServiceWindow()) : nullptr;
    return board != nullptr && board->m_bShown != 0 ? board : nullptr;
}

const SAVED_POSITION& FirstPlace() {
    return g_GameData.m_SavedPositions[0];
}

float Distance(const CCharacter& me, float x, float z) {
    return std::hypot(me.position[0] - x, me.position[2] - z);
}

class TravelPart final : public RoadPart {
    enum Steps {
        kOpenStone,
        kKeep,
        kKept,
        kCloseBag,
        kTalk,
        kBoard,
        kConfirm,
        kCarried,
        kOpenStoneAgain,
        kReturn,
        kBack,
        kCloseBagAgain,
        kPvpOpen,
        kPvpHere,
        kPvpChoose,
        kPvpAsk,
        kPvpClosed,
    };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        CSheetItemWindow* sheet = InventoryWindow();
        if (sheet == nullptr) {
            return PartStatus::Failed("an inventory window");
        }
        CSavePosWindow* waypoints = WaypointWindow();
        switch (At()) {
            case kOpenStone:
            case kOpenStoneAgain:
                return UseStone(pilot, *sheet, waypoints);
            case kCloseBag:
            case kCloseBagAgain:
                if (m_toggle.Reach(pilot, sheet->m_bShown != 0, false, kInventoryBinding)) {
                    m_frames = 0;
                    m_clicked = false;
                    GoTo(At() == kCloseBag ? kTalk : kPvpOpen);
                    return PartStatus::Running();
                }
                return Late() ? PartStatus::Failed("the inventory to close by its key")
                              : PartStatus::Running();
            case kKeep:
                if (waypoints == nullptr) {
                    return PartStatus::Failed("the waypoint window to stay open");
                }
                if (FirstPlace().index != 0) {
                    m_frames = 0;
                    m_clicked = false;
                    m_kept[0] = FirstPlace().x;
                    m_kept[1] = FirstPlace().z;
                    GoTo(kKept);
                    return PartStatus::Running();
                }
                if (Late()) {
                    return PartStatus::Failed("the server to keep the place");
                }
                if (!m_clicked && Pictured(pilot, m_frames, "waypoints")) {
                    pilot.Click(waypoints->m_SaveButtons[0]);
                    m_clicked = true;
                }
                return PartStatus::Running();
            case kKept:
                if (waypoints == nullptr) {
                    GoTo(kCloseBag);
                    return PartStatus::Running();
                }
                if (Late()) {
                    return PartStatus::Failed("the waypoint window to close");
                }
                if (!waypoints->m_MoveShown[0]) {
                    return PartStatus::Running();
                }
                if (!m_clicked && Pictured(pilot, m_frames, "waypoints-kept")) {
                    SayF("waypoint kept at %.1f, %.1f on map %u", m_kept[0], m_kept[1],
                         FirstPlace().map);
                    m_clicked = true;
                }
                if (m_clicked) {
                    pilot.Click(waypoints->m_CloseButton);
                }
                return PartStatus::Running();
            case kTalk:
                if (TalkToGateKeeper(pilot)) {
                    m_frames = 0;
                    GoTo(kBoard);
                } else if (Late()) {
                    return PartStatus::Failed("the gate keeper's dialogue and its board");
                }
                return PartStatus::Running();
            case kBoard: {
                CGateKeeper* board = GateBoard();
                if (board != nullptr && board->m_pConfirm) {
                    m_frames = 0;
                    GoTo(kConfirm);
                    return PartStatus::Running();
                }
                if (board == nullptr || board->m_Destinations[0].m_bEnabled == 0) {
                    return Late() ? PartStatus::Failed("the gate keeper's board")
                                  : PartStatus::Running();
                }
                if (Pictured(pilot, m_frames, "gate-keeper")) {
                    if (!m_clicked) {
                        SayF("gate keeper: %s for %s, %s for %s", board->m_Names[0].c_str(),
                             board->m_PriceTexts[0].c_str(), board->m_Names[1].c_str(),
                             board->m_PriceTexts[1].c_str());
                        m_clicked = true;
                    }
                    pilot.Click(board->m_Destinations[0]);
                }
                return Late() ? PartStatus::Failed("the gate keeper's question")
                              : PartStatus::Running();
            }
            case kConfirm: {
                CGateKeeper* board = GateBoard();
                if (board == nullptr || !board->m_pConfirm) {
                    m_frames = 0;
                    m_from[0] = me.position[0];
                    m_from[1] = me.position[2];
                    GoTo(kCarried);
                    return PartStatus::Running();
                }
                if (Late()) {
                    return PartStatus::Failed("the gate keeper's question to close by OK");
                }
                CMessage& question = *board->m_pConfirm;
                if (!question.m_Buttons.empty() &&
                    Pictured(pilot, m_frames, "gate-keeper-confirm")) {
                    m_moneyBefore = g_GameData.m_Money;
                    pilot.Click(*question.m_Buttons[0]);
                }
                return PartStatus::Running();
            }
            case kCarried: {
                const bool moved = Distance(me, m_from[0], m_from[1]) > 1.0f;
                if (!moved || g_GameData.m_UIMode != 0 || GateBoard() != nullptr) {
                    return Late() ? PartStatus::Failed("the gate keeper to carry the player")
                                  : PartStatus::Running();
                }
                SayF("gate keeper: carried from %.1f, %.1f to %.1f, %.1f; money %u -> %u",
                     m_from[0], m_from[1], me.position[0], me.position[2], m_moneyBefore,
                     g_GameData.m_Money);
                GoTo(kOpenStoneAgain);
                return PartStatus::Running();
            }
            case kReturn:
                if (waypoints == nullptr) {
                    return PartStatus::Failed("the waypoint window to stay open");
                }
                if (!waypoints->m_MoveShown[0]) {
                    return Late() ? PartStatus::Failed("the kept place's move button")
                                  : PartStatus::Running();
                }
                if (Pictured(pilot, m_frames, "waypoints-return")) {
                    m_from[0] = me.position[0];
                    m_from[1] = me.position[2];
                    pilot.Click(waypoints->m_MoveButtons[0]);
                    GoTo(kBack);
                }
                return PartStatus::Running();
            case kBack: {
                if (waypoints != nullptr && Late()) {
                    return PartStatus::Failed("the waypoint window to close after the move");
                }
                if (waypoints != nullptr || Distance(me, m_kept[0], m_kept[1]) > 1.0f) {
                    return Late() ? PartStatus::Failed("the server to carry the player back")
                                  : PartStatus::Running();
                }
                SayF("waypoint: carried back from %.1f, %.1f to %.1f, %.1f", m_from[0], m_from[1],
                     me.position[0], me.position[2]);
                m_frames = 0;
                GoTo(kCloseBagAgain);
                return PartStatus::Running();
            }
            default:
                return PvpZoneMove(pilot);
        }
    }

private:
    // Opens the inventory by its key, shows the stone's bag by its tab and right-clicks the
    // stone. The inventory stays open beside the waypoint window (its key is not taken while the
    // window stands) and is closed once the window has gone.
    PartStatus UseStone(Pilot& pilot, CSheetItemWindow& sheet, const CSavePosWindow* waypoints) {
        if (waypoints != nullptr) {
            m_frames = 0;
            GoTo(At() == kOpenStone ? kKeep : kReturn);
            return PartStatus::Running();
        }
        if (Late()) {
            return PartStatus::Failed(sheet.m_bShown == 0 ? "the inventory to open by its key"
                                                          : "the waypoint window to open");
        }
        if (!m_toggle.Reach(pilot, sheet.m_bShown != 0, true, kInventoryBinding)) {
            return PartStatus::Running();
        }
        if (sheet.m_DragBag != kStoneBag) {
            const sheet_item::Rect tab = sheet_item::TabRect(kStoneBag - 1);
            pilot.PointThenPress(
                {sheet.m_nX + (tab.left + tab.right) / 2, sheet.m_nY + (tab.top + tab.bottom) / 2},
                false);
            return PartStatus::Running();
        }
        const int32_t slot = FindInShownBag(sheet, kStoneType, kStoneTypeId);
        if (slot >= 0 && pilot.PointThenPress(BagCellPoint(sheet, slot), true)) {
            SayF("using the waypoint stone of bag %u, slot %d", sheet.m_DragBag, slot);
        }
        return PartStatus::Running();
    }

    // The PvP zone move window: opened by the bottom bar's button, the meadow asked for (the
    // client refuses it itself), an open zone chosen and asked for; passed once the window has
    // closed after the request.
    PartStatus PvpZoneMove(Pilot& pilot) {
        CUI_MovePVPZone* pvp = PvpZoneWindow();
        auto* bar = FindWindow<CExpWindow>(WindowClass::Exp);
        if (bar == nullptr || pvp == nullptr) {
            return PartStatus::Failed("the PvP zone move window and the bottom bar");
        }
        const CUI_Button* ok = pvp->OkButton();
        const bool shown = pvp->m_bVisible != 0;
        const plat::PointerPosition okPoint = PvpZoneOkPoint(*pvp);
        switch (At()) {
            case kPvpOpen:
                if (shown && !pvp->Zones().empty()) {
                    m_frames = 0;
                    GoTo(kPvpHere);
                    return PartStatus::Running();
                }
                if (m_waited++ % 30 == 0) {
                    pilot.Click(bar->m_Buttons[kPvpZoneBarButton]);
                }
                return Late() ? PartStatus::Failed("the PvP zone move window to open")
                              : PartStatus::Running();
            case kPvpHere:
                if (!shown) {
                    return PartStatus::Failed("the PvP zone move window to stay open");
                }
                if (!Pictured(pilot, m_frames, "pvp-zone-move")) {
                    return PartStatus::Running();
                }
                if (pilot.PointThenPress(okPoint, false)) {
                    SayF("PvP zones: %zu, row %d chosen: %s (%s)", pvp->Zones().size(),
                         pvp->SelectedRow(), pvp->Zones()[0].name.c_str(),
                         pvp->Zones()[0].levelText.c_str());
                    m_frames = 0;
                    m_waited = 0;
                    GoTo(kPvpChoose);
                }
                return PartStatus::Running();
            case kPvpChoose: {
                const int32_t row = OpenZoneRow(*pvp);
                if (row < 0) {
                    return PartStatus::Failed("a PvP zone open to the player's level");
                }
                if (!shown) {
                    return PartStatus::Failed("the PvP zone move window to stay open");
                }
                if (pvp->SelectedRow() == row && ok->m_bEnabled != 0) {
                    if (Pictured(pilot, m_frames, "pvp-zone-chosen")) {
                        SayF("PvP zone chosen: %s (%s)", pvp->Zones()[row].name.c_str(),
                             pvp->Zones()[row].levelText.c_str());
                        GoTo(kPvpAsk);
                    }
                    return PartStatus::Running();
                }
                if (++m_waited > kZoneFrames) {
                    pilot.PointThenPress(PvpZoneRowPoint(*pvp, row), false);
                }
                return Late() ? PartStatus::Failed("the PvP zone's row to be chosen")
                              : PartStatus::Running();
            }
            case kPvpAsk:
                if (!shown) {
                    m_frames = 0;
                    GoTo(kPvpClosed);
                    return PartStatus::Running();
                }
                pilot.PointThenPress(okPoint, false);
                return Late() ? PartStatus::Failed("the PvP zone move window to close")
                              : PartStatus::Running();
            default:
                // A few frames for the server's answer to reach the chat.
                if (++m_frames < kZoneFrames * 3) {
                    return PartStatus::Running();
                }
                Pilot::Say("PvP zone move window closed");
                return PartStatus::Passed();
        }
    }

    // The first zone of the list other than the player's own map that is open to the player's
    // level; -1 for none.
    static int32_t OpenZoneRow(const CUI_MovePVPZone& pvp) {
        for (size_t i = 0; i < pvp.Zones().size(); ++i) {
            const PVPZONE_ENTRY& zone = pvp.Zones()[i];
            if (zone.mapId != g_GameData.m_MapId &&
                CUI_MovePVPZone::IsOpenTo(zone, g_GameData.m_Level)) {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }

    // True once the step's screen has stood long enough and its picture was taken (once).
    static bool Pictured(Pilot& pilot, int& frames, const char* name) {
        return frames >= kSettledFrames * 2 || pilot.ShootOnceSettled(frames, name);
    }

    // Talks to the gate keeper (the character walks up to it and the dialogue opens), then
    // clicks the dialogue's travel entry. True once the board stands.
    bool TalkToGateKeeper(Pilot& pilot) {
        if (GateBoard() != nullptr) {
            return true;
        }
        if (!TalkToNpc(pilot, kGateKeeperKind, kGateKeeperTypeId)) {
            return false;
        }
        CNpcDialogue* dialogue = OpenDialogue();
        if (dialogue != nullptr && dialogue->m_nEntryCount >= kTravelEntry &&
            dialogue->m_Buttons[kTravelEntry].m_bEnabled != 0 &&
            dialogue->m_Buttons[kTravelEntry].m_fAlpha >= 1.0f &&
            Pictured(pilot, m_talkFrames, "gate-keeper-talk")) {
            pilot.Click(dialogue->m_Buttons[kTravelEntry]);
        }
        return false;
    }

    KeyToggle m_toggle;
    int m_frames = 0;
    int m_waited = 0;
    int m_talkFrames = 0;
    bool m_clicked = false;
    float m_from[2] = {};
    float m_kept[2] = {};
    uint32_t m_moneyBefore = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeTravelPart() {
    return std::make_unique<TravelPart>();
}

}  // namespace velmor::demopilot
