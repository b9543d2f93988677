// The level tip: the player walks to the old tusker's lair in the south-west thicket, where the
// server brings the tusker out, and hunts it; its kill's experience takes the player to level 20,
// and the level tip opens beside the level-up: the level's text and its picture beside the tip
// ("level-tip"). Its one button closes it (no question), the status sheet the level-up opened
// closes by its key, and the player walks back to the start.

#include <string>

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/tutorial_tip.h"
#include "world/entity/character.h"

namespace velmor::demopilot {

namespace {

// The tusker's monster type and its lair, where the server brings it out.
constexpr uint16_t kTusker = 5;
constexpr float kLairX = 86.0f, kLairZ = 72.0f;
// The walk stops this near the lair (the server brings the tusker out within 12 metres).
constexpr float kNearLair = 8.0f;
constexpr float kNearStart = 3.0f;
// The level whose tip the kill brings.
constexpr uint32_t kTipLevel = 20;
constexpr int32_t kLevelTip = 6;
constexpr int kClickRetryFrames = 40;

class LevelTipPart final : public RoadPart {
    enum Steps { kToLair, kHunt, kTip, kClose, kSheet, kBack };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        CTutorialTip* tip = FindWindow<CTutorialTip>(WindowClass::Tutorial);
        switch (At()) {
            case kToLair:
                if (!WalkUpTo(pilot, me, kLairX, kLairZ, kNearLair)) {
                    return Late() ? PartStatus::Failed("the walk to the tusker's lair")
                                  : Running();
                }
                SayF("at the tusker's lair: %.1f, %.1f, level %u", me.position[0],
                     me.position[2], g_GameData.m_Level);
                m_levelBefore = g_GameData.m_Level;
                return Next(kHunt);
            case kHunt: {
                const MonsterHunt::State state = m_hunt.Step(pilot, me, kTusker);
                if (state == MonsterHunt::State::kKilled) {
                    SayF("old tusker %u died", m_hunt.MonsterId());
                    return Next(kTip);
                }
                if (state == MonsterHunt::State::kFighting && !m_fighting) {
                    m_fighting = true;
                    GoTo(kHunt);
                }
                if (Late()) {
                    return PartStatus::Failed(
                        m_hunt.Waits(state, "the old tusker's death", "the old tusker"));
                }
                return Running();
            }
            case kTip:
                if (g_GameData.m_Level != kTipLevel || tip == nullptr ||
                    tip->m_nKind != kLevelTip) {
                    return Late() ? PartStatus::Failed("level 20 and its tip") : Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "level-tip")) {
                    return Running();
                }
                SayF("level tip at %d, %d: level %u -> %u, faction %d, text %d, picture %s%s",
                     tip->m_nX, tip->m_nY, m_levelBefore, g_GameData.m_Level,
                     g_GameData.m_CharCountry,
                     CTutorialTip::LevelTipMessage(g_GameData.m_CharCountry, g_GameData.m_Level),
                     CTutorialTip::LevelTipPicture(g_GameData.m_CharCountry, g_GameData.m_Level)
                         .c_str(),
                     tip->m_LevelPicture.IsLoaded() ? "" : " (not loaded)");
                return Next(kClose);
            case kClose:
                // Its one button closes it at once.
                if (tip != nullptr && tip->m_nKind == kLevelTip) {
                    if (++m_waited % kClickRetryFrames == 1) {
                        pilot.Click(tip->m_RightButton);
                    } else {
                        pilot.Aim(Beside());
                    }
                    return Late() ? PartStatus::Failed("the level tip to close by its button")
                                  : Running();
                }
                Pilot::Say("level tip closed");
                return Next(kSheet);
            case kSheet: {
                // The level-up opened the status sheet: closed by its key.
                CWindow* sheet = FindWindow<CWindow>(WindowClass::SheetStatus);
                if (sheet != nullptr &&
                    !m_toggle.Reach(pilot, sheet->m_bShown != 0, false, kStatusBinding)) {
                    return Late() ? PartStatus::Failed("the status sheet to close by its key")
                                  : Running();
                }
                return Next(kBack);
            }
            default:
                if (!WalkUpTo(pilot, me, kStartX, kStartZ, kNearStart)) {
                    return Late() ? PartStatus::Failed("the walk back to the start") : Running();
                }
                return PartStatus::Passed();
        }
    }

private:
    static PartStatus Running() { return PartStatus::Running(); }

    PartStatus Next(int step) {
        m_frames = 0;
        m_waited = 0;
        GoTo(step);
        return Running();
    }

    MonsterHunt m_hunt;
    KeyToggle m_toggle;
    bool m_fighting = false;
    int m_frames = 0;
    int m_waited = 0;
    uint32_t m_levelBefore = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeLevelTipPart() {
    return std::make_unique<LevelTipPart>();
}

}  // namespace velmor::demopilot
