/*
 * Writes two kinds of mesh file, static meshes with morph keys and effect meshes with frames,
 * through a PacketWriter. Both follow one order: name, vertices, triangles, end time, then the
 * animation records. The helpers at the top write the parts they share. Counts can be overridden
 * without changing the data that follows, so a file may announce more or fewer entries than it
 * holds.
 */
#include "tools/writers/unskinned_mesh_writer.h"

#include "tools/writers/packet_writer.h"

namespace velmor::test {

namespace {

void Vec(PacketWriter& w, const Float3& v) {
    w.F32(v[0]).F32(v[1]).F32(v[2]);
}

void Triangles(PacketWriter& w, const std::vector<std::array<uint16_t, 3>>& triangles,
               std::optional<int32_t> count) {
    // An override passes through the unsigned cast unchanged in its bits: a count of -1 is written
    // as 0xFFFFFFFF.
    w.U32(static_cast<uint32_t>(count.value_or(static_cast<int32_t>(triangles.size()))));
    for (const auto& t : triangles) {
        w.U16(t[0]).U16(t[1]).U16(t[2]);
    }
}

void Name(PacketWriter& w, const std::string& name, std::optional<int32_t> length) {
    // The given length replaces only the prefix. The name "quad" with length 10 announces ten
    // bytes and is followed by four.
    w.U32(static_cast<uint32_t>(length.value_or(static_cast<int32_t>(name.size()))));
    w.Bytes(name);
}

}  // namespace

std::vector<uint8_t> WriteQuadMeshFile() {
    StaticMeshSpec spec;
    // Corners run bottom left, bottom right, top left, top right. v falls as y rises, so the
    // image's v = 0 edge is at the top.
    for (auto [x, y, u, v] : {std::array{-0.5f, -0.5f, 0.0f, 1.0f},
                              {0.5f, -0.5f, 1.0f, 1.0f},
                              {-0.5f, 0.5f, 0.0f, 0.0f},
                              {0.5f, 0.5f, 1.0f, 0.0f}}) {
        spec.vertices.push_back({{x, y, 0.5f}, {0, 0, -1}, u, v});
    }
    // The two triangles share the edge between corners 1 and 2 and run the same way round.
    spec.triangles = {{0, 1, 2}, {2, 1, 3}};
    return WriteStaticMeshFile(spec);
}

std::vector<uint8_t> WriteStaticMeshFile(const StaticMeshSpec& spec) {
    PacketWriter w;
    Name(w, spec.name, spec.nameLength);
    w.U32(static_cast<uint32_t>(
        spec.vertexCount.value_or(static_cast<int32_t>(spec.vertices.size()))));
    for (const StaticVertexSpec& v : spec.vertices) {
        Vec(w, v.position);
        Vec(w, v.normal);
        w.F32(v.u).F32(v.v);
    }
    Triangles(w, spec.triangles, spec.triangleCount);
    w.U32(static_cast<uint32_t>(spec.endTime));
    w.U32(static_cast<uint32_t>(spec.keyCount.value_or(static_cast<int32_t>(spec.keys.size()))));
    for (const MorphKeySpec& key : spec.keys) {
        w.U32(static_cast<uint32_t>(key.time));
        // Position and normal alternate for each vertex. The number of positions isn't written or
        // checked, so a well-formed key needs one per vertex.
        for (size_t i = 0; i < key.positions.size(); ++i) {
            Vec(w, key.positions[i]);
            // Missing normals become straight up: with three positions and one normal, the second
            // and third vertices get 0, 1, 0.
            Vec(w, i < key.normals.size() ? key.normals[i] : Float3{0, 1, 0});
        }
    }
    return w.Data();
}

std::vector<uint8_t> WriteEffectMeshFile(const EffectMeshSpec& spec) {
    PacketWriter w;
    Name(w, spec.name, spec.nameLength);
    w.U32(static_cast<uint32_t>(
        spec.vertexCount.value_or(static_cast<int32_t>(spec.vertices.size()))));
    for (const EffectVertexSpec& v : spec.vertices) {
        Vec(w, v.position);
        w.U32(0);  // four bytes the mesh does not use
        w.F32(v.u).F32(v.v);
    }
    Triangles(w, spec.triangles, spec.triangleCount);
    w.U32(static_cast<uint32_t>(spec.endTime));
    w.U32(
        static_cast<uint32_t>(spec.frameCount.value_or(static_cast<int32_t>(spec.frames.size()))));
    for (const EffectFrameSpec& frame : spec.frames) {
        w.U32(static_cast<uint32_t>(frame.time));
        // Frame vertices carry no filler field, unlike the base vertices above, and their number
        // is not written either.
        for (const EffectVertexSpec& v : frame.vertices) {
            Vec(w, v.position);
            w.F32(v.u).F32(v.v);
        }
    }
    return w.Data();
}

std::vector<EffectVertexSpec> EffectQuad(float x0, float y0, float x1, float y1, float z) {
    // Same corner order as the quad mesh above, so the triangles 0, 1, 2 and 2, 1, 3 cover it too.
    return {{{x0, y0, z}, 0, 1}, {{x1, y0, z}, 1, 1}, {{x0, y1, z}, 0, 0}, {{x1, y1, z}, 1, 0}};
}

}  // namespace velmor::test
