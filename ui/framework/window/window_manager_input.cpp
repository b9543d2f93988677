// The window framework's share of the frame's input: modal boxes first, then the per-frame
// bookkeeping, the prompts, the slot-bar drags, the windows in z-order from the front, the
// lazily made party and war windows, and last the hot keys. The first step that takes the input
// ends the routing; the world then ignores the mouse and keyboard for this frame.

#include <cstring>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/settings/settings.h"
#include "app/sound/sound_manager.h"
#include "net/requests/world_requests.h"
#include "platform/core/clock.h"
#include "platform/core/ini_file.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/window_manager.h"
#include "ui/social/news_ticker.h"
#include "ui/item/item_expiry.h"
#include "world/entity/character.h"
#include "world/world_input.h"
#include "world/world_mgr.h"

namespace {

// An index into the OPTION.KEY table of the settings, not a key code, so a rebound key is followed
// without a change here.
constexpr int kCloseKey = 19;
// The value the drag fields of the item, skill and behaviour sheets hold while nothing is being
// dragged; ProcessEscape tests for it and writes it back.
constexpr int kNoSelection = 255;
constexpr int32_t kDeadLifeState = 2;

bool CloseKeyPressed() {
    return IsKeyPressed(g_Input.m_pKeyboard, g_Settings.OPTION.KEY[kCloseKey]);
}

// The deadline lies before now (32-bit wrapping difference).
bool Passed(uint32_t deadline, uint32_t now) {
    // The difference is taken unsigned and then read as signed, so a wrapped clock still compares
    // correctly: with now 0xFFFFFFF0 and deadline 5 it is 21, not yet passed. An equal deadline
    // has not passed either. The two times must lie less than 2^31 ms apart.
    return static_cast<int32_t>(deadline - now) < 0;
}

// All four edges count as inside: a window at x 10 with width 100 accepts 10 and 110 alike.
bool MouseInside(const CWindow& window) {
    const int32_t x = g_Cursor.m_nX;
    const int32_t y = g_Cursor.m_nY;
    return x >= window.m_nX && x <= window.m_nX + window.m_nWidth && y >= window.m_nY &&
           y <= window.m_nY + window.m_nHeight;
}

bool Shown(const CWindow* window) {
    return window != nullptr && window->m_bShown != 0;
}

}  // namespace

bool CWindowManager::ProcessInput() {
    return ProcessInputRouting() == 1;
}

void CWindowManager::ResetCursorKind() {
    g_Cursor.m_nKind = kCursorNormal;
}

