/*
 * Lays out a map's environment and area files as bytes, field by field, from plain descriptions.
 * Each function appends through one byte writer and also holds a reference to that writer's
 * buffer, so single bytes and zeroed blocks land between the typed fields in the right order.
 * Given counts replace only the number written; the real entries still follow.
 */
#include "tools/writers/world_env_writer.h"

#include <algorithm>
#include <cstring>

#include "tools/writers/byte_writer.h"

namespace velmor::test {

namespace {

// Largest grid side whose bits are written, 2 MiB of them at 4096. A bigger size goes into the
// file as a bare number, without a huge allocation.
constexpr int32_t kLargestWrittenGrid = 4096;

}  // namespace

std::vector<uint8_t> WriteEnvFile(const EnvFileSpec& spec) {
    ByteWriter w;
    std::vector<uint8_t>& out = w.bytes;
    w.Raw(spec.tag);
    w.I32(spec.recordCount.value_or(static_cast<int32_t>(spec.records.size())));
    for (const EnvRecordSpec& r : spec.records) {
        w.I32(r.startTime);
        w.I32(r.endTime);
        for (const auto* colour : {&r.lightColour, &r.fogColour, &r.skyColour}) {
            for (int32_t c : *colour) {
                w.I32(c);
            }
        }
        for (size_t i = 0; i < r.skyTextures.size(); ++i) {
            const std::string& name = r.skyTextures[i];
            // Only the first name's length can be replaced. The name itself is still written
            // whole, so a false length shifts everything a reader takes after it.
            const int32_t length = i == 0 && r.firstNameLength ? *r.firstNameLength
                                                               : static_cast<int32_t>(name.size());
            w.I32(length);
            w.Raw(name);
        }
        for (float f : r.lightFactors) {
            w.F32(f);
        }
        out.push_back(r.weather);
        w.I32(r.transitionLength);
    }
    return out;
}

std::vector<uint8_t> WriteAreaData(const AreaDataSpec& spec) {
    ByteWriter w;
    std::vector<uint8_t>& out = w.bytes;
    w.I32(spec.gridSize);
    if (spec.gridSize > 0 && spec.gridSize <= kLargestWrittenGrid) {
        const uint64_t n = static_cast<uint64_t>(spec.gridSize);
        // One bit per grid cell, rounded up to whole bytes: a side of 10 has 100 bits and takes 13
        // bytes.
        out.resize(out.size() + static_cast<size_t>((n * n + 7) / 8), 0);
    }
    w.I32(spec.skippedRecords);
    // Each skipped record takes 20 bytes, so 3 records add 60. A negative count is written as it
    // is but adds nothing; without the clamp it would become an enormous size.
    out.resize(out.size() + 20 * static_cast<size_t>(std::max(spec.skippedRecords, 0)), 0);
    w.I32(spec.skippedPoints);
    out.resize(out.size() + 12 * static_cast<size_t>(std::max(spec.skippedPoints, 0)), 0);
    w.I32(spec.areaCount.value_or(static_cast<int32_t>(spec.areas.size())));
    for (const AreaSpec& a : spec.areas) {
        for (float v : a.min) {
            w.F32(v);
        }
        for (float v : a.max) {
            w.F32(v);
        }
        w.I32(a.idCount.value_or(static_cast<int32_t>(a.ids.size())));
        for (int32_t id : a.ids) {
            w.I32(id);
            // A zero word follows each id, so an entry takes two words and the id count is half
            // the number of words.
            w.I32(0);
        }
    }
    w.I32(spec.placementCount.value_or(static_cast<int32_t>(spec.placements.size())));
    for (const AreaNpcPlacementSpec& p : spec.placements) {
        w.I32(p.kind);
        w.I32(p.index);
        w.I32(p.pointCount.value_or(static_cast<int32_t>(p.points.size())));
        for (const auto& point : p.points) {
            for (float v : point) {
                w.F32(v);
            }
            w.I32(0);
        }
    }
    return out;
}

}  // namespace velmor::test
