/*
 * Decodes a skinned mesh from a byte reader into memory, front to back: header, bones, vertices,
 * triangles. The version found in the header decides the size and form of each vertex record, so
 * it has to be known before the vertex count can be checked. The first failed read ends the work,
 * and the output then keeps what was read so far.
 */
#include "model/mesh_file.h"

#include <cstring>
#include <string>

#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"

namespace {

bool ReadFloats(qzByteReader& source, float* out, int count) {
    for (int i = 0; i < count; ++i) {
        if (!source.ReadF32(out[i])) {
            return false;
        }
    }
    return true;
}

// The memset leaves the weights at zero for versions that store none, which makes the implied
// fourth weight 1. Version 333 stores one weight: 0.75 becomes 0.75, 0.25, 0 and an implied 0.
bool ReadVertex(qzByteReader& source, int32_t version, SMeshVertex& v) {
    std::memset(&v, 0, sizeof v);
    if (!ReadFloats(source, v.position, 3)) {
        return false;
    }
    if (version == kMeshNamedVersion) {
        if (!source.ReadF32(v.weights[0])) {
            return false;
        }
        v.weights[1] = 1.0f - v.weights[0];
        v.weights[2] = 0.0f;
    } else if (version == kMeshWeightedVersion) {
        if (!ReadFloats(source, v.weights, 3)) {
            return false;
        }
    }
    return source.ReadBytes(v.bones, 4) && ReadFloats(source, v.normal, 3) && source.ReadF32(v.u) &&
           source.ReadF32(v.v);
}

}  // namespace

// Position, bones, normal and texture coordinates take 12 + 4 + 12 + 8 = 36 bytes; one stored
// weight adds 4 and three add 12. The sizes must agree with what ReadVertex consumes, as Read3DC
// checks the vertex count with them.
int32_t MeshVertexRecordSize(int32_t version) {
    if (version == kMeshNamedVersion) {
        return 40;
    }
    if (version == kMeshWeightedVersion) {
        return 48;
    }
    return 36;
}

bool Read3DC(qzByteReader& source, S3DCContents& out) {
    out = S3DCContents{};
    int32_t header = 0;
    if (!source.ReadI32(header, "header")) {
        return false;
    }
    // A header of 444 is the version itself, while 12 means a 12-byte name to skip and version
    // 333. Values from 261 to 332 are neither and fail.
    if (header > 332) {
        out.version = header;
    } else {
        if (header < 0 || header > kMeshMaxNameLength) {
            source.Fail("name length " + std::to_string(header) + " is not supported");
            return false;
        }
        if (!source.Skip(static_cast<uint64_t>(header), "name")) {
            return false;
        }
        out.version = kMeshNamedVersion;
    }

    int32_t boneCount = 0;
    // Holds compares the count with the bytes left, 64 for each matrix, so a damaged count fails
    // before the resize can ask for a huge block.
    if (!source.ReadI32(boneCount, "bone count") || !source.Holds(boneCount, 64, "bone count")) {
        return false;
    }
    out.boneOffsets.resize(static_cast<size_t>(boneCount));
    for (plat::math::Matrix& m : out.boneOffsets) {
        if (!ReadFloats(source, &m.m[0][0], 16)) {
            return false;
        }
    }

    int32_t vertexCount = 0;
    if (!source.ReadI32(vertexCount, "vertex count") ||
        !source.Holds(vertexCount, static_cast<uint64_t>(MeshVertexRecordSize(out.version)),
                      "vertex count")) {
        return false;
    }
    out.vertices.resize(static_cast<size_t>(vertexCount));
    for (SMeshVertex& v : out.vertices) {
        if (!ReadVertex(source, out.version, v)) {
            return false;
        }
    }

    if (!ReadMeshTriangles(source, static_cast<size_t>(vertexCount), out.indices,
                           out.droppedTriangles)) {
        return false;
    }
    return true;
}

bool ReadMeshTriangles(qzByteReader& source, size_t vertexCount, std::vector<uint16_t>& indices,
                       int32_t& dropped) {
    int32_t triangleCount = 0;
    if (!source.ReadI32(triangleCount, "triangle count") ||
        !source.Holds(triangleCount, 6, "triangle count")) {
        return false;
    }
    // Triangles are appended and dropped is added to, so the caller clears both beforehand, as
    // Read3DC does by resetting its output.
    indices.reserve(indices.size() + static_cast<size_t>(triangleCount) * 3);
    for (int32_t t = 0; t < triangleCount; ++t) {
        uint16_t tri[3];
        if (!source.ReadU16(tri[0]) || !source.ReadU16(tri[1]) || !source.ReadU16(tri[2])) {
            return false;
        }
        // Indices start at 0, so with 10 vertices 9 is the last valid one; one bad index drops the
        // whole triangle and keeps the list in threes.
        if (tri[0] >= vertexCount || tri[1] >= vertexCount || tri[2] >= vertexCount) {
            ++dropped;
            continue;
        }
        indices.insert(indices.end(), tri, tri + 3);
    }
    return true;
}

void ReportDroppedTriangles(std::string_view path, int32_t dropped, size_t vertexCount) {
    if (dropped > 0) {
        qzReportFileProblem(path, std::to_string(dropped) + " triangles name a vertex beyond the " +
                                      std::to_string(vertexCount) + " vertices and are left out");
    }
}
