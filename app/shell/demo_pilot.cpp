#include "app/shell/demo_pilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/input/input.h"
#include "app/input/input_hooks.h"
#include "app/render/render_device.h"
#include "app/render/screenshot.h"
#include "app/settings/settings.h"
#include "app/shell/in_game_transition.h"
#include "app/shell/main_loop.h"
#include "app/shell/scenes.h"
#include "app/shell/shell_services.h"
#include "app/sound/sound_file.h"
#include "platform/core/clock.h"
#include "platform/ime/text_input.h"
#include "platform/input/input_device.h"
#include "platform/input/key_press_latch.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "platform/window/message_queue.h"
#include "platform/window/system_pointer.h"
#include "state/game_data.h"
#include "state/item_types.h"
#include "tables/text/chat_log.h"
#include "tables/text/chat_tabs.h"
#include "ui/character/quick_slot_rules.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_text_view.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_layout.h"
#include "ui/lobby/char_make.h"
#include "ui/lobby/char_select.h"
#include "ui/lobby/loading.h"
#include "ui/lobby/login.h"
#include "ui/map/map_board.h"
#include "ui/map/radar.h"
#include "ui/map/town_move_container.h"
#include "ui/quest/key_bindings.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/option_window.h"
#include "ui/quest/quest_journal.h"
#include "ui/quest/quest_tracker.h"
#include "ui/quest/quest_window.h"
#include "ui/quest/system_option_controls.h"
#include "ui/quest/system_option_page.h"
#include "ui/social/chat_window.h"
#include "ui/trade/get_count.h"
#include "ui/trade/shop.h"
#include "world/entity/item.h"
#include "world/world_mgr.h"

namespace {

constexpr int kSettledFrames = 2;
// Key codes of the keys the pilot presses.
constexpr uint8_t kKeyEnter = 0x1C;
constexpr uint8_t kKeyDown = 0xD0;
constexpr uint32_t kLeaveAfterMs = 3000;
constexpr uint32_t kLoadingHoldMs = 10000;
// The world's road: the walk's length, and how long each step may take before the pilot goes on.
constexpr float kWalkMetres = 10.0f;
constexpr uint32_t kWorldStepMs = 30000;
// The key bindings the options' parts use: the option window's and the inventory's, and the
// inventory's key before the options part rebinds it (I).
constexpr int kOptionWindowKey = 13;
constexpr int kInventoryWindowKey = 15;
constexpr uint8_t kDefaultInventoryKey = 23;

// A device that hands acquiring and polling to the real one and always counts as acquired.
template <typename Device>
class PilotDevice : public Device {
public:
    plat::InputResult Acquire() override {
        if (m_real) {
            m_real->Acquire();
        }
        return plat::InputResult::kOk;
    }
    void Unacquire() override {
        if (m_real) {
            m_real->Unacquire();
        }
    }
    void Poll() override {
        if (m_real) {
            m_real->Poll();
        }
    }

protected:
    explicit PilotDevice(std::unique_ptr<Device> real) : m_real(std::move(real)) {}

    std::unique_ptr<Device> m_real;
};

// The keyboard the program reads: the real one with the pilot's keys laid over it. It reads
// also while the window lacks the focus (an offscreen window never has it).
class PilotKeyboard final : public PilotDevice<plat::IKeyboardDevice> {
public:
    PilotKeyboard(std::unique_ptr<plat::IKeyboardDevice> real, const std::array<bool, 256>& keys)
        : PilotDevice(std::move(real)), m_keys(keys) {}

    plat::InputResult Read(plat::KeyboardSnapshot& out) override {
        plat::KeyboardSnapshot snapshot{};
        if (!m_real || m_real->Read(snapshot) != plat::InputResult::kOk) {
            snapshot.fill(0);
        }
        for (size_t i = 0; i < m_keys.size(); ++i) {
            if (m_keys[i]) {
                snapshot[i] = plat::kKeyDownBit;
            }
        }
        out = snapshot;
        return plat::InputResult::kOk;
    }

private:
    const std::array<bool, 256>& m_keys;
};

// The mouse as the real one moves it with the pilot's buttons laid over it; it reads also
// without the focus (the program reads the keyboard only after a successful mouse read), giving
// no movement and no buttons of its own then.
class PilotMouse final : public PilotDevice<plat::IMouseDevice> {
public:
    PilotMouse(std::unique_ptr<plat::IMouseDevice> real, const bool& leftDown,
               const bool& rightDown)
        : PilotDevice(std::move(real)), m_leftDown(leftDown), m_rightDown(rightDown) {}

    plat::InputResult Read(plat::MouseSnapshot& out) override {
        plat::MouseSnapshot snapshot;
        if (!m_real || m_real->Read(snapshot) != plat::InputResult::kOk) {
            snapshot = plat::MouseSnapshot{};
        }
        if (m_leftDown) {
            snapshot.buttons[0] = plat::kKeyDownBit;
        }
        if (m_rightDown) {
            snapshot.buttons[1] = plat::kKeyDownBit;
        }
        out = snapshot;
        return plat::InputResult::kOk;
    }

private:
    const bool& m_leftDown;
    const bool& m_rightDown;
};

// The system pointer as the real one, except while the pilot aims: then it stands on the
// pilot's point of the game's screen.
class PilotPointer final : public plat::ISystemPointer {
public:
    explicit PilotPointer(plat::ISystemPointer& real) : m_real(real) {}

    plat::PointerPosition GetPosition() override {
        if (!aimed) {
            return m_real.GetPosition();
        }
        // The program scales the client area to the game's screen; the point goes back.
        int32_t width = g_Settings.VIDEO.SIZE_X, height = g_Settings.VIDEO.SIZE_Y;
        if (GetInputHooks().clientSize) {
            GetInputHooks().clientSize(width, height);
        }
        const int32_t sizeX = std::max(g_Settings.VIDEO.SIZE_X, 1);
        const int32_t sizeY = std::max(g_Settings.VIDEO.SIZE_Y, 1);
        plat::PointerPosition client{
            static_cast<int32_t>((int64_t{at.x} * width + sizeX - 1) / sizeX),
            static_cast<int32_t>((int64_t{at.y} * height + sizeY - 1) / sizeY)};
        return g_Settings.VIDEO.FULLSCREEN != 0 ? at : m_real.ClientToScreen(client);
    }
    void SetPosition(plat::PointerPosition screen) override { m_real.SetPosition(screen); }
    plat::PointerPosition ClientToScreen(plat::PointerPosition client) override {
        return m_real.ClientToScreen(client);
    }
    plat::PointerPosition ScreenToClient(plat::PointerPosition screen) override {
        return m_real.ScreenToClient(screen);
    }
    int32_t Show(bool show) override { return m_real.Show(show); }
    bool IsVisible() override { return m_real.IsVisible(); }

    bool aimed = false;
    plat::PointerPosition at;  // on the game's screen

private:
    plat::ISystemPointer& m_real;
};

class PilotInput final : public plat::IInputSystem {
public:
    explicit PilotInput(plat::IInputSystem& real) : m_real(real) {}

    std::unique_ptr<plat::IKeyboardDevice> CreateKeyboard() override {
        return std::make_unique<PilotKeyboard>(m_real.CreateKeyboard(), keys);
    }
    std::unique_ptr<plat::IMouseDevice> CreateMouse() override {
        return std::make_unique<PilotMouse>(m_real.CreateMouse(), leftDown, rightDown);
    }
    bool IsKeyDownNow(uint8_t code) override { return keys[code] || m_real.IsKeyDownNow(code); }

    std::array<bool, 256> keys{};
    bool leftDown = false;
    bool rightDown = false;

private:
    plat::IInputSystem& m_real;
};

// A screen and its second view: the login's server list, the character select's chosen
// character with its preview.
struct Screen {
    uint8_t scene = 0xFF;
    bool secondView = false;
    friend bool operator==(const Screen&, const Screen&) = default;
};

Screen CurrentScreen() {
    bool second = false;
    if (g_SceneState == kSceneLogin) {
        second = g_pLogin != nullptr && g_pLogin->m_nServerListMode == 1;
    } else if (g_SceneState == kSceneCharacterSelect) {
        const CCharacterSelect* select = CCharacterSelect::Current();
        second = select != nullptr && select->m_nSelectedSlot >= 0;
    }
    return {g_SceneState, second};
}

struct Pilot {
    std::string shots;  // folder, empty: none
    bool keys = false;
    bool leave = false;
    // The detour through the character creation, taken once.
    bool visitCreation = false;
    bool creationVisited = false;
    std::unique_ptr<PilotInput> input;
    std::unique_ptr<PilotPointer> pointer;

    Screen atStart;
    Screen settling;
    int settled = 0;
    std::set<std::pair<uint8_t, bool>> shotTaken;
    int shotCount = 0;
    uint32_t lastChangeMs = 0;
    bool anySettled = false;
    bool closing = false;
    int quietFrames = 0;
    // Set at installation, before any other thread: the loading screen's thread is not it.
    std::thread::id mainThread;
    bool holdingLoad = false;
    bool loadingShot = false;

    // The world's road (VELMOR_DEMO_WORLD=1): talk to the NPC, walk, then attack the nearest
    // monster to its end.
    enum class WorldStep {
        Arrive,
        Talk,
        Walk,
        Aim,
        Fight,
        Inventory,
        Equip,
        CloseInventory,
        Potion,
        ShopTalk,
        ShopOpen,
        ShopCount,
        ShopBought,
        ShopClose,
        QuestTalk,
        QuestAccept,
        QuestHunt,
        QuestFight,
        QuestReturn,
        QuestReward,
        QuestBags,
        ChatSay,
        ChatTabs,
        PartyInvite,
        PartyChat,
        MapBoard,
        CloseMapBoard,
        Radar,
        TownScroll,
        TownRegion,
        TownPick,
        TownConfirm,
        TownArrive,
        OpenOptions,
        SystemOptions,
        WaterOption,
        KeysTab,
        Rebind,
        ApplyOptions,
        CloseOptions,
        OldKey,
        NewKey,
        CloseRebound,
        Done
    };
    bool world = false;
    // The parts of the road to play (VELMOR_DEMO_WORLD's list); empty plays them all.
    std::set<std::string> worldParts;
    WorldStep worldStep = WorldStep::Arrive;
    uint32_t worldStepStart = 0;
    float walkFrom[2] = {};
    uint32_t monsterId = 0;
    int monsterClicks = 0;
    int talkFrames = 0;
    int npcClicks = 0;
    bool talkShot = false;
    // The inventory's steps: frames it has stood open, the weapon right-clicked.
    int inventoryFrames = 0;
    bool inventoryKeyPressed = false;
    uint8_t weaponType = 0;
    uint8_t weaponTypeId = 0;
    // The potion step: the key pressed, the HP and the slot's count before it.
    bool potionKeyPressed = false;
    uint32_t hpBefore = 0;
    int potionsBefore = 0;
    int potionFrames = 0;
    // The shop's steps: the goods chosen, the minus clicks made, the money and the item's count
    // in the bags before the purchase (the money also before the quest's hand-in).
    int shopGoods = -1;
    uint32_t moneyBefore = 0;
    int ownedBefore = 0;
    int shopFrames = 0;
    // The map part: the map key pressed, the frames the board and the radar have stood.
    bool mapKeyPressed = false;
    bool radarKeyPressed = false;
    bool radarZooming = false;
    // The town move: the inventory's key pressed, the frames a view has stood, where the player
    // stood before the move.
    bool townKeyPressed = false;
    int townFrames = 0;
    bool townAsked = false;
    float townFrom[2] = {};
    int mapFrames = 0;
    int radarFrames = 0;
    // The options: frames the step's outcome has stood, whether the step's key or click is out,
    // the reflective water's switch as the page showed it first.
    int optionFrames = 0;
    bool optionPressed = false;
    bool waterBefore = false;
    bool tabPressed = false;
    // The quest part: the hunter clicked, the dialogue's quest entry clicked, the pictures'
    // frames, the quest monster hunted and its clicks, the money before the hand-in.
    int questNpcClicks = 0;
    bool questEntryClicked = false;
    bool questAnswered = false;
    int questFrames = 0;
    uint32_t questMonsterId = 0;
    int questMonsterClicks = 0;
    // Where the pilot pointed on the frame before, to press there next.
    bool pointed = false;
    plat::PointerPosition pointedAt;
    // The chat log's lines of the first tab already printed (its system lines and its chat
    // lines), and the newest of each.
    std::array<int32_t, 2> chatSeen{};
    std::array<std::u16string, 2> chatNewest;
    // The chat and party steps: where typing a line stands (0 the line to open, 1 to type,
    // 2 to send, 3 sent), the tab being shown, the frames a result has stood.
    int chatTyping = 0;
    bool chatSent = false;
    int chatTab = -1;
    int chatFrames = 0;
    std::string partyName;
    bool partyInvited = false;

