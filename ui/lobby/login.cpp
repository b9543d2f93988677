/*
 * Runs the login scene: a swaying camera, the ID and password focus, the token login, and the
 * server list that takes over once it arrives. Update handles input and returns the code that
 * keeps, ends or completes the scene, while Render draws and also copies the typed text into the
 * focused field. Network handlers reach the live screen through g_pLogin: the arrival of the list
 * sets m_nServerListMode, and a refusal opens an error box whose closing ends the program. When
 * the game server is lost, the screen reconnects to the login server and goes back to the prompt.
 */
#include "ui/lobby/login.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "app/input/input.h"
#include "app/program/program_loop.h"
#include "app/program/program_state.h"
#include "app/program/scene_hooks.h"
#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/render_hooks.h"
#include "app/settings/settings.h"
#include "app/sound/sound_manager.h"
#include "corelibs/qzcommon/crash_report.h"
#include "net/login_port.h"
#include "net/requests/login_requests.h"
#include "net/server_connection.h"
#include "platform/core/clock.h"
#include "platform/core/ini_file.h"
#include "platform/gfx/device.h"
#include "platform/ime/ime.h"
#include "platform/input/input_device.h"
#include "platform/window/main_window_handle.h"
#include "platform/window/message_queue.h"
#include "scene/render/camera.h"
#include "scene/scene_engine_hooks.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/lobby/lobby_wait.h"

// The screen the state hooks act on. The constructor sets it as its last step and the destructor
// clears it, so each hook tests it for null first.
CLogin* g_pLogin = nullptr;

namespace {

using plat::gfx::Blend;
using plat::gfx::Filter;
using plat::gfx::RenderState;
using plat::gfx::SamplerState;
using plat::gfx::StageState;
using plat::gfx::TextureOp;
namespace tex_arg = plat::gfx::tex_arg;

constexpr int kKeyPadEnter = 0x9C;
constexpr uint8_t kKeyTab = 0x0F;

constexpr int32_t kReplyLoginSent = 17;
constexpr int32_t kMsgExitCaption = 12110;
constexpr int32_t kMsgPrompt = 13638;
constexpr int32_t kMsgReconnectFailed = 10019;
constexpr int32_t kMsgNoKeyPacket = 10020;
// The crash report's account field carries the typed ID.
constexpr int kReportUserField = 1;

constexpr int kPasswordMaxLength = 19;
constexpr int kPasswordWidthLimit = 150;
constexpr size_t kEditTextBytes = 32;

constexpr float kDegree = 0.0174532925f;
// The game camera's distance value wherever a lobby screen places its camera.
constexpr float kGameCameraDistance = 10.0f;
constexpr float kBackgroundWidth = 1920.0f;
constexpr float kBackgroundHeight = 1200.0f;

plat::SoundVector ToSound(const plat::math::Vec3& v) {
    return {v.x, v.y, v.z};
}

// Clears the whole buffer first, so nothing of a longer earlier text remains, and copies at most
// one byte less than the buffer holds, which keeps the terminator whatever limit the caller
// passes.
void CopyText(char (&to)[CLogin::kTextSize], const std::string& from, size_t limit) {
    std::memset(to, 0, sizeof to);
    std::memcpy(to, from.data(), std::min({from.size(), limit, sizeof to - 1}));
}

// The world's effects around the camera, when a world has them.
void StepPlacedEffects(SPlacedEffectStep step, const plat::math::Vec3& camera) {
    if (const auto& effects = GetSceneEngineHooks().world.placedEffects) {
        effects(step, camera);
    }
}

// Posts the close message instead of ending the program on the spot, so the current Update can
// still finish. Without a main window it tries the state hooks' window, and with neither it does
// nothing.
void PostCloseToGameWindow() {
    plat::WindowHandle window = MainWindowHandle();
    if (!window) {
        window = GetStateHooks().mainWindow;
    }
    if (window) {
        plat::MainMessageQueue().Post(window, plat::kMsgClose);
    }
}

}  // namespace

