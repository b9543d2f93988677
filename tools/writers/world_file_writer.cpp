#include "tools/writers/world_file_writer.h"

#include <cstring>

#include "tools/writers/byte_writer.h"
#include "tools/writers/dungeon_file_writer.h"
#include "tools/writers/effect_file_writer.h"

namespace velmor::test {

namespace {

// A growing buffer with a list of part offsets. A mark records the current length, so it has to be
// taken before the first byte of its part is written.
class Out {
public:
    std::vector<uint8_t> bytes;
    std::vector<size_t> marks;

    void Mark() { marks.push_back(bytes.size()); }
    void I32(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
        }
    }
    void F32(float v) {
        // Copies the float's bits into an integer, so the shifts in I32 fix the byte order on any
        // host.
        uint32_t u = 0;
        std::memcpy(&u, &v, 4);
        I32(static_cast<int32_t>(u));
    }
    void Raw(const std::vector<uint8_t>& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
    // A zero-padded field; a longer text fills it without a terminator.
    void Field(const std::string& text, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            bytes.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
        }
    }
};

// Adding a field here without its own mark keeps the file right but leaves that boundary out of
// WorldFileBoundaries.
Out Write(const WorldFileSpec& spec) {
    Out o;
    o.Mark();
    o.Field(spec.tag, 4);
    // Only the exact tag DUN selects the dungeon layout; any other text, an unknown tag included,
    // is written as a field.
    const bool dungeon = spec.tag == "DUN";
    if (dungeon) {
        o.Mark();
        o.Field(spec.dungeonName, 256);
    } else {
        o.Mark();
        o.I32(spec.size);
        o.Mark();
        o.Raw(spec.terrain);
        o.Mark();
        o.Field(spec.seaName, 256);
    }
    for (const auto& section : spec.entitySections) {
        o.Mark();
        // An unset section still has to take its zero bytes, or the parts after it would be read
        // from the wrong offset.
        o.Raw(section.empty() ? EmptyModelSection() : section);
    }
    o.Mark();
    o.Field(spec.effectName, 256);
    o.Mark();
    // A given count changes only this number. The loop writes the real effects, each nine floats
    // and an id, 40 bytes in all, with a mark of its own.
    o.I32(spec.placedEffectCount.value_or(static_cast<int32_t>(spec.placedEffects.size())));
    for (const PlacedEffectSpec& e : spec.placedEffects) {
        o.Mark();
        for (const auto* v : {&e.position, &e.direction, &e.up}) {
            for (float f : *v) {
                o.F32(f);
            }
        }
        o.I32(e.effectId);
    }
    o.Mark();
    o.Raw(spec.doors.empty() ? EmptyDoorSection() : spec.doors);
    o.Mark();
    o.Raw(spec.ladders.empty() ? EmptyModelSection() : spec.ladders);
    o.Mark();
    o.Raw(spec.sounds.empty() ? EmptySoundSection() : spec.sounds);
    o.Mark();
    o.Raw(spec.objects.empty() ? EmptyObjectSection() : spec.objects);
    if (!dungeon) {
        for (const std::string& name : spec.skyNames) {
            o.Mark();
            o.Field(name, 256);
        }
    }
    o.Mark();
    for (float c : spec.colours) {
        o.F32(c);
    }
    o.Mark();
    o.I32(spec.reserved[0]);
    o.I32(spec.reserved[1]);
    if (dungeon) {
        o.Mark();
        o.Field(spec.dungeonSky, 256);
        // The sky name field is always there for a dungeon, and the clouds depend on it: an empty
        // name ends the file after 256 bytes of sky, a set one after 768.
        if (!spec.dungeonSky.empty()) {
            for (const std::string& name : spec.dungeonClouds) {
                o.Mark();
                o.Field(name, 256);
            }
        }
    }
    return o;
}

}  // namespace

std::vector<uint8_t> WriteWorldFile(const WorldFileSpec& spec) {
    return Write(spec).bytes;
}

std::vector<uint8_t> WriteWaterFile(float tiling, uint32_t colour, int32_t frameTime,
                                    const std::vector<std::string>& textures,
                                    std::optional<int32_t> count) {
    ByteWriter out;
    // The cast keeps the colour's bits, so values with the top bit set are written unchanged.
    out.F32(tiling).I32(static_cast<int32_t>(colour)).I32(frameTime);
    out.I32(count.value_or(static_cast<int32_t>(textures.size())));
    for (const std::string& name : textures) {
        out.Name(name);
    }
    return out.bytes;
}

std::vector<size_t> WorldFileBoundaries(const WorldFileSpec& spec) {
    return Write(spec).marks;
}

std::vector<uint8_t> EmptyModelSection() {
    return std::vector<uint8_t>(8, 0);
}

std::vector<uint8_t> EmptyDoorSection() {
    return std::vector<uint8_t>(12, 0);
}

std::vector<uint8_t> EmptySoundSection() {
    // Five zero counts, the same bytes WriteWorldSounds gives for empty lists with no counts set.
    return std::vector<uint8_t>(20, 0);
}

std::vector<uint8_t> EmptyObjectSection() {
    // Matches what WriteWorldObjects gives for a default spec: five counts of zero.
    return std::vector<uint8_t>(20, 0);
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> EmptyDungeonWorlds(
    const std::vector<std::string>& names) {
    WorldFileSpec world;
    world.tag = "DUN";
    // This name and the effect name below must agree with the paths of the two files added after
    // the loop, or the worlds refer to files that are not in the list.
    world.dungeonName = "empty.dun";
    world.effectName = "L_portal.EFT";
    const std::vector<uint8_t> bytes = WriteWorldFile(world);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    // Each name gets a copy of the same bytes, and a repeated name gets a repeated entry. With the
    // two shared files, 3 names give 5 entries.
    for (const std::string& name : names) {
        files.emplace_back("world/" + name, bytes);
    }
    files.emplace_back("world/dungeon/empty.dun", WriteDungeon({}));
    EffectFileSpec portal;
    portal.templates = {EffectTemplateSpec{}};
    files.emplace_back("Effect/L_portal.EFT", WriteEffectFile(portal));
    return files;
}

}  // namespace velmor::test
