/*
 * Builds cloth meshes, cloak lists and name lists as byte vectors. A cloth mesh is written by
 * WriteMeshFile and then has bytes cut out, while the lists are put together from the small append
 * helpers. A count given in the spec replaces only the number written; the records still come from
 * the vectors, so the two can disagree on purpose.
 */
#include "tools/writers/cloak_file_writer.h"

#include <algorithm>
#include <cstring>

namespace velmor::test {

namespace {

void I32(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
}

void F32(std::vector<uint8_t>& out, float v) {
    int32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    I32(out, bits);
}

// Since n is at most size, the padding size - n cannot wrap below zero.
void Field(std::vector<uint8_t>& out, const std::string& text, size_t size) {
    const size_t n = std::min(text.size(), size);
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    out.insert(out.end(), size - n, 0);
}

// Each record is a zero int32 and a 128-byte name, 132 bytes in all, so two names take 4 + 264 =
// 268 bytes.
void NameRecords(std::vector<uint8_t>& out, const std::vector<std::string>& names,
                 std::optional<int32_t> count) {
    I32(out, count.value_or(static_cast<int32_t>(names.size())));
    for (const std::string& name : names) {
        I32(out, 0);
        Field(out, name, 128);
    }
}

}  // namespace

std::vector<uint8_t> WriteClothMesh(const MeshFileSpec& spec) {
    // The 3DC writer puts the bone count right after the header (and name): write a mesh without
    // bones and take the four bytes of its bone count out.
    MeshFileSpec boneless = spec;
    boneless.boneOffsets.clear();
    boneless.boneCount = 0;
    std::vector<uint8_t> bytes = WriteMeshFile(boneless);
    // A header of 32 gives at = 36, so bytes 36 to 39 are removed. A negative header, or one above
    // 332, adds nothing and leaves at = 4.
    const size_t at = 4 + (spec.header <= 332 ? static_cast<size_t>(std::max(spec.header, 0)) : 0);
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
    return bytes;
}

MeshFileSpec ClothGridSpec(int32_t rows, int32_t columns, float spacing) {
    MeshFileSpec spec;
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t j = 0; j < columns; ++j) {
            MeshVertexSpec v;
            v.position = {static_cast<float>(j) * spacing, -static_cast<float>(i) * spacing, 0};
            v.normal = {0, 0, -1};
            // A single column or row would divide by zero here, so its coordinate is set to 0.
            v.u = columns > 1 ? static_cast<float>(j) / static_cast<float>(columns - 1) : 0;
            v.v = rows > 1 ? static_cast<float>(i) / static_cast<float>(rows - 1) : 0;
            spec.vertices.push_back(v);
        }
    }
    for (int32_t i = 0; i + 1 < rows; ++i) {
        for (int32_t j = 0; j + 1 < columns; ++j) {
            // Vertices were pushed row by row, hence r * columns + c. With 3 columns the first
            // cell gives triangles 0, 1, 3 and 1, 4, 3. Indices are 16-bit, so the grid must stay
            // within 65536 vertices.
            const auto at = [columns](int32_t r, int32_t c) {
                return static_cast<uint16_t>(r * columns + c);
            };
            spec.triangles.push_back({at(i, j), at(i, j + 1), at(i + 1, j)});
            spec.triangles.push_back({at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
        }
    }
    return spec;
}

std::vector<uint8_t> WriteCloakList(const CloakListSpec& spec) {
    std::vector<uint8_t> out;
    NameRecords(out, spec.meshNames, spec.meshNameCount);
    I32(out, spec.rowCount.value_or(static_cast<int32_t>(spec.rows.size())));
    for (const CloakRowSpec& row : spec.rows) {
        // A row is 524 bytes: eleven int32 values (44) and 20 pins of 24 bytes (480). The start is
        // kept because out already holds earlier data; the resize below zero-fills unused pins,
        // 456 bytes after a single one.
        const size_t start = out.size();
        for (int32_t v :
             {row.meshName, row.texture, row.mode, row.staticMesh, row.lastColumn, row.lastRow,
              row.emblemColumn, row.emblemRow, row.emblemHalfWidth, row.emblemHalfHeight, 0}) {
            I32(out, v);
        }
        for (size_t i = 0; i < row.pins.size() && i < 20; ++i) {
            const CloakPinSpec& pin = row.pins[i];
            out.push_back(pin.used);
            out.insert(out.end(), 3, 0);
            I32(out, pin.node);
            I32(out, pin.bone);
            F32(out, pin.offset[0]);
            F32(out, pin.offset[1]);
            F32(out, pin.offset[2]);
        }
        out.resize(start + 524, 0);
    }
    NameRecords(out, spec.staticMeshNames, spec.staticMeshCount);
    return out;
}

// No int32 precedes the names, unlike in NameRecords, so with 256-byte records name i starts at 4
// + 256 * i. recordBytes must not be negative, as it is cast to size_t.
std::vector<uint8_t> WriteNameList(const std::vector<std::string>& names, int32_t recordBytes,
                                   std::optional<int32_t> count) {
    std::vector<uint8_t> out;
    I32(out, count.value_or(static_cast<int32_t>(names.size())));
    for (const std::string& name : names) {
        Field(out, name, static_cast<size_t>(recordBytes));
    }
    return out;
}

}  // namespace velmor::test
