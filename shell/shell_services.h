#pragma once
// What the shell asks of the rest of the program at start-up, in every frame and at shutdown.
// InstallDefaultShellServices wires the real subsystems; tests put fakes in their place. An empty
// function is a step that does nothing (for the steps of subsystems that are not there yet).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/hook_check.h"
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

    // Its hook records: each member once, with its name; an optional one may stay empty
    // after start-up (see platform/core/hook_check.h).
    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("initFramework", &ShellServices::initFramework);
        visit("shutdownFramework", &ShellServices::shutdownFramework);
        visit("readStartupLanguage", &ShellServices::readStartupLanguage);
        visit("mountArchive", &ShellServices::mountArchive);
        visit("mountError", &ShellServices::mountError);
        visit("otherCopyRunning", &ShellServices::otherCopyRunning);
        visit("startProgram", &ShellServices::startProgram);
        visit("fileExists", &ShellServices::fileExists);
        visit("deleteFile", &ShellServices::deleteFile);
        visit("renameFile", &ShellServices::renameFile);
        visit("launcherDialogOpen", &ShellServices::launcherDialogOpen, plat::kOptionalHook);
        visit("endLauncherProcess", &ShellServices::endLauncherProcess, plat::kOptionalHook);
        visit("findSettingsFile", &ShellServices::findSettingsFile);
        visit("readSettings", &ShellServices::readSettings);
        visit("loadWordFilter", &ShellServices::loadWordFilter);
        visit("createChatLog", &ShellServices::createChatLog);
        visit("destroyChatLog", &ShellServices::destroyChatLog);
        visit("checkPhysicalMemory", &ShellServices::checkPhysicalMemory);
        visit("desktopSize", &ShellServices::desktopSize);
        visit("createWindow", &ShellServices::createWindow);
        visit("showWindow", &ShellServices::showWindow);
        visit("destroyWindow", &ShellServices::destroyWindow);
        visit("loadDataConfig", &ShellServices::loadDataConfig);
        visit("clearCipherFlags", &ShellServices::clearCipherFlags);
        visit("createSocketWindow", &ShellServices::createSocketWindow);
        visit("createGlobalDefine", &ShellServices::createGlobalDefine);
        visit("deleteGlobalDefine", &ShellServices::deleteGlobalDefine);
        visit("createHandler", &ShellServices::createHandler);
        visit("deleteHandler", &ShellServices::deleteHandler);
        visit("connectServer", &ShellServices::connectServer);
        visit("checkGraphicsVersion", &ShellServices::checkGraphicsVersion);
        visit("createInput", &ShellServices::createInput);
        visit("setDisplayMode", &ShellServices::setDisplayMode);
        visit("createDevice", &ShellServices::createDevice);
        visit("initSound", &ShellServices::initSound);
        visit("applySoundVolumes", &ShellServices::applySoundVolumes);
        visit("loadInterfaceSound", &ShellServices::loadInterfaceSound);
        visit("createWaterAndGlow", &ShellServices::createWaterAndGlow);
        visit("releaseWater", &ShellServices::releaseWater);
        visit("releaseGlow", &ShellServices::releaseGlow);
        visit("createUiMessageList", &ShellServices::createUiMessageList);
        visit("freeUiMessageList", &ShellServices::freeUiMessageList);
        visit("sendQuickSlotLayout", &ShellServices::sendQuickSlotLayout);
        visit("clearExcelData", &ShellServices::clearExcelData);
        visit("releaseWorldResources", &ShellServices::releaseWorldResources);
        visit("sendLeaveWorld", &ShellServices::sendLeaveWorld);
        visit("closeSocket", &ShellServices::closeSocket);
        visit("releaseSound", &ShellServices::releaseSound);
        visit("shutdownDevice", &ShellServices::shutdownDevice);
        visit("updateSound", &ShellServices::updateSound);
        visit("fadeOutAllMusic", &ShellServices::fadeOutAllMusic);
        visit("releaseFadingStreams", &ShellServices::releaseFadingStreams);
        visit("sendKeepAlive", &ShellServices::sendKeepAlive);
        visit("sendReactivation", &ShellServices::sendReactivation);
        visit("playerCharacterExists", &ShellServices::playerCharacterExists);
        visit("addCountdownChatLine", &ShellServices::addCountdownChatLine);
        visit("testDevice", &ShellServices::testDevice);
        visit("resetDevice", &ShellServices::resetDevice);
        visit("updateSky", &ShellServices::updateSky);
        visit("updateTweens", &ShellServices::updateTweens);
        visit("pollAsyncReads", &ShellServices::pollAsyncReads);
        visit("endOfFrameInput", &ShellServices::endOfFrameInput);
        visit("imeConsumesMessage", &ShellServices::imeConsumesMessage);
    }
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
