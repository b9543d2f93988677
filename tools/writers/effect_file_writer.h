#pragma once
// Writes effect files (EFT, EF2, EF3): the model and texture names, the particle templates with
// every field in file order, and the effects with their entries. Counts may be given in place of
// the real ones to make damaged files; a string is written with its terminating zero, its count
// including it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmor::test {

struct EffectTemplateSpec {
    std::string name = "template";
    std::array<int32_t, 3> randomVelocity{};       // 1 to 3
    int32_t emitForever = 0;                       // 4
    int32_t destBlend = 1;                         // 5
    int32_t swirlAxis = 0;                         // 6
    int32_t srcBlend = 4;                          // 7
    int32_t loop = 0;                              // 8
    int32_t modelIndex = -1;                       // 9
    int32_t modelPath = 0;                         // 10
    float frameInterval = 1.0f;                    // 11
    float rateMax = 30.0f;                         // 12
    float lifeMax = 1.0f;                          // 13
    float rateMin = 30.0f;                         // 14
    float lifeMin = 1.0f;                          // 15
    float emitTime = 0.0f;                         // 16
    float swirlSpeed = 10.0f;                      // 17
    float reserved = 0.0f;                         // 18
    std::array<float, 3> emitBox{};                // 19
    std::array<float, 3> gravity{};                // 20
    std::array<float, 3> emitCenter{};             // 21
    std::array<float, 3> velocityMin{-1, -1, -1};  // 22
    std::array<float, 3> velocityMax{1, 1, 1};     // 23
    int32_t billboard = 0;                         // 24
    int32_t gravityOn = 0;                         // 25
    int32_t attractorOn = 0;                       // 26
    std::array<float, 3> attractor{};              // 27
    float attractorStrength = 1.0f;                // 28
    int32_t randomSpin = 0;                        // 29
    int32_t spinOn = 0;                            // 30
    float spinSpeed = 1.0f;                        // 31
    int32_t spinAxis = 3;                          // 32
    int32_t meshDepthWrite = 0;                    // 33, written to EF3 files only
    int32_t groundProjection = 0;                  // 34, written to EF3 files only
    std::vector<std::array<float, 5>> colorKeys;   // 35: red, green, blue, alpha, time
    std::optional<int32_t> colorKeyCount;
    std::vector<std::array<float, 2>> speedKeys;  // 36: factor, time
    std::optional<int32_t> speedKeyCount;
    std::vector<std::array<float, 3>> sizeKeys;  // 37: minimum, maximum, time
    std::optional<int32_t> sizeKeyCount;
    int32_t mirrorTiling = 0;     // 38
    int32_t startAngleAxis = 1;   // 39
    int32_t startAngleMin = 0;    // 40
    int32_t startAngleMax = 0;    // 41
    std::vector<int32_t> frames;  // 42
    std::optional<int32_t> frameCount;
};

struct EffectSpec {
    std::string name = "effect";
    std::vector<std::pair<int32_t, float>> entries;  // template index, start delay
    std::optional<int32_t> entryCount;
};

inline EffectSpec MakeEffect(std::string name, std::vector<std::pair<int32_t, float>> entries) {
    EffectSpec effect;
    effect.name = std::move(name);
    effect.entries = std::move(entries);
    return effect;
}

struct EffectFileSpec {
    std::string magic = "EFT";
    std::vector<std::string> models;
    std::optional<int32_t> modelCount;
    std::vector<std::string> textures;
    std::optional<int32_t> textureCount;
    std::vector<EffectTemplateSpec> templates;
    std::optional<int32_t> templateCount;
    std::vector<EffectSpec> effects;
    std::optional<int32_t> effectCount;
};

std::vector<uint8_t> WriteEffectFile(const EffectFileSpec& spec);

// A file of `templates` templates, each with `keys` colour, speed and size keys and texture
// frames, and one effect that starts every template (benchmarks, demo data).
EffectFileSpec GeneratedEffectFile(int32_t templates, int32_t keys);

}  // namespace velmor::test
