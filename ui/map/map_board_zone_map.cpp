// The map board's zone mode: the zone picture and its markers, and the render target through
// which the soft area marks are laid over the picture when the marker effect is there.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/program/program_state.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "asset/asset_access.h"
#include "platform/core/clock.h"
#include "platform/gfx/effect_compiler.h"
#include "state/game_data.h"
#include "tables/excelxml/excel_xml_data.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/map/map_board.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

using plat::gfx::Color;

namespace {

constexpr Color kWhite = 0xFFFFFFFFu;
constexpr Color kLowAreaColour = 0xffcc8ec4;
constexpr Color kHighAreaColour = 0xffc24e85;
// This and the three colours after it carry no alpha byte; WithAlpha supplies it when they are
// drawn.
constexpr Color kTitleColour = 0x2b1200;
constexpr Color kMainQuestColour = 0xff0000;
constexpr Color kQuestEndColour = 0xffffff;
constexpr Color kQuestEndBlinkColour = 0xff3333;
constexpr uint64_t kMaxEffectBytes = 1u << 20;
// A start this many levels or fewer below the player is a normal start.
constexpr int64_t kLowQuestGap = 5;
constexpr uint16_t kNoQuestMarksMap = 60;
// On these maps DrawObelisks draws nothing, whatever the state.
constexpr uint16_t kNoObeliskMaps[] = {68, 69, 75, 76};
// Here only the states 0 to 2 are left out; both maps also lie in the portal range below, so in
// effect they show no obelisk marks either.
constexpr uint16_t kNoObeliskStateMaps[] = {105, 108};
// Both ends belong to the range.
constexpr uint16_t kNoPortalFirstMap = 100, kNoPortalLastMap = 120;
constexpr int32_t kMarkSize = 16;
constexpr int32_t kLargeMarkSize = 32;
constexpr int32_t kUnionGroupSize = 6;

// Replaces the colour's own alpha instead of mixing with it: alpha 128 and 0xFFFFFFFF give
// 0x80FFFFFF. Without the mask the old alpha bits would be ORed into the new ones.
Color WithAlpha(uint8_t alpha, Color rgb) { return Color(alpha) << 24 | (rgb & 0xFFFFFFu); }

// The scene hook of that name steps the in-game scene; the board only asks which scene runs.
bool InGameScene() {
    return g_SceneState == kSceneInGame;
}

bool OneOf(uint16_t map, std::initializer_list<uint16_t> maps) {
    for (const uint16_t m : maps) {
        if (m == map) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The player's level is read at this moment, so the split into low and high areas stays as built
// until the next call.
void CMapBoardWindow::BuildMonsterMarkers() {
    m_MonsterMarkers = BuildMonsterAreaMarkers(g_WorldMgr.areaData.get(), g_GameData.m_Level,
                                               g_GameData.m_DataFile);
}

void CMapBoardWindow::BuildNpcMarkers() {
    m_FacilityMarkers = BuildFacilityMarkers(g_WorldMgr.areaData.get(), g_GameData.m_NpcFile);
}

ZoneMapPixel CMapBoardWindow::MapToPixel(float x, float z) const {
    // The leading :: reaches the free function; without it the name would resolve to this
    // two-argument member and the call would not compile.
    return ::MapToPixel(CurrentZoneMapFrame(), x, z);
}

// Sets up the soft area marks in order: shader 2.0 support, the render target, the gradation
// sprite, the effect. An early return loads no gradation, and without one DrawAreaMarks falls back
// to plain sprites.
void CMapBoardWindow::CreateMarkerTarget() {
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr ||
        device->GetCaps().pixelShaderVersion < plat::gfx::ShaderVersion{2, 0}) {
        return;
    }
    CreateRenderTarget();
    if (!m_pMarkerTarget) {
        return;
    }
    m_Gradation.Load("data/interface", "Rader/monster_mark_gradation.tga", 8, 8);
    LoadMapEffect();
}

// Replaces only the target and its surface; the gradation sprite and the effect stay as they are,
// so the target can be rebuilt alone.
void CMapBoardWindow::CreateRenderTarget() {
    ReleaseRenderTarget();
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    m_pMarkerTarget = device->CreateTexture(kMarkerTargetSize, kMarkerTargetSize, 1,
                                            plat::gfx::usage::RenderTarget,
                                            plat::gfx::Format::A8R8G8B8, plat::gfx::Pool::Default);
    if (m_pMarkerTarget) {
        m_pMarkerSurface = m_pMarkerTarget->GetSurfaceLevel(0);
    }
    // Keeps texture and surface together, both present or both null, since the drawing renders
    // into the one and then samples the other.
    if (!m_pMarkerSurface) {
        m_pMarkerTarget.Reset();
    }
}

void CMapBoardWindow::ReleaseRenderTarget() {
    m_pMarkerSurface.Reset();
    m_pMarkerTarget.Reset();
}

void CMapBoardWindow::LoadMapEffect() {
    // Dropped before the file is read, so a failed load leaves no effect rather than an old one.
    m_pMarkerEffect.Reset();
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    std::string source;
    if (device == nullptr || !ReadAssetText(kEffectFile, source, kMaxEffectBytes)) {
        return;
    }
    std::string errors;
    m_pMarkerEffect = plat::gfx::CompileArchiveEffect(device, kEffectFile, source, &errors);
}

// Centres the image on a world position. The size only shifts the origin and does not scale the
// picture, so it must match the sprite: with size 16, pixel 100 puts the left edge at 92 within
// the picture.
void CMapBoardWindow::DrawMarker(const CSpriteImage& image, int32_t size, float x, float z,
                                 Color colour) const {
    const ZoneMapPixel p = MapToPixel(x, z);
    image.DrawColored(colour, m_nX + kPictureX + p.x - size / 2,
                      m_nY + kPictureY + p.z - size / 2);
}

// A deadline of 0 means that blink is off. The next flip is counted from now, so after a long
// pause with the board closed the phase flips once instead of catching up.
void CMapBoardWindow::AdvanceBlinks() {
    const uint32_t now = plat::Milliseconds();
    if (m_TrackerBlinkDeadline != 0 && now >= m_TrackerBlinkDeadline) {
        m_TrackerPhase ^= 1;
        m_TrackerColour = m_TrackerPhase != 0 ? kTrackerBlinkColour : kTrackerColour;
        m_TrackerBlinkDeadline = now + kBlinkMs;
    }
    if (m_QuestEndBlinkDeadline != 0 && now >= m_QuestEndBlinkDeadline) {
        m_QuestEndPhase ^= 1;
        m_QuestEndBlinkDeadline = now + kBlinkMs;
    }
}

// Paints the zone from back to front: picture, area marks, facilities, title, obelisks, quest and
// event marks, party members, and the player's arrow on top.
void CMapBoardWindow::DrawZoneMap() {
    const uint8_t alpha = AlphaByte();
    const int32_t ox = m_nX + kPictureX;
    const int32_t oy = m_nY + kPictureY;
    const bool hidden = IsZoneMapHidden(g_GameData.m_MapId, g_WorldMgr.isDungeon != 0);
    // Both cases draw the picture with black as its colour. A hidden map ends there, without title
    // or markers, while a zone that merely lacks its texture still gets them.
    if (hidden || !g_WorldMgr.zoneMapTexture) {
        m_ZonePicture.DrawColored(WithAlpha(alpha, 0), ox, oy);
        if (hidden) {
            return;
        }
    } else {
        m_ZonePicture.DrawColored(WithAlpha(alpha, kWhite), ox, oy);
    }
    // Runs before the marks are drawn, so they use the colours of the phase just reached.
    AdvanceBlinks();
    DrawAreaMarks(alpha);
    DrawFacilityMarkers();
    DrawTitle(m_ZoneName, alpha);
    DrawObelisks(alpha);
    if (InGameScene() && g_GameData.m_MapId != kNoQuestMarksMap) {
        DrawQuestMarks(alpha);
        DrawEventAreas(alpha);
    }
    DrawMembers(alpha);
    DrawArrow(alpha);
}

// Takes the effect path when it is ready and otherwise places a fixed sprite for each area. Both
// paths obey the same four filter checks, so a change to the filtering belongs in both.
void CMapBoardWindow::DrawAreaMarks(uint8_t alpha) {
    if (HasMarkerEffect() && m_Gradation.IsLoaded()) {
        DrawAreaMarksThroughEffect(alpha);
        return;
    }
    const MapFilterSet& filters = MapFilters();
    if (filters.IsOn(kFilterQuestTargets)) {
        for (const QUEST_TARGET_AREA* area : g_GameData.m_MapMarks2) {
            if (area != nullptr) {
                DrawMarker(m_MonsterShow, kMarkSize, static_cast<float>(area->values[0]),
                           static_cast<float>(area->values[1]), kWhite);
            }
        }
    }
    if (filters.IsOn(kFilterEventAreas)) {
        for (const EVENT_TARGET_MARKER& marker : g_GameData.m_EventTargetMarkers) {
            DrawMarker(m_MonsterShow, kMarkSize, marker.monsterX, marker.monsterZ, kWhite);
        }
    }
    for (const MAP_MARKER& marker : m_MonsterMarkers) {
        // Whatever is not the low kind counts as high here, whereas the effect path draws just the
        // two named kinds.
        const bool low = marker.kind == kMonsterAreaLow;
        if (filters.IsOn(low ? kFilterMonsterLow : kFilterMonsterHigh)) {
            DrawMarker(low ? m_MonsterShowLow : m_MonsterShowHigh, kMarkSize,
                       static_cast<float>(marker.x), static_cast<float>(marker.z), kWhite);
        }
    }
}

// Paints the marks small into the render target, then stretches that over the zone picture through
// the shader. m_pMarkerEffect and the target must exist, as the effect is dereferenced;
// DrawAreaMarks asks HasMarkerEffect before calling.
void CMapBoardWindow::DrawAreaMarksThroughEffect(uint8_t alpha) {
    (void)alpha;
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    // The current target is kept and put back after the marks; otherwise the rest of the frame
    // would be drawn into the marker surface.
    const plat::gfx::Ref<plat::gfx::ISurface> previous = device->GetRenderTarget(0);
    device->SetRenderTarget(0, m_pMarkerSurface.Get());
    // Sets each texel to alpha 0; without it the marks of earlier frames would pile up.
    device->Clear({}, plat::gfx::clear::Target, 0x00ffffff, 1.0f, 0);
    const MapFilterSet& filters = MapFilters();
    const auto mark = [&](float x, float z, Color colour) {
        const ZoneMapPixel p = MapToPixel(x, z);
        // The target works at a quarter of the map's scale, and the 8-pixel gradation is centred
        // by taking off 4: pixel 200 becomes 50, with the sprite's left edge at 46.
        m_Gradation.DrawColored(colour, p.x / 4 - 4, p.z / 4 - 4);
    };
    // One pass per kind, so high areas lie over low ones whatever their order in the list. Quest
    // targets and event targets follow on top.
    for (const int32_t kind : {kMonsterAreaLow, kMonsterAreaHigh}) {
        const bool low = kind == kMonsterAreaLow;
        if (!filters.IsOn(low ? kFilterMonsterLow : kFilterMonsterHigh)) {
            continue;
        }
        for (const MAP_MARKER& marker : m_MonsterMarkers) {
            if (marker.kind == kind) {
                mark(static_cast<float>(marker.x), static_cast<float>(marker.z),
                     low ? kLowAreaColour : kHighAreaColour);
            }
        }
    }
    if (filters.IsOn(kFilterQuestTargets)) {
        for (const QUEST_TARGET_AREA* area : g_GameData.m_MapMarks2) {
            if (area != nullptr) {
                mark(static_cast<float>(area->values[0]), static_cast<float>(area->values[1]),
                     m_TrackerColour);
            }
        }
    }
    if (filters.IsOn(kFilterEventAreas)) {
        for (const EVENT_TARGET_MARKER& marker : g_GameData.m_EventTargetMarkers) {
            mark(marker.monsterX, marker.monsterZ, kWhite);
        }
    }
    device->SetRenderTarget(0, previous.Get());

    using plat::gfx::Filter;
    using plat::gfx::SamplerState;
    // Linear filtering smooths the small target as it is enlarged; point sampling would show its
    // texels as blocks.
    device->SetSamplerState(0, SamplerState::MinFilter, static_cast<uint32_t>(Filter::Linear));
    device->SetSamplerState(0, SamplerState::MagFilter, static_cast<uint32_t>(Filter::Linear));
    plat::gfx::IEffect& effect = *m_pMarkerEffect;
    effect.SetTechnique(effect.GetTechniqueByName("MapRenderShader"));
    effect.SetTexture(effect.GetParameterByName("g_MeshTexture"), m_pMarkerTarget.Get());
    uint32_t passes = 0;
    effect.Begin(&passes, 0);
    effect.BeginPass(0);
    // A temporary sprite around the render target. Nothing is loaded from a file, so the texture
    // and its size are set by hand, and the region 0 to 1 covers the whole of it.
    CSpriteImage target;
    target.m_pTexture = m_pMarkerTarget;
    target.m_fWidth = target.m_fHeight = static_cast<float>(kMarkerTargetSize);
    // Clamped first, because converting a value outside the byte's range is undefined; the
    // fraction is then cut off, so 0.5 gives 127.
    const auto truncated = static_cast<uint8_t>(std::clamp(m_fAlpha, 0.0f, 1.0f) * 255.0f);
    target.DrawRegion(static_cast<float>(m_nX + kPictureX), static_cast<float>(m_nY + kPictureY),
                      static_cast<float>(kZoneMapSize), static_cast<float>(kZoneMapSize), 0, 1, 0,
                      1, WithAlpha(truncated, kWhite));
    effect.EndPass();
    effect.End();
}

void CMapBoardWindow::DrawFacilityMarkers() {
    for (const MAP_MARKER& marker : m_FacilityMarkers) {
        // The range test comes first because the kind indexes m_Facilities. The filter number is a
        // separate numbering, which is why it goes through FacilityFilterCheck.
        if (marker.kind >= 0 && marker.kind < kFacilityKindCount &&
            MapFilters().IsOn(FacilityFilterCheck(marker.kind))) {
            DrawMarker(m_Facilities[marker.kind], kMarkSize, static_cast<float>(marker.x),
                       static_cast<float>(marker.z), kWhite);
        }
    }
}

// Centres the text in a strip 318 pixels wide that starts 119 from the window's left edge: a width
// of 100 starts at 119 + 109 = 228. A text wider than the strip sticks out evenly on both sides.
void CMapBoardWindow::DrawTitle(const std::string& text, uint8_t alpha) {
    const int32_t width = GetTextWidth(text.c_str());
    CRenderDevice::Get().DrawString(m_nX + 119 + (318 - width) / 2, m_nY + 18,
                                    WithAlpha(alpha, kTitleColour), text.c_str());
}

// Picks the picture by ownerCode: 0 to 2 index m_Obelisks, 101 to 103 share the portal picture,
// and other codes are not drawn. The map number can switch off either group by itself; map 110,
// for instance, shows codes 0 to 2 but no portals.
void CMapBoardWindow::DrawObelisks(uint8_t alpha) {
    const uint16_t map = g_GameData.m_MapId;
    if (OneOf(map, {kNoObeliskMaps[0], kNoObeliskMaps[1], kNoObeliskMaps[2], kNoObeliskMaps[3]})) {
        return;
    }
    const bool obeliskStates = !OneOf(map, {kNoObeliskStateMaps[0], kNoObeliskStateMaps[1]});
    const bool portalStates = map < kNoPortalFirstMap || map > kNoPortalLastMap;
    for (const auto& [id, obelisk] : g_GameData.m_Obelisks) {
        if (obelisk == nullptr) {
            continue;
        }
        const uint8_t state = obelisk->ownerCode;
        const CSpriteImage* image = nullptr;
        if (state <= 2 && obeliskStates) {
            image = &m_Obelisks[state];
        } else if (state >= 101 && state <= 103 && portalStates) {
            image = &m_Portal;
        }
        if (image != nullptr) {
            DrawMarker(*image, kLargeMarkSize, ObeliskX(*obelisk), ObeliskZ(*obelisk),
                       WithAlpha(alpha, kWhite));
        }
    }
}

// Draws the marks in two passes, starts and plain end marks first, then the end marks again in
// their blink colour, so that these lie above the starts.
void CMapBoardWindow::DrawQuestMarks(uint8_t alpha) {
    const MapFilterSet& filters = MapFilters();
    // Signed and 64 bits wide, so the subtraction below may go under zero: a level 3 player gives
    // -2 instead of wrapping to a huge number.
    const auto player = static_cast<int64_t>(g_GameData.m_Level);
    const Color white = WithAlpha(alpha, kWhite);
    for (const MAP_MARK* mark : g_GameData.m_MapMarks) {
        if (mark == nullptr) {
            continue;
        }
        if (mark->start == 0) {
            if (filters.IsOn(kFilterQuestEnd)) {
                DrawMarker(m_QuestEnd, kMarkSize, mark->x, mark->z, white);
            }
            continue;
        }
        // For a player of level 60 the limit is 55: a start at 54 is low, one at 55 is normal.
        const bool low = static_cast<int64_t>(mark->level) < player - kLowQuestGap;
        if (low && filters.IsOn(kFilterQuestLow)) {
            DrawMarker(m_QuestLow, kMarkSize, mark->x, mark->z, white);
        } else if (!low && filters.IsOn(kFilterQuestStart)) {
            DrawMarker(m_QuestStart, kMarkSize, mark->x, mark->z, white);
        }
        // Tested apart from the two start filters, so a main quest shows its red mark even when
        // both of those are off; when they are on, it covers the ordinary mark.
        if (filters.IsOn(kFilterMainQuest) && g_ExcelXmlData.m_MainQuests.count(mark->questId) != 0) {
            DrawMarker(m_QuestStart, kMarkSize, mark->x, mark->z,
                       WithAlpha(alpha, kMainQuestColour));
        }
    }
    if (!filters.IsOn(kFilterQuestEnd)) {
        return;
    }
    const Color endColour =
        WithAlpha(alpha, m_QuestEndPhase != 0 ? kQuestEndBlinkColour : kQuestEndColour);
    for (const MAP_MARK* mark : g_GameData.m_MapMarks) {
        if (mark != nullptr && mark->start == 0) {
            DrawMarker(m_QuestEnd, kMarkSize, mark->x, mark->z, endColour);
        }
    }
}

void CMapBoardWindow::DrawEventAreas(uint8_t alpha) {
    if (!MapFilters().IsOn(kFilterEventAreas)) {
        return;
    }
    for (const RUNNING_EVENT_AREA& event : g_GameData.m_RunningEvents) {
        if (event.active == 0) {
            continue;
        }
        for (const auto& position : event.positions) {
            // Elements 0 and 2 are used as x and z; the flat map has no use for the one between.
            DrawMarker(m_EventArea, kMarkSize, position[0], position[2], WithAlpha(alpha, kWhite));
        }
    }
}

void CMapBoardWindow::DrawMemberMark(const PARTY_DATA& member, uint8_t alpha) {
    // The player is shown by the arrow instead, and a position on another map would mean nothing
    // on this picture.
    if (member.memberId == g_GameData.m_CharId || member.map != g_GameData.m_MapId) {
        return;
    }
    DrawMarker(m_PartyMark, kMarkSize, member.x, member.z, WithAlpha(alpha, kWhite));
    const ZoneMapPixel p = MapToPixel(member.x, member.z);
    const int32_t left = m_nX + kPictureX + p.x - kMarkSize / 2;
    const int32_t top = m_nY + kPictureY + p.z - kMarkSize / 2;
    const int32_t mx = MouseX();
    const int32_t my = MouseY();
    // Both edges count as inside, so with left at 92 the mouse hits from 92 to 108.
    if (mx < left || mx > left + kMarkSize || my < top || my > top + kMarkSize) {
        return;
    }
    // The name's length in bytes stands for its width, at 6 pixels each: 5 letters make a box 39
    // wide.
    const auto length = static_cast<int32_t>(std::strlen(member.name));
    // A box of (6n + 9) x 19 over the mouse, the name inside.
    DrawFrameBox(0, 13, mx, my - 18, 6 * length + 3, kWhite);
    CRenderDevice::Get().DrawString(mx + 5, my - 11, kWhite, member.name);
}

void CMapBoardWindow::DrawMembers(uint8_t alpha) {
    for (const PARTY_DATA* member : g_GameData.m_PartyList) {
        if (member != nullptr) {
            DrawMemberMark(*member, alpha);
        }
    }
    if (g_GameData.m_InUnion == 0) {
        return;
    }
    // Groups take six consecutive slots each, so group 2 covers slots 12 to 17; slots without an
    // entry are skipped.
    const uint32_t first = static_cast<uint32_t>(g_GameData.m_UnionGroup) * kUnionGroupSize;
    for (uint32_t slot = first; slot < first + kUnionGroupSize; ++slot) {
        if (const PARTY_DATA* member = g_GameData.m_PartyMap.Find(slot)) {
            DrawMemberMark(*member, alpha);
        }
    }
}

// Turns the arrow's square by the player's heading and draws it at the player's position. It is
// left out when the board shows a zone other than the one the player is in.
void CMapBoardWindow::DrawArrow(uint8_t alpha) {
    const CCharacter* player = g_WorldMgr.myCharacter;
    if (player == nullptr || m_nZoneId != static_cast<int32_t>(g_GameData.m_MapId)) {
        return;
    }
    const float fx = player->direction[0];
    const float fz = player->direction[2];
    const float length = std::sqrt(fx * fx + fz * fz);
    // The angle away from the +z axis, height ignored. The clamp matters because rounding can push
    // the ratio just past 1, where acos returns NaN; a zero direction gives angle 0 instead of a
    // division by zero.
    float theta = length > 0.0f ? std::acos(std::clamp(fz / length, -1.0f, 1.0f)) : 0.0f;
    // acos yields only 0 to pi, so the sign of x picks the side. At x = 0 the angle is 0 or pi,
    // and negating either gives the same rotation.
    if (fx <= 0.0f) {
        theta = -theta;
    }
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    const float corners[4][2] = {{-64, -64}, {64, -64}, {64, 64}, {-64, 64}};
    float offsets[8];
    for (int i = 0; i < 4; ++i) {
        // The usual 2D rotation, stored as x, y pairs. Facing +x the angle is pi / 2, and corner
        // (-64, -64) moves to (64, -64).
        offsets[2 * i] = corners[i][0] * c - corners[i][1] * s;
        offsets[2 * i + 1] = corners[i][0] * s + corners[i][1] * c;
    }
    const ZoneMapPixel p = MapToPixel(player->position[0], player->position[2]);
    m_Arrow.DrawQuadColored(WithAlpha(alpha, kWhite),
                            static_cast<float>(m_nX + kPictureX + p.x) - 0.5f,
                            static_cast<float>(m_nY + kPictureY + p.z) - 0.5f, offsets);
}
