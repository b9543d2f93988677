/*
 * Checks the start-up gate on the graphics API level by swapping the default backend for record
 * backends of a chosen level, or for none, and calling CheckDirectXVersion. A message box hook
 * collects the requests, so a pass is a result of 1 with no box and a refusal is 0 with exactly
 * one box.
 */
#include "app/render/directx_check.h"
#include "platform/window/message_box.h"
#include "tests/app/render/render_fixture.h"

namespace render_test {
namespace {

class DirectXCheckTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        plat::SetMessageBoxHook([this](const plat::MessageBoxRequest& r) {
            boxes_.push_back(r);
            return plat::MessageBoxResult::Ok;
        });
    }
    void TearDown() override {
        // The hook captures this fixture, so it is removed before the base class takes the rest
        // down.
        plat::SetMessageBoxHook(nullptr);
        RenderDeviceTest::TearDown();
    }
    std::vector<plat::MessageBoxRequest> boxes_;
};

TEST_F(DirectXCheckTest, TheRecordBackendPasses) {
    EXPECT_EQ(CheckDirectXVersion(), 1);
    EXPECT_TRUE(boxes_.empty());
    int major = 0, minor = 0;
    char letter = 0;
    GetGraphicsApiVersion(major, minor, letter);
    EXPECT_EQ(major, 9);
    EXPECT_EQ(minor, 0);
    EXPECT_EQ(letter, 'c');
}

TEST_F(DirectXCheckTest, ALowerLevelOrNoBackendEndsStartUpWithTheBox) {
    struct Case {
        const char* name;
        bool backend;
        int major;
    } cases[] = {{"level 8", true, 8}, {"no backend", false, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        boxes_.clear();
        // An empty Ref plays the part of a machine without a backend, while level 8.1 lies below
        // the required 9.0c; both must end in the same box.
        SetDefaultBackendOverride([&k] {
            RecordOptions options;
            options.apiLevel = {k.major, 1, 'B'};
            return k.backend ? Ref<IBackend>::Adopt(MakeRecordBackend(options)) : Ref<IBackend>();
        });
        EXPECT_EQ(CheckDirectXVersion(), 0);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, "DirectX 9.0c down Version.");
        EXPECT_EQ(boxes_[0].caption, "ERROR!!!2");
        EXPECT_EQ(boxes_[0].style, plat::message_box::Ok | plat::message_box::IconError);
        EXPECT_FALSE(boxes_[0].owner);
    }
}

}  // namespace
}  // namespace render_test