    void FrameStart() {
        atStart = CurrentScreen();
        if (input) {
            PressKeys();
        }
    }

    void PressKeys() {
        input->keys.fill(false);
        input->leftDown = false;
        input->rightDown = false;
        // A key goes down for one frame and up for the next two (the program takes a press
        // only after a frame without it), so each press is an edge; the pointer stays where
        // it was pressed until the release has been read.
        if (quietFrames > 0) {
            --quietFrames;
            return;
        }
        pointer->aimed = false;
        if (settled < kSettledFrames || !(settling == atStart)) {
            return;
        }
        if (atStart.scene == kSceneLogin && atStart.secondView && g_pLogin != nullptr) {
            const bool chosen = g_pLogin->m_SelectServer.m_nSelectedRow >= 0;
            input->keys[chosen ? kKeyEnter : kKeyDown] = true;
            quietFrames = 2;
        } else if (atStart.scene == kSceneCharacterSelect) {
            ChooseAndStart();
        } else if (atStart.scene == kSceneCharacterCreate) {
            LeaveCreation();
        } else if (atStart.scene == kSceneInGame && world) {
            StepWorld();
        }
    }

    // The road's parts by their last step: a part's steps stand together in WorldStep, in the
    // road's order, from the step after the last part's end.
    static constexpr std::pair<WorldStep, const char*> kWorldPartEnds[] = {
        {WorldStep::Talk, "talk"},
        {WorldStep::Walk, "walk"},
        {WorldStep::Fight, "fight"},
        {WorldStep::CloseInventory, "inventory"},
        {WorldStep::Potion, "potion"},
        {WorldStep::ShopClose, "shop"},
        {WorldStep::QuestBags, "quest"},
        {WorldStep::ChatTabs, "chat"},
        {WorldStep::PartyChat, "party"},
        {WorldStep::TownArrive, "map"},
        {WorldStep::CloseOptions, "options"},
        {WorldStep::CloseRebound, "bindings"},
    };
    static_assert(
        [] {
            int before = static_cast<int>(WorldStep::Arrive);
            for (const auto& [last, name] : kWorldPartEnds) {
                if (static_cast<int>(last) <= before) {
                    return false;
                }
                before = static_cast<int>(last);
            }
            return before + 1 == static_cast<int>(WorldStep::Done);
        }(),
        "the parts' ends go up through WorldStep and the last part ends just before Done");

    // The part of the road a step belongs to, by the names VELMOR_DEMO_WORLD lists; none for the
    // arrival and the end.
    static const char* WorldPart(WorldStep step) {
        if (step == WorldStep::Arrive || step == WorldStep::Done) {
            return nullptr;
        }
        for (const auto& [last, name] : kWorldPartEnds) {
            if (step <= last) {
                return name;
            }
        }
        return nullptr;
    }

    // Goes on to the first step of the road's next part: a part's steps stand together in
    // WorldStep, in the road's order.
    void FinishPart() {
        const char* part = WorldPart(worldStep);
        auto next = static_cast<WorldStep>(static_cast<int>(worldStep) + 1);
        while (next != WorldStep::Done && part != nullptr && WorldPart(next) != nullptr &&
               std::string_view(WorldPart(next)) == part) {
            next = static_cast<WorldStep>(static_cast<int>(next) + 1);
        }
        NextWorldStep(next);
    }

    // Goes on to a step, passing over the steps of parts the road leaves out.
    void NextWorldStep(WorldStep next) {
        while (!worldParts.empty() && next != WorldStep::Done) {
            const char* part = WorldPart(next);
            if (part == nullptr || worldParts.count(part) != 0) {
                break;
            }
            next = static_cast<WorldStep>(static_cast<int>(next) + 1);
        }
        worldStep = next;
        worldStepStart = plat::Clock().Milliseconds();
    }

    static void Say(const char* line) {
        std::printf("demo pilot: %s\n", line);
        std::fflush(stdout);
    }

    // In the world: hold the forward key until the character has walked ten metres, then click
    // the nearest monster twice (the second click on the chosen target attacks it) and wait for
    // its death. Each step gives up after kWorldStepMs and the road goes on.
    void StepWorld() {
        CCharacter* me = g_WorldMgr.myCharacter;
        if (me == nullptr || worldStep == WorldStep::Done) {
            return;
        }
        const uint32_t now = plat::Clock().Milliseconds();
        lastChangeMs = now;
        const bool late = now - worldStepStart > kWorldStepMs;
        char line[128];
        switch (worldStep) {
            case WorldStep::Arrive:
                NextWorldStep(WorldStep::Talk);
                break;
            case WorldStep::Talk:
                if (!Talk(late)) {
                    break;
                }
                walkFrom[0] = me->position[0];
                walkFrom[1] = me->position[2];
                std::snprintf(line, sizeof line, "walking from %.1f, %.1f", walkFrom[0],
                              walkFrom[1]);
                Say(line);
                NextWorldStep(WorldStep::Walk);
                break;
            case WorldStep::Walk: {
                const float dx = me->position[0] - walkFrom[0];
                const float dz = me->position[2] - walkFrom[1];
                const float walked = std::sqrt(dx * dx + dz * dz);
                if (walked >= kWalkMetres || late) {
                    std::snprintf(line, sizeof line, "walked %.1f m to %.1f, %.1f", walked,
                                  me->position[0], me->position[2]);
                    Say(line);
                    NextWorldStep(WorldStep::Aim);
                    break;
                }
                const int forward = g_Settings.OPTION.KEY[1];
                if (forward > 0 && forward < 256) {
                    input->keys[static_cast<size_t>(forward)] = true;
                }
                break;
            }
            case WorldStep::Aim:
                if (late) {
                    int inView = 0;
                    for (auto& [id, entry] : g_WorldMgr.monsters.Items()) {
                        inView += entry->inView != 0 ? 1 : 0;
                    }
                    std::snprintf(line, sizeof line,
                                  "no monster to attack (%zu in the world, %d in view)",
                                  g_WorldMgr.monsters.Items().size(), inView);
                    Say(line);
                    NextWorldStep(WorldStep::Inventory);
                } else {
                    AimAtMonster(*me);
                }
                break;
            case WorldStep::Fight: {
                CMonster* monster = g_WorldMgr.FindMonster(monsterId);
                if (monster == nullptr || monster->dying != 0) {
                    std::snprintf(line, sizeof line, "monster %u died", monsterId);
                    Say(line);
                    NextWorldStep(WorldStep::Inventory);
                } else if (late) {
                    Say("the fight did not end");
                    NextWorldStep(WorldStep::Inventory);
                }
                break;
            }
            case WorldStep::Inventory:
            case WorldStep::Equip:
            case WorldStep::CloseInventory:
                StepInventory(late);
                break;
            case WorldStep::Potion:
                StepPotion(late);
                break;
            case WorldStep::ChatSay:
            case WorldStep::ChatTabs:
                StepChat(late);
                break;
            case WorldStep::PartyInvite:
            case WorldStep::PartyChat:
                StepParty(late);
                break;
            case WorldStep::ShopTalk:
            case WorldStep::ShopOpen:
            case WorldStep::ShopCount:
            case WorldStep::ShopBought:
            case WorldStep::ShopClose:
                StepShop(late);
                break;
            case WorldStep::QuestTalk:
            case WorldStep::QuestAccept:
            case WorldStep::QuestHunt:
            case WorldStep::QuestFight:
            case WorldStep::QuestReturn:
            case WorldStep::QuestReward:
            case WorldStep::QuestBags:
                StepQuest(*me, late);
                break;
            case WorldStep::MapBoard:
            case WorldStep::CloseMapBoard:
                StepMapBoard(*me, late);
                break;
            case WorldStep::Radar:
                StepRadar(*me, late);
                break;
            case WorldStep::TownScroll:
                StepTownScroll(late);
                break;
            case WorldStep::TownRegion:
            case WorldStep::TownPick:
            case WorldStep::TownConfirm:
            case WorldStep::TownArrive:
                StepTownMove(*me, late);
                break;
            case WorldStep::OpenOptions:
            case WorldStep::SystemOptions:
            case WorldStep::WaterOption:
            case WorldStep::KeysTab:
            case WorldStep::Rebind:
            case WorldStep::ApplyOptions:
            case WorldStep::CloseOptions:
                StepOptions(late);
                break;
            case WorldStep::OldKey:
            case WorldStep::NewKey:
            case WorldStep::CloseRebound:
                StepBindings(late);
                break;
            case WorldStep::Done:
                break;
        }
    }

    // Presses the key of a binding (one frame down, two up) with the pointer over the world, as
    // a player's would be: the windows take the frame while the pointer lies over one, and the
    // hot keys come after them.
    void PressBound(int binding) {
        const int code = g_Settings.OPTION.KEY[binding];
        if (code > 0 && code < 256) {
            PressKey(static_cast<uint8_t>(code));
        }
    }

    // Presses a key (one frame down, two up) with the pointer over the world.
    void PressKey(uint8_t code) { PressKeyAt(code, {g_nScreenWidth / 2, g_nScreenHeight / 3}); }

    // The same with the pointer at a place of the world that no window covers.
    void PressKeyAt(uint8_t code, plat::PointerPosition at) {
        input->keys[code] = true;
        pointer->at = at;
        pointer->aimed = true;
        quietFrames = 2;
    }

    // Counts the frames a step's outcome has stood; once they are enough for the screen to show
    // it, takes the step's picture (when pictures are asked for) and says true.
    bool ShootOnceSettled(int& frames, const char* name) {
        if (++frames < kSettledFrames * 2) {
            return false;
        }
        if (!shots.empty()) {
            Shoot(name);
        }
        return true;
    }

    // The inventory: open it by its key and take its picture, right-click the first weapon of
    // the shown bag that is not in the hand, wait until the hand holds it (the picture again,
    // and the character's weapon model), then close the window by its key.
    void StepInventory(bool late) {
        static constexpr int kInventoryKey = 15;
        CWindowManager* windows = WindowManager();
        auto* sheet = windows != nullptr
                          ? dynamic_cast<CSheetItemWindow*>(windows->m_pSheetItem.get())
                          : nullptr;
        if (sheet == nullptr) {
            Say("no inventory window");
            NextWorldStep(WorldStep::Potion);
            return;
        }
        const ITEM_DATA& hand = g_GameData.m_Bags[kEquipmentBag][sheet_item::kWeaponCell];
        char line[160];
        switch (worldStep) {
            case WorldStep::Inventory:
                if (sheet->m_bShown == 0) {
                    if (late) {
                        Say("the inventory did not open");
                        NextWorldStep(WorldStep::Potion);
                    } else if (!inventoryKeyPressed) {
                        inventoryKeyPressed = true;
                        PressBound(kInventoryKey);
                    }
                    return;
                }
                if (!ShootOnceSettled(inventoryFrames, "inventory")) {
                    return;
                }
                std::snprintf(line, sizeof line, "inventory at %d, %d", sheet->m_nX, sheet->m_nY);
                Say(line);
                inventoryFrames = 0;
                NextWorldStep(WorldStep::Equip);
                return;
            case WorldStep::Equip:
                if (weaponType == 0) {
                    ClickWeaponInBag(*sheet, hand, late);
                    return;
                }
                // The pointer leaves the bag, so that no tooltip covers the picture.
                pointer->at = {g_nScreenWidth / 2, g_nScreenHeight / 3};
                pointer->aimed = true;
                if (hand.type != weaponType || hand.typeId != weaponTypeId) {
                    if (late) {
                        Say("the weapon did not reach the hand");
                        NextWorldStep(WorldStep::CloseInventory);
                    }
                    return;
                }
                if (!ShootOnceSettled(inventoryFrames, "equipped")) {
                    return;
                }
                {
                    const CCharacter* me = g_WorldMgr.myCharacter;
                    const CItem* model = me != nullptr ? me->weapons[0] : nullptr;
                    const ITEM_INFO* info =
                        g_GameData.m_DataFile.GetItemInfo(hand.type, hand.typeId);
                    std::snprintf(line, sizeof line, "equipped %s, weapon model %d",
                                  info != nullptr ? info->name : "?",
                                  model != nullptr ? model->modelIndex : -1);
                    Say(line);
                }
                inventoryKeyPressed = false;
                NextWorldStep(WorldStep::CloseInventory);
                return;
            case WorldStep::CloseInventory:
                if (sheet->m_bShown == 0 || late) {
                    Say(sheet->m_bShown == 0 ? "inventory closed" : "the inventory did not close");
                    NextWorldStep(WorldStep::Potion);
                } else if (!inventoryKeyPressed) {
                    inventoryKeyPressed = true;
                    PressBound(kInventoryKey);
                }
                return;
            default:
                return;
        }
    }

