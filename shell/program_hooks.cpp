// The one installer of the engine libraries' upward seams.
//
// Style: every engine library offers one struct of hooks (std::function members), not an
// interface object. An empty member is visible one operation at a time, so start-up can name
// exactly which operation nobody answers (the test in tests/shell lists them with the work that
// fills them); different owners fill different members of one library's struct (the shell the
// scene state, the world manager the sky) without an adapter class each; and a test installs
// just the operations it is about. The member names are the operations' own names.
//
// Not hooks, and so not here: the replaceable parts whose default is the real one and which only
// tests replace (the clock, the system information, the display, the input system, the system
// pointer, the input method, the sound device and the music and sound-file sources, the font
// maker, the effect compiler, the message box answerer, the request transport, the table problem
// sink, the edit's text measure); the wiring inside one library or between two engine libraries
// (the window's raw event hook, the crash hook, the terrain camera, the asset texture device);
// the handler object of the connection (IBrenlowNet), which start-up's createHandler installs
// with the object's own lifetime; and the demo pilot's watches (the loading screen's present
// watch and its wrap of the world's resource step), which the program never sets.

#include "shell/program_hooks.h"

#include <algorithm>
#include <vector>

#include "app/input/ime_edit_view.h"
#include "app/input/input.h"
#include "app/input/input_hooks.h"
#include "app/render/render_hooks.h"
#include "app/settings/settings.h"
#include "app/sound/sound_hooks.h"
#include "asset/asset_hooks.h"
#include "effect/effect_hooks.h"
#include "effect/effect_list.h"
#include "effect/shadow.h"
#include "effect/sky.h"
#include "model/model_hooks.h"
#include "net/net_hooks.h"
#include "platform/core/hook_check.h"
#include "platform/window/video.h"
#include "scene/core/scene_texture.h"
#include "scene/render/camera.h"
#include "scene/scene_engine_hooks.h"
#include "scene/terrain/water_renderer.h"
#include "shell/main_loop.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "shell/startup.h"
#include "state/char_select.h"
#include "state/chat_log_host.h"
#include "state/combat_rules.h"
#include "state/combat_sounds.h"
#include "state/game_data.h"
#include "state/handlers/action_window_hooks.h"
#include "state/handlers/event_hooks.h"
#include "state/handlers/items_window_hooks.h"
#include "state/handlers/misc_hooks.h"
#include "state/handlers/world_hooks.h"
#include "state/item_types.h"
#include "state/net_work.h"
#include "state/quest_guide.h"
#include "state/skill_bonus.h"
#include "state/state_hooks.h"
#include "state/world_game_state.h"
#include "state/world_link.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/tables_hooks.h"
#include "ui/character/casting_bar.h"
#include "ui/character/character_install.h"
#include "ui/character/exp_bar.h"
#include "ui/character/party_mini_bar.h"
#include "ui/character/quick_potion_slot.h"
#include "ui/character/quick_slot.h"
#include "ui/character/revolver_slot.h"
#include "ui/character/sheet_creators.h"
#include "ui/character/sheet_status.h"
#include "ui/character/slot_effect.h"
#include "ui/character/status_info_bar.h"
#include "ui/character/status_mini_bar.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/window/button_text_setting.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/slot_overlays.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/inventory_links.h"
#include "ui/item/item_install.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_open.h"
#include "ui/lobby/char_select.h"
#include "ui/lobby/lobby_install.h"
#include "ui/lobby/lobby_wait.h"
#include "ui/map/map_board.h"
#include "ui/map/map_install.h"
#include "ui/quest/option_hooks.h"
#include "ui/quest/quest_install.h"
#include "ui/social/social_install.h"
#include "ui/trade/gamble.h"
#include "ui/trade/shop.h"
#include "ui/trade/trade_install.h"
#include "world/entity/entity_hits.h"
#include "world/game_render_client.h"
#include "world/input/movement.h"
#include "world/world_frame.h"
#include "world/world_mgr.h"
#include "world/world_view.h"
#include "world/world_window_hooks.h"

