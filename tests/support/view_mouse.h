#pragma once
// The mouse as the view framework reads it, scripted frame by frame, and a mouse listener that
// records every call it gets ("enter ok", "click ok", ...), with answers and actions a test can
// set.
//
// Header only: the game library is linked by the suites that use it, not by the support library.

#include <functional>
#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "ui/framework/view/ui_listener.h"
#include "ui/framework/view/ui_view.h"

namespace velmor::test {

// One frame of input: the mouse position and the two button states (0 up, 1 pressed this
// frame, 2 released this frame, 3 held).
class ScriptedMouse {
public:
    void Frame(int32_t x, int32_t y, int32_t left = kButtonUp, int32_t right = kButtonUp) {
        g_Cursor.m_nX = x;
        g_Cursor.m_nY = y;
        g_Input.m_nPrevLButton = g_Input.m_nLButton;
        g_Input.m_nLButton = left;
        g_Input.m_nPrevRButton = g_Input.m_nRButton;
        g_Input.m_nRButton = right;
    }
    // A left click at a point over three frames: pressed, released (and up again).
    template <typename Pass>
    void LeftClick(int32_t x, int32_t y, Pass pass) {
        Frame(x, y, kButtonPressed);
        pass();
        Frame(x, y, kButtonReleased);
        pass();
    }
};

class RecordingMouseListener : public CUI_MouseEventListener {
public:
    std::vector<std::string> calls;
    int32_t clickAnswer = 1;
    int32_t rightClickAnswer = 1;
    // Run after the call is recorded, with the call's name.
    std::function<void(const std::string&, CUI_View*)> action;
    int* deletions = nullptr;  // counts the listener's deletion

    ~RecordingMouseListener() override {
        if (deletions != nullptr) {
            ++*deletions;
        }
    }

    void OnMouseEnter(CUI_View* v) override { Note("enter", v); }
    void OnMouseLeave(CUI_View* v) override { Note("leave", v); }
    void OnRightDown(CUI_View* v) override { Note("rightdown", v); }
    int32_t OnRightClick(CUI_View* v) override {
        Note("rightclick", v);
        return rightClickAnswer;
    }
    void OnLeftDown(CUI_View* v) override { Note("leftdown", v); }
    int32_t OnClick(CUI_View* v) override {
        Note("click", v);
        return clickAnswer;
    }
    void OnDrag(CUI_View* v) override { Note("drag", v); }

private:
    void Note(const std::string& call, CUI_View* view) {
        const std::string* name = view != nullptr ? view->Name() : nullptr;
        calls.push_back(call + " " + (name != nullptr ? *name : std::string("?")));
        if (action) {
            action(call, view);
        }
    }
};

}  // namespace velmor::test
