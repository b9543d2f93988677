// A window button read through the input object over the real devices: clicks made between two
// frames, pushed as SDL's own button events, each reach the button once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input/input.h"
#include "platform/ime/ime.h"
#include "platform/input/input_device.h"
#include "platform/window/system_pointer.h"
#include "tests/platform/input/sdl_input_rig.h"
#include "tests/ui/framework/ui_fixture.h"
#include "ui/framework/window/button.h"

namespace ui_test {
namespace {

class ButtonQuickClickTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(rig_.Ready()) << "no main window on the display";
        plat::SetInputSystem(&rig_.System());
        plat::SetSystemPointer(&pointer_);
        plat::SetIme(&ime_);
        ASSERT_EQ(g_Input.Create(), 1);
        // The hot spot's 14 x 14 box at (230, 39); the pointer rests inside it.
        button_.CreateHotspot(0, 0);
        pointer_.position = {235, 45};
    }
    void TearDown() override {
        ResetUiInput();
        plat::SetInputSystem(nullptr);
        plat::SetSystemPointer(nullptr);
        plat::SetIme(nullptr);
        UiTest::TearDown();
    }

    velmor::test::SdlInputRig rig_;
    plat::ScriptedSystemPointer pointer_;
    plat::ScriptedIme ime_;
    CButton button_;
};

TEST_F(ButtonQuickClickTest, EachClickBetweenFramesReachesTheButtonOnce) {
    // The left button's events before each frame ('d' down, 'u' up) and the button's answer in
    // each frame ('1' clicked).
    struct Case {
        const char* what;
        int32_t mode;
        std::vector<std::string> events;
        std::string answers;
        uint8_t pressStateAfter;
    };
    const Case cases[] = {
        {"a push button clicks on the release", kButtonPush, {"du", "", ""}, "010", 0},
        {"a double click within one frame is two clicks",
         kButtonPush,
         {"dudu", "", "", "", "", ""},
         "010010",
         0},
        {"a button that fires on the press",
         kButtonFireOnPress,
         {"dudu", "", "", "", "", ""},
         "100100",
         1},
        {"a toggle double clicked goes on and off again",
         kButtonToggle,
         {"dudu", "", "", "", "", ""},
         "100000",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        button_.CreateHotspot(0, 0);
        button_.m_nMode = c.mode;
        button_.m_nPressState = 0;
        std::string answers;
        for (const std::string& events : c.events) {
            rig_.Left(events);
            g_Input.Update();
            answers += button_.Update(0, 0) != 0 ? '1' : '0';
        }
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(button_.m_nPressState, c.pressStateAfter);
    }
}

}  // namespace
}  // namespace ui_test
