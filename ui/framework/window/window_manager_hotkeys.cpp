// The hot keys and the main-bar buttons: the last step of the window manager's input, run only
// when no window took the frame.

#include <algorithm>
#include <iterator>

#include "app/input/input.h"
#include "app/settings/settings.h"
#include "app/sound/sound_manager.h"
#include "platform/core/clock.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/skill_stats.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/window_manager.h"
#include "world/world_input.h"

namespace {

// Turns key presses and the main bar's button result into opening and closing windows, as a rule
// one action per call. ProcessHotKeys applies the zone rule, fetches the button, tries the sheets
// and bars in a fixed order and ends with the close key and the option window. The target's
// m_bShown decides between opening and closing. Sheets open through OpenWindow, which also raises
// them, and release their resources before they are hidden. A result of 1 means the input was
// used.
constexpr int kKeyP = 0x19;
constexpr int kKeyY = 0x15;
constexpr int kKeyN = 0x31;
// The war mode chooser's key: one that no action is bound to by default and no other key of the
// game uses.
constexpr int kKeyH = 0x23;
constexpr int kGuideNotice = 46;
constexpr const char* kPaperSound = "ui_paper001.wav";
constexpr const char* kMovePvpZone = "MovePVPZone_Container";

// The zones from which the PvP-zone move window may stay open.
constexpr uint16_t kPvpZones[] = {28, 29, 30, 32, 33, 34, 39, 40, 41, 46, 47, 48, 53, 54, 55,
                                  57, 58, 59, 62, 63, 64, 69, 70, 71, 76, 77, 78, 83, 84, 85,
                                  88, 91, 94, 97, 98, 99};

bool KeyPressed(int key) {
    return IsKeyPressed(g_Input.m_pKeyboard, key);
}

bool BoundKeyPressed(int binding) {
    // The argument is an index into the key table, not a key: 10 stands for whatever key the
    // player has chosen for the status sheet.
    return KeyPressed(g_Settings.OPTION.KEY[binding]);
}

// Whether the player has bound the key to one of the actions or quick slots: then the key is
// theirs, not a fixed key's.
bool KeyBoundByThePlayer(int key) {
    const auto bound = [key](const auto& table) {
        return std::find(std::begin(table), std::end(table), key) != std::end(table);
    };
    return bound(g_Settings.OPTION.KEY) || bound(g_Settings.OPTION.ADD_KEY);
}

void PlayPaperSound() {
    g_SoundManager.PlaySound({0.0f, 0.0f, 0.0f}, kPaperSound, CSoundManager::kRange2D);
}

// The dungeon window's inside flag; a window of another kind has the player outside.
bool InsideInfiniteDungeon(const CUI_ViewContainer& dungeon) {
    const auto* window = dynamic_cast<const CUI_InfiniteCompContainer*>(&dungeon);
    return window != nullptr && window->InsideFlag() != 0;
}

CUI_ViewContainer* FindContainer(const char* name) {
    // A missing manager also comes back as null, so callers have a single pointer to test.
    UI_Manager* manager = UI_Manager::GetInstance();
    return manager != nullptr ? manager->FindContainer(name) : nullptr;
}

}  // namespace

// The open step runs while m_bShown is still 0, so the window is built before it counts as shown.
// Callers check first that it is closed.
void CWindowManager::OpenWindow(CWindow& window, const std::function<void()>& open) {
    open();
    window.m_bShown = 1;
    BringToFront(&window);
}

void CWindowManager::CloseMovePvpZoneContainer() {
    CUI_ViewContainer* container = FindContainer(kMovePvpZone);
    if (container == nullptr || container->m_bVisible == 0) {
        return;
    }
    // Hiding runs the container's own hide steps.
    container->SetVisible(0);
}

void CWindowManager::ApplyPvpZoneRule(uint16_t zone) {
    // Zones below 24, above 110 or in the list leave the window as it is. Zone 30 is listed and
    // keeps it open, zone 31 is not and closes it, and zone 20 is outside the range.
    // ProcessHotKeys runs this on each call with the interface visible, so a zone change takes
    // effect at the next one.
    if (zone < 24 || zone > 110 || std::find(std::begin(kPvpZones), std::end(kPvpZones), zone) !=
                                      std::end(kPvpZones)) {
        return;
    }
    CloseMovePvpZoneContainer();
}

