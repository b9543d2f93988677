// The target pop-up menu: opened on request (a right click in the world, the own status bar, a
// party or union member) and its chosen command carried out.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "app/render/cursor.h"
#include "net/requests/chat_social_requests.h"
#include "net/requests/party_guild_requests.h"
#include "net/requests/world_requests.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/target_popup_menu.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

// Closes the menu without running a command.
constexpr int32_t kMenuOutside = 999;
// The menu has used the input but stays open, with no command chosen yet.
constexpr int32_t kMenuKeep = 1000;
constexpr float kInspectReach = 3.0f;

// The callers hand the result to HoldWindow and then look the menu up again, so a menu that could
// not be made is caught there.
std::unique_ptr<CTargetPopupMenu> MakeMenu() {
    return CWindowCreators::Get().CreateAs<CTargetPopupMenu>(WindowClass::TargetPopupMenu);
}

// The target in the world and of the player's country.
CCharacter* CountryFellow(uint32_t target) {
    // Null is an ordinary answer here: the target may not be in the world at the moment. Callers
    // use it to leave out a chat line or to hold back a request.
    CCharacter* character = g_WorldMgr.FindCharacter(target);
    if (character == nullptr || character->country != g_GameData.m_CharCountry) {
        return nullptr;
    }
    return character;
}

// The character's name into the chat's player-name parameter, then the message.
void NameLine(const CCharacter& character, int32_t id, int32_t colour, int32_t type) {
    // The parameter is shared by all messages, so it must be filled right before the line is
    // added.
    CopyAnsiToWide(character.name.c_str(), g_MsgParams.ParamP);
    AddSystemChatLine(id, colour, type);
}

// The value for each division tick box, by index: box 0 stands for 1, box 1 for 2, box 2 for 4.
// EditUnion turns a type into ticks and RunUnionWindowResult turns a tick into a type, so both
// depend on this order.
constexpr uint32_t kDivisionTypes[3] = {1, 2, 4};
constexpr int32_t kUnionLeaderRole = 0;
constexpr int32_t kUnionMemberRole = 2;
// Lies outside 0 to 29, so the range test in RunUnionWindowResult refuses it as a picked slot.
constexpr int32_t kNoSlot = -1;
constexpr int32_t kUnionSlots = 30;

// The union member at a slot; null for an empty slot or none.
const PARTY_DATA* UnionMemberAt(int32_t slot) {
    // The range is tested before the cast, as -1 would turn into a huge unsigned key.
    if (slot < 0 || slot >= kUnionSlots) {
        return nullptr;
    }
    return g_GameData.m_PartyMap.Find(static_cast<unsigned long>(slot));
}

// The union member in the slot last clicked in a union window; null when it is empty.
const PARTY_DATA* SelectedUnionMember() {
    // The slot is read when the command runs, so the union commands follow the current selection
    // and not the target id stored in the menu.
    return UnionMemberAt(g_GameData.m_UnionSelectedSlot);
}

}  // namespace

bool CWindowManager::AreRivalGuildMasters(uint32_t firstId, uint32_t secondId) {
    (void)secondId;  // the player: the rule compares the character with the player's own
    const CCharacter* character = g_WorldMgr.FindCharacter(firstId);
    return character != nullptr && IsRivalGuildMaster(*character);
}

// Only notes the wish. The menu is made when ProcessTargetMenu next runs, at the place the cursor
// has by then.
void CWindowManager::OpenPlayerMenu(uint32_t characterId) {
    g_GameData.m_TargetMenuTarget = characterId;
    g_GameData.m_TargetMenuRequest = 1;
}

// The request has three states: 0 for no menu, 1 for asked for, 2 for open. Deleting the window
// and going back to 0 belong together, or the state would claim a menu that is gone.
void CWindowManager::CloseTargetMenu() {
    DeleteWindow(WindowClass::TargetPopupMenu);
    g_GameData.m_TargetMenuRequest = 0;
}

