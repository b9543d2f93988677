#pragma once
// CInput: the program-wide input object. Once per frame Update reads the keyboard and the mouse
// into the devices' two snapshots each, turns the two mouse buttons into four-state values, puts
// the mouse position into the cursor state in the game's screen coordinates and, while the right
// button is held, pins the system pointer in place and reports its movement as the right-drag
// delta (the camera turns with it).
//
// The mouse position goes to the cursor state g_Cursor. The shell's application-active flag and
// window client size come through InputHooks (app/input/input_hooks.h).

#include <cstdint>
#include <functional>

#include "app/input/direct_input.h"
#include "app/input/ime_edit.h"
#include "app/input/text_ime.h"

// Button values.
inline constexpr int32_t kButtonUp = 0;
inline constexpr int32_t kButtonPressed = 1;   // went down in this frame
inline constexpr int32_t kButtonReleased = 2;  // went up in this frame
inline constexpr int32_t kButtonHeld = 3;

inline constexpr int32_t kDefaultInputSensitivity = 3;

class CInput : public SDirectInput {
public:
    CInput();
    ~CInput() override;

    // Opens the mouse and the keyboard (a device that cannot be opened stays absent and reads
    // as nothing held), loads the input method holder and sets the sensitivity to 3. Returns 1.
    int Create();
    // One frame of input.
    void Update();
    // Zeroes both keyboard snapshots and makes snapshot 0 current again, so that keys held
    // across a modal box do not count as pressed or released afterwards.
    void ClearKeyboard();
    // The wheel movement of the current mouse snapshot (120 a notch, away from the player > 0).
    int32_t GetWheelDelta() const;
    // Releases the devices and puts every value back to its start (tests).
    void ResetForTests();

    SKeyboardDevice* m_pKeyboard = nullptr;
    SMouseDevice* m_pMouse = nullptr;
    int32_t m_nLButton = kButtonUp;
    int32_t m_nPrevLButton = kButtonUp;
    int32_t m_nRButton = kButtonUp;
    int32_t m_nPrevRButton = kButtonUp;
    STextIME m_TextIME;
    // All typed text.
    CIMEEdit m_IMEEdit;

private:
    // Returns whether the right button is down now.
    bool UpdateButtons();
    void UpdateRightDrag();
    void UpdateCursorPosition();
};

extern CInput g_Input;

// The pointer's movement in client pixels while the right button is held.
extern int32_t g_nRightDragX;
extern int32_t g_nRightDragY;
// The mouse sensitivity the camera input scales by; the option window writes it.
extern int32_t g_nInputSensitivity;
