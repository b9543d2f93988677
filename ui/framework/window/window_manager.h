#pragma once
// CWindowManager: the owner of every window of the window framework while the player is in the
// world. It is built anew at each world load (in a fixed order, with a fixed z-order and notice
// ids), raises windows, feeds them the slot notices, runs the hot keys and main-bar buttons
// (window_manager_hotkeys.cpp) and turns the game state's UI mode into question boxes and
// on-demand windows (window_manager_modes.cpp). One manager exists at a time, in the shell's
// window-manager cell (game_windows.h); g_pWindowManager reaches it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "app/render/sprite_image.h"
#include "platform/core/hook_check.h"
#include "state/game_records.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/game_windows.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window_creators.h"
#include "world/input/world_windows.h"

class CMessage;
class CTargetPopupMenu;
class CPartyMiniBar;
class ModalMessageBox;

// What the manager asks of game-state work built elsewhere; empty: nothing happens.
struct WindowManagerHooks {
    // A quest action of the player (5: the PvP-zone move window was opened).
    std::function<void(int32_t action)> notifyQuestAction;

    // Its hook records: each member once, with its name; an optional one may stay empty
    // after start-up (see platform/core/hook_check.h).
    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("notifyQuestAction", &WindowManagerHooks::notifyQuestAction);
    }
};
WindowManagerHooks& GetWindowManagerHooks();

class CWindowManager : public IGameWindowManager, public IWorldWindows {
public:
    static constexpr int kTableSize = 63;
    static constexpr int kPromptCount = 10;
    // The prompt families, one box each (modes 1, 2, 3, 4 and 25, 5, 10, 11, 6 to 9, 16, 22).
    enum Prompt { kPrompt1, kPrompt2, kPrompt3, kPrompt4, kPrompt5, kPrompt10, kPrompt11,
                  kPromptDuel, kPrompt16, kPrompt22 };
    // Notice ids of the on-demand windows.
    static constexpr int kNoticeOwnShop = 39;
    static constexpr int kNoticeTrade = 40;
    static constexpr int kNoticeDyeing = 54;
    static constexpr int kNoticeFusion = 56;

    CWindowManager();
    ~CWindowManager() override;
    CWindowManager(const CWindowManager&) = delete;
    CWindowManager& operator=(const CWindowManager&) = delete;

    // IGameWindowManager: the frame's input, the timers and the drawing.
    bool ProcessInput() override;
    void UpdateTimers() override;
    void Render() override;
    void RenderStatusInfoBar() override;

    // Moves a window of the z-order table to the front (index 0).
    void BringToFront(CWindow* window);
    // Closes every on-demand window, the prompts and the NPC dialogue's service.
    void CloseTransientWindows();
    // Empties the slot-notice queue into the windows of the notice table.
    void DeliverSlotNotices();
    // Hides the inventory when it is open.
    void CloseInventory();
    // 1 when a hot key or a main-bar button was handled.
    int32_t ProcessHotKeys();
    // 1 when the UI mode's box or window took the frame.
    int32_t ProcessUIMode();
    // The zone to the radar, the map board and the war mini map; set skills of kind 2 go.
    void UpdateMapWindowsForZone(uint16_t zone);
    // The own character went up a level: the level-up tutorial, the status sheet made if the
    // creator could not make it before.
    void OnLevelUp();
    // The window holding the keyboard lets it go.
    void ReleaseFocusedWindow();

    // ---- The frame (window_manager_input.cpp, window_manager_draw.cpp) ----
    // The frame's input routing: 1 when the interface took the mouse and keyboard.
    int32_t ProcessInputRouting();
    // The window framework's part of the screen, back to front.
    void Draw();
    // Shown flags of the slot bars for the player's form.
    void LayoutSlotBars();
    // The cursor back to the arrow; windows set another kind later in the frame.
    void ResetCursorKind();
    // The Escape key: 1 ends the routing, 0 goes on.
    int32_t ProcessEscape();
    // The windows in z-order from the front; 1 when one took the frame.
    int32_t ProcessZOrderWindows();
    // The slot-bar drags (window_manager_drags.cpp); 1 when a drag source took the frame.
    int32_t ProcessSlotBarDrags();
    // The target pop-up menu (window_manager_menu.cpp): an open menu's choice is carried out
    // (1), a requested menu is opened (0, the routing goes on).
    int32_t ProcessTargetMenu();
    void RunMenuCommand(int32_t command, uint32_t target);
    void CloseTargetMenu();
    // The self menu of the status mini bar and the party member menu, at the mouse less 10.
    void OpenSelfMenu();
    void OpenPartyMemberMenu();
    // Closes a shown sheet the close key reaches; false for other windows.
    bool CloseSheetOnEscape(CWindow* entry);
    // What a union window's result asks after the window came to the front; false when the
    // routing goes on (an apply without a division type).
    bool RunUnionWindowResult(const CWindow* window, int32_t r);
    void OpenUnionMemberMenu();
    // Command 6500 (a union from the party) and 6503 (edit the union) of the target menu.
    void StartUnionFromParty();
    void EditUnion();