int32_t CWindowManager::ProcessTargetMenu() {
    CGameData& game = g_GameData;
    if (Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu)) {
        const int32_t r = Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu)->Update();
        // A negative result means nothing was chosen. The input is kept only if the menu holds the
        // mouse; otherwise control falls through, and a waiting request can still be served.
        if (r < 0) {
            if (Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu)->IsCapturingMouse()) {
                return 1;
            }
        } else if (r == kMenuKeep) {
            return 1;
        } else {
            // The target is copied out first, since closing the menu below destroys the window
            // that holds it.
            const uint32_t target =
                Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu)->m_nTargetId;
            if (r != kMenuOutside) {
                RunMenuCommand(r, target);
            }
            CloseTargetMenu();
            return 1;
        }
    }
    if (game.m_TargetMenuRequest == 1) {
        HoldWindow(WindowClass::TargetPopupMenu, MakeMenu());
        bool opened = false;
        if (Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu)) {
            // The offset places the menu's origin a little up and left of the cursor: a cursor at
            // 200, 150 gives 190, 140.
            const int32_t x = g_Cursor.m_nX - 10;
            const int32_t y = g_Cursor.m_nY - 10;
            // Inside a union the menu is opened by kind 3 and told whether the group window shows;
            // outside one it is opened for the target alone.
            opened = game.m_InUnion != 0 ? Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu)
                                               ->OpenByKind(3, game.m_UnionGroupShown,
                                                            game.m_TargetMenuTarget, x, y)
                                         : Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu)
                                               ->OpenForTarget(game.m_TargetMenuTarget, 0, x, y);
        }
        // State 2 keeps the menu from being made anew on the next frame. If it did not open,
        // closing resets the request, so the attempt is not repeated on each frame.
        if (opened) {
            game.m_TargetMenuRequest = 2;
        } else {
            CloseTargetMenu();
        }
    }
    // Opening a menu does not use up the input, so the windows after this step still get it in the
    // same frame.
    return 0;
}

// Skips the request and opens at once with the player's own id, then sets state 2 itself, just as
// a served request would.
void CWindowManager::OpenSelfMenu() {
    HoldWindow(WindowClass::TargetPopupMenu, MakeMenu());
    if (Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu) &&
        Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu)
            ->OpenByKind(1, g_GameData.m_UnionGroupShown, g_GameData.m_CharId, g_Cursor.m_nX - 10,
                         g_Cursor.m_nY - 10)) {
        g_GameData.m_TargetMenuRequest = 2;
    } else {
        CloseTargetMenu();
    }
}

// The selection is read from the bar before the menu is made; without a bar the menu gets -1.
void CWindowManager::OpenPartyMemberMenu() {
    // The member the bar's right click selected.
    const int32_t member = Find<CPartyBar>(WindowClass::PartyMiniBar)
                               ? Find<CPartyBar>(WindowClass::PartyMiniBar)->m_nSelected
                               : -1;
    HoldWindow(WindowClass::TargetPopupMenu, MakeMenu());
    if (Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu) &&
        Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu)
            ->OpenForPartyMember(member, g_Cursor.m_nX - 10, g_Cursor.m_nY - 10)) {
        g_GameData.m_TargetMenuRequest = 2;
    } else {
        CloseTargetMenu();
    }
}