namespace {

// Every window area installs its own windows, NPC services and hooks; the shell calls each
// once, in this order, after its own hooks (the character sheets extend the level-up hook).
constexpr void (*kAreaInstallers[])() = {
    &InstallSocialArea, &InstallItemArea, &InstallTradeArea, &InstallCharacterArea,
    &InstallQuestArea,  &InstallMapArea,  &InstallLobbyArea,
};

}  // namespace

void InstallProgramHooks() {
    // asset: the scene engine reads its files from the mounted archive.
    GetAssetHooks().sceneAssetContainer = &SetSceneAssetContainer;

    // app/render.
    RenderHooks& render = GetRenderHooks();
    // The game state's leading byte: an action waits for a click in the world.
    render.cursor.leadingFlag = [] { return g_GameData.m_PendingUseMode; };
    render.fade.restartFrameTimer = [] { FrameTimer::Start(); };
    render.fade.elapsedSeconds = [] { return FrameTimer::GetElapsedTime(); };
    render.fade.pollInput = [] { g_Input.Update(); };
    render.sceneState = [] { return g_SceneState; };
    render.waterReflection = [] {
        const CWaterRenderer* water = GameRenderClient().WaterRenderer();
        return water != nullptr && water->IsCapturing();
    };
    render.text.GetButtonTextStyle = [](int32_t index, ButtonTextStyle& out) {
        const CButtonTextSetting& styles = CButtonTextSetting::GetInstance();
        if (index < 0 || static_cast<size_t>(index) >= styles.m_Styles.size()) {
            return false;
        }
        styles.GetStyle(index, out);
        return true;
    };
    render.text.ActiveImeEdit = [] { return ActiveImeEditView(); };
    render.text.DrawColorRect = [](int32_t width, plat::gfx::Color color, int32_t x, int32_t y,
                                   int32_t height) { DrawColorRect(color, x, y, width, height); };
    // camera: the world's camera, player, line tests and sky flags.
    InstallWorldCameraHooks(render.camera);

    // app/input.
    InputHooks& input = GetInputHooks();
    input.isApplicationActive = [] { return g_Loop.applicationActive; };
    input.clientSize = [](int32_t& width, int32_t& height) {
        width = g_Startup.clientWidth;
        height = g_Startup.clientHeight;
    };
    // The handler object's digits-only flag is the login step flag that the login server's
    // replies 0xA104, 0xA105, 0xA107 and 0xA108 set while the account's number step is open.
    input.digitsOnly = [] { return g_pNetWork != nullptr && g_pNetWork->m_LoginStepFlag != 0; };

    // app/sound.
    SoundHooks& sound = GetSoundHooks();
    // The listener stands at the scene camera's eye; the zone kind is the tactics zone's at the
    // own character (-1 without one or outside every zone). The duel module answers the duels.
    sound.GetCameraEye = [] {
        const plat::math::Vec3& eye = g_Camera.m_vEye;
        return plat::SoundVector{eye.x, eye.y, eye.z};
    };
    sound.GetPlayerTacticsZoneKind = [] {
        const CCharacter* own = g_WorldMgr.myCharacter;
        if (own == nullptr) {
            return -1;
        }
        uint8_t kind = 0;
        uint8_t extra = 0;
        const plat::math::Vec3 at{own->position[0], own->position[1], own->position[2]};
        return g_WorldMgr.GetTacticsZoneAt(at, kind, extra) != 0 ? static_cast<int>(kind) : -1;
    };
    sound.GetItemTypeGroup = [](uint8_t itemType) { return GetItemTypeGroup(itemType); };
    sound.GetEquipSlotOfItemType = [](uint8_t itemType) {
        return GetEquipSlotOfItemType(itemType);
    };

    // tables.
    TablesHooks& tables = GetTablesHooks();
    tables.GetItemTypeGroup = [](uint8_t itemType) { return GetItemTypeGroup(itemType); };
    // The effect files: their reader and the caches their models and textures go back to.
    tables.LoadEffectData = [](CEffectData& effect) { return LoadEffectFile(effect); };
    tables.ReleaseEffectModel = [](CEffectModel* model) { ReleaseEffectModelReference(model); };
    tables.ReleaseEffectTexture = [](CTexture* texture) { ReleaseEffectTextureReference(texture); };
    // chat: the game's notices, flags, word filter and news ticker.

    // net.
    // actionStamp: the game state's action-request time and action-ready flag.

    // scene.
    // world: the world manager's. gameState: the game state's quest and event reads.
    SWorldHooks& world = GetSceneEngineHooks().world;
    world.playerPosition = [](plat::math::Vec3& position) {
        const CCharacter* own = g_WorldMgr.myCharacter;
        if (own == nullptr) {
            return false;
        }
        position = {own->position[0], own->position[1], own->position[2]};
        return true;
    };
    // A world object's effect: effect 0 of the world's own effect file, fixed where it stands.
    world.startAreaEffect = [](const plat::math::Vec3& position, const plat::math::Vec3& facing,
                               const plat::math::Vec3& up) {
        g_WorldMgr.SpawnPlacedEffect(0, position, facing, up);
    };
    world.placedEffects = [](SPlacedEffectStep step, const plat::math::Vec3& around) {
        g_WorldMgr.StepPlacedEffectsAround(step, around);
    };
    world.dungeon = []() -> const SDungeonMesh* { return &g_WorldMgr.dungeonMesh; };
    world.lobbyLoad = [] { return g_WorldMgr.lobbyLoad; };
    // Buildings, shapes and trees stand between the eye and a named object.
    world.pickTrees = [] {
        return std::vector<SEntityQuadTree*>{&g_WorldMgr.quadTrees[0], &g_WorldMgr.quadTrees[1],
                                             &g_WorldMgr.quadTrees[2]};
    };
    GetSceneEngineHooks().gameState = MakeWorldGameState(g_GameData, g_ExcelXmlData.m_Events);
    // water: the world's sky and world drawing and the sky light; the shell's half here. A water
    // renderer that cannot be made turns the option off, so a device reset does not try again.
    SWaterCallbacks& water = GetSceneEngineHooks().water;
    water.loginScene = [] { return g_SceneState == kSceneLogin; };
    water.switchWaterOff = [] { g_Settings.VIDEO.WATER = 0; };
    // The reflection is the world's sky and the world itself once more (its water pass); the
    // sky's day-cycle brightness darkens it. The settings keep no quality of their own: the WATER
    // switch (1 while on) stands for it, a half-size reflection.
    water.renderSky = [] {
        if (g_WorldMgr.sky) {
            g_WorldMgr.sky->Render(g_WorldMgr.SkyEnvironment());
        }
    };
    water.renderWorld = [] { g_WorldMgr.Render(); };
    water.skyLight = [] { return g_WorldMgr.sky ? g_WorldMgr.sky->m_fBrightness : 1.0f; };
    water.waterQuality = [] { return g_Settings.VIDEO.WATER; };

    // The game's own seams between its folders: the handlers' world is the world manager.
    SetWorldView(&WorldManagerView());
    GetStateHooks().slotNotice = PushSlotNotice;
    // Combat: a hit the game state reports stands a seated character up in the world.
    GetStateHooks().characterHit = ApplyCharacterHitToWorld;

    // A character's action list has the projected-shadow mesh of its race, sex and body kind
    // loaded again.
    GetModelHooks().loadShadowMesh = [](uint8_t race, uint8_t sex, uint8_t bodyKind) {
        g_ProjectionShadow.LoadMesh(race, sex, bodyKind);
    };

    // effect: a hit or a skill shakes the game camera for at least that long.
    GetEffectHooks().raiseCameraShake = [](float seconds) {
        float& shake = g_WorldMgr.camera.m_fShakeTime;
        shake = std::max(shake, seconds);
    };

    // Ground projection ([W8]): a particle system painted onto the terrain draws into the world's
    // ground projection around its point.
    GetEffectHooks().beginGroundProjection = [](const plat::math::Vec3& centre, float extentX,
                                                float extentZ) {
        g_WorldMgr.BeginGroundProjection(centre.x, centre.y, centre.z, extentX, extentZ);
    };
    GetEffectHooks().endGroundProjection = [](const plat::math::Vec3& centre) {
        g_WorldMgr.EndGroundProjection(centre.x, centre.y, centre.z);
    };

    // The game's modal box for the connection reports, with its nested loop's input poll and
    // frame timer; headless runs answer it at once. The handler object uses it once start-up
    // has set its ready flag, right after the UI message list.
    InstallModalMessageHook();
    SetModalLoopHooks({.pollInput = [] { g_Input.Update(); },
                       .resumeFrameTimer = [] { FrameTimer::Start(); },
                       .unattended = [] { return plat::IsHeadlessVideo(); }});

    InstallAccountSceneHooks();
    // The handlers' and the world's reach into the scripted view containers.
    InstallViewContainerHooks();
    // What the world asks of the windows and the scenes.
    WorldWindowHooks& worldWindows = GetWorldWindowHooks();
    worldWindows.drawFrameBox = DrawFrameBox;
    worldWindows.styleFontTable = [] { return CButtonTextSetting::GetInstance().StyleFontTable(); };
    worldWindows.releaseMapBoardTargets = ReleaseMapBoardTargets;
    worldWindows.restoreMapBoardTargets = RestoreMapBoardTargets;
    worldWindows.closeInteractionWindows = [] {
        if (UI_Manager* ui = UI_Manager::Existing()) {
            ui->CloseInteractionWindows();
        }
    };
    worldWindows.loadingScreen = CurrentLoadingScreen;

    // The cursor's hover tests are the world's picks under this frame's mouse ray.
    render.cursor.hoverTests[0] = [] { return static_cast<int32_t>(g_WorldMgr.PickItem()); };
    render.cursor.hoverTests[1] = [] { return static_cast<int32_t>(g_WorldMgr.PickMonster()); };
    render.cursor.hoverTests[2] = [] { return static_cast<int32_t>(g_WorldMgr.PickNpc()); };

    // The own player's side of removing an effect: a transformation skill drops the
    // transformation model and the disguise; a hiding skill shows the character again.
    OwnPlayerEffectHooks& ownPlayerEffects = GetOwnPlayerEffectHooks();
    ownPlayerEffects.dropTransformAndDisguise = [] {
        if (CCharacter* own = g_WorldMgr.myCharacter) {
            own->DropTransformModel();
            own->ClearDisguise();
        }
    };
    ownPlayerEffects.clearHidden = [] {
        if (CCharacter* own = g_WorldMgr.myCharacter) {
            own->stealth = 0;
        }
    };

    // The window manager: the handlers ask whether it exists, and walking into a portal makes
    // its focused window let go. The quest actions it reports go to the quest rules.
    GetStateHooks().windowManagerExists = [] { return WindowManager() != nullptr; };
    GetWindowManagerHooks().notifyQuestAction = [](int32_t action) {
        g_GameData.NotifyQuestAction(action);
    };
    GetWorldInputHooks().releaseFocusedWindow = [] {
        if (CWindowManager* windows = WindowManager()) {
            windows->ReleaseFocusedWindow();
        }
    };

    // Tooltips: the item, skill and buff tooltip builders answer every window's tooltip call.
    SetTooltipPresenter(&GameTooltipPresenter());

    // Quests: the offer of the dialogue's quest page as the world's movement sees it (walking
    // away from an offer accepts it; from any other page nothing is taken), and the start
    // request with the rules' room check.
    WorldInputHooks& questInput = GetWorldInputHooks();
    questInput.offeredQuest = [](SOfferedQuest& out) {
        const QUEST_INFO* quest = g_GameData.m_NpcFile.GetQuest(g_GameData.m_QuestTalkQuest);
        if (quest == nullptr) {
            return false;
        }
        const uint8_t step = g_GameData.m_QuestTalkStep;
        out.acceptFlag = 1;
        out.refuseFlag = step == 1 || step == 2 ? 0 : 1;
        for (size_t i = 0; i < 3; ++i) {
            out.rewardCounts[i] = quest->results[0].rewards[i].count;
        }
        return true;
    };
    questInput.startQuest = [](uint32_t npcId) {
        g_GameData.RequestQuestStart(g_GameData.m_QuestTalkQuest, npcId);
    };

    // Combat requests: the senders of attacks and skills stamp the request's time in the game
    // state and wait for the server's leave for the next one.
    GetNetHooks().actionStamp = StampCombatRequest;

    // The world, monster and chat handlers: the chat log's notices and flags come from the game
    // state; the windows their handlers reach are installed by those windows' owners.
    InstallChatLogHost(tables.chat);
    // A skill reset ends the marked effects on the own character with their state effect.
    GetWorldHandlerHooks().showSkillStateEffect = [](const SETSKILL_DATA& effect,
                                                     int32_t stateKind) {
        ShowSkillStateEffect(g_GameData.m_CharId, stateKind, effect.skillId, effect.level);
    };

    // Level-ups: the level-up tip (while [TUTORIAL] LEVELUP is still due) and the status sheet
    // come from the window manager. The level and death view and the war minimap's focus mark
    // stay empty until their windows exist.
    GetActionWindowHooks().levelUpWindows = [] {
        CWindowManager* windows = WindowManager();
        if (windows != nullptr && g_Settings.TUTORIAL.LEVELUP != 0) {
            windows->OnLevelUp();
        }
    };

    // The zone-name banner: the game state's timer and image name, drawn by the window manager.
    GetSceneEngineHooks().world.bannerRemaining = [] { return g_GameData.m_BannerTime; };
    GetSceneEngineHooks().world.showBanner = [](float seconds, const char* image) {
        g_GameData.m_BannerTime = seconds;
        g_GameData.m_BannerName = image != nullptr ? image : "";
    };

    // Items in play: the quick-slot layout goes to the server at shutdown; the item windows
    // (inventory, dyeing, emblem shop) install their own hooks.
    GetShellServices().sendQuickSlotLayout = [] { g_GameData.SendQuickSlotLayout(); };

    // The gamble area of the scene machine runs the slot and card games with the dealer.
    GetSceneHooks().createGamble = [] {
        return std::unique_ptr<IGambleScreen>(std::make_unique<CGamble>());
    };

    for (void (*install)() : kAreaInstallers) {
        install();
    }
}

