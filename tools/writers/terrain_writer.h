#pragma once
// Writer of the terrain section of a field world file (after its tag and size): the height
// grid, the ground-kind grid and the layer table, and of tiny DDS textures for block maps.

#include <cstdint>
#include <string>
#include <vector>

namespace velmor::test {

struct TerrainLayerSpec {
    std::string detail;  // written into a 256-byte field
    float tiling = 8.0f;
    std::string sound;
};

struct TerrainSection {
    int32_t gridWidth = 0;
    std::vector<uint16_t> steps;  // gridWidth^2, row by row
    std::vector<uint8_t> kinds;   // gridWidth^2
    std::vector<TerrainLayerSpec> layers;
};

// A flat section of the world size: every step `step`, every kind `kind`.
TerrainSection FlatTerrainSection(int32_t worldSize, uint16_t step = 10100, uint8_t kind = 0);
std::vector<uint8_t> WriteTerrainSection(const TerrainSection& section);
// A 4 x 4 A8R8G8B8 DDS of one colour.
std::vector<uint8_t> TinyDds(uint32_t argb = 0xFF808080u);

}  // namespace velmor::test
