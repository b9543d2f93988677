#pragma once
// What the input library asks of the layers above it, in one struct the game fills at start-up
// (InstallProgramHooks in shell/); an empty member is the stated default.
//   isApplicationActive - whether this application is the active one (without it: not active).
//   clientSize          - the window's client size as the last size message gave it (without
//                         it: the configured screen size).
//   digitsOnly          - the handler object's digits-only flag, which the login-server replies
//                         set; while it is on the shared IME edit takes only digits (without it:
//                         off).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct InputHooks {
    std::function<bool()> isApplicationActive;
    std::function<void(int32_t& width, int32_t& height)> clientSize;
    std::function<bool()> digitsOnly;
};

InputHooks& GetInputHooks();
// Every hook empty (tests).
void ResetInputHooks();
// The names of the hooks nobody installed.
std::vector<std::string> UninstalledInputHooks();