// The map board must exist, as the lookups are not tested here; both callers check it first. The
// flag is cleared before the textures go, so the board is no longer shown when they are released.
void CWindowManager::CloseMapBoard() {
    PlayPaperSound();
    Find<CMapBoard>(WindowClass::MapBoard)->m_bShown = 0;
    Find<CMapBoard>(WindowClass::MapBoard)->ReleaseTextures();
}

void CWindowManager::ToggleOptionWindow() {
    PlayInterfaceSound(kSoundIdWindow);
    CSheetoption_V2* option = Find<CSheetoption_V2>(WindowClass::SheetOption);
    if (option == nullptr) {
        return;
    }
    // A busy option window stays open and keeps its resources; the click sound has been played by
    // then all the same.
    if (option->m_bShown == 0) {
        OpenWindow(*option, [option] { option->Open(); });
    } else if (!option->IsBusy()) {
        option->ReleaseResources();
        option->m_bShown = 0;
    }
}

void CWindowManager::ToggleWarModeWindow() {
    CWarModeChooser* chooser = Find<CWarModeChooser>(WindowClass::WarMode);
    if (chooser == nullptr) {
        return;
    }
    if (chooser->m_bShown == 0) {
        PlayInterfaceSound(kSoundIdWindow);
        OpenWindow(*chooser, [chooser] { chooser->Open(); });
    } else {
        // Closing is left to CloseSheetOnEscape, so neither the sound nor the flag is handled
        // here, unlike on opening.
        CloseSheetOnEscape(chooser);
    }
}

