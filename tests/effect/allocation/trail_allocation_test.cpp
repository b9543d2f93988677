// A swing trail render allocates nothing: its points, splines and vertices live in the
// process-wide scratch arrays.
#include "tests/support/counting_new.h"

#include <gtest/gtest.h>

#include "effect/sword_effect.h"
#include "model/animation.h"
#include "platform/math/matrix.h"
#include "tests/support/headless_render_device.h"

namespace {

// Measures the allocations of a trail render by difference: it sets up a three-bone animation,
// renders once uncounted, then reads the allocation counter around three more renders and expects
// no change. The order matters, because anything set up or built on first use has to be in place
// before the first reading.
TEST(TrailAllocationTest, RenderAllocatesNothing) {
    velmor::test::HeadlessRenderDevice device;  // recording off: the device keeps no log
    ASSERT_TRUE(device.Start());
    CAniData animation;
    animation.m_nEndFrame = 30;
    animation.m_Bones.resize(3);
    for (int b = 0; b < 3; ++b) {
        SAniBone& bone = animation.m_Bones[static_cast<size_t>(b)];
        // Bone 0 gets -1, meaning no parent, and bones 1 and 2 follow the one before, so the
        // trail's bone 2 depends on the whole chain.
        bone.parent = b - 1;
        bone.hasKeys = 1;
        bone.rotationKeys = {{0, {0, 0, 0, 1}}, {30, {0, 0.5f, 0, 0.8660254f}}};
        bone.positionKeys = {{0, {0, 1, 0}}, {30, {1, 1, 0}}};
        bone.rotationKeyCount = 2;
        bone.positionKeyCount = 2;
    }
    CSwordEffect trail;
    trail.m_nBone = 2;
    trail.m_nTrailLength = 12;
    trail.m_fFrame = 15.5f;
    trail.SetAnimation(&animation, plat::math::MatrixTranslation(1, 2, 3));
    trail.Render();
    // Twelve samples show that the render had a full trail to draw, so a count of zero below
    // cannot come from an empty trail.
    ASSERT_EQ(trail.m_nSampleCount, 12);

    const uint64_t before = velmor::test::AllocationCount();
    for (int i = 0; i < 3; ++i) {
        trail.Render();
    }
    EXPECT_EQ(velmor::test::AllocationCount() - before, 0u);
    CRenderDevice::Get().ResetForTests();
    CRenderDevice::SetDeviceWindow(nullptr);
    plat::gfx::SetDefaultBackendOverride(nullptr);
    plat::SetDisplay(nullptr);
    plat::SetSystemInfo(nullptr);
    plat::SetClock(nullptr);
}

}  // namespace