    // ---- Overlays and timers (window_manager_overlays.cpp, window_manager_timers.cpp) ----
    int32_t UpdateOverlays();
    void DrawOverlays();
    int32_t UpdateDeathPrompt();
    // The notice window of the world entry: made at construction unless the player turned it off.
    void OpenNoticeWindow();
    void DrawNoticeWindow();
    // The game master's petition form: Alt+Q asks for it, the close key closes it.
    int32_t UpdatePetitionReader();
    // The per-frame steps UpdateTimers shares with the buff bar: casting bar, skill reuse, item
    // reuse groups, the cool-down list, whole seconds and quest minutes.
    void UpdateSharedTimers();
    // The effects' own times; an effect whose skill is not in the tables is passed over.
    void UpdateEffectTimes();
    void UpdateDebuffPulse();
    // The buff-cancel box's answer.
    void UpdateBuffCancelBox();

    // ---- The buff bar (buff_bar.cpp) ----
    void LoadBuffIconSettings();
    void RebuildBuffIcons();
    void UpdateBuffIcons();
    void DrawBuffIcons();

    // IWorldWindows: what the world's input asks of the windows.
    // The in-game transition: 6 while the connection moves to another game server.
    int32_t SceneSubState() override;
    bool ShopUnderMouse(int32_t x, int32_t y) override;
    bool ShopShown() override;
    bool DialogueWindowShown() override;
    void OpenDialogueWindow() override;
    // The party bar's selected row (the bar is made on the first routed frame).
    void SetPartyRow(int32_t row) override;
    // The target menu is asked for the character; the next routed frame opens it at the mouse
    // (window_manager_menu.cpp).
    void OpenPlayerMenu(uint32_t characterId) override;
    // The world reaches a rival guild master farther (window_manager_menu.cpp).
    bool AreRivalGuildMasters(uint32_t firstId, uint32_t secondId) override;
    // The infinite dungeon's gates, answered by its window.
    int32_t FindGateGroup(uint8_t npcType, uint16_t typeId) override;
    void OpenGateDialog(int32_t group, uint32_t npcId) override;

    // ---- Buff pop-ups (the buff bar fills them) ----
    float m_fScaleUpTime = 0.3f;
    float m_fScaleDownTime = 0.3f;
    float m_fMoveTime = 0.3f;
    float m_fPopAlpha = 0.0f;
    float m_fPopFinalAlpha = 0.0f;
    int32_t m_nPopScaleSize = 0;
    int32_t m_nPopScaleBase = 0;
    int32_t m_nPopIconSize = 0;
    // Kept for the party windows.
    int32_t m_nMaxIconCountInLine = 0;
    int32_t m_PartyIconSizes[6] = {};
    // The buff bar in display order: buffs, a filler up to a new row, debuffs. Fillers have
    // skill id 0.
    std::vector<SETSKILL_DATA> m_BuffIcons;
    CToolTip m_BuffToolTip;
    CSpriteImage m_WorldNameImage;
    CSpriteImage m_CountdownImage;
    ModalMessageBox* m_pBuffCancelBox = nullptr;
    std::unique_ptr<CGMInterFace> m_pPetitionForm;
    uint32_t m_nMinuteTick = 0;
    uint32_t m_nMinuteAccumulator = 0;
    // Set when Escape did something earlier in this frame (the input routing clears and sets it).
    uint8_t m_bEscapeHandled = 0;
    // The world clock's last step (timeGetTime).
    uint32_t m_nWorldClockTick = 0;
    // Whole seconds shared by the timer passes: the accumulator, its last tick, and the whole
    // seconds found in this frame's step.
    uint32_t m_nSecondTick = 0;
    uint32_t m_nSecondAccumulator = 0;
    uint32_t m_nWholeSeconds = 0;
    // The debuff pulse: phase 1.0 .. 0 once a second, and the overlay colour it gives.
    float m_fDebuffPhase = 1.0f;
    uint32_t m_dwDebuffColor = 0x00FFFFFF;
    // The buff bar's last rebuild (GetTickCount) and the effect the cancel box asks about.
    uint32_t m_nBuffRebuildTick = 0;
    bool m_bBuffRebuilt = false;
    bool m_bBuffCancelHasEntry = false;
    uint32_t m_nBuffCancelKey = 0;
    std::string m_BuffCancelName;
    // The death countdown the death view reads: start (timeGetTime), elapsed, length (s).
    uint32_t m_nDeathCountdownStart = 0;
    uint32_t m_nDeathCountdownElapsed = 0;
    uint32_t m_nDeathCountdownSeconds = 0;
    // The revive option asked when the death view opened.
    int32_t m_nReviveOption = 0;