    // The potion on the first potion slot: its key pressed once, then the wait until the HP has
    // risen (or stands full) and the slot holds one fewer (the picture "potion").
    void StepPotion(bool late) {
        static constexpr uint8_t kFirstPotionKey = 0x2C;
        CWindowManager* windows = WindowManager();
        const CWindow* slots = windows != nullptr ? windows->m_pQuickPotionSlot.get() : nullptr;
        const ITEM_DATA* potion = quick_slot::EntryItem(g_GameData.m_PotionSlots[0]);
        const int count = potion != nullptr ? potion->count : 0;
        char line[160];
        if (!potionKeyPressed) {
            if (slots == nullptr || slots->m_bShown == 0 || potion == nullptr) {
                Say("no potion on a quick slot");
                FinishPart();
                return;
            }
            potionKeyPressed = true;
            hpBefore = g_GameData.m_HP;
            potionsBefore = count;
            std::snprintf(line, sizeof line, "potion slot at %d, %d", slots->m_nX, slots->m_nY);
            Say(line);
            PressKey(kFirstPotionKey);
            return;
        }
        const bool healed = g_GameData.m_HP > hpBefore || g_GameData.m_HP >= g_GameData.m_MaxHP;
        if (!healed || count >= potionsBefore) {
            if (late) {
                Say("the potion was not drunk");
                FinishPart();
            }
            return;
        }
        if (!ShootOnceSettled(potionFrames, "potion")) {
            return;
        }
        std::snprintf(line, sizeof line, "drank a potion: HP %u -> %u of %u, %d left in the slot",
                      hpBefore, g_GameData.m_HP, g_GameData.m_MaxHP, count);
        Say(line);
        FinishPart();
    }

    // The map board: opened by the map key, its picture once it stands (the zone's picture and
    // the player's mark on it), then closed by the key again. The key is pressed with the
    // pointer beside the board, which would otherwise take the frame.
    void StepMapBoard(const CCharacter& me, bool late) {
        static constexpr int kMapKey = 18;
        CMapBoardWindow* board = ActiveMapBoard();
        char line[160];
        if (board == nullptr) {
            Say("no map board");
            NextWorldStep(WorldStep::Radar);
            return;
        }
        const plat::PointerPosition beside{g_nScreenWidth / 8, g_nScreenHeight / 2};
        const int code = g_Settings.OPTION.KEY[kMapKey];
        if (worldStep == WorldStep::CloseMapBoard) {
            if (board->m_bShown == 0 || late) {
                Say(board->m_bShown == 0 ? "map board closed" : "the map board did not close");
                NextWorldStep(WorldStep::Radar);
            } else if (!mapKeyPressed && code > 0 && code < 256) {
                mapKeyPressed = true;
                PressKeyAt(static_cast<uint8_t>(code), beside);
            }
            return;
        }
        if (board->m_bShown == 0) {
            if (late) {
                Say("the map board did not open");
                NextWorldStep(WorldStep::Radar);
            } else if (!mapKeyPressed && code > 0 && code < 256) {
                mapKeyPressed = true;
                PressKeyAt(static_cast<uint8_t>(code), beside);
            }
            return;
        }
        pointer->at = beside;
        pointer->aimed = true;
        if (!ShootOnceSettled(mapFrames, "map-board")) {
            return;
        }
        const ZoneMapPixel mark = board->MapToPixel(me.position[0], me.position[2]);
        const int32_t pictureX = board->m_nX + CMapBoardWindow::kPictureX;
        const int32_t pictureY = board->m_nY + CMapBoardWindow::kPictureY;
        std::snprintf(line, sizeof line,
                      "map board at %d, %d: zone %d picture at %d, %d, player at %.1f, %.1f "
                      "marked at %d, %d",
                      board->m_nX, board->m_nY, board->m_nZoneId, pictureX, pictureY,
                      me.position[0], me.position[2], pictureX + mark.x, pictureY + mark.z);
        Say(line);
        mapKeyPressed = false;
        NextWorldStep(WorldStep::CloseMapBoard);
    }

    // The radar in its corner: zoomed in, and once it has stood a few frames, its picture and
    // where it marks the player's own point, the monsters, the NPC's service and the other
    // players around (in its drawing order).
    void StepRadar(const CCharacter& me, bool late) {
        CRaderWindow* radar = ActiveRadar();
        if (radar == nullptr || radar->m_bShown == 0) {
            if (radar == nullptr || late) {
                Say("no radar shown");
                NextWorldStep(WorldStep::TownScroll);
            } else if (!radarKeyPressed) {
                radarKeyPressed = true;
                PressBound(14);
            }
            return;
        }
        // Zoomed in first (the button held down until the zoom stands at its least), so that
        // the things round the player stand apart.
        if (radar->m_Zoom > CRaderWindow::kMinZoom && !late) {
            const CButton& zoomIn = radar->m_Buttons[CRaderWindow::kZoomIn];
            pointer->at = {zoomIn.m_nX + zoomIn.m_nHitWidth / 2,
                           zoomIn.m_nY + zoomIn.m_nHitHeight / 2};
            pointer->aimed = true;
            input->leftDown = radarZooming;
            radarZooming = true;
            return;
        }
        if (radarZooming) {
            radarZooming = false;
            char zoomed[64];
            std::snprintf(zoomed, sizeof zoomed, "radar zoomed in to %.2f", radar->m_Zoom);
            Say(zoomed);
        }
        pointer->at = {g_nScreenWidth / 8, g_nScreenHeight / 2};
        pointer->aimed = true;
        if (!ShootOnceSettled(radarFrames, "radar")) {
            return;
        }
        const float px = me.position[0], pz = me.position[2];
        const int32_t cx = radar->m_nX + CRaderWindow::kCentreX;
        const int32_t cy = radar->m_nY + CRaderWindow::kCentreY;
        char line[160];
        std::snprintf(line, sizeof line,
                      "radar at %d, %d: zone %d, player at %.1f, %.1f, zoom %.2f, centre %d, %d",
                      radar->m_nX, radar->m_nY, radar->m_nZoneId, px, pz, radar->m_Zoom, cx, cy);
        Say(line);
        const auto mark = [&](const char* what, uint32_t id, float wx, float wz, bool inclusive) {
            const RadarOffset at = radar->WorldToRadar(wx, px, wz, pz);
            if (at.distance > CRaderWindow::kMarkerRadius ||
                (!inclusive && at.distance >= CRaderWindow::kMarkerRadius)) {
                return;
            }
            char text[160];
            std::snprintf(text, sizeof text, "radar marks %s %u at %d, %d (world %.1f, %.1f)", what,
                          id, cx + at.dx, cy - at.dy, wx, wz);
            Say(text);
        };
        if ((radar->m_Filter & kRadarShowMonsters) != 0) {
            for (auto& [id, monster] : g_WorldMgr.monsters.Items()) {
                mark("monster", id, monster->position.x, monster->position.z, false);
            }
        }
        for (const MAP_MARKER& service : radar->m_Facilities) {
            if (MapFilters().IsOn(FacilityFilterCheck(service.kind))) {
                mark("service", static_cast<uint32_t>(service.kind), static_cast<float>(service.x),
                     static_cast<float>(service.z), false);
            }
        }
        if ((radar->m_Filter & kRadarShowPlayers) != 0) {
            for (const auto& [id, character] : g_WorldMgr.characters.Items()) {
                const CCharacter& c = *character;
                bool grouped = false;
                for (const PARTY_DATA* m : g_GameData.m_PartyList) {
                    grouped = grouped || (m != nullptr && m->memberId == c.objectId);
                }
                if (&c != &me && c.stealth == 0 && c.country == radar->m_Faction && !grouped) {
                    mark("player", c.objectId, c.position[0], c.position[2], true);
                }
            }
        }
        NextWorldStep(WorldStep::TownScroll);
    }

    // The town move, first its scroll: the inventory opened by its key, a right click on the
    // town-move scroll of the shown bag, which opens the town-move window, and the inventory
    // closed again.
    void StepTownScroll(bool late) {
        static constexpr int kInventoryKey = 15;
        CWindowManager* windows = WindowManager();
        auto* sheet = windows != nullptr
                          ? dynamic_cast<CSheetItemWindow*>(windows->m_pSheetItem.get())
                          : nullptr;
        const CUI_TownMoveScroll* town = FindTownMoveContainer();
        const plat::PointerPosition beside{g_nScreenWidth / 8, g_nScreenHeight / 2};
        if (sheet == nullptr || town == nullptr || !town->IsBound() || town->Scrolls().empty()) {
            Say("no town-move window or scroll");
            FinishPart();
            return;
        }
        if (town->m_bVisible != 0) {
            if (sheet->m_bShown == 0) {
                townKeyPressed = false;
                NextWorldStep(WorldStep::TownRegion);
            } else if (!townKeyPressed) {
                townKeyPressed = true;
                PressKeyAt(static_cast<uint8_t>(g_Settings.OPTION.KEY[kInventoryKey]), beside);
            }
            return;
        }
        if (late) {
            Say("the town-move window did not open");
            FinishPart();
            return;
        }
        if (sheet->m_bShown == 0) {
            if (!townKeyPressed) {
                townKeyPressed = true;
                PressKeyAt(static_cast<uint8_t>(g_Settings.OPTION.KEY[kInventoryKey]), beside);
            }
            return;
        }
        const MOVETOWN_SCROLL& scroll = town->Scrolls().front();
        const uint8_t bag = sheet->m_DragBag;
        for (int32_t slot = 0;
             bag >= 1 && bag < kBagCount && slot < sheet_item::kGridColumns * sheet_item::kGridRows;
             ++slot) {
            const ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
            if (item.type != scroll.UseType || item.typeId != scroll.UseTypeID) {
                continue;
            }
            if (PointThenPress(
                    {sheet_item::CellX(sheet->m_nX, slot % sheet_item::kGridColumns) + 16,
                     sheet_item::CellY(sheet->m_nY, slot / sheet_item::kGridColumns) + 16},
                    true)) {
                townKeyPressed = false;
                char line[96];
                std::snprintf(line, sizeof line, "reading the town-move scroll of bag %u, slot %d",
                              bag, slot);
                Say(line);
            }
            return;
        }
    }

    // True once the view has stood long enough and its picture was taken (once).
    bool Pictured(const char* name) {
        return townFrames >= kSettledFrames * 2 || ShootOnceSettled(townFrames, name);
    }

