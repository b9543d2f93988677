/*
 * Loads the tactics zones, answers which zone holds a point or a pair of points, and draws the
 * zones' walls. LoadTacticsZones fetches the file and ReadTacticsZones parses it into a separate
 * list that replaces the world manager's one only on success. Queries and drawing then walk that
 * list in file order and skip zones whose map id differs from the game state's current map. Both
 * build a wall from each corner to the next, so the corner order matters to each of them.
 */
#include "world/tactics_zones.h"

#include <utility>

#include "app/render/render_device.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "platform/gfx/device.h"
#include "platform/math/geometry.h"
#include "platform/math/matrix.h"
#include "state/game_data.h"
#include "world/world_file_bytes.h"
#include "world/world_mgr.h"

using plat::math::Vec3;

namespace {

// The bytes of the shortest record each layout allows (an empty name).
constexpr uint64_t kShortRecordBytes = 1 + 1 + 24 + 2 + 4;
// The sums are 65 bytes for this layout and 32 for the short one. ReadTacticsZones multiplies them
// by the zone count to test it against the bytes left.
constexpr uint64_t kLongRecordBytes = 1 + 1 + 1 + 24 + 24 + 8 + 2 + 4;
constexpr int32_t kLastShortVersion = 2;

bool ReadCorner(qzByteReader& in, Vec3& corner) {
    return in.ReadF32(corner.x, "zone corner") && in.ReadF32(corner.y, "zone corner") &&
           in.ReadF32(corner.z, "zone corner");
}

bool ReadZone(qzByteReader& in, int32_t version, STacticsZone& zone) {
    // Versions up to 2 use the short layout. The fields it lacks are not read, so extra, low and
    // high keep their initial 0 unless height mode 0 sets the range below.
    const bool full = version > kLastShortVersion;
    if (!in.ReadU8(zone.heightMode, "zone height mode") || !in.ReadU8(zone.kind, "zone kind")) {
        return false;
    }
    if (full && !in.ReadU8(zone.extra, "zone extra value")) {
        return false;
    }
    if (!ReadCorner(in, zone.corners[0]) || !ReadCorner(in, zone.corners[1])) {
        return false;
    }
    if (full && (!ReadCorner(in, zone.corners[2]) || !ReadCorner(in, zone.corners[3]) ||
                 !in.ReadF32(zone.low, "zone height range") ||
                 !in.ReadF32(zone.high, "zone height range"))) {
        return false;
    }
    int32_t nameLength = 0;
    if (!in.ReadU16(zone.mapId, "zone map id") || !in.ReadI32(nameLength, "zone name length")) {
        return false;
    }
    // The name is not kept: it is stepped over, however long it is.
    if (!in.Holds(nameLength, 1, "zone name length") ||
        !in.Skip(static_cast<uint64_t>(nameLength), "zone name")) {
        return false;
    }
    // Mode 0 overrides any range read from the file. The range must be stored here as well as in
    // TacticsZoneDrawSpan, because TacticsZoneHolds builds its wall planes from low and high.
    if (zone.heightMode == 0) {
        zone.low = -100.0f;
        zone.high = 500.0f;
    }
    // A range stored upside down is turned over: low 300 and high 50 become 50 and 300.
    if (zone.low > zone.high) {
        std::swap(zone.low, zone.high);
    }
    return true;
}

// The signed distance of the point to the vertical plane through the edge from `start` to `end`.
float EdgeDistance(const Vec3& start, const Vec3& end, float low, float high, const Vec3& point) {
    // Two of the three points stand one above the other at the start corner, which makes the plane
    // vertical and leaves the point's height without effect. With low equal to high those two
    // would coincide and define no plane.
    const plat::math::Plane plane = plat::math::PlaneFromPoints(
        {start.x, low, start.z}, {start.x, high, start.z}, {end.x, low, end.z});
    return plat::math::PlaneDotCoord(plane, point);
}

}  // namespace