    // ---- The windows, found by their class ----
    // The window of its class as T: null while none is held, or when it is another class.
    template <class T = CWindow>
    T* Find(WindowClass cls) const {
        CWindow* window = m_Windows[static_cast<size_t>(cls)].get();
        if constexpr (std::is_same_v<T, CWindow>) {
            return window;
        } else {
            return dynamic_cast<T*>(window);
        }
    }
    // Holds the window as the one of its class (deleting one held before) and returns it.
    template <class T>
    T* HoldWindow(WindowClass cls, std::unique_ptr<T> window) {
        T* held = window.get();
        m_Windows[static_cast<size_t>(cls)] = std::move(window);
        return held;
    }
    // Makes the window of its class through its creator and holds it; null when the creator
    // gives none or another class than T.
    template <class T = CWindow>
    T* MakeWindow(WindowClass cls, int32_t argument = 0) {
        return HoldWindow(cls, CWindowCreators::Get().CreateAs<T>(cls, argument));
    }
    void DeleteWindow(WindowClass cls) { m_Windows[static_cast<size_t>(cls)].reset(); }
    // The windows made on demand that take the slot notices of an id while they are open.
    // MakeNoticed makes the window of its class and, when made, enters it at the id;
    // DeleteNoticed deletes it and leaves the id to nobody when the window held it (two windows
    // may share an id: the entry of the other stays).
    template <class T = CWindow>
    T* MakeNoticed(WindowClass cls, int notice, int32_t argument = 0) {
        T* window = MakeWindow<T>(cls, argument);
        if (window != nullptr) {
            m_NoticeTable[static_cast<size_t>(notice)] = window;
        }
        return window;
    }
    void DeleteNoticed(WindowClass cls, int notice);
    // The three quick-slot bars, made through the QuickSlot creator with their number and held
    // as QuickSlot, QuickSlotBar1 and QuickSlotBar2; bar is 0..2.
    static constexpr size_t kQuickSlotBars = 3;
    static WindowClass QuickSlotClass(size_t bar) {
        constexpr WindowClass kBars[kQuickSlotBars] = {
            WindowClass::QuickSlot, WindowClass::QuickSlotBar1, WindowClass::QuickSlotBar2};
        return kBars[bar];
    }
    CQuickSlot* QuickSlotBar(size_t bar) const { return Find<CQuickSlot>(QuickSlotClass(bar)); }

    // Index 0 is the front; each window keeps its index in m_nZIndex. Shared pointers.
    std::array<CWindow*, kTableSize> m_ZOrder{};
    // The window that takes the slot notices of each id. Shared pointers.
    std::array<CWindow*, kTableSize> m_NoticeTable{};

    std::array<std::unique_ptr<CMessage>, kPromptCount> m_pPrompts;
    std::unique_ptr<CMessage> m_pAreaPrompt;
    // Made on first use by the input routing.
    ModalMessageBox* m_pUnionNoticeBox = nullptr;
    ModalMessageBox* m_pTimedMessageBox = nullptr;

    CWindowBar m_WindowBar;
    // The windows of the classes, by class; made at construction or on first use.
    std::array<std::unique_ptr<CWindow>, kWindowClassCount> m_Windows;

private:
    void CreateWindows();
    void PlaceInTables();
    // Opens a sheet (its open operation, shown, front) or closes it; the sound plays either way.
    void OpenWindow(CWindow& window, const std::function<void()>& open);
    void ToggleOptionWindow();
    // Opens the war mode chooser at the front, or closes it as the close key does.
    void ToggleWarModeWindow();
    void CloseMapBoard();
    void CloseMovePvpZoneContainer();
    void ApplyPvpZoneRule(uint16_t zone);
    // Opens the inventory when hidden and raises it.
    void ShowInventoryAtFront();
    // x and y of a window placed beside the inventory.
    void PlaceBesideInventory(CWindow& window);
    // The question box of a mode; handled false when the mode has none.
    int32_t RunPrompt(int32_t mode, bool& handled);
    // The on-demand window of a mode; handled false when the mode has none.
    int32_t RunOnDemandWindow(int32_t mode, bool& handled);
    int32_t RunNpcDialogueMode(int32_t mode, bool& handled);
    void AnswerPrompt(int32_t mode, int32_t answer);
};

// Adds s split into days, hours, minutes and seconds to the counters (seconds is set).
void SplitSeconds(uint32_t s, uint32_t& days, uint32_t& hours, uint32_t& minutes,
                  uint32_t& seconds);
// The death view's kind for the revive option, the death-kind flag, the game mode, the zone,
// whether the player is a member of a party or union it does not lead and whether the infinite
// dungeon's window is active.
int32_t DeathPopupKind(int32_t reviveOption, bool deathKindFlag, int32_t mode, uint16_t zone,
                       bool nonLeaderMember, bool dungeonActive);

// The buff bar's tests: a buff the player may end (every buff while the login address is
// empty), the mouse over icon cell i, Shift held with a right click in this frame.
bool IsBuffCancellable(uint16_t skillId, uint8_t level);
bool IsMouseOverBuffIcon(size_t i);
bool IsShiftRightClick();

// The manager in the shell's cell; null while none exists.
CWindowManager* WindowManager();

// Makes the shell's cell hold real managers and the world ask them (start-up).
void InstallWindowManager();
