/*
 * Writes a dungeon file as a header followed by a tree of nodes, depth first. WriteDungeon puts
 * out the box, the texture names and the lightmap count, then WriteNode calls itself for the
 * children, all appending to one ByteWriter. Optional counts replace the number written but not
 * the data after it. FloorChunk and CeilingChunk supply ready-made squares that differ only in
 * winding.
 */
#include "tools/writers/dungeon_file_writer.h"

namespace velmor::test {

namespace {

void WriteNode(ByteWriter& out, const DungeonNodeSpec& node) {
    out.I32(0).I32(0).I32(0);
    for (float f : node.region) {
        out.F32(f);
    }
    for (float f : node.geometry) {
        out.F32(f);
    }
    out.I32(node.batchCount.value_or(static_cast<int32_t>(node.batches.size())));
    for (const DungeonBatchSpec& batch : node.batches) {
        out.I32(batch.texture);
        out.I32(batch.chunkCount.value_or(static_cast<int32_t>(batch.chunks.size())));
        for (const DungeonChunkSpec& chunk : batch.chunks) {
            out.I32(chunk.lightmap);
            const int32_t v =
                chunk.vertexCount.value_or(static_cast<int32_t>(chunk.vertices.size()));
            out.I32(v);
            // A chunk with a count of zero or less ends here, without even a triangle count,
            // whatever its vertices and indices hold.
            if (v <= 0) {
                continue;
            }
            for (const DungeonVertex& vertex : chunk.vertices) {
                out.Vec(vertex.position)
                    .Vec(vertex.normal)
                    .I32(static_cast<int32_t>(vertex.colour));
                out.F32(vertex.u).F32(vertex.v).F32(vertex.lu).F32(vertex.lv);
            }
            // Three indices make a triangle, so a square's 6 give 2. The loop below writes all the
            // indices even when triangleCount says otherwise.
            const int32_t n =
                chunk.triangleCount.value_or(static_cast<int32_t>(chunk.indices.size() / 3));
            out.I32(n);
            for (uint16_t index : chunk.indices) {
                out.U16(index);
            }
        }
    }
    if (!node.collision) {
        out.I32(0);
    } else {
        out.I32(1).I32(static_cast<int32_t>(node.collision->positions.size()));
        for (const Float3& p : node.collision->positions) {
            out.Vec(p);
        }
        out.I32(node.collision->triangleCount.value_or(
            static_cast<int32_t>(node.collision->indices.size() / 3)));
        for (uint16_t index : node.collision->indices) {
            out.U16(index);
        }
    }
    // Each child slot is a flag, followed by the child's whole subtree when it is 1. No number of
    // slots is written, so empty slots must still put out their 0.
    for (const std::shared_ptr<DungeonNodeSpec>& child : node.children) {
        out.I32(child != nullptr ? 1 : 0);
        if (child != nullptr) {
            WriteNode(out, *child);
        }
    }
}

DungeonChunkSpec Square(float x0, float z0, float x1, float z1, float y, bool up) {
    DungeonChunkSpec chunk;
    chunk.vertices = {{{x0, y, z0}}, {{x0, y, z1}}, {{x1, y, z1}}, {{x1, y, z0}}};
    // With x0 < x1 and z0 < z1, the cross product of the edges from corner 0 to 1 and from 0 to 2
    // points to +y. The other branch swaps the last two corners of each triangle, which turns it
    // to -y.
    if (up) {
        chunk.indices = {0, 1, 2, 0, 2, 3};
    } else {
        chunk.indices = {0, 2, 1, 0, 3, 2};
    }
    return chunk;
}

}  // namespace

std::vector<uint8_t> WriteDungeon(const DungeonSpec& spec) {
    ByteWriter out;
    for (float f : spec.box) {
        out.F32(f);
    }
    out.I32(spec.textureCount.value_or(static_cast<int32_t>(spec.textures.size())));
    for (const std::string& name : spec.textures) {
        out.Name(name);
    }
    out.I32(spec.lightmapCount);
    // Without a root the file ends after this 0.
    out.I32(spec.root ? 1 : 0);
    if (spec.root) {
        WriteNode(out, *spec.root);
    }
    return out.bytes;
}

DungeonChunkSpec FloorChunk(float x0, float z0, float x1, float z1, float y) {
    return Square(x0, z0, x1, z1, y, true);
}

DungeonChunkSpec CeilingChunk(float x0, float z0, float x1, float z1, float y) {
    return Square(x0, z0, x1, z1, y, false);
}

}  // namespace velmor::test