// Returns 1 as soon as a step takes the input, so the steps below it do not run in that frame.
// Moving a step up or down therefore changes which window wins a click.
int32_t CWindowManager::ProcessInputRouting() {
    UpdateNewsTicker();
    CGameData& game = g_GameData;
    const uint32_t now = plat::Milliseconds();

    // The timed message: a new request replaces an open box; the box blocks nothing until it is
    // answered or its time is up.
    if (game.m_TimedMsgShown == 1) {
        // The old box is deleted before the pointer is overwritten, since nothing else here would
        // still refer to it.
        if (m_pTimedMessageBox != nullptr) {
            ModalMessageBox::Delete(m_pTimedMessageBox);
        }
        m_pTimedMessageBox = new ModalMessageBox(0, 0, game.m_TimedMsgText, 0);
        // Clearing the request here builds the box once; left at 1, it would be rebuilt on each
        // frame.
        game.m_TimedMsgShown = 0;
    }
    if (m_pTimedMessageBox != nullptr) {
        // A request has to set m_TimedMsgEnd along with its text. With the end still 0 and now at
        // 5000 the difference is -5000, and the box would close in the same frame it opened.
        if (m_pTimedMessageBox->Update() != 0 || Passed(game.m_TimedMsgEnd, now)) {
            game.m_TimedMsgShown = 0;
            std::memset(game.m_TimedMsgText, 0, sizeof game.m_TimedMsgText);
            game.m_TimedMsgEnd = 0;
            ModalMessageBox::Delete(m_pTimedMessageBox);
            return 1;
        }
    }

    CCharacter* own = g_WorldMgr.myCharacter;
    // This repeats on each frame the state lasts, ahead of the window steps, so that they already
    // see mode 0 and the transient windows closed.
    if (own != nullptr && own->motionLock == kDeadLifeState) {
        game.m_UIMode = 0;
        if (Find<CChat>(WindowClass::Chat) && Find(WindowClass::CharacterChgSex)) {
            Find<CChat>(WindowClass::Chat)->SetOption(0);
        }
        CloseTransientWindows();
    }
    // The kind falls back to normal before the windows run, so one set later in the frame holds
    // until the next reset.
    ResetCursorKind();

    // One second of world time per step, however long the frame took.
    if (now - m_nWorldClockTick > 1000) {
        ++game.m_WorldTime.seconds;
        SplitWorldTime(game.m_WorldTime);
        m_nWorldClockTick = now;
    }

    // Timed items about to run out warn the player.
    CheckItemExpiryWarnings();

    UpdateOverlays();
    UpdateBuffIcons();
    // The return inside skips everything below, so the chat and experience windows get their
    // update here and keep running while the prompt holds the input.
    if (UpdateDeathPrompt() != 0) {
        if (Find<CChat>(WindowClass::Chat)) {
            Find<CChat>(WindowClass::Chat)->Update();
        }
        if (Find<CExp>(WindowClass::Exp)) {
            Find<CExp>(WindowClass::Exp)->Update();
        }
        return 1;
    }
    DeliverSlotNotices();

    // These four run ahead of the z-order. Only a result of exactly 1 ends the routing; any other
    // value lets the next window have its turn.
    for (CWindow* window :
         {Find(WindowClass::ItemDetailedView), Find(WindowClass::SlotEffect),
          static_cast<CWindow*>(Find<CPerfectRapisianMix>(WindowClass::PerfectRapisianMix)),
          static_cast<CWindow*>(Find<CConvertGeneExp>(WindowClass::ConvertGeneExp))}) {
        if (window != nullptr && window->Update() == 1) {
            return 1;
        }
    }
    if (Find<CDyeing>(WindowClass::Dyeing)) {
        const int r = Find<CDyeing>(WindowClass::Dyeing)->Update();
        // Result 4 means the window used the input and stays. Result 5 means it is finished: the
        // UI mode goes back to 0 and the window is deleted. Other results let the routing go on.
        // The ChaoticSquare step below follows the same pattern.
        if (r == 4) {
            return 1;
        }
        if (r == 5) {
            game.m_UIMode = 0;
            DeleteNoticed(WindowClass::Dyeing, kNoticeDyeing);
            return 1;
        }
    }
    if (Find<CChaoticSquare>(WindowClass::ChaoticSquare)) {
        const int r = Find<CChaoticSquare>(WindowClass::ChaoticSquare)->Update();
        if (r == 4) {
            return 1;
        }
        if (r == 5) {
            game.m_UIMode = 0;
            DeleteNoticed(WindowClass::ChaoticSquare, kNoticeFusion);
            return 1;
        }
    }
    // This box is made by RunUnionWindowResult when no division is ticked. Unlike the timed
    // message it blocks all later steps for as long as it exists, answered or not.
    if (m_pUnionNoticeBox != nullptr) {
        if (m_pUnionNoticeBox->Update() != 0) {
            ModalMessageBox::Delete(m_pUnionNoticeBox);
        }
        return 1;
    }

    // Tutorial tips.
    if (Find<CTutorial>(WindowClass::Tutorial)) {
        const int r = Find<CTutorial>(WindowClass::Tutorial)->Update();
        if (r == 2) {
            // The kind is read before DeleteWindow, because the window that holds it is gone
            // afterwards. Kind 7 notifies with 0 and kind 8 with 5; other kinds close without a
            // notification.
            const int32_t kind = Find<CTutorial>(WindowClass::Tutorial)->m_nKind;
            const auto& notify = GetWindowManagerHooks().notifyQuestAction;
            if ((kind == 7 || kind == 8) && notify) {
                notify(kind == 7 ? 0 : 5);
            }
            DeleteWindow(WindowClass::Tutorial);
            return 1;
        }
        if (r != 0) {
            return 1;
        }
    } else {
        // Tips are considered only while no tutorial window exists. The mouse tip comes before the
        // movement tip, and a requested tip waits until both of those settings are 0.
        const TutorialSettings& tips = g_Settings.TUTORIAL;
        const auto open = [this](int32_t kind) {
            MakeWindow<CTutorial>(WindowClass::Tutorial, kind);
        };
        if (tips.MOUSE != 0) {
            open(0);
        } else if (tips.MOVE != 0) {
            open(1);
        } else if (game.m_TipRequest != 0) {
            // The request is used up before the tip opens, so one request gives one tip.
            game.m_TipRequest = 0;
            open(6);
        } else {
            if (Shown(Find<CSheetSkill>(WindowClass::SheetSkill)) && tips.SKILL != 0) {
                open(2);
            }
            if (Shown(Find<CSheetItem>(WindowClass::SheetItem)) && tips.ITEM != 0) {
                open(5);
            }
            if (Shown(Find<CSheetQuest>(WindowClass::SheetQuest)) && tips.QUEST != 0) {
                open(3);
            }
        }
    }

    // The steps below use these windows without testing for null: the bars right here, the item,
    // skill and behaviour sheets in ProcessEscape. Until all of them exist the routing stops and
    // leaves the input to the world.
    if (!QuickSlotBar(0) || !QuickSlotBar(1) || !QuickSlotBar(2) ||
        !Find<CRevolverSlot>(WindowClass::RevolverSlot) ||
        !Find<CQuickPotionSlot>(WindowClass::QuickPotionSlot) ||
        !Find<CSheetItem>(WindowClass::SheetItem) || !Find<CSheetSkill>(WindowClass::SheetSkill) ||
        !Find<CSheetSub>(WindowClass::SheetSub) || !Find<CWarModeChooser>(WindowClass::WarMode)) {
        return 0;
    }
    // The bars form a chain: bar 0 says whether bar 1 shows, and bar 1 whether bar 2 does. While
    // bar 0 is hidden the flags of the others are left as they are.
    if (QuickSlotBar(0)->m_bShown != 0) {
        QuickSlotBar(1)->m_bShown = QuickSlotBar(0)->m_NextBarShown;
        QuickSlotBar(2)->m_bShown = QuickSlotBar(1)->m_NextBarShown;
    }

    // Cleared before the key is looked at, so it speaks for this frame only. ProcessEscape can set
    // it and still return 0, for instance after leaving a UI mode, and then the flag is what
    // records that the key did something.
    m_bEscapeHandled = 0;
    if (CloseKeyPressed()) {
        if (ProcessEscape() == 1) {
            return 1;
        }
    }
    if (ProcessUIMode() == 1) {
        return 1;
    }
    if (ProcessSlotBarDrags() == 1) {
        return 1;
    }
    // The menu comes before the windows in z-order, so a click on an open menu is not taken by a
    // window underneath it.
    if (ProcessTargetMenu() == 1) {
        return 1;
    }
    if (Find<CGuildRankMini>(WindowClass::GuildRankMini)) {
        const int r = Find<CGuildRankMini>(WindowClass::GuildRankMini)->Update();
        // Result 2 hides the window without deleting it, so it can be shown again as it was.
        if (r == 2) {
            Find<CGuildRankMini>(WindowClass::GuildRankMini)->m_bShown = 0;
            return 1;
        }
        if (r != 0) {
            return 1;
        }
    }
    if (Find<CShop>(WindowClass::Shop) && Find<CShop>(WindowClass::Shop)->m_bShown != 0 &&
        Find<CShop>(WindowClass::Shop)->Update() == 1) {
        BringToFront(Find<CShop>(WindowClass::Shop));
        return 1;
    }
    if (ProcessZOrderWindows() == 1) {
        return 1;
    }

    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    // These three are shown by flags in the game data, and the pointer resting on one is enough to
    // keep the input, even when its own update reported nothing.
    if ((game.m_UnionGroupShown != 0 && Find<CUnionPartyGroup>(WindowClass::UnionPartyGroup) &&
         Find<CUnionPartyGroup>(WindowClass::UnionPartyGroup)->HitTest(mx, my) != 0) ||
        (game.m_UnionSetUpShown != 0 && Find<CUnionPartySet>(WindowClass::UnionPartySet) &&
         Find<CUnionPartySet>(WindowClass::UnionPartySet)->HitTest(mx, my) != 0) ||
        (game.m_UnionWindowVisible != 0 && Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole) &&
         Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole)->HitTest(mx, my) != 0)) {
        return 1;
    }

    // On the frame that creates the bar it is not updated yet; the routing simply goes on, and the
    // results below start with the next frame.
    if (!Find<CPartyBar>(WindowClass::PartyMiniBar)) {
        MakeWindow<CPartyBar>(WindowClass::PartyMiniBar);
    } else {
        const int r = Find<CPartyBar>(WindowClass::PartyMiniBar)->Update();
        if (r == 0) {
            // A button held over the members' rows stays with the bar.
            if (Find<CPartyBar>(WindowClass::PartyMiniBar)->IsMouseOverBar()) {
                return 1;
            }
        } else if (r == 2) {
            OpenPartyMemberMenu();
            return 1;
        } else if (r == 3) {
            CloseTargetMenu();
            return 1;
        } else {
            return 1;
        }
    }
    if (!Find<CUnionPartyInfo>(WindowClass::UnionPartyInfo)) {
        MakeWindow<CUnionPartyInfo>(WindowClass::UnionPartyInfo);
    } else {
        // The result of the update is not used; the hit test alone decides whether the input stops
        // here.
        Find<CUnionPartyInfo>(WindowClass::UnionPartyInfo)->Update();
        if (Find<CUnionPartyInfo>(WindowClass::UnionPartyInfo)->HitTest(mx, my) != 0) {
            return 1;
        }
    }
    if (Find(WindowClass::AttackAlert) && Find(WindowClass::AttackAlert)->Update() == 1) {
        return 1;
    }
    if (!Find<CWarMiniMap>(WindowClass::WarMiniMap)) {
        MakeWindow<CWarMiniMap>(WindowClass::WarMiniMap);
        // The second lookup covers a window that could not be made, so the map is loaded only into
        // one that exists.
        if (Find<CWarMiniMap>(WindowClass::WarMiniMap)) {
            Find<CWarMiniMap>(WindowClass::WarMiniMap)->LoadWarMap(game.m_MapId);
        }
    } else {
        if (Find<CWarMiniMap>(WindowClass::WarMiniMap)->Update() != 0) {
            return 1;
        }
        if (Find<CWarMiniMap>(WindowClass::WarMiniMap)->IsMouseCaptured(mx, my)) {
            return 1;
        }
    }
    return ProcessHotKeys();
}