    // The town-move window: its world map pictured, the scroll's town's region clicked, its
    // local map pictured, the town clicked, the question pictured and answered OK; then the wait
    // until the server has carried the player (the window closes, the player stands elsewhere)
    // and the picture of the arrival.
    void StepTownMove(const CCharacter& me, bool late) {
        CUI_TownMoveScroll* town = FindTownMoveContainer();
        UI_Manager* manager = UI_Manager::Existing();
        CUI_View* root = town != nullptr ? town->RootView() : nullptr;
        const CUI_MessageBox* box = manager != nullptr ? manager->GetMessageBox() : nullptr;
        char line[160];
        const bool choosing =
            worldStep == WorldStep::TownRegion || worldStep == WorldStep::TownPick;
        if (root == nullptr || box == nullptr ||
            (choosing &&
             (town->ScrollIndex() < 0 ||
              town->Scrolls()[static_cast<size_t>(town->ScrollIndex())].towns.empty()))) {
            Say("the town-move window lost its scroll");
            FinishPart();
            return;
        }
        if (late) {
            Say("the town move did not end");
            FinishPart();
            return;
        }
        switch (worldStep) {
            case WorldStep::TownRegion: {
                const MoveTownInfo& target =
                    town->Scrolls()[static_cast<size_t>(town->ScrollIndex())].towns.front();
                if (town->LocalMapId() == target.MapID) {
                    std::snprintf(line, sizeof line, "town move: region %d opened", target.MapID);
                    Say(line);
                    townFrames = 0;
                    NextWorldStep(WorldStep::TownPick);
                    return;
                }
                char name[32];
                std::snprintf(name, sizeof name, "WorldMap_%d", target.MapID);
                const CUI_View* region = root->FindView(name);
                if (region == nullptr || !Pictured("town-move-world")) {
                    return;
                }
                PointThenPress({static_cast<int32_t>(region->m_Absolute.x + region->m_Collision.x +
                                                     region->m_Collision.width / 2),
                                static_cast<int32_t>(region->m_Absolute.y + region->m_Collision.y +
                                                     region->m_Collision.height / 2)},
                               false);
                return;
            }
            case WorldStep::TownPick: {
                if (box->m_bVisible != 0) {
                    townFrom[0] = me.position[0];
                    townFrom[1] = me.position[2];
                    townFrames = 0;
                    NextWorldStep(WorldStep::TownConfirm);
                    return;
                }
                if (!Pictured("town-move-local")) {
                    return;
                }
                const MoveTownInfo& target =
                    town->Scrolls()[static_cast<size_t>(town->ScrollIndex())].towns.front();
                PointThenPress(
                    {static_cast<int32_t>(root->m_Absolute.x) + target.x + target.width / 2,
                     static_cast<int32_t>(root->m_Absolute.y) + target.y + target.height / 2},
                    false);
                return;
            }
            case WorldStep::TownConfirm: {
                if (box->m_bVisible == 0) {
                    townFrames = 0;
                    NextWorldStep(WorldStep::TownArrive);
                    return;
                }
                const CUI_Button* ok = box->OkButton();
                if (ok == nullptr || !Pictured("town-move-confirm")) {
                    return;
                }
                if (!townAsked) {
                    townAsked = true;
                    std::snprintf(line, sizeof line, "town move: asked \"%s\"",
                                  box->TextView() != nullptr ? box->TextView()->GetText() : "");
                    Say(line);
                }
                PointThenPress({static_cast<int32_t>(ok->m_Absolute.x + ok->m_Area.width / 2),
                                static_cast<int32_t>(ok->m_Absolute.y + ok->m_Area.height / 2)},
                               false);
                return;
            }
            case WorldStep::TownArrive: {
                const float dx = me.position[0] - townFrom[0];
                const float dz = me.position[2] - townFrom[1];
                const bool moved = dx * dx + dz * dz > 1.0f;
                if ((town != nullptr && town->m_bVisible != 0) || !moved || InGameTransition != 1) {
                    return;
                }
                if (!ShootOnceSettled(townFrames, "town-moved")) {
                    return;
                }
                std::snprintf(line, sizeof line, "town move: carried from %.1f, %.1f to %.1f, %.1f",
                              townFrom[0], townFrom[1], me.position[0], me.position[2]);
                Say(line);
                FinishPart();
                return;
            }
            default:
                return;
        }
    }

    // Goes on to a step of the options' parts, with the step's press and frame count afresh.
    void NextOptionStep(WorldStep next) {
        optionFrames = 0;
        optionPressed = false;
        NextWorldStep(next);
    }

    // The middle of the part of a button that lies on the screen (a page beside a window near
    // the screen's edge may stand partly off it).
    static plat::PointerPosition ButtonPoint(const CWindow& parent, const CButton& button) {
        const int32_t left = std::max(parent.m_nX + button.m_nXOffset, 0);
        const int32_t top = std::max(parent.m_nY + button.m_nYOffset, 0);
        const int32_t right =
            std::min(parent.m_nX + button.m_nXOffset + button.m_nHitWidth, g_nScreenWidth);
        const int32_t bottom =
            std::min(parent.m_nY + button.m_nYOffset + button.m_nHitHeight, g_nScreenHeight);
        return {(left + right) / 2, (top + bottom) / 2};
    }

    // Until `done`: presses a key once in the step, and once the step is late says `failure` and
    // goes on to `next`. True when done.
    bool KeyStep(bool done, uint8_t code, bool late, const char* failure, WorldStep next) {
        if (done) {
            return true;
        }
        if (late) {
            Say(failure);
            NextOptionStep(next);
        } else if (!optionPressed) {
            optionPressed = true;
            PressKey(code);
        }
        return false;
    }

    // Clicks a point once in the step (pointing first, pressing on the next frame).
    void ClickOnce(plat::PointerPosition at) {
        if (!optionPressed) {
            optionPressed = PointThenPress(at, false);
        }
    }

    // True when the page shows the tab; else clicks its tab button (once).
    bool ShowTab(const SheetSystemOption& page, int tab) {
        if (page.m_nTab == tab) {
            tabPressed = false;
            return true;
        }
        if (!tabPressed) {
            tabPressed = PointThenPress(
                ButtonPoint(page, page.m_TabButtons[static_cast<size_t>(tab)]), false);
        }
        return false;
    }

    // The options: the option window opened by its key (picture "options") and its system page
    // by its button; on the graphics tab the reflective water's box switched over; on the keys
    // tab the inventory's slot clicked and kDemoReboundInventoryKey pressed for it (picture
    // "key-bindings"); OK (which writes CONFIG.INI and closes the page); the window's close
    // button.
    void StepOptions(bool late) {
        CWindowManager* windows = WindowManager();
        auto* options = windows != nullptr
                            ? dynamic_cast<COptionWindow*>(windows->m_pSheetOption.get())
                            : nullptr;
        SheetSystemOption* page = options != nullptr ? options->SystemPage() : nullptr;
        if (page == nullptr) {
            Say("no option window");
            NextOptionStep(WorldStep::OldKey);
            return;
        }
        // A step that does not come about gives up and goes on to closing what is open.
        const auto gaveUp = [&](const char* what) {
            if (late) {
                Say(what);
                NextOptionStep(worldStep == WorldStep::CloseOptions ? WorldStep::OldKey
                                                                    : WorldStep::CloseOptions);
            }
            return late;
        };
        char line[160];
        switch (worldStep) {
            case WorldStep::OpenOptions:
                if (!KeyStep(options->m_bShown != 0,
                             static_cast<uint8_t>(g_Settings.OPTION.KEY[kOptionWindowKey]), late,
                             "the option window did not open", WorldStep::CloseOptions)) {
                    return;
                }
                if (!ShootOnceSettled(optionFrames, "options")) {
                    return;
                }
                std::snprintf(line, sizeof line, "option window at %d, %d", options->m_nX,
                              options->m_nY);
                Say(line);
                NextOptionStep(WorldStep::SystemOptions);
                return;
            case WorldStep::SystemOptions:
                if (page->m_bShown == 0) {
                    if (!gaveUp("the system options did not open")) {
                        ClickOnce(
                            ButtonPoint(*options, options->m_Buttons[COptionWindow::kSystem]));
                    }
                    return;
                }
                std::snprintf(line, sizeof line, "system options at %d, %d", page->m_nX,
                              page->m_nY);
                Say(line);
                waterBefore = page->IsChecked(kCheckWater);
                NextOptionStep(WorldStep::WaterOption);
                return;
            case WorldStep::WaterOption:
                if (page->IsChecked(kCheckWater) == waterBefore) {
                    if (!gaveUp("the reflective water's box did not change") && ShowTab(*page, 0)) {
                        ClickOnce(ButtonPoint(*page, page->m_Checks[kCheckWater]));
                    }
                    return;
                }
                std::snprintf(line, sizeof line, "reflective water switched %s",
                              page->IsChecked(kCheckWater) ? "on" : "off");
                Say(line);
                NextOptionStep(WorldStep::KeysTab);
                return;
            case WorldStep::KeysTab:
                if (!ShowTab(*page, 3)) {
                    gaveUp("the keys tab did not show");
                    return;
                }
                NextOptionStep(WorldStep::Rebind);
                return;
            case WorldStep::Rebind: {
                const bool bound =
                    page->m_KeyCodes[kInventoryWindowKey] == kDemoReboundInventoryKey;
                if (!bound) {
                    if (gaveUp("the inventory's key did not change")) {
                        return;
                    }
                    if ((page->m_Flags & SheetSystemOption::kCapturing) == 0 ||
                        page->m_nCaptureSlot != kInventoryWindowKey) {
                        const KeySlotRect slot = KeySlotRectOf(kInventoryWindowKey);
                        ClickOnce({page->m_nX + (slot.left + slot.right) / 2,
                                   page->m_nY + (slot.top + slot.bottom) / 2});
                        return;
                    }
                    // The slot waits for a key: the new one goes down for a frame.
                    input->keys[kDemoReboundInventoryKey] = true;
                    quietFrames = 2;
                    return;
                }
                if (!ShootOnceSettled(optionFrames, "key-bindings")) {
                    return;
                }
                std::snprintf(line, sizeof line, "inventory key set to %s on the keys tab",
                              KeyNameAt(page->m_KeyNameIndex[kInventoryWindowKey]));
                Say(line);
                NextOptionStep(WorldStep::ApplyOptions);
                return;
            }
            case WorldStep::ApplyOptions:
                if (page->m_bShown != 0) {
                    if (!gaveUp("the system options did not close")) {
                        ClickOnce(ButtonPoint(*page, page->m_Ok[page->m_nTab == 0 ? 0 : 1]));
                    }
                    return;
                }
                Say(("options saved: " + SettingsInForce()).c_str());
                NextOptionStep(WorldStep::CloseOptions);
                return;
            case WorldStep::CloseOptions:
                if (options->m_bShown != 0) {
                    if (!gaveUp("the option window did not close")) {
                        ClickOnce(ButtonPoint(*options, options->m_Buttons[COptionWindow::kClose]));
                    }
                    return;
                }
                Say("option window closed");
                NextOptionStep(WorldStep::OldKey);
                return;
            default:
                return;
        }
    }

    // The reflective water's switch and the inventory's key as the program holds them.
    static std::string SettingsInForce() {
        const int32_t key = g_Settings.OPTION.KEY[kInventoryWindowKey];
        return std::string("reflective water ") + (g_Settings.VIDEO.WATER != 0 ? "on" : "off") +
               ", inventory key " + KeyNameAt(FindKeyName(key)) + " (" + std::to_string(key) + ")";
    }

