/*
 * Runs one step of the client's scene machine per RunScene call, picking the step by g_SceneState.
 * A lobby step usually creates its screen through a hook on the first call and polls it on later
 * ones, and the number the screen returns decides whether to draw, fade to another scene or stop.
 * The loading steps do a whole load within a single call while a loading screen draws from its own
 * thread. The steps share g_screens, and which pointers in it are set tells the next scene where
 * the player came from and what is already loaded. Fades block until done, so a screen must
 * outlive its fade.
 */
#include "shell/scenes.h"

#include "app/render/fade.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "shell/common_preload.h"
#include "shell/fatal_report.h"
#include "shell/main_loop.h"
#include "shell/shell_services.h"
#include "corelibs/qzcommon/exit_status.h"
#include "corelibs/qzcommon/file_problem.h"
#include "platform/core/clock.h"
#include "platform/core/log_line.h"
#include "state/net_work.h"
#include "tables/text/system_message.h"

namespace {

// Passed to the fade as its rate on every fade out and on most fades in; the login made in
// SceneLogin and the faction select fade in with their own rates below.
constexpr float kSceneFadeRate = 3.0f;
constexpr float kLoginFadeInRate = 0.35f;
constexpr float kFactionFadeInRate = 0.3f;
constexpr uint32_t kStartScreenMs = 2000;
constexpr uint32_t kCharacterListWaitMs = 30000;
// The m_ReplyState value that ends WaitForCharacterList successfully.
constexpr int32_t kCharacterListArrived = 2;
constexpr float kLobbyNearDistance = 0.1f;
// Written to g_fAniStep on every frame of character creation; leaving the character select for the
// world sets that global to 0.05 instead.
constexpr float kCharacterMakeStep = 0.1f;

// Owns the screens. A null pointer means the scene has yet to create its screen, so resetting one
// makes the next visit build it afresh. The two flags are not tied to one screen: they outlive the
// loading screen so that a second entry into the world can skip one-time work.
struct Screens {
    std::unique_ptr<ILoginScreen> login;
    std::unique_ptr<IFactionSelectScreen> factionSelect;
    std::unique_ptr<ICharacterSelectScreen> characterSelect;
    std::unique_ptr<ICharacterMakeScreen> characterMake;
    std::unique_ptr<ILoadingScreen> loading;
    std::unique_ptr<IGambleScreen> gamble;
    // Set once preloadWorldResources has succeeded. It makes later loads rebuild the window
    // manager instead of preloading again, and tells TeardownGameUI that there is one to delete.
    bool windowManagerCell = false;
    // Keeps createUiContainers to a single call however often SceneLoading runs.
    bool containersCreated = false;
};

Screens g_screens;
// The scene machine's seams (app/program/scene_hooks.h).
SceneHooks& g_hooks = GetSceneHooks();

// An uninstalled factory gives null instead of throwing on an empty std::function, and callers
// must check for null because the factory may also return it. Only T is named at the call; the
// factory and argument types are deduced.
template <typename T, typename F, typename... Args>
std::unique_ptr<T> Make(const F& factory, Args... args) {
    return factory ? factory(args...) : nullptr;
}

// A seam step: an absent hook succeeds.
bool Step(const std::function<bool()>& f) {
    return !f || f();
}

// Turns a null message into an empty string, since building a std::string from a null pointer is
// undefined.
std::string Msg(int32_t id) {
    const char* text = GetMsg(id);
    return text != nullptr ? text : "";
}

void Modal(const std::string& text) {
    CallService(g_hooks.showModalMessage, text);
}

// A load that failed ends the program: the message names the file the latest report named, and
// the program ends with that failure's status.
void DataFailureText(const std::string& lead) {
    // The general failure status stands unless LatestDataProblemText puts a more specific one in
    // its place.
    int status = QZ_EXIT_FAILED;
    const std::string text = LatestDataProblemText(lead, status);
    // Set before the message is shown, so the status is already in place while the modal is up.
    qzSetExitStatus(status);
    Modal(text);
}

void DataFailure(int32_t id) {
    DataFailureText(Msg(id));
}

// An installed fade hook replaces the real fade entirely. Callers reset the screen right after
// this returns, so the draw function, which holds a raw screen pointer, must not be used once the
// call is over.
void Fade(FadeRequest request) {
    if (g_hooks.fade) {
        g_hooks.fade(request);
    } else {
        PlaySceneFade(request);
    }
}

// Direction 1 is used when leaving a picture and 0 when a new one appears. Sound, music, loading
// text and lastDraw keep FadeRequest's defaults, and callers set them on the returned value.
FadeRequest FadeOf(int direction, float rate, std::function<void()> draw) {
    FadeRequest r;
    r.direction = direction;
    r.rate = rate;
    r.draw = std::move(draw);
    return r;
}

// One frame of a screen outside a fade: drawn only while drawing is enabled and the device
// begins a scene, and ended (and so presented) like every frame.
void DrawScene(const std::function<void()>& draw) {
    CRenderDevice& device = CRenderDevice::Get();
    if (!g_Loop.drawingEnabled || device.GetDevice() == nullptr || !device.BeginScene()) {
        return;
    }
    draw();
    device.EndScene();
}

// Without a hook the faction reads 0, which SceneCharacterSelect treats as neither 1 (other music)
// nor 2 (go to the faction select).
int32_t Faction() {
    return g_hooks.factionValue ? g_hooks.factionValue() : 0;
}
uint16_t Zone() {
    return g_hooks.zoneId ? g_hooks.zoneId() : 0;
}

// A missing network object counts as a quit request, so a loop on this condition also stops when
// there is no connection object to wait on.
bool QuitRequested() {
    return g_pNetWork == nullptr || g_pNetWork->m_QuitFlag != 0;
}

// The common preload keeps its own flag (a later call after a success loads only what every
// call loads). Without one installed nothing would load the tables, so that fails too.
bool PreloadCommon() {
    if (!g_hooks.preloadCommonResources) {
        plat::LogLine("the common preload is not installed: the game's tables cannot load");
        return false;
    }
    return g_hooks.preloadCommonResources();
}

// ---- state 0 ----
SceneResult SceneStart() {
    // Taken before the loads, so their time counts towards the title's minimum. If the scene runs
    // again because globalDefineExists was false, the login screen already exists and nothing is
    // reloaded, but the wait and the fade are repeated.
    const uint32_t start = plat::Clock().Milliseconds();
    if (!g_screens.login) {
        g_screens.login = Make<ILoginScreen>(g_hooks.createLogin);
        if (g_screens.login) {
            // Forgets earlier reports, so that a failure message below names a file from these
            // loads.
            qzClearFileProblem();
            if (g_Settings.ADVANCED.MAPEFFECTS != 0 && !Step(g_hooks.loadWeatherEffect)) {
                DataFailure(10030);
                return SceneResult::End;
            }
            if (!Step(g_hooks.initWorld)) {
                DataFailure(10030);
                return SceneResult::End;
            }
            if (!g_screens.login->UpdateScene(1)) {
                DataFailure(10030);
                return SceneResult::End;
            }
        }
    }
    // The title stays at least two seconds, however fast everything loaded.
    const uint32_t waited = plat::Clock().Milliseconds() - start;
    if (waited <= kStartScreenMs) {
        // The extra millisecond puts the total past the limit: 500 ms of loading sleeps 1501 ms,
        // and exactly 2000 ms still sleeps 1 ms. Loads longer than that don't sleep at all.
        plat::Clock().Sleep(kStartScreenMs + 1 - waited);
    }
    Fade(FadeOf(1, kSceneFadeRate, g_hooks.drawStartFrame));
    // Without this hook, or while it returns false, the state stays at the start scene and the
    // next frame tries again.
    if (g_hooks.globalDefineExists && g_hooks.globalDefineExists()) {
        g_SceneState = kSceneLogin;
        if (g_screens.login) {
            CallService(g_hooks.playBgm, "bgm_title.wav", true);
            ILoginScreen* login = g_screens.login.get();
            Fade(FadeOf(0, kSceneFadeRate, [login] { login->Render(); }));
            login->UpdateScene(0);
        }
    }
    return SceneResult::Continue;
}

// ---- state 1 ----
bool SceneLogin() {
    // Returns true to end the program, the reverse of the other bool scenes; RunScene translates
    // it. The creation branch serves arrivals without a screen, such as coming back from the
    // faction select; after the start scene the login already exists and is polled at once.
    if (!g_screens.login) {
        CallService(g_hooks.playBgm, "bgm_title.wav", true);
        g_screens.login = Make<ILoginScreen>(g_hooks.createLogin);
        if (g_screens.login) {
            ILoginScreen* login = g_screens.login.get();
            login->UpdateScene(1);
            Fade(FadeOf(0, kLoginFadeInRate, [login] { login->Render(); }));
            login->UpdateScene(0);
        }
        return false;
    }
    ILoginScreen* login = g_screens.login.get();
    switch (login->Update()) {
        case 0:
            g_screens.login.reset();
            return true;
        case 1: {
            FadeRequest f = FadeOf(1, kSceneFadeRate, [login] { login->Render(); });
            f.withSound = true;
            f.loadingText = true;
            // The fade draws through the raw login pointer, so it has to finish before the reset
            // below.
            Fade(f);
            g_SceneState = kSceneCharacterSelect;
            g_screens.login.reset();
            return false;
        }
        case 2:
            DrawScene([login] { login->Render(); });
            return false;
        default:
            return false;
    }
}

// ---- state 2 ----
bool SceneFactionSelect() {
    if (!g_screens.factionSelect) {
        g_screens.factionSelect = Make<IFactionSelectScreen>(g_hooks.createFactionSelect);
        if (!g_screens.factionSelect) {
            // With no screen the state is left alone, so creation is attempted again on the next
            // frame.
            return true;
        }
        IFactionSelectScreen* screen = g_screens.factionSelect.get();
        FadeRequest f = FadeOf(0, kFactionFadeInRate, [screen] { screen->Render(); });
        f.withSound = true;
        Fade(f);
        return true;
    }
    IFactionSelectScreen* screen = g_screens.factionSelect.get();
    // Prepared before the update, but played only by the results that leave the scene. Result 3,
    // back to the login, leaves music and sound flags unset, unlike results 0 and 1.
    FadeRequest out = FadeOf(1, kSceneFadeRate, [screen] { screen->Render(); });
    switch (screen->Update()) {
        case 0:
            out.musicOut = true;
            out.withSound = true;
            Fade(out);
            g_screens.factionSelect.reset();
            return false;
        case 1:
            out.musicOut = true;
            out.withSound = true;
            out.loadingText = true;
            Fade(out);
            // The screen is deliberately left in place: its presence tells SceneCharacterSelect to
            // skip the wait for the list and the preload, which runs here instead.
            g_SceneState = kSceneCharacterSelect;
            // The character select deletes this screen on its first call.
            return PreloadCommon();
        case 2:
            DrawScene([screen] { screen->Render(); });
            return true;
        case 3:
            Fade(out);
            g_screens.factionSelect.reset();
            g_SceneState = kSceneLogin;
            return true;
        default:
            return true;
    }
}

// Waits for the character list; false when the wait failed (already shown).
bool WaitForCharacterList() {
    const uint32_t start = plat::Clock().Milliseconds();
    while (!QuitRequested()) {
        PumpOneMessageOrWait(10);
        // The pointer is tested again because messages were pumped after the loop condition looked
        // at it.
        if (g_pNetWork != nullptr && g_pNetWork->m_ReplyState == kCharacterListArrived) {
            return true;
        }
        // Unsigned subtraction gives the elapsed time. The limit is exclusive: 30000 ms still
        // waits and 30001 ms fails.
        if (plat::Clock().Milliseconds() - start > kCharacterListWaitMs) {
            qzSetExitStatus(QZ_EXIT_NO_SERVER);
            Modal(Msg(10031));
            return false;
        }
    }
    return true;
}

// ---- state 3 ----
bool SceneCharacterSelect() {
    g_Settings.m_fNearPlane = kLobbyNearDistance;
    if (!g_screens.characterSelect) {
        // The leftover screen shows the way in. Coming from creation or the faction select, the
        // list and tables are already there, so only the old screens are dropped. With neither
        // present, the last branch waits for the list, may divert to the faction select, and
        // preloads.
        if (g_screens.characterMake) {
            g_screens.characterMake.reset();
            g_screens.factionSelect.reset();
        } else if (g_screens.factionSelect) {
            g_screens.factionSelect.reset();
        } else {
            if (!WaitForCharacterList()) {
                return false;
            }
            const bool noCharacters =
                g_hooks.allCharacterSlotsEmpty && g_hooks.allCharacterSlotsEmpty();
            // Checked before the preload, so a player sent to choose a faction reaches that screen
            // without waiting for the tables; its result 1 loads them later.
            if (Faction() == 2 || noCharacters) {
                g_SceneState = kSceneFactionSelect;
                return true;
            }
            // A failure names what this load reported, not an earlier problem.
            qzClearFileProblem();
            if (!PreloadCommon()) {
                DataFailure(10032);
                return false;
            }
        }
        CallService(GetShellServices().fadeOutAllMusic);
        CallService(g_hooks.stopFieldStreams);
        CallService(g_hooks.playBgm, Faction() == 1 ? "BGM_select02.wav" : "BGM_select01.wav",
                    true);
        g_screens.characterSelect = Make<ICharacterSelectScreen>(g_hooks.createCharacterSelect);
        if (!g_screens.characterSelect) {
            return true;
        }
        ICharacterSelectScreen* screen = g_screens.characterSelect.get();
        if (!screen->LoadScene()) {
            g_screens.characterSelect.reset();
            return false;
        }
        // While fading in, Run is called each frame to keep the scene moving and its result is
        // dropped, so a choice made during the fade does not change the scene.
        FadeRequest f = FadeOf(0, kSceneFadeRate, [screen] {
            screen->Run();
            screen->Render();
        });
        // The closing frame only renders, so Run is not called once more after the fade has ended.
        f.lastDraw = [screen] { screen->Render(); };
        Fade(f);
        return true;
    }
    ICharacterSelectScreen* screen = g_screens.characterSelect.get();
    FadeRequest out = FadeOf(1, kSceneFadeRate, [screen] { screen->Render(); });
    const int result = screen->Run();
    switch (result) {
        case 0:
            out.musicOut = out.withSound = true;
            Fade(out);
            g_screens.characterSelect.reset();
            return false;
        case 1:
            out.musicOut = out.withSound = true;
            Fade(out);
            g_SceneState = kSceneLoading;
            // Replaces the 0.1 step that character creation may have left in this global.
            g_fAniStep = 0.05f;
            g_screens.characterSelect.reset();
            return true;
        case 2:
            DrawScene([screen] { screen->Render(); });
            return true;
        case 3:
            return true;
        case 4:
            out.musicOut = out.withSound = true;
            Fade(out);
            g_SceneState = kSceneFactionSelect;
            g_screens.characterSelect.reset();
            return true;
        default:
            break;
    }
    // Results 0 to 4 are handled above, so this catches negative values; what passes is 5 or more
    // and opens character creation.
    if (result < 5) {
        return true;
    }
    Fade(out);
    g_SceneState = kSceneCharacterCreate;
    g_screens.characterSelect.reset();
    if (!g_screens.characterMake) {
        g_screens.characterMake =
            Make<ICharacterMakeScreen>(g_hooks.createCharacterMake, result - 5);
        if (g_screens.characterMake) {
            ICharacterMakeScreen* make = g_screens.characterMake.get();
            make->LoadScene();
            Fade(FadeOf(0, kSceneFadeRate, [make] { make->Render(); }));
        }
    }
    return true;
}

// ---- state 4 ----
void SceneCharacterCreate() {
    // Set every frame, as in the character select, so both lobby scenes draw with the same near
    // plane.
    g_Settings.m_fNearPlane = kLobbyNearDistance;
    if (!g_screens.characterMake) {
        return;
    }
    ICharacterMakeScreen* make = g_screens.characterMake.get();
    g_fAniStep = kCharacterMakeStep;
    switch (make->Update()) {
        case 0:
        case 1:
            Fade(FadeOf(1, kSceneFadeRate, [make] { make->Render(); }));
            // The creation screen is kept: SceneCharacterSelect sees it, deletes it together with
            // any faction select screen, and skips the list wait and the preload.
            g_SceneState = kSceneCharacterSelect;
            return;
        case 2:
            DrawScene([make] { make->Render(); });
            return;
        default:
            return;
    }
}

// Only zones 1 and 2 start music here; any other zone gets just its ambient loop, and zone 0 is
// also what Zone returns without a hook.
void PlayZoneMusicAndAmbience() {
    const uint16_t zone = Zone();
    if (zone == 2) {
        CallService(g_hooks.playBgm, "BGM_town03.wav", false);
    } else if (zone == 1) {
        CallService(g_hooks.playBgm, "BGM_town05.wav", false);
    }
    CallService(g_hooks.playAmbientLoop, ZoneAmbience(zone));
}

// Starts a loading screen's fade in and its thread; the caller stops it.
void StartLoading(ILoadingScreen* loading) {
    CallService(g_hooks.playBgm, "BGM_load0001.wav", true);
    Fade(FadeOf(0, kSceneFadeRate, [loading] { loading->SetProgress(0.0f); }));
    // The keep-alive time is handed to the render thread here and taken back from
    // StopRenderThread, so the main loop resumes from the thread's value and not from one that
    // aged during the load.
    loading->StartRenderThread(g_Loop.lastKeepAliveMs);
}

void FinishLoading(ILoadingScreen* loading) {
    // The thread is stopped first, because the fade below draws the same loading screen from this
    // thread. The caller deletes the screen only after this returns.
    g_Loop.lastKeepAliveMs = loading->StopRenderThread();
    CallService(g_hooks.updateMapWindows, Zone());
    FadeRequest out = FadeOf(1, kSceneFadeRate, [loading] { loading->SetProgress(1.0f); });
    out.musicOut = out.withSound = true;
    Fade(out);
}

FadeRequest GameFadeIn() {
    return FadeOf(0, kSceneFadeRate, g_hooks.drawGameFrame);
}

// ---- state 5 ----
bool SceneLoading() {
    // Does the entire load in one call and leaves the state at in-game. If no loading screen can
    // be made, the state stays and the next frame tries again.
    if (!g_screens.loading) {
        CallService(g_hooks.playBgm, "BGM_load0001.wav", true);
        g_screens.loading = Make<ILoadingScreen>(g_hooks.createLoading);
        if (g_screens.loading) {
            ILoadingScreen* loading = g_screens.loading.get();
            Fade(FadeOf(0, kSceneFadeRate, [loading] { loading->SetProgress(0.0f); }));
            loading->StartRenderThread(g_Loop.lastKeepAliveMs);
            // Every failure before FinishLoading must go through here, so that the render thread
            // has stopped before the modal message appears.
            const auto fail = [loading](int32_t message) {
                g_Loop.lastKeepAliveMs = loading->StopRenderThread();
                if (message != 0) {
                    DataFailure(message);
                }
                return false;
            };
            qzClearFileProblem();
            if (!g_screens.windowManagerCell) {
                if (!Step(g_hooks.preloadWorldResources)) {
                    // The flag is still false at this point, so TeardownGameUI will not delete the
                    // window manager a second time.
                    CallService(g_hooks.deleteWindowManager);
                    return fail(10033);
                }
                g_screens.windowManagerCell = true;
            } else {
                CallService(g_hooks.rebuildWindowManager);
            }
            if (g_hooks.changeMap && !g_hooks.changeMap(Zone())) {
                return fail(10034);
            }
            FinishLoading(loading);
            g_SceneState = kSceneInGame;
            g_screens.loading.reset();
            if (!Step(g_hooks.createPlayerCharacter)) {
                DataFailureText("CharacterMake Error!!!");
                return false;
            }
            CallService(g_hooks.enterWorld);
            if (!g_screens.containersCreated) {
                CallService(g_hooks.createUiContainers);
                g_screens.containersCreated = true;
            }
            Fade(GameFadeIn());
            // Must come before the zone music at the end of the function, which it would otherwise
            // stop.
            CallService(g_hooks.stopBackgroundMusic);
        }
    }
    PlayZoneMusicAndAmbience();
    return true;
}

// ---- state 7 ----
bool SceneZoneChange() {
    if (g_screens.loading) {
        return true;
    }
    CallService(g_hooks.playBgm, "BGM_load0001.wav", true);
    g_screens.loading = Make<ILoadingScreen>(g_hooks.createLoading);
    if (!g_screens.loading) {
        return true;
    }
    ILoadingScreen* loading = g_screens.loading.get();
    Fade(FadeOf(0, kSceneFadeRate, [loading] { loading->SetProgress(0.0f); }));
    loading->StartRenderThread(g_Loop.lastKeepAliveMs);
    qzClearFileProblem();
    if (g_hooks.changeMap && !g_hooks.changeMap(Zone())) {
        g_Loop.lastKeepAliveMs = loading->StopRenderThread();
        DataFailure(10034);
        return false;
    }
    FinishLoading(loading);
    if (!Step(g_hooks.createPlayerCharacter)) {
        DataFailureText("CharacterMake Error!!!");
        return false;
    }
    CallService(g_hooks.enterWorld);
    g_SceneState = kSceneInGame;
    // Here the loading screen lives until the character is created and the world entered, while
    // SceneLoading deletes it before those steps.
    g_screens.loading.reset();
    Fade(GameFadeIn());
    CallService(g_hooks.stopBackgroundMusic);
    CallService(g_hooks.playAmbientLoop, ZoneAmbience(Zone()));
    return true;
}

// ---- state 8 ----
bool SceneGambleLoading() {
    if (g_screens.loading) {
        return true;
    }
    g_screens.loading = Make<ILoadingScreen>(g_hooks.createLoading);
    if (!g_screens.loading) {
        return true;
    }
    ILoadingScreen* loading = g_screens.loading.get();
    FadeRequest out = FadeOf(1, kSceneFadeRate, g_hooks.drawGameFrame);
    out.musicOut = out.withSound = true;
    // The game picture is faded out before the world's sounds are cleared and the load begins, as
    // drawGameFrame still draws the old world.
    Fade(out);
    CallService(g_hooks.clearWorldSounds);
    StartLoading(loading);
    qzClearFileProblem();
    if (!Step(g_hooks.loadGambleWorld)) {
        g_Loop.lastKeepAliveMs = loading->StopRenderThread();
        DataFailure(10034);
        return false;
    }
    FinishLoading(loading);
    CallService(g_hooks.enterGambleArea);
    // No fade in follows: the next frame's SceneGamble creates and loads its screen, and the frame
    // after that is the first to update and draw it.
    g_SceneState = kSceneGamble;
    g_screens.loading.reset();
    CallService(g_hooks.stopBackgroundMusic);
    return true;
}

// ---- state 9 ----
bool SceneGamble() {
    if (!g_screens.gamble) {
        g_screens.gamble = Make<IGambleScreen>(g_hooks.createGamble);
        if (g_screens.gamble) {
            g_screens.gamble->Load();
            CallService(g_hooks.playBgm, "BGM_dung02.wav", true);
        }
        return true;
    }
    IGambleScreen* gamble = g_screens.gamble.get();
    CallService(g_hooks.pollGambleInput);
    switch (gamble->Update()) {
        case 1:
            DrawScene([gamble] { gamble->Render(); });
            return true;
        case 2:
            CallService(g_hooks.clearWorldSounds);
            // The final money is read from the screen, so this has to precede the reset.
            CallService(g_hooks.setMoney, gamble->FinalMoney());
            g_screens.gamble.reset();
            g_SceneState = kSceneZoneChange;
            return true;
        case 3:
            CallService(g_hooks.clearWorldSounds);
            g_screens.gamble.reset();
            return false;
        default:
            return true;
    }
}

SceneResult EndIfFalse(bool goOn) {
    return goOn ? SceneResult::Continue : SceneResult::End;
}

}  // namespace

