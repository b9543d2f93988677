// The map: the map board opened by its key (picture "map-board": the zone's picture and the
// player's mark), closed by the key again; then the radar zoomed in to its least and pictured
// ("radar") with what it marks.

#include "app/settings/settings.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/framework/window/button.h"
#include "ui/map/map_board.h"
#include "ui/map/radar.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

// Step is a small state machine: At() names the stage, GoTo moves it on, and Running hands control
// back until the next call. The board must open, be pictured and close again before Radar takes
// over for the rest of the part. The stages share one key toggle and one picture counter, so the
// counter is put back to zero between the two pictures. What is said comes from the same window
// fields and world tables the client holds, so the text can be checked against the pictures.
class MapPart final : public RoadPart {
public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        enum { kOpenBoard, kCloseBoard, kRadar };
        // Tested before the board is looked up, so the radar stage doesn't depend on a map board
        // being there.
        if (At() == kRadar) {
            return Radar(pilot, me);
        }
        CMapBoardWindow* board = ActiveMapBoard();
        if (board == nullptr) {
            return PartStatus::Failed("a map board");
        }
        const bool shown = board->m_bShown != 0;
        // Closing is handled first; what follows this block is the opening stage.
        if (At() == kCloseBoard) {
            // The toggle is asked before Late(), so a board that has closed by the last moment
            // still counts as closed.
            if (m_toggle.Reach(pilot, shown, false, kMapBinding)) {
                Pilot::Say("map board closed");
                GoTo(kRadar);
                return PartStatus::Running();
            }
            return Late() ? PartStatus::Failed("the map board to close by its key")
                          : PartStatus::Running();
        }
        if (!m_toggle.Reach(pilot, shown, true, kMapBinding)) {
            return Late() ? PartStatus::Failed("the map board to open by its key")
                          : PartStatus::Running();
        }
        // The pointer is moved aside before the picture is taken.
        pilot.Aim(Beside());
        if (!pilot.ShootOnceSettled(m_frames, "map-board")) {
            return PartStatus::Running();
        }
        // The radar's picture uses the same counter, so it has to start from zero again.
        m_frames = 0;
        // Only world x and z go in, as the height has no place on a flat map. The result is
        // counted from the picture's corner, not the screen's: with the picture at 120, 80 and a
        // mark of 30, 40 the player is said to be at 150, 120.
        const ZoneMapPixel mark = board->MapToPixel(me.position[0], me.position[2]);
        const int32_t pictureX = board->m_nX + CMapBoardWindow::kPictureX;
        const int32_t pictureY = board->m_nY + CMapBoardWindow::kPictureY;
        SayF(
            "map board at %d, %d: zone %d picture at %d, %d, player at %.1f, %.1f marked at %d, "
            "%d",
            board->m_nX, board->m_nY, board->m_nZoneId, pictureX, pictureY, me.position[0],
            me.position[2], pictureX + mark.x, pictureY + mark.z);
        GoTo(kCloseBoard);
        return PartStatus::Running();
    }

