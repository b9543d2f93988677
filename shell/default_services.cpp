// The shell's services on the real subsystems.

#include <cstdio>
#include <memory>
#include <vector>

#include "app/input/input.h"
#include "app/program/program_state.h"
#include "app/render/directx_check.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/global_define.h"
#include "app/settings/settings.h"
#include "app/settings/system_probes.h"
#include "app/settings/word_filter.h"
#include "shell/main_loop.h"
#include "shell/program_hooks.h"
#include "shell/shell_services.h"
#include "shell/startup.h"
#include "shell/world_preload.h"
#include "app/sound/sound_manager.h"
#include "asset/asset_access.h"
#include "asset/async_file_reader.h"
#include "asset/readers.h"
#include "corelibs/qzcommon/command.h"
#include "corelibs/qzcommon/common.h"
#include "corelibs/qzcommon/enc.h"
#include "corelibs/qzcommon/path.h"
#include "corelibs/qzcommon/singleton.h"
#include "net/cipher/packet_cipher.h"
#include "net/cipher/packet_frame_cipher.h"
#include "net/requests/chat_social_requests.h"
#include "net/requests/login_requests.h"
#include "net/server_connection.h"
#include "platform/core/path.h"
#include "platform/core/process.h"
#include "platform/core/single_instance.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gl/gl_backend.h"
#include "platform/gfx/record/record_device.h"
#include "platform/gfx/window_target.h"
#include "platform/ime/text_input.h"
#include "platform/window/main_window.h"
#include "platform/window/main_window_handle.h"
#include "platform/window/message_queue.h"
#include "platform/window/video.h"
#include "scene/terrain/water_effect.h"
#include "state/chat_add.h"
#include "state/net_work.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/sdata/data_file_header.h"
#include "tables/text/chat_log.h"
#include "ui/framework/view/tween_manager.h"
#include "ui/framework/window/slot_notice.h"
#include "world/game_render_client.h"
#include "world/world_mgr.h"

namespace {

ShellServices g_services;
// Lives as long as the process, so a lock once acquired is not given up when the service call
// returns.
plat::SingleInstanceLock g_instanceLock;
std::unique_ptr<plat::MainWindow> g_window;

// False covers both a missing program and one that could not be started.
bool StartBesideProgram(const std::string& program) {
    // Only a program that stands beside the executable is started; its absence is silent.
    const std::string path = plat::ProgramDirectory() + program;
    if (!plat::ResolveExistingPath(path)) {
        return false;
    }
    return plat::StartProcess(path, {}).started;
}

// Replaces the shared configuration with the contents of data/Config.cfg. All checks and the read
// come before Clear, so a failure leaves the previous configuration as it was.
bool LoadDataConfig() {
    CAssetFile file;
    if (!file.Open("data/Config.cfg")) {
        return false;
    }
    const uint64_t size = file.BytesLeft();
    // The limit is 64 * 1024 * 1024 = 67108864 bytes, tested before the buffer is allocated and
    // before the size is narrowed to 32 bits for Read.
    if (size > (64u << 20)) {
        return false;
    }
    std::vector<char> text(static_cast<size_t>(size));
    // An empty file skips the read and still succeeds, leaving an empty configuration.
    if (!text.empty() && !file.Read(text.data(), static_cast<uint32_t>(text.size()))) {
        return false;
    }
    qzCommand& config = qzGetConfig();
    config.Clear();
    config.Parse(text.data(), text.size());
    return true;
}

// Turns the lost-device flag into the state the shell acts on. While the flag is clear the device
// is not asked at all.
DeviceState TestDevice() {
    if (g_bDeviceLost == 0) {
        return DeviceState::Ok;
    }
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    // Without a device there is nothing to reset, so this reports Lost rather than NeedsReset.
    if (device == nullptr) {
        return DeviceState::Lost;
    }
    // DeviceNotReset is the one answer that lets the caller try a reset.
    return device->TestCooperativeLevel() == plat::gfx::Result::DeviceNotReset
               ? DeviceState::NeedsReset
               : DeviceState::Lost;
}

}  // namespace

ShellServices& GetShellServices() {
    return g_services;
}

// Empties the service table and replaces the "gl" maker with null. The window and the instance
// lock are not touched, so destroyWindow has to be called before this if a window exists.
void ResetShellServices() {
    g_services = ShellServices{};
    plat::gfx::RegisterBackend("gl", nullptr);
}