// Codes 1 to 16 index the table from zero, so code 9 reads entry 8 and gives 10028. Code 0 and
// codes above 16 give 0, which ShowLoginError takes as nothing to show.
int32_t LoginRefusalMessage(uint32_t code) {
    static constexpr int32_t kMessages[] = {10022, 10023, 10024, 10025, 10026, 10027, 10027, 10027,
                                            10028, 10122, 10029, 10029, 10105, 10104, 808,   13864};
    if (code < 1 || code > std::size(kMessages)) {
        return 0;
    }
    return kMessages[code - 1];
}

CLogin::CLogin() : m_SelectServer(&m_vEye) {
    // The game's own cursors, before any screen shows one.
    g_Cursor.LoadCursors();
    const auto w = static_cast<float>(g_nScreenWidth);
    const auto h = static_cast<float>(g_nScreenHeight);
    // Both fields are placed from the horizontal centre and the bottom edge. On a 1024 by 768
    // screen the ID field runs from (437, 499) to (615, 519), and the password field lies 58
    // pixels lower.
    m_IdRect = {w / 2 - 75, h - 269, w / 2 + 103, h - 249};
    m_PasswordRect = {w / 2 - 75, h - 211, w / 2 + 103, h - 191};

    m_Background.Load("data/interface", "Login/BG.tga", 1920, 1200);
    m_Glow.Load("data/interface", "Loading/loadbar_light.tga", 256, 256);
    m_Exit.CreateDesign(38, static_cast<int32_t>(m_fExitX), static_cast<int32_t>(m_fExitY), 116,
                        GetMsg(kMsgExitCaption), 2);
    BUTTON_STATE_RECT whole[CButton::kStateCount];
    m_SaveIdCheck.CreateFromUV(32, g_nScreenWidth / 2 - 89, g_nScreenHeight - 297,
                               static_cast<int32_t>(m_fCheckX), static_cast<int32_t>(m_fCheckY), 32,
                               nullptr, "Login/LoginCheck.tga", kButtonFireOnPress, whole);
    // The button's own sound is off because UpdateSaveIdCheck plays the click itself, and just
    // when the box becomes checked.
    m_SaveIdCheck.m_bClickSound = 0;
    m_SaveIdCheck.m_bSelected = 0;

    CIMEEdit& edit = g_Input.m_IMEEdit;
    edit.Reset();
    // Typing starts in alphanumeric mode.
    plat::Ime().SetNativeConversion(MainWindowHandle(), false);

    m_nFocus = kLoginFocusId;
    const std::string ini = g_Settings.ConfigIniPath;
    // Exactly TRUE restores the check mark; a missing entry leaves it off. With a stored ID the
    // focus starts on the password, otherwise on the ID.
    if (plat::IniReadString(ini, "INTERFACE", "LOGIN_ID_SAVE", "", 260) == "TRUE") {
        m_SaveIdCheck.m_bSelected = 1;
        const std::string id = plat::IniReadString(ini, "LOGIN", "ID", "", kTextSize);
        if (!id.empty()) {
            CopyText(m_szId, id, kTextSize - 1);
            m_nFocus = kLoginFocusPassword;
            edit.Reset();
        } else {
            plat::IniWriteString(ini, "LOGIN", "ID", "");
        }
    }
    m_vEye = m_vEyeStart;
    g_pLogin = this;
}

CLogin::~CLogin() {
    // A newer login screen may have been built before this one is destroyed. Clearing the pointer
    // without this test would cut the hooks off from that newer screen.
    if (g_pLogin == this) {
        g_pLogin = nullptr;
    }
    plat::IniWriteString(g_Settings.ConfigIniPath, "INTERFACE", "LOGIN_ID_SAVE",
                         m_SaveIdCheck.m_bSelected != 0 ? "TRUE" : "FALSE");
    if (const auto& clear = GetLobbyHooks().clearWorld) {
        clear();
    }
    ModalMessageBox::Delete(m_pErrorBox);
    // The token and the typed password are credentials: nothing of them stays behind in freed
    // memory (explicit_bzero, which the compiler may not drop as a store to a dying object).
    explicit_bzero(m_Token.data(), m_Token.size());
    explicit_bzero(m_szPassword, sizeof m_szPassword);
    m_Background.Release();
    m_Glow.Release();
}