// One press works through layers: the target menu, then a UI mode above 11, then a drag and the
// frontmost sheet, and at last the selected target. The result is 1 when the press is used up and
// 0 when the routing may go on.
int32_t CWindowManager::ProcessEscape() {
    CGameData& game = g_GameData;
    // Remembered before it is cleared, so that the end of the method can report the press as used
    // even if nothing else was closed.
    const bool skillTargetWasPending = game.m_PendingSkillTarget != 0;
    game.m_PendingSkillTarget = 0;
    // Compared at the end, so that a press which has just left a UI mode does not drop the
    // selected target as well.
    const int32_t modeBefore = game.m_UIMode;

    // The press also brings back a hidden interface and saves that to the ini file; it does not
    // return, so the same press still acts on the layers below.
    if (g_Settings.USER.SHOW_INTERFACE == 0) {
        g_Settings.USER.SHOW_INTERFACE = 1;
        g_Settings.m_bInterfaceVisible = 1;
        plat::IniWriteString(g_Settings.ConfigIniPath, "USER", "SHOW_INTERFACE", "TRUE");
    }

    // While text is being typed no menu, mode or sheet is closed; only the pending skill target
    // above and the selected target below still react.
    if (g_bTextInputActive == 0) {
        if (Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu) != nullptr) {
            CloseTargetMenu();
            m_bEscapeHandled = 1;
        } else if (game.m_UIMode > 11) {
            PlayInterfaceSound(kSoundIdWindow);
            const int32_t mode = game.m_UIMode;
            switch (mode) {
                case 101: case 102: case 103: case 105: case 106: case 114:
                    game.m_UIMode = 0;
                    break;
                case 104: case 119: case 121:
                    // These modes end only if the help window exists and is hidden. In mode 121 a
                    // shown option selection also holds the mode and uses up the press.
                    if (Find(WindowClass::EnchantHelpUI) &&
                        Find(WindowClass::EnchantHelpUI)->m_bShown == 0) {
                        if (mode == 121 &&
                            Shown(Find(WindowClass::ItemRemodelingRandOptionSelection))) {
                            return 1;
                        }
                        game.m_UIMode = 0;
                    }
                    break;
                // Mode 27 is not left by this key, yet the press still counts as handled.
                case 27:
                    break;
                default: {
                    // Mode 100 stays open when the word is 1, whatever the byte holds, or when the
                    // byte is 2 and the quest check answers nonzero. In other cases it closes like
                    // the rest.
                    const bool questKeepsDialogue =
                        mode == 100 && ((game.HasQuestForAction(1) != 0 &&
                                         game.m_QuestDialogueByte == 2) ||
                                        game.m_QuestDialogueWord == 1);
                    if (!questKeepsDialogue) {
                        game.m_UIMode = 0;
                    }
                    break;
                }
            }
            m_bEscapeHandled = 1;
        } else {
            CSheetItem* inventory = Find<CSheetItem>(WindowClass::SheetItem);
            CSheetSkill* skills = Find<CSheetSkill>(WindowClass::SheetSkill);
            CSheetSub* behaviour = Find<CSheetSub>(WindowClass::SheetSub);
            // Cancelling a drag does not return: the same press goes on to the loop and can close
            // a sheet too.
            if (inventory->m_DragSlot != kNoSelection || skills->m_DragSkill != kNoSelection ||
                behaviour->m_DragEntry != kNoSelection) {
                m_bEscapeHandled = 1;
                inventory->m_DragSlot = kNoSelection;
                skills->m_DragSkill = kNoSelection;
                behaviour->m_DragEntry = kNoSelection;
            }
            for (CWindow* entry : m_ZOrder) {
                if (entry == nullptr) {
                    continue;
                }
                // This window is tested before m_bShown because its visibility is kept in
                // m_UnionSetUpShown.
                if (entry == Find<CUnionPartySet>(WindowClass::UnionPartySet) &&
                    game.m_UnionSetUpShown != 0) {
                    game.m_UnionSetUpShown = 0;
                    return 1;
                }
                if (entry->m_bShown == 0) {
                    continue;
                }
                if (CloseSheetOnEscape(entry)) {
                    return 1;
                }
            }
            if (Shown(Find(WindowClass::ItemDetailedView))) {
                Find(WindowClass::ItemDetailedView)->m_bShown = 0;
                return 1;
            }
        }
    }

    // The target is dropped only if no UI mode was on before or after the press. A movement lock
    // is lifted with it, and the server is told only when there was one.
    if (modeBefore == 0 && game.m_UIMode == 0 && Find(WindowClass::StatusInfoBar) &&
        game.m_TargetIdNow != kNoObject) {
        game.m_TargetIdNow = kNoObject;
        if (game.m_MovementLock != 0) {
            game.m_MovementLock = 0;
            SendMoveLockAck();
        }
        return 1;
    }
    if (skillTargetWasPending) {
        return 1;
    }
    return 0;
}

