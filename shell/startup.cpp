/*
 * Carries one command line through checks, start-up, main loop and shutdown, and turns the outcome
 * into an exit status. Calls into other subsystems go mostly through the ShellServices hooks. An
 * empty hook is skipped, and where its answer is tested during game start-up it counts as success.
 * Failures record their status with qzSetExitStatus before returning, so RunProgram can answer
 * with qzGetExitStatus after InitGame has merely returned 0. g_Startup, g_Settings and g_pNetWork
 * carry state between the steps, so settings must be read before the window is placed and the
 * handler created before the server is contacted.
 */
#include "shell/startup.h"

#include <cstdio>
#include <sstream>

#include "app/settings/settings.h"
#include "corelibs/qzcommon/exit_status.h"
#include "corelibs/qzcommon/file_problem.h"
#include "net/login_port.h"
#include "platform/core/clock.h"
#include "platform/core/crt_rand.h"
#include "platform/window/main_window_handle.h"
#include "platform/window/message_box.h"
#include "shell/fatal_report.h"
#include "shell/main_loop.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "state/net_work.h"
#include "tables/text/system_message.h"

namespace {

constexpr const char* kErrorCaption = "ERROR!!!";
constexpr const char* kLauncherProgram = "Velmor_Launcher.exe";
constexpr const char* kNewLauncherFile = "new_updater.exe";
constexpr const char* kEndingProgram = "Ending.exe";
// Eleven checks have ten one-second pauses between them, so a launcher step gives up after roughly
// ten seconds plus the time of the checks.
constexpr int kLauncherChecks = 11;
constexpr const char* kNoCommonPreload =
    "The game cannot start: nothing is installed to load its tables (the common preload).";

void ShowBox(const std::string& text, const std::string& caption, uint32_t style) {
    plat::ShowMessageBox(MainWindowHandle(), text, caption, style);
}

void ShowError(const std::string& text, const std::string& caption) {
    ShowBox(text, caption, plat::message_box::IconError);
}

// A failure that ends the program: the box, and the status the program ends with.
void ShowFatal(int status, const std::string& text, const std::string& caption) {
    qzSetExitStatus(status);
    ShowError(text, caption);
}

// The whole line must match. "--help now" is not a request for help and goes on to the later tests
// in RunProgram.
bool AsksForHelp(const std::string& commandLine) {
    return commandLine == "--help" || commandLine == "-h" || commandLine == "help";
}

// The format must hold exactly one %s and no other conversion. Results longer than 1023 characters
// are cut, because snprintf keeps the last byte for the terminator.
std::string Formatted(const char* format, const std::string& text) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, text.c_str());
    return buffer;
}

// An unknown message becomes an empty string, since building a std::string from a null pointer is
// undefined.
std::string Msg(int32_t id) {
    const char* text = GetMsg(id);
    return text != nullptr ? text : "";
}

// One launcher step: checks once a second until it holds, giving up after 11 failed checks.
bool Retry(const std::function<bool()>& check) {
    for (int attempt = 1;; ++attempt) {
        if (check()) {
            return true;
        }
        // Tested before the sleep, so the last failure returns at once instead of waiting another
        // second.
        if (attempt == kLauncherChecks) {
            return false;
        }
        plat::Clock().Sleep(1000);
    }
}

// An empty hook means no dialog, so ReplaceLauncher skips both the waiting and the ending of the
// process.
bool LauncherDialogOpen() {
    const auto& open = GetShellServices().launcherDialogOpen;
    return open && open();
}

// The codes tell which step of ReplaceLauncher gave up: e01 the new file did not appear, e02 the
// dialog stayed open, e03 the old file could not be deleted, e04 the rename failed. The box has no
// owner because this path runs before the window is created.
void LauncherFailed(const char* format) {
    qzSetExitStatus(QZ_EXIT_FAILED);
    plat::ShowMessageBox({}, Formatted(format, Msg(10056)), "", plat::message_box::Ok);
}

// Runs of blanks give no empty words: "start  a" yields "start" and "a". Tabs are not separators
// and stay inside a word.
std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (std::getline(in, word, ' ')) {
        if (!word.empty()) {
            words.push_back(word);
        }
    }
    return words;
}

}  // namespace