    // The bindings as the program holds them (read at start-up, or saved by the options part):
    // the inventory's old key pressed (picture "old-key": the inventory stays closed), then the
    // new one (picture "new-key": it opens), which closes it again.
    void StepBindings(bool late) {
        CWindowManager* windows = WindowManager();
        const CWindow* sheet = windows != nullptr ? windows->m_pSheetItem.get() : nullptr;
        if (sheet == nullptr) {
            Say("no inventory window");
            NextOptionStep(WorldStep::Done);
            return;
        }
        char line[160];
        switch (worldStep) {
            case WorldStep::OldKey:
                if (!optionPressed) {
                    Say(("settings in force: " + SettingsInForce()).c_str());
                    optionPressed = true;
                    PressKey(kDefaultInventoryKey);
                    return;
                }
                if (!ShootOnceSettled(optionFrames, "old-key")) {
                    return;
                }
                std::snprintf(line, sizeof line, "the old key %s %s the inventory",
                              KeyNameAt(FindKeyName(kDefaultInventoryKey)),
                              sheet->m_bShown == 0 ? "left closed" : "opened");
                Say(line);
                NextOptionStep(sheet->m_bShown == 0 ? WorldStep::NewKey : WorldStep::Done);
                return;
            case WorldStep::NewKey:
                if (!KeyStep(sheet->m_bShown != 0, kDemoReboundInventoryKey, late,
                             "the new key did not open the inventory", WorldStep::Done)) {
                    return;
                }
                if (!ShootOnceSettled(optionFrames, "new-key")) {
                    return;
                }
                std::snprintf(line, sizeof line, "the new key %s opened the inventory at %d, %d",
                              KeyNameAt(FindKeyName(kDemoReboundInventoryKey)), sheet->m_nX,
                              sheet->m_nY);
                Say(line);
                NextOptionStep(WorldStep::CloseRebound);
                return;
            case WorldStep::CloseRebound:
                if (!KeyStep(sheet->m_bShown == 0, kDemoReboundInventoryKey, late,
                             "the inventory did not close", WorldStep::Done)) {
                    return;
                }
                Say("inventory closed by the new key");
                NextOptionStep(WorldStep::Done);
                return;
            default:
                return;
        }
    }

    // How many of an item the bags (1 to 5) hold.
    static int CountInBags(uint8_t type, uint8_t typeId) {
        int count = 0;
        for (int bag = 1; bag < kBagCount; ++bag) {
            for (const ITEM_DATA& item : g_GameData.m_Bags[bag]) {
                count += item.type == type && item.typeId == typeId && type != 0 ? item.count : 0;
            }
        }
        return count;
    }

    // The merchant: a click on the NPC whose record sells goods until its dialogue opens, then
    // on its shop entry (picture "shop"); a right click on the first stackable goods the bags
    // lack opens the count dialog, whose minus brings the count down to three (picture "count");
    // OK buys them, and once they stand in the bags and the money is down (picture "bought")
    // the shop's close button ends the talk. The step gives up after thirty seconds.
    void StepShop(bool late) {
        static constexpr int kWanted = 3;
        CNpcDialogue* dialogue = CNpcDialogue::Current();
        const bool open = g_GameData.m_UIMode == 100 && dialogue != nullptr &&
                          (dialogue->m_nFlags & CNpcDialogue::kBuilt) != 0;
        auto* shop = open ? dynamic_cast<CShopWindow*>(dialogue->ServiceWindow()) : nullptr;
        char line[192];
        if (late) {
            int merchants = 0, inView = 0;
            for (auto& [id, entry] : g_WorldMgr.npcs.Items()) {
                const NPC_TYPE1* record =
                    entry->type == 1 ? g_GameData.m_NpcFile.GetNpcType1(entry->typeId) : nullptr;
                merchants += record != nullptr && !record->pairs.empty() ? 1 : 0;
                inView += entry->inView != 0 ? 1 : 0;
            }
            const CCharacter* me = g_WorldMgr.myCharacter;
            std::snprintf(line, sizeof line,
                          "the shop step gave up (step %d; %zu NPCs, %d in view, %d merchants; "
                          "player state %d motion %d weapon %d at %.1f, %.1f)",
                          static_cast<int>(worldStep), g_WorldMgr.npcs.Items().size(), inView,
                          merchants, me != nullptr ? static_cast<int>(me->state) : -1,
                          me != nullptr ? static_cast<int>(me->motion) : -1,
                          me != nullptr ? static_cast<int>(me->equipType[5]) : -1,
                          me != nullptr ? me->position[0] : 0.0f,
                          me != nullptr ? me->position[2] : 0.0f);
            Say(line);
            FinishPart();
            return;
        }
        switch (worldStep) {
            case WorldStep::ShopTalk:
                if (!open) {
                    ClickMerchant();
                    return;
                }
                if (shop == nullptr) {
                    Click(dialogue->m_Buttons[2]);  // the first entry after the quests: the shop
                    return;
                }
                if (!ShootOnceSettled(shopFrames, "shop")) {
                    return;
                }
                shopFrames = 0;
                {
                    const CWindowManager* windows = WindowManager();
                    const CWindow* sheet =
                        windows != nullptr ? windows->m_pSheetItem.get() : nullptr;
                    std::snprintf(line, sizeof line,
                                  "shop at %d, %d with %d goods from %s, inventory at %d, %d",
                                  shop->m_nX, shop->m_nY, g_GameData.m_ShopGoodsCount,
                                  g_GameData.m_NpcName, sheet != nullptr ? sheet->m_nX : -1,
                                  sheet != nullptr ? sheet->m_nY : -1);
                }
                Say(line);
                NextWorldStep(WorldStep::ShopOpen);
                return;
            case WorldStep::ShopOpen: {
                if (shop == nullptr) {
                    return;
                }
                if (shop->m_pCount) {
                    NextWorldStep(WorldStep::ShopCount);
                    return;
                }
                if (shopGoods < 0) {
                    for (int i = 0; i < g_GameData.m_ShopGoodsCount; ++i) {
                        const ITEM_DATA& goods = g_GameData.m_ShopItems[i];
                        const ITEM_INFO* info =
                            g_GameData.m_DataFile.GetItemInfo(goods.type, goods.typeId);
                        if (info != nullptr && info->count >= 2 &&
                            CountInBags(goods.type, goods.typeId) == 0) {
                            shopGoods = i;
                            break;
                        }
                    }
                    if (shopGoods < 0) {
                        Say("no stackable goods to buy");
                        FinishPart();
                        return;
                    }
                }
                int32_t x = 0, y = 0;
                shop->CellOf(shopGoods % CShopWindow::kGoodsPerPage, x, y);
                PointThenPress({x + 16, y + 16}, true);
                return;
            }
            case WorldStep::ShopCount: {
                if (shop == nullptr || !shop->m_pCount || shopGoods < 0) {
                    return;
                }
                CGetCount& count = *shop->m_pCount;
                if (count.m_nCount != kWanted) {
                    Click(count.m_Minus);
                    return;
                }
                if (!ShootOnceSettled(shopFrames, "count")) {
                    return;
                }
                shopFrames = 0;
                std::snprintf(line, sizeof line, "count dialog at %d, %d shows %d", count.m_nX,
                              count.m_nY, count.m_nCount);
                Say(line);
                const ITEM_DATA& goods = g_GameData.m_ShopItems[shopGoods];
                moneyBefore = g_GameData.m_Money;
                ownedBefore = CountInBags(goods.type, goods.typeId);
                Click(count.m_OK);
                NextWorldStep(WorldStep::ShopBought);
                return;
            }
            case WorldStep::ShopBought: {
                if (shopGoods < 0) {
                    return;
                }
                const ITEM_DATA& goods = g_GameData.m_ShopItems[shopGoods];
                const int owned = CountInBags(goods.type, goods.typeId);
                if (owned <= ownedBefore || g_GameData.m_Money >= moneyBefore) {
                    return;
                }
                if (!ShootOnceSettled(shopFrames, "bought")) {
                    return;
                }
                const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(goods.type, goods.typeId);
                std::snprintf(line, sizeof line, "bought %d %s: money %u -> %u",
                              owned - ownedBefore, info != nullptr ? info->name : "?", moneyBefore,
                              g_GameData.m_Money);
                Say(line);
                NextWorldStep(WorldStep::ShopClose);
                return;
            }
            case WorldStep::ShopClose:
                if (!open) {
                    Say("shop closed");
                    FinishPart();
                } else if (shop != nullptr) {
                    Click(shop->m_Close);
                }
                return;
            default:
                return;
        }
    }

    // Clicks the middle of the NPC in view whose record sells goods; while none stands on the
    // screen, the turn-left key stays held (the fight may have turned the character away from
    // it, or left it at the screen's edge).
    void ClickMerchant() {
        for (auto& [id, entry] : g_WorldMgr.npcs.Items()) {
            const NPC_TYPE1* record =
                entry->type == 1 ? g_GameData.m_NpcFile.GetNpcType1(entry->typeId) : nullptr;
            if (entry->inView == 0 || entry->unselectable != 0 || record == nullptr ||
                record->pairs.empty()) {
                continue;
            }
            if (ClickWorldPoint({entry->position.x, entry->position.y + entry->titleHeight * 0.5f,
                                 entry->position.z})) {
                return;
            }
        }
        static constexpr int kTurnLeftKey = 0;
        const int code = g_Settings.OPTION.KEY[kTurnLeftKey];
        if (code > 0 && code < 256) {
            pointer->at = {g_nScreenWidth / 2, g_nScreenHeight / 3};
            pointer->aimed = true;
            input->keys[static_cast<size_t>(code)] = true;
        }
    }

    // ---- Chat and party ----

    static CChatWindow* ChatWindow() {
        CWindowManager* windows = WindowManager();
        return windows != nullptr ? dynamic_cast<CChatWindow*>(windows->m_pChat.get()) : nullptr;
    }

    // Enter, as the keyboard gives it: down for a frame and marked as pressed.
    void PressEnter() {
        PressKey(kKeyEnter);
        plat::NoteKeyPress(kKeyEnter);
    }

    // Types a line into the chat window's input and sends it: Enter opens the input, the
    // characters arrive as typed text, Enter sends the line. True once the input has closed
    // again after the line went out.
    bool SayInChat(const CChatWindow& chat, const std::string& text) {
        switch (chatTyping) {
            case 0:
                if (chat.InputOpen()) {
                    chatTyping = 1;
                } else {
                    PressEnter();
                }
                return false;
            case 1:
                if (plat::WindowHandle window = MainWindowHandle()) {
                    for (char c : text) {
                        plat::MainMessageQueue().Post(window, plat::kMsgChar,
                                                      static_cast<uint8_t>(c));
                    }
                }
                chatTyping = 2;
                return false;
            case 2:
                // Sent once the input holds the whole line.
                if (g_Input.m_IMEEdit.GetText() == std::u16string(text.begin(), text.end())) {
                    PressEnter();
                    chatTyping = 3;
                }
                return false;
            default:
                if (chat.InputOpen()) {
                    return false;
                }
                chatTyping = 0;
                return true;
        }
    }

    // The newest chat line of a tab holding the text, as its index (0 the newest), or -1.
    static int32_t FindChatLine(int32_t tab, const std::string& text) {
        const CChatLog* log = GetChatLog();
        if (log == nullptr || tab < 0 || tab >= kChatTabCount) {
            return -1;
        }
        const size_t list = static_cast<size_t>(2 * tab + 1);
        for (int32_t i = 0; i < log->m_nLineCount[list]; ++i) {
            if (Utf8(log->m_Lines[list][static_cast<size_t>(i)].text).find(text) !=
                std::string::npos) {
                return i;
            }
        }
        return -1;
    }

    // Shows a chat tab: its button clicked until the log has it current; true once it is.
    bool ShowChatTab(const CChatWindow& chat, int32_t tab) {
        const CChatLog* log = GetChatLog();
        if (log != nullptr && log->m_nCurrentTab == tab) {
            return true;
        }
        Click(chat.TabButton(tab));
        return false;
    }

    // Shows a chat tab until `ready()` holds there, then takes the picture `shot` and says what
    // the tab shows: true then. Past the step's time it says `failure` and goes on to `next`
    // (Done: the part's end).
    template <typename Ready>
    bool ShowChatTabUntil(const CChatWindow& chat, int32_t tab, Ready ready, bool late,
                          const char* failure, const char* shot, WorldStep next) {
        if (!ShootWhenReady(ShowChatTab(chat, tab) && ready(), chatFrames, shot, failure, next,
                            late)) {
            return false;
        }
        chatFrames = 0;
        SayChatTab();
        return true;
    }