SceneResult RunScene() {
    switch (g_SceneState) {
        case kSceneStart:
            return SceneStart();
        case kSceneLogin:
            // Inverted on purpose, because SceneLogin returns true to end.
            return SceneLogin() ? SceneResult::End : SceneResult::Continue;
        case kSceneFactionSelect:
            return EndIfFalse(SceneFactionSelect());
        case kSceneCharacterSelect:
            return EndIfFalse(SceneCharacterSelect());
        case kSceneCharacterCreate:
            SceneCharacterCreate();
            return SceneResult::Continue;
        case kSceneLoading:
            return EndIfFalse(SceneLoading());
        case kSceneInGame:
            // A missing in-game hook counts as success. False from the hook skips the end of the
            // frame but does not end the program.
            return !g_hooks.inGameScene || g_hooks.inGameScene() ? SceneResult::Continue
                                                                 : SceneResult::SkipEndOfFrame;
        case kSceneZoneChange:
            return EndIfFalse(SceneZoneChange());
        case kSceneGambleLoading:
            return EndIfFalse(SceneGambleLoading());
        case kSceneGamble:
            // False means skipping the end of the frame here, where for the other scenes it means
            // ending.
            return SceneGamble() ? SceneResult::Continue : SceneResult::SkipEndOfFrame;
        default:
            return SceneResult::Continue;
    }
}