namespace {

// The names of the empty required members of one hooks struct of the game, after its prefix.
template <auto Get>
void AppendMissingHooks(const char* prefix, std::vector<std::string>& missing) {
    const std::vector<std::string> names = plat::HookCheck(prefix).CheckRecords(Get()).Missing();
    missing.insert(missing.end(), names.begin(), names.end());
}

// The game's seams that are single objects rather than hooks structs: named as themselves when
// unset.
template <auto Installed>
void AppendMissingSeam(const char* name, std::vector<std::string>& missing) {
    if (!Installed()) {
        missing.emplace_back(name);
    }
}

// The game's hooks structs, each walked through its own records: the prefix its members are
// reported under, and how ResetProgramHooks empties it (null: the scene machine's steps and the
// shell's services stay, as their owners installed them). Then the single objects, each under
// its whole name: the world the handlers see, the tooltip presenter every window's tooltip call
// reaches, and the revolver's ring after a confirmed skill; a reset removes only the program's
// own.
struct GameHooksRow {
    const char* prefix;
    void (*appendMissing)(const char* prefix, std::vector<std::string>& missing);
    void (*reset)();
};
constexpr GameHooksRow kGameHooks[] = {
    {"game.state.", &AppendMissingHooks<&GetStateHooks>, &ResetStateHooks},
    {"game.ownPlayer.", &AppendMissingHooks<&GetOwnPlayerEffectHooks>, &ResetOwnPlayerEffectHooks},
    {"game.lobby.", &AppendMissingHooks<&GetLobbyHooks>, &ResetLobbyHooks},
    {"game.modalLoop.", &AppendMissingHooks<&GetModalLoopHooks>, [] { SetModalLoopHooks({}); }},
    {"shell.scene.", &AppendMissingHooks<&GetSceneHooks>, nullptr},
    {"shell.services.", &AppendMissingHooks<&GetShellServices>, nullptr},
    {"game.worldInput.", &AppendMissingHooks<&GetWorldInputHooks>, &ResetWorldInputHooks},
    {"game.worldWindows.", &AppendMissingHooks<&GetWorldWindowHooks>, &ResetWorldWindowHooks},
    {"game.windowManager.", &AppendMissingHooks<&GetWindowManagerHooks>,
     [] { GetWindowManagerHooks() = {}; }},
    {"game.questWindows.", &AppendMissingHooks<&GetQuestWindowHooks>, &ResetQuestWindowHooks},
    {"game.worldHandlers.", &AppendMissingHooks<&GetWorldHandlerHooks>, &ResetWorldHandlerHooks},
    {"game.miscHandlers.", &AppendMissingHooks<&GetMiscHandlerHooks>, &ResetMiscHandlerHooks},
    {"game.actionWindows.", &AppendMissingHooks<&GetActionWindowHooks>, &ResetActionWindowHooks},
    {"game.socialHandlers.", &AppendMissingHooks<&GetSocialHandlerHooks>, &ResetSocialHandlerHooks},
    {"game.worldDuels.", &AppendMissingHooks<&GetWorldDuelHooks>, [] { GetWorldDuelHooks() = {}; }},
    {"game.itemWindows.", &AppendMissingHooks<&GetItemWindowHooks>, &ResetItemWindowHooks},
    {"game.inventory.", &AppendMissingHooks<&GetInventoryHooks>, &ResetInventoryHooks},
    {"game.minibars.", &AppendMissingHooks<&GetMiniBarHooks>, &ResetMiniBarHooks},
    {"game.option.", &AppendMissingHooks<&GetOptionHooks>, &ResetOptionHooks},
    {"game.quickSlotKeys.", &AppendMissingHooks<&QuickSlotKeyNameHook>,
     [] { QuickSlotKeyNameHook() = {}; }},
    {"game.worldView", &AppendMissingSeam<[] { return GetWorldView() != nullptr; }>,
     [] {
         if (GetWorldView() == &WorldManagerView()) {
             SetWorldView(nullptr);
         }
     }},
    {"game.tooltipPresenter", &AppendMissingSeam<[] { return GetTooltipPresenter() != nullptr; }>,
     [] {
         if (GetTooltipPresenter() == &GameTooltipPresenter()) {
             SetTooltipPresenter(nullptr);
         }
     }},
    {"game.state.advanceRevolverSlot",
     &AppendMissingSeam<[] { return static_cast<bool>(g_GameData.m_AdvanceRevolverSlot); }>,
     [] { g_GameData.m_AdvanceRevolverSlot = nullptr; }},
};

}  // namespace

