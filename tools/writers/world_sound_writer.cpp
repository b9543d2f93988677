/*
 * Serialises a world's ambient sound section: music names, areas, sample names, boxes and
 * emitters, each list led by its count. The small helpers append to one shared buffer, so the
 * order of calls is the file layout.
 */
#include "tools/writers/world_sound_writer.h"

#include <algorithm>
#include <cstring>

namespace velmor::test {

namespace {

void U32(std::vector<uint8_t>& out, uint32_t v) {
    // Shifting writes the low byte first whatever the host's own byte order.
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

void F32(std::vector<uint8_t>& out, float f) {
    uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    U32(out, v);
}

void Vec(std::vector<uint8_t>& out, const std::array<float, 3>& v) {
    for (float f : v) {
        F32(out, f);
    }
}

void Count(std::vector<uint8_t>& out, const std::optional<uint32_t>& given, size_t real) {
    // A given count replaces only the number; the caller still writes its whole list.
    U32(out, given.value_or(static_cast<uint32_t>(real)));
}

void Names(std::vector<uint8_t>& out, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        std::vector<uint8_t> field(256, 0);
        // The limit keeps a long name inside its field. A name of 256 bytes or more fills it with
        // no zero at the end.
        std::memcpy(field.data(), name.data(), std::min<size_t>(name.size(), 256));
        out.insert(out.end(), field.begin(), field.end());
    }
}

}  // namespace

std::vector<uint8_t> WriteWorldSounds(const WorldSoundSection& s) {
    std::vector<uint8_t> out;
    // The indices into counts follow file order, so a new list in between would shift the later
    // ones.
    Count(out, s.counts[0], s.musicNames.size());
    Names(out, s.musicNames);
    Count(out, s.counts[1], s.areas.size());
    for (const WorldSoundArea& a : s.areas) {
        Vec(out, a.minimum);
        Vec(out, a.maximum);
        F32(out, a.angle);
        // A negative index keeps its bits: -1 is written as FF FF FF FF.
        U32(out, static_cast<uint32_t>(a.musicIndex));
        U32(out, a.loopCheck);
    }
    Count(out, s.counts[2], s.sampleNames.size());
    Names(out, s.sampleNames);
    Count(out, s.counts[3], s.boxes.size());
    for (const WorldSoundBox& b : s.boxes) {
        Vec(out, b.minimum);
        Vec(out, b.maximum);
        // Always the real number of indices, as counts has no entry for it.
        U32(out, static_cast<uint32_t>(b.indices.size()));
        for (int32_t i : b.indices) {
            U32(out, static_cast<uint32_t>(i));
        }
    }
    Count(out, s.counts[4], s.emitters.size());
    for (const WorldSoundEmitter& e : s.emitters) {
        U32(out, static_cast<uint32_t>(e.sampleIndex));
        Vec(out, e.position);
        F32(out, e.radius);
    }
    return out;
}

}  // namespace velmor::test
