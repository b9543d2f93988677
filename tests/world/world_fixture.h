// The program's render device on a record backend handed to the scene engine, an archive with
// the epic-focus effect file (row 295) and the test field's lightmap, and a fresh g_WorldMgr for
// each test.
#pragma once

#include <gtest/gtest.h>

#include "asset/asset_hooks.h"
#include "effect/effect_list.h"
#include "model/action_list.h"
#include "scene/core/scene_texture.h"
#include "scene/render/render_context.h"
#include "tests/effect/effect_files_fixture.h"
#include "tests/support/terrain_writer.h"
#include "tests/support/world_builder.h"
#include "world/world_mgr.h"

namespace world_test {

using namespace velmor::test;
using plat::math::Vec3;

// Counts its deletions, so a test sees what the world deleted and how often.
template <class Entity>
class Counted : public Entity {
public:
    explicit Counted(int& deleted) : m_deleted(deleted) {}
    ~Counted() override { ++m_deleted; }

private:
    int& m_deleted;
};

class WorldTest : public effect_test::EffectFilesTest {
protected:
    void SetUp() override {
        EffectFilesTest::SetUp();
        SRenderContext::Get()->SetDevice(CRenderDevice::Get().GetDevice());
        GetAssetHooks().sceneAssetContainer = &SetSceneAssetContainer;
        EffectFileSpec focus;
        focus.templates = {EffectTemplateSpec{}};
        AddEffectFile("focus.EFT", focus);
        for (const auto& [path, bytes] : WorldBuilder::FieldFiles()) {
            AddFile(path, bytes);
        }
        Mount();
        ASSERT_EQ(EffectList[CWorldMgr::kEffectRowEpicFocus].LoadFile("focus.EFT", "data/Effect"),
                  1);
    }

    void TearDown() override {
        ResetWorldMgrForTests();
        // Characters start their race's action list on a loader thread: it finishes (and logs
        // into this test's log) before the test's state goes, and the next test reads afresh.
        for (uint8_t i = 0; i < kActionListCount; ++i) {
            GetActionList(i / 4, i / 2 % 2, i % 2)->Clear();
        }
        SRenderContext* context = SRenderContext::Get();
        context->Destroy();
        context->SetDevice(nullptr);
        context->device = nullptr;
        ResetAssetHooks();
        EffectFilesTest::TearDown();
    }

    CWorldMgr& World() { return g_WorldMgr; }
    WorldBuilder build_;
};

}  // namespace world_test