// Prepares the scene for drawing: an empty server list, the background world emptied on request,
// and the projections and camera set. The camera must be in place before the placed effects start,
// as they are started around its eye. The result is true in every case.
bool CLogin::UpdateScene(int clearWorld) {
    if (g_pNetWork != nullptr) {
        g_pNetWork->ClearServerList();
    }
    if (clearWorld != 0) {
        if (const auto& clear = GetLobbyHooks().clearWorld) {
            clear();
        }
    }
    CRenderDevice::Get().SetDefaultProjection();
    if (const auto& gameCamera = GetRenderHooks().camera.GameCamera) {
        gameCamera().m_fDistance = kGameCameraDistance;
    }
    g_Camera.SetProjection(g_Settings.m_fFieldOfView, g_Settings.m_fAspect, 1.0f, 400.0f);
    g_Camera.ApplyView();
    g_Camera.ApplyProjection();
    // The world's placed effects around the camera start at a random point of their run, one
    // second's step each.
    g_fFrameElapsedTime = 1.0f;
    StepPlacedEffects(SPlacedEffectStep::kStartAtRandomPoint, m_vEye);
    return true;
}

// Swings the eye around the look-at point at 3 degrees per second, less a damping of 0.7 times the
// angle. The two balance near 4.3 degrees (3 / 0.7), so the swing slows down towards that angle. A
// step that gains no more angle flips m_nSwayDirection, where 1 means a falling angle.
void CLogin::SwayCamera() {
    const float ft = g_fFrameElapsedTime;
    const float step = ft * 3.0f * kDegree;
    const float before = m_fSwayAngle;
    if (m_nSwayDirection == 1) {
        const float n = m_fSwayAngle - step;
        m_fSwayAngle = n + std::fabs(n) * 0.7f * ft;
        if (!(m_fSwayAngle < before)) {
            m_nSwayDirection = 0;
        }
    } else {
        const float n = m_fSwayAngle + step;
        m_fSwayAngle = n - std::fabs(n) * 0.7f * ft;
        if (!(m_fSwayAngle > before)) {
            m_nSwayDirection = 1;
        }
    }
    // The rotation starts from the fixed m_vEyeStart each time, not from the last eye, so rounding
    // errors don't add up and the distance to the look-at point holds. The turn is about the
    // vertical axis, so the height stays that of m_vEyeStart.
    const plat::math::Vec3 offset = m_vEyeStart - m_vLookAt;
    const float c = std::cos(m_fSwayAngle), s = std::sin(m_fSwayAngle);
    m_vEye = {m_vLookAt.x + offset.x * c + offset.z * s, m_vLookAt.y + offset.y,
              m_vLookAt.z - offset.x * s + offset.z * c};
}

void CLogin::PlayClick() const {
    g_SoundManager.PlaySoundById(ToSound(m_vEye), kSoundIdButton, CSoundManager::kRange2D, 0);
}

