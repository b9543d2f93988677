/*
 * Writes the world file's object section as five lists in a fixed order, each led by its count,
 * and separately encodes UTF-16 text. The boxes in the first four lists share one helper, so they
 * have the same seven-float start and differ only in what follows it.
 */
#include "tools/writers/world_object_writer.h"

namespace velmor::test {

namespace {

void Box(ByteWriter& out, const std::array<float, 6>& box, float angle) {
    for (float f : box) {
        out.F32(f);
    }
    out.F32(angle);
}

}  // namespace

std::vector<uint8_t> WriteWorldObjects(const WorldObjectSpec& spec) {
    ByteWriter out;
    out.I32(static_cast<int32_t>(spec.collisionBoxes.size()));
    for (const TurnedBoxSpec& b : spec.collisionBoxes) {
        Box(out, b.box, b.angle);
    }
    out.I32(static_cast<int32_t>(spec.areaBoxes.size()));
    for (const AreaBoxSpec& a : spec.areaBoxes) {
        Box(out, a.box, a.angle);
        out.Name(a.name).Name("", 248);
        for (int32_t v : a.values) {
            out.I32(v);
        }
    }
    out.I32(static_cast<int32_t>(spec.groups.size()));
    for (const BoxGroupSpec& g : spec.groups) {
        // The count can be replaced per group; the number of groups above is always the real one.
        out.I32(g.count.value_or(static_cast<int32_t>(g.boxes.size())));
        for (const TurnedBoxSpec& b : g.boxes) {
            Box(out, b.box, b.angle);
            // Boxes inside a group carry two extra zero words that the plain collision boxes do
            // not have.
            out.I32(0).I32(0);
        }
    }
    out.I32(static_cast<int32_t>(spec.named.size()));
    for (const NamedObjectSpec& n : spec.named) {
        Box(out, n.box, n.angle);
        out.Name(n.name).Name(n.text).I32(n.kind).I32(n.value);
    }
    // The file's count covers points as well as records: one NPC with 3 points and one with none
    // give 4 + 1 = 5. Each record's own point count is written separately below.
    int32_t count = 0;
    for (const NpcPlacementSpec& npc : spec.npcs) {
        count += 1 + static_cast<int32_t>(npc.points.size());
    }
    out.I32(spec.npcCount.value_or(count));
    for (const NpcPlacementSpec& npc : spec.npcs) {
        out.I32(npc.type).I32(npc.typeId).Vec(npc.position).F32(npc.angle);
        out.I32(static_cast<int32_t>(npc.points.size()));
        for (const Float3& p : npc.points) {
            out.Vec(p);
        }
    }
    return out.bytes;
}

std::vector<uint8_t> WriteUtf16Text(const std::u16string& text, bool byteOrderMark) {
    std::vector<uint8_t> out;
    if (byteOrderMark) {
        out = {0xFF, 0xFE};
    }
    for (char16_t unit : text) {
        // Low byte first, matching the FF FE mark: U+0416 becomes 16 04.
        out.push_back(static_cast<uint8_t>(unit & 0xFF));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return out;
}

}  // namespace velmor::test