    // Says which lines the current chat tab shows: its name and the chat lines its filter
    // lets through, newest first.
    void SayChatTab() {
        const CChatLog* log = GetChatLog();
        if (log == nullptr) {
            return;
        }
        const int32_t tab = log->m_nCurrentTab;
        const ChatLineList& lines = log->m_Lines[static_cast<size_t>(2 * tab + 1)];
        std::string shown;
        int32_t count = 0;
        for (int32_t i = 0; i < log->m_nLineCount[static_cast<size_t>(2 * tab + 1)]; ++i) {
            const ChatLine& chatLine = lines[static_cast<size_t>(i)];
            if (chatLine.type != 0 && IsChatLineTypeShown(*log, chatLine.type)) {
                shown += (count++ == 0 ? ": " : " | ") + Utf8(chatLine.text);
            }
        }
        const std::string line = "chat tab " + std::to_string(tab + 1) + " \"" +
                                 log->m_szTabFullName[tab] + "\" shows " + std::to_string(count) +
                                 (count == 1 ? " chat line" : " chat lines") + shown;
        Say(line.c_str());
    }

    // The chat: a line typed and sent, then the wait until the server's echo and an answer
    // after it stand in the first tab (the picture "chat"); then the second tab (the picture
    // "chat-tab-2") and the first again (the picture "chat-tab-1"), each with what it shows.
    void StepChat(bool late) {
        static const std::string kLine = "hello from the road";
        CChatWindow* chat = ChatWindow();
        if (chat == nullptr) {
            Say("no chat window");
            NextWorldStep(WorldStep::PartyInvite);
            return;
        }
        if (worldStep == WorldStep::ChatSay) {
            if (!chatSent) {
                if (SayInChat(*chat, kLine)) {
                    chatSent = true;
                    Say(("said \"" + kLine + "\" in the chat").c_str());
                } else if (late) {
                    Say("the chat line was not sent");
                    chatTyping = 0;
                    NextWorldStep(WorldStep::ChatTabs);
                }
                return;
            }
            // The echo, and a line after it: the answer.
            if (ShowChatTabUntil(
                    *chat, 0, [] { return FindChatLine(0, kLine) > 0; }, late,
                    "no answer to the chat line", "chat", WorldStep::ChatTabs)) {
                NextWorldStep(WorldStep::ChatTabs);
            }
            return;
        }
        if (chat->TabCount() < 2) {
            Say("the chat has one tab");
            NextWorldStep(WorldStep::PartyInvite);
            return;
        }
        // Tab 2, then back to tab 1.
        const int32_t tab = chatTab < 0 ? 1 : 0;
        if (!ShowChatTabUntil(
                *chat, tab, [] { return true; }, late, "the chat tab did not change",
                tab == 1 ? "chat-tab-2" : "chat-tab-1", WorldStep::PartyInvite)) {
            return;
        }
        if (tab == 1) {
            chatTab = 1;
            return;
        }
        chatTab = -1;
        NextWorldStep(WorldStep::PartyInvite);
    }

    // The other player nearest in view, or null.
    static const CCharacter* NearestOtherPlayer(const CCharacter& me) {
        const CCharacter* nearest = nullptr;
        float best = 0.0f;
        for (auto& [id, entry] : g_WorldMgr.characters.Items()) {
            if (entry == &me || entry->name.empty()) {
                continue;
            }
            const float dx = entry->position[0] - me.position[0];
            const float dz = entry->position[2] - me.position[2];
            const float d = dx * dx + dz * dz;
            if (nearest == nullptr || d < best) {
                nearest = entry;
                best = d;
            }
        }
        return nearest;
    }

    // The party: the nearest other player invited by the chat's party command, then the wait
    // until the party list holds them (the picture "party", with the party minibar); then the
    // second chat tab until a line stands in it (the picture "party-chat").
    void StepParty(bool late) {
        CChatWindow* chat = ChatWindow();
        CGameData& game = g_GameData;
        char line[160];
        if (worldStep == WorldStep::PartyInvite) {
            if (partyName.empty()) {
                const CCharacter* other = g_WorldMgr.myCharacter != nullptr
                                              ? NearestOtherPlayer(*g_WorldMgr.myCharacter)
                                              : nullptr;
                if (chat == nullptr || other == nullptr) {
                    if (late) {
                        Say("nobody to invite to a party");
                        FinishPart();
                    }
                    return;
                }
                partyName = other->name;
            }
            const PARTY_DATA* member = nullptr;
            for (size_t i = 0; i < game.m_PartyList.Size(); ++i) {
                const PARTY_DATA* m = game.m_PartyList.GetAt(i);
                if (m != nullptr && partyName == m->name) {
                    member = m;
                }
            }
            if (!partyInvited || game.m_InParty == 0 || member == nullptr) {
                if (!partyInvited && SayInChat(*chat, "/party " + partyName)) {
                    partyInvited = true;
                    Say(("invited " + partyName + " to a party").c_str());
                }
                if (late) {
                    Say("the party did not form");
                    FinishPart();
                }
                return;
            }
            if (!ShootOnceSettled(chatFrames, "party")) {
                return;
            }
            chatFrames = 0;
            CWindowManager* windows = WindowManager();
            const CWindow* bar = windows != nullptr ? windows->m_pPartyMiniBar.get() : nullptr;
            std::snprintf(line, sizeof line,
                          "in a party with %s (HP %u of %u), %zu members, party minibar at %d, %d",
                          member->name, member->hp, member->maxHP, game.m_PartyList.Size(),
                          bar != nullptr ? bar->m_nX : -1, bar != nullptr ? bar->m_nY : -1);
            Say(line);
            NextWorldStep(WorldStep::PartyChat);
            return;
        }
        const CChatLog* log = GetChatLog();
        if (chat == nullptr || log == nullptr || chat->TabCount() < 2) {
            Say("no party tab in the chat");
            FinishPart();
            return;
        }
        if (ShowChatTabUntil(
                *chat, 1, [] { return CountVisibleChatLines(0) > 0; }, late,
                "nothing said in the party tab", "party-chat", WorldStep::Done)) {
            FinishPart();
        }
    }

    // A step's outcome awaited: until it is `ready`, nothing (at the step's end the pilot says
    // `failure` and the road goes on to `giveUp`; Done: the part's end); once it is, its picture
    // when it has settled (ShootOnceSettled). True once the picture is taken.
    bool ShootWhenReady(bool ready, int& frames, const char* name, const char* failure,
                        WorldStep giveUp, bool late) {
        if (!ready) {
            if (late) {
                Say(failure);
                if (giveUp == WorldStep::Done) {
                    FinishPart();
                } else {
                    NextWorldStep(giveUp);
                }
            }
            return false;
        }
        return ShootOnceSettled(frames, name);
    }

    // The quest part. The hunter's quest: the quest of the first NPC of kind 1 and type id
    // kQuestNpcTypeId; its monster is the first objective's.
    static constexpr uint8_t kQuestNpcKind = 1;
    static constexpr uint16_t kQuestNpcTypeId = 3;
    static constexpr float kAimRadians = 0.25f;

    static CNpc* QuestNpc() {
        for (auto& [id, entry] : g_WorldMgr.npcs.Items()) {
            if (entry->type == kQuestNpcKind && entry->typeId == kQuestNpcTypeId) {
                return entry;
            }
        }
        return nullptr;
    }

    static const QUEST_INFO* HuntersQuest() {
        const NPC_TYPE1* npc = g_GameData.m_NpcFile.GetNpcType1(kQuestNpcTypeId);
        if (npc == nullptr || npc->quests.given.empty()) {
            return nullptr;
        }
        return g_GameData.m_NpcFile.GetQuest(npc->quests.given[0]);
    }

    static const QUEST_DATA* ActiveQuest(uint16_t questId) {
        for (const QUEST_DATA* record : g_GameData.m_Quests) {
            if (record != nullptr && record->questId == questId) {
                return record;
            }
        }
        return nullptr;
    }

    // Turns the camera with the turn keys until the point lies within kAimRadians of the view's
    // middle; true once it does (and no key is held).
    bool TurnToward(const plat::math::Vec3& point) {
        static constexpr int kTurnLeftKey = 0;
        static constexpr int kTurnRightKey = 5;
        plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
        if (device == nullptr) {
            return false;
        }
        const plat::math::Vec3 seen =
            plat::math::TransformCoord(point, device->GetTransform(plat::gfx::TransformType::View));
        const float angle = std::atan2(seen.x, seen.z);
        if (std::fabs(angle) < kAimRadians) {
            return true;
        }
        const int code = g_Settings.OPTION.KEY[angle < 0.0f ? kTurnLeftKey : kTurnRightKey];
        if (code > 0 && code < 256) {
            input->keys[static_cast<size_t>(code)] = true;
        }
        return false;
    }

    // Turns to the hunter and clicks it (the character walks up to it and the dialogue opens),
    // then clicks the dialogue's quest entry once. True once the entry is clicked.
    bool TalkToHunter() {
        // The hunter may answer the click with a quest page at once.
        if (QuestPage(1) != nullptr || QuestPage(3) != nullptr) {
            return true;
        }
        CNpcDialogue* dialogue = CNpcDialogue::Current();
        const bool open = g_GameData.m_UIMode == 100 && dialogue != nullptr &&
                          (dialogue->m_nFlags & CNpcDialogue::kBuilt) != 0;
        if (open) {
            if (dialogue->m_nEntryCount >= 1 && dialogue->m_Buttons[1].m_bEnabled != 0 &&
                dialogue->m_Buttons[1].m_fAlpha >= 1.0f) {
                Click(dialogue->m_Buttons[1]);
                return true;
            }
            return false;
        }
        if (g_GameData.m_UIMode != 0) {
            return false;  // the talk is opening
        }
        CNpc* hunter = QuestNpc();
        if (hunter == nullptr) {
            return false;
        }
        const plat::math::Vec3 middle{hunter->position.x,
                                      hunter->position.y + hunter->titleHeight * 0.5f,
                                      hunter->position.z};
        if (TurnToward(middle) && hunter->inView != 0) {
            questNpcClicks += ClickWorldPoint(middle) ? 1 : 0;
        }
        return false;
    }

    // The quest window the dialogue hosts, in the given mode (1 an offer, 3 a result); null
    // while there is none.
    static CQuestWindow* QuestPage(uint8_t mode) {
        CNpcDialogue* dialogue = CNpcDialogue::Current();
        auto* page =
            dialogue != nullptr ? dynamic_cast<CQuestWindow*>(dialogue->ServiceWindow()) : nullptr;
        if (page == nullptr || page->m_bShown == 0 || g_GameData.m_QuestTalkStep != mode ||
            page->m_nActions == 0 || page->m_Actions[0].m_fAlpha < 1.0f) {
            return nullptr;
        }
        return page;
    }

    // The quest page of the mode once it stands: its picture, a line naming the quest and the
    // window's corner, and a click on its first button (accept or confirm). True once clicked;
    // without a page by the step's end the road ends.
    bool AnswerQuestPage(uint8_t mode, const char* shot, const char* said, const char* missing,
                         const QUEST_INFO& quest, bool late) {
        CQuestWindow* page = QuestPage(mode);
        if (!ShootWhenReady(page != nullptr, questFrames, shot, missing, WorldStep::Done, late)) {
            return false;
        }
        char line[256];
        std::snprintf(line, sizeof line, "%s: %s, window at %d, %d", said, quest.name.c_str(),
                      page->m_nX, page->m_nY);
        Say(line);
        questFrames = 0;
        Click(page->m_Actions[0]);
        return true;
    }

    // The quest tracker while it shows; null otherwise.
    static CQuestMini* ShownTracker() {
        CWindowManager* windows = WindowManager();
        auto* journal = windows != nullptr
                            ? dynamic_cast<CSheetQuestWindow*>(windows->m_pSheetQuest.get())
                            : nullptr;
        CQuestMini* tracker = journal != nullptr ? journal->Tracker() : nullptr;
        return tracker != nullptr && tracker->m_bShown != 0 ? tracker : nullptr;
    }

