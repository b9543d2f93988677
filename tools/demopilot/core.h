#pragma once
// The pilot's core: its settings, its hands (keys, buttons and the pointer it lays over the real
// ones), the helpers every part of the road presses and clicks with, its pictures, and the road's
// record of parts. One pilot per program (ThePilot()); it runs on the main thread only.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/math/vector.h"
#include "platform/window/system_pointer.h"
#include "tools/demopilot/devices.h"
#include "tools/demopilot/road.h"
#include "ui/framework/window/window_manager.h"

class CButton;
class CGamble;
class CLoading;
class CCharacter;

namespace velmor::demopilot {

// Frames a screen or a step's outcome stands before it counts as shown.
inline constexpr int kSettledFrames = 2;
// Key codes the pilot presses by name.
inline constexpr uint8_t kKeyEnter = 0x1C;
inline constexpr uint8_t kKeyDown = 0xD0;
// The key bindings (g_Settings.OPTION.KEY) the parts press: turning, walking, the windows.
inline constexpr int kTurnLeftBinding = 0;
inline constexpr int kForwardBinding = 1;
inline constexpr int kTurnRightBinding = 5;
inline constexpr int kStatusBinding = 10;
inline constexpr int kSkillBinding = 11;
inline constexpr int kJournalBinding = 12;
inline constexpr int kOptionWindowBinding = 13;
inline constexpr int kRadarBinding = 14;
inline constexpr int kInventoryBinding = 15;
inline constexpr int kMapBinding = 18;

// The window of its class as T: null before the window manager stands, while none of the class
// is held, or when the one held is not a T.
template <class T = CWindow>
T* FindWindow(WindowClass cls) {
    CWindowManager* windows = WindowManager();
    return windows != nullptr ? windows->Find<T>(cls) : nullptr;
}

// A screen and its second view: the login's server list, the character select's chosen
// character with its preview.
struct Screen {
    uint8_t scene = 0xFF;
    bool secondView = false;
    friend bool operator==(const Screen&, const Screen&) = default;
};
Screen CurrentScreen();
// The key of the character select's picture after the creation screen's Back (no scene of the
// program has it).
inline constexpr uint8_t kSceneCharacterSelectBack = 0x83;

class Pilot {
public:
    // ---- Settings, from the environment ----
    std::string shots;  // the pictures' folder; empty: none
    bool keys = false;
    bool leave = false;
    bool visitCreation = false;
    bool world = false;
    std::unique_ptr<PilotInput> input;
    std::unique_ptr<PilotPointer> pointer;
    std::thread::id mainThread;

    // ---- What every part says and shows ----
    // "demo pilot: <line>" on standard output.
    static void Say(const std::string& line);
    // A picture of the back buffer as "<n>-<name>.bmp", named on standard output.
    void Shoot(const std::string& name);
    // Counts the frames a step's outcome has stood; once they are enough for the screen to show
    // it, takes the step's picture (when pictures are asked for) and says true.
    bool ShootOnceSettled(int& frames, const char* name);
    int shotCount = 0;