// One frame of input. The order matters: the error box comes first, then the server list, which
// returns in every case and so shuts out the prompt's keys and buttons while it is up. An inactive
// application returns before anything moves.
int CLogin::Update() {
    if (!g_Loop.applicationActive) {
        return kLoginStay;
    }
    SwayCamera();
    StepPlacedEffects(SPlacedEffectStep::kUpdate, m_vEye);
    g_Input.Update();

    if (m_pErrorBox != nullptr && m_pErrorBox->Update() != 0) {
        ModalMessageBox::Delete(m_pErrorBox);
        // The player has read why the login was refused: the program ends.
        PostCloseToGameWindow();
    }
    CNetWork* net = g_pNetWork;
    // A set login step flag forces the prompt mode, even if the arrival hook has just switched the
    // list on. ReconnectToLoginServer clears the flag again.
    if (net != nullptr && net->m_LoginStepFlag != 0) {
        m_nServerListMode = 0;
    }

    if (m_nServerListMode != 0) {
        switch (m_SelectServer.Update()) {
            case kSelectLeft:
                return kLoginEnd;
            case kSelectAccepted:
                // Undoes the alphanumeric mode the constructor chose for typing the ID and
                // password.
                plat::Ime().SetNativeConversion(MainWindowHandle(), true);
                FrameTimer::Start();
                return kLoginAccepted;
            case kSelectGameServerLost:
                return ReconnectToLoginServer();
            default:
                return kLoginStay;
        }
    }

    const std::vector<std::string>& words = g_Startup.commandWords;
    // The third command word is the login token and is submitted without a key press. Keeping it
    // in m_Token stops the next frames from submitting it again.
    if (words.size() >= 3 && m_Token.empty()) {
        m_Token = words[2];
        SubmitLogin();
    }

    // Tab is read from the host, not from the frame's keyboard snapshot.
    const bool tab = plat::InputSystem().IsKeyDownNow(kKeyTab);
    // The latch holds last frame's key state, so a held Tab switches the field once per press and
    // not on every frame. The edit is reset so that text typed for one field doesn't carry over
    // into the other.
    if (tab && !m_bTabLatch) {
        if (m_nFocus == kLoginFocusId) {
            m_nFocus = kLoginFocusPassword;
        } else if (m_nFocus == kLoginFocusPassword) {
            m_nFocus = kLoginFocusId;
        }
        g_Input.m_IMEEdit.Reset();
    }
    m_bTabLatch = tab;

    if (g_Input.m_nLButton == kButtonReleased && m_nFocus != kLoginFocusNone) {
        const auto x = static_cast<float>(g_Cursor.m_nX), y = static_cast<float>(g_Cursor.m_nY);
        bool hit = true;
        if (m_IdRect.Contains(x, y)) {
            m_nFocus = kLoginFocusId;
        } else if (m_PasswordRect.Contains(x, y)) {
            m_nFocus = kLoginFocusPassword;
        } else {
            hit = false;
        }
        if (hit) {
            g_Input.m_IMEEdit.Reset();
            PlayClick();
        }
    }

    // While the flag is set, Enter, the exit button and the save-ID box are all ignored; the focus
    // handling above still runs.
    if (net != nullptr && net->m_LoginStepFlag != 0) {
        return kLoginStay;
    }
    if (IsKeyDown(g_Input.m_pKeyboard, kKeyEnter) || IsKeyDown(g_Input.m_pKeyboard, kKeyPadEnter)) {
        SubmitLogin();
    }
    if (m_Exit.Update(g_nScreenWidth, g_nScreenHeight) != 0) {
        return kLoginEnd;
    }
    UpdateSaveIdCheck(g_nScreenWidth, g_nScreenHeight);
    return kLoginStay;
}

void CLogin::UpdateSaveIdCheck(int32_t w, int32_t h) {
    // Fire-on-press: a fresh left press inside, once faded in.
    if (m_SaveIdCheck.Update(w / 2 - 89, h - 297) == 0 || g_Input.m_nRButton != kButtonUp) {
        return;
    }
    m_SaveIdCheck.m_bSelected = m_SaveIdCheck.m_bSelected != 0 ? 0 : 1;
    if (m_SaveIdCheck.m_bSelected != 0) {
        PlayClick();
    }
}