bool ReadTacticsZones(std::span<const uint8_t> bytes, const char* path,
                      std::vector<STacticsZone>& zones) {
    qzByteReader in(bytes);
    in.SetPath(path);
    int32_t version = 0;
    int32_t count = 0;
    bool read = in.ReadI32(version, "version") && in.ReadI32(count, "zone count");
    if (read) {
        // The count is checked before the reserve below, so a damaged count cannot ask for a huge
        // allocation. The record size depends on the version, which is why the version is read
        // first.
        read = in.Holds(count, version > kLastShortVersion ? kLongRecordBytes : kShortRecordBytes,
                        "zone count");
    }
    std::vector<STacticsZone> loaded;
    if (read) {
        loaded.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count && read; ++i) {
            STacticsZone zone;
            read = ReadZone(in, version, zone);
            // Taken before the push, so the first zone gets 0 and the index matches its place in
            // the list. A zone that failed to read is pushed too, but the whole list is then
            // dropped.
            zone.index = static_cast<int32_t>(loaded.size());
            loaded.push_back(zone);
        }
    }
    if (!read) {
        qzReportFileProblem(in);
        return false;
    }
    zones = std::move(loaded);
    return true;
}

// Counts on which side of each wall the point lies. For a square from (0, 0) to (10, 10), the
// point (5, 5) is on the same side of all four walls and is inside; (15, 5) is beyond one wall,
// giving three against one, and is outside. A distance of exactly 0 adds to neither count.
bool TacticsZoneHolds(const STacticsZone& zone, const Vec3& point) {
    int below = 0;
    int above = 0;
    for (int edge = 0; edge < 4; ++edge) {
        // The remainder joins the last corner back to the first, closing the outline.
        const float distance = EdgeDistance(zone.corners[edge], zone.corners[(edge + 1) % 4],
                                            zone.low, zone.high, point);
        below += distance < 0.0f ? 1 : 0;
        above += distance > 0.0f ? 1 : 0;
    }
    return below == 4 || above == 4;
}

void TacticsZoneDrawSpan(const STacticsZone& zone, float& low, float& high) {
    switch (zone.heightMode) {
        case 0:
            low = -100.0f;
            high = 500.0f;
            return;
        case 1:
            low = zone.low;
            high = zone.high;
            return;
        // Such a zone gets walls of no height, while TacticsZoneHolds still tests it with its
        // stored range.
        default:
            low = high = 0.0f;
            return;
    }
}

void CWorldMgr::LoadTacticsZones() {
    WorldFileBytes bytes;
    if (!ReadWorldAssetBytes(kTacticsZoneFile, bytes)) {
        return;  // the zones of the last load stay
    }
    // The result can be ignored: a file that fails to parse has been reported and leaves the
    // earlier zones in place.
    ReadTacticsZones(bytes, kTacticsZoneFile, tacticsZones);
}

// Returns 1 when a zone decides the answer and 0 otherwise. With pairMode 0 either point inside a
// zone is enough; with any other value both points are compared zone by zone, and a null second
// point returns 0 with kind and extra left untouched.
int32_t CWorldMgr::GetTacticsZoneAt(const Vec3& first, const Vec3* second, uint8_t& kind,
                                    uint8_t& extra, int32_t pairMode) const {
    const uint16_t mapId = g_GameData.m_MapId;
    if (pairMode != 0) {
        if (second == nullptr) {
            return 0;
        }
        // The first zone holding at least one of the points settles the result. If an earlier zone
        // holds only one point and a later one holds both, the answer is still a border crossing.
        for (const STacticsZone& zone : tacticsZones) {
            if (zone.mapId != mapId) {
                continue;
            }
            const bool firstIn = TacticsZoneHolds(zone, first);
            const bool secondIn = TacticsZoneHolds(zone, *second);
            if (firstIn && secondIn) {
                kind = zone.kind;
                extra = zone.extra;
                return 1;
            }
            // A crossing is told from finding no zone by the result alone: both give kind 0 and
            // extra 0, but this returns 1.
            if (firstIn || secondIn) {
                // The pair crosses this zone's border.
                kind = 0;
                extra = 0;
                return 1;
            }
        }
        kind = 0;
        extra = 0;
        return 0;
    }
    // Where zones overlap, the earlier one in the file gives kind and extra.
    for (const STacticsZone& zone : tacticsZones) {
        if (zone.mapId != mapId) {
            continue;
        }
        if (TacticsZoneHolds(zone, first) ||
            (second != nullptr && TacticsZoneHolds(zone, *second))) {
            kind = zone.kind;
            extra = zone.extra;
            return 1;
        }
    }
    kind = 0;
    extra = 0;
    return 0;
}

