/*
 * Turns a zone file description into bytes, record after record, in the layout its version calls
 * for. The counts and lengths come from the real data unless the description overrides them, and
 * the cut at the end is made on the finished bytes, so it can fall in the middle of a field.
 */
#include "tools/writers/tactics_zone_writer.h"

#include <algorithm>
#include <cstring>

#include "tools/writers/byte_writer.h"

namespace velmor::test {

TacticsZoneSpec SquareTacticsZone(float x0, float z0, float x1, float z1, uint16_t mapId,
                                  uint8_t kind) {
    TacticsZoneSpec zone;
    // The corners lie at height 0; low and high keep their defaults, 0 and 10.
    zone.corners = {{{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}}};
    zone.mapId = mapId;
    zone.kind = kind;
    return zone;
}

std::vector<uint8_t> WriteTacticsZones(const TacticsZoneFileSpec& spec) {
    const bool full = spec.version > 2;
    ByteWriter w;
    // An alias of the writer's own buffer, so single bytes and the writer's fields land in one
    // stream in call order.
    std::vector<uint8_t>& out = w.bytes;
    w.I32(spec.version);
    w.I32(spec.zoneCount.value_or(static_cast<int32_t>(spec.zones.size())));
    for (const TacticsZoneSpec& zone : spec.zones) {
        out.push_back(zone.heightMode);
        out.push_back(zone.kind);
        if (full) {
            out.push_back(zone.extra);
        }
        w.Vec(zone.corners[0]);
        w.Vec(zone.corners[1]);
        if (full) {
            w.Vec(zone.corners[2]);
            w.Vec(zone.corners[3]);
            w.F32(zone.low);
            w.F32(zone.high);
        }
        out.push_back(static_cast<uint8_t>(zone.mapId));
        out.push_back(static_cast<uint8_t>(zone.mapId >> 8));
        w.I32(zone.nameLength.value_or(static_cast<int32_t>(zone.name.size())));
        out.insert(out.end(), zone.name.begin(), zone.name.end());
    }
    // The smaller of the two sizes keeps the subtraction from wrapping: cutting 100 bytes from 40
    // leaves an empty file.
    out.resize(out.size() - std::min(spec.cutBytes, out.size()));
    return out;
}

}  // namespace velmor::test