int32_t CWindowManager::ProcessHotKeys() {
    // With the interface hidden nothing below runs, the zone rule included.
    if (g_Settings.m_bInterfaceVisible == 0) {
        return 0;
    }
    const uint16_t zone = g_GameData.m_MapId;
    ApplyPvpZoneRule(zone);

    const int32_t mode = g_GameData.m_UIMode;
    // -1 means that no button result came in. The main bar is asked only in mode 0 and from mode
    // 100 up, so in mode 18, for example, the value stays -1.
    int32_t button = -1;
    if (mode == 0 || mode >= 100) {
        button =
            Find<CExp>(WindowClass::Exp) ? Find<CExp>(WindowClass::Exp)->GetMainBarResult() : 0;
    }
    const bool typing = g_bTextInputActive != 0;

    // Typing blocks this part only when there is no button result, so the main bar still works
    // while text is being entered. Mode 18 skips it entirely and leaves the close and option keys.
    if (!(typing && button == -1) && mode != 18) {
        // A sheet's key or button: open it at the front, or close it.
        const auto sheet = [&](CWindow* window, const std::function<void()>& open,
                               const std::function<void()>& close) {
            PlayInterfaceSound(kSoundIdWindow);
            // The open and close steps use their window pointer untested, so neither may run for a
            // missing window. The key still counts as used then, because the callers return 1
            // regardless.
            if (window == nullptr) {
                return;
            }
            if (window->m_bShown == 0) {
                OpenWindow(*window, open);
            } else {
                close();
                window->m_bShown = 0;
            }
        };
        // Sent from the open steps of the status sheet, with 0, and the skill sheet, with 1;
        // closing sends nothing.
        const auto guideNotice = [](int32_t value) {
            PushSlotNotice(kGuideNotice, 11, value, 0, 0, 0);
        };
        CSheetStatus* status = Find<CSheetStatus>(WindowClass::SheetStatus);
        CSheetItem* inventory = Find<CSheetItem>(WindowClass::SheetItem);
        CSheetSkill* skills = Find<CSheetSkill>(WindowClass::SheetSkill);
        CSheetSub* behaviour = Find<CSheetSub>(WindowClass::SheetSub);
        CSheetQuest* quests = Find<CSheetQuest>(WindowClass::SheetQuest);
        CSheetEvent* events = Find<CSheetEvent>(WindowClass::SheetEvent);
        CSheetMailBox* mail = Find<CSheetMailBox>(WindowClass::SheetMailBox);
        CSheetGuild* guild = Find<CSheetGuild>(WindowClass::SheetGuild);

        // From here on the order settles conflicts: if this key and button 2 arrive together, the
        // status sheet reacts and the inventory does not.
        if (BoundKeyPressed(10) || button == 1) {
            sheet(
                status,
                [&] {
                    status->Build();
                    guideNotice(0);
                },
                [&] { status->ReleaseResources(); });
            return 1;
        }
        if (BoundKeyPressed(15) || button == 2) {
            sheet(inventory, [&] { inventory->Build(); }, [&] { inventory->ReleaseResources(); });
            return 1;
        }
        if (BoundKeyPressed(11) || button == 3) {
            sheet(
                skills,
                [&] {
                    skills->Open(Find<CSkillTree>(WindowClass::SkillTree));
                    guideNotice(1);
                },
                [&] { skills->ReleaseResources(); });
            return 1;
        }
        if (BoundKeyPressed(16) || button == 4) {
            sheet(behaviour, [&] { behaviour->Open(); }, [&] { behaviour->ReleaseResources(); });
            return 1;
        }
        if (BoundKeyPressed(12) || button == 5) {
            sheet(quests, [&] { quests->Open(); }, [&] { quests->ReleaseResources(); });
            return 1;
        }
        // The event sheet, like the mail sheet after it, has no bound key here and answers to its
        // main-bar button alone.
        if (button == 9) {
            sheet(events, [&] { events->Open(); }, [&] { events->ReleaseResources(); });
            return 1;
        }
        if (button == 0) {
            sheet(
                mail,
                [&] {
                    mail->Open();
                    if (Find<CExp>(WindowClass::Exp)) {
                        // Milliseconds are turned into seconds, so 12500 becomes 12.5. The time is
                        // taken on opening, not on closing.
                        Find<CExp>(WindowClass::Exp)->m_fMailButtonTime =
                            static_cast<float>(plat::Milliseconds()) / 1000.0f;
                    }
                },
                [&] { mail->ReleaseResources(); });
            return 1;
        }
        if (BoundKeyPressed(17) || button == 6) {
            // Maps 100 to 120 keep the guild sheet closed.
            if (zone >= 100 && CheckMapIdAtMost120(0, zone) == 1) {
                AddSystemChatLine(5501, 33, 13);
                return 1;
            }
            sheet(
                guild,
                [&] {
                    // Set before Open, so that Open starts from page 0 whatever page was left last
                    // time.
                    guild->m_nPage = 0;
                    guild->Open();
                },
                [&] { guild->ReleaseResources(); });
            return 1;
        }
        if (BoundKeyPressed(14)) {
            PlayInterfaceSound(kSoundIdButton);
            // The radar does not use the sheet helper: it has another sound and its own Close
            // step. The key is used up even without a radar.
            if (CRader* radar = Find<CRader>(WindowClass::Rader)) {
                if (radar->m_bShown == 0) {
                    OpenWindow(*radar, [radar] { radar->Open(); });
                } else {
                    radar->Close();
                    radar->m_bShown = 0;
                }
            }
            return 1;
        }
        if (BoundKeyPressed(18)) {
            if (CMapBoard* board = Find<CMapBoard>(WindowClass::MapBoard)) {
                if (board->m_bShown == 0) {
                    PlayPaperSound();
                    // The markers are built while the board is still hidden, and the textures are
                    // loaded after the flag is set, so this does not go through OpenWindow.
                    board->BuildMonsterMarkers();
                    board->BuildNpcMarkers();
                    board->m_bShown = 1;
                    board->LoadTextures();
                    BringToFront(board);
                } else {
                    CloseMapBoard();
                }
            } else {
                PlayPaperSound();
            }
            return 1;
        }
        if (KeyPressed(kKeyP)) {
            PlayInterfaceSound(kSoundIdWindow);
            for (size_t index = 0; index < kQuickSlotBars; ++index) {
                if (CQuickSlot* bar = QuickSlotBar(index)) {
                    // Each bar flips its own flag, so bars shown as 1, 0, 0 become 0, 1, 1. In the
                    // combined form the next Draw lays the bars out again and overrides this.
                    bar->m_bShown = bar->m_bShown != 0 ? 0 : 1;
                }
            }
            return 1;
        }
        if (KeyPressed(kKeyY)) {
            PlayInterfaceSound(kSoundIdWindow);
            // Both bars are needed for the toggle; if one is missing the call reports 0, so the
            // key does not count as used.
            if (!Find<CRevolverSlot>(WindowClass::RevolverSlot) ||
                !Find<CQuickPotionSlot>(WindowClass::QuickPotionSlot)) {
                return 0;
            }
            // Both bars get the same value and are hidden only if both were shown. With one shown
            // and one hidden, the first press shows both.
            const int32_t shown =
                Find<CRevolverSlot>(WindowClass::RevolverSlot)->m_bShown != 0 &&
                        Find<CQuickPotionSlot>(WindowClass::QuickPotionSlot)->m_bShown != 0
                    ? 0
                    : 1;
            Find<CRevolverSlot>(WindowClass::RevolverSlot)->m_bShown = shown;
            Find<CQuickPotionSlot>(WindowClass::QuickPotionSlot)->m_bShown = shown;
            return 1;
        }

        // This fixed key gives way to the player's own binding; a bound H is left to that action.
        if (KeyPressed(kKeyH) && !KeyBoundByThePlayer(kKeyH)) {
            ToggleWarModeWindow();
            return 1;
        }

        // Needs both containers and a player outside the dungeon. No return here, so the later
        // keys are still tested; if none matches, the last line reports 1 for the button.
        if (button == 7) {
            CUI_ViewContainer* dungeon = FindContainer("InfiniteDungen_Container");
            CUI_ViewContainer* pvp = FindContainer(kMovePvpZone);
            if (dungeon != nullptr && !InsideInfiniteDungeon(*dungeon) && pvp != nullptr) {
                if (pvp->m_bVisible != 0) {
                    CloseMovePvpZoneContainer();
                } else {
                    // The hook is optional: when it is not set, the window opens without the
                    // notice.
                    if (const auto& notify = GetWindowManagerHooks().notifyQuestAction) {
                        notify(5);
                    }
                    ApplyPvpZoneRule(zone);
                    pvp->SetVisible(1);
                }
            }
        }
        // The key is used up in any zone, but it toggles the small guild ranking only in zone 50.
        if (KeyPressed(kKeyN)) {
            if (zone == 50) {
                PlayInterfaceSound(kSoundIdWindow);
                if (CGuildRankMini* mini = Find<CGuildRankMini>(WindowClass::GuildRankMini)) {
                    // The flag lives in the game data, so the chat line comes with the first
                    // toggle and not again while the flag stays set.
                    if (g_GameData.m_GuildRankAlarmShown == 0) {
                        AddSystemChatLine(8008, 9, 9);
                        g_GameData.m_GuildRankAlarmShown = 1;
                    }
                    mini->m_bShown = mini->m_bShown != 0 ? 0 : 1;
                }
            }
            return 1;
        }
    }

    // The close key and the option window.
    const bool chatBusy =
        Find<CChat>(WindowClass::Chat) && (Find<CChat>(WindowClass::Chat)->m_bTakingText != 0 ||
                                           Find<CChat>(WindowClass::Chat)->m_bResizing != 0);
    // The map board goes first: with it open, one press closes only the board, and the option
    // window needs another press. Closing the board does not depend on m_bEscapeHandled; the
    // option window does.
    if (!typing && !chatBusy && BoundKeyPressed(19)) {
        if (Find<CMapBoard>(WindowClass::MapBoard) &&
            Find<CMapBoard>(WindowClass::MapBoard)->m_bShown != 0) {
            CloseMapBoard();
            return 1;
        }
        if (m_bEscapeHandled == 0) {
            ToggleOptionWindow();
            return 1;
        }
    }
    // The option key has no chat test of its own, but it too waits while text is typed or
    // m_bEscapeHandled is set.
    if (m_bEscapeHandled == 0 && BoundKeyPressed(13) && !typing) {
        ToggleOptionWindow();
        return 1;
    }
    // A click on the main bar is a plain request, so neither typing nor m_bEscapeHandled holds it
    // back.
    if (button == 8) {
        ToggleOptionWindow();
        return 1;
    }
    // Any button result uses the input, even if no branch returned for it, as with button 7.
    return button != -1 ? 1 : 0;
}
