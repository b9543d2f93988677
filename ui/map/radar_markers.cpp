// The radar's markers: the world-to-radar transform and every kind of marker on the disc, drawn
// in this order: monsters, facilities, obelisks and portals, quest marks, far quest ends, event
// areas, party members, union members, other players; the epic items come after the view arrow.
// The map board's filter checks hide facilities and quest marks only while the board exists.

#include <algorithm>
#include <cmath>

#include "app/program/program_state.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "tables/excelxml/excel_xml_data.h"
#include "ui/map/map_board.h"
#include "ui/map/map_filters.h"
#include "ui/map/radar.h"
#include "ui/social/union_party_slots.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kMainQuestTint = 0xffff0000u;
constexpr int32_t kSmall = 16, kLarge = 32;
// At player level 40 a mark of level 34 counts as low and one of level 35 does not.
constexpr int64_t kLowQuestGap = 5;
constexpr uint16_t kNoQuestMarksMap = 60;
constexpr uint16_t kNoObeliskMaps[] = {68, 69, 75, 76};
constexpr uint16_t kNoObeliskStateMaps[] = {105, 108};
constexpr uint16_t kNoPortalFirstMap = 100, kNoPortalLastMap = 120;
// The rim: arrows at 57 pixels, member icons at 45, event areas between 59 and 65.
constexpr float kRimArrow = 57.0f, kRimIcon = 45.0f, kEventInner = 59.0f;
// Far quest ends: 150 pixels out, clamped to 85, around (111, 102).
constexpr float kFarQuestReach = 150.0f, kFarQuestClamp = 85.0f;
constexpr int32_t kFarQuestX = 111, kFarQuestY = 102;

// std::round takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3; a bare cast would cut
// both towards zero and pull markers to the centre.
int32_t RoundAway(float value) { return static_cast<int32_t>(std::round(value)); }

bool OneOf(uint16_t map, std::initializer_list<uint16_t> maps) {
    return std::find(maps.begin(), maps.end(), map) != maps.end();
}

// A board check; every marker shows while there is no board.
bool BoardCheck(int32_t check) {
    return ActiveMapBoard() == nullptr || MapFilters().IsOn(check);
}

// The scene's state is read, never stepped: the quest marks show in the game itself only.
bool QuestScene() {
    return g_SceneState == kSceneInGame && g_GameData.m_MapId != kNoQuestMarksMap;
}

}  // namespace

// Turns the gap between a world point and the player into whole radar pixels, dx to the right and
// dy upwards, which is why the drawing code subtracts dy. The gap is first taken as a fraction of
// the map's size: 100 units on a map of 1000 at zoom 0.5 give a tenth of kZoneMapSize divided by
// 0.5, so a fifth of it. A smaller zoom spreads the markers further out.
RadarOffset RadarWorldToRadar(const ZoneMapFrame& frame, float zoom, float wx, float px, float wz,
                              float pz) {
    RadarOffset out;
    const float size = frame.mapSize;
    // Guards the divisions below. A dungeon frame uses its own scales instead of the zoom, yet it
    // too is refused when the zoom is not positive.
    if (size == 0.0f || zoom <= 0.0f) {
        return out;
    }
    float dx, dy;
    if (frame.dungeon) {
        dx = (wx - px) / size * frame.scaleX;
        dy = (wz - pz) / size * frame.scaleY;
    } else {
        const float picture = static_cast<float>(kZoneMapSize);
        dx = (wx - px) / size * picture / zoom;
        dy = (wz - pz) / size * picture / zoom;
    }
    out.dx = RoundAway(dx);
    out.dy = RoundAway(dy);
    // Measured from the rounded offsets, so range tests agree with the pixels drawn: 3 and 4 give
    // 5. A point that rounds to the centre gives 0 and must not be divided by.
    out.distance = std::sqrt(static_cast<float>(out.dx) * static_cast<float>(out.dx) +
                             static_cast<float>(out.dy) * static_cast<float>(out.dy));
    return out;
}

RadarOffset CRaderWindow::WorldToRadar(float wx, float px, float wz, float pz) const {
    return RadarWorldToRadar(RadarZoneFrame(), m_Zoom, wx, px, wz, pz);
}

