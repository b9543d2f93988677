// The war minimap. With the neighbour in the player's party (invited by the chat's party command
// when it is not), the zone's war map tab stands at the right edge; its click unfolds the map,
// which shows the neighbour's mark and the player's arrow. The pointer rests on the neighbour's
// mark, whose name box shows (picture "war-map"); a right click on the map pings the point: the
// server sends the ping back to the party and its ring grows there (picture "war-map-ping").
// The tab's collapse button folds the map again.

#include <cstdint>

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/map/war_minimap.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

// Where the ping goes: a point of the map's upper left quarter, away from the members' marks.
constexpr int32_t kPingX = 60, kPingY = 50;
// The ring's picture once it has grown to about half its size.
constexpr float kPingShotPhase = 0.5f;

// The map point of a member standing at (x, z) of the zone, as the window places its mark.
bool MemberPoint(const CWarMiniMapWindow& map, float x, float z, plat::PointerPosition& at) {
    const float size = static_cast<float>(g_WorldMgr.worldSize);
    if (size <= 0.0f) {
        return false;
    }
    const float side = static_cast<float>(CWarMiniMapWindow::kMapSize);
    at = {map.MapLeft() + static_cast<int32_t>(x / size * side),
          map.MapTop() + static_cast<int32_t>((size - z) / size * side)};
    return true;
}

class WarMapPart final : public RoadPart {
    enum Steps { kParty, kTab, kExpanded, kPinged, kCollapse };

public:
    PartStatus Step(Pilot& pilot, CCharacter&) override {
        if (At() == kParty) {
            if (m_invite.Reach(pilot)) {
                GoTo(kTab);
                return PartStatus::Running();
            }
            return Late() ? PartStatus::Failed("the neighbour in the party")
                          : PartStatus::Running();
        }
        CWarMiniMapWindow* map = ActiveWarMiniMap();
        if (map == nullptr || map->m_bShown == 0) {
            return Late() ? PartStatus::Failed("the zone's war map") : PartStatus::Running();
        }
        switch (At()) {
            case kTab:
                if (map->m_bExpanded != 0) {
                    SayF("war map: unfolded to %d x %d at %d, %d", map->m_nWidth, map->m_nHeight,
                         map->m_nX, map->m_nY);
                    m_frames = 0;
                    GoTo(kExpanded);
                    return PartStatus::Running();
                }
                if (m_frames++ == 0) {
                    SayF("war map: the tab at %d, %d", map->m_nX, map->m_nY);
                }
                if (m_frames % 30 == 2) {
                    pilot.Click(map->m_Expand);
                }
                return Late() ? PartStatus::Failed("the war map to unfold")
                              : PartStatus::Running();
            case kExpanded:
                return Expanded(pilot, *map);
            case kPinged:
                if (map->m_Pings.empty()) {
                    return Late() ? PartStatus::Failed("the server's ping on the war map")
                                  : PartStatus::Running();
                }
                if (map->m_Pings.front().phase < kPingShotPhase) {
                    return PartStatus::Running();
                }
                pilot.Shoot("war-map-ping");
                SayF("war map: ping at %d, %d of kind %d", map->m_Pings.front().x,
                     map->m_Pings.front().y, map->m_Pings.front().kind);
                m_frames = 0;
                GoTo(kCollapse);
                return PartStatus::Running();
            default:
                if (map->m_bExpanded == 0) {
                    Pilot::Say("war map: folded");
                    return PartStatus::Passed();
                }
                if (m_frames++ % 30 == 0) {
                    pilot.Click(map->m_Collapse);
                }
                return Late() ? PartStatus::Failed("the war map to fold") : PartStatus::Running();
        }
    }

private:
    // The pointer on the neighbour's mark for the picture, then the right click on the map.
    PartStatus Expanded(Pilot& pilot, CWarMiniMapWindow& map) {
        const PARTY_DATA* neighbour = nullptr;
        for (const PARTY_DATA* m : g_GameData.m_PartyList) {
            if (m != nullptr && m->memberId != g_GameData.m_CharId) {
                neighbour = m;
            }
        }
        plat::PointerPosition mark{};
        if (neighbour == nullptr || !MemberPoint(map, neighbour->x, neighbour->z, mark)) {
            return PartStatus::Failed("the neighbour's mark on the war map");
        }
        if (!m_marked) {
            pilot.Aim(mark);
            if (!pilot.ShootOnceSettled(m_frames, "war-map")) {
                return PartStatus::Running();
            }
            SayF("war map: %s's mark at %d, %d", neighbour->name, mark.x, mark.y);
            m_marked = true;
        }
        if (pilot.PointThenPress({map.MapLeft() + kPingX, map.MapTop() + kPingY}, true)) {
            SayF("war map: pinged at %d, %d", kPingX, kPingY);
            GoTo(kPinged);
        }
        return PartStatus::Running();
    }

    NeighbourInvite m_invite;
    int m_frames = 0;
    bool m_marked = false;
};

}  // namespace

std::unique_ptr<RoadPart> MakeWarMapPart() {
    return std::make_unique<WarMapPart>();
}

}  // namespace velmor::demopilot
