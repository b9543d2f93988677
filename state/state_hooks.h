#pragma once
// What the game state and the handler object ask of the higher layers (windows, lobby screens,
// the world). Those layers install the hooks when they exist; an absent hook means that the
// thing asked for does not exist (no login screen, no gem window, no character in view).

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/hook_check.h"
#include "platform/window/message.h"

class IInfiniteDungeonWindow;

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
    // The windows' slot-notice queue.
    std::function<void(int32_t target, int32_t kind, int32_t value1, int32_t value2, int32_t value3,
                       int32_t value4)>
        slotNotice;
    // Whether the in-game window manager exists (between world load and leaving the world).
    std::function<bool()> windowManagerExists;
    // Where the handlers' system-message lines go; unset: the chat log.
    std::function<void(int32_t messageId, int32_t colour, int32_t type)> systemChatLine;
    // Where the handlers' own text lines go; unset: the chat log.
    std::function<void(const std::u16string& text, int32_t colour, int32_t type)> textChatLine;
    // The infinite dungeon's registered window; empty or null: there is none.
    std::function<IInfiniteDungeonWindow*()> infiniteDungeonWindow;
    // Whether the scripted view container of that name exists and is shown; empty: none exists.
    std::function<bool(const char* name)> viewContainerShown;
    // Hides the scripted view container of that name, when it exists.
    std::function<void(const char* name)> hideViewContainer;

    // Its hook records: each member once, with its name; an optional one may stay empty
    // after start-up (see platform/core/hook_check.h).
    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("mainWindow", &StateHooks::mainWindow, plat::kOptionalHook);
        visit("showModalMessage", &StateHooks::showModalMessage);
        visit("loginScreenStage", &StateHooks::loginScreenStage, plat::kOptionalHook);
        visit("loginServerListArrived", &StateHooks::loginServerListArrived, plat::kOptionalHook);
        visit("loginRefused", &StateHooks::loginRefused, plat::kOptionalHook);
        visit("gemWindowValues", &StateHooks::gemWindowValues);
        visit("characterHit", &StateHooks::characterHit);
        visit("slotNotice", &StateHooks::slotNotice);
        visit("windowManagerExists", &StateHooks::windowManagerExists);
        visit("systemChatLine", &StateHooks::systemChatLine, plat::kOptionalHook);
        visit("textChatLine", &StateHooks::textChatLine, plat::kOptionalHook);
        visit("infiniteDungeonWindow", &StateHooks::infiniteDungeonWindow);
        visit("viewContainerShown", &StateHooks::viewContainerShown);
        visit("hideViewContainer", &StateHooks::hideViewContainer);
    }
};

// The registered infinite dungeon window through its hook; null without one.
IInfiniteDungeonWindow* InfiniteDungeonWindow();
// Whether the named view container is shown, through its hook; false without one.
bool ViewContainerShown(const char* name);

StateHooks& GetStateHooks();
// Removes every hook (tests).
void ResetStateHooks();

// Queues a slot notice when the queue's hook is installed.
void PushStateNotice(int32_t target, int32_t kind, int32_t value1 = 0, int32_t value2 = 0,
                     int32_t value3 = 0, int32_t value4 = 0);
