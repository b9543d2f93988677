// The guild windows. The guild master west of the start is talked to: his guild window lists the
// guilds the server knows (picture "guild-list"). Its entry "Found a guild" opens the creation
// form; a name with a blank in it is typed, Tab, an introduction, OK: the name check refuses it
// with a chat line and the form closes (picture "guild-name-refused"). The entry again, a name
// the check takes, Tab, the introduction (picture "guild-create"), OK: the server founds the
// guild, the list holds it and the dialogue's entries turn to dissolving and leaving (picture
// "guild-founded"). The guild's row chosen and its message view opened shows the introduction
// (picture "guild-message"); its OK closes it. The talk ended, the community key opens the
// community window on its guild tab, which shows the guild's name and the player as its master;
// the window dragged left by its title, so that the grade panel beside it is on the screen
// (picture "community-guild"); its close button closes it. Last the guild house keeper beside him:
// his window opens on the guild ranking (picture "guild-ranking"), and his guild house entry shows
// the guild house's services with the guild's etin (picture "guild-house"); the talk is ended.

#include <string>

#include "app/input/input.h"
#include "app/render/render_device.h"
#include "platform/ime/text_input.h"
#include "platform/window/main_window_handle.h"
#include "platform/window/message_queue.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/item_windows.h"
#include "tools/demopilot/parts.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/social/community_window.h"
#include "ui/social/guild_etin_manager.h"
#include "ui/social/guild_window.h"