// Blocks until the fade is over. The order is: start the music fade, draw frames while Update
// returns 1, draw one closing frame, then release the faded streams. Nothing else of the frame
// loop runs meanwhile, so sound has to be serviced from here when withSound is set.
void PlaySceneFade(const FadeRequest& request) {
    ShellServices& s = GetShellServices();
    auto fade = std::make_unique<CFade>();
    fade->Update();
    fade->Start(request.direction, request.rate);
    if (request.musicOut) {
        CallService(s.fadeOutAllMusic);
    }
    CRenderDevice& device = CRenderDevice::Get();
    const auto frame = [&](const std::function<void()>& draw, bool lastFrame) {
        // A frame that cannot be drawn is skipped, but the loop goes on calling Update, so a lost
        // device or disabled drawing does not cancel the fade.
        if (!g_Loop.drawingEnabled || device.GetDevice() == nullptr || !device.BeginScene()) {
            return;
        }
        CallService(draw);
        // Drawn after the scene so that it covers it; the loading text comes later still and is
        // not covered.
        fade->Render();
        if (lastFrame && request.loadingText) {
            device.DrawTextColor(LoadingTextX(g_nScreenWidth), LoadingTextY(g_nScreenHeight),
                                 0xFFFFFFFF, "Loading...");
        }
        device.EndScene();
    };
    while (fade->Update() == 1) {
        if (request.withSound) {
            // Converts seconds to whole milliseconds, dropping the fraction: 0.0125 s passes 12.
            CallService(s.updateSound, static_cast<uint32_t>(g_fFrameElapsedTime * 1000.0f));
        }
        frame(request.draw, false);
    }
    // Without a lastDraw the normal draw is repeated. This frame alone can show the loading text,
    // which then stays on screen while the next scene loads.
    frame(request.lastDraw ? request.lastDraw : request.draw, true);
    fade.reset();
    if (request.musicOut) {
        CallService(s.releaseFadingStreams);
    }
}

