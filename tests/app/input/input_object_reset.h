#pragma once
// What a test of the input object over installed devices leaves behind goes: the input object,
// the installed input system, pointer and input method, the settings and the game's cursor.

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/settings/settings.h"
#include "platform/ime/ime.h"
#include "platform/input/input_device.h"
#include "platform/window/system_pointer.h"

inline void ResetInputObjectAndDevices() {
    g_Input.ResetForTests();
    plat::SetInputSystem(nullptr);
    plat::SetSystemPointer(nullptr);
    plat::SetIme(nullptr);
    ResetSettings();
    g_Cursor.Reset();
}