void CRaderWindow::BuildFacilityMarkers() {
    // The leading :: picks the free function; without it the name would find this member, which
    // takes no arguments.
    m_Facilities = ::BuildFacilityMarkers(g_WorldMgr.areaData.get(), g_GameData.m_NpcFile);
}

void CRaderWindow::DrawMarkerAt(const CSpriteImage& image, int32_t size, const RadarOffset& at,
                                uint32_t colour) const {
    // The position is the image's top left corner, so half the size comes off both ways: with size
    // 16, dx 10 and dy 20 the corner lies 2 right of the centre and 28 above it.
    image.DrawColored(colour, m_nX + kCentreX + at.dx - size / 2,
                      m_nY + kCentreY - at.dy - size / 2);
}

// Puts an arrow and, inside it, the party icon along the member's direction. The distance divides
// the offsets, so it must be above zero; DrawMember checks that first. An offset of 60, 80 has the
// direction 0.6, 0.8, which puts the arrow 34.2 right and 45.6 up and the icon's centre 27 right
// and 36 up.
void CRaderWindow::DrawRimMember(const RadarOffset& at) {
    const float ux = static_cast<float>(at.dx) / at.distance;
    const float uy = static_cast<float>(at.dy) / at.distance;
    float corners[8];
    // With x given before y, the angle starts at straight up and grows clockwise: up gives 0,
    // right a quarter turn.
    RadarRotatedCorners(4.0f, 6.0f, std::atan2(ux, uy), corners);
    m_RimArrow.DrawQuadColored(kWhite, static_cast<float>(m_nX + kCentreX) + kRimArrow * ux,
                               static_cast<float>(m_nY + kCentreY) - kRimArrow * uy, corners);
    m_PartyIcon.DrawColored(kWhite,
                            static_cast<int32_t>(static_cast<float>(m_nX + kCentreX) +
                                                 kRimIcon * ux - kSmall / 2),
                            static_cast<int32_t>(static_cast<float>(m_nY + kCentreY) -
                                                 kRimIcon * uy - kSmall / 2));
}

void CRaderWindow::DrawMember(float x, float z) {
    const RadarOffset at = WorldToRadar(x, m_PlayerX, z, m_PlayerZ);
    if (at.distance < kMarkerRadius) {
        DrawMarkerAt(m_PartyIcon, kSmall, at);
    } else if (at.distance > 0.0f) {
        DrawRimMember(at);
    }
}

void CRaderWindow::DrawQuestMarks() {
    const auto player = static_cast<int64_t>(g_GameData.m_Level);
    std::vector<RadarOffset> ends;
    for (const MAP_MARK* mark : g_GameData.m_MapMarks) {
        if (mark == nullptr) {
            continue;
        }
        const RadarOffset at = WorldToRadar(mark->x, m_PlayerX, mark->z, m_PlayerZ);
        if (at.distance >= kMarkerRadius) {
            continue;
        }
        if (mark->start == 0) {
            if (BoardCheck(kFilterQuestEnd)) {
                DrawMarkerAt(m_QuestEnd, kSmall, at);
            }
            // Kept even when the filter hid the mark, since the second pass makes the same check.
            ends.push_back(at);
            continue;
        }
        // Signed 64-bit values keep the subtraction from wrapping: at player level 3 the limit is
        // -2, so a level 0 quest is not low.
        if (static_cast<int64_t>(mark->level) < player - kLowQuestGap) {
            if (BoardCheck(kFilterQuestLow)) {
                DrawMarkerAt(m_QuestLow, kSmall, at);
            }
        } else if (BoardCheck(kFilterQuestStart)) {
            DrawMarkerAt(m_QuestStart, kSmall, at);
        }
        // The tinted mark goes over the plain or low one at the same spot and has no filter check
        // of its own.
        if (g_ExcelXmlData.m_MainQuests.count(mark->questId) != 0) {
            DrawMarkerAt(m_QuestStart, kSmall, at, kMainQuestTint);
        }
    }
    // End marks again, over everything the first pass drew.
    if (BoardCheck(kFilterQuestEnd)) {
        for (const RadarOffset& at : ends) {
            DrawMarkerAt(m_QuestEnd, kSmall, at);
        }
    }
}