// Fills the service table with functions that reach the real subsystems. Storing them runs none of
// them: each reads globals such as g_Settings when the shell calls it, so the order of the
// assignments here is not the order of start-up.
void InstallDefaultShellServices() {
    ShellServices& s = g_services;
    // The program draws with OpenGL unless VELMOR_GFX names another backend; the window is made
    // for it, so this comes before the window.
    plat::gfx::RegisterBackend("gl", [] {
        return plat::gfx::Ref<plat::gfx::IBackend>::Adopt(plat::gfx::MakeGlBackend());
    });
    s.initFramework = [] {
        // A failed step of the framework's start has reported itself; start-up carries on.
        qzCommonInit();
        // The keys live in the settings, read while the configuration still holds them.
        qzEnc::LoadUserKeyFromSettings();
        LoadDataFileSignatureFromSettings();
    };
    s.shutdownFramework = [] { qzCommonShutdown(); };
    s.readStartupLanguage = [] {
        std::string path;
        // The search runs before either name is chosen, so path is already filled when it is used.
        // If nothing is found, the bare file name is passed on.
        ReadStartupLanguage(qzFindFile(path, "CONFIG.INI") ? path : "CONFIG.INI");
    };
    s.mountArchive = [] { return MountDataArchive(); };
    s.mountError = [] { return GetMountError(); };
    // Acquiring the lock means this is the first copy, hence the negation. The call is more than a
    // question: on success this process holds the lock from then on.
    s.otherCopyRunning = [] { return !g_instanceLock.Acquire("velmor-game"); };
    // The second string is accepted to fit the service's signature and ignored.
    s.startProgram = [](const std::string& program, const std::string&) {
        return StartBesideProgram(program);
    };
    s.fileExists = [](const std::string& path) {
        return plat::ResolveExistingPath(path).has_value();
    };
    // Removes the path as it was resolved, which can differ from the one given. A missing file
    // returns false, the same as a failed removal.
    s.deleteFile = [](const std::string& path) {
        const auto found = plat::ResolveExistingPath(path);
        return found && std::remove(found->c_str()) == 0;
    };
    s.renameFile = [](const std::string& from, const std::string& to) {
        const auto found = plat::ResolveExistingPath(from);
        // The source must exist, while the target may not yet, so the two names are resolved by
        // different functions.
        return found && std::rename(found->c_str(), plat::ResolvePathForCreate(to).c_str()) == 0;
    };
    // lookedIn is written only on failure, to tell the caller which directory was searched.
    s.findSettingsFile = [](std::string& lookedIn) {
        std::string path;
        if (qzFindFile(path, "CONFIG.INI")) {
            return true;
        }
        lookedIn = qzGetCurrentDirectory();
        return false;
    };
    s.readSettings = [](const std::vector<std::string>& words) { ReadAllSettings(words); };
    s.createChatLog = [] { CreateChatLog(); };
    s.destroyChatLog = [] { DestroyChatLog(); };
    // The forbidden words; without the file every check passes.
    s.loadWordFilter = [] { WordFilter().Load(); };
    s.checkPhysicalMemory = [] {
        // The probe sets the memory tier 0..4 itself; its result only says whether to run.
        const int32_t mayRun = CheckPhysicalMemory();
        // Runs whatever the memory probe answered, so the system family is detected even when the
        // result refuses the start.
        DetectOsFamily();
        return mayRun;
    };
    s.desktopSize = [](int32_t& width, int32_t& height) {
        int w = 0, h = 0;
        // Video has to be started before the desktop can be measured. The caller's width and
        // height change only when both steps succeed.
        if (!plat::StartVideo() || !plat::DesktopSize(w, h)) {
            return false;
        }
        width = w;
        height = h;
        return true;
    };
    // The last two integers are ignored: the client size comes from the settings, so readSettings
    // has to run before this.
    s.createWindow = [](uint32_t style, int32_t x, int32_t y, int32_t, int32_t) {
        plat::MainWindowDesc desc;
        desc.x = x;
        desc.y = y;
        desc.clientWidth = g_Settings.VIDEO.SIZE_X;
        desc.clientHeight = g_Settings.VIDEO.SIZE_Y;
        desc.fullScreen = style == kFullScreenStyle;
        // Any backend other than "record" gets a window prepared for OpenGL.
        desc.openGl = plat::gfx::DefaultBackendName() != "record";
        g_window = plat::MainWindow::Create(plat::MainMessageQueue(), desc, GameWndProc);
        // Leaves before the handle, the render target and the text input are connected, so none of
        // them refers to a window that was not made.
        if (!g_window) {
            return false;
        }
        SetMainWindowHandle(g_window->Handle());
        CRenderDevice::SetDeviceWindow(&plat::gfx::MainWindowTarget());
        plat::ConnectTextInput(*g_window);
        return true;
    };
    s.showWindow = [] {
        if (g_window) {
            g_window->Show();
        }
    };
    s.destroyWindow = [] {
        // The shared handle is cleared before the window is destroyed, so it does not outlive the
        // window it names.
        SetMainWindowHandle({});
        g_window.reset();
    };

    s.loadDataConfig = [] { return LoadDataConfig(); };
    s.clearCipherFlags = [] { PacketCipher_ClearFlags(); };
    s.createSocketWindow = [] { return CreateSocketWindow(); };
    s.createGlobalDefine = [] { g_pGlobalDefine = std::make_unique<CGlobalDefine>(); };
    s.deleteGlobalDefine = [] { g_pGlobalDefine.reset(); };
    s.createHandler = [] {
        // A second call keeps the existing object and connects it again, so its state is not lost.
        // g_pNetWork owns the object; deleteHandler frees it.
        if (g_pNetWork == nullptr) {
            g_pNetWork = new CNetWork();
        }
        GetServerConnection().SetHandler(g_pNetWork);
        GetServerConnection().SetCipher(&GetPacketFrameCipher());
    };
    s.deleteHandler = [] {
        // The connection's copy goes first, so nothing can reach the deleted object.
        GetServerConnection().SetHandler(nullptr);
        delete g_pNetWork;
        // Set to null so that a later createHandler makes a new object instead of connecting the
        // deleted one.
        g_pNetWork = nullptr;
    };
    s.connectServer = [](const std::string& address, uint16_t port) {
        return ConnectServer(address.c_str(), port);
    };
    s.checkGraphicsVersion = [] { return CheckDirectXVersion() != 0; };
    s.createInput = [] { return g_Input.Create() != 0; };
    s.setDisplayMode = [] { return CRenderDevice::Get().SetDisplayMode() != 0; };
    s.createDevice = [] {
        // The client is set before Create, so it is already in place while the device is being
        // made.
        CRenderDevice::SetClient(&GameRenderClient());
        // Create reports failure as 0, and the service then returns before the device is looked
        // at.
        if (CRenderDevice::Get().Create() == 0) {
            return false;
        }
        // Both backends can keep a line of text per call; a running game keeps none, or its
        // memory would grow with every frame. Tests that read the lines turn them back on.
        if (plat::gfx::RecordDevice* log =
                plat::gfx::AsRecordDevice(CRenderDevice::Get().GetDevice())) {
            log->SetRecording(false);
        }
        return true;
    };
    s.createWaterAndGlow = [] { GameRenderClient().CreateWaterAndGlow(); };
    s.releaseWater = [] {
        // The water effect goes with the water renderer, before the device it was made on.
        GameRenderClient().ReleaseWater();
        GameRenderClient().WaterEffect().Release();
    };
    s.releaseGlow = [] { GameRenderClient().ReleaseGlow(); };
    s.initSound = [] { return g_SoundManager.Init(); };
    // Copies the three volumes from the settings at the time of the call. A later change to the
    // settings is not heard until this runs again.
    s.applySoundVolumes = [] {
        g_SoundManager.SetBgmVolume(g_Settings.m_nBgmVolume);
        g_SoundManager.SetEffectVolume(g_Settings.m_nEffectVolume);
        g_SoundManager.SetWorldVolume(g_Settings.m_nWorldVolume);
    };
    s.loadInterfaceSound = [](const std::string& name, uint32_t id, int buffers) {
        g_SoundManager.GetIdPool().Load(name, id, buffers, true);
    };

    s.createUiMessageList = [] { qzSingletonNew<CUIMsgObjMng>::CreateSingleton(); };
    // Pairs with createUiMessageList, which makes the single instance this destroys.
    s.freeUiMessageList = [] { qzSingletonNew<CUIMsgObjMng>::DestroySingleton(); };

    s.clearExcelData = [] { g_ExcelXmlData.Clear(); };
    s.releaseWorldResources = [] { ReleaseWorldResources(); };
    s.sendLeaveWorld = [] { SendWorld_Leave(); };
    s.closeSocket = [] { CloseServerSocket(); };
    s.releaseSound = [] { g_SoundManager.Release(); };
    s.shutdownDevice = [] { CRenderDevice::Get().Shutdown(); };

    s.updateSound = [](uint32_t ms) { g_SoundManager.Update(ms); };
    s.fadeOutAllMusic = [] { g_SoundManager.FadeOutAll(); };
    s.releaseFadingStreams = [] { g_SoundManager.ReleaseFadingStreams(); };
    s.sendKeepAlive = [] { SendKeepAlive(); };
    s.playerCharacterExists = [] { return g_WorldMgr.myCharacter != nullptr; };
    s.updateSky = [] { g_WorldMgr.sky->UpdateTimer(); };
    s.sendReactivation = [] { SendPointShop_Op2605(); };
    s.addCountdownChatLine = [](const std::string& line) { AddChatLine(line.c_str(), 25, 10); };
    // The elapsed time is read at each call, so the tweens advance by the current frame's value
    // and not by the one at installation.
    s.updateTweens = [] { g_TweenManager.Update(g_fFrameElapsedTime); };
    s.pollAsyncReads = [] { CAsyncFileReader::Instance().Poll(); };
    s.endOfFrameInput = [] { g_Input.m_IMEEdit.EndFrame(); };
    s.imeConsumesMessage = [](plat::WindowHandle window, uint32_t message, uintptr_t param1,
                              intptr_t param2) {
        // HandleMessage returns 0 for a message it has used up, so the comparison turns that into
        // true. It takes the message before the window, the reverse of this service's order.
        return g_Input.m_IMEEdit.HandleMessage(message, window, param1, param2) == 0;
    };
    s.testDevice = [] { return TestDevice(); };
    s.resetDevice = [] { return CRenderDevice::Get().Reset() != 0; };

    // Every engine library's hooks, in the one place that lists them.
    InstallProgramHooks();
}
