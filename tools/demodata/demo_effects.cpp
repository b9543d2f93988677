// The effect files of the road: the weather's (effect-list row 7), which the start scene loads
// while [ADVANCED] MAPEFFECTS is on: template 0 the snow, 1 a mist, 2 the rain; the fight's hit
// spark (row 2, one effect per hit kind: a burst of sparks, larger for kind 2) and heal glow (row
// 76: green motes rising round the character), which the world's preload loads.

#include <array>
#include <string>
#include <vector>

#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/writers/effect_file_writer.h"
#include "tools/writers/image_writer.h"

namespace velmor::demo {

namespace {

using velmor::test::EffectFileSpec;
using velmor::test::EffectTemplateSpec;

EffectTemplateSpec Falling(float speed, float size, float alpha) {
    EffectTemplateSpec t;
    t.name = "falling";
    t.emitForever = 1;
    t.rateMin = t.rateMax = 60.0f;
    t.lifeMin = t.lifeMax = 4.0f;
    t.emitBox = {20.0f, 0.0f, 20.0f};
    t.emitCenter = {0.0f, 10.0f, 0.0f};
    t.velocityMin = {-0.2f, -speed, -0.2f};
    t.velocityMax = {0.2f, -speed * 0.8f, 0.2f};
    t.colorKeys = {{1, 1, 1, 0, 0}, {1, 1, 1, alpha, 0.5f}, {1, 1, 1, 0, 1}};
    t.sizeKeys = {{size, size, 0}};
    t.frames = {0};
    return t;
}

// A burst from a point: `count` particles flung out at `speed` within a short emission,
// fading from `colour` (red, green, blue) over `life` seconds.
EffectTemplateSpec Burst(const char* name, float count, float speed, float size, float life,
                         std::array<float, 3> colour) {
    EffectTemplateSpec t;
    t.name = name;
    t.emitTime = 0.1f;
    t.rateMin = t.rateMax = count / t.emitTime;
    t.lifeMin = life * 0.6f;
    t.lifeMax = life;
    t.velocityMin = {-speed, -speed * 0.3f, -speed};
    t.velocityMax = {speed, speed, speed};
    t.gravityOn = 1;
    t.gravity = {0.0f, -4.0f, 0.0f};
    t.destBlend = 2;  // additive: the sparks light what lies behind them
    t.colorKeys = {{colour[0], colour[1], colour[2], 1, 0},
                   {colour[0], colour[1], colour[2], 0, 1}};
    t.sizeKeys = {{size, size, 0}, {size * 0.3f, size * 0.3f, 1}};
    t.frames = {0};
    return t;
}

EffectTemplateSpec Glow() {
    EffectTemplateSpec t;
    t.name = "heal glow";
    t.emitTime = 1.2f;
    t.rateMin = t.rateMax = 40.0f;
    t.lifeMin = 0.8f;
    t.lifeMax = 1.4f;
    t.emitBox = {0.6f, 0.2f, 0.6f};
    t.emitCenter = {0.0f, 0.2f, 0.0f};
    t.velocityMin = {-0.1f, 0.8f, -0.1f};
    t.velocityMax = {0.1f, 1.6f, 0.1f};
    t.destBlend = 2;
    t.colorKeys = {{0.4f, 1, 0.5f, 0, 0}, {0.4f, 1, 0.5f, 0.9f, 0.3f}, {0.8f, 1, 0.8f, 0, 1}};
    t.sizeKeys = {{0.25f, 0.35f, 0}};
    t.frames = {0};
    return t;
}

std::vector<uint8_t> RoundMote(uint32_t colour) {
    // An 8 x 8 disc, clear outside.
    std::vector<uint32_t> texels(64, 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const float dx = static_cast<float>(x) - 3.5f, dy = static_cast<float>(y) - 3.5f;
            if (dx * dx + dy * dy <= 12.25f) {
                texels[static_cast<size_t>(y * 8 + x)] = colour;
            }
        }
    }
    return velmor::test::WriteTga(8, 8, texels);
}

void AddFightEffects(DemoData& data) {
    EffectFileSpec hits;
    hits.textures = {"spark.tga"};
    hits.templates = {Burst("spark", 12, 2.0f, 0.12f, 0.35f, {1.0f, 0.85f, 0.4f}),
                      Burst("big spark", 24, 3.0f, 0.2f, 0.5f, {1.0f, 0.6f, 0.2f})};
    for (int kind = 0; kind < 4; ++kind) {
        hits.effects.push_back(
            velmor::test::MakeEffect("hit " + std::to_string(kind), {{kind == 2 ? 1 : 0, 0.0f}}));
    }
    data.archiveFiles.push_back(
        {std::string("Effect/") + kDemoHitSparkEffect, velmor::test::WriteEffectFile(hits)});
    EffectFileSpec heal;
    heal.textures = {"mote.tga"};
    heal.templates = {Glow()};
    heal.effects = {velmor::test::MakeEffect("heal", {{0, 0.0f}})};
    data.archiveFiles.push_back(
        {std::string("Effect/") + kDemoHealGlowEffect, velmor::test::WriteEffectFile(heal)});
    data.archiveFiles.push_back({"Effect/DDS/spark.tga", RoundMote(0xFFFFFFFF)});
    data.archiveFiles.push_back({"Effect/DDS/mote.tga", RoundMote(0xFFFFFFFF)});
}

}  // namespace

void AddEffects(DemoData& data) {
    EffectFileSpec weather;
    weather.textures = {"flake.dds"};
    EffectTemplateSpec mist = Falling(0.1f, 2.0f, 0.2f);
    mist.name = "mist";
    weather.templates = {Falling(1.0f, 0.1f, 0.9f), mist, Falling(12.0f, 0.05f, 0.6f)};
    weather.templates[0].name = "snow";
    weather.templates[2].name = "rain";
    weather.effects = {velmor::test::MakeEffect("weather", {{0, 0.0f}})};
    data.archiveFiles.push_back({"Effect/Weather.EFT", velmor::test::WriteEffectFile(weather)});
    AddFightEffects(data);
    data.archiveFiles.push_back(
        {"Effect/DDS/flake.dds",
         velmor::test::WriteTga(8, 8, velmor::test::SolidTexels(8, 8, 0xC0FFFFFF))});
}

}  // namespace velmor::demo