// Replaces the lost game server connection with a new one to the login server and waits for its
// first reply. Each failure returns kLoginEnd, after an error box if the connection failed or
// timed out, but silently on quit or without a network object. Success returns to the prompt with
// the password cleared.
int CLogin::ReconnectToLoginServer() {
    CloseServerSocket();
    const std::vector<std::string>& words = g_Startup.commandWords;
    const std::string address = words.size() >= 2 ? words[1] : std::string();
    if (ConnectServer(address.c_str(), kLoginServerPort) != 0) {
        ShowLobbyError(kMsgReconnectFailed);
        return kLoginEnd;
    }
    CNetWork* net = g_pNetWork;
    if (net == nullptr) {
        return kLoginEnd;
    }
    // The reply state must be zero before the wait. A value left from earlier, such as the 17
    // SubmitLogin stores, would end the wait on its first pass.
    net->m_ReplyState = 0;
    net->ClearServerList();
    switch (WaitForLobbyReply([net] { return net->m_ReplyState != 0; })) {
        case LobbyWait::Quit:
            return kLoginEnd;
        case LobbyWait::TimedOut:
            ShowLobbyError(kMsgNoKeyPacket);
            return kLoginEnd;
        case LobbyWait::Done:
            break;
    }
    m_nFocus = kLoginFocusPassword;
    m_nServerListMode = 0;
    net->m_LoginStepFlag = 0;
    std::memset(m_szPassword, 0, sizeof m_szPassword);
    CIMEEdit& edit = g_Input.m_IMEEdit;
    edit.m_nMaxLength = kPasswordMaxLength;
    edit.m_nWidthLimit = kPasswordWidthLimit;
    edit.Reset();
    FrameTimer::Start();
    return kLoginStay;
}

// Sends m_Token; the typed ID goes to the crash report field. The reply state is marked as login
// sent when there is a network object, and the result is 1 in every case.
int CLogin::SubmitLogin() {
    SetDumpReportField(kReportUserField, m_szId);
    g_Input.m_IMEEdit.Reset();
    g_SoundManager.PlaySound(ToSound(m_vEye), "ui_login001.wav", CSoundManager::kRange2D);
    SendLogin_Token(m_Token.c_str());
    if (g_pNetWork != nullptr) {
        g_pNetWork->m_ReplyState = kReplyLoginSent;
    }
    return 1;
}

void CLogin::ShowLoginError(uint32_t code) {
    const int32_t message = LoginRefusalMessage(code);
    if (message == 0) {
        return;
    }
    // A later refusal replaces the box that is open.
    ModalMessageBox::Delete(m_pErrorBox);
    // The screen owns this box. It is deleted when the player closes it, when a later refusal
    // replaces it, or in the destructor.
    m_pErrorBox = new ModalMessageBox(0, 255, GetMsg(message), 0);
}

void CLogin::DrawPrompt(int32_t w, int32_t h) {
    CRenderDevice& rd = CRenderDevice::Get();
    plat::gfx::IDevice* device = rd.GetDevice();
    const double t = static_cast<double>(plat::Milliseconds()) * 0.005;
    const double a = (std::sin(t) + 1.0) / 2.0;
    // The sine is mapped to 0..1, then to 0.3..0.8, so alpha pulses between about 76 and 204 and
    // the prompt never vanishes. At 0.005 per millisecond, one pulse lasts about 1.26 seconds.
    const auto alpha = static_cast<uint32_t>(static_cast<int>((a / 2.0 + 0.3) * 255.0));
    if (device != nullptr) {
        device->SetSamplerState(0, SamplerState::MagFilter, Filter::Linear);
        device->SetSamplerState(0, SamplerState::MinFilter, Filter::Linear);
    }
    m_Glow.DrawRegion(static_cast<float>(w / 2 - 80), static_cast<float>(h - 254), 256.0f, 32.0f,
                      0.0f, 1.0f, 0.0f, 1.0f, alpha << 24 | 0xFFFFFF);
    const char* prompt = GetMsg(kMsgPrompt);
    // The same text in black, one pixel right and down, must be drawn first to lie as a shadow
    // under the white one.
    rd.DrawTextBold(w / 2 - 29, h - 249, alpha << 24, prompt);
    rd.DrawTextBold(w / 2 - 30, h - 250, alpha << 24 | 0xFFFFFF, prompt);
    m_Exit.DrawAt(w, h);
}