// Several commands have two numbers that lead to the same action, and an unknown number does
// nothing. The chat lines are added as soon as the request is sent, so they report the asking and
// not the server's answer.
void CWindowManager::RunMenuCommand(int32_t command, uint32_t target) {
    CGameData& game = g_GameData;
    switch (command) {
        case 0:
            // The invitation goes out in any case; only the chat line needs the target to be found
            // in the world and of the same country.
            SendParty_Invite(target);
            if (CCharacter* fellow = CountryFellow(target)) {
                NameLine(*fellow, 203, 24, 7);
            }
            break;
        case 1:
            SendParty_Expel(target);
            if (CCharacter* fellow = CountryFellow(target)) {
                NameLine(*fellow, 301, 24, 7);
            }
            break;
        case 2:
            SendParty_ChangeLeader(target);
            if (CCharacter* fellow = CountryFellow(target)) {
                NameLine(*fellow, 302, 24, 7);
            }
            break;
        case 3:
            SendParty_Leave();
            AddSystemChatLine(358, 24, 7);
            break;
        case 4:
        case 5090:
            // The request is held back while a UI mode is on.
            if (game.m_UIMode == 0) {
                SendSelfShopView_Open(target);
            }
            break;
        case 5:
        case 5091:
            SendTrade_Request(target);
            if (CCharacter* fellow = CountryFellow(target)) {
                NameLine(*fellow, 209, 24, 5);
            }
            break;
        case 6:
        case 5008:
            // The target only has to be in the world; unlike the next command, its country does
            // not matter.
            if (g_WorldMgr.FindCharacter(target) != nullptr) {
                SendDuel_Request(target);
            }
            break;
        case 7:
            if (CountryFellow(target) != nullptr) {
                SendGroup25_Request(target);
            }
            break;
        case 8:
        case 5366: {
            // Three characters take part: the request names the menu's target, while the line of
            // sight is measured from the player to the currently selected target. If one of them
            // is not found, nothing is sent.
            CCharacter* own = g_WorldMgr.myCharacter;
            CCharacter* ownTarget = g_GameData.m_TargetIdNow != kNoObject
                                        ? g_WorldMgr.FindCharacter(g_GameData.m_TargetIdNow)
                                        : nullptr;
            if (CountryFellow(target) != nullptr && own != nullptr && ownTarget != nullptr &&
                g_WorldMgr.CheckLineOfSight(own->position[0], own->position[1], own->position[2],
                                            ownTarget->position[0], ownTarget->position[1],
                                            ownTarget->position[2]) != 0) {
                SendWorld_Op021D(target);
            }
            break;
        }
        case 9:
        case 5421: {
            // The old inspection window goes first, so it is closed even if the new inspection is
            // refused.
            DeleteWindow(WindowClass::CharItemInfo);
            // The inspected character is the currently selected target and not the one the menu
            // was opened for.
            CCharacter* ownTarget = g_WorldMgr.FindCharacter(g_GameData.m_TargetIdNow);
            CCharacter* own = g_WorldMgr.myCharacter;
            if (ownTarget == nullptr || own == nullptr) {
                break;
            }
            game.m_InspectedId = ownTarget->objectId;
            const float dx = own->position[0] - ownTarget->position[0];
            const float dy = own->position[1] - ownTarget->position[1];
            const float dz = own->position[2] - ownTarget->position[2];
            // The straight distance in all three axes counts, and the limit itself is still
            // allowed: an offset of 2, 2, 1 gives exactly 3 and passes, while 2, 2, 2 gives about
            // 3.46 and brings the message instead.
            if (std::sqrt(dx * dx + dy * dy + dz * dz) > kInspectReach) {
                AddSystemChatLine(233, 33, 5);
            } else {
                SendChar_RequestOp0307(ownTarget->objectId);
            }
            break;
        }
        case 100: {
            if (!Find<CChat>(WindowClass::Chat)) {
                break;
            }
            // The party list supplies the name of a member who is not in the world at present. If
            // the character is found there as well, its name is written over this one.
            for (size_t i = 0; i < game.m_PartyList.Size(); ++i) {
                const PARTY_DATA* member = game.m_PartyList.GetAt(i);
                if (member != nullptr && member->memberId == target) {
                    CopyAnsiToWide(member->name, Find<CChat>(WindowClass::Chat)->m_WhisperName);
                }
            }
            if (CCharacter* fellow = CountryFellow(target)) {
                CopyAnsiToWide(fellow->name.c_str(), Find<CChat>(WindowClass::Chat)->m_WhisperName);
            }
            // The whisper flag is set before the input line opens, so the line starts out as a
            // whisper.
            Find<CChat>(WindowClass::Chat)->m_bWhisper = 1;
            Find<CChat>(WindowClass::Chat)->BeginInput();
            break;
        }
        case 6500: StartUnionFromParty(); break;
        case 6501: SendUnionParty_Leave(); break;
        case 6502: SendUnionParty_Break(); break;
        case 6503: EditUnion(); break;
        case 6504: game.m_UnionGroupShown = 1; break;
        case 6505: game.m_UnionGroupShown = 0; break;
        // First half of moving a member: the slot is only remembered here. Result 3 in
        // RunUnionWindowResult later pairs it with the slot selected by then.
        case 6506: game.m_UnionPickedSlot = game.m_UnionSelectedSlot; break;
        case 6507:
        case 6508:
        case 6509:
        case 6510:
            // All four commands act on the selected slot and do nothing when it is empty.
            if (const PARTY_DATA* member = SelectedUnionMember()) {
                if (command == 6507) {
                    SendUnionParty_ChangeLeader(member->memberId);
                } else if (command == 6508) {
                    SendUnionParty_ChangeSubLeader(member->memberId);
                } else if (command == 6509) {
                    SendUnionParty_Expel(member->memberId);
                } else if (Find<CChat>(WindowClass::Chat)) {
                    // The copy is zeroed and one byte longer than the field, so it ends in a zero
                    // even if the name fills the whole field.
                    char name[sizeof member->name + 1] = {};
                    std::memcpy(name, member->name, sizeof member->name);
                    Find<CChat>(WindowClass::Chat)->BeginWhisper(name);
                }
            }
            break;
        case 6513:
            SendUnionParty_Request(target);
            if (CCharacter* fellow = CountryFellow(target)) {
                NameLine(*fellow, 203, 24, 7);
            }
            break;
        default:
            break;
    }
}