// Each group is painted over the earlier ones, so moving a block changes which icon stays visible
// where markers overlap.
void CRaderWindow::DrawMarkers() {
    const uint16_t map = g_GameData.m_MapId;
    // 1. Monsters.
    if ((m_Filter & kRadarShowMonsters) != 0) {
        for (const auto& [id, monster] : g_WorldMgr.monsters.Items()) {
            const RadarOffset at =
                WorldToRadar(monster->position.x, m_PlayerX, monster->position.z, m_PlayerZ);
            if (at.distance < kMarkerRadius) {
                DrawMarkerAt(m_MonsterIcon, kSmall, at);
            }
        }
    }
    // 2. Facilities.
    if (m_Facilities.empty()) {
        // An empty list is the signal to build, so a map that yields no markers asks again on each
        // call.
        BuildFacilityMarkers();
    }
    for (const MAP_MARKER& marker : m_Facilities) {
        // The range test comes first because the kind then picks both the filter check and the
        // image in m_FacilityImages.
        if (marker.kind < 0 || marker.kind >= kFacilityKindCount ||
            !BoardCheck(FacilityFilterCheck(marker.kind))) {
            continue;
        }
        const RadarOffset at = WorldToRadar(static_cast<float>(marker.x), m_PlayerX,
                                            static_cast<float>(marker.z), m_PlayerZ);
        if (at.distance < kMarkerRadius) {
            DrawMarkerAt(m_FacilityImages[marker.kind], kSmall, at);
        }
    }
    // 3. Obelisks and portals.
    if (!OneOf(map, {kNoObeliskMaps[0], kNoObeliskMaps[1], kNoObeliskMaps[2], kNoObeliskMaps[3]})) {
        const bool obelisks = !OneOf(map, {kNoObeliskStateMaps[0], kNoObeliskStateMaps[1]});
        // Both ends belong to the range. Map 110 shows obelisks but no portals; 105 and 108 lie in
        // the range too, so they show neither.
        const bool portals = map < kNoPortalFirstMap || map > kNoPortalLastMap;
        for (const auto& [id, obelisk] : g_GameData.m_Obelisks) {
            if (obelisk == nullptr) {
                continue;
            }
            const uint8_t state = obelisk->ownerCode;
            const CSpriteImage* image = nullptr;
            // Codes 0 to 2 index the obelisk images and 101 to 103 share the one portal image;
            // with other codes the image stays null and nothing is drawn.
            if (state <= 2 && obelisks) {
                image = &m_Obelisks[state];
            } else if (state >= 101 && state <= 103 && portals) {
                image = &m_Portal;
            }
            const RadarOffset at = WorldToRadar(ObeliskX(*obelisk), m_PlayerX, ObeliskZ(*obelisk), m_PlayerZ);
            if (image != nullptr && at.distance < kMarkerRadius) {
                DrawMarkerAt(*image, kLarge, at);
            }
        }
    }
    // This also gates the event areas of step 6, not just the quest marks.
    if (QuestScene()) {
        // 4. Quest marks within the disc.
        DrawQuestMarks();
        // 5. Quest ends beyond it, pinned toward the rim.
        for (const MAP_MARK* mark : g_GameData.m_MapMarks) {
            if (mark == nullptr || mark->start != 0) {
                continue;
            }
            const RadarOffset at = WorldToRadar(mark->x, m_PlayerX, mark->z, m_PlayerZ);
            if (at.distance <= kMarkerRadius) {
                continue;
            }
            const float ux = static_cast<float>(at.dx) / at.distance;
            const float uy = static_cast<float>(at.dy) / at.distance;
            // The clamp turns the circle into a square. The larger direction component is about
            // 0.7 or more, so 150 times it passes 85 and the icon lands on an edge: 0.28, 0.96
            // gives 42 across and -144, clamped to -85, on the screen's y axis.
            const float ox = std::clamp(kFarQuestReach * ux, -kFarQuestClamp, kFarQuestClamp);
            const float oy = std::clamp(-kFarQuestReach * uy, -kFarQuestClamp, kFarQuestClamp);
            m_QuestEnd.DrawColored(
                kWhite, static_cast<int32_t>(static_cast<float>(m_nX + kFarQuestX) + ox) - kSmall / 2,
                static_cast<int32_t>(static_cast<float>(m_nY + kFarQuestY) + oy) - kSmall / 2);
        }
        // 6. Running events' areas, on the rim only.
        for (const RUNNING_EVENT_AREA& event : g_GameData.m_RunningEvents) {
            if (event.active == 0) {
                continue;
            }
            for (const auto& position : event.positions) {
                const RadarOffset at = WorldToRadar(position[0], m_PlayerX, position[2], m_PlayerZ);
                if (at.distance > kEventInner && at.distance < kMarkerRadius) {
                    DrawMarkerAt(m_EventArea, kSmall, at);
                }
            }
        }
    }
    // 7 and 8. Party members, then the own union group.
    const auto member = [&](const PARTY_DATA* m) {
        // Members on another map are left out, since their coordinates belong to that map.
        if (m != nullptr && m->memberId != g_GameData.m_CharId && m->map == map) {
            DrawMember(m->x, m->z);
        }
    };
    const uint32_t firstSlot = static_cast<uint32_t>(g_GameData.m_UnionGroup) * kUnionGroupSize;
    if ((m_Filter & kRadarShowParty) != 0) {
        for (const PARTY_DATA* m : g_GameData.m_PartyList) {
            member(m);
        }
        if (g_GameData.m_InUnion != 0) {
            for (uint32_t slot = firstSlot; slot < firstSlot + kUnionGroupSize; ++slot) {
                member(g_GameData.m_PartyMap.Find(slot));
            }
        }
    }
    // 9. Other players of the player's faction outside the party and the union group.
    if ((m_Filter & kRadarShowPlayers) != 0) {
        // Tells whether the id is in the party or the own union group. It ignores kRadarShowParty,
        // so with that filter off members do not turn up as other players instead.
        const auto grouped = [&](uint32_t id) {
            for (const PARTY_DATA* m : g_GameData.m_PartyList) {
                if (m != nullptr && m->memberId == id) {
                    return true;
                }
            }
            if (g_GameData.m_InUnion != 0) {
                for (uint32_t slot = firstSlot; slot < firstSlot + kUnionGroupSize; ++slot) {
                    const PARTY_DATA* m = g_GameData.m_PartyMap.Find(slot);
                    if (m != nullptr && m->memberId == id) {
                        return true;
                    }
                }
            }
            return false;
        };
        const CCharacter* me = g_WorldMgr.myCharacter;
        for (const auto& [id, character] : g_WorldMgr.characters.Items()) {
            const CCharacter& c = *character;
            // The walk through the party and union lists stands last, so it runs only for
            // characters the cheaper tests let through.
            if (&c == me || c.stealth != 0 || c.country != m_Faction || grouped(c.objectId)) {
                continue;
            }
            const RadarOffset at = WorldToRadar(c.position[0], m_PlayerX, c.position[2], m_PlayerZ);
            if (at.distance <= kMarkerRadius) {
                DrawMarkerAt(m_PlayerIcon, kSmall, at);
            }
        }
    }
}