// Returns false for a window it does not handle, and the caller's loop then tries the next one
// behind it. The entry must not be null: a sheet that does not exist is looked up as null and
// would compare equal.
bool CWindowManager::CloseSheetOnEscape(CWindow* entry) {
    // The sheet comes in with its own type, so its own ReleaseResources is called, while the shown
    // flag is cleared through the entry; both are the same object.
    const auto close = [entry](auto* sheet, bool sound) {
        entry->m_bShown = 0;
        sheet->ReleaseResources();
        if (sound) {
            PlayInterfaceSound(kSoundIdWindow);
        }
        return true;
    };
    if (entry == Find<CSheetStatus>(WindowClass::SheetStatus))
        return close(Find<CSheetStatus>(WindowClass::SheetStatus), true);
    if (entry == Find<CSheetItem>(WindowClass::SheetItem))
        return close(Find<CSheetItem>(WindowClass::SheetItem), true);
    if (entry == Find<CSheetSkill>(WindowClass::SheetSkill))
        return close(Find<CSheetSkill>(WindowClass::SheetSkill), true);
    if (entry == Find<CSheetSub>(WindowClass::SheetSub))
        return close(Find<CSheetSub>(WindowClass::SheetSub), true);
    if (entry == Find<CSheetQuest>(WindowClass::SheetQuest))
        return close(Find<CSheetQuest>(WindowClass::SheetQuest), true);
    if (entry == Find<CSheetEvent>(WindowClass::SheetEvent))
        return close(Find<CSheetEvent>(WindowClass::SheetEvent), true);
    if (entry == Find<CSheetGuild>(WindowClass::SheetGuild))
        return close(Find<CSheetGuild>(WindowClass::SheetGuild), false);
    if (entry == Find<CSheetMailBox>(WindowClass::SheetMailBox))
        return close(Find<CSheetMailBox>(WindowClass::SheetMailBox), false);
    if (entry == Find<CMapBoard>(WindowClass::MapBoard)) {
        CloseMapBoard();
        return true;
    }
    if (entry == Find<CWarModeChooser>(WindowClass::WarMode)) {
        g_SoundManager.PlaySound({0.0f, 0.0f, 0.0f}, "ui_paper001.wav", CSoundManager::kRange2D);
        entry->m_bShown = 0;
        entry->OnRelease();
        return true;
    }
    return false;
}