// ---- The union windows ----

void CWindowManager::StartUnionFromParty() {
    // Only a local copy is made, and nothing is sent yet. Confirming the settings window sends the
    // creation; cancelling it empties the copied map again.
    g_GameData.CopyPartyIntoUnion();
    CUnionPartySet* setUp = Find<CUnionPartySet>(WindowClass::UnionPartySet);
    if (setUp == nullptr) {
        return;
    }
    // No division is preset, so the player has to tick one; confirming without it brings up the
    // notice box.
    std::fill(std::begin(setUp->m_DivisionTicked), std::end(setUp->m_DivisionTicked), 0);
    setUp->m_AutoJoinTicked = 0;
    setUp->m_ListTicked = 1;
    if (Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole)) {
        // The list window keeps its alpha as a fraction and the slider shows it in hundredths: 0.5
        // becomes 50. Result 6 in RunUnionWindowResult converts it back.
        setUp->m_fAlphaSlider =
            Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole)->m_fAlpha * 100.0f;
    }
    g_GameData.m_UnionSetUpShown = 1;
    BringToFront(setUp);
}

// Opens the same settings window as StartUnionFromParty, but filled from the union as it stands
// instead of from defaults.
void CWindowManager::EditUnion() {
    const CGameData& game = g_GameData;
    CUnionPartySet* setUp = Find<CUnionPartySet>(WindowClass::UnionPartySet);
    if (setUp == nullptr) {
        return;
    }
    for (size_t i = 0; i < std::size(kDivisionTypes); ++i) {
        // At most one box gets ticked: type 2 gives 0, 1, 0, and a type not in the table leaves
        // all of them empty.
        setUp->m_DivisionTicked[i] = game.m_UnionDivType == kDivisionTypes[i] ? 1 : 0;
    }
    setUp->m_AutoJoinTicked = game.m_UnionAutoJoin != 0 ? 1 : 0;
    setUp->m_ListTicked = game.m_UnionWindowVisible != 0 ? 1 : 0;
    if (Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole)) {
        // The slider changes the alpha at once, so the starting value is saved here for a cancel
        // to restore.
        Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole)->m_fSavedAlpha =
            Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole)->m_fAlpha;
        setUp->m_fAlphaSlider =
            Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole)->m_fAlpha * 100.0f;
    }
    g_GameData.m_UnionSetUpShown = 1;
    BringToFront(setUp);
}

void CWindowManager::OpenUnionMemberMenu() {
    CGameData& game = g_GameData;
    const PARTY_DATA* member = SelectedUnionMember();
    // An empty slot still opens the menu for the other roles, with 0 as the member id; a plain
    // member gets none.
    if (member == nullptr && game.m_UnionRole == kUnionMemberRole) {
        return;
    }
    HoldWindow(WindowClass::TargetPopupMenu, MakeMenu());
    if (Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu) &&
        Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu)
            ->OpenByKind(2, game.m_UnionGroupShown, member != nullptr ? member->memberId : 0,
                         g_Cursor.m_nX - 10, g_Cursor.m_nY - 10)) {
        game.m_TargetMenuRequest = 2;
    } else {
        CloseTargetMenu();
    }
}

