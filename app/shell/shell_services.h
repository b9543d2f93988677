#pragma once
// What the shell asks of the rest of the program at start-up, in every frame and at shutdown.
// InstallDefaultShellServices wires the real subsystems; tests put fakes in their place. An empty
// function is a step that does nothing (for the steps of subsystems that are not there yet).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/window/message.h"

// What the device's cooperative-level test answers before a frame.
enum class DeviceState { Ok, NeedsReset, Lost };

struct ShellServices {
    // --- start-up (WinMain) ---
    // qzCommonInit and the keys it leaves to the settings; start-up goes on whatever it answers.
    std::function<void()> initFramework;
    std::function<void()> shutdownFramework;
    std::function<void()> readStartupLanguage;
    std::function<bool()> mountArchive;  // false: mountError() tells why
    std::function<std::string()> mountError;
    std::function<bool()> otherCopyRunning;  // takes this copy's lock when it is the first
    std::function<bool(const std::string& program, const std::string& argument)> startProgram;
    std::function<bool(const std::string& path)> fileExists;
    std::function<bool(const std::string& path)> deleteFile;
    std::function<bool(const std::string& from, const std::string& to)> renameFile;
    std::function<bool()> launcherDialogOpen;  // no launcher dialog on this platform: empty
    std::function<void()> endLauncherProcess;
    // Whether CONFIG.INI is there; when not, `lookedIn` names the folder it was looked for in.
    std::function<bool(std::string& lookedIn)> findSettingsFile;
    std::function<void(const std::vector<std::string>& words)> readSettings;
    std::function<void()> loadWordFilter;
    std::function<void()> createChatLog;
    std::function<void()> destroyChatLog;
    std::function<int32_t()> checkPhysicalMemory;  // memory tier, 0 refuses to run
    // The desktop's size for placing the window; false when it cannot tell.
    std::function<bool(int32_t& width, int32_t& height)> desktopSize;
    std::function<bool(uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height)>
        createWindow;
    std::function<void()> showWindow;
    std::function<void()> destroyWindow;

    // --- InitGame ---
    std::function<bool()> loadDataConfig;  // data/Config.cfg into the framework's configuration
    std::function<void()> clearCipherFlags;
    std::function<uint8_t()> createSocketWindow;
    std::function<void()> createGlobalDefine;
    std::function<void()> deleteGlobalDefine;
    std::function<void()> createHandler;  // the handler object, installed on the connection
    std::function<void()> deleteHandler;  // uninstalled from the connection, then deleted
    std::function<int(const std::string& address, uint16_t port)> connectServer;
    std::function<bool()> checkGraphicsVersion;
    std::function<bool()> createInput;
    std::function<bool()> setDisplayMode;
    std::function<bool()> createDevice;
    std::function<bool()> initSound;
    std::function<void()> applySoundVolumes;  // the player's three volumes into the sound manager
    std::function<void(const std::string& name, uint32_t id, int buffers)> loadInterfaceSound;
    std::function<void()> createWaterAndGlow;
    std::function<void()> releaseWater;
    std::function<void()> releaseGlow;
    std::function<void()> createUiMessageList;
    std::function<void()> freeUiMessageList;

    // --- ShutdownGame (besides the steps above) ---
    std::function<void()> sendQuickSlotLayout;
    std::function<void()> clearExcelData;
    std::function<void()> releaseWorldResources;
    std::function<void()> sendLeaveWorld;
    std::function<void()> closeSocket;
    // After ShutdownGame, before the framework stops: the sound manager stops its streams, whose
    // threads read the archive, and frees its buffers (not left to the end of the process, where
    // the archive may be gone first).
    std::function<void()> releaseSound;
    // Then the device: the desktop gets its gamma ramp back (window mode) and the device, its
    // fonts, buffers and shader set go while the window is still there.
    std::function<void()> shutdownDevice;

    // --- frames ---
    std::function<void(uint32_t elapsedMs)> updateSound;
    std::function<void()> fadeOutAllMusic;
    std::function<void()> releaseFadingStreams;
    std::function<void()> sendKeepAlive;
    std::function<void()> sendReactivation;  // the empty request after a re-activation
    std::function<bool()> playerCharacterExists;
    std::function<void(const std::string& line)> addCountdownChatLine;
    std::function<DeviceState()> testDevice;
    std::function<bool()> resetDevice;
    std::function<void()> updateSky;
    std::function<void()> updateTweens;
    std::function<void()> pollAsyncReads;
    std::function<void()> endOfFrameInput;
    // The input method's edit state sees each window message first; true consumes it.
    std::function<bool(plat::WindowHandle window, uint32_t message, uintptr_t param1,
                       intptr_t param2)>
        imeConsumesMessage;
};

ShellServices& GetShellServices();
// Every service empty (tests start from here).
void ResetShellServices();
// The real subsystems.
void InstallDefaultShellServices();

// Calls a service when it is installed.
template <typename F, typename... Args>
void CallService(const F& f, Args&&... args) {
    if (f) {
        f(std::forward<Args>(args)...);
    }
}
