// The guild house. North-west of the start, beyond the guild master, the meadow's gate (an area
// box of the zone) asks whether to go through (picture "guildhouse-gate"); OK carries a guild's
// member into its guild house. There the guild master serves as the guild manager: his window
// opens on the services with the guild's etin, and the merchant's row chosen shows its
// description (picture "guildhouse-services"). His second entry opens the upgrade page; the
// merchant's arrow asks whether to raise the service for its cost (picture "guildhouse-upgrade"),
// and OK sends it: the server raises the service and takes the etin (picture
// "guildhouse-raised"). The talk ended, the house's way out, west of the arrival, asks the same
// question, and OK carries the player back to the start on the meadow.

#include <string>

#include "scene/world/world_objects.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/item_windows.h"
#include "tools/demopilot/parts.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/window_manager.h"
#include "ui/social/guild_manager.h"
#include "world/entity/character.h"

namespace velmor::demopilot {

namespace {

constexpr uint16_t kMeadow = 1;
constexpr uint16_t kGuildHouse = 51;
constexpr uint8_t kAreaQuestionMode = 23;
constexpr uint8_t kGuildMasterKind = 11;
constexpr uint16_t kGuildMasterTypeId = 1;
// The dialogue's buttons: the quest entry is button 1, the guild manager's information page (its
// entry 1) button 2, its upgrade page (entry 2) button 3.
constexpr int kInfoButton = 2;
constexpr int kUpgradeButton = 3;
// The merchant's row (service 257) on both pages, and the level it is raised to.
constexpr int kMerchantRow = 1;
constexpr uint16_t kMerchantService = 257;
constexpr uint8_t kRaisedLevel = 1;
// Where the rows lie in the window: the information rows' click band and the upgrade arrows.
constexpr int32_t kInfoRowX = 150, kInfoRowTop = 70, kRowStep = 43, kRowMiddle = 20;
constexpr int32_t kArrowX = 28 + 234 + 10, kArrowTop = 71 + 10;
// Frames a click has to be answered before the next, and the arrival's frames.
constexpr int kAnswerFrames = 45;
constexpr int kSettleFrames = 60;

// The middle of the zone's first area box (the gate or the way out); false when it has none.
bool FirstAreaBox(float& x, float& z) {
    SList<SAreaBox>& boxes = g_WorldObjects.areaBoxes;
    const SAreaBox* box = boxes.Begin();
    if (box == nullptr) {
        return false;
    }
    x = (box->box[0] + box->box[3]) / 2;
    z = (box->box[2] + box->box[5]) / 2;
    return true;
}

uint8_t ServiceLevel(uint16_t id) {
    GUILD_NPC_DATA entry;
    return g_GameData.FindGuildNpcData(entry, id).level;
}

class GuildHousePart final : public RoadPart {
    enum Steps {
        kToGate,
        kGateAsks,
        kInHouse,
        kSettle,
        kTalk,
        kInfoRow,
        kUpgradePage,
        kArrow,
        kRaised,
        kEndTalk,
        kToWayOut,
        kWayOutAsks,
        kHome
    };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        if (m_wait > 0) {
            --m_wait;
        }
        if (Late()) {
            static constexpr const char* kWaits[] = {"the guild house gate",
                                                     "the gate's question",
                                                     "the move into the guild house",
                                                     "the arrival in the guild house",
                                                     "the guild manager window",
                                                     "the merchant's description",
                                                     "the upgrade page",
                                                     "the upgrade's question",
                                                     "the merchant raised",
                                                     "the guild master's talk to end",
                                                     "the guild house's way out",
                                                     "the way out's question",
                                                     "the meadow again"};
            return PartStatus::Failed(kWaits[At()]);
        }
        CWindowManager* windows = WindowManager();
        CMessage* question = windows != nullptr ? windows->m_pAreaPrompt.get() : nullptr;
        const bool asking = g_GameData.m_UIMode == kAreaQuestionMode && question != nullptr &&
                            !question->m_Buttons.empty();
        switch (At()) {
            case kToGate:
            case kToWayOut:
                if (asking) {
                    return Next(At() == kToGate ? kGateAsks : kWayOutAsks);
                }
                return WalkIntoBox(pilot, me, At() == kToGate ? kMeadow : kGuildHouse);
            case kGateAsks:
            case kWayOutAsks:
                if (!asking) {
                    return PartStatus::Failed("the gate's question to stay");
                }
                pilot.AimAtWorld();
                if (At() == kGateAsks && !pilot.ShootOnceSettled(m_frames, "guildhouse-gate")) {
                    return PartStatus::Running();
                }
                SayF("guild house: the %s asks at %.1f, %.1f on map %u",
                     At() == kGateAsks ? "gate" : "way out", me.position[0], me.position[2],
                     g_GameData.m_MapId);
                pilot.Click(*question->m_Buttons.front());
                return Next(At() == kGateAsks ? kInHouse : kHome);
            case kInHouse:
                if (g_GameData.m_MapId == kGuildHouse) {
                    return Next(kSettle);
                }
                return PartStatus::Running();
            case kSettle:
                if (++m_frames < kSettleFrames) {
                    return PartStatus::Running();
                }
                SayF("guild house: in the guild house (map %u) at %.1f, %.1f", g_GameData.m_MapId,
                     me.position[0], me.position[2]);
                return Next(kTalk);
            case kTalk: {
                if (!TalkToNpc(pilot, kGuildMasterKind, kGuildMasterTypeId)) {
                    return PartStatus::Running();
                }
                CGuildManager* manager = DialogueService<CGuildManager>();
                if (manager == nullptr) {
                    return PartStatus::Running();
                }
                SayEntries();
                SayF("guild manager at %d, %d: page %d, etin %u", manager->m_nX, manager->m_nY,
                     manager->Page(), g_GameData.m_GuildValue23);
                return Next(kInfoRow);
            }
            case kInfoRow: {
                CGuildManager* manager = DialogueService<CGuildManager>();
                if (manager == nullptr) {
                    return PartStatus::Failed("the guild manager window to stay open");
                }
                if (manager->SelectedRow() != kMerchantRow) {
                    if (m_wait == 0 &&
                        pilot.PointThenPress(
                            {manager->m_nX + kInfoRowX,
                             manager->m_nY + kInfoRowTop + kRowStep * kMerchantRow + kRowMiddle},
                            false)) {
                        m_wait = kAnswerFrames;
                    }
                    return PartStatus::Running();
                }
                pilot.AimAtWorld();
                if (!pilot.ShootOnceSettled(m_frames, "guildhouse-services")) {
                    return PartStatus::Running();
                }
                SayF("guild manager services: row %u chosen, etin %u, free %u, tied %u",
                     manager->SelectedRow(), g_GameData.m_GuildValue23, manager->Etin().available,
                     manager->Etin().tied);
                return Next(kUpgradePage);
            }
            case kUpgradePage: {
                CGuildManager* manager = DialogueService<CGuildManager>();
                CNpcDialogue* dialogue = OpenDialogue();
                if (manager == nullptr || dialogue == nullptr) {
                    return PartStatus::Failed("the guild manager window to stay open");
                }
                if (manager->Page() == CGuildManager::kUpgradePage) {
                    return Next(kArrow);
                }
                if (m_wait == 0) {
                    pilot.Click(dialogue->m_Buttons[kUpgradeButton]);
                    m_wait = kAnswerFrames;
                }
                return PartStatus::Running();
            }
            case kArrow: {
                CGuildManager* manager = DialogueService<CGuildManager>();
                if (manager == nullptr) {
                    return PartStatus::Failed("the guild manager window to stay open");
                }
                const ModalMessageBox* box = manager->Box();
                if (box == nullptr) {
                    // The arrow answers once the page's etin is drawn.
                    if (m_wait == 0 &&
                        manager->ArrowCellOf(kMerchantRow) != CGuildManager::kArrowOff &&
                        pilot.PointThenPress({manager->m_nX + kArrowX,
                                              manager->m_nY + kArrowTop + kRowStep * kMerchantRow},
                                             false)) {
                        m_wait = kAnswerFrames;
                    }
                    return PartStatus::Running();
                }
                pilot.AimAtWorld();
                if (!pilot.ShootOnceSettled(m_frames, "guildhouse-upgrade")) {
                    return PartStatus::Running();
                }
                m_etinBefore = g_GameData.m_GuildValue23;
                SayF("guild manager upgrade: the merchant's arrow asks, etin %u", m_etinBefore);
                pilot.Click(box->m_First);
                return Next(kRaised);
            }
            case kRaised: {
                CGuildManager* manager = DialogueService<CGuildManager>();
                if (manager == nullptr) {
                    return PartStatus::Failed("the guild manager window to stay open");
                }
                if (ServiceLevel(kMerchantService) != kRaisedLevel ||
                    g_GameData.m_GuildValue23 >= m_etinBefore || manager->Box() != nullptr) {
                    return PartStatus::Running();
                }
                pilot.AimAtWorld();
                if (!pilot.ShootOnceSettled(m_frames, "guildhouse-raised")) {
                    return PartStatus::Running();
                }
                SayF("guild manager upgrade: the merchant at level %u, etin %u -> %u, free %u",
                     ServiceLevel(kMerchantService), m_etinBefore, g_GameData.m_GuildValue23,
                     manager->Etin().available);
                return Next(kEndTalk);
            }
            case kEndTalk:
                if (EndTalk(pilot)) {
                    pilot.AimAtWorld();
                    Pilot::Say("guild house: the guild master's talk ended");
                    return Next(kToWayOut);
                }
                return PartStatus::Running();
            default:
                if (g_GameData.m_MapId != kMeadow) {
                    return PartStatus::Running();
                }
                if (++m_frames < kSettleFrames) {
                    return PartStatus::Running();
                }
                SayF("guild house: back on the meadow (map %u) at %.1f, %.1f", g_GameData.m_MapId,
                     me.position[0], me.position[2]);
                return PartStatus::Passed();
        }
    }

private:
    // Walks into the zone's first area box until the server's question comes.
    PartStatus WalkIntoBox(Pilot& pilot, const CCharacter& me, uint16_t map) {
        if (g_GameData.m_MapId != map) {
            return PartStatus::Failed("the player on map " + std::to_string(map));
        }
        float x = 0, z = 0;
        if (!FirstAreaBox(x, z)) {
            return PartStatus::Failed("an area box in the zone");
        }
        WalkUpTo(pilot, me, x, z, 0.5f);
        return PartStatus::Running();
    }

    PartStatus Next(int step) {
        m_frames = 0;
        m_wait = 0;
        GoTo(step);
        return PartStatus::Running();
    }

    int m_frames = 0;
    int m_wait = 0;
    uint32_t m_etinBefore = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeGuildHousePart() {
    return std::make_unique<GuildHousePart>();
}

}  // namespace velmor::demopilot