    // The hunter's kill quest: talk to the hunter and accept the quest in the quest window
    // (picture "quest-offer"), see the tracker take it ("quest-tracker"), kill the quest's
    // monsters until the tracker shows it ready ("quest-ready"), hand it in at the hunter (the
    // result page, "quest-reward"), and look for the reward in the bags ("quest-bags").
    void StepQuest(const CCharacter& me, bool late) {
        const QUEST_INFO* quest = HuntersQuest();
        char line[256];
        if (quest == nullptr) {
            Say("no quest at the hunter");
            FinishPart();
            return;
        }
        const QUEST_DATA* active = ActiveQuest(quest->id);
        const uint8_t kills = quest->counterTargets[0];
        switch (worldStep) {
            case WorldStep::QuestTalk:
                if (TalkToHunter()) {
                    NextWorldStep(WorldStep::QuestAccept);
                } else if (late) {
                    std::snprintf(line, sizeof line, "could not talk to the hunter (%d clicks)",
                                  questNpcClicks);
                    Say(line);
                    FinishPart();
                }
                return;
            case WorldStep::QuestAccept:
                if (!questAnswered) {
                    questAnswered = AnswerQuestPage(1, "quest-offer", "quest offered",
                                                    "no quest offer", *quest, late);
                    return;
                }
                if (!ShootWhenReady(active != nullptr && ShownTracker() != nullptr, questFrames,
                                    "quest-tracker", "the quest was not taken", WorldStep::Done,
                                    late)) {
                    return;
                }
                std::snprintf(line, sizeof line, "quest taken: %s, tracker at %d, %d",
                              quest->name.c_str(), ShownTracker()->m_nX, ShownTracker()->m_nY);
                Say(line);
                questFrames = 0;
                NextWorldStep(WorldStep::QuestHunt);
                return;
            case WorldStep::QuestHunt:
                if (active != nullptr && active->counters[0] >= kills) {
                    if (!ShootOnceSettled(questFrames, "quest-ready")) {
                        return;
                    }
                    std::snprintf(line, sizeof line, "quest ready: %s, %u of %u killed",
                                  quest->name.c_str(), active->counters[0], kills);
                    Say(line);
                    questFrames = 0;
                    questNpcClicks = 0;
                    questAnswered = false;
                    moneyBefore = g_GameData.m_Money;
                    NextWorldStep(WorldStep::QuestReturn);
                } else if (active == nullptr || late) {
                    Say("no quest monster to hunt");
                    FinishPart();
                } else {
                    AimAtQuestMonster(me, quest->values16[0]);
                }
                return;
            case WorldStep::QuestFight: {
                CMonster* monster = g_WorldMgr.FindMonster(questMonsterId);
                if (monster == nullptr || monster->dying != 0) {
                    std::snprintf(line, sizeof line, "quest monster %u died, %u of %u",
                                  questMonsterId, active != nullptr ? active->counters[0] : 0,
                                  kills);
                    Say(line);
                    questMonsterClicks = 0;
                    NextWorldStep(WorldStep::QuestHunt);
                } else if (late) {
                    Say("the quest fight did not end");
                    FinishPart();
                }
                return;
            }
            case WorldStep::QuestReturn:
                if (TalkToHunter()) {
                    NextWorldStep(WorldStep::QuestReward);
                } else if (late) {
                    Say("could not go back to the hunter");
                    FinishPart();
                }
                return;
            case WorldStep::QuestReward:
                if (!questAnswered) {
                    questAnswered = AnswerQuestPage(3, "quest-reward", "quest handed in",
                                                    "the quest was not handed in", *quest, late);
                    return;
                }
                if (g_GameData.m_UIMode == 0 || late) {
                    inventoryKeyPressed = false;
                    NextWorldStep(WorldStep::QuestBags);
                }
                return;
            case WorldStep::QuestBags:
                StepQuestBags(*quest, late);
                return;
            default:
                return;
        }
    }

    // Clicks the nearest living monster of the quest's kind twice (choosing it, then attacking
    // it), turning toward it first.
    void AimAtQuestMonster(const CCharacter& me, uint16_t monsterType) {
        CMonster* nearest = nullptr;
        float best = 0.0f;
        for (auto& [id, entry] : g_WorldMgr.monsters.Items()) {
            CMonster& m = *entry;
            if (m.dying != 0 || m.monsterId != monsterType ||
                (questMonsterClicks > 0 && id != questMonsterId)) {
                continue;
            }
            const float dx = m.position.x - me.position[0];
            const float dz = m.position.z - me.position[2];
            const float d = dx * dx + dz * dz;
            if (nearest == nullptr || d < best) {
                nearest = &m;
                best = d;
            }
        }
        if (nearest == nullptr) {
            questMonsterClicks = 0;
            return;
        }
        const plat::math::Vec3 middle{
            nearest->position.x, nearest->position.y + nearest->height * 0.5f, nearest->position.z};
        if (!TurnToward(middle) || nearest->inView == 0 || !ClickWorldPoint(middle)) {
            return;
        }
        questMonsterId = nearest->objectId;
        if (++questMonsterClicks == 2) {
            char line[64];
            std::snprintf(line, sizeof line, "hunting monster %u", questMonsterId);
            Say(line);
            NextWorldStep(WorldStep::QuestFight);
        }
    }

    // The reward in the bags: open the inventory by its key, find the quest's first reward item
    // in the shown bag, take the picture, name the slot, the money and the quest lists, and close
    // the inventory again.
    void StepQuestBags(const QUEST_INFO& quest, bool late) {
        static constexpr int kInventoryKey = 15;
        CWindowManager* windows = WindowManager();
        auto* sheet = windows != nullptr
                          ? dynamic_cast<CSheetItemWindow*>(windows->m_pSheetItem.get())
                          : nullptr;
        if (sheet == nullptr || late) {
            Say(sheet == nullptr ? "no inventory window" : "the reward was not seen in the bags");
            FinishPart();
            return;
        }
        if (questFrames < 0) {
            // The picture is taken: close the inventory.
            if (sheet->m_bShown == 0) {
                Say("inventory closed");
                FinishPart();
            } else if (!inventoryKeyPressed) {
                inventoryKeyPressed = true;
                PressBound(kInventoryKey);
            }
            return;
        }
        if (sheet->m_bShown == 0) {
            if (!inventoryKeyPressed) {
                inventoryKeyPressed = true;
                PressBound(kInventoryKey);
            }
            return;
        }
        const QUEST_ITEM_REF& reward = quest.results[0].rewards[0];
        const uint8_t bag = sheet->m_DragBag;
        int32_t slot = -1;
        for (int32_t s = 0; bag >= 1 && bag < kBagCount &&
                            s < sheet_item::kGridColumns * sheet_item::kGridRows && slot < 0;
             ++s) {
            const ITEM_DATA& item = g_GameData.m_Bags[bag][s];
            if (item.type == reward.type && item.typeId == reward.typeId) {
                slot = s;
            }
        }
        pointer->at = {g_nScreenWidth / 2, g_nScreenHeight / 3};
        pointer->aimed = true;
        if (slot < 0 || !ShootOnceSettled(questFrames, "quest-bags")) {
            return;
        }
        const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(reward.type, reward.typeId);
        char line[256];
        std::snprintf(line, sizeof line,
                      "quest reward in bag %u, slot %d at %d, %d: %s; money %u -> %u; %zu active, "
                      "%zu finished quests",
                      bag, slot, sheet_item::CellX(sheet->m_nX, slot % sheet_item::kGridColumns),
                      sheet_item::CellY(sheet->m_nY, slot / sheet_item::kGridColumns),
                      info != nullptr ? info->name : "?", moneyBefore, g_GameData.m_Money,
                      g_GameData.m_Quests.Size(), g_GameData.m_FinishedQuests.Size());
        Say(line);
        questFrames = -1;
        inventoryKeyPressed = false;
    }

    // Points at a place of the screen on one frame and presses a button there on the next (true
    // then): the windows read where the pointer stood when the frame before ended.
    bool PointThenPress(plat::PointerPosition at, bool right) {
        pointer->at = at;
        pointer->aimed = true;
        if (!pointed || pointedAt.x != at.x || pointedAt.y != at.y) {
            pointed = true;
            pointedAt = at;
            return false;
        }
        pointed = false;
        (right ? input->rightDown : input->leftDown) = true;
        quietFrames = 2;
        return true;
    }

    // Right-clicks the first weapon of the inventory's shown bag that the hand does not hold.
    void ClickWeaponInBag(const CSheetItemWindow& sheet, const ITEM_DATA& hand, bool late) {
        const uint8_t bag = sheet.m_DragBag;
        for (int32_t s = 0;
             bag >= 1 && bag < kBagCount && s < sheet_item::kGridColumns * sheet_item::kGridRows;
             ++s) {
            const ITEM_DATA& item = g_GameData.m_Bags[bag][s];
            if (item.type == 0 || GetEquipSlotOfItemType(item.type) != sheet_item::kWeaponCell ||
                (item.type == hand.type && item.typeId == hand.typeId)) {
                continue;
            }
            if (!PointThenPress({sheet_item::CellX(sheet.m_nX, s % sheet_item::kGridColumns) + 16,
                                 sheet_item::CellY(sheet.m_nY, s / sheet_item::kGridColumns) + 16},
                                true)) {
                return;
            }
            weaponType = item.type;
            weaponTypeId = item.typeId;
            char line[96];
            std::snprintf(line, sizeof line, "equipping the item of bag %u, slot %d", bag, s);
            Say(line);
            return;
        }
        if (late) {
            Say("no weapon in the bag");
            NextWorldStep(WorldStep::CloseInventory);
        }
    }

    // The NPC by the start: click it until its dialogue opens, take its picture, close it by
    // its close button. True when the talk is over (or gave up).
    bool Talk(bool late) {
        CNpcDialogue* dialogue = CNpcDialogue::Current();
        const bool open = g_GameData.m_UIMode == 100 && dialogue != nullptr &&
                          (dialogue->m_nFlags & CNpcDialogue::kBuilt) != 0;
        if (open) {
            if (!talkShot && ++talkFrames >= kSettledFrames * 2) {
                talkShot = true;
                if (!shots.empty()) {
                    Shoot("npc-talk");
                }
                char line[160];
                std::snprintf(line, sizeof line, "talking to %s", g_GameData.m_NpcName);
                Say(line);
            }
            if (talkShot) {
                Click(dialogue->m_Buttons[0]);
            }
            return false;
        }
        if (talkShot || late) {
            if (!talkShot) {
                int inView = 0;
                for (auto& [id, entry] : g_WorldMgr.npcs.Items()) {
                    inView += entry->inView != 0 ? 1 : 0;
                }
                char line[128];
                std::snprintf(line, sizeof line,
                              "no NPC to talk to (%zu in the world, %d in view, %d clicks)",
                              g_WorldMgr.npcs.Items().size(), inView, npcClicks);
                Say(line);
            }
            return true;
        }
        CNpc* nearest = nullptr;
        for (auto& [id, entry] : g_WorldMgr.npcs.Items()) {
            if (entry->inView != 0 && entry->unselectable == 0) {
                nearest = entry;
                break;
            }
        }
        if (nearest != nullptr) {
            const plat::math::Vec3 middle{nearest->position.x,
                                          nearest->position.y + nearest->titleHeight * 0.5f,
                                          nearest->position.z};
            npcClicks += ClickWorldPoint(middle) ? 1 : 0;
        }
        return false;
    }

    // Clicks where the screen shows the point; false when it is not on the screen.
    bool ClickWorldPoint(const plat::math::Vec3& point) {
        plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
        if (device == nullptr || g_nScreenWidth <= 0 || g_nScreenHeight <= 0) {
            return false;
        }
        const plat::math::Viewport viewport{0, 0, static_cast<uint32_t>(g_nScreenWidth),
                                            static_cast<uint32_t>(g_nScreenHeight)};
        const plat::math::Vec3 at = plat::math::Project(
            point, viewport, device->GetTransform(plat::gfx::TransformType::Projection),
            device->GetTransform(plat::gfx::TransformType::View), plat::math::MatrixIdentity());
        if (at.z < 0.0f || at.z > 1.0f || at.x < 0.0f || at.y < 0.0f ||
            at.x >= static_cast<float>(g_nScreenWidth) ||
            at.y >= static_cast<float>(g_nScreenHeight)) {
            return false;
        }
        pointer->at = {static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)};
        pointer->aimed = true;
        input->leftDown = true;
        quietFrames = 2;
        return true;
    }

