// The guild house. North-west of the start, beyond the guild master, the meadow's gate (an area
// box of the zone) asks whether to go through (picture "guildhouse-gate"); OK carries a guild's
// member into its guild house. There the guild master serves as the guild manager: his window
// opens on the services with the guild's etin, and the merchant's row chosen shows its
// description (picture "guildhouse-services"). His second entry opens the upgrade page; the
// merchant's arrow asks whether to raise the service for its cost (picture "guildhouse-upgrade"),
// and OK sends it: the server raises the service and takes the etin (picture
// "guildhouse-raised"). The talk ended, the house's way out, west of the arrival, asks the same
// question, and OK carries the player back to the start on the meadow.
//
// The guild field: through the meadow's gate into the house again, and through the house's second
// gate into the guild field (map 50). There the guild point alarm opens by itself with the guild's
// points and its members in the field (picture "guild-field-alarm"); its key (N) hides it and
// notes the alarm in the chat, and the field's way out carries the player back to the start.

#include <cmath>
#include <string>
#include <utility>

#include "scene/world/world_objects.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/item_windows.h"
#include "tools/demopilot/parts.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/window_manager.h"
#include "ui/social/guild_manager.h"
#include "ui/social/guild_point_alarm.h"
#include "world/entity/character.h"

namespace velmor::demopilot {

namespace {

constexpr uint16_t kMeadow = 1;
constexpr uint16_t kGuildHouse = 51;
constexpr uint16_t kGuildField = 50;
constexpr uint8_t kAreaQuestionMode = 23;
// The gates' area boxes: the first of each zone, and the house's second into the guild field.
constexpr int32_t kGateBox = 0;
constexpr int32_t kFieldGateBox = 1;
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

// The middle of the zone's area box of that place (the gates' ids); false when it has none.
bool AreaBoxMiddle(int32_t index, float& x, float& z) {
    SList<SAreaBox>& boxes = g_WorldObjects.areaBoxes;
    for (const SAreaBox* box = boxes.Begin(); box != nullptr; box = boxes.Next()) {
        if (box->index == index) {
            x = (box->box[0] + box->box[3]) / 2;
            z = (box->box[2] + box->box[5]) / 2;
            return true;
        }
    }
    return false;
}

// Through a gate: the player walks into the zone's area box until the server's question comes,
// the question is pictured (when a picture is named) and answered OK, and the player stands in
// the zone the gate leads to for a while.
class GatePassage {
public:
    enum class Stage { kWalking, kAsked, kCarried, kSettling };
    // One frame; passed once the player has settled in `to`, failed when the question goes
    // unanswered or the gate is not there.
    PartStatus Step(Pilot& pilot, const CCharacter& me, uint16_t from, int32_t box, uint16_t to,
                    const char* picture) {
        CWindowManager* windows = WindowManager();
        CMessage* question = windows != nullptr ? windows->m_pAreaPrompt.get() : nullptr;
        const bool asking = g_GameData.m_UIMode == kAreaQuestionMode && question != nullptr &&
                            !question->m_Buttons.empty();
        switch (m_stage) {
            case Stage::kWalking: {
                if (asking) {
                    m_stage = Stage::kAsked;
                    return PartStatus::Running();
                }
                if (g_GameData.m_MapId != from) {
                    return PartStatus::Failed("the player on map " + std::to_string(from));
                }
                float x = 0, z = 0;
                if (!AreaBoxMiddle(box, x, z)) {
                    return PartStatus::Failed("the gate's area box in the zone");
                }
                WalkUpTo(pilot, me, x, z, 0.5f);
                // The last steps to a box's middle go slowly (the pilot turns, then walks), so
                // a walk that still gains ground is not late.
                const float dx = me.position[0] - x, dz = me.position[2] - z;
                const float distance = std::sqrt(dx * dx + dz * dz);
                if (distance < m_nearest - kGainMetres) {
                    m_nearest = distance;
                    m_gained = true;
                }
                return PartStatus::Running();
            }
            case Stage::kAsked:
                if (!asking) {
                    return PartStatus::Failed("the gate's question to stay");
                }
                pilot.AimAtWorld();
                if (picture != nullptr && !pilot.ShootOnceSettled(m_frames, picture)) {
                    return PartStatus::Running();
                }
                SayF("guild house: the gate asks at %.1f, %.1f on map %u", me.position[0],
                     me.position[2], g_GameData.m_MapId);
                pilot.Click(*question->m_Buttons.front());
                m_frames = 0;
                m_stage = Stage::kCarried;
                return PartStatus::Running();
            case Stage::kCarried:
                if (g_GameData.m_MapId == to) {
                    m_stage = Stage::kSettling;
                }
                return PartStatus::Running();
            default:
                if (++m_frames < kSettleFrames) {
                    return PartStatus::Running();
                }
                SayF("guild house: on map %u at %.1f, %.1f", g_GameData.m_MapId, me.position[0],
                     me.position[2]);
                m_stage = Stage::kWalking;
                m_frames = 0;
                m_nearest = kFar;
                return PartStatus::Passed();
        }
    }
    // Whether the walk came a metre nearer to the gate since the last call.
    bool Gained() { return std::exchange(m_gained, false); }
    // What the passage waits for.
    const char* Waits() const {
        static constexpr const char* kWaits[] = {"the gate's question", "the gate's OK",
                                                 "the move through the gate",
                                                 "the arrival beyond the gate"};
        return kWaits[static_cast<int>(m_stage)];
    }

private:
    static constexpr float kGainMetres = 1.0f;
    static constexpr float kFar = 1e9f;

