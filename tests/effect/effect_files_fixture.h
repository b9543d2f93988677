// The program's render device on a record backend, an archive of effect files with their
// textures and 3DE models under data/Effect, and the effect library's seams installed as the
// program installs them. The effect list and both caches start and end empty.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "effect/effect_list.h"
#include "effect/effect_model_list.h"
#include "effect/texture_list.h"
#include "tables/tables_hooks.h"
#include "tests/model/model_fixture.h"
#include "tools/writers/effect_file_writer.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/unskinned_mesh_writer.h"

namespace effect_test {

using namespace velmor::test;

class EffectFilesTest : public model_test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        CreateDevice(true);
        TablesHooks& tables = GetTablesHooks();
        tables.LoadEffectData = [](CEffectData& effect) { return LoadEffectFile(effect); };
        tables.ReleaseEffectModel = [](CEffectModel* m) { ReleaseEffectModelReference(m); };
        tables.ReleaseEffectTexture = [](CTexture* t) { ReleaseEffectTextureReference(t); };
    }

    void TearDown() override {
        ResetEffectListForTests();
        ResetTablesHooks();
        ModelTest::TearDown();
    }

    // data/Effect/<name>.
    void AddEffectFile(std::string_view name, const EffectFileSpec& spec) {
        AddFile(std::string("Effect/") + std::string(name), WriteEffectFile(spec));
    }
    // data/Effect/DDS/<name>, a small image.
    void AddTexture(std::string_view name) {
        AddFile(std::string("Effect/DDS/") + std::string(name),
                WriteTga(4, 4, SolidTexels(4, 4, 0xFF8040C0)));
    }
    // data/Effect/3DE/<name>, one quad.
    void AddModel(std::string_view name) {
        EffectMeshSpec mesh;
        mesh.vertices = EffectQuad(0, 0, 1, 1, 0);
        mesh.triangles = {{0, 1, 2}, {2, 1, 3}};
        AddFile(std::string("Effect/3DE/") + std::string(name), WriteEffectMeshFile(mesh));
    }

    static CTextureList& Textures() { return GetEffectTextureList(); }
    static CEffectModelList& Models() { return GetEffectModelList(); }
};

// A template whose fields are all told apart from each other and from the defaults.
inline EffectTemplateSpec DistinctTemplate() {
    EffectTemplateSpec t;
    t.name = "sparks";
    t.randomVelocity = {1, 0, 1};
    t.emitForever = 1;
    t.destBlend = 5;
    t.swirlAxis = 2;
    t.srcBlend = 6;
    t.loop = 1;
    t.modelIndex = 0;
    t.modelPath = 1;
    t.frameInterval = 0.25f;
    t.rateMax = 40.0f;
    t.lifeMax = 3.0f;
    t.rateMin = 20.0f;
    t.lifeMin = 2.0f;
    t.emitTime = 1.5f;
    t.swirlSpeed = 4.0f;
    t.reserved = 9.0f;
    t.emitBox = {1, 2, 3};
    t.gravity = {0, -9, 0.5f};
    t.emitCenter = {4, 5, 6};
    t.velocityMin = {-2, -3, -4};
    t.velocityMax = {2, 3, 4};
    t.billboard = 2;
    t.gravityOn = 1;
    t.attractorOn = 1;
    t.attractor = {7, 8, 9};
    t.attractorStrength = 2.5f;
    t.randomSpin = 1;
    t.spinOn = 1;
    t.spinSpeed = 6.0f;
    t.spinAxis = 1;
    t.meshDepthWrite = 1;
    t.groundProjection = 1;
    t.colorKeys = {{1, 0, 0, 1, 0}, {0, 1, 0, 0.5f, 0.5f}, {0, 0, 1, 0, 1}};
    t.speedKeys = {{2, 0}, {0.5f, 1}};
    t.sizeKeys = {{0.1f, 0.2f, 0}, {0.3f, 0.4f, 0.7f}};
    t.mirrorTiling = 1;
    t.startAngleAxis = 3;
    t.startAngleMin = 300;
    t.startAngleMax = 60;
    t.frames = {2, 0, 1};
    return t;
}

}  // namespace effect_test
