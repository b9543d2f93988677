#pragma once
// Writes world files (.wld): the tag, the field's size, terrain section and sea name or the
// dungeon's mesh name, the entity sections, the world effect file with its placed effects, the
// door, ladder, ambient sound and world-object sections, the field's sky names, three colours,
// two reserved words and the dungeon's own sky. Sections are given as the bytes their own
// writers make (a section left empty is written as one with nothing in it); names go into
// zero-padded 256-byte fields.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmor::test {

struct PlacedEffectSpec {
    std::array<float, 3> position{};
    std::array<float, 3> direction{0, 0, 1};
    std::array<float, 3> up{0, 1, 0};
    int32_t effectId = 0;
};

struct WorldFileSpec {
    std::string tag = "FLD";  // written in 4 bytes, zero-padded
    // Field.
    int32_t size = 1024;
    std::vector<uint8_t> terrain;
    std::string seaName;
    // Dungeon.
    std::string dungeonName;
    // Buildings, shapes, trees, grass, the two vertex-animated kinds, dungeon pieces and the
    // mesh-animated objects, in file order.
    std::array<std::vector<uint8_t>, 8> entitySections;
    std::string effectName = "world.EFT";
    std::vector<PlacedEffectSpec> placedEffects;
    std::optional<int32_t> placedEffectCount;
    std::vector<uint8_t> doors;
    std::vector<uint8_t> ladders;
    std::vector<uint8_t> sounds;
    std::vector<uint8_t> objects;
    std::array<std::string, 3> skyNames;  // field only
    std::array<float, 9> colours{};
    std::array<int32_t, 2> reserved{};
    // Dungeon: its own sky (an empty name writes no cloud names).
    std::string dungeonSky;
    std::array<std::string, 2> dungeonClouds;
};

std::vector<uint8_t> WriteWorldFile(const WorldFileSpec& spec);

// The water file a field's sea name names: tiling, colour, frame time, then the texture names
// (the count may be given in place of the real one).
std::vector<uint8_t> WriteWaterFile(float tiling, uint32_t colour, int32_t frameTime,
                                    const std::vector<std::string>& textures,
                                    std::optional<int32_t> count = {});

// The offsets where each part of a written world file begins, in order, for cutting files at
// every boundary.
std::vector<size_t> WorldFileBoundaries(const WorldFileSpec& spec);

// An entity or ladder section with no models and no placements, and door, ambient sound and
// world-object sections with none.
std::vector<uint8_t> EmptyModelSection();
std::vector<uint8_t> EmptyDoorSection();
std::vector<uint8_t> EmptySoundSection();
std::vector<uint8_t> EmptyObjectSection();

// Loadable worlds with nothing in them, for archives that only need a world to be there: for each
// name "world/<name>", a dungeon world on the empty mesh "world/dungeon/empty.dun", and the portal
// effect file "Effect/L_portal.EFT" they load (paths below data/).
std::vector<std::pair<std::string, std::vector<uint8_t>>> EmptyDungeonWorlds(
    const std::vector<std::string>& names);

}  // namespace velmor::test
