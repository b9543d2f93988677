// The slot highlights: notices and frame steps on a fake clock, and their drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "asset/archive_writer.h"
#include "platform/core/clock.h"
#include "tests/support/fake_clock.h"
#include "tests/ui/character/quick_slot_fixture.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tools/writers/image_writer.h"
#include "ui/character/slot_effect.h"

namespace character_test {
namespace {

// Feeds notices to the effects as the game would and reads back their list as text. Time comes
// from the harness's fake clock, so a frame step happens only when a test moves the clock and
// calls Update.
class SlotEffectTest : public SlotWindowTest {
protected:
    // The notice's own kind says what to do: 4 adds, 5 removes a key and 6 clears everything. The
    // effect's kind travels in value2, the key in value1.
    void Notice(int32_t kind, int32_t key, int32_t effect) {
        SLOT_NOTICE n;
        n.target = 44;
        n.kind = kind;
        n.value1 = key;
        n.value2 = effect;
        effects.OnNotice(n);
    }
    // Gives key:kind:frame for each effect in list order, so "9:1:0" is key 9, kind 1, at its
    // first frame.
    std::vector<std::string> List() const {
        std::vector<std::string> out;
        for (const auto& e : effects.Effects()) {
            out.push_back(std::to_string(e.key) + ":" + std::to_string(e.kind) + ":" +
                          std::to_string(e.frame));
        }
        return out;
    }
    CSlotEffect effects;
};

// Only kinds 0 to 2 are accepted, and a pair of key and kind is held once. Of the six notices, the
// duplicate, kind 3 and kind -1 are dropped, which leaves three in the order they came.
TEST_F(SlotEffectTest, NoticesAddRemoveAndClear) {
    Notice(4, 9, 1);
    Notice(4, 9, 0);
    Notice(4, 9, 1);  // a duplicate pair
    Notice(4, 9, 3);  // no such kind
    Notice(4, 9, -1);
    Notice(4, 5, 2);
    EXPECT_EQ(List(), (std::vector<std::string>{"9:1:0", "9:0:0", "5:2:0"}));
    // Removal goes by key alone: value2 is 0 here, yet the effect of kind 1 goes as well.
    Notice(5, 9, 0);
    EXPECT_EQ(List(), std::vector<std::string>{"5:2:0"}) << "both kinds of the key go";
    Notice(7, 5, 0);
    EXPECT_EQ(List().size(), 1u) << "other messages are ignored";
    Notice(6, 0, 0);
    EXPECT_TRUE(List().empty());
    EXPECT_EQ(effects.Update(), 0);
}

// A step needs a minimum time: 29 ms after the start is too soon, 40 ms is enough. Time beyond
// that is not made up, so the 471 ms gap before the second Update still counts as one step.
TEST_F(SlotEffectTest, FramesStepOncePerUpdateAndTheOnceKindEnds) {
    H().clock.SetMilliseconds(1000);
    Notice(4, 3, 2);
    Notice(4, 3, 0);
    H().clock.SetMilliseconds(1029);
    effects.Update();
    EXPECT_EQ(List(), (std::vector<std::string>{"3:2:0", "3:0:0"}));
    // A late frame advances one step only.
    H().clock.SetMilliseconds(1500);
    effects.Update();
    EXPECT_EQ(List(), (std::vector<std::string>{"3:2:1", "3:0:1"}));
    // Frame 1 is already reached, so the 30 turns from 2 to 31 bring both effects to frame 31, the
    // last one.
    for (int step = 2; step < 32; ++step) {
        H().clock.Advance(40);
        effects.Update();
    }
    EXPECT_EQ(List(), (std::vector<std::string>{"3:2:31", "3:0:31"}));
    // The step past frame 31 separates the kinds: kind 2 is removed from the list, while kind 0
    // wraps to frame 0 and stays.
    H().clock.Advance(40);
    effects.Update();
    EXPECT_EQ(List(), std::vector<std::string>{"3:0:0"}) << "the twinkle ran 32 steps; the "
                                                             "turning rectangle starts over";
}

}  // namespace
}  // namespace character_test

