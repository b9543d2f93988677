// A program for the message box's test on a real X display: it opens the game's main window,
// shows it, takes the mouse into the window as a full-screen game does, then asks a message box
// without naming an owner (as the table loaders do) and ends with 0 when the box was answered by
// its OK button. It prints "window up" once the window stands, and the box's answer.

#include <SDL.h>

#include <cstdio>
#include <memory>

#include "platform/window/main_window.h"
#include "platform/window/message_box.h"
#include "platform/window/message_queue.h"

int main() {
    plat::MainWindowDesc desc;
    desc.clientWidth = 640;
    desc.clientHeight = 480;
    desc.openGl = false;
    std::unique_ptr<plat::MainWindow> window = plat::MainWindow::Create(
        plat::MainMessageQueue(), desc,
        [](plat::WindowHandle, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; });
    if (!window) {
        std::puts("no window");
        return 2;
    }
    window->Show();
    window->PumpEvents();
    SDL_SetWindowGrab(static_cast<SDL_Window*>(window->NativeHandle()), SDL_TRUE);
    std::puts("window up");
    std::fflush(stdout);
    const plat::MessageBoxResult answer = plat::ShowMessageBox(
        {}, "The game file data/ExcelXml/MainQuest.xml is damaged.", "Velmor box probe",
        plat::message_box::Ok | plat::message_box::IconError);
    std::printf("answered %d\n", static_cast<int>(answer));
    std::fflush(stdout);
    return answer == plat::MessageBoxResult::Ok ? 0 : 3;
}
