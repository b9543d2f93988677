// The social area's windows: the chat, the news ticker and the notices, the mail box, the union
// party, war, guild and community windows, and the duels, with the hooks through which the
// handlers and the world reach them.

#include "ui/social/social_install.h"

#include <memory>

#include "app/settings/word_filter.h"
#include "app/sound/sound_hooks.h"
#include "state/game_data.h"
#include "state/handlers/event_hooks.h"
#include "state/handlers/misc_hooks.h"
#include "state/handlers/world_hooks.h"
#include "tables/tables_hooks.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/npc_service_table.h"
#include "ui/social/chat_window.h"
#include "ui/social/community_window.h"
#include "ui/social/duel_state.h"
#include "ui/social/guild_etin_manager.h"
#include "ui/social/guild_manager.h"
#include "ui/social/guild_point_alarm.h"
#include "ui/social/guild_window.h"
#include "ui/social/invasion_alert.h"
#include "ui/social/mail_box_window.h"
#include "ui/social/news_ticker.h"
#include "ui/social/notice_window.h"
#include "ui/social/union_party_group.h"
#include "ui/social/union_party_info.h"
#include "ui/social/union_party_set.h"
#include "ui/social/union_party_whole.h"
#include "ui/social/war_manager.h"
#include "ui/social/war_mode.h"
#include "world/world_frame.h"
#include "world/world_mgr.h"

namespace {

// Chat: the chat window, and the forbidden-word filter of chat-log lines and speech bubbles. A
// received whisper's sender joins the chat window's whisper names.
void InstallChat() {
    TablesHooks& tables = GetTablesHooks();
    CWindowCreators::Get().Register(WindowClass::Chat,
                                    [](int32_t) { return std::make_unique<CChatWindow>(); });
    tables.chat.FilterChatText = [](const char* text, char* output, size_t outputSize) {
        return WordFilter().Filter(text, output, outputSize, false, true);
    };
    tables.chat.FilterChatTextW = [](const char16_t* text, char16_t* output, size_t outputSize) {
        return WordFilter().FilterW(text, output, outputSize, false, true);
    };
    GetWorldHandlerHooks().addWhisperName = [](const char* name) {
        CWindowManager* windows = WindowManager();
        if (windows == nullptr) {
            return;
        }
        if (auto* chat = dynamic_cast<CChatWindow*>(windows->Find<CChat>(WindowClass::Chat))) {
            chat->AddWhisperName(name);
        }
    };
}

// The news ticker: server notices from the handlers, notice lines from the chat log. The notice
// window of the world entry and the mail box.
void InstallNewsAndNotices() {
    GetMiscHandlerHooks().addNewsNotice = [](const char16_t* text, int32_t type) {
        AddNewsNotice(text, type);
    };
    GetTablesHooks().chat.AddLocalNewsNotice = [](const char16_t* text, int32_t kind) {
        AddLocalNewsNotice(text, kind);
    };
    CWindowCreators::Get().Register(WindowClass::Notice, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CNoticeWindow>());
    });
    CWindowCreators::Get().Register(WindowClass::SheetMailBox, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CSheetMailBoxWindow>());
    });
}

// The union party's settings, group, overview and info windows; the union handlers choose the
// group window's tab.
void InstallUnionWindows() {
    CWindowCreators& creators = CWindowCreators::Get();
    creators.Register(WindowClass::UnionPartySet, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CUnionPartySetWindow>());
    });
    creators.Register(WindowClass::UnionPartyGroup, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CUnionPartyGroupWindow>());
    });
    creators.Register(WindowClass::UnionPartyWhole, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CUnionPartyWholeWindow>());
    });
    creators.Register(WindowClass::UnionPartyInfo, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CUnionPartyInfoWindow>());
    });
    GetSocialHandlerHooks().selectUnionGroupTab = [](int32_t group) {
        CWindowManager* windows = WindowManager();
        if (windows != nullptr && windows->Find<CUnionPartyGroup>(WindowClass::UnionPartyGroup)) {
            windows->Find<CUnionPartyGroup>(WindowClass::UnionPartyGroup)->SelectGroup(group);
        }
    };
    GetSocialHandlerHooks().clearUnionMark = [](uint32_t characterId) {
        if (CCharacter* member = g_WorldMgr.characters.Find(characterId)) {
            member->Values().unionMark = 0;
        }
    };
}

