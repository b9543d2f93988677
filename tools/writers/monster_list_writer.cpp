/*
 * Writes a monster list: the magic, a record count, then the records one after another with no
 * padding. Strings carry their length, so a record's size varies and a reader has to go through
 * them in order.
 */
#include "tools/writers/monster_list_writer.h"

#include <cstring>

namespace velmor::test {

namespace {

struct ListWriter {
    void I32(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
        }
    }
    void F32(float v) {
        int32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        I32(bits);
    }
    // The length counts no terminator, and none is written: "ab" gives 02 00 00 00 61 62, an empty
    // string four zero bytes.
    void String(const std::string& text) {
        I32(static_cast<int32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    std::vector<uint8_t> bytes;
};

}  // namespace

std::vector<uint8_t> WriteMonsterList(const MonsterListSpec& spec) {
    ListWriter w;
    w.bytes.assign(spec.magic.begin(), spec.magic.end());
    w.I32(spec.count.value_or(static_cast<int32_t>(spec.records.size())));
    // Any magic but "MO2" gets five effects per record; r.effects must hold at least as many as
    // are chosen here.
    const size_t effectCount = spec.magic == "MO2" ? 4 : 5;
    for (const MonsterRecordSpec& r : spec.records) {
        w.String(r.name);
        w.bytes.push_back(r.opacity);
        // Animations, sounds and effects go out without a count, unlike the parts and attachments
        // below, whose counts can be overridden.
        for (const std::string& name : r.animations) {
            w.String(name);
        }
        for (const std::string& name : r.sounds) {
            w.String(name);
        }
        for (size_t i = 0; i < effectCount; ++i) {
            w.String(r.effects[i]);
        }
        w.I32(r.partCount.value_or(static_cast<int32_t>(r.parts.size())));
        for (const MonsterPartSpec& part : r.parts) {
            w.String(part.mesh);
            w.String(part.texture);
        }
        w.F32(r.height);
        w.I32(r.attachmentCount.value_or(static_cast<int32_t>(r.attachments.size())));
        for (const auto& [bone, effect] : r.attachments) {
            w.I32(bone);
            w.I32(effect);
        }
    }
    return w.bytes;
}

}  // namespace velmor::test
