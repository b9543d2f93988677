/*
 * Turns specs for models, motion scripts and world sections into byte vectors. Each public
 * function fills its own ByteWriter from front to back and returns its bytes, with the helpers
 * writing the records and lists inside, so a change to a helper changes each format that calls it.
 * The fields carry no tags, which makes the order of the calls the format itself.
 */
#include "tools/writers/entity_file_writer.h"

#include <bit>

namespace velmor::test {

namespace {

void Vertex(ByteWriter& w, const EntityVertex& v) {
    w.Vec(v.position).Vec(v.normal).I32(static_cast<int32_t>(v.colour)).F32(v.u).F32(v.v);
}

void TextureName(ByteWriter& w, const ModelPartSpec& part) {
    // An empty name writes length 0 and no terminator, while "a.dds" writes 6, its five bytes and
    // a zero. An override changes the number alone.
    const int32_t length = part.texture.empty() ? 0 : static_cast<int32_t>(part.texture.size() + 1);
    w.I32(part.nameLength.value_or(length));
    if (!part.texture.empty()) {
        w.Raw(part.texture);
        w.bytes.push_back(0);
    }
}

// Writes no count; the caller puts the triangle count in front.
void Indices(ByteWriter& w, const std::vector<uint16_t>& indices) {
    for (uint16_t i : indices) {
        w.U16(i);
    }
}

void Collision(ByteWriter& w, const std::optional<CollisionSpec>& collision) {
    // Without a collision block the flag 0 is all there is; no zero counts follow it.
    if (!collision) {
        w.I32(0);
        return;
    }
    w.I32(1).I32(static_cast<int32_t>(collision->positions.size()));
    for (const Float3& p : collision->positions) {
        w.Vec(p);
    }
    // Three indices make a triangle, so 6 give 2. The division rounds down, yet all indices are
    // written, even a leftover one or two.
    w.I32(collision->triangleCount.value_or(static_cast<int32_t>(collision->indices.size() / 3)));
    Indices(w, collision->indices);
}

void Placement(ByteWriter& w, const PlacementSpec& p) {
    w.I32(p.modelIndex).Vec(p.position).Vec(p.facing).Vec(p.up);
}

void Names(ByteWriter& w, const std::vector<std::string>& names) {
    w.I32(static_cast<int32_t>(names.size()));
    for (const std::string& name : names) {
        w.Name(name);
    }
}

void Door(ByteWriter& w, const DoorSpec& d) {
    Placement(w, d.placement);
    w.I32(d.kind).F32(d.swingLimit).F32(d.slideLimit).F32(d.slideSpeed).F32(d.swingSpeed);
    w.I32(d.ignored).I32(d.autoCloseDelay).I32(d.valueA).I32(d.valueB);
}

}  // namespace

std::vector<uint8_t> WriteStaticModel(const StaticModelSpec& spec) {
    ByteWriter w;
    w.F32(0).F32(0).F32(0).F32(0);
    for (float f : spec.box) {
        w.F32(f);
    }
    w.I32(spec.partCount.value_or(static_cast<int32_t>(spec.parts.size())));
    for (const ModelPartSpec& part : spec.parts) {
        TextureName(w, part);
        w.I32(part.vertexCount.value_or(static_cast<int32_t>(part.vertices.size())));
        for (const EntityVertex& v : part.vertices) {
            Vertex(w, v);
        }
        w.I32(part.triangleCount.value_or(static_cast<int32_t>(part.indices.size() / 3)));
        Indices(w, part.indices);
    }
    // The tail is nested: without a second box the file ends after the parts and the collision
    // spec is ignored, and with writeFlag off it ends after the second box.
    if (spec.secondBox) {
        for (float f : *spec.secondBox) {
            w.F32(f);
        }
        if (spec.writeFlag) {
            Collision(w, spec.collision);
        }
    }
    return w.bytes;
}

std::vector<uint8_t> WriteVaniModel(const VaniModelSpec& spec) {
    ByteWriter w;
    for (float f : spec.sphere) {
        w.F32(f);
    }
    for (float f : spec.box) {
        w.F32(f);
    }
    w.I32(static_cast<int32_t>(spec.parts.size())).I32(spec.frameCount).I32(spec.frameTime);
    for (const ModelPartSpec& part : spec.parts) {
        TextureName(w, part);
        // Indices come before vertices here, the reverse of the static model.
        w.I32(part.triangleCount.value_or(static_cast<int32_t>(part.indices.size() / 3)));
        Indices(w, part.indices);
        // The stored vertex count is per frame: 12 vertices in 3 frames give 4. A frameCount of 0
        // or less divides by 1 instead, while the header still carries the number as given.
        const size_t frames = spec.frameCount > 0 ? static_cast<size_t>(spec.frameCount) : 1;
        w.I32(part.vertexCount.value_or(static_cast<int32_t>(part.vertices.size() / frames)));
        for (const EntityVertex& v : part.vertices) {
            Vertex(w, v);
        }
    }
    for (float f : spec.secondBox) {
        w.F32(f);
    }
    Collision(w, spec.collision);
    return w.bytes;
}

std::vector<uint8_t> WriteMani(const ManiSpec& s) {
    ByteWriter w;
    w.I32(s.tickInterval).I32(s.swingOn).Vec(s.swingAxis).F32(s.swingLimit).F32(s.swingStep);
    w.F32(s.spare).I32(s.swingHold).I32(s.orbitOn).Vec(s.orbitAxis).F32(s.orbitStep);
    w.F32(s.orbitRadius).I32(s.spinOn).Vec(s.spinAxis).F32(s.spinStep).U16(s.travelOn);
    w.U16(s.travelWait).Vec(s.travelDirection).F32(s.travelSpeed).F32(s.travelAcceleration);
    w.F32(s.travelLength);
    return w.bytes;
}

std::vector<uint8_t> WriteEntitySection(const std::vector<std::string>& names,
                                        const std::vector<PlacementSpec>& placements,
                                        size_t truncateLast) {
    ByteWriter w;
    Names(w, names);
    w.I32(static_cast<int32_t>(placements.size()));
    for (const PlacementSpec& p : placements) {
        Placement(w, p);
    }
    // Cuts bytes off the end while the placement count stays whole. truncateLast must not exceed
    // the bytes written, as the unsigned subtraction would wrap to a huge size.
    w.bytes.resize(w.bytes.size() - truncateLast);
    return w.bytes;
}

std::vector<uint8_t> WriteAnimateSection(const std::vector<std::string>& scripts,
                                         const std::vector<AnimatePlacementSpec>& placements) {
    ByteWriter w;
    Names(w, scripts);
    w.I32(static_cast<int32_t>(placements.size()));
    for (const AnimatePlacementSpec& p : placements) {
        w.I32(p.buildingIndex).I32(p.scriptIndex).Vec(p.position).Vec(p.facing).Vec(p.up);
    }
    return w.bytes;
}

std::vector<uint8_t> WriteDoorSection(const std::vector<std::string>& names,
                                      const std::vector<DoorSpec>& singles,
                                      const std::vector<std::array<DoorSpec, 2>>& pairs) {
    ByteWriter w;
    Names(w, names);
    w.I32(static_cast<int32_t>(singles.size()));
    for (const DoorSpec& d : singles) {
        Door(w, d);
    }
    w.I32(static_cast<int32_t>(pairs.size()));
    // The count is of pairs, not doors: 2 pairs write 2 and then four door records.
    for (const auto& pair : pairs) {
        Door(w, pair[0]);
        Door(w, pair[1]);
    }
    return w.bytes;
}

}  // namespace velmor::test
