#pragma once
// What the game state and the handler object ask of the higher layers (windows, lobby screens,
// the world). Those layers install the hooks when they exist; an absent hook means that the
// thing asked for does not exist (no login screen, no gem window, no character in view).

#include <cstdint>
#include <functional>
#include <string>

#include "platform/window/message.h"

struct StateHooks {
    // Where a close request goes; the null handle means the program's main window.
    plat::WindowHandle mainWindow;
    // The game's own modal message box.
    std::function<void(const std::string& text)> showModalMessage;
    // The login screen: its stage, and the flag it keeps for an arrived server list.
    std::function<bool(int32_t& stage)> loginScreenStage;
    std::function<void()> loginServerListArrived;
    // The login screen's refusal box for a login server's refusal code.
    std::function<void(uint32_t code)> loginRefused;
    // The gem window's two displayed values (and its detail view's, when open).
    std::function<void(int32_t value, uint32_t value2)> gemWindowValues;
    // The world side of a hit on a character in the player map.
    std::function<void(uint32_t targetId)> characterHit;
};

StateHooks& GetStateHooks();
// Removes every hook (tests).
void ResetStateHooks();
