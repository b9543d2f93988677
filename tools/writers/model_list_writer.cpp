/*
 * Writes part lists and item model lists from their descriptions through ListBytes. Both begin
 * with the magic, the mesh names and the texture names, followed by a count and the entries, which
 * refer to meshes and textures by index. The indices are written as given, without a check against
 * the name lists.
 */
#include "tools/writers/model_list_writer.h"

#include <cstring>

namespace velmor::test {

namespace {

struct ListBytes {
    ListBytes& I32(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
        }
        return *this;
    }
    ListBytes& F32(float v) {
        int32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return I32(bits);
    }
    ListBytes& U8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    ListBytes& Raw(const std::string& text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // The override replaces only the leading count; every name is still written. "ab" becomes the
    // length 3, the two letters and a zero byte.
    ListBytes& Names(const std::vector<std::string>& names, std::optional<int32_t> count) {
        I32(count.value_or(static_cast<int32_t>(names.size())));
        for (const std::string& name : names) {
            I32(static_cast<int32_t>(name.size() + 1));
            Raw(name);
            U8(0);
        }
        return *this;
    }
    std::vector<uint8_t> bytes;
};

}  // namespace

std::vector<uint8_t> WritePartList(const PartListSpec& spec) {
    ListBytes w;
    w.Raw(spec.magic);
    w.Names(spec.meshNames, spec.meshCount);
    w.Names(spec.textureNames, spec.textureCount);
    w.I32(spec.entryCount.value_or(static_cast<int32_t>(spec.entries.size())));
    for (const PartListEntrySpec& entry : spec.entries) {
        w.I32(entry.meshIndex).I32(entry.textureIndex).I32(entry.kind);
    }
    // A member of a local object is not moved implicitly on return, so the move avoids copying the
    // whole buffer.
    return std::move(w.bytes);
}

std::vector<uint8_t> WriteItemModelList(const ItemModelListSpec& spec) {
    ListBytes w;
    w.Raw(spec.magic);
    w.Names(spec.meshNames, spec.meshCount);
    w.Names(spec.textureNames, spec.textureCount);
    w.I32(spec.entryCount.value_or(static_cast<int32_t>(spec.entries.size())));
    // Only this exact magic adds placements; any other text gives the shorter entry.
    const bool placements = spec.magic == "IT2";
    for (const ItemModelEntrySpec& entry : spec.entries) {
        w.I32(entry.meshIndex).I32(entry.textureIndex).I32(entry.glowKind).I32(entry.trailBone);
        w.I32(entry.trailEnabled);
        // The trail block adds 16 bytes: 4 for the parameter, 3 for the colour, 1 for the byte and
        // 8 for the two floats. Without it extraValue follows the flag directly.
        if (entry.trailEnabled != 0) {
            w.I32(entry.trailParam);
            for (uint8_t c : entry.trailColour) {
                w.U8(c);
            }
            w.U8(entry.trailByte).F32(entry.trailStart).F32(entry.trailEnd);
        }
        w.I32(entry.extraValue);
        if (!placements) {
            continue;
        }
        // Writes a fixed number of placements with no count in front: missing ones are filled in
        // and those past 32 ignored. At 32 bytes each, they add 1024 bytes per entry.
        for (int i = 0; i < kItemPlacementCount; ++i) {
            const ItemPlacementSpec placement = static_cast<size_t>(i) < entry.placements.size()
                                                    ? entry.placements[static_cast<size_t>(i)]
                                                    : ItemPlacementSpec{0, {}, {0, 0, 0, 0}};
            w.I32(placement.bone);
            for (float f : placement.position) {
                w.F32(f);
            }
            for (float f : placement.rotation) {
                w.F32(f);
            }
        }
    }
    return std::move(w.bytes);
}

}  // namespace velmor::test