void CLogin::Render() {
    CRenderDevice& rd = CRenderDevice::Get();
    const plat::math::Vec3 up{0.0f, 1.0f, 0.0f};
    rd.SetView(m_vEye, m_vLookAt, up);
    g_Camera.m_vEye = m_vEye;
    g_Camera.m_vLookAt = m_vLookAt;
    g_Camera.m_vUp = up;
    g_Camera.ApplyView();
    g_Camera.ApplyProjection();
    rd.SetRenderStates3D();
    plat::gfx::IDevice* device = rd.GetDevice();
    if (device != nullptr) {
        device->SetRenderState(RenderState::FogEnable, false);
    }
    rd.SetRenderStates2D();
    if (device != nullptr) {
        device->SetSamplerState(0, SamplerState::MagFilter, Filter::None);
        device->SetSamplerState(0, SamplerState::MinFilter, Filter::None);
        device->SetSamplerState(0, SamplerState::MipFilter, Filter::None);
    }

    const int32_t w = g_nScreenWidth, h = g_nScreenHeight;
    // The picture fills the width and keeps its shape, centred vertically. At 1024 by 768 it is
    // 640 high and starts at y 64; at 1920 by 1080 it starts at y -60 and loses 60 pixels at the
    // top and the bottom.
    const float scale = static_cast<float>(w) / kBackgroundWidth;
    m_Background.DrawStretched(0.0f, (static_cast<float>(h) - kBackgroundHeight * scale) / 2.0f,
                               static_cast<float>(w),
                               static_cast<float>(w) * kBackgroundHeight / kBackgroundWidth);

    if (device != nullptr) {
        device->SetRenderState(RenderState::AlphaBlendEnable, true);
        device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
        device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
        // Multiplies texture alpha by the vertex colour's alpha, which lets DrawPrompt fade the
        // glow through its colour argument.
        device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
        device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
        device->SetTextureStageState(0, StageState::AlphaArg2, tex_arg::Diffuse);
    }
    if (m_pErrorBox != nullptr) {
        m_pErrorBox->Draw();
    } else if (m_nServerListMode == 0) {
        DrawPrompt(w, h);
    }

    if (m_nServerListMode != 0) {
        m_SelectServer.Render();
    } else if (m_nFocus != kLoginFocusNone) {
        // The typed text reaches m_szId or m_szPassword here, during drawing, so a submit in
        // Update sees the text as of the last rendered frame.
        const std::string text = g_Input.m_IMEEdit.GetNarrowText();
        CopyText(m_nFocus == kLoginFocusId ? m_szId : m_szPassword, text, kEditTextBytes);
    }

    // The first frame is drawn from the original eye; after it the height becomes 41. m_vEyeStart
    // has to change too, because SwayCamera rebuilds m_vEye from it and would undo a change to the
    // eye alone.
    if (m_bFirstDraw == 0) {
        m_bFirstDraw = 1;
        m_vEyeStart.y = 41.0f;
        m_vEye = m_vEyeStart;
    }
}

// The state hooks look g_pLogin up on each call and capture no screen, so they stay valid while
// login screens come and go.
void InstallLoginScreenHooks() {
    GetSceneHooks().createLogin = []() -> std::unique_ptr<ILoginScreen> {
        return std::make_unique<CLogin>();
    };
    StateHooks& state = GetStateHooks();
    state.loginServerListArrived = [] {
        if (g_pLogin != nullptr) {
            g_pLogin->m_nServerListMode = 1;
        }
    };
    state.loginRefused = [](uint32_t code) {
        if (g_pLogin != nullptr) {
            g_pLogin->ShowLoginError(code);
        }
    };
    // The server list is the stage from which a socket error reads as a lost login.
    state.loginScreenStage = [](int32_t& stage) {
        if (g_pLogin == nullptr) {
            return false;
        }
        // Reports stage 3 with the server list up and 0 at the prompt. Without a login screen the
        // hook returns false and leaves the caller's stage untouched.
        stage = g_pLogin->m_nServerListMode != 0 ? 3 : 0;
        return true;
    };
}
