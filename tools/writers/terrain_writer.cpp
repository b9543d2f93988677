/*
 * Builds flat terrain descriptions, writes terrain sections as little-endian bytes and makes a
 * small one-colour texture. A section from FlatTerrainSection has no layers until the caller adds
 * them. WriteTerrainSection writes the grids as given, without checking their sizes against
 * gridWidth, which is not written.
 */
#include "tools/writers/terrain_writer.h"

#include <algorithm>
#include <cstring>

#include "tools/writers/image_writer.h"

namespace velmor::test {

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

void PutName(std::vector<uint8_t>& out, const std::string& name) {
    // Zeros fill the rest of a short name. A name of 256 bytes or more is cut to the field and
    // leaves no zero at its end.
    uint8_t field[256] = {};
    std::memcpy(field, name.data(), std::min<size_t>(name.size(), sizeof field));
    out.insert(out.end(), field, field + sizeof field);
}

}  // namespace

TerrainSection FlatTerrainSection(int32_t worldSize, uint16_t step, uint8_t kind) {
    TerrainSection s;
    // One grid point every two units, both edges included: a world size of 64 gives 33 points a
    // side and 1089 in all.
    s.gridWidth = worldSize / 2 + 1;
    const size_t n = static_cast<size_t>(s.gridWidth) * static_cast<size_t>(s.gridWidth);
    s.steps.assign(n, step);
    s.kinds.assign(n, kind);
    return s;
}

std::vector<uint8_t> WriteTerrainSection(const TerrainSection& section) {
    std::vector<uint8_t> out;
    // Three bytes per grid point, two for the step and one for the kind, then the layer count; a
    // layer takes 256 + 4 + 256 = 516 bytes.
    out.reserve(section.steps.size() * 3 + 4 + section.layers.size() * 516);
    for (uint16_t s : section.steps) {
        out.push_back(static_cast<uint8_t>(s));
        out.push_back(static_cast<uint8_t>(s >> 8));
    }
    out.insert(out.end(), section.kinds.begin(), section.kinds.end());
    PutU32(out, static_cast<uint32_t>(section.layers.size()));
    for (const TerrainLayerSpec& layer : section.layers) {
        PutName(out, layer.detail);
        uint32_t bits = 0;
        // Copies the float's bit pattern; a cast would turn 8.5 into the integer 8.
        std::memcpy(&bits, &layer.tiling, sizeof bits);
        PutU32(out, bits);
        PutName(out, layer.sound);
    }
    return out;
}

std::vector<uint8_t> TinyDds(uint32_t argb) {
    return WriteDds(DdsKind::A8R8G8B8, 4, 4,
                    {DdsTexelBytes(DdsKind::A8R8G8B8, SolidTexels(4, 4, argb))});
}

}  // namespace velmor::test
