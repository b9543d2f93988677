#pragma once
// The in-game window manager as the shell sees it: the scene offers it the input after the view
// framework, lets it run its timers during fades and draws it over the world. The manager lives
// in the loading's window-manager cell: the first load into the world makes it, every later load
// makes a new one, shutdown deletes it. Until a manager is installed through
// SetGameWindowManagerFactory there is none: no window takes input and nothing draws.

#include <cstdint>
#include <functional>
#include <memory>

// The window framework's action code; leaving the game sets it back to 0.
extern int32_t g_nWindowActionCode;

class IGameWindowManager {
public:
    virtual ~IGameWindowManager() = default;
    // True when a window took this frame's input.
    virtual bool ProcessInput() = 0;
    virtual void UpdateTimers() = 0;
    // Every window in z-order.
    virtual void Render() = 0;
    // Only the status information bar (a game master with the interface hidden).
    virtual void RenderStatusInfoBar() = 0;
};

using GameWindowManagerFactory = std::function<std::unique_ptr<IGameWindowManager>()>;
// Empty: no manager is made (the default).
void SetGameWindowManagerFactory(GameWindowManagerFactory factory);

// The manager in the cell; null when none exists.
IGameWindowManager* GameWindowManager();
// Deletes the manager in the cell (when any) and makes a new one; false when the factory could
// not make it.
bool RebuildGameWindowManager();
// Deletes the manager; the cell is empty afterwards.
void DeleteGameWindowManager();
