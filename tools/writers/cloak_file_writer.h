#pragma once
// Writes the cloak files: cloth meshes (the 3DC vertex records without the bone section), cloak
// lists (.pc) and the name lists of the cloak textures (.CTL, 256-byte names) and emblems (.dat,
// 260-byte names), little-endian in file order. Counts may be given in place of the real ones
// to make damaged files.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/writers/model_file_writer.h"

namespace velmor::test {

// A cloth mesh: MeshFileSpec without the bones (boneOffsets and boneCount are not written).
std::vector<uint8_t> WriteClothMesh(const MeshFileSpec& spec);

// A rows x columns grid of vertices in the x/y plane, row 0 on top at y = 0 and each row
// `spacing` lower, with two triangles per cell; u, v run 0..1.
MeshFileSpec ClothGridSpec(int32_t rows, int32_t columns, float spacing = 0.1f);

struct CloakPinSpec {
    uint8_t used = 1;
    int32_t node = 0;
    int32_t bone = 0;
    Float3 offset{};
};

struct CloakRowSpec {
    int32_t meshName = 0;
    int32_t texture = 0;
    int32_t mode = 0;
    int32_t staticMesh = -1;
    int32_t lastColumn = 1;
    int32_t lastRow = 1;
    int32_t emblemColumn = 0;
    int32_t emblemRow = 0;
    int32_t emblemHalfWidth = 0;
    int32_t emblemHalfHeight = 0;
    std::vector<CloakPinSpec> pins;  // at most 20; the rest of the slots stay zero
};

struct CloakListSpec {
    std::vector<std::string> meshNames;  // written into 128-byte fields, cut to fit
    std::optional<int32_t> meshNameCount;
    std::vector<CloakRowSpec> rows;
    std::optional<int32_t> rowCount;
    std::vector<std::string> staticMeshNames;
    std::optional<int32_t> staticMeshCount;
};

std::vector<uint8_t> WriteCloakList(const CloakListSpec& spec);

// int32 count, then each name in a field of recordBytes (cut to fit, no terminator when it
// fills the field).
std::vector<uint8_t> WriteNameList(const std::vector<std::string>& names, int32_t recordBytes,
                                   std::optional<int32_t> count = std::nullopt);

}  // namespace velmor::test