void TeardownGameUI() {
    g_screens.login.reset();
    g_screens.factionSelect.reset();
    g_screens.characterSelect.reset();
    g_screens.characterMake.reset();
    g_screens.loading.reset();
    // Guarded by the flag, so a second teardown does not delete the window manager again. The
    // screens go first, while the managers still exist.
    if (g_screens.windowManagerCell) {
        CallService(g_hooks.deleteWindowManager);
        g_screens.windowManagerCell = false;
    }
    CallService(g_hooks.deleteUiManager);
}

// Unlisted zones get the light loop; zone 2, for example, gets the fury loop and zone 1 falls to
// the default. The results are string literals, so callers may keep the pointer.
const char* ZoneAmbience(uint16_t zone) {
    switch (zone) {
        case 0:
        case 18:
        case 30:
        case 45:
        case 46:
            return "amb_frontier.wav";
        case 2:
        case 20:
        case 29:
        case 36:
        case 44:
            return "amb_fury.wav";
        default:
            return "amb_light.wav";
    }
}

void OnCharacterSelectDoubleClick() {
    // The state can already be character select while its screen is not yet created, hence both
    // tests. A double click away from the selected slot stores false and so clears an earlier
    // true.
    if (g_SceneState == kSceneCharacterSelect && g_screens.characterSelect) {
        g_screens.characterSelect->m_bDoubleClicked =
            g_screens.characterSelect->IsMouseOnSelectedSlot();
    }
}

bool LoginScreenExists() {
    return g_screens.login != nullptr;
}
bool FactionSelectScreenExists() {
    return g_screens.factionSelect != nullptr;
}
bool CharacterSelectScreenExists() {
    return g_screens.characterSelect != nullptr;
}
bool CharacterMakeScreenExists() {
    return g_screens.characterMake != nullptr;
}
bool LoadingScreenExists() {
    return g_screens.loading != nullptr;
}
// A borrowed pointer: g_screens keeps ownership, so it must not be deleted or kept past the end of
// the load.
ILoadingScreen* CurrentLoadingScreen() {
    return g_screens.loading.get();
}
bool GambleScreenExists() {
    return g_screens.gamble != nullptr;
}

void ResetScenesForTests() {
    // Assigning a fresh value deletes every screen and clears both flags, but calls none of the
    // delete hooks that TeardownGameUI uses.
    g_screens = Screens{};
    ResetCommonPreloadForTests();
    g_SceneState = kSceneStart;
}