// Asks about a single point by passing no second point and pairMode 0.
int32_t CWorldMgr::GetTacticsZoneAt(const Vec3& point, uint8_t& kind, uint8_t& extra) const {
    return GetTacticsZoneAt(point, nullptr, kind, extra, 0);
}

namespace {

// The field order must match kZoneWallFvf, position first and diffuse colour after it, because the
// device reads these vertices as raw memory with this struct's size as the stride.
struct SZoneWallVertex {
    float x, y, z;
    plat::gfx::Color colour;
};
constexpr uint32_t kZoneWallFvf = plat::gfx::fvf::Xyz | plat::gfx::fvf::Diffuse;
// The wall's start at the bottom and the top, then its end at the bottom and the top.
constexpr plat::gfx::Color kZoneWallColours[4] = {0x908056B4u, 0x900056B4u, 0x9000FFB4u,
                                                  0x90FF56FFu};

}  // namespace

void CWorldMgr::RenderTacticsZones() {
    namespace gfx = plat::gfx;
    if (g_GameData.m_TacticsZoneDisplay == 0) {
        return;
    }
    gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    const uint16_t mapId = g_GameData.m_MapId;
    bool prepared = false;
    for (const STacticsZone& zone : tacticsZones) {
        if (zone.mapId != mapId) {
            continue;
        }
        // The device state is set once, at the first zone of the current map, so a map without
        // zones leaves the device untouched.
        if (!prepared) {
            // The corners are already world coordinates, so the world transform must not move
            // them.
            device->SetTransform(gfx::TransformType::World, plat::math::MatrixIdentity());
            device->SetTexture(0, nullptr);
            device->SetRenderState(gfx::RenderState::Lighting, false);
            device->SetRenderState(gfx::RenderState::ZEnable, true);
            device->SetRenderState(gfx::RenderState::ZWriteEnable, true);
            device->SetRenderState(gfx::RenderState::AlphaBlendEnable, true);
            device->SetRenderState(gfx::RenderState::SrcBlend, gfx::Blend::SrcAlpha);
            device->SetRenderState(gfx::RenderState::DestBlend, gfx::Blend::InvSrcAlpha);
            // Colour and alpha both come from the vertices alone, as no texture is bound.
            device->SetTextureStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::SelectArg1);
            device->SetTextureStageState(0, gfx::StageState::ColorArg1, gfx::tex_arg::Diffuse);
            device->SetTextureStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::SelectArg1);
            device->SetTextureStageState(0, gfx::StageState::AlphaArg1, gfx::tex_arg::Diffuse);
            device->SetFVF(kZoneWallFvf);
            prepared = true;
        }
        float low = 0.0f;
        float high = 0.0f;
        TacticsZoneDrawSpan(zone, low, high);
        for (int edge = 0; edge < 4; ++edge) {
            const Vec3& start = zone.corners[edge];
            const Vec3& end = zone.corners[(edge + 1) % 4];
            // Bottom and top alternate so that the strip's two triangles share the middle two
            // vertices and fill the wall. The order also has to agree with kZoneWallColours.
            const SZoneWallVertex wall[4] = {
                {start.x, low, start.z, kZoneWallColours[0]},
                {start.x, high, start.z, kZoneWallColours[1]},
                {end.x, low, end.z, kZoneWallColours[2]},
                {end.x, high, end.z, kZoneWallColours[3]},
            };
            device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, wall,
                                    sizeof(SZoneWallVertex));
        }
    }
}
