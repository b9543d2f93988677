/*
 * Reads a map's areas and placements from its binary file into arrays that the data object owns.
 * LoadWorldAreaData builds the path from the map id and fetches the bytes; Read empties the object
 * and runs ReadAreas over them. The sections have no directory, so each one, even those not kept,
 * must be passed in file order to reach the next. The object ends up either completely filled or
 * empty.
 */
#include "world/world_area_data.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "world/world_file_bytes.h"

// Arrays and counts are reset together, so a count never outlives its array.
void CWorldAreaData::Clear() {
    areas.reset();
    placements.reset();
    areaCount = 0;
    placementCount = 0;
}

namespace {

constexpr uint64_t kAreaBoxBytes = 24;
constexpr float kLargestCoordinate = 1.0e9f;
constexpr uint64_t kAreaIdBytes = 8;
constexpr uint64_t kPlacementHeadBytes = 12;
constexpr uint64_t kPlacementPointBytes = 16;

// Works on local arrays and hands them to the object only after the last placement has been read.
bool ReadAreas(qzByteReader& in, CWorldAreaData& data) {
    int32_t gridSize = 0;
    if (!in.ReadI32(gridSize, "grid size")) {
        return false;
    }
    // Must come before the unsigned conversion, which would turn a negative size into an enormous
    // one.
    if (gridSize < 0) {
        in.Fail("negative grid size");
        return false;
    }
    const uint64_t n = static_cast<uint64_t>(gridSize);
    // The grid holds one bit per cell, rounded up to whole bytes: size 10 gives 100 bits, so 13
    // bytes are skipped.
    if (!in.Skip((n * n + 7) / 8, "grid")) {
        return false;
    }
    int32_t count = 0;
    if (!in.ReadI32(count, "record count") || !in.Holds(count, 20, "record count") ||
        !in.Skip(static_cast<uint64_t>(count) * 20)) {
        return false;
    }
    if (!in.ReadI32(count, "point count") || !in.Holds(count, 12, "point count") ||
        !in.Skip(static_cast<uint64_t>(count) * 12)) {
        return false;
    }

    int32_t areaCount = 0;
    // Each area takes at least 28 bytes, its box and its id count, which bounds the allocation
    // below by the file's size.
    if (!in.ReadI32(areaCount, "area count") ||
        !in.Holds(areaCount, kAreaBoxBytes + 4, "area count")) {
        return false;
    }
    auto areas = std::make_unique<WORLD_AREA[]>(static_cast<size_t>(areaCount));
    for (int32_t a = 0; a < areaCount; ++a) {
        float box[6] = {};
        for (float& v : box) {
            if (!in.ReadF32(v, "area box")) {
                return false;
            }
        }
        // Coordinates beyond any map would overflow the whole-unit centre and half widths.
        for (const float v : box) {
            // Written as a negated comparison so that NaN fails too. With the limit at 1e9, a
            // width is at most 2e9 and still fits in an int32.
            if (!(std::fabs(v) <= kLargestCoordinate)) {
                in.Fail("area box coordinate");
                return false;
            }
        }
        WORLD_AREA& area = areas[static_cast<size_t>(a)];
        if (!in.ReadI32(area.idCount, "area id count") ||
            !in.Holds(area.idCount, kAreaIdBytes, "area id count")) {
            return false;
        }
        // Fractions are cut off at each conversion. For x from 10.5 to 21.0 the width 10.5 becomes
        // 10, the half width 5, and the centre 15.5 becomes 15.
        area.halfWidthX =
            static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(box[3] - box[0])) * 0.5f);
        area.halfWidthZ =
            static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(box[5] - box[2])) * 0.5f);
        area.centreX = static_cast<int32_t>(static_cast<float>(area.halfWidthX) + box[0]);
        area.centreZ = static_cast<int32_t>(static_cast<float>(area.halfWidthZ) + box[2]);
        // An area without ids keeps a null array, so idCount must be checked before ids is used.
        if (area.idCount > 0) {
            area.ids = std::make_unique<int32_t[]>(static_cast<size_t>(area.idCount));
            for (int32_t i = 0; i < area.idCount; ++i) {
                // Each id entry is 8 bytes; the first 4 are kept and the rest stepped over.
                if (!in.ReadI32(area.ids[static_cast<size_t>(i)], "area id") || !in.Skip(4)) {
                    return false;
                }
            }
        }
    }

    int32_t placementCount = 0;
    if (!in.ReadI32(placementCount, "placement count") ||
        !in.Holds(placementCount, kPlacementHeadBytes, "placement count")) {
        return false;
    }
    auto placements = std::make_unique<WORLD_NPC_POINTS[]>(static_cast<size_t>(placementCount));
    for (int32_t p = 0; p < placementCount; ++p) {
        WORLD_NPC_POINTS& placement = placements[static_cast<size_t>(p)];
        if (!in.ReadI32(placement.kind, "placement kind") ||
            !in.ReadI32(placement.index, "placement index") ||
            !in.ReadI32(placement.pointCount, "placement point count") ||
            !in.Holds(placement.pointCount, kPlacementPointBytes, "placement point count")) {
            return false;
        }
        // As with area ids, no points means a null array.
        if (placement.pointCount > 0) {
            placement.points =
                std::make_unique<plat::math::Vec3[]>(static_cast<size_t>(placement.pointCount));
            for (int32_t i = 0; i < placement.pointCount; ++i) {
                plat::math::Vec3& v = placement.points[static_cast<size_t>(i)];
                // A point takes 16 bytes: three floats, then 4 bytes that are not kept.
                if (!in.ReadF32(v.x, "placement point") || !in.ReadF32(v.y) || !in.ReadF32(v.z) ||
                    !in.Skip(4)) {
                    return false;
                }
            }
        }
    }
    data.areaCount = areaCount;
    data.areas = std::move(areas);
    data.placementCount = placementCount;
    data.placements = std::move(placements);
    return true;
}

}  // namespace

// Empties the object first, so a failed read never leaves another map's data behind.
bool CWorldAreaData::Read(std::span<const uint8_t> bytes, const char* path) {
    Clear();
    qzByteReader in(bytes);
    in.SetPath(path);
    if (!ReadAreas(in, *this)) {
        Clear();
        qzReportFileProblem(in);
        return false;
    }
    return true;
}

int LoadWorldAreaData(CWorldAreaData* data, int mapId) {
    if (data == nullptr) {
        return 0;
    }
    // Cleared before the file is fetched, so a map whose file cannot be read also ends with no
    // areas or placements.
    data->Clear();
    char path[64];
    std::snprintf(path, sizeof path, "Data/World/%d.svmap", mapId);
    WorldFileBytes bytes;
    if (!ReadWorldAssetBytes(path, bytes)) {
        return 0;
    }
    return data->Read(bytes, path) ? 1 : 0;
}
