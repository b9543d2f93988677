#pragma once
// The program's one main window, for the code that hands it to a dialog, a text input or a
// message box. The program's start-up sets it once the window exists.

#include "platform/window/message.h"

// The main window's handle (null before it exists).
plat::WindowHandle MainWindowHandle();
void SetMainWindowHandle(plat::WindowHandle window);