namespace velmor::demopilot {

namespace {

constexpr uint8_t kGuildMasterKind = 11;
constexpr uint16_t kGuildMasterTypeId = 1;
constexpr uint8_t kGuildHouseKind = 1;
constexpr uint16_t kGuildHouseTypeId = 40;
// The dialogue's buttons: the quest entry is button 1, the guild master's "Found a guild" (its
// entry 1) button 2, the guild house keeper's "Guild house" (its entry 2) button 3.
constexpr int kFoundButton = 2;
constexpr int kHouseInfoButton = 3;
constexpr uint8_t kKeyTab = 0x0F;
constexpr int kCommunityBinding = 17;
// The name the check refuses (a blank is not a name's character), the one it takes, and the
// guild's introduction.
constexpr const char* kRefusedName = "Meadow Guard";
constexpr const char* kGuildName = "Meadowguard";
constexpr const char* kIntroduction = "Welcome";
// Frames a click may take to come about before it is made again.
constexpr int kRetryFrames = 30;
// The guilds the server knows before the player founds one.
constexpr size_t kKnownGuilds = 4;
// The guild window's first row and the rows' step; a point inside a row's name.
constexpr int32_t kFirstRowY = 91, kRowStep = 27, kRowPointX = 100, kRowPointY = 9;
// The community window's grade panel beside it: its right edge from the window's left edge.
constexpr int32_t kGradePanelRight = 752;
// Where the community window is grabbed by its title.
constexpr int32_t kTitleGrabX = 150, kTitleGrabY = 20;

CSheetGuildWindow* Community() {
    return FindWindow<CSheetGuildWindow>(WindowClass::SheetGuild);
}

std::u16string Wide(const char* text) {
    const std::string narrow(text);
    return {narrow.begin(), narrow.end()};
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (const char16_t unit : text) {
        out += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return out;
}

size_t ListedGuilds() {
    return g_GameData.m_GuildRankMap.Size();
}

// Whether a dialogue button is usable now.
bool Usable(const CNpcDialogue& dialogue, int button) {
    return dialogue.m_nEntryCount >= button - 1 && dialogue.m_Buttons[button].m_bEnabled != 0 &&
           dialogue.m_Buttons[button].m_fAlpha >= 1.0f;
}

// The guild window's creation form filled in: the entry that opens it, the name typed, Tab, the
// introduction typed. Then the form's OK, once the caller has seen it.
class FormFilling {
public:
    void Reset() {
        m_step = 0;
        m_waited = 0;
    }
    // One frame; true once both fields hold their texts (the name stored, the introduction in
    // the edit).
    bool Step(Pilot& pilot, CNpcDialogue& dialogue, const CGuild& guild, const char* name) {
        const std::u16string& edit = g_Input.m_IMEEdit.GetText();
        switch (m_step) {
            case 0:
                if (guild.Mode() == CGuild::kCreate && guild.FocusedField() == CGuild::kNameField) {
                    m_step = 1;
                } else if (++m_waited % kRetryFrames == 1 && Usable(dialogue, kFoundButton)) {
                    pilot.Click(dialogue.m_Buttons[kFoundButton]);
                }
                return false;
            case 1:
                TypeText(name);
                m_step = 2;
                return false;
            case 2:
                if (edit == Wide(name)) {
                    pilot.PressKey(kKeyTab);
                    m_step = 3;
                }
                return false;
            case 3:
                if (guild.FocusedField() == CGuild::kMessageField &&
                    guild.NameText() == Wide(name)) {
                    TypeText(kIntroduction);
                    m_step = 4;
                }
                return false;
            default:
                return edit == Wide(kIntroduction);
        }
    }

private:
    int m_step = 0;
    int m_waited = 0;
};

class GuildPart final : public RoadPart {
    enum Steps {
        kTalk,
        kList,
        kRefused,
        kRefusedClosed,
        kCreate,
        kFounded,
        kMessageView,
        kMessageClosed,
        kEndTalk,
        kCommunityOpen,
        kCommunityClose,
        kHouse,
        kHouseInfo,
        kEnd,
    };

public:
    PartStatus Step(Pilot& pilot, CCharacter&) override {
        switch (At()) {
            case kTalk:
                if (TalkToNpc(pilot, kGuildMasterKind, kGuildMasterTypeId) &&
                    DialogueService<CGuild>() != nullptr) {
                    SayEntries();
                    GoTo(kList);
                    return PartStatus::Running();
                }
                return Late() ? PartStatus::Failed("the guild master's guild window")
                              : PartStatus::Running();
            case kList: {
                CGuild* guild = DialogueService<CGuild>();
                if (guild == nullptr || Late()) {
                    return PartStatus::Failed("the guild window's list of the known guilds");
                }
                if (ListedGuilds() < kKnownGuilds) {
                    return PartStatus::Running();
                }
                pilot.AimAtWorld();
                if (!pilot.ShootOnceSettled(m_frames, "guild-list")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                const GUILD_DATA2* first = guild->RowGuild(0);
                SayF("guild window at %d, %d: %zu guilds, the first %s (rank %u, %u points)",
                     guild->m_nX, guild->m_nY, ListedGuilds(), first != nullptr ? first->name : "?",
                     first != nullptr ? first->ranking : 0, first != nullptr ? first->points : 0);
                m_form.Reset();
                GoTo(kRefused);
                return PartStatus::Running();
            }
            case kRefused:
            case kCreate:
                return FillForm(pilot, At() == kRefused ? kRefusedName : kGuildName);
            case kRefusedClosed: {
                CGuild* guild = DialogueService<CGuild>();
                if (guild == nullptr || Late()) {
                    return PartStatus::Failed("the creation form closed after the refusal");
                }
                if (guild->Mode() != CGuild::kList) {
                    return PartStatus::Running();
                }
                pilot.AimAtWorld();
                if (!pilot.ShootOnceSettled(m_frames, "guild-name-refused")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayF("guild \"%s\" refused by the name check: %s", kRefusedName,
                     g_GameData.m_GuildName == kRefusedName ? "founded all the same"
                                                            : "nothing sent");
                m_form.Reset();
                GoTo(kCreate);
                return PartStatus::Running();
            }
            case kFounded: {
                CGuild* guild = DialogueService<CGuild>();
                CNpcDialogue* dialogue = OpenDialogue();
                if (guild == nullptr || dialogue == nullptr || Late()) {
                    return PartStatus::Failed("the guild founded and listed");
                }
                if (g_GameData.m_GuildName != kGuildName || ListedGuilds() <= kKnownGuilds ||
                    g_GameData.m_GuildPosition != 1 || guild->Mode() != CGuild::kList) {
                    return PartStatus::Running();
                }
                pilot.AimAtWorld();
                if (!pilot.ShootOnceSettled(m_frames, "guild-founded")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayF("guild \"%s\" founded: grade %u, %zu guilds listed", kGuildName,
                     g_GameData.m_GuildPosition, ListedGuilds());
                SayEntries();
                m_waited = 0;
                GoTo(kMessageView);
                return PartStatus::Running();
            }
            case kMessageView:
                return MessageView(pilot);
            case kMessageClosed: {
                CGuild* guild = DialogueService<CGuild>();
                if (guild == nullptr || Late()) {
                    return PartStatus::Failed("the guild's message view to close");
                }
                if (guild->MessageViewOpen()) {
                    if (++m_waited % kRetryFrames == 1) {
                        pilot.Click(guild->MessageViewOkButton());
                    }
                    return PartStatus::Running();
                }
                Pilot::Say("guild message view closed");
                GoTo(kEndTalk);
                return PartStatus::Running();
            }
            case kEndTalk:
                if (EndTalk(pilot)) {
                    GoTo(kCommunityOpen);
                    return PartStatus::Running();
                }
                return Late() ? PartStatus::Failed("the guild master's talk to end")
                              : PartStatus::Running();
            case kCommunityOpen:
                return CommunityGuildTab(pilot);
            case kCommunityClose: {
                CSheetGuildWindow* community = Community();
                if (community == nullptr || Late()) {
                    return PartStatus::Failed("the community window to close");
                }
                if (community->m_bShown != 0) {
                    if (++m_waited % kRetryFrames == 1) {
                        pilot.Click(community->CloseButton());
                    }
                    return PartStatus::Running();
                }
                Pilot::Say("community window closed");
                GoTo(kHouse);
                return PartStatus::Running();
            }
            case kHouse: {
                if (!TalkToNpc(pilot, kGuildHouseKind, kGuildHouseTypeId) ||
                    DialogueService<CEtinManager>() == nullptr) {
                    return Late() ? PartStatus::Failed("the guild house keeper's ranking")
                                  : PartStatus::Running();
                }
                CEtinManager* house = DialogueService<CEtinManager>();
                pilot.AimAtWorld();
                if (!pilot.ShootOnceSettled(m_frames, "guild-ranking")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayEntries();
                SayF("guild ranking at %d, %d: page %d, %zu guilds", house->m_nX, house->m_nY,
                     house->Page(), ListedGuilds());
                GoTo(kHouseInfo);
                return PartStatus::Running();
            }
            case kHouseInfo: {
                CEtinManager* house = DialogueService<CEtinManager>();
                CNpcDialogue* dialogue = OpenDialogue();
                if (house == nullptr || dialogue == nullptr || Late()) {
                    return PartStatus::Failed("the guild house's service page");
                }
                if (house->Page() != CEtinManager::kInfoPage) {
                    if (++m_waited % kRetryFrames == 1 && Usable(*dialogue, kHouseInfoButton)) {
                        pilot.Click(dialogue->m_Buttons[kHouseInfoButton]);
                    }
                    return PartStatus::Running();
                }
                pilot.AimAtWorld();
                if (!pilot.ShootOnceSettled(m_frames, "guild-house")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayF("guild house page: etin %u, free %u, tied %u", g_GameData.m_GuildValue23,
                     house->Etin().available, house->Etin().tied);
                GoTo(kEnd);
                return PartStatus::Running();
            }
            default:
                if (EndTalk(pilot)) {
                    pilot.AimAtWorld();
                    Pilot::Say("the guild house keeper's talk ended");
                    return PartStatus::Passed();
                }
                return Late() ? PartStatus::Failed("the guild house keeper's talk to end")
                              : PartStatus::Running();
        }
    }

private:
    // The creation form filled in with the name, pictured when it is the name the check takes,
    // and sent by its OK.
    PartStatus FillForm(Pilot& pilot, const char* name) {
        CGuild* guild = DialogueService<CGuild>();
        CNpcDialogue* dialogue = OpenDialogue();
        if (guild == nullptr || dialogue == nullptr || Late()) {
            return PartStatus::Failed(std::string("the creation form filled in with \"") + name +
                                      "\"");
        }
        if (!m_form.Step(pilot, *dialogue, *guild, name)) {
            return PartStatus::Running();
        }
        if (At() == kCreate && !pilot.ShootOnceSettled(m_frames, "guild-create")) {
            return PartStatus::Running();
        }
        m_frames = 0;
        SayF("creation form: name \"%s\", introduction \"%s\"", Narrow(guild->NameText()).c_str(),
             Narrow(g_Input.m_IMEEdit.GetText()).c_str());
        pilot.Click(guild->CreateOkButton());
        GoTo(At() == kRefused ? kRefusedClosed : kFounded);
        return PartStatus::Running();
    }

    // The player's guild chosen in the list and its message view opened by the view's button.
    PartStatus MessageView(Pilot& pilot) {
        CGuild* guild = DialogueService<CGuild>();
        if (guild == nullptr || Late()) {
            return PartStatus::Failed("the guild's message view");
        }
        if (guild->MessageViewOpen()) {
            pilot.AimAtWorld();
            if (!pilot.ShootOnceSettled(m_frames, "guild-message")) {
                return PartStatus::Running();
            }
            m_frames = 0;
            const GUILD_DATA2* chosen = g_GameData.m_GuildRankMap.Find(guild->SelectedGuild());
            SayF("guild message view of %s: \"%s\"", chosen != nullptr ? chosen->name : "?",
                 chosen != nullptr ? Narrow(chosen->notice).c_str() : "");
            m_waited = 0;
            GoTo(kMessageClosed);
            return PartStatus::Running();
        }
        const GUILD_DATA2* own = nullptr;
        int row = 0;
        for (; row < CGuild::kVisibleRows; ++row) {
            own = guild->RowGuild(row);
            if (own == nullptr || std::string(own->name) == kGuildName) {
                break;
            }
        }
        if (own == nullptr) {
            return PartStatus::Failed("the player's guild in the guild window's rows");
        }
        if (guild->SelectedGuild() != own->guildId) {
            if (++m_waited % kRetryFrames == 1) {
                m_pressing = true;
            }
            if (m_pressing &&
                pilot.PointThenPress({guild->m_nX + kRowPointX,
                                      guild->m_nY + kFirstRowY + kRowStep * row + kRowPointY},
                                     false)) {
                m_pressing = false;
            }
            return PartStatus::Running();
        }
        if (++m_waited % kRetryFrames == 1 && guild->MessageViewButton().m_bEnabled != 0) {
            pilot.Click(guild->MessageViewButton());
        }
        return PartStatus::Running();
    }

    // The community window opened by its key on the guild tab, which shows the player's guild.
    PartStatus CommunityGuildTab(Pilot& pilot) {
        CSheetGuildWindow* community = Community();
        if (community == nullptr || Late()) {
            return PartStatus::Failed("the community window's guild tab with the guild");
        }
        if (!m_toggle.Reach(pilot, community->m_bShown != 0, true, kCommunityBinding)) {
            return PartStatus::Running();
        }
        if (community->CurrentTab() != CSheetGuildWindow::kTabGuild ||
            g_GameData.m_GuildUsers.Size() == 0) {
            return PartStatus::Running();
        }
        // The grade panel hangs right of the window: the window is dragged left until the panel
        // is on the screen.
        const int32_t room = g_nScreenWidth - kGradePanelRight;
        if (community->m_nX > room || m_dragging) {
            const plat::PointerPosition from{community->m_nX + kTitleGrabX,
                                             community->m_nY + kTitleGrabY};
            if (!m_dragging) {
                m_dragFrom = from;
                m_dragging = true;
            }
            if (m_drag.Step(pilot, m_dragFrom,
                            {m_dragFrom.x - (m_dragFrom.x - kTitleGrabX - room), m_dragFrom.y})) {
                m_dragging = false;
            }
            return PartStatus::Running();
        }
        pilot.AimAtWorld();
        if (!pilot.ShootOnceSettled(m_frames, "community-guild")) {
            return PartStatus::Running();
        }
        m_frames = 0;
        const GUILDUSER_DATA* first = g_GameData.m_GuildUsers.GetAt(0);
        SayF("community window at %d, %d on the guild tab: %zu members, the first %s (grade %u)",
             community->m_nX, community->m_nY, g_GameData.m_GuildUsers.Size(),
             first != nullptr ? first->name : "?", first != nullptr ? first->position : 0);
        m_waited = 0;
        GoTo(kCommunityClose);
        return PartStatus::Running();
    }

    FormFilling m_form;
    KeyToggle m_toggle;
    ItemDrag m_drag;
    plat::PointerPosition m_dragFrom;
    bool m_dragging = false;
    bool m_pressing = false;
    int m_frames = 0;
    int m_waited = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeGuildPart() {
    return std::make_unique<GuildPart>();
}

}  // namespace velmor::demopilot