// Centres the window by halves: 1024 x 768 on a 1920 x 1080 desktop with no frame or caption gives
// x = 960 - 512 = 448 and y = 540 - 384 = 156. The frame widens the window on both sides, while
// the caption moves it up by half its height.
WindowPlacement PlaceGameWindow(bool fullScreen, int32_t sizeX, int32_t sizeY, int32_t screenX,
                                int32_t screenY, int32_t frameX, int32_t captionY) {
    if (fullScreen) {
        return {kFullScreenStyle, 0, 0, sizeX, sizeY};
    }
    WindowPlacement p{kWindowedStyle, screenX / 2 - sizeX / 2,
                      screenY / 2 - sizeY / 2 - captionY / 2, sizeX + 2 * frameX, sizeY};
    // A size larger than the desktop gives a negative start. A width of 1920 on a desktop of 1280
    // gives x = -320, which becomes x = 0 with width 1280. Each axis is corrected on its own.
    if (p.x < 0) {
        p.x = 0;
        p.width = screenX;
    }
    if (p.y < 0) {
        p.y = 0;
        p.height = screenY;
    }
    return p;
}

// The order matters: the old launcher must have closed before its file is deleted, and the file
// must be gone before the new one takes its name. A failed step shows its code and leaves the
// later steps undone.
void ReplaceLauncher() {
    ShellServices& s = GetShellServices();
    if (!Retry([&] { return s.fileExists && s.fileExists(kNewLauncherFile); })) {
        LauncherFailed("%s e01");
        return;
    }
    // Give the launcher ten seconds to close by itself, then end it.
    for (int i = 0; i < 10 && LauncherDialogOpen(); ++i) {
        plat::Clock().Sleep(1000);
    }
    if (LauncherDialogOpen()) {
        // The dialog is tested again after each call. The limit of 64 keeps a launcher that cannot
        // be ended from holding the loop forever; it then runs into e02.
        for (int round = 0; round < 64 && LauncherDialogOpen(); ++round) {
            CallService(s.endLauncherProcess);
        }
        plat::Clock().Sleep(1000);
        if (!Retry([] { return !LauncherDialogOpen(); })) {
            LauncherFailed("%s e02");
            return;
        }
    }
    // An old launcher that is already absent counts as deleted, so a folder without one passes on
    // the first check.
    if (!Retry([&] {
            return s.fileExists && (!s.fileExists(kLauncherProgram) ||
                                    (s.deleteFile && s.deleteFile(kLauncherProgram)));
        })) {
        LauncherFailed("%s e03");
        return;
    }
    if (!Retry([&] { return s.renameFile && s.renameFile(kNewLauncherFile, kLauncherProgram); })) {
        LauncherFailed("%s e04");
        return;
    }
    plat::Clock().Sleep(500);
    CallService(s.startProgram, kLauncherProgram, "");
}