int32_t CWindowManager::ProcessZOrderWindows() {
    // An index with the size read again on each turn stays usable if an update changes the list,
    // where an iterator might not. After BringToFront has reordered it, the method returns at
    // once.
    for (size_t i = 0; i < m_ZOrder.size(); ++i) {
        CWindow* window = m_ZOrder[i];
        if (window == nullptr) {
            continue;
        }
        const int r = window->Update();
        if (r == 0) {
            continue;
        }
        if (window == Find<CSheetItem>(WindowClass::SheetItem)) {
            // The inventory takes the input with any nonzero result, but comes to the front only
            // with the mouse over it, so a result from elsewhere does not raise it.
            if (MouseInside(*window)) {
                BringToFront(window);
            }
            return 1;
        }
        // After opening the player's own menu the loop continues, so a window further back can
        // still take this frame's input.
        if (window == Find(WindowClass::StatusMiniBar) && r == 2) {
            OpenSelfMenu();
            continue;
        }
        // These take the input but keep their place in the order.
        if (window == Find(WindowClass::GuideUI) || window == Find(WindowClass::CastingBar) ||
            window == Find<CSheetQuest>(WindowClass::SheetQuest) ||
            window == Find<CSheetEvent>(WindowClass::SheetEvent)) {
            return 1;
        }
        BringToFront(window);
        // The call gives false only when the union settings were confirmed without a division. The
        // routing then goes on past the remaining windows, and the notice box blocks from the next
        // frame on.
        return RunUnionWindowResult(window, r) ? 1 : 0;
    }
    return 0;
}
