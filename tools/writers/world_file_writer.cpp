#include "tools/writers/world_file_writer.h"

#include <cstring>

namespace velmor::test {

namespace {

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

Out Write(const WorldFileSpec& spec) {
    Out o;
    o.Mark();
    o.Field(spec.tag, 4);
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
        o.Raw(section.empty() ? EmptyModelSection() : section);
    }
    o.Mark();
    o.Field(spec.effectName, 256);
    o.Mark();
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
    o.Raw(spec.sounds);
    o.Mark();
    o.Raw(spec.objects);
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

std::vector<size_t> WorldFileBoundaries(const WorldFileSpec& spec) {
    return Write(spec).marks;
}

std::vector<uint8_t> EmptyModelSection() {
    return std::vector<uint8_t>(8, 0);
}

std::vector<uint8_t> EmptyDoorSection() {
    return std::vector<uint8_t>(12, 0);
}

}  // namespace velmor::test