// The highlights as the record device sees them: each frame's cell of its atlas, and the size and
// corner each kind takes around the slot.
namespace ui_draw_test {
namespace {

using plat::gfx::RecordedDraw;

// Draws through the recording device, so the tests can check the vertices themselves: the place
// and size on screen and the part of the atlas used. The fake clock is installed for the whole
// platform, since the effects read the time from there.
class SlotEffectDrawTest : public ui_test::UiTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        // Each atlas is 256 x 128, which holds 8 columns and 4 rows of 32-pixel cells, one for
        // each of the 32 frames. Plain white will do, because only coordinates and the vertex
        // colour are checked.
        for (const char* name : {"interface/slot/SLOTEFFECT_RECTANGLE_ROTATE.tga",
                                 "interface/slot/SLOTEFFECT_RECTANGLE_TWINKLE.tga"}) {
            writer.AddFile(name, velmor::test::WriteTga(256, 128, velmor::test::SolidTexels(
                                                                      256, 128, 0xFFFFFFFF)));
        }
    }
    void SetUp() override {
        UiTest::SetUp();
        clock_.SetMilliseconds(5000);
        plat::SetClock(&clock_);
    }
    void TearDown() override {
        // clock_ belongs to the fixture, so the platform must let go of it before the fixture is
        // destroyed.
        plat::SetClock(nullptr);
        UiTest::TearDown();
    }
    // Steps the effects `frames` times, far enough apart for each to advance.
    void Step(CSlotEffect& effects, int frames) {
        for (int i = 0; i < frames; ++i) {
            clock_.Advance(50);
            effects.Update();
        }
    }
    struct Quad {
        float left, top, right, bottom, u0, u1, v0, v1;
    };
    // Takes the bounding box of the vertices, whatever their number or order. The limits start far
    // out on the wrong side, so the first vertex replaces them all. Adding 0.5 undoes the
    // half-pixel shift of the drawn positions: 99.5 is reported as 100.
    static Quad QuadOf(const RecordedDraw& draw) {
        Quad q{1e9f, 1e9f, -1e9f, -1e9f, 1e9f, -1e9f, 1e9f, -1e9f};
        for (uint32_t v = 0; v < draw.vertexCount; ++v) {
            q.left = std::min(q.left, draw.Position(v).x + 0.5f);
            q.right = std::max(q.right, draw.Position(v).x + 0.5f);
            q.top = std::min(q.top, draw.Position(v).y + 0.5f);
            q.bottom = std::max(q.bottom, draw.Position(v).y + 0.5f);
            q.u0 = std::min(q.u0, draw.TexCoord(v).x);
            q.u1 = std::max(q.u1, draw.TexCoord(v).x);
            q.v0 = std::min(q.v0, draw.TexCoord(v).y);
            q.v1 = std::max(q.v1, draw.TexCoord(v).y);
        }
        return q;
    }
    plat::FakeClock clock_;
};

TEST_F(SlotEffectDrawTest, EachKindTakesItsFramesCellAndItsSizeAroundTheSlot) {
    struct Case {
        const char* what;
        int32_t kind;
        int frames;  // steps before drawing
        float left, top, size;
        float u0, u1, v0, v1;
    };
    // The cell follows from the frame: column frame % 8 and row frame / 8, each column 0.125 wide
    // and each row 0.25 high. Frame 9 is column 1, row 1, so u runs from 0.125 to 0.25 and v from
    // 0.25 to 0.5. Kind 0 is 40 pixels wide around a 32-pixel slot, so it starts 4 pixels earlier:
    // 100 - 4 = 96.
    const Case cases[] = {
        {"the turning rectangle, 8 px larger, at its first frame", 0, 0, 96, 196, 40, 0.0f,
         0.125f, 0.0f, 0.25f},
        {"the turning rectangle at frame 9: second column, second row", 0, 9, 96, 196, 40,
         0.125f, 0.25f, 0.25f, 0.5f},
        {"the twinkle over the slot itself, frame 31: the last cell", 1, 31, 100, 200, 32,
         0.875f, 1.0f, 0.75f, 1.0f},
        {"the finished cool-down's twinkle, frame 3", 2, 3, 100, 200, 32, 0.375f, 0.5f, 0.0f,
         0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSlotEffect effects;
        effects.AddEffect(77, c.kind);
        Step(effects, c.frames);
        effects.AddEffect(78, c.kind);  // another skill's: not drawn for 77
        Mark();
        effects.DrawSkillEffect(77, 100, 200);
        const std::vector<RecordedDraw> draws = Draws();
        ASSERT_EQ(draws.size(), 1u);
        const Quad q = QuadOf(draws[0]);
        EXPECT_FLOAT_EQ(q.left, c.left);
        EXPECT_FLOAT_EQ(q.top, c.top);
        EXPECT_FLOAT_EQ(q.right - q.left, c.size);
        EXPECT_FLOAT_EQ(q.bottom - q.top, c.size);
        EXPECT_FLOAT_EQ(q.u0, c.u0);
        EXPECT_FLOAT_EQ(q.u1, c.u1);
        EXPECT_FLOAT_EQ(q.v0, c.v0);
        EXPECT_FLOAT_EQ(q.v1, c.v1);
        // Full white leaves the atlas colours as they are, with no tint or fading.
        EXPECT_EQ(draws[0].Diffuse(0), 0xFFFFFFFFu);
    }
}

// Kind 1 is added before kind 0 on purpose: drawing sorted by kind would put the 40-pixel
// rectangle first and fail. The size is what tells the two draws apart.
TEST_F(SlotEffectDrawTest, BothKindsOfASkillDrawInTheOrderTheyCame) {
    CSlotEffect effects;
    effects.AddEffect(5, 1);
    effects.AddEffect(5, 0);
    Mark();
    effects.DrawSkillEffect(5, 10, 10);
    const std::vector<RecordedDraw> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(QuadOf(draws[0]).right - QuadOf(draws[0]).left, 32.0f) << "the twinkle first";
    EXPECT_FLOAT_EQ(QuadOf(draws[1]).right - QuadOf(draws[1]).left, 40.0f);
    Mark();
    effects.DrawSkillEffect(6, 10, 10);
    EXPECT_TRUE(Draws().empty()) << "no effect of that skill";
}

}  // namespace
}  // namespace ui_draw_test