// The war windows: the invasion alert shown by the zone-state answers, the war manager hosted by
// the NPC dialogue as service 20, the war mode chooser the window manager keeps.
void InstallWarWindows() {
    CWindowCreators::Get().Register(WindowClass::AttackAlert, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CAttackAlert>());
    });
    GetSocialHandlerHooks().openWarStatus = &ShowAttackAlert;
    CNpcServiceTable::Get().Register(kServiceWarBoard, PlacedServiceCreator<CWarManager>());
    CWindowCreators::Get().Register(WindowClass::WarMode, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CWarMode>());
    });
}

// The guild NPCs' service windows: the guild list (service 22), the guild manager of the
// guild-house maps (21) and the guild house window (4); the guild handlers reach the open one.
template <class Window>
NpcServiceCreator GuildServiceCreator() {
    NpcServiceCreator creator;
    creator.create = [] { return std::unique_ptr<CWindow>(std::make_unique<Window>()); };
    creator.place = [](CWindow& window, int32_t x, int32_t y) {
        static_cast<Window&>(window).Place(x, y);
    };
    return creator;
}

template <class Window>
Window* OpenGuildService() {
    const CNpcDialogue* dialogue = CNpcDialogue::Current();
    return dialogue != nullptr ? dynamic_cast<Window*>(dialogue->ServiceWindow()) : nullptr;
}

void InstallGuildWindows() {
    CNpcServiceTable& services = CNpcServiceTable::Get();
    services.Register(kServiceGuild, GuildServiceCreator<CGuild>());
    services.Register(kServiceGuildManager, GuildServiceCreator<CGuildManager>());
    services.Register(kServiceGuildRanking, GuildServiceCreator<CEtinManager>());
    SocialHandlerHooks& hooks = GetSocialHandlerHooks();
    hooks.guildManagerRanking = [](uint8_t ranking) {
        if (CGuildManager* manager = OpenGuildService<CGuildManager>()) {
            manager->SetOwnRanking(ranking);
        }
    };
    hooks.refreshGuildService = [] {
        if (CGuildManager* manager = OpenGuildService<CGuildManager>()) {
            manager->RefreshServices();
        } else if (CEtinManager* house = OpenGuildService<CEtinManager>()) {
            house->RefreshServices();
        }
    };
}

// The community window and the guild point alarm the window manager makes; the guild handlers
// rebuild the community window's member menu when the player's own grade becomes known or
// changes.
void InstallCommunityWindows() {
    CWindowCreators& creators = CWindowCreators::Get();
    creators.Register(WindowClass::SheetGuild, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CSheetGuildWindow>());
    });
    creators.Register(WindowClass::GuildRankMini, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CGuildRankMiniWindow>());
    });
    GetSocialHandlerHooks().rebuildGuildMenu = [] {
        CWindowManager* windows = WindowManager();
        if (windows == nullptr) {
            return;
        }
        if (auto* community = dynamic_cast<CSheetGuildWindow*>(
                windows->Find<CSheetGuild>(WindowClass::SheetGuild))) {
            community->RebuildGuildMemberMenu();
        }
    };
}

// The duel and the guild challenge: the handlers start and settle them, the world steps them
// every frame, draws their effects and settles a duel after a death message, and the ambient
// sounds hold back while either runs.
void InstallDuels() {
    SocialHandlerHooks& social = GetSocialHandlerHooks();
    social.startDuel = &StartDuel;
    social.endDuel = &EndDuel;
    social.startChallenge = &StartChallenge;
    social.groupDuelStage = &QueueChallengeOutcome;
    social.endGroupDuel = &OnChallengeResult;
    WorldDuelHooks& world = GetWorldDuelHooks();
    world.UpdateDuel = &UpdateDuel;
    world.UpdateChallenge = &UpdateChallenge;
    world.RenderDuelEffects = &RenderDuelEffects;
    world.CheckDuelResult = &OnDuelDeathMessage;
    GetSoundHooks().IsDueling = [] { return g_GameData.m_Duel.AnyFightRuns(); };
}

}  // namespace

void InstallSocialArea() {
    InstallChat();
    InstallNewsAndNotices();
    InstallUnionWindows();
    InstallWarWindows();
    InstallGuildWindows();
    InstallCommunityWindows();
    InstallDuels();
}
