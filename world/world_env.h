#pragma once
// The environment of a map ("data/world/env/<map id>.env"): records of lighting, fog and sky
// colours with sky textures, each in force over a span of the game clock, with the length of
// the cross-fade into it. Also the game clock itself, which runs twelve times as fast as real
// time.
//
// The reader checks every count and length against the bytes that remain: a negative count, a
// count beyond the file, a texture name longer than its 260-byte field or a short record fails
// the whole file, reported once with the path and the offset.

#include <cstdint>
#include <span>
#include <vector>

inline constexpr int32_t kEnvNameBytes = 260;
inline constexpr int32_t kEnvSkyTextures = 4;

struct WORLD_ENV {
    int32_t startTime = 0;  // hour * 100 + minute of the game clock
    int32_t endTime = 0;
    int32_t lightColour[3] = {255, 255, 255};
    int32_t fogColour[3] = {255, 255, 255};
    int32_t skyColour[3] = {255, 255, 255};
    // Sky, first cloud layer, second cloud layer and a fourth layer, in "data/sky".
    char skyTextures[kEnvSkyTextures][kEnvNameBytes] = {};
    // 0, 1: the darkening of light 0 for scene objects; 2, 3, 4: brightening divisors for world
    // geometry, scene objects and entities; 5: the sky's.
    float lightFactors[6] = {0, 1, 1, 1, 1, 1};
    uint8_t weather = 0;           // 1: a record for rain
    int32_t transitionLength = 0;  // in 5 ms units
};

// The records of a whole file's bytes; false (and `records` empty) for a damaged file or a tag
// other than "V2".
bool ReadWorldEnv(std::span<const uint8_t> bytes, std::vector<WORLD_ENV>& records,
                  const char* path = "");

// The game clock from the current local time plus the server's time offset.
void GetGameClock(int* hour, int* minute);