    // ---- The hands, for the current frame ----
    // A key down for one frame, then two frames without any press (the program takes a press
    // only after a frame without it), with the pointer over the world as a player's would be:
    // the windows take the frame while the pointer lies over one.
    void PressKey(uint8_t code);
    void PressKeyAt(uint8_t code, plat::PointerPosition at);
    // The key of a binding, the same way.
    void PressBound(int binding);
    // Enter as the keyboard gives it: down for a frame and marked as pressed.
    void PressEnter();
    // A key held in this frame (walking, turning); the binding's key.
    void HoldKey(uint8_t code);
    void HoldBound(int binding);
    // The pointer on a point of the game's screen in this frame.
    void Aim(plat::PointerPosition at);
    // The pointer where no window lies, over the world.
    void AimAtWorld();
    // The left button held down in this frame.
    void HoldLeft();
    // A left click in the middle of a button (the pointer there, the button down for a frame).
    void Click(const CButton& target);
    // Points at a place on one frame and presses a button there on the next (true then): the
    // windows read where the pointer stood when the frame before ended.
    bool PointThenPress(plat::PointerPosition at, bool right);
    // Clicks where the screen shows a point of the world; false when it is off the screen or a
    // window covers it there (the click would go to the window).
    bool ClickWorldPoint(const plat::math::Vec3& point);
    // Clicks a point of the screen; false when a window covers it there.
    bool ClickScreenPoint(plat::PointerPosition on);
    // Holds a turn key until the point lies within a quarter radian of the view's middle; true
    // once it does (and no key is held).
    bool TurnToward(const plat::math::Vec3& point);
    // Turns toward a point and walks at it on the forward key while it lies ahead. The key goes
    // down again only well after it was let go: two releases within the game's double tap would
    // start the auto-run, and the player would circle the point instead of reaching it.
    void WalkToward(const plat::math::Vec3& point);
    // Whether a shown window of the interface covers a point of the screen.
    static bool WindowAt(plat::PointerPosition at);
    // Whether a shown view of the current scene takes a click on a point of the screen (a
    // tracker, a banner): the world does not see that click.
    static bool ViewAt(plat::PointerPosition at);
    // Where the screen shows a point of the world; false when it is off the screen.
    static bool ScreenPoint(const plat::math::Vec3& point, plat::PointerPosition& on);
    // What a left click on a point of the screen would pick, as the program picks (an item
    // first, then an NPC, then a monster): "item <id>", "NPC <id>", "monster <id>" or "nothing".
    static std::string PickAt(plat::PointerPosition at);

    // ---- The frame ----
    void FrameStart();
    void FrameEnd();
    // The world's resource step held until the loading screen is pictured (shots.cpp).
    void HoldLoading();
    void WatchLoading(const CLoading& screen);

    // ---- The road (road.cpp) ----
    // The parts asked for, in the road's order; the lobby first when the world is asked for.
    void PlanRoad(const std::string& parts);
    // The zone is reached: the lobby's part passes.
    void ArriveInWorld();
    // One frame of the road's current part.
    void StepRoad(CCharacter& me);
    // One frame of the road's current part while the player is away at a gamble table.
    void StepRoadAway();
    // Names the parts the program left unplayed and prints the summary (once); the exit status.
    int FinishRoad(int programStatus);
    bool RoadPlayed() const { return m_current >= m_record.size(); }
    bool AnyPartFailed() const;
    // The record as "<part> <state>" lines (tests).
    std::vector<std::string> RecordLines() const;

private:
    void PressKeys();
    void ChooseAndStart();
    void LeaveCreation();
    void Settle();
    void HandOver();
    void WatchPlayer();
    void WatchChat();
    void EndPart(const PartStatus& status);
    void PrintSummary();

    // How many frames the hands stay off after a press.
    int m_quietFrames = 0;
    // The frames counted by FrameStart; the frame the forward key of WalkToward was last held
    // in, and when.
    uint64_t m_frame = 0;
    uint64_t m_forwardFrame = 0;
    uint32_t m_forwardHeldMs = 0;
    // The screen at the frame's start, the one settling and for how many frames.
    Screen m_atStart;
    Screen m_settling;
    int m_settled = 0;
    std::set<std::pair<uint8_t, bool>> m_shotTaken;
    uint32_t m_lastChangeMs = 0;
    bool m_anySettled = false;
    bool m_closing = false;
    bool m_creationVisited = false;
    bool m_holdingLoad = false;
    bool m_loadingShot = false;
    // Where the pilot pointed on the frame before, to press there next.
    bool m_pointed = false;
    plat::PointerPosition m_pointedAt;
    // The chat log's lines of the first tab already printed (its system lines and its chat
    // lines), and the newest of each.
    int32_t m_chatSeen[2] = {};
    std::u16string m_chatNewest[2];
    // The player's inventory as last seen after the hand-over (-1 before).
    int m_playerInventory = -1;

    // The road: one record per part asked for, the part being played.
    struct PartRecord {
        std::string name;
        enum class State { kNotPlayed, kPlaying, kPassed, kFailed } state = State::kNotPlayed;
        std::string waitedFor;
    };
    std::vector<PartRecord> m_record;
    size_t m_current = 0;
    std::unique_ptr<RoadPart> m_playing;
    bool m_summaryPrinted = false;
};

Pilot& ThePilot();

// The gamble area's scene while the scene machine runs it, else null (pilot.cpp).
CGamble* PilotGambleScene();

}  // namespace velmor::demopilot
