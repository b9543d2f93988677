#include "tools/writers/world_env_writer.h"

#include <algorithm>
#include <cstring>

namespace velmor::test {

namespace {

constexpr int32_t kLargestWrittenGrid = 4096;

void PutBytes(std::vector<uint8_t>& out, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}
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

}  // namespace

std::vector<uint8_t> WriteEnvFile(const EnvFileSpec& spec) {
    std::vector<uint8_t> out;
    PutBytes(out, spec.tag.data(), spec.tag.size());
    PutI32(out, spec.recordCount.value_or(static_cast<int32_t>(spec.records.size())));
    for (const EnvRecordSpec& r : spec.records) {
        PutI32(out, r.startTime);
        PutI32(out, r.endTime);
        for (const auto* colour : {&r.lightColour, &r.fogColour, &r.skyColour}) {
            for (int32_t c : *colour) {
                PutI32(out, c);
            }
        }
        for (size_t i = 0; i < r.skyTextures.size(); ++i) {
            const std::string& name = r.skyTextures[i];
            const int32_t length = i == 0 && r.firstNameLength ? *r.firstNameLength
                                                               : static_cast<int32_t>(name.size());
            PutI32(out, length);
            PutBytes(out, name.data(), name.size());
        }
        for (float f : r.lightFactors) {
            PutF32(out, f);
        }
        out.push_back(r.weather);
        PutI32(out, r.transitionLength);
    }
    return out;
}

std::vector<uint8_t> WriteAreaData(const AreaDataSpec& spec) {
    std::vector<uint8_t> out;
    PutI32(out, spec.gridSize);
    if (spec.gridSize > 0 && spec.gridSize <= kLargestWrittenGrid) {
        const uint64_t n = static_cast<uint64_t>(spec.gridSize);
        out.resize(out.size() + static_cast<size_t>((n * n + 7) / 8), 0);
    }
    PutI32(out, spec.skippedRecords);
    out.resize(out.size() + 20 * static_cast<size_t>(std::max(spec.skippedRecords, 0)), 0);
    PutI32(out, spec.skippedPoints);
    out.resize(out.size() + 12 * static_cast<size_t>(std::max(spec.skippedPoints, 0)), 0);
    PutI32(out, spec.areaCount.value_or(static_cast<int32_t>(spec.areas.size())));
    for (const AreaSpec& a : spec.areas) {
        for (float v : a.min) {
            PutF32(out, v);
        }
        for (float v : a.max) {
            PutF32(out, v);
        }
        PutI32(out, a.idCount.value_or(static_cast<int32_t>(a.ids.size())));
        for (int32_t id : a.ids) {
            PutI32(out, id);
            PutI32(out, 0);
        }
    }
    PutI32(out, spec.placementCount.value_or(static_cast<int32_t>(spec.placements.size())));
    for (const AreaNpcPlacementSpec& p : spec.placements) {
        PutI32(out, p.kind);
        PutI32(out, p.index);
        PutI32(out, p.pointCount.value_or(static_cast<int32_t>(p.points.size())));
        for (const auto& point : p.points) {
            for (float v : point) {
                PutF32(out, v);
            }
            PutI32(out, 0);
        }
    }
    return out;
}

}  // namespace velmor::test
