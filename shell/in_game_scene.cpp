/*
 * Runs one frame of the game scene and the ways out of it. SceneInGame takes the input first and
 * then acts on InGameTransition, the request that input, game step and window messages share: 1
 * plays, and the other values run a blocking sequence with fades that ends by setting the next
 * request or scene. The world, the input and the connection are reached through the callbacks in
 * g_parts, which SceneInGame and ProcessGameInput fill before use. RenderGameScene is the default
 * drawing callback and needs an open device scene around it.
 */
#include "shell/in_game_scene.h"

#include <algorithm>
#include <cstdio>
#include <numbers>

#include "app/input/input.h"
#include "app/program/program_state.h"
#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "app/render/game_camera.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "shell/common_preload.h"
#include "shell/fatal_report.h"
#include "shell/main_loop.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "corelibs/qzcommon/exit_status.h"
#include "corelibs/qzcommon/file_problem.h"
#include "net/login_session.h"
#include "net/server_connection.h"
#include "platform/core/clock.h"
#include "platform/math/matrix.h"
#include "scene/render/camera.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "tables/text/system_message.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/window/game_windows.h"
#include "ui/lobby/lobby_wait.h"
#include "world/entity/character.h"
#include "world/game_scene_step.h"
#include "world/world_input.h"
#include "world/world_mgr.h"

int32_t g_bWorldMouseInput = 1;