    // Turns toward the nearest monster in view and clicks its middle, where the screen shows it:
    // where the walk ended decides whether it stands off the screen's edge.
    void AimAtMonster(const CCharacter& me) {
        CMonster* nearest = nullptr;
        float best = 0.0f;
        for (auto& [id, entry] : g_WorldMgr.monsters.Items()) {
            CMonster& m = *entry;
            if (m.dying != 0 || m.inView == 0 || (monsterClicks > 0 && id != monsterId)) {
                continue;
            }
            const float dx = m.position.x - me.position[0];
            const float dz = m.position.z - me.position[2];
            const float d = dx * dx + dz * dz;
            if (nearest == nullptr || d < best) {
                nearest = &m;
                best = d;
            }
        }
        if (nearest == nullptr) {
            return;
        }
        const plat::math::Vec3 middle{
            nearest->position.x, nearest->position.y + nearest->height * 0.5f, nearest->position.z};
        if (!TurnToward(middle) || !ClickWorldPoint(middle)) {
            return;
        }
        monsterId = nearest->objectId;
        if (++monsterClicks == 2) {
            char line[64];
            std::snprintf(line, sizeof line, "attacking monster %u", monsterId);
            Say(line);
            NextWorldStep(WorldStep::Fight);
        }
    }

    // The chat log's line as UTF-8, for standard output.
    static std::string Utf8(const char16_t* u) {
        std::string text;
        for (; *u != 0; ++u) {
            const uint32_t c = *u;
            if (c < 0x80) {
                text += static_cast<char>(c);
            } else if (c < 0x800) {
                text += static_cast<char>(0xC0 | c >> 6);
                text += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                text += static_cast<char>(0xE0 | c >> 12);
                text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return text;
    }

    // Prints the chat log's new lines of the first tab: its system lines ("demo pilot: chat
    // <text>") and its chat lines ("demo pilot: chat line <text>").
    void WatchChat() {
        const CChatLog* log = GetChatLog();
        if (log == nullptr) {
            return;
        }
        static constexpr const char* kPrefixes[2] = {"chat", "chat line"};
        for (size_t list = 0; list < 2; ++list) {
            const int32_t count = log->m_nLineCount[list];
            const std::u16string newest =
                count > 0 ? std::u16string(log->m_Lines[list][0].text) : u"";
            int32_t fresh = count - chatSeen[list];
            if (fresh <= 0 && count > 0 && newest != chatNewest[list]) {
                fresh = 1;  // the list is full: only its newest line is known to be new
            }
            for (int32_t i = std::min(fresh, count) - 1; i >= 0; --i) {
                std::printf("demo pilot: %s %s\n", kPrefixes[list],
                            Utf8(log->m_Lines[list][static_cast<size_t>(i)].text).c_str());
            }
            chatSeen[list] = count;
            chatNewest[list] = newest;
        }
        std::fflush(stdout);
    }

    void Click(const CButton& target) {
        if (target.m_nHitWidth <= 0 || target.m_nHitHeight <= 0) {
            return;
        }
        pointer->at = {target.m_nX + target.m_nHitWidth / 2, target.m_nY + target.m_nHitHeight / 2};
        pointer->aimed = true;
        input->leftDown = true;
        quietFrames = 2;
        lastChangeMs = plat::Clock().Milliseconds();
    }

    // On the character creation: Back.
    void LeaveCreation() {
        if (CCharacterMake* make = CCharacterMake::Current()) {
            creationVisited = true;
            Click(make->m_Buttons[CCharacterMake::kBack]);
        }
    }

    // On the character select: a click on the first slot with a character, then on Start.
    void ChooseAndStart() {
        CCharacterSelect* select = CCharacterSelect::Current();
        if (select == nullptr) {
            return;
        }
        const CButton* target = nullptr;
        if (visitCreation && !creationVisited && select->m_nSelectedSlot < 0) {
            target = &select->m_CreateButton;
        } else if (select->m_nSelectedSlot < 0) {
            for (const CButton& slot : select->m_SlotButtons) {
                if (slot.m_bEnabled != 0) {
                    target = &slot;
                    break;
                }
            }
        } else if (select->m_StartButton.m_bEnabled != 0) {
            target = &select->m_StartButton;
        }
        if (target == nullptr || target->m_nHitWidth <= 0 || target->m_nHitHeight <= 0) {
            return;
        }
        pointer->at = {target->m_nX + target->m_nHitWidth / 2,
                       target->m_nY + target->m_nHitHeight / 2};
        pointer->aimed = true;
        input->leftDown = true;
        quietFrames = 2;
        // The screen is still in use: the window stays open.
        lastChangeMs = plat::Clock().Milliseconds();
    }

    void FrameEnd() {
        Settle();
        if (world) {
            WatchChat();
        }
        if (leave && anySettled && !closing &&
            plat::Clock().Milliseconds() - lastChangeMs > kLeaveAfterMs) {
            closing = true;
            std::printf("demo pilot: closing the window\n");
            std::fflush(stdout);
            if (plat::WindowHandle window = MainWindowHandle()) {
                plat::MainMessageQueue().Post(window, plat::kMsgClose);
            }
        }
    }

    void Settle() {
        const Screen now = CurrentScreen();
        if (!(now == atStart)) {
            settled = 0;
            lastChangeMs = plat::Clock().Milliseconds();
            return;
        }
        if (!(now == settling)) {
            settling = now;
            settled = 0;
            lastChangeMs = plat::Clock().Milliseconds();
        }
        ++settled;
        if (settled == kSettledFrames && !shots.empty() &&
            shotTaken.insert({now.scene, now.secondView}).second) {
            Shoot(DemoScreenName(now.scene, now.secondView));
        }
        if (settled == kSettledFrames) {
            anySettled = true;
            lastChangeMs = plat::Clock().Milliseconds();
        }
    }

    // The world's resource step, held until the loading screen has presented a frame with its
    // bar at kDemoLoadingProgress and the picture of it is written. The screen's own thread
    // keeps presenting meanwhile; the picture comes from the frames this thread presents.
    void HoldLoading() {
        ILoadingScreen* screen = CurrentLoadingScreen();
        if (screen == nullptr || !shotTaken.insert({kSceneLoading, false}).second) {
            return;
        }
        holdingLoad = true;
        const uint32_t start = plat::Clock().Milliseconds();
        while (!loadingShot && plat::Clock().Milliseconds() - start < kLoadingHoldMs) {
            screen->SetProgress(kDemoLoadingProgress);
            if (!loadingShot) {
                plat::Clock().Sleep(CLoading::kIdleSleepMs);
            }
        }
        holdingLoad = false;
    }

    // Each frame the loading screen presents, drawn and not yet presented.
    void WatchLoading(const CLoading& screen) {
        if (std::this_thread::get_id() != mainThread || !holdingLoad || loadingShot) {
            return;
        }
        const int32_t fill =
            static_cast<int32_t>(static_cast<float>(screen.m_nBarLength) * kDemoLoadingProgress);
        if (screen.m_nFill < fill - 1 || (screen.m_TipColor >> 24) != 0xFF) {
            return;
        }
        // Taken or not, the load goes on.
        loadingShot = true;
        Shoot(DemoScreenName(kSceneLoading, false));
    }

    void Shoot(const std::string& name) {
        plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
        std::vector<uint8_t> rgb;
        uint32_t width = 0, height = 0;
        if (device == nullptr || !ReadBackBufferRgb(*device, rgb, width, height)) {
            return;
        }
        const std::string path =
            (std::filesystem::path(shots) / (std::to_string(++shotCount) + "-" + name + ".bmp"))
                .string();
        if (WriteBmp(path, rgb.data(), width, height)) {
            std::printf("scene shot %s\n", path.c_str());
            std::fflush(stdout);
        }
    }
};

Pilot& ThePilot() {
    static Pilot pilot;
    return pilot;
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, static_cast<uint16_t>(v));
    PutU16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

std::string DemoScreenName(uint8_t scene, bool secondView) {
    static const char* const kNames[] = {
        "start",   "login",   "faction-select", "character-select", "character-create",
        "loading", "in-game", "zone-change",    "gamble-loading",   "gamble"};
    if (scene == kSceneLogin && secondView) {
        return "server-list";
    }
    if (scene == kSceneCharacterSelect && secondView) {
        return "character-chosen";
    }
    return scene < std::size(kNames) ? kNames[scene] : "scene-" + std::to_string(scene);
}

bool WriteBmp(const std::string& path, const uint8_t* rgb, uint32_t width, uint32_t height) {
    const uint32_t row = (width * 3 + 3) & ~3u;
    const uint32_t pixels = row * height;
    std::vector<uint8_t> out;
    out.reserve(54 + pixels);
    out.push_back('B');
    out.push_back('M');
    PutU32(out, 54 + pixels);
    PutU32(out, 0);
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, width);
    PutU32(out, height);  // positive: rows bottom up
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, 0);
    PutU32(out, pixels);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    for (uint32_t y = height; y-- > 0;) {
        const uint8_t* src = rgb + static_cast<size_t>(y) * width * 3;
        for (uint32_t x = 0; x < width; ++x) {
            out.push_back(src[x * 3 + 2]);
            out.push_back(src[x * 3 + 1]);
            out.push_back(src[x * 3 + 0]);
        }
        out.resize(out.size() + (row - width * 3), 0);
    }
    // Written beside and renamed, so a reader never sees half a picture.
    return WriteWhole(path, out);
}

void InstallDemoPilot() {
    Pilot& pilot = ThePilot();
    if (const char* shots = std::getenv("VELMOR_SCENE_SHOTS"); shots != nullptr && *shots != 0) {
        pilot.shots = shots;
        std::error_code error;
        std::filesystem::create_directories(pilot.shots, error);
    }
    if (const char* mode = std::getenv("VELMOR_DEMO_PILOT"); mode != nullptr && *mode != 0) {
        pilot.keys = true;
        pilot.leave = std::string(mode) == "leave";
        const char* create = std::getenv("VELMOR_DEMO_CREATE");
        pilot.visitCreation = create != nullptr && std::string(create) == "1";
        if (const char* world = std::getenv("VELMOR_DEMO_WORLD"); world != nullptr && *world != 0) {
            // "1" plays the whole road; a list such as "walk,fight" only those parts.
            const std::string parts = world;
            pilot.world = true;
            if (parts != "1") {
                size_t from = 0;
                while (from <= parts.size()) {
                    const size_t comma = std::min(parts.find(',', from), parts.size());
                    if (comma > from) {
                        pilot.worldParts.insert(parts.substr(from, comma - from));
                    }
                    from = comma + 1;
                }
            }
        }
    }
    if (pilot.shots.empty() && !pilot.keys) {
        return;
    }
    if (pilot.keys) {
        pilot.input = std::make_unique<PilotInput>(plat::InputSystem());
        plat::SetInputSystem(pilot.input.get());
        pilot.pointer = std::make_unique<PilotPointer>(plat::SystemPointer());
        plat::SetSystemPointer(pilot.pointer.get());
    }
    if (!pilot.shots.empty()) {
        pilot.mainThread = std::this_thread::get_id();
        LoadingPresentHook() = [](const CLoading& screen) { ThePilot().WatchLoading(screen); };
        SceneHooks& scene = GetSceneHooks();
        scene.preloadWorldResources = [real = scene.preloadWorldResources] {
            ThePilot().HoldLoading();
            return !real || real();
        };
    }
    if (pilot.world) {
        // Each sound file the program opens, named once: the zone's music, ambience and samples
        // show that they were read. Sounds load on loader threads too.
        SetSoundFileOpener([](const std::string& path) {
            std::unique_ptr<ISoundFile> file = OpenAssetSoundFile(path);
            static std::mutex lock;
            static std::set<std::string> named;
            const std::lock_guard<std::mutex> hold(lock);
            if (file && named.insert(path).second) {
                std::printf("demo pilot: sound file %s\n", path.c_str());
                std::fflush(stdout);
            }
            return file;
        });
    }
    ShellServices& s = GetShellServices();
    s.updateSound = [real = s.updateSound](uint32_t ms) {
        if (real) {
            real(ms);
        }
        ThePilot().FrameStart();
    };
    s.endOfFrameInput = [real = s.endOfFrameInput] {
        if (real) {
            real();
        }
        ThePilot().FrameEnd();
    };
}