private:
    PartStatus Radar(Pilot& pilot, const CCharacter& me) {
        CRaderWindow* radar = ActiveRadar();
        if (radar == nullptr) {
            return PartStatus::Failed("a radar");
        }
        // Checked on each call, so a radar hidden during the zooming is brought back before
        // anything else goes on.
        if (!m_toggle.Reach(pilot, radar->m_bShown != 0, true, kRadarBinding)) {
            return Late() ? PartStatus::Failed("the radar to show") : PartStatus::Running();
        }
        // Zoomed in first (the button held down until the zoom stands at its least), so that the
        // things round the player stand apart.
        if (radar->m_Zoom > CRaderWindow::kMinZoom) {
            if (Late()) {
                return PartStatus::Failed("the radar's least zoom");
            }
            const CButton& zoomIn = radar->m_Buttons[CRaderWindow::kZoomIn];
            // The middle of the button's hit area: a button at x 200 with a hit width of 16 is
            // aimed at 208.
            pilot.Aim(
                {zoomIn.m_nX + zoomIn.m_nHitWidth / 2, zoomIn.m_nY + zoomIn.m_nHitHeight / 2});
            // The first call only aims; the hold starts with the next one, when the pointer has
            // already been sent to the button.
            if (m_zooming) {
                pilot.HoldLeft();
            }
            m_zooming = true;
            return PartStatus::Running();
        }
        // Set only if zooming was needed, so this is said once, and not at all when the zoom
        // already stood at its least.
        if (m_zooming) {
            m_zooming = false;
            SayF("radar zoomed in to %.2f", radar->m_Zoom);
        }
        pilot.Aim(Beside());
        if (!pilot.ShootOnceSettled(m_frames, "radar")) {
            return PartStatus::Running();
        }
        // Said in the call that finishes the picture, so that the list and the picture show nearly
        // the same moment.
        SayMarks(*radar, me);
        return PartStatus::Passed();
    }

    // Where the radar marks the player's own point, the monsters, the NPC's services and the
    // other players around (in its drawing order).
    static void SayMarks(const CRaderWindow& radar, const CCharacter& me) {
        const float px = me.position[0], pz = me.position[2];
        const int32_t cx = radar.m_nX + CRaderWindow::kCentreX;
        const int32_t cy = radar.m_nY + CRaderWindow::kCentreY;
        SayF("radar at %d, %d: zone %d, player at %.1f, %.1f, zoom %.2f, centre %d, %d", radar.m_nX,
             radar.m_nY, radar.m_nZoneId, px, pz, radar.m_Zoom, cx, cy);
        // Says one mark if it lies within the marker radius. The flag settles the edge itself:
        // with a radius of 50, a thing at exactly 50 is said for players (inclusive) but not for
        // monsters or services.
        const auto mark = [&](const char* what, uint32_t id, float wx, float wz, bool inclusive) {
            // The arguments go in pairs by axis: the thing's x, the player's x, then both z
            // values.
            const RadarOffset at = radar.WorldToRadar(wx, px, wz, pz);
            if (at.distance > CRaderWindow::kMarkerRadius ||
                (!inclusive && at.distance >= CRaderWindow::kMarkerRadius)) {
                return;
            }
            // Screen y grows downward while dy grows upward, so dy is taken away: a centre at y
            // 100 and a dy of 12 give 88.
            SayF("radar marks %s %u at %d, %d (world %.1f, %.1f)", what, id, cx + at.dx, cy - at.dy,
                 wx, wz);
        };
        if ((radar.m_Filter & kRadarShowMonsters) != 0) {
            for (auto& [id, monster] : g_WorldMgr.monsters.Items()) {
                mark("monster", id, monster->position.x, monster->position.z, false);
            }
        }
        for (const MAP_MARKER& service : radar.m_Facilities) {
            // Services have their own filter for each kind, apart from the m_Filter bits. The
            // number said is the kind, so two services of one kind differ only by their place.
            if (MapFilters().IsOn(FacilityFilterCheck(service.kind))) {
                mark("service", static_cast<uint32_t>(service.kind), static_cast<float>(service.x),
                     static_cast<float>(service.z), false);
            }
        }
        if ((radar.m_Filter & kRadarShowPlayers) != 0) {
            for (const auto& [id, character] : g_WorldMgr.characters.Items()) {
                const CCharacter& c = *character;
                bool grouped = false;
                // Party places can be null, so each is tested before its member id is read.
                for (const PARTY_DATA* m : g_GameData.m_PartyList) {
                    grouped = grouped || (m != nullptr && m->memberId == c.objectId);
                }
                // The player is told apart by address, which is why c must stay a reference to the
                // stored character and not a copy. Characters in stealth, of another country than
                // the radar's, or in the party are left out.
                if (&c != &me && c.stealth == 0 && c.country == radar.m_Faction && !grouped) {
                    mark("player", c.objectId, c.position[0], c.position[2], true);
                }
            }
        }
    }

    // Serves the board's key first and the radar's key after it.
    KeyToggle m_toggle;
    bool m_zooming = false;
    int m_frames = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeMapPart() {
    return std::make_unique<MapPart>();
}

}  // namespace velmor::demopilot
