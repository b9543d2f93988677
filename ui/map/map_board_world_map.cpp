// The map board's world map: every zone of the world map file as a hot rectangle on one picture;
// a click opens the zone's map inside the board, the factions' home zones stay closed to the
// other faction, and the right button steps back.

#include <cstdio>
#include <cstring>

#include "app/render/render_device_text.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/map/map_board.h"

namespace {

// The texture path handed to Load for the pictures below; the file names that go with it are
// relative to it.
constexpr const char* kInterface = "data/interface";
constexpr int32_t kMsgWorldTitle = 5424;
constexpr int32_t kLabelY = 10;
constexpr int32_t kWarningY = 480;
// Half the width of the 16-pixel m_PartyMark, subtracted so that the mark sits centred on its
// point.
constexpr int32_t kOwnMarkHalf = 8;

// Appends two sprites for one zone, the picture first and its text second; map 21 gives
// "MiniMap/21" and "MiniMap/text/21". It only adds, so the caller has to empty the list first.
void AddZonePicture(CSpriteList& list, int32_t map) {
    char name[64];
    std::snprintf(name, sizeof name, "MiniMap/%d", map);
    list.Add(name, 0, 0, 0);
    std::snprintf(name, sizeof name, "MiniMap/text/%d", map);
    list.Add(name, 0, 0, 1);
}

}  // namespace

void CMapBoardWindow::LoadWorldMap() {
    char label[64];
    std::snprintf(label, sizeof label, "Minimap/wm_translucency");
    AppendCountrySuffixInPlace(label, sizeof label);
    // strncat's limit leaves out the terminating null, hence the extra minus one; a label too long
    // for the buffer is cut instead of overrunning it.
    std::strncat(label, ".tga", sizeof label - std::strlen(label) - 1);
    m_TranslucencyLabel.Load(kInterface, label, 128, 64);
    m_WorldPicture.Load(kInterface, "Minimap/wm_map.tga", 512, 512);
    m_WorldLetters.Load(kInterface, "Minimap/wm_letter.tga", 512, 512);
    m_WorldWarning.Load(kInterface, "Minimap/wm_warning.tga", 512, 32);
    m_bWarning = 0;
    LoadWorldMapConfig(m_WorldMap);
    const size_t count = m_WorldMap.zones.size();
    // Both image lists run parallel to m_WorldMap.zones and are indexed by zone, not by map
    // number, so they must be resized whenever the zones are reloaded.
    m_ZoneHighlights = std::vector<CSpriteImage>(count);
    m_ZoneLabels = std::vector<CSpriteImage>(count);
    for (size_t i = 0; i < count; ++i) {
        const int32_t map = m_WorldMap.zones[i].mapNum;
        // A zone without a map keeps its empty images, so the indices of the zones after it still
        // line up.
        if (map == -1) {
            continue;
        }
        char file[64];
        std::snprintf(file, sizeof file, "Minimap/wm_e%d.tga", map);
        m_ZoneHighlights[i].Load(kInterface, file, 0, 0);
        std::snprintf(file, sizeof file, "Minimap/wm_f%d.tga", map);
        m_ZoneLabels[i].Load(kInterface, file, 0, 0);
    }
}

// Switches the mode and drops hover, selection and warning in both directions, so a later return
// starts at the whole world picture. Without zones the mode cannot change at all.
void CMapBoardWindow::SetWorldMapMode(bool on) {
    if (m_WorldMap.zones.empty()) {
        return;
    }
    m_bWorldMapMode = on ? 1 : 0;
    m_nHovered = -1;
    m_nSelected = -1;
    m_bWarning = 0;
    // Set even when the mode goes off; this does no harm to the zone map, which draws m_ZoneName
    // instead.
    m_Title = GetMsg(kMsgWorldTitle);
}

void CMapBoardWindow::SelectWorldMapZone(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_WorldMap.zones.size()) {
        return;
    }
    const WORLD_MAP_ZONE& zone = m_WorldMap.zones[static_cast<size_t>(index)];
    if (zone.mapNum == -1) {
        return;
    }
    m_bWarning = 0;
    // A game master passes without the country test. A refused zone raises the warning and leaves
    // m_nSelected as it was, so the world picture stays up.
    if (g_GameData.m_IsGameMaster == 0 && !WorldMapZoneOpensFor(zone, g_GameData.m_Country)) {
        m_bWarning = 1;
        return;
    }
    m_SelectedZonePicture.Clear();
    AddZonePicture(m_SelectedZonePicture, zone.mapNum);
    m_Title = g_GameData.GetMapName(static_cast<uint16_t>(zone.mapNum));
    m_nSelected = index;
}

