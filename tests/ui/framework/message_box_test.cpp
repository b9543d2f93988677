/*
 * Drives two kinds of message box and a blocking modal loop with faked input, then checks layout,
 * answers, saved settings and recorded draw calls. A test opens or constructs a box, feeds it
 * mouse or keyboard state one frame at a time, and reads the answer from Update, where 0 means
 * still open. For the loop, a second fixture supplies input through hooks, because
 * ShowModalMessage does not return until it has an answer or a quit code. The boxes read global
 * screen size, game data, system messages and the settings path, so the base fixture sets these
 * before a test and restores or clears most of them afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/core/ini_file.h"
#include "platform/window/message_queue.h"
#include "state/game_data.h"
#include "state/state_hooks.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tests/ui/framework/ui_sound.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/modal_message_box.h"

namespace ui_test {
namespace {

// The characters are copied one by one without decoding, which is enough for the ASCII captions
// used here. Returning a copy also lets a caller pass the button of a temporary box.
std::string Caption(const CButton& button) {
    return std::string(button.m_Caption.begin(), button.m_Caption.end());
}

// A label's runs with '|' between them.
std::string LabelRuns(const CStaticText& label) {
    // Keeping the run boundaries visible lets a test tell "Duel?|0M10003", two runs, from the same
    // characters laid out as one.
    std::string text;
    for (const STATIC_TEXT_RUN& run : label.m_Runs) {
        if (!text.empty()) {
            text += '|';
        }
        text.append(run.text.begin(), run.text.end());
    }
    return text;
}

// Messages "M<id>" (10000 shows the <p> parameter), a 1024 x 768 screen and CONFIG.INI in the
// test's folder.
class MessageBoxTest : public UiTest {
protected:
    // The base fixture comes first, since the lines after it build on what it prepares, such as
    // m_dir. The fixed screen size matters because the pixel positions in the tests follow from
    // centring a box on it.
    void SetUp() override {
        UiTest::SetUp();
        sound_.Install({kSoundIdButton, kSoundIdWindow});
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        g_GameData.RestoreDefaults();
        ResetMsgParams();
        // A text that carries its own id makes a wrong message show up by number in a failed
        // comparison. An id that a new test expects on screen has to be added to this list.
        for (int id : {362, 363, 364, 365, 366, 810, 811, 818, 10003, 10069, 12004, 12005, 12031,
                       12091, 13634}) {
            const std::string text = "M" + std::to_string(id);
            SystemMessages().Set(id, std::u16string(text.begin(), text.end()));
        }
        SystemMessages().Set(10000, u"M10000 <p>");
        // Boxes with a check box write their answer to this file, so pointing it into the test's
        // folder keeps the settings of one test out of another.
        g_Settings.ConfigIniPath = m_dir / "CONFIG.INI";
        g_nOpenModalBoxes = 0;
    }
    void TearDown() override {
        // The Enter test points this at a keyboard on its own stack, which is gone by the time
        // TearDown runs. The modal loop hooks are dropped for a similar reason: they capture the
        // fixture.
        g_Input.m_pKeyboard = nullptr;
        SetModalLoopHooks({});
        ResetStateHooks();
        FreeSystemMessages();
        g_GameData.RestoreDefaults();
        g_Settings.ConfigIniPath.clear();
        g_nOpenModalBoxes = 0;
        sound_.Remove();
        UiTest::TearDown();
    }

    // A click at a point of the screen over two frames; the result of the frame that clicked.
    template <class Box>
    int Click(Box& box, int32_t x, int32_t y) {
        // MouseFrame takes the new button state first and the previous one second, so this is the
        // moment of the press. A control that already answers here ends the click, and the release
        // frame is then not played.
        MouseFrame(x, y, kButtonPressed, kButtonUp);
        const int pressed = box.Update();
        if (pressed != 0) {
            return pressed;
        }
        MouseFrame(x, y, kButtonReleased, kButtonPressed);
        return box.Update();
    }

    std::string IniValue(const char* key) {
        // The default "none" tells a key that was not written from one saved as TRUE or FALSE.
        return plat::IniReadString(g_Settings.ConfigIniPath, "INTERFACE", key, "none");
    }

    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        // Supplies a 32 x 32 image with all texel bits set under the archive path of the box
        // picture. The tests look at places and draw calls, so its content does not matter.
        writer.AddFile("interface/Message/message.tga",
                       velmor::test::WriteTga(32, 32, velmor::test::SolidTexels(32, 32, ~0u)));
    }

    // Installed and removed with the fixture. Plays() returns the sounds since the previous call,
    // so calling it without using the result resets the count.
    UiSound sound_;
};

// The table ties a box type to its text, check box and button columns. A check box, where there is
// one, comes first in m_Buttons and shifts the other buttons up by one index.
TEST_F(MessageBoxTest, OpenLaysOutTextAndControlsByType) {
    struct Case {
        int32_t type;
        uint8_t faction;
        std::string text;
        bool check;
        std::vector<int32_t> buttonX;
    };
    // Type 5 appears twice because its text follows the faction: 0 gives M363 and 2 gives M364.
    // Types 13 and 14 show fixed English texts instead of system messages, and type 15 puts the
    // name into the <p> of message 10000.
    const Case cases[] = {
        {0, 1, "", true, {52, 46, 145}},
        {1, 1, "", false, {46, 145}},
        {2, 1, "", false, {95}},
        {3, 1, "M362", true, {52, 46, 145}},
        {5, 0, "M363", true, {52, 46, 145}},
        {5, 2, "M364", true, {52, 46, 145}},
        {7, 1, "", false, {95}},
        {13, 1, "Game Packet Error", false, {95}},
        {14, 1, "Game Delay Error", false, {95}},
        {15, 1, "M10000 Rhea", false, {46, 145}},
        {21, 1, "", false, {}},
        {26, 1, "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        g_GameData.m_CharCountry = c.faction;
        CMessage box;
        // The name has to be in place before Open, which builds the text: type 15 turns "M10000
        // <p>" into "M10000 Rhea".
        std::snprintf(box.m_szName, sizeof box.m_szName, "Rhea");
        box.Open(c.type);
        EXPECT_EQ(box.m_nX, 385);  // (1024 - 253) / 2, truncated
        EXPECT_EQ(box.m_nY, 276);
        // ASSERT instead of EXPECT, because the next check indexes m_Texts[0]; the button count is
        // guarded in the same way before the loop over m_Buttons.
        ASSERT_EQ(box.m_Texts.size(), 1u);
        // Type 21 shows a countdown label, which the countdown test checks with a text of its own.
        if (c.type != 21) {
            EXPECT_EQ(LabelRuns(*box.m_Texts[0]), c.text);
        }
        EXPECT_EQ(box.m_bHasCheckBox, c.check ? 1 : 0);
        ASSERT_EQ(box.m_Buttons.size(), c.buttonX.size());
        for (size_t i = 0; i < c.buttonX.size(); ++i) {
            EXPECT_EQ(box.m_Buttons[i]->m_nXOffset, c.buttonX[i]);
            // The check box sits at 147, 28 pixels above the button row at 175.
            EXPECT_EQ(box.m_Buttons[i]->m_nYOffset, c.check && i == 0 ? 147 : 175);
        }
        // Skips the check box to reach the first captioned button. Types 21 and 26 have no
        // buttons, so the size test keeps the index valid for them. Type 7 differs from the rest
        // in that its single button carries M12005.
        const size_t first = c.check ? 1 : 0;
        if (c.buttonX.size() > first) {
            EXPECT_EQ(Caption(*box.m_Buttons[first]), c.type == 7 ? "M12005" : "M12004");
        }
    }
}

// Answers count the controls from 1 in m_Buttons order. With a check box that makes 1 the box, 2
// OK and 3 Cancel; without one, OK is 1 and Cancel 2.
TEST_F(MessageBoxTest, CheckBoxAnswersAndSavesTheRepairQuestion) {
    // Type 0 at (385, 276): check box at +52, OK at +46 .. +113, Cancel at +145, row +175.
    const int32_t check = 385 + 55, ok = 385 + 60, cancel = 385 + 160, row = 276 + 185;
    {
        // Ticking the box saves FALSE at once, before any button is pressed, and the following OK
        // leaves that value alone.
        CMessage box;
        box.Open(0);
        EXPECT_EQ(Click(box, check, 276 + 150), 1);
        EXPECT_EQ(IniValue("SHOW_MESSAGE_REPAIR"), "FALSE");
        EXPECT_EQ(Click(box, ok, row), 2);
        EXPECT_EQ(IniValue("SHOW_MESSAGE_REPAIR"), "FALSE");
    }
    {
        // A new box starts unticked, so its Cancel overwrites the FALSE left by the first one with
        // TRUE. The setting is therefore written on Cancel as well as on OK.
        CMessage box;
        box.Open(0);
        EXPECT_EQ(Click(box, cancel, row), 3);
        EXPECT_EQ(IniValue("SHOW_MESSAGE_REPAIR"), "TRUE");
    }
    struct Case {
        int32_t type;
        const char* key;
    };
    // Types 3 and 5 follow the same path as type 0 but save under keys of their own.
    for (const Case& c : {Case{3, "SHOW_MESSAGE_STORE"}, Case{5, "SHOW_MESSAGE_PRIEST"}}) {
        CMessage box;
        box.Open(c.type);
        EXPECT_EQ(Click(box, ok, row), 2);
        EXPECT_EQ(IniValue(c.key), "TRUE");
    }
    // Type 1 has no check box, so the click that gave 3 on type 0 gives 2 here, and the store
    // setting saved by the loop above must survive it.
    CMessage plain;
    plain.Open(1);
    EXPECT_EQ(Click(plain, cancel, row), 2);
    EXPECT_EQ(IniValue("SHOW_MESSAGE_STORE"), "TRUE");  // untouched by other types
}

// A question that runs out answers Cancel; only the waiting box (21) stays.
TEST_F(MessageBoxTest, CountdownsRelabelAndRunningOutAnswersCancelButForTheWaitingBox) {
    struct Case {
        int32_t type;
        int frames;  // whole seconds until 2, or -1 for never
    };
    // The frame count includes the Update that returns the answer: type 20 starts at 11 and
    // answers on the eleventh one-second frame.
    for (const Case& c : {Case{23, 31}, Case{24, 15}, Case{20, 11}, Case{21, -1}}) {
        SCOPED_TRACE(c.type);
        // Parks the mouse in a corner with the button up, so that no click left from earlier
        // frames can answer the box before its time runs out.
        MouseFrame(0, 0, kButtonUp, kButtonUp);
        CMessage box;
        std::snprintf(box.m_szCountdownText, sizeof box.m_szCountdownText, "Duel?");
        // Time stands still while the box opens and then advances one second per Update, which
        // makes the number of frames equal to the number of seconds.
        g_fFrameElapsedTime = 0.0f;
        box.Open(c.type);
        g_fFrameElapsedTime = 1.0f;
        int result = 0, frame = 0;
        // The limit of 40 lies above the longest countdown, 31, and ends the loop for the waiting
        // box, which would otherwise keep it running forever.
        while (result == 0 && frame < 40) {
            result = box.Update();
            ++frame;
        }
        if (c.frames < 0) {
            EXPECT_EQ(result, 0);
            // After 40 seconds the waiting box has stopped at 0 and does not count into negative
            // numbers.
            EXPECT_EQ(LabelRuns(*box.m_Texts[0]), "Duel?|0M10003");
        } else {
            EXPECT_EQ(result, 2);
            EXPECT_EQ(frame, c.frames);
        }
    }
    // With no elapsed time the label shows the starting value, so Open itself must have built both
    // runs: the question, then the number followed by message 10003.
    g_fFrameElapsedTime = 0.0f;
    CMessage box;
    std::snprintf(box.m_szCountdownText, sizeof box.m_szCountdownText, "Duel?");
    box.Open(20);
    EXPECT_EQ(LabelRuns(*box.m_Texts[0]), "Duel?|11M10003");
}

// Unlike the other box, this one holds its two buttons as fixed members. A button that a type does
// not use stays at zero width with an empty caption, as both do for type 4.
TEST_F(MessageBoxTest, ModalBoxButtonsByType) {
    struct Case {
        int32_t type;
        int32_t firstX, firstWidth, secondX, secondWidth;
        const char* firstCaption;
        const char* secondCaption;
    };
    // Types 3 and 6 have a wider second button, 97 instead of 67, and look the same here; they
    // part only in the map check after the loop.
    const Case cases[] = {
        {0, 95, 67, 0, 0, "M12004", ""},
        {1, 48, 67, 143, 67, "M12004", "M12005"},
        {2, 95, 67, 0, 0, "M12031", ""},
        {3, 38, 67, 128, 97, "M12004", "M12091"},
        {5, 95, 67, 0, 0, "M12031", ""},
        {6, 38, 67, 128, 97, "M12004", "M12091"},
        {7, 38, 68, 143, 68, "M810", "M811"},
        {9, 95, 67, 0, 0, "M12004", ""},
        {4, 0, 0, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ModalMessageBox box(c.type, 200, "Hello", 0);
        // Centring a 256 x 256 box on the 1024 x 768 screen gives (384, 256).
        EXPECT_EQ(box.m_nX, 384);
        EXPECT_EQ(box.m_nY, 256);
        EXPECT_EQ(box.m_First.m_nXOffset, c.firstX);
        EXPECT_EQ(box.m_First.m_nDrawWidth, c.firstWidth);
        EXPECT_EQ(Caption(box.m_First), c.firstCaption);
        EXPECT_EQ(box.m_Second.m_nXOffset, c.secondX);
        EXPECT_EQ(box.m_Second.m_nDrawWidth, c.secondWidth);
        EXPECT_EQ(Caption(box.m_Second), c.secondCaption);
        if (c.firstWidth != 0) {
            EXPECT_EQ(box.m_First.m_nYOffset, 114);
        }
        EXPECT_EQ(LabelRuns(box.m_Body), "Hello");
    }
    // In mode 3 the single button of type 2 reads M12004 instead of M12031. The box with last
    // argument 2 has its button row at 222, not at 114.
    g_GameData.m_Mode = 3;
    EXPECT_EQ(Caption(ModalMessageBox(2, 255, nullptr, 1).m_First), "M12004");
    EXPECT_EQ(ModalMessageBox(2, 255, nullptr, 2).m_First.m_nYOffset, 222);
    // On map 50, still in mode 3, type 3 has its second button disabled while type 6 keeps it
    // enabled. TearDown puts the game data back, so neither value reaches another test.
    g_GameData.m_MapId = 50;
    EXPECT_EQ(ModalMessageBox(3, 255, nullptr, 0).m_Second.m_bEnabled, 0);
    EXPECT_EQ(ModalMessageBox(6, 255, nullptr, 0).m_Second.m_bEnabled, 1);
}

// The body stands once below the title band, at (x + 25, y + 53), above the button row: an
// offset given twice put it over the buttons.
TEST_F(MessageBoxTest, ModalBoxDrawsItsBodyAtItsPlaceAboveTheButtons) {
    ModalMessageBox box(0, 255, "Hello", 0);
    // The mark is set after construction, so the lines searched below come from Draw alone. With
    // the box at (384, 256), the body belongs at (384 + 25, 256 + 53) = (409, 309).
    mark_ = Device()->Mark();
    box.Draw();
    const std::vector<std::string> lines = TextLines();
    const auto body = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("\"Hello\"") != std::string::npos;
    });
    // The iterator is dereferenced next, so a missing body has to stop the test here; the message
    // then prints the lines that were drawn.
    ASSERT_NE(body, lines.end()) << testing::PrintToString(lines);
    EXPECT_NE(body->find("(409,309,"), std::string::npos) << *body;
}

TEST_F(MessageBoxTest, ModalBoxAnswersClicksUnlessActionIsBlocked) {
    // At (384, 256), button row 114.
    const int32_t row = 256 + 120;
    // The points lie inside the type 1 buttons: +150 is in the second, which starts at 143, and
    // +50 in the first, which starts at 48. The row is 6 pixels below their top.
    ModalMessageBox two(1, 255, nullptr, 0);
    EXPECT_EQ(Click(two, 384 + 150, row), 2);
    EXPECT_EQ(Click(two, 384 + 50, row), 1);

    // Ticking the check box of type 9 is no answer and keeps the box open. Once it is ticked, the
    // button returns 3, so one result carries both the confirmation and the tick.
    ModalMessageBox check(9, 255, nullptr, 0);
    EXPECT_EQ(Click(check, 384 + 45, 256 + 89 + 5), 0);
    EXPECT_EQ(check.m_bTicked, 1);
    EXPECT_EQ(Click(check, 384 + 100, row), 3);

    // One mode is set at a time and cleared again, which proves that any of the three blocks the
    // click by itself. The same point answered 1 before.
    for (int32_t* mode :
         {&g_GameData.m_ControlModeA, &g_GameData.m_ControlModeB, &g_GameData.m_ControlModeC}) {
        *mode = 1;
        EXPECT_EQ(Click(two, 384 + 50, row), 0);
        *mode = 0;
    }
}

// The body text stands at (x + 25, y + 53) of the box, above the button row, for every
// background style, once drawn and when drawn again.
TEST_F(MessageBoxTest, ModalBoxBodyStandsAtItsPlaceInTheBox) {
    // The second Draw catches an offset added to the label on every call, which would leave the
    // first frame right and move the body in the next.
    for (const int32_t style : {0, 1, 2}) {
        ModalMessageBox box(0, 255, "Come back at level 16.", style);
        for (int frame = 0; frame < 2; ++frame) {
            box.Draw();
            EXPECT_EQ(box.m_Body.m_nX, box.m_nX + 25) << "style " << style;
            EXPECT_EQ(box.m_Body.m_nY, box.m_nY + 53) << "style " << style;
        }
        // Compares the lower edge of the first text line with the top of the buttons, so a larger
        // font or a moved row also fails here, even if the body's own position is right.
        EXPECT_LT(box.m_Body.m_nY + box.m_Body.m_nLineHeight, box.m_nY + box.m_First.m_nYOffset)
            << "the first line above the buttons, style " << style;
    }
}

// Enter works as the first button for types 0 and 1. The box must also consume the press, or
// whatever reads the keyboard later in the same frame would react to it again.
TEST_F(MessageBoxTest, EnterAnswersTypes0And1AndIsTaken) {
    SKeyboardDevice keyboard;
    g_Input.m_pKeyboard = &keyboard;
    const auto pressEnter = [&] {
        // Down in the current state and up in the previous one is what counts as a new press. The
        // two indices come from the device, since it keeps both states in one array.
        keyboard.m_State[keyboard.m_nCurrent][kKeyEnter] = 0x80;
        keyboard.m_State[keyboard.m_nPrevious][kKeyEnter] = 0;
    };
    MouseFrame(0, 0, kButtonUp, kButtonUp);
    // Discards sounds counted so far, so that the check in the loop sees exactly one per answered
    // box.
    sound_.Plays();
    for (int32_t type : {0, 1}) {
        ModalMessageBox box(type, 255, nullptr, 0);
        pressEnter();
        EXPECT_EQ(box.Update(), 1);
        EXPECT_EQ(sound_.Plays(), 1);
        EXPECT_FALSE(IsKeyPressed(&keyboard, kKeyEnter));  // nothing else sees it
    }
    // Type 3 has two buttons like type 1 but does not take Enter, so it has to be answered with
    // the mouse.
    ModalMessageBox store(3, 255, nullptr, 0);
    pressEnter();
    EXPECT_EQ(store.Update(), 0);
    ModalMessageBox off(0, 255, nullptr, 0);
    // Clearing the flag turns the shortcut off even for type 0, which would otherwise accept it.
    off.m_bEnterEnabled = 0;
    EXPECT_EQ(off.Update(), 0);
}

TEST_F(MessageBoxTest, OpenBoxCounterNeverGoesNegative) {
    {
        // Both boxes are still alive when the counter is reset, so their destructors run with it
        // at 0 and must leave it there instead of reaching -2.
        ModalMessageBox a(0, 255, nullptr, 0);
        ModalMessageBox b(0, 255, nullptr, 0);
        EXPECT_EQ(g_nOpenModalBoxes, 2);
        g_nOpenModalBoxes = 0;  // the loading scene
    }
    EXPECT_EQ(g_nOpenModalBoxes, 0);
    auto* heap = new ModalMessageBox(1, 255, nullptr, 0);
    // Delete takes the pointer by reference and sets it to null, so the caller keeps no dangling
    // pointer.
    ModalMessageBox::Delete(heap);
    EXPECT_EQ(heap, nullptr);
    EXPECT_EQ(g_nOpenModalBoxes, 0);
}

class ShowModalMessageTest : public MessageBoxTest {
protected:
    // Each poll plays the next scripted mouse frame.
    void Script(std::vector<std::function<void()>> steps) {
        // The steps may capture a test's locals by reference, because they run inside the
        // ShowModalMessage call, while those locals still exist.
        steps_ = std::move(steps);
        ModalLoopHooks hooks;
        hooks.pollInput = [this] {
            ++polls_;
            // polls_ is raised first, so the first poll plays steps_[0]. Polls after the last step
            // change nothing and the mouse keeps its last state; a script that ends without an
            // answer or a quit therefore leaves the loop running.
            if (polls_ <= steps_.size()) {
                steps_[polls_ - 1]();
            }
        };
        hooks.resumeFrameTimer = [this] { ++resumes_; };
        SetModalLoopHooks(std::move(hooks));
    }
    std::vector<std::function<void()>> steps_;
    size_t polls_ = 0;
    int resumes_ = 0;
};

TEST_F(ShowModalMessageTest, OkEndsTheLoopAfterFramesOfTheBoxAlone) {
    // The loop opens scenes of its own, so the fixture's open scene is closed first. The
    // BeginScene at the end of the test opens one again for the fixture's teardown.
    Device()->EndScene();
    const int32_t x = 384 + 100, y = 256 + 120;
    Script({[] { MouseFrame(0, 0, kButtonUp, kButtonUp); },
            [&] { MouseFrame(x, y, kButtonPressed, kButtonUp); },
            [&] { MouseFrame(x, y, kButtonReleased, kButtonPressed); }});
    // An unusual clear colour shows two things: the loop clears to opaque black instead, and it
    // puts the caller's colour back when it ends.
    Rd().m_dwClearColor = 0xFF203040;
    Mark();
    EXPECT_EQ(ShowModalMessage("Lost"), 1);
    EXPECT_EQ(polls_, 3u);
    const std::vector<std::string> scenes = Device()->Lines(EventKind::Scene, mark_);
    // Three polls but two scenes: the release in the third poll answers the box, and the loop ends
    // without drawing that frame.
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "beginscene"), 2);
    EXPECT_FALSE(Device()->Lines(EventKind::Present, mark_).empty());
    // The box alone: its body is the only text.
    for (const std::string& line : TextLines()) {
        EXPECT_NE(line.find("\"Lost\""), std::string::npos) << line;
    }
    const std::vector<std::string> clears = Device()->Lines(EventKind::Clear, mark_);
    ASSERT_FALSE(clears.empty());
    for (const std::string& line : clears) {
        EXPECT_NE(line.find("FF000000"), std::string::npos) << line;
    }
    EXPECT_EQ(Rd().m_dwClearColor, 0xFF203040u);
    EXPECT_FALSE(Draws().empty());  // the background
    EXPECT_EQ(resumes_, 1);
    EXPECT_EQ(g_nOpenModalBoxes, 0);
    ASSERT_EQ(Device()->BeginScene(), Result::Ok);
}

TEST_F(ShowModalMessageTest, QuitEndsItWithTheCodeAndWindowMessagesAreDispatched) {
    plat::MessageQueue& queue = plat::MainMessageQueue();
    int socketEvents = 0;
    const plat::WindowHandle window =
        queue.CreateWindow([&](plat::WindowHandle, uint32_t id, uintptr_t, intptr_t) -> intptr_t {
            // Counting just this id keeps messages the window may get for other reasons, such as
            // its creation, out of the result.
            if (id == plat::kMsgUser + 1) {
                ++socketEvents;
            }
            return 0;
        });
    // Posted before the loop starts, so it reaches the window procedure only if the modal loop
    // itself dispatches the queue. The quit code 7 differs from the button's answer 1, which tells
    // the two endings apart.
    queue.Post(window, plat::kMsgUser + 1);
    Script({[] { MouseFrame(0, 0, kButtonUp, kButtonUp); },
            [&] { plat::MainMessageQueue().PostQuit(7); }});
    EXPECT_EQ(ShowModalMessage("Lost"), 7);
    EXPECT_EQ(socketEvents, 1);
    EXPECT_EQ(resumes_, 1);
    queue.DestroyWindow(window);
}

// Nobody at the screen: the box is drawn once and answered with its button, without waiting.
TEST_F(ShowModalMessageTest, UnattendedTheBoxIsDrawnOnceAndAnswered) {
    Device()->EndScene();
    ModalLoopHooks hooks;
    hooks.pollInput = [this] { ++polls_; };
    hooks.resumeFrameTimer = [this] { ++resumes_; };
    // With this hook returning true there is no script: a single poll and a single scene are
    // enough, and the result is the same 1 that a click on the button gives.
    hooks.unattended = [] { return true; };
    SetModalLoopHooks(std::move(hooks));
    Mark();
    EXPECT_EQ(ShowModalMessage("Lost"), 1);
    EXPECT_EQ(polls_, 1u);
    const std::vector<std::string> scenes = Device()->Lines(EventKind::Scene, mark_);
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "beginscene"), 1);
    const std::vector<std::string> text = TextLines();
    ASSERT_EQ(text.size(), 1u);
    EXPECT_NE(text[0].find("\"Lost\""), std::string::npos) << text[0];
    EXPECT_EQ(resumes_, 1);
    EXPECT_EQ(g_nOpenModalBoxes, 0);
    ASSERT_EQ(Device()->BeginScene(), Result::Ok);
}

TEST_F(ShowModalMessageTest, InstalledAsTheGameStatesModalBox) {
    InstallModalMessageHook();
    ASSERT_TRUE(GetStateHooks().showModalMessage);
    Device()->EndScene();
    // The quit is posted during the first poll, yet the box is still drawn once before the loop
    // ends, which is why exactly one text line is expected below.
    Script({[] { plat::MainMessageQueue().PostQuit(0); }});
    Mark();
    GetStateHooks().showModalMessage(GetMsg(10069));
    EXPECT_EQ(polls_, 1u);
    const std::vector<std::string> text = TextLines();
    ASSERT_EQ(text.size(), 1u);
    EXPECT_NE(text[0].find("\"M10069\""), std::string::npos) << text[0];
    ASSERT_EQ(Device()->BeginScene(), Result::Ok);
    EXPECT_EQ(resumes_, 1);
}

}  // namespace
}  // namespace ui_test
