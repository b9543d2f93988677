// The radar's map disc: the zone map seen through the round mask, centred on the player. Stage 0
// holds the mask over the whole quad; stage 1 the zone map over a window around the player that
// the zoom widens, taking its colour from the map and its alpha from mask x map.

#include <cmath>
#include <iterator>

#include "app/render/render_device.h"
#include "app/render/screen_vertex.h"
#include "state/game_data.h"
#include "ui/map/map_board.h"
#include "ui/map/radar.h"
#include "world/world_mgr.h"

namespace {

using namespace plat::gfx;

// The disc's vertex: screen position, colour and a coordinate set per stage (36 bytes).
struct DiscVertex {
    // The fields must stay in the order that kDiscFvf describes: position, diffuse colour, then
    // the two coordinate sets.
    float x, y, z, rhw;
    Color colour;
    float u0, v0;
    float u1, v1;
};
// The size is also the stride given to DrawPrimitiveUP; nine 4-byte values make 36.
static_assert(sizeof(DiscVertex) == 36);
constexpr uint32_t kDiscFvf = fvf::XyzRhw | fvf::Diffuse | fvf::Tex2;
constexpr Color kHiddenFactor = 0xff000000u;
constexpr uint16_t kScaledMap = 25;
// Where the player's map point sits in the stage-1 window, as fractions of a zoom of 1.
constexpr float kWindowLeft = 0.185546875f, kWindowRight = 0.314453125f;
// Left plus right and top plus bottom both add up to 0.5, so at zoom 1 the disc spans half of the
// map in each direction.
constexpr float kWindowTop = 0.201171875f, kWindowBottom = 0.298828125f;

// A zero scale would collapse the picture to a point, so such a dungeon is treated like an
// ordinary zone.
bool ScaledDungeon(const ZoneMapFrame& frame) {
    return frame.dungeon && frame.scaleX != 0.0f && frame.scaleY != 0.0f;
}

}  // namespace

ZoneMapFrame RadarZoneFrame() {
    ZoneMapFrame frame = CurrentZoneMapFrame();
    frame.dungeon = frame.dungeon || g_GameData.m_MapId == kScaledMap;
    return frame;
}

void RadarMapPoint(const ZoneMapFrame& frame, float x, float z, float& u, float& v) {
    u = v = 0.0f;
    const float size = frame.mapSize;
    // Avoids dividing by zero; without a map size the point stays at (0, 0).
    if (size == 0.0f) {
        return;
    }
    const float picture = static_cast<float>(kZoneMapSize);
    if (ScaledDungeon(frame)) {
        u = (x / size * frame.scaleX) / picture;
        // Here v counts from the bottom of the picture, so z = 0 lies at v = 1 and a growing z
        // moves up.
        v = (picture - z / size * frame.scaleY) / picture;
        return;
    }
    if (x != 0.0f) {
        // Truncating to whole picture pixels makes the map move in pixel steps instead of sliding
        // by fractions.
        u = std::trunc(x / size * picture) / picture;
    }
    if (z != 0.0f) {
        // The negative value relies on the wrap addressing set in DrawDisc: -0.25 samples the same
        // place as 0.75.
        v = -(std::trunc(z / size * picture) / picture);
    }
}

RadarDiscWindow RadarDiscFor(float u, float v, float zoom) {
    // For u = 0.5 and zoom 1 the window runs from 0.314453125 to 0.814453125. Zoom 0.5 halves that
    // width, so the map looks twice as large.
    return {u - kWindowLeft * zoom, u + kWindowRight * zoom, v - kWindowTop * zoom,
            v + kWindowBottom * zoom};
}

