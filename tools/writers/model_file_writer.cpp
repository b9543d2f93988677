/*
 * Turns descriptions of meshes, action lists and animations into file bytes through a ByteWriter,
 * whose chained calls fix the field order. Each element count is the given override or else the
 * real size, while the loops go by the real entries, so a count may disagree with the data behind
 * it. SquareMeshSpec and WriteActionListOfOne prepare small descriptions for these writers.
 */
#include "tools/writers/model_file_writer.h"

#include <cstring>
#include <utility>

namespace velmor::test {

namespace {

// Bytes out, field by field, little-endian.
struct ByteWriter {
    // Shifting the unsigned value keeps the byte order independent of the host; -1 gives FF FF FF
    // FF.
    ByteWriter& I32(int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
        }
        return *this;
    }
    ByteWriter& U16(uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    // Writes the float's bit pattern, not a converted number: 1.0f comes out as 00 00 80 3F.
    ByteWriter& F32(float v) {
        int32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return I32(bits);
    }
    ByteWriter& Vec(const Float3& v) { return F32(v[0]).F32(v[1]).F32(v[2]); }
    // Adds neither a length nor a terminator; callers write those themselves where the format has
    // them.
    ByteWriter& Raw(const std::string& text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    std::vector<uint8_t> bytes;
};

void Matrix16(ByteWriter& w, const Float16& m) {
    for (float f : m) {
        w.F32(f);
    }
}

}  // namespace

int32_t FloatBits(float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

Float16 Translation16(float x, float y, float z) {
    Float16 m = kIdentity16;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

MeshFileSpec SquareMeshSpec(uint8_t lastBone) {
    MeshFileSpec spec;
    spec.boneOffsets.assign(lastBone + 1u, kIdentity16);
    // The corners come in the order lower left, lower right, upper left, upper right, which the
    // triangle indices below rely on.
    for (auto [x, y] : {std::pair{-0.8f, -0.8f}, {0.8f, -0.8f}, {-0.8f, 0.8f}, {0.8f, 0.8f}}) {
        MeshVertexSpec v;
        v.position = {x, y, 0.5f};
        v.weights = {1, 0, 0};
        const uint8_t bone = x > 0 ? lastBone : 0;
        // All four slots name the same bone, so a corner follows that bone however its weights are
        // split.
        v.bones = {bone, bone, bone, bone};
        v.normal = {0, 0, -1};
        v.u = x < 0 ? 0.0f : 1.0f;
        // v runs against y: the upper corners get 0, the lower ones 1.
        v.v = y < 0 ? 1.0f : 0.0f;
        spec.vertices.push_back(v);
    }
    // Both triangles share the edge between corners 1 and 2 and wind the same way.
    spec.triangles = {{0, 1, 2}, {2, 1, 3}};
    return spec;
}

std::vector<uint8_t> WriteMeshFile(const MeshFileSpec& spec) {
    ByteWriter w;
    w.I32(spec.header);
    int32_t version = spec.header;
    if (spec.header <= 332) {
        std::string name = spec.name;
        // The name is cut or zero-padded to exactly the header's length: header 8 with "abc"
        // writes the three letters and five zeros. A header of 0 or less writes no name bytes.
        // What follows is laid out as version 333.
        name.resize(static_cast<size_t>(spec.header > 0 ? spec.header : 0), '\0');
        w.Raw(name);
        version = 333;
    }
    w.I32(spec.boneCount.value_or(static_cast<int32_t>(spec.boneOffsets.size())));
    for (const Float16& m : spec.boneOffsets) {
        Matrix16(w, m);
    }
    w.I32(spec.vertexCount.value_or(static_cast<int32_t>(spec.vertices.size())));
    for (const MeshVertexSpec& v : spec.vertices) {
        w.Vec(v.position);
        // Version 333 stores one weight and 444 three; another header above 332 stores none, so
        // the bones follow the position directly.
        if (version == 333) {
            w.F32(v.weights[0]);
        } else if (version == 444) {
            w.F32(v.weights[0]).F32(v.weights[1]).F32(v.weights[2]);
        }
        w.Raw(std::string(v.bones.begin(), v.bones.end()));
        w.Vec(v.normal).F32(v.u).F32(v.v);
    }
    w.I32(spec.triangleCount.value_or(static_cast<int32_t>(spec.triangles.size())));
    for (const auto& t : spec.triangles) {
        w.U16(t[0]).U16(t[1]).U16(t[2]);
    }
    return w.bytes;
}

std::vector<uint8_t> WriteActionList(const ActionListSpec& spec) {
    ByteWriter w;
    w.Raw(spec.magic);
    w.I32(spec.count.value_or(static_cast<int32_t>(spec.entries.size())));
    for (const ActionEntrySpec& e : spec.entries) {
        if (e.name.empty()) {
            w.I32(0);
            continue;
        }
        // The length counts the terminator: "run" is written as 4, then its three letters and a
        // zero byte.
        w.I32(static_cast<int32_t>(e.name.size() + 1));
        w.Raw(e.name + std::string(1, '\0'));
        for (int32_t value : e.values) {
            w.I32(value);
        }
    }
    return w.bytes;
}

std::vector<uint8_t> WriteActionListOfOne(const std::string& animation) {
    ActionListSpec spec;
    ActionEntrySpec entry;
    entry.name = animation;
    entry.values[0] = 1;
    spec.entries = {entry};
    return WriteActionList(spec);
}

std::vector<uint8_t> WriteAnimation(const AniFileSpec& spec) {
    ByteWriter w;
    if (spec.v2) {
        w.Raw("ANI_V2");
    }
    w.I32(spec.firstValue).I32(spec.endFrame);
    // This count takes two bytes, while the key counts below take four.
    w.U16(spec.boneCount.value_or(static_cast<uint16_t>(spec.bones.size())));
    for (const AniBoneSpec& b : spec.bones) {
        w.I32(b.parent);
        Matrix16(w, b.bind);
        // Within a bone, all rotation keys come before the position keys, and each group has its
        // count even when empty.
        w.I32(b.rotationKeyCount.value_or(static_cast<int32_t>(b.rotationKeys.size())));
        for (const RotationKeySpec& k : b.rotationKeys) {
            w.I32(k.frame);
            for (float f : k.quaternion) {
                w.F32(f);
            }
        }
        w.I32(b.positionKeyCount.value_or(static_cast<int32_t>(b.positionKeys.size())));
        for (const PositionKeySpec& k : b.positionKeys) {
            w.I32(k.frame).Vec(k.position);
        }
    }
    return w.bytes;
}

}  // namespace velmor::test