int RunProgram(const std::string& commandLine) {
    // Clears what an earlier run in the same process may have left, so the returned status belongs
    // to this run.
    qzResetExitStatus();
    qzClearFileProblem();
    if (AsksForHelp(commandLine)) {
        std::fputs(UsageText(), stdout);
        return QZ_EXIT_OK;
    }
    StartLoopClocks();
    ShellServices& s = GetShellServices();
    CallService(s.initFramework);
    CallService(s.readStartupLanguage);
    g_Startup.language = g_Settings.LOGIN.LANGUAGE;
    if (s.mountArchive && !s.mountArchive()) {
        const std::string why = s.mountError ? s.mountError() : std::string();
        int status = QZ_EXIT_DATA_MISSING;
        // The status goes in as DATA_MISSING and the helper can change it. FAILED afterwards means
        // it had no recorded problem to describe, and is replaced by DATA_DAMAGED.
        std::string text = LatestDataProblemText("The game's data could not be opened.", status);
        if (status == QZ_EXIT_FAILED) {
            // Nothing was reported: the mount's own words are all there is.
            status = QZ_EXIT_DATA_DAMAGED;
            text += "\n(" + why + ")";
        }
        ShowFatal(status, text, kErrorCaption);
        return qzGetExitStatus();
    }
    // This test comes before the launcher branches, so a running game also blocks replacing or
    // starting the launcher from here.
    if (s.otherCopyRunning && s.otherCopyRunning()) {
        qzSetExitStatus(QZ_EXIT_FAILED);
        plat::ShowMessageBox({}, Formatted("%s e01", "Game is already running"), "",
                             plat::message_box::Ok);
        return qzGetExitStatus();
    }
    // A prefix test over 11 characters, so further words may follow. A shorter line simply
    // compares unequal. The test for "start" works the same way and also accepts "started".
    if (commandLine.compare(0, 11, "new updater") == 0) {
        ReplaceLauncher();
        return qzGetExitStatus();
    }
    if (commandLine.compare(0, 5, "start") != 0) {
        // The launcher starts the game; without one beside the program, say how to start it.
        std::fputs(UsageText(), stderr);
        const bool started = s.startProgram && s.startProgram(kLauncherProgram, "");
        return started ? QZ_EXIT_OK : QZ_EXIT_USAGE;
    }
    // Nothing else would load the game's tables after the login; better not start at all.
    if (!GetSceneHooks().preloadCommonResources) {
        ShowFatal(QZ_EXIT_FAILED, kNoCommonPreload, kErrorCaption);
        return qzGetExitStatus();
    }
    // The message tables and the window follow the settings; without the file there is no
    // language to choose the tables by, so start-up ends here with a text that names the file.
    if (std::string lookedIn; s.findSettingsFile && !s.findSettingsFile(lookedIn)) {
        ShowFatal(QZ_EXIT_SETTINGS_MISSING, MissingSettingsText(lookedIn), kErrorCaption);
        return qzGetExitStatus();
    }
    // Words already set are kept. Otherwise the list includes "start" itself as its first word.
    if (g_Startup.commandWords.empty()) {
        g_Startup.commandWords = SplitWords(commandLine);
    }
    CallService(s.readSettings, g_Startup.commandWords);
    CallService(s.loadWordFilter);
    CallService(s.createChatLog);
    if (s.checkPhysicalMemory && s.checkPhysicalMemory() == 0) {
        ShowFatal(QZ_EXIT_FAILED, Msg(10038), kErrorCaption);
        return qzGetExitStatus();
    }
    g_Startup.clientWidth = g_Startup.startClientWidth = g_Settings.VIDEO.SIZE_X;
    g_Startup.clientHeight = g_Startup.startClientHeight = g_Settings.VIDEO.SIZE_Y;
    // Without a desktop size the window is placed as if the desktop were its own size. The
    // window system draws the frame and caption around the client area, so they count 0 here.
    int32_t desktopX = g_Settings.VIDEO.SIZE_X;
    int32_t desktopY = g_Settings.VIDEO.SIZE_Y;
    // The hook may have written one value before failing, so both are set again. Equal desktop and
    // window sizes then place the window at 0, 0.
    if (s.desktopSize && !s.desktopSize(desktopX, desktopY)) {
        desktopX = g_Settings.VIDEO.SIZE_X;
        desktopY = g_Settings.VIDEO.SIZE_Y;
    }
    const WindowPlacement placement =
        PlaceGameWindow(g_Settings.VIDEO.FULLSCREEN != 0, g_Settings.VIDEO.SIZE_X,
                        g_Settings.VIDEO.SIZE_Y, desktopX, desktopY, 0, 0);
    // ShutdownGame runs here although InitGame has not, because the chat log already exists.
    if (s.createWindow && !s.createWindow(placement.style, placement.x, placement.y,
                                          placement.width, placement.height)) {
        qzSetExitStatus(QZ_EXIT_FAILED);
        ShutdownGame();
        return qzGetExitStatus();
    }
    plat::Srand(plat::Clock().Milliseconds());
    if (InitGame() == 0) {
        ShutdownGame();
        CallService(s.shutdownDevice);
        CallService(s.destroyWindow);
        return qzGetExitStatus();
    }
    CallService(s.showWindow);
    // Started after InitGame, so the login wait and the loading stay out of the frame timing.
    FrameTimer::Start();
    RunMainLoop();
    ShutdownGame();
    CallService(s.releaseSound);
    CallService(s.shutdownDevice);
    CallService(s.destroyWindow);
    CallService(s.shutdownFramework);
    // Reached after the main loop has ended; the failure paths return earlier and do not start
    // this program.
    CallService(s.startProgram, kEndingProgram, "");
    return qzGetExitStatus();
}