// Returns 1 when a button changed the mode, otherwise 0. While a zone picture is open the world
// button is the active one, and pressing it clears the selection and so leads back to the world
// picture.
int32_t CMapBoardWindow::UpdateWorldMapButtons() {
    if (m_ZoneMapButton.Update(m_nX, m_nY + 5) != 0) {
        SetWorldMapMode(false);
        return 1;
    }
    if (m_bWorldMapMode != 0 && m_nSelected < 0) {
        if (m_BackButton.Update(m_nX, m_nY + 5) != 0) {
            SetWorldMapMode(false);
            return 1;
        }
    } else if (m_WorldButton.Update(m_nX, m_nY + 5) != 0) {
        SetWorldMapMode(true);
        return 1;
    }
    return 0;
}

// Returns true when a mouse press was used up here. Right presses step back one level at a time:
// from an opened zone to the world picture, then from there to the zone map.
bool CMapBoardWindow::UpdateWorldMap() {
    if (m_WorldMap.zones.empty()) {
        return false;
    }
    const int32_t mx = MouseX();
    const int32_t my = MouseY();
    const bool inside = HitTest(mx, my) != 0;
    if (m_nSelected >= 0) {
        if (FreshRightPress() && inside) {
            SetWorldMapMode(true);
            return true;
        }
        return false;
    }
    if (FreshRightPress() && inside) {
        SetWorldMapMode(false);
        return true;
    }
    const int32_t previous = m_nHovered;
    // The zone rectangles are relative to the picture, so the window position and the picture
    // offset are taken off the mouse first.
    m_nHovered = inside ? FindWorldMapZone(m_WorldMap.zones, mx - m_nX - kPictureX,
                                           my - m_nY - kPictureY)
                        : -1;
    // The warning stays while the mouse rests on the refused zone and goes once it moves to
    // another zone or off them.
    if (m_bWarning != 0 && m_nHovered != previous) {
        m_bWarning = 0;
    }
    if (!FreshLeftPress() || m_nHovered < 0) {
        return false;
    }
    const WORLD_MAP_ZONE& zone = m_WorldMap.zones[static_cast<size_t>(m_nHovered)];
    // Clicking the player's own zone, when the board already holds that zone, returns to the live
    // zone map with its markers instead of opening the plain picture.
    if (zone.mapNum == static_cast<int32_t>(g_GameData.m_MapId) && m_nZoneId == zone.mapNum) {
        SetWorldMapMode(false);
    } else {
        SelectWorldMapZone(m_nHovered);
    }
    return true;
}

void CMapBoardWindow::DrawWorldMapButtons() {
    m_ZoneMapButton.DrawAt(m_nX, m_nY + 5);
    // Must test the same condition as UpdateWorldMapButtons, or the button shown would not be the
    // one that reacts.
    if (m_bWorldMapMode != 0 && m_nSelected < 0) {
        m_BackButton.DrawAt(m_nX, m_nY + 5);
    } else {
        m_WorldButton.DrawAt(m_nX, m_nY + 5);
    }
}

// Paints from back to front: world picture, hovered zone, own mark, letters, and the warning above
// them all. An opened zone replaces this whole stack, and only the title is shared.
void CMapBoardWindow::DrawWorldMap() {
    const int32_t ox = m_nX + kPictureX;
    const int32_t oy = m_nY + kPictureY;
    if (m_nSelected >= 0) {
        m_SelectedZonePicture.Draw(ox, oy);
    } else {
        m_WorldPicture.Draw(ox, oy);
        if (m_nHovered >= 0 && static_cast<size_t>(m_nHovered) < m_WorldMap.zones.size()) {
            const auto hovered = static_cast<size_t>(m_nHovered);
            const WORLD_MAP_ZONE& zone = m_WorldMap.zones[hovered];
            m_ZoneHighlights[hovered].Draw(ox + zone.imageX, oy + zone.imageY);
            m_ZoneLabels[hovered].Draw(ox, oy + kLabelY);
        }
        if (m_nZoneId == static_cast<int32_t>(g_GameData.m_MapId)) {
            for (const WORLD_MAP_ZONE& zone : m_WorldMap.zones) {
                if (zone.mapNum == m_nZoneId) {
                    // The centre of the click rectangle in whole pixels: left 100 and right 141
                    // give 100 + 41 / 2 = 120.
                    const int32_t cx = zone.clickLeft + (zone.clickRight - zone.clickLeft) / 2;
                    const int32_t cy = zone.clickTop + (zone.clickBottom - zone.clickTop) / 2;
                    m_PartyMark.DrawColored(plat::gfx::Color(AlphaByte()) << 24 | 0xFFFFFFu,
                                            ox + cx - kOwnMarkHalf, oy + cy - kOwnMarkHalf);
                    break;
                }
            }
        }
        m_WorldLetters.Draw(ox, oy);
        if (m_bWarning != 0) {
            m_WorldWarning.Draw(ox, oy + kWarningY);
        }
    }
    DrawTitle(m_Title, AlphaByte());
}
