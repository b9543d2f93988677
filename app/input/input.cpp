#include "app/input/input.h"

#include <cstdint>
#include <utility>

#include "app/input/imm.h"
#include "app/input/input_hooks.h"
#include "app/render/cursor.h"
#include "app/settings/settings.h"
#include "platform/window/system_pointer.h"

CInput g_Input;
int32_t g_nRightDragX = 0;
int32_t g_nRightDragY = 0;
int32_t g_nInputSensitivity = 0;

namespace {

bool IsApplicationActive() {
    return GetInputHooks().isApplicationActive && GetInputHooks().isApplicationActive();
}

void ClientSize(int32_t& width, int32_t& height) {
    width = g_Settings.VIDEO.SIZE_X;
    height = g_Settings.VIDEO.SIZE_Y;
    if (GetInputHooks().clientSize) {
        GetInputHooks().clientSize(width, height);
    }
}

// size / client × v in double arithmetic, truncated toward zero. A client size of 0 (a minimised
// window) or a result beyond the 32-bit range gives a coordinate below the screen, which the
// clamp then puts on the 0 edge.
int32_t ScaleToScreen(int32_t size, int32_t client, int32_t v) {
    if (client <= 0) {
        return INT32_MIN;
    }
    const double scaled = static_cast<double>(size) / client * v;
    if (!(scaled > -2147483649.0 && scaled < 2147483648.0)) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(scaled);
}

// Keeps v inside 0..limit; true when it had to be moved.
bool Clamp(int32_t& v, int32_t limit) {
    if (v < 0) {
        v = 0;
        return true;
    }
    if (v > limit) {
        v = limit;
        return true;
    }
    return false;
}

bool IsDown(uint8_t button) {
    return (button & plat::kKeyDownBit) != 0;
}

}  // namespace

CInput::CInput() {
    m_TextIME.Reset();
}

CInput::~CInput() = default;

int CInput::Create() {
    m_pDirectInput = &plat::InputSystem();
    CreateMouse();
    m_pMouse = m_pMouseRecord.get();
    CreateKeyboard();
    m_pKeyboard = m_pKeyboardRecord.get();
    g_IMM.Load();
    g_nInputSensitivity = kDefaultInputSensitivity;
    return 1;
}

void CInput::Update() {
    m_nPrevLButton = m_nLButton;
    m_nPrevRButton = m_nRButton;

    // While the mouse cannot be read (the window lost the foreground) the keyboard is left
    // alone too, so its snapshots stay as they were. A machine without a mouse still types.
    const bool hasMouse = m_pMouse != nullptr && m_pMouse->m_pDevice != nullptr;
    if (!hasMouse || PollMouse(m_pMouse)) {
        PollKeyboard(m_pKeyboard);
    }

    if (UpdateButtons()) {
        UpdateRightDrag();
    } else {
        UpdateCursorPosition();
    }
}

bool CInput::UpdateButtons() {
    const plat::MouseSnapshot none;
    const plat::MouseSnapshot& now = m_pMouse != nullptr ? m_pMouse->Current() : none;
    const plat::MouseSnapshot& before = m_pMouse != nullptr ? m_pMouse->Previous() : none;
    const bool swapped = g_Settings.USER.INV_MOUSE != 0;
    const size_t left = swapped ? 1 : 0;
    const size_t right = swapped ? 0 : 1;

    if (IsDown(now.buttons[left])) {
        m_nLButton = (m_nLButton == kButtonPressed || m_nLButton == kButtonHeld) ? kButtonHeld
                                                                                 : kButtonPressed;
    } else {
        m_nLButton = now.buttons[left] != before.buttons[left] ? kButtonReleased : kButtonUp;
    }

    // The system pointer hides from the right press to the right release.
    const bool rightDown = IsDown(now.buttons[right]);
    if (rightDown) {
        if (m_nRButton == kButtonPressed || m_nRButton == kButtonHeld) {
            m_nRButton = kButtonHeld;
        } else {
            m_nRButton = kButtonPressed;
            plat::SystemPointer().Show(false);
        }
    } else if (now.buttons[right] != before.buttons[right]) {
        m_nRButton = kButtonReleased;
        plat::SystemPointer().Show(true);
    } else {
        m_nRButton = kButtonUp;
    }
    return rightDown;
}

void CInput::UpdateRightDrag() {
    plat::ISystemPointer& pointer = plat::SystemPointer();
    const plat::PointerPosition cursor{g_Cursor.m_nX, g_Cursor.m_nY};
    const plat::PointerPosition pinned = pointer.ClientToScreen(cursor);
    const plat::PointerPosition now = pointer.ScreenToClient(pointer.GetPosition());
    g_nRightDragX = now.x - cursor.x;
    g_nRightDragY = now.y - cursor.y;
    // An inactive application must not take the pointer away from the one in front.
    if (IsApplicationActive()) {
        pointer.SetPosition(pinned);
    }
}

void CInput::UpdateCursorPosition() {
    plat::ISystemPointer& pointer = plat::SystemPointer();
    plat::PointerPosition p = pointer.GetPosition();
    const int32_t sizeX = g_Settings.VIDEO.SIZE_X;
    const int32_t sizeY = g_Settings.VIDEO.SIZE_Y;
    int32_t x = p.x;
    int32_t y = p.y;
    if (g_Settings.VIDEO.FULLSCREEN == 0) {
        p = pointer.ScreenToClient(p);
        int32_t width = 0, height = 0;
        ClientSize(width, height);
        x = ScaleToScreen(sizeX, width, p.x);
        y = ScaleToScreen(sizeY, height, p.y);
    }
    const bool movedX = Clamp(x, sizeX);
    const bool movedY = Clamp(y, sizeY);
    g_Cursor.m_nX = x;
    g_Cursor.m_nY = y;
    if (movedX || movedY) {
        m_nLButton = kButtonUp;
        m_nRButton = kButtonUp;
    }
}

void CInput::ClearKeyboard() {
    if (m_pKeyboard != nullptr) {
        m_pKeyboard->Clear();
    }
}

int32_t CInput::GetWheelDelta() const {
    return m_pMouse != nullptr ? m_pMouse->Current().wheel : 0;
}

void CInput::ResetForTests() {
    Release();
    m_pKeyboard = nullptr;
    m_pMouse = nullptr;
    m_nLButton = m_nPrevLButton = m_nRButton = m_nPrevRButton = kButtonUp;
    m_TextIME.m_hWnd = {};
    m_TextIME.Reset();
    m_IMEEdit = CIMEEdit();
    g_nRightDragX = g_nRightDragY = 0;
    g_nInputSensitivity = 0;
    g_IMM.Reset();
    GetInputHooks().isApplicationActive = {};
    GetInputHooks().clientSize = {};
}
