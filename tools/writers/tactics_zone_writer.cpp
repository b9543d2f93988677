#include "tools/writers/tactics_zone_writer.h"

#include <algorithm>
#include <cstring>

namespace velmor::test {

namespace {

void PutI32(std::vector<uint8_t>& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
}

void PutF32(std::vector<uint8_t>& out, float v) {
    uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    PutI32(out, static_cast<int32_t>(u));
}

void PutCorner(std::vector<uint8_t>& out, const std::array<float, 3>& corner) {
    for (const float v : corner) {
        PutF32(out, v);
    }
}

}  // namespace

TacticsZoneSpec SquareTacticsZone(float x0, float z0, float x1, float z1, uint16_t mapId,
                                  uint8_t kind) {
    TacticsZoneSpec zone;
    zone.corners = {{{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}}};
    zone.mapId = mapId;
    zone.kind = kind;
    return zone;
}

std::vector<uint8_t> WriteTacticsZones(const TacticsZoneFileSpec& spec) {
    const bool full = spec.version > 2;
    std::vector<uint8_t> out;
    PutI32(out, spec.version);
    PutI32(out, spec.zoneCount.value_or(static_cast<int32_t>(spec.zones.size())));
    for (const TacticsZoneSpec& zone : spec.zones) {
        out.push_back(zone.heightMode);
        out.push_back(zone.kind);
        if (full) {
            out.push_back(zone.extra);
        }
        PutCorner(out, zone.corners[0]);
        PutCorner(out, zone.corners[1]);
        if (full) {
            PutCorner(out, zone.corners[2]);
            PutCorner(out, zone.corners[3]);
            PutF32(out, zone.low);
            PutF32(out, zone.high);
        }
        out.push_back(static_cast<uint8_t>(zone.mapId));
        out.push_back(static_cast<uint8_t>(zone.mapId >> 8));
        PutI32(out, zone.nameLength.value_or(static_cast<int32_t>(zone.name.size())));
        out.insert(out.end(), zone.name.begin(), zone.name.end());
    }
    out.resize(out.size() - std::min(spec.cutBytes, out.size()));
    return out;
}

}  // namespace velmor::test