    Stage m_stage = Stage::kWalking;
    int m_frames = 0;
    float m_nearest = kFar;
    bool m_gained = false;
};

uint8_t ServiceLevel(uint16_t id) {
    GUILD_NPC_DATA entry;
    return g_GameData.FindGuildNpcData(entry, id).level;
}

// A part that goes through the gates: a step ends once the gate passage has passed.
class GatePart : public RoadPart {
protected:
    // One frame of the passage from map `from` through its box `box` to map `to`; a walk that
    // gains ground has the step's time again.
    PartStatus Pass(Pilot& pilot, const CCharacter& me, uint16_t from, int32_t box, uint16_t to,
                    const char* picture) {
        PartStatus status = m_gate.Step(pilot, me, from, box, to, picture);
        if (m_gate.Gained()) {
            GoTo(At());
        }
        return status;
    }
    PartStatus Through(const PartStatus& gate, int next) {
        return gate.kind == PartStatus::Kind::kPassed ? Next(next) : gate;
    }

    PartStatus Next(int step) {
        m_frames = 0;
        m_wait = 0;
        GoTo(step);
        return PartStatus::Running();
    }

    GatePassage m_gate;
    int m_frames = 0;
    int m_wait = 0;
};

class GuildHousePart final : public GatePart {
    enum Steps { kGate, kTalk, kInfoRow, kUpgradePage, kArrow, kRaised, kEndTalk, kWayOut };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        if (m_wait > 0) {
            --m_wait;
        }
        if (Late()) {
            static constexpr const char* kWaits[] = {nullptr,
                                                     "the guild manager window",
                                                     "the merchant's description",
                                                     "the upgrade page",
                                                     "the upgrade's question",
                                                     "the merchant raised",
                                                     "the guild master's talk to end"};
            return PartStatus::Failed(At() == kGate || At() == kWayOut ? std::string(m_gate.Waits())
                                                                       : std::string(kWaits[At()]));
        }
        switch (At()) {
            case kGate:
                return Through(Pass(pilot, me, kMeadow, kGateBox, kGuildHouse, "guildhouse-gate"),
                               kTalk);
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
                    return Next(kWayOut);
                }
                return PartStatus::Running();
            default:
                return Pass(pilot, me, kGuildHouse, kGateBox, kMeadow, nullptr);
        }
    }

private:
    uint32_t m_etinBefore = 0;
};

class GuildFieldPart final : public GatePart {
    enum Steps { kHouse, kField, kAlarm, kNoted, kWayOut };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        if (m_wait > 0) {
            --m_wait;
        }
        auto* alarm = FindWindow<CGuildRankMiniWindow>(WindowClass::GuildRankMini);
        if (Late()) {
            return PartStatus::Failed(At() == kAlarm   ? std::string("the guild point alarm")
                                      : At() == kNoted ? std::string("the alarm noted")
                                                       : std::string(m_gate.Waits()));
        }
        switch (At()) {
            case kHouse:
                return Through(Pass(pilot, me, kMeadow, kGateBox, kGuildHouse, nullptr), kField);
            case kField:
                return Through(Pass(pilot, me, kGuildHouse, kFieldGateBox, kGuildField, nullptr),
                               kAlarm);
            case kAlarm:
                if (alarm == nullptr || alarm->m_bShown == 0) {
                    return PartStatus::Running();
                }
                pilot.AimAtWorld();
                if (!pilot.ShootOnceSettled(m_frames, "guild-field-alarm")) {
                    return PartStatus::Running();
                }
                SayF("guild field: the alarm at %d, %d: %u points, %u members, guild %u",
                     alarm->m_nX, alarm->m_nY, g_GameData.m_GuildValues27[0],
                     g_GameData.m_GuildValues27[1], g_GameData.m_GuildValues27[2]);
                return Next(kNoted);
            case kNoted:
                if (alarm == nullptr) {
                    return PartStatus::Failed("the guild point alarm to stay");
                }
                if (alarm->m_bShown == 0 && ChatLogShows(kNotedLine)) {
                    Pilot::Say("guild field: the alarm closed and noted");
                    return Next(kWayOut);
                }
                // Its key (the party list covers its close button).
                if (alarm->m_bShown != 0 && m_wait == 0) {
                    pilot.PressKey(kAlarmKey);
                    m_wait = kAnswerFrames;
                }
                return PartStatus::Running();
            default:
                return Pass(pilot, me, kGuildField, kGateBox, kMeadow, nullptr);
        }
    }

private:
    static constexpr const char* kNotedLine = "The guild field's standing is noted.";
    // The guild point alarm's key, N.
    static constexpr uint8_t kAlarmKey = 0x31;
};

}  // namespace

std::unique_ptr<RoadPart> MakeGuildHousePart() {
    return std::make_unique<GuildHousePart>();
}

std::unique_ptr<RoadPart> MakeGuildFieldPart() {
    return std::make_unique<GuildFieldPart>();
}

}  // namespace velmor::demopilot