// Nothing is undone here on failure: the caller must run ShutdownGame after a 0.
int InitGame() {
    ShellServices& s = GetShellServices();
    CallService(s.loadDataConfig);
    CallService(s.clearCipherFlags);
    // This hook and connectServer report success as 0, unlike the hooks that answer with a bool.
    if (s.createSocketWindow && s.createSocketWindow() != 0) {
        ShowFatal(QZ_EXIT_FAILED, Msg(10058), kErrorCaption);
        return 0;
    }
    // Keeps the low byte: a language of 260 would become 4.
    g_Startup.requestLanguage = static_cast<uint8_t>(g_Startup.language & 0xFF);
    CallService(s.createGlobalDefine);
    CallService(s.createHandler);
    if (s.connectServer &&
        s.connectServer(g_Settings.m_LoginServerAddress, kLoginServerPort) != 0) {
        const std::string caption = Msg(10060);
        ShowFatal(QZ_EXIT_NO_SERVER,
                  Msg(10059) + "\n" +
                      ServerNotReachedText(g_Settings.m_LoginServerAddress, kLoginServerPort),
                  caption);
        return 0;
    }
    // Left over from before, a nonzero state would end the wait at once. The answer arrives
    // through the message pump below, so clearing after the connect loses nothing.
    if (g_pNetWork != nullptr) {
        g_pNetWork->m_ReplyState = 0;
    }
    const uint32_t start = plat::Clock().Milliseconds();
    for (;;) {
        // The socket's notifications reach the connection here.
        PumpOneMessageOrWait(10);
        // A close during the wait returns without a box. Leaving the loop by break proves the
        // connection object existed, which the last lines rely on.
        if (g_pNetWork == nullptr || g_pNetWork->m_QuitFlag != 0) {
            return 0;
        }
        if (g_pNetWork->m_ReplyState != 0) {
            break;
        }
        // Unsigned subtraction survives the clock's wrap: from 0xFFFFFF00 to 0x100 is 512 ms.
        // Exactly 30000 ms still waits.
        if (plat::Clock().Milliseconds() - start > kLoginWaitMs) {
            ShowFatal(QZ_EXIT_NO_SERVER,
                      Msg(10061) + "\n" +
                          ServerSilentText(g_Settings.m_LoginServerAddress, kLoginServerPort,
                                           kLoginWaitMs),
                      kErrorCaption);
            return 0;
        }
    }
    if (s.checkGraphicsVersion && !s.checkGraphicsVersion()) {
        ShowFatal(QZ_EXIT_FAILED, Msg(10062), kErrorCaption);
        return 0;
    }
    if (s.createInput && !s.createInput()) {
        ShowFatal(QZ_EXIT_FAILED, Msg(10063), kErrorCaption);
        return 0;
    }
    if (g_Settings.VIDEO.FULLSCREEN != 0 && s.setDisplayMode && !s.setDisplayMode()) {
        ShowFatal(QZ_EXIT_FAILED, "Full Screen Error!!!", Msg(10064));
        return 0;
    }
    if (s.createDevice && !s.createDevice()) {
        // Sixteen-bit colour for the rest of the run.
        g_Settings.VIDEO.COLOR = 0;
        if (!s.createDevice()) {
            const std::string caption = Msg(10065);
            ShowFatal(QZ_EXIT_FAILED, Msg(10064), caption);
            return 0;
        }
    }
    if (s.initSound && !s.initSound()) {
        ShowFatal(QZ_EXIT_FAILED, "Failed to initialize Sound Manager", Msg(10065));
        return 0;
    }
    CallService(s.applySoundVolumes);
    const int buffers = g_Settings.m_nMemoryTier != 0 ? 5 : 3;
    CallService(s.loadInterfaceSound, "ui_button001.wav", 30u, buffers);
    CallService(s.loadInterfaceSound, "ui_window.wav", 32u, buffers);
    CallService(s.createWaterAndGlow);
    CallService(s.createUiMessageList);
    g_pNetWork->m_ModalMessageFlag = 1;
    return 1;
}

// Also runs after a failed window or a failed InitGame, so the hooks must accept that their
// subsystem was not created. Both sends come before closeSocket, and the handler goes last, once
// the socket is closed.
void ShutdownGame() {
    ShellServices& s = GetShellServices();
    CallService(s.sendQuickSlotLayout);
    TeardownGameUI();
    CallService(s.destroyChatLog);
    CallService(s.releaseWater);
    CallService(s.releaseGlow);
    CallService(s.clearExcelData);
    CallService(s.freeUiMessageList);
    CallService(s.releaseWorldResources);
    CallService(s.sendLeaveWorld);
    CallService(s.closeSocket);
    CallService(s.clearCipherFlags);
    CallService(s.deleteGlobalDefine);
    CallService(s.deleteHandler);
}

void ResetStartupForTests() {
    g_Startup = StartupState{};
}

// Quoting is lost: the arguments "new" and "updater" and the single argument "new updater" give
// the same line. No arguments give an empty line, which RunProgram answers with the usage text and
// the launcher.
std::string JoinCommandLine(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            commandLine += ' ';
        }
        commandLine += argv[i];
    }
    return commandLine;
}
