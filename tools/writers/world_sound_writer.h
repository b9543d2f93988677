#pragma once
// Writes the sound section of a world file: the counts, 256-byte names, 36-byte music areas,
// random-sound boxes of 28 + 4n bytes and 20-byte emitters, in file order. A box may list more
// indices than the game's 4; a name may fill its 256 bytes with no terminator; any count may be
// given in place of the real one.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor::test {

struct WorldSoundArea {
    std::array<float, 3> minimum{};
    std::array<float, 3> maximum{};
    float angle = 0;
    int32_t musicIndex = 0;
    uint32_t loopCheck = 0;
};

struct WorldSoundBox {
    std::array<float, 3> minimum{};
    std::array<float, 3> maximum{};
    std::vector<int32_t> indices;
};

struct WorldSoundEmitter {
    int32_t sampleIndex = 0;
    std::array<float, 3> position{};
    float radius = 0;
};

struct WorldSoundSection {
    // Names longer than 255 bytes fill the field without a terminator (cut at 256).
    std::vector<std::string> musicNames;
    std::vector<WorldSoundArea> areas;
    std::vector<std::string> sampleNames;
    std::vector<WorldSoundBox> boxes;
    std::vector<WorldSoundEmitter> emitters;
    // Counts written in place of the real ones: music names, areas, sample names, boxes,
    // emitters.
    std::array<std::optional<uint32_t>, 5> counts;
};

std::vector<uint8_t> WriteWorldSounds(const WorldSoundSection& section);

}  // namespace velmor::test