void CRaderWindow::DrawEpicItems() {
    const uint32_t now = plat::Milliseconds();
    for (const auto& [id, entry] : g_WorldMgr.epicFocus.Items()) {
        CWorldMgr::_EpicFocusInfo& info = *entry;
        const RadarOffset at =
            WorldToRadar(info.position.x, m_PlayerX, info.position.z, m_PlayerZ);
        // An entry off the disc keeps its old lastTick; on its return the whole absence is added
        // at once, and a long one restarts the ring.
        if (at.distance >= kMarkerRadius) {
            continue;
        }
        const float cx = static_cast<float>(m_nX + kCentreX + at.dx);
        const float cy = static_cast<float>(m_nY + kCentreY - at.dy);
        // The ring grows from nothing to the image's full width as phase goes from 0 to 1, and is
        // drawn first so that the item icon stays on top.
        const float ring = m_EpicRing.m_fWidth * info.phase;
        m_EpicRing.DrawRegion(cx - ring / 2.0f, cy - ring / 2.0f, ring, ring, 0.0f, 1.0f, 0.0f,
                              1.0f, kWhite);
        DrawMarkerAt(m_EpicItem, kSmall, at);
        // The first draw only notes the time, having no earlier tick to measure from. After that a
        // second adds 1 to phase: 0.9 and a gap of 200 ms give 1.1, which goes back to 0 below.
        if (info.lastTick != 0) {
            info.phase += static_cast<float>(now - info.lastTick) / 1000.0f;
        }
        info.lastTick = now;
        if (info.phase >= 1.0f) {
            info.phase = 0.0f;
        }
    }
}