void CRaderWindow::DrawDisc() {
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    float u = 0.0f, v = 0.0f;
    RadarMapPoint(RadarZoneFrame(), m_PlayerX, m_PlayerZ, u, v);
    const RadarDiscWindow w = RadarDiscFor(u, v, m_Zoom);

    ITexture* map = g_WorldMgr.radarMapTexture ? g_WorldMgr.radarMapTexture.Get()
                                               : g_WorldMgr.zoneMapTexture.Get();
    // A hidden zone is painted black, yet it still takes its shape from the alpha set up below.
    const bool black = !g_WorldMgr.zoneMapTexture ||
                       IsZoneMapHidden(g_GameData.m_MapId, g_WorldMgr.isDungeon != 0);

    // Pre-transformed Direct3D 9 coordinates place pixel centres on whole numbers, so the
    // half-pixel shift lines texels up with pixels.
    const float left = static_cast<float>(m_nX + kDiscX) - 0.5f;
    const float top = static_cast<float>(m_nY + kDiscY) - 0.5f;
    const float size = static_cast<float>(kDiscSize);
    const Color white = 0xFFFFFFFFu;
    const DiscVertex quad[4] = {
        {left, top, 0.0f, 1.0f, white, 0.0f, 0.0f, w.u0, w.v0},
        {left + size, top, 0.0f, 1.0f, white, 1.0f, 0.0f, w.u1, w.v0},
        {left + size, top + size, 0.0f, 1.0f, white, 1.0f, 1.0f, w.u1, w.v1},
        {left, top + size, 0.0f, 1.0f, white, 0.0f, 1.0f, w.u0, w.v1}};

    // Stage 0's own states come back afterwards; stage 1 is emptied.
    const StageState saved[] = {StageState::ColorOp, StageState::ColorArg1, StageState::ColorArg2,
                                StageState::AlphaOp, StageState::AlphaArg1, StageState::AlphaArg2,
                                StageState::TexCoordIndex};
    uint32_t stage0[std::size(saved)];
    // These values must be read before the first change below, or the restore would write back the
    // disc's own settings.
    for (size_t i = 0; i < std::size(saved); ++i) {
        stage0[i] = device->GetTextureStageState(0, saved[i]);
    }
    const uint32_t factor = device->GetRenderState(RenderState::TextureFactor);

    device->SetTexture(0, m_DiscMask.m_pTexture.Get());
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    // Only the mask's alpha matters from this stage, because stage 1 replaces the colour.
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
    device->SetTextureStageState(0, StageState::TexCoordIndex, 0u);

    device->SetTexture(1, map);
    // The window can reach below 0 or above 1, and ordinary zones have a negative v, so both
    // directions must wrap.
    device->SetSamplerState(1, SamplerState::AddressU, static_cast<uint32_t>(Address::Wrap));
    device->SetSamplerState(1, SamplerState::AddressV, static_cast<uint32_t>(Address::Wrap));
    device->SetTextureStageState(1, StageState::TexCoordIndex, 1u);
    device->SetTextureStageState(1, StageState::ColorOp, TextureOp::SelectArg1);
    if (black) {
        device->SetRenderState(RenderState::TextureFactor, kHiddenFactor);
        device->SetTextureStageState(1, StageState::ColorArg1, tex_arg::TFactor);
    } else {
        device->SetTextureStageState(1, StageState::ColorArg1, tex_arg::Texture);
    }
    // The map is null only when both textures are missing, and then black is set as well, so stage
    // 1 reads no colour from an empty slot. The alpha then comes from the mask alone.
    if (map != nullptr) {
        device->SetTextureStageState(1, StageState::AlphaOp, TextureOp::Modulate);
        device->SetTextureStageState(1, StageState::AlphaArg1, tex_arg::Texture);
        device->SetTextureStageState(1, StageState::AlphaArg2, tex_arg::Current);
    } else {
        device->SetTextureStageState(1, StageState::AlphaOp, TextureOp::SelectArg1);
        device->SetTextureStageState(1, StageState::AlphaArg1, tex_arg::Current);
    }
    device->SetFVF(kDiscFvf);
    // Two triangles fan out from the top-left corner, so the four vertices must go around the quad
    // in order.
    device->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad, sizeof(DiscVertex));

    // A stage 1 left active would keep mixing the zone map into whatever is drawn next.
    device->SetTexture(1, nullptr);
    device->SetTextureStageState(1, StageState::ColorOp, TextureOp::Disable);
    device->SetTextureStageState(1, StageState::AlphaOp, TextureOp::Disable);
    device->SetTextureStageState(1, StageState::TexCoordIndex, 1u);
    for (size_t i = 0; i < std::size(saved); ++i) {
        device->SetTextureStageState(0, saved[i], stage0[i]);
    }
    device->SetRenderState(RenderState::TextureFactor, factor);
    // Later drawing expects the ordinary screen vertex format, which has a different layout from
    // DiscVertex.
    device->SetFVF(kScreenVertexFvf);
}
