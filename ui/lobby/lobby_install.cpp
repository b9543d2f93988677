// The lobby's windows: the character select's job buttons after a described slot, the name
// filter of the character creation, and what the lobby screens ask of the world and the models
// (the portrait target, the background worlds and sky, the preview characters, the part lists).

#include "ui/lobby/lobby_install.h"

#include <iterator>
#include <string>

#include "app/settings/settings.h"
#include "app/settings/word_filter.h"
#include "model/char_list.h"
#include "model/face_render.h"
#include "state/char_select.h"
#include "ui/lobby/char_select.h"
#include "ui/lobby/lobby_wait.h"
#include "world/entity/character_lobby.h"
#include "world/world_mgr.h"

void InstallLobbyArea() {
    // A described slot gives the character select's buttons their job images again.
    CharSelectButtonsHook() = [] {
        if (CCharacterSelect* screen = CCharacterSelect::Current()) {
            screen->SetSlotJobButtons();
        }
    };
    // New character names pass the forbidden-word filter (names checked, nothing replaced; the
    // switch is [USER] USE_FILTER).
    LobbyHooks& lobby = GetLobbyHooks();
    lobby.wordFilterOn = [] { return g_Settings.USER.USE_FILTER != 0; };
    lobby.filterName = [](std::u16string& text) {
        char16_t output[CWordFilter::kTextBytes] = {};
        const int result =
            WordFilter().FilterW(text.c_str(), output, std::size(output), true, false);
        text = output;
        return result;
    };

    // The character select's portrait draws into the face renderer's target.
    lobby.beginPortrait = [](uint8_t race, uint8_t job, uint8_t sex) {
        g_FaceRender.Begin(race, job, sex);
    };
    lobby.endPortrait = [] { g_FaceRender.End(); };
    // A lobby scene's end empties its background world but keeps the character map.
    lobby.clearWorld = [] { g_WorldMgr.ClearWorld(false); };
    // The select and creation screens' background worlds load with the lobby-load switch held,
    // so that their area boxes start no effect.
    lobby.loadWorld = [](const std::string& file) {
        const int32_t before = g_WorldMgr.lobbyLoad;
        g_WorldMgr.lobbyLoad = 1;
        const bool loaded = g_WorldMgr.LoadWorldFile(file.c_str(), nullptr);
        g_WorldMgr.lobbyLoad = before;
        return loaded;
    };
    // The creation screen's sky follows its eye and is drawn with its sun hidden.
    lobby.updateSky = [](const plat::math::Vec3& eye) { g_WorldMgr.sky->UpdateClouds(eye); };
    lobby.renderWorld = [] { g_WorldMgr.Render(); };
    lobby.renderSky = [] {
        g_WorldMgr.sky->m_bSunUp = 0;
        g_WorldMgr.sky->Render(g_WorldMgr.SkyEnvironment());
    };
    // The change-of-look window steps faces and hairs through the entries of the body part list
    // of the character's race, sex and armour variant (the body kind), loaded on first use.
    lobby.partModelCount = [](uint8_t race, uint8_t sex, uint8_t variant, int32_t part) {
        return CharPartModelCount(race, sex, variant, part);
    };
    // The lobby's preview figures are characters of their own; the change-of-look window edits
    // the own character of the player map.
    lobby.createCharacter = [] { return MakeLobbyCharacter(); };
    lobby.findCharacter = [](uint32_t id) { return FindLobbyCharacter(id); };
}