namespace {

constexpr float kFadeRate = 3.0f;
constexpr float kRespawnNearDistance = 1.0f;
constexpr uint32_t kZoneChangePauseMs = 3000;
constexpr int kZoneChangeEffectRow = 5;
constexpr uint32_t kSocketSettleMs = 500;
constexpr uint32_t kServerChangePumpMs = 5000;
constexpr uint32_t kServerWaitMs = 30000;
constexpr uint16_t kGameServerPort = 30810;
constexpr float kFogOpeningPerSecond = 20.0f;
constexpr int32_t kMsgCommonPreloadFailed = 10032;
constexpr int32_t kMsgServerUnreachable = 10076;
constexpr int32_t kMsgServerChangeQuit = 10077;
constexpr int32_t kMsgServerChangeTimeout = 10078;

// Empty until GetInGameParts fills it. The helpers below read it directly, so they rely on having
// been entered through SceneInGame or ProcessGameInput.
InGameParts g_parts;

InGameParts DefaultParts() {
    InGameParts p;
    p.updateInput = [] { g_Input.Update(); };
    // Without a view framework the input counts as not taken, so it goes on to the windows and the
    // world.
    p.viewsTakeInput = [] {
        UI_Manager* views = UI_Manager::Existing();
        return views != nullptr && views->ProcessInput() != 0;
    };
    p.worldMouseInput = [](bool windowTookInput) {
        return g_WorldMgr.HandleMouseInput(windowTookInput);
    };
    p.worldKeyboardInput = [] { return g_WorldMgr.HandleKeyboardInput(); };
    p.stepGameScene = [] { StepGameScene(); };
    p.renderGameScene = [] { RenderGameScene(); };
    p.updateCameraInput = [] { g_WorldMgr.UpdateCamera(1); };
    p.attachEffectToPlayer = [](int row) {
        if (CCharacter* own = g_WorldMgr.myCharacter) {
            own->AttachEffect(row, 0, 0.0f);
        }
    };
    p.clearWorld = [](bool withCharacters) { g_WorldMgr.ClearWorld(withCharacters); };
    p.closeSocket = [] { CloseServerSocket(); };
    p.pumpMessage = [] { PumpOneMessageOrWait(5); };
    p.connect = [](const std::string& address, uint16_t port) {
        return ConnectServer(address.c_str(), port);
    };
    p.enterGameServer = [](uint32_t entry, const uint8_t session[16]) {
        EnterGameServer(entry, session);
    };
    p.resetForServerChange = [] {
        g_GameData.ResetForServerChange(true, GetLobbyHooks().clearAuctionLists);
        if (g_pNetWork != nullptr) {
            g_pNetWork->OnPacket_0B16(0);
        }
    };
    return p;
}

std::string Msg(int32_t id) {
    const char* text = GetMsg(id);
    return text != nullptr ? text : "";
}

void Modal(int32_t id) {
    CallService(GetSceneHooks().showModalMessage, Msg(id));
}

void Fade(const FadeRequest& request) {
    if (const auto& fade = GetSceneHooks().fade) {
        fade(request);
    } else {
        PlaySceneFade(request);
    }
}

// Opens no device scene itself: it runs either as the draw callback of a fade or inside DrawFrame.
void StepAndRender() {
    CallService(g_parts.stepGameScene);
    CallService(g_parts.renderGameScene);
}

// A fade out of the game with the music going and the sound running.
FadeRequest GameFadeOut() {
    FadeRequest r;
    r.direction = 1;
    r.rate = kFadeRate;
    r.musicOut = true;
    r.withSound = true;
    r.draw = StepAndRender;
    return r;
}

// One drawn frame outside a fade; false when nothing could be drawn.
bool DrawFrame(const std::function<void()>& draw) {
    CRenderDevice& device = CRenderDevice::Get();
    // The test stops at the first failure, so BeginScene is tried only with a device and drawing
    // enabled, and EndScene below is reached only after a BeginScene that succeeded. On false the
    // callback has not run, so whatever it would have stepped stands still too.
    if (!g_Loop.drawingEnabled || device.GetDevice() == nullptr || !device.BeginScene()) {
        return false;
    }
    draw();
    device.EndScene();
    return true;
}

void ClearWorldSounds() {
    CallService(GetSceneHooks().clearWorldSounds);
}

// A missing network handler counts as quitting, so the waits below end instead of running on
// without a connection.
bool QuitFlagSet() {
    return g_pNetWork == nullptr || g_pNetWork->m_QuitFlag != 0;
}

// Sub-state 2: back to the arrival point of the zone (a respawn or a teleport).
void RespawnOrTeleport() {
    // RenderGameScene carries this near distance into the camera and the world's projection, so
    // the fade's own frames already use it.
    g_Settings.m_fNearPlane = kRespawnNearDistance;
    Fade(GameFadeOut());
    CCharacter* own = g_WorldMgr.myCharacter;
    // With a motion lock, or without a character, the move is skipped, but the fade in, the
    // ambience and the return to normal play still follow.
    if (own != nullptr && own->motionLock == 0) {
        // Hit points and mode are read before the weapons are released and the state is reset, and
        // are written back from these copies.
        const uint32_t keptHp = own->hp;
        uint8_t mode = own->mode;
        own->ReleaseWeapons();
        // Mode 3 does not survive the move and becomes 0; the other modes are kept. The weapons
        // are released in every mode but loaded again only in mode 0, so a character that came in
        // mode 3 gets them back.
        if (mode == 3) {
            mode = 0;
        }
        own->mode = mode;
        const float arrival[3] = {g_GameData.m_PosX, g_GameData.m_PosY, g_GameData.m_PosZ};
        std::copy(std::begin(arrival), std::end(arrival), std::begin(own->position));
        // The last position is set as well, so no distance from the old place remains between the
        // two.
        std::copy(std::begin(arrival), std::end(arrival), std::begin(own->lastPosition));
        g_WorldMgr.SetCameraFromPlayer(own, true);
        own->state = 0;
        own->motion = 0;
        own->motionTime = 0.0f;
        own->motionPending = 0;
        // A character with no hit points left comes back with the full amount: 0 of 500 becomes
        // 500, while 120 of 500 stays 120.
        own->hp = keptHp != 0 ? keptHp : own->maxHp;
        if (own->mode == 0) {
            own->LoadWeapons();
        }
    }
    FadeRequest in;
    in.direction = 0;
    in.rate = kFadeRate;
    in.draw = [] {
        if (IGameWindowManager* windows = GameWindowManager()) {
            windows->UpdateTimers();
        }
        StepAndRender();
    };
    Fade(in);
    CallService(GetSceneHooks().playAmbientLoop, ZoneAmbience(g_GameData.m_MapId));
    // Back to normal play; without this the next frame would run the whole sequence again.
    InGameTransition = 1;
}

// Sub-state 3: three seconds of the game with the portal effect on the player, then the zone
// change scene loads the new zone. No window message is handled meanwhile.
void BeginZoneChange() {
    g_SceneState = kSceneZoneChange;
    CallService(g_parts.attachEffectToPlayer, kZoneChangeEffectRow);
    const uint32_t start = plat::Clock().Milliseconds();
    // The unsigned difference stays right when the millisecond counter wraps. Input, camera and
    // game step all sit inside the drawn frame, so they pause while nothing can be drawn, but the
    // three seconds go on running.
    while (plat::Clock().Milliseconds() - start <= kZoneChangePauseMs) {
        const bool drawn = DrawFrame([] {
            CallService(g_parts.updateInput);
            CallService(g_parts.updateCameraInput);
            StepAndRender();
        });
        if (!drawn) {
            // Nothing to draw (minimised): wait instead of spinning.
            plat::Clock().Sleep(1);
        }
    }
    Fade(GameFadeOut());
    // Set again because the frames since the first assignment ran the game step; the scene is the
    // zone change whatever they wrote to it.
    g_SceneState = kSceneZoneChange;
    InGameTransition = 1;
    ClearWorldSounds();
}

// Waits one message at a time until `done`; 0 done, 1 quit flag, 2 timed out.
int WaitForServer(const std::function<bool()>& done) {
    const uint32_t start = plat::Clock().Milliseconds();
    for (;;) {
        // The quit flag is tested before the condition, so a quit wins even when the server has
        // answered in the same pass. The condition in turn is tested before the time, so an answer
        // that arrives on the last pass still counts.
        if (QuitFlagSet()) {
            return 1;
        }
        if (done()) {
            return 0;
        }
        if (plat::Clock().Milliseconds() - start > kServerWaitMs) {
            return 2;
        }
        CallService(g_parts.pumpMessage);
    }
}

bool ServerChangeFailed(int32_t message) {
    Modal(message);
    // Request 0 makes SceneInGame return at once from the next frame on, so the scene idles after
    // the message. It also overrides the 1 that ChangeServer sets before it waits.
    InGameTransition = 0;
    return false;
}

// Sub-state 6: the connection moves to the game server the handler was told of. On success the
// scene is 7 and the result false: the zone-change scene loads the zone once the server speaks.
bool ChangeServer() {
    CNetWork* net = g_pNetWork;
    CallService(g_parts.closeSocket);
    plat::Clock().Sleep(kSocketSettleMs);
    const uint32_t start = plat::Clock().Milliseconds();
    // After the half second of settling, messages are pumped for five more seconds, so at least
    // 5.5 seconds pass before the new connection is tried. The window keeps answering only during
    // the pumped part.
    while (plat::Clock().Milliseconds() - start <= kServerChangePumpMs) {
        CallService(g_parts.pumpMessage);
    }
    if (net == nullptr) {
        return ServerChangeFailed(kMsgServerUnreachable);
    }
    const uint8_t* a = net->m_GameServerAddr;
    char address[16];
    std::snprintf(address, sizeof address, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
    // Zero means connected; any other result, or no connect callback, ends in the unreachable
    // message.
    if (!g_parts.connect || g_parts.connect(address, kGameServerPort) != 0) {
        return ServerChangeFailed(kMsgServerUnreachable);
    }
    // Cleared before the entry request goes out, because the wait below takes any value other than
    // 0 as the answer; one left from the earlier server would end it at once.
    net->m_ReplyState = 0;
    CallService(g_parts.enterGameServer, net->m_AccountId, net->m_SessionValue);
    InGameTransition = 1;
    CallService(g_parts.resetForServerChange);

    // The server's acceptance of the entry moves the connection state on.
    const auto entered = [net] { return net->m_ReplyState != 0; };
    switch (WaitForServer(entered)) {
        case 1:
            return ServerChangeFailed(kMsgServerChangeQuit);
        case 2:
            return ServerChangeFailed(kMsgServerChangeTimeout);
        default:
            break;
    }
    g_bGameServer = 1;
    CallService(g_parts.clearWorld, false);
    g_WorldMgr.myCharacter = nullptr;
    ClearWorldSounds();
    g_SceneState = kSceneZoneChange;
    g_bTextInputActive = 0;
    switch (WaitForServer(entered)) {
        case 1:
            return ServerChangeFailed(kMsgServerChangeQuit);
        case 2:
            return ServerChangeFailed(kMsgServerChangeTimeout);
        default:
            return false;
    }
}

// Sub-states 4 and up: leave the game for the character select, stop, or change server.
bool LeaveGame() {
    // Kept in a local because the fade runs game steps, which could change the request before it
    // is acted on.
    const int32_t request = InGameTransition;
    FadeRequest out = GameFadeOut();
    // Only the return to the character select, request 4, asks for the loading text; requests 5
    // and 6 fade without it.
    out.loadingText = request == 4;
    Fade(out);
    g_nWindowActionCode = 0;
    // Request 5 stops: with the request at 0 the scene idles from the next frame on, and the scene
    // state is left as it is.
    if (request == 5) {
        InGameTransition = 0;
        return true;
    }
    if (request == 6) {
        return ChangeServer();
    }
    // The pointer is dropped before the world is cleared with its characters, so it does not
    // outlive the character it names.
    g_WorldMgr.myCharacter = nullptr;
    CallService(g_parts.clearWorld, true);
    InGameTransition = 1;
    ClearWorldSounds();
    g_SceneState = kSceneCharacterSelect;
    const auto& preload = GetSceneHooks().preloadCommonResources;
    // Forgets earlier reports, so that a failure below is not blamed on a file that had nothing to
    // do with this preload.
    qzClearFileProblem();
    // A preload hook that is not installed counts as a failure, like one that returns false. The
    // text is then the bare message if no file was reported.
    if (!preload || !preload()) {
        // The message names the file the latest report named; the program ends with its status.
        int status = QZ_EXIT_FAILED;
        const std::string text = LatestDataProblemText(Msg(kMsgCommonPreloadFailed), status);
        qzSetExitStatus(status);
        CallService(GetSceneHooks().showModalMessage, text);
        return false;
    }
    g_bTextInputActive = 0;
    return true;
}

// The input step left the game: fade out and stop every field stream.
bool Leave() {
    Fade(GameFadeOut());
    CallService(GetSceneHooks().stopFieldStreams);
    return false;
}

void EaseFogRange() {
    // The elapsed time is in seconds, so a frame of 0.05 s moves the fog by 1.0, and the opening
    // takes equally long at any frame rate.
    const float step = g_fFrameElapsedTime * kFogOpeningPerSecond;
    const auto ease = [step](float& current, float goal) {
        // The range only opens: a value at or above its goal is left alone. The minimum stops the
        // last step at the goal, so 99.5 with a step of 1.0 and a goal of 100 becomes 100, not
        // 100.5.
        if (current < goal) {
            current = std::min(current + step, goal);
        }
    };
    ease(g_Settings.m_fFogStart, g_Settings.m_ViewDistance[kViewKindFogStart]);
    ease(g_Settings.m_fFogEnd, g_Settings.m_ViewDistance[kViewKindFogEnd]);
}

}  // namespace

InGameParts& GetInGameParts() {
    // stepGameScene marks the whole set as filled. A test that replaces parts must leave it set,
    // or the next call puts all the defaults back over its recorders.
    if (!g_parts.stepGameScene) {
        g_parts = DefaultParts();
    }
    return g_parts;
}

void ResetInGamePartsForTests() {
    g_parts = DefaultParts();
}

int ProcessGameInput() {
    GetInGameParts();
    bool windowTookInput = false;
    if (IGameWindowManager* windows = GameWindowManager()) {
        // Cleared before the windows take their input and applied by Update after it, so a hiding
        // asked for in between lasts for this frame only.
        g_Cursor.m_bHidden = 0;
        windowTookInput = windows->ProcessInput();
        g_Cursor.Update();
    }
    // Only the mouse path learns whether a window took the input. A missing callback counts as 1,
    // so the game goes on.
    const int go = g_bWorldMouseInput != 0
                       ? (g_parts.worldMouseInput ? g_parts.worldMouseInput(windowTookInput) : 1)
                       : (g_parts.worldKeyboardInput ? g_parts.worldKeyboardInput() : 1);
    return go == 0 ? 0 : 1;
}

bool SceneInGame() {
    GetInGameParts();
    if (InGameTransition == 0) {
        return false;
    }
    CallService(g_parts.updateInput);
    const bool viewsTook = g_parts.viewsTakeInput && g_parts.viewsTakeInput();
    // When the views take the input, the windows and the world get none this frame. The request is
    // tested again because the input step itself may have set it to 0.
    if ((!viewsTook && ProcessGameInput() == 0) || InGameTransition == 0) {
        return Leave();
    }
    switch (InGameTransition) {
        case 1:
            // The game steps even when the frame cannot be drawn; only the rendering depends on
            // DrawFrame.
            CallService(g_parts.stepGameScene);
            DrawFrame([] { CallService(g_parts.renderGameScene); });
            return true;
        case 2:
            RespawnOrTeleport();
            return true;
        case 3:
            BeginZoneChange();
            return true;
        default:
            return InGameTransition >= 4 ? LeaveGame() : true;
    }
}

void RenderGameScene() {
    using namespace plat::gfx;
    CRenderDevice& rd = CRenderDevice::Get();
    IDevice* d = rd.GetDevice();
    UpdateGameCamera();
    // The eased game camera is the scene camera the frame draws with.
    g_Camera.m_vEye = g_WorldMgr.camera.m_vEye;
    g_Camera.m_vLookAt = g_WorldMgr.camera.m_vLookAt;
    g_Camera.ApplyView();
    // The scene camera's near distance is the game's, which a respawn or a teleport moves to 1.0:
    // the shadows' receivers put the camera's projection back on the device, and whatever is
    // drawn after them (the grass, the effects, the name tags' depths) must meet the depths the
    // world drew before them.
    if (g_Camera.m_fNear != g_Settings.m_fNearPlane) {
        g_Camera.SetProjection(g_Camera.m_fFov, g_Camera.m_fAspect, g_Settings.m_fNearPlane,
                               g_Camera.m_fFar);
    }
    g_Camera.ApplyProjection();
    // The device record follows the game camera: the skinned bodies' transform and lighting, the
    // billboards and the next frame's camera line test read its eye and view.
    rd.SetView(g_Camera.m_vEye, g_Camera.m_vLookAt, g_Camera.m_vUp);
    EaseFogRange();
    // Camera and fog are brought up to date before this test, so they keep following the game
    // while there is no device.
    if (d == nullptr) {
        return;
    }
    d->SetRenderState(RenderState::FogColor, rd.m_dwFogColor);
    d->SetRenderState(RenderState::FogTableMode, Fog::None);
    d->SetRenderState(RenderState::FogVertexMode, Fog::Linear);
    d->SetRenderState(RenderState::RangeFogEnable, false);
    d->SetRenderStateF(RenderState::FogStart, g_Settings.m_fFogStart);
    d->SetRenderStateF(RenderState::FogEnd, g_Settings.m_fFogEnd);

    rd.SetRenderStates3D();
    // The opaque alpha goes into the device record first; SetMaterial below hands it to the
    // device.
    rd.m_Material.diffuse.a = 1.0f;
    rd.m_Material.ambient.a = 1.0f;
    d->SetMaterial(rd.m_Material);
    d->SetRenderState(RenderState::DitherEnable, false);
    d->SetSamplerState(0, SamplerState::MagFilter, Filter::Linear);
    d->SetSamplerState(0, SamplerState::MinFilter, Filter::Linear);
    d->SetSamplerState(0, SamplerState::MipFilter, Filter::Linear);

    // The sky is drawn without fog, which would otherwise tint it with the fog colour; fog is back
    // on for the world.
    d->SetRenderState(RenderState::FogEnable, false);
    if (g_WorldMgr.sky) {
        g_WorldMgr.sky->Render(g_WorldMgr.SkyEnvironment());
    }
    d->SetRenderState(RenderState::FogEnable, true);

    // The world is drawn with the settings' own field of view and far distance, so this must come
    // after the sky and before Render.
    rd.SetProjection(g_Settings.m_fFieldOfView, g_Settings.m_fNearPlane,
                     g_Settings.m_ViewDistance[kViewKindFar]);
    g_WorldMgr.Render();

    rd.SetRenderStates2D();
    d->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    d->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    // Colour and alpha are each the texture's times the vertex's: alphas of 0.5 and 0.5 give 0.25,
    // so the blend above takes a quarter of the new pixel and three quarters of the old.
    d->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    d->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    d->SetTextureStageState(0, StageState::ColorArg2, tex_arg::Diffuse);
    d->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    d->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
    d->SetTextureStageState(0, StageState::AlphaArg2, tex_arg::Diffuse);

    // Reset before the windows draw, so a state from the last frame does not linger and one set
    // while drawing holds.
    g_Cursor.m_nState = 0;
    if (IGameWindowManager* windows = GameWindowManager()) {
        // With the interface hidden, only a game master still gets the status bar. The views below
        // are drawn in either case, on top of the windows.
        if (g_Settings.m_bInterfaceVisible != 0) {
            windows->Render();
        } else if (g_GameData.m_IsGameMaster != 0) {
            windows->RenderStatusInfoBar();
        }
    }
    if (UI_Manager* views = UI_Manager::Existing()) {
        views->Draw();
    }
}