void ResetProgramHooks() {
    ResetAssetHooks();
    ResetRenderHooks();
    ResetInputHooks();
    ResetSoundHooks();
    ResetTablesHooks();
    ResetNetHooks();
    ResetSceneEngineHooks();
    ResetModelHooks();
    ResetEffectHooks();
    for (const GameHooksRow& row : kGameHooks) {
        if (row.reset != nullptr) {
            row.reset();
        }
    }
    CWindowCreators::Get().Reset();
    CharSelectButtonsHook() = nullptr;
    // The game state's status info bar, which nothing checks (its absence means no bar).
    g_GameData.m_OpenStatusInfoBar = nullptr;
}

std::vector<std::string> UninstalledProgramHooks() {
    std::vector<std::string> missing;
    for (const std::vector<std::string>& library :
         {UninstalledAssetHooks(), UninstalledRenderHooks(), UninstalledInputHooks(),
          UninstalledSoundHooks(), UninstalledTablesHooks(), UninstalledNetHooks(),
          UninstalledSceneEngineHooks(), UninstalledModelHooks(), UninstalledEffectHooks()}) {
        missing.insert(missing.end(), library.begin(), library.end());
    }
    for (const GameHooksRow& row : kGameHooks) {
        row.appendMissing(row.prefix, missing);
    }
    return missing;
}
