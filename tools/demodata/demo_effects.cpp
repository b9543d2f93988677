// The effect files of the road: the weather's (effect-list row 7), which the start scene loads
// while [ADVANCED] MAPEFFECTS is on: template 0 the snow, 1 a mist, 2 the rain.

#include "tools/demodata/demo_data.h"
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
    data.archiveFiles.push_back(
        {"Effect/DDS/flake.dds",
         velmor::test::WriteTga(8, 8, velmor::test::SolidTexels(8, 8, 0xC0FFFFFF))});
}

}  // namespace velmor::demo