// Results 2 and 3 are accepted from both union windows, 4 to 6 from the settings window only. The
// return value tells ProcessZOrderWindows whether the input was taken, and it is false only when
// the notice box was raised.
bool CWindowManager::RunUnionWindowResult(const CWindow* window, int32_t r) {
    CGameData& game = g_GameData;
    // The null test matters because a window that does not exist is looked up as null and would
    // otherwise match a null argument.
    const bool setUpWindow =
        window != nullptr && window == Find<CUnionPartySet>(WindowClass::UnionPartySet);
    const bool listWindow =
        window != nullptr && window == Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole);
    if (!setUpWindow && !listWindow) {
        return true;
    }
    if (r == 2) {
        OpenUnionMemberMenu();
    } else if (r == 3) {
        // The settings window moves between any two slots; the overview only when one of them
        // holds a member.
        const int32_t picked = game.m_UnionPickedSlot;
        const int32_t selected = game.m_UnionSelectedSlot;
        // Both slots must lie in 0 to 29 and differ: 4 and 9 pass, while 4 and 4, or -1 and 9, do
        // not and cancel the move.
        const bool valid = picked >= 0 && picked < kUnionSlots && selected >= 0 &&
                           selected < kUnionSlots && picked != selected;
        if (valid && (setUpWindow || UnionMemberAt(picked) != nullptr ||
                      UnionMemberAt(selected) != nullptr)) {
            SendUnionParty_ChangeGroup(static_cast<uint32_t>(picked),
                                       static_cast<uint32_t>(selected));
        } else {
            game.m_UnionPickedSlot = kNoSlot;
        }
    } else if (!setUpWindow) {
        return true;
    } else if (r == 4) {
        // Safe to dereference, as this branch is reached only when the lookup above matched a
        // window that is not null.
        CUnionPartySet& setUp = *Find<CUnionPartySet>(WindowClass::UnionPartySet);
        // Division and auto-join are sent only by a union's leader or by someone about to create
        // one. Anyone else skips to the local part below, which applies the list setting and
        // closes the window.
        if (game.m_InUnion == 0 || game.m_UnionRole == kUnionLeaderRole) {
            // The first ticked box decides: with only the third ticked, the index is 2 and the
            // type 4.
            const auto ticked = std::find_if(std::begin(setUp.m_DivisionTicked),
                                             std::end(setUp.m_DivisionTicked),
                                             [](uint8_t box) { return box != 0; });
            if (ticked == std::end(setUp.m_DivisionTicked)) {
                if (m_pUnionNoticeBox != nullptr) {
                    ModalMessageBox::Delete(m_pUnionNoticeBox);
                }
                m_pUnionNoticeBox = new ModalMessageBox(0, 0, GetMsg(6511), 0);
                // Leaves before the window is hidden, so the player can tick a division and
                // confirm again.
                return false;
            }
            const uint32_t type = kDivisionTypes[ticked - std::begin(setUp.m_DivisionTicked)];
            const uint8_t autoJoin = setUp.m_AutoJoinTicked != 0 ? 1 : 0;
            // An existing union is sent only the settings that differ from the current ones; a new
            // one gets both in a single request.
            if (game.m_InUnion != 0) {
                if (type != game.m_UnionDivType) {
                    SendUnionParty_SetDivType(type);
                }
                if (autoJoin != game.m_UnionAutoJoin) {
                    SendUnionParty_SetAutoJoin(autoJoin);
                }
            } else {
                SendUnionParty_Create(autoJoin, type);
            }
        }
        game.m_UnionWindowVisible = setUp.m_ListTicked != 0 ? 1 : 0;
        if (Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole)) {
            Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole)->SaveSettings();
        }
        game.m_UnionSetUpShown = 0;
    } else if (r == 5) {
        game.m_UnionSetUpShown = 0;
        if (game.m_InUnion != 0) {
            // Undoes whatever the slider changed since EditUnion saved the alpha.
            if (Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole)) {
                Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole)->m_fAlpha =
                    Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole)->m_fSavedAlpha;
            }
        } else {
            // Drops the party copy that StartUnionFromParty made, so no members remain in the map
            // without a union.
            game.m_PartyMap.RemoveAll();
        }
    } else if (r == 6 && Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole)) {
        // Applied while the settings window is still open, so the effect shows at once: a slider
        // at 35 gives an alpha of 0.35.
        Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole)->m_fAlpha =
            Find<CUnionPartySet>(WindowClass::UnionPartySet)->m_fAlphaSlider / 100.0f;
    }
    return true;
}
