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
#include <thread>
#include <utility>
#include <vector>

#include "app/input/input_hooks.h"
#include "app/render/render_device.h"
#include "app/render/screenshot.h"
#include "app/settings/settings.h"
#include "app/shell/main_loop.h"
#include "app/shell/scenes.h"
#include "app/shell/shell_services.h"
#include "app/sound/sound_file.h"
#include "platform/core/clock.h"
#include "platform/input/input_device.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "platform/window/message_queue.h"
#include "platform/window/system_pointer.h"
#include "state/game_data.h"
#include "state/item_types.h"
#include "tables/text/chat_log.h"
#include "ui/character/quick_slot_rules.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_layout.h"
#include "ui/lobby/char_make.h"
#include "ui/lobby/char_select.h"
#include "ui/lobby/loading.h"
#include "ui/lobby/login.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/quest_journal.h"
#include "ui/quest/quest_tracker.h"
#include "ui/quest/quest_window.h"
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
        QuestTalk,
        QuestAccept,
        QuestHunt,
        QuestFight,
        QuestReturn,
        QuestReward,
        QuestBags,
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
    // The quest part: the hunter clicked, the dialogue's quest entry clicked, the pictures'
    // frames, the quest monster hunted and its clicks, the money before the hand-in.
    int questNpcClicks = 0;
    bool questEntryClicked = false;
    bool questAnswered = false;
    int questFrames = 0;
    uint32_t questMonsterId = 0;
    int questMonsterClicks = 0;
    uint32_t moneyBefore = 0;
    // Where the pilot pointed on the frame before, to press there next.
    bool pointed = false;
    plat::PointerPosition pointedAt;
    // The chat log's system lines already printed, and the newest of them.
    int32_t chatSeen = 0;
    std::u16string chatNewest;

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

    // The part of the road a step belongs to, by the names VELMOR_DEMO_WORLD lists.
    static const char* WorldPart(WorldStep step) {
        switch (step) {
            case WorldStep::Talk:
                return "talk";
            case WorldStep::Walk:
                return "walk";
            case WorldStep::Aim:
            case WorldStep::Fight:
                return "fight";
            case WorldStep::Inventory:
            case WorldStep::Equip:
            case WorldStep::CloseInventory:
                return "inventory";
            case WorldStep::Potion:
                return "potion";
            case WorldStep::QuestTalk:
            case WorldStep::QuestAccept:
            case WorldStep::QuestHunt:
            case WorldStep::QuestFight:
            case WorldStep::QuestReturn:
            case WorldStep::QuestReward:
            case WorldStep::QuestBags:
                return "quest";
            case WorldStep::Arrive:
            case WorldStep::Done:
                break;
        }
        return nullptr;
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
            case WorldStep::QuestTalk:
            case WorldStep::QuestAccept:
            case WorldStep::QuestHunt:
            case WorldStep::QuestFight:
            case WorldStep::QuestReturn:
            case WorldStep::QuestReward:
            case WorldStep::QuestBags:
                StepQuest(*me, late);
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
    void PressKey(uint8_t code) {
        input->keys[code] = true;
        pointer->at = {g_nScreenWidth / 2, g_nScreenHeight / 3};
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

    // A step's outcome awaited: until it is `ready`, nothing (at the step's end the pilot says
    // `failure` and the road goes on to `giveUp`); once it is, its picture when it has settled
    // (ShootOnceSettled). True once the picture is taken.
    bool ShootWhenReady(bool ready, int& frames, const char* name, const char* failure,
                        WorldStep giveUp, bool late) {
        if (!ready) {
            if (late) {
                Say(failure);
                NextWorldStep(giveUp);
            }
            return false;
        }
        return ShootOnceSettled(frames, name);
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
                NextWorldStep(WorldStep::QuestTalk);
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
        if (!ShootWhenReady(healed && count < potionsBefore, potionFrames, "potion",
                            "the potion was not drunk", WorldStep::QuestTalk, late)) {
            return;
        }
        std::snprintf(line, sizeof line, "drank a potion: HP %u -> %u of %u, %d left in the slot",
                      hpBefore, g_GameData.m_HP, g_GameData.m_MaxHP, count);
        Say(line);
        NextWorldStep(WorldStep::QuestTalk);
    }

    // The quest part. The hunter's quest: the quest of the first NPC of kind 1 and type id
    // kQuestNpcTypeId; its monster is the first objective's.
    static constexpr uint8_t kQuestNpcKind = 1;
    static constexpr uint16_t kQuestNpcTypeId = 2;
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
            NextWorldStep(WorldStep::Done);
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
                    NextWorldStep(WorldStep::Done);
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
                    NextWorldStep(WorldStep::Done);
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
                    NextWorldStep(WorldStep::Done);
                }
                return;
            }
            case WorldStep::QuestReturn:
                if (TalkToHunter()) {
                    NextWorldStep(WorldStep::QuestReward);
                } else if (late) {
                    Say("could not go back to the hunter");
                    NextWorldStep(WorldStep::Done);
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
            NextWorldStep(WorldStep::Done);
            return;
        }
        if (questFrames < 0) {
            // The picture is taken: close the inventory.
            if (sheet->m_bShown == 0) {
                Say("inventory closed");
                NextWorldStep(WorldStep::Done);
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

    // Clicks the middle of the nearest monster in view, where the screen shows it.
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
        if (nearest == nullptr ||
            !ClickWorldPoint({nearest->position.x, nearest->position.y + nearest->height * 0.5f,
                              nearest->position.z})) {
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

    // Prints the chat log's new system lines of the first tab ("demo pilot: chat <text>").
    void WatchChat() {
        const CChatLog* log = GetChatLog();
        if (log == nullptr) {
            return;
        }
        const int32_t count = log->m_nLineCount[0];
        const std::u16string newest = count > 0 ? std::u16string(log->m_Lines[0][0].text) : u"";
        int32_t fresh = count - chatSeen;
        if (fresh <= 0 && count > 0 && newest != chatNewest) {
            fresh = 1;  // the list is full: only its newest line is known to be new
        }
        for (int32_t i = std::min(fresh, count) - 1; i >= 0; --i) {
            std::string text;
            for (const char16_t* u = log->m_Lines[0][static_cast<size_t>(i)].text; *u != 0; ++u) {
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
            std::printf("demo pilot: chat %s\n", text.c_str());
        }
        std::fflush(stdout);
        chatSeen = count;
        chatNewest = newest;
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
