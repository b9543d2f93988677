// The invasion alert. The PvP zone move window, opened by the bottom bar, carries the player to
// the obelisk field, a zone of the obelisk war: its obelisks are held by both sides, and the
// invasion alert shows their insignia and icons; away from the pointer only the badge stands
// (picture "invasion-alert"), under it its background and close button show (picture
// "invasion-alert-hover"). The close button hides it. The PvP zone move window carries the player
// back to the meadow.

#include <cstdint>

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/character/exp_bar.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/window/window_manager.h"
#include "ui/map/pvp_zone_move.h"
#include "ui/social/invasion_alert.h"

namespace velmor::demopilot {

namespace {

// The obelisk field and the meadow.
constexpr uint16_t kObeliskField = 69;
constexpr uint16_t kMeadow = 1;
// Frames between the presses of a button that has not acted yet.
constexpr int kRetryFrames = 30;

class InvasionPart final : public RoadPart {
    enum { kToField, kAlert, kHover, kClose, kToMeadow, kBack };

public:
    PartStatus Step(Pilot& pilot, CCharacter&) override {
        switch (At()) {
            case kToField:
                if (g_GameData.m_MapId == kObeliskField) {
                    SayF("invasion: in the obelisk field (map %u)", g_GameData.m_MapId);
                    m_frames = 0;
                    GoTo(kAlert);
                    return PartStatus::Running();
                }
                if (Late()) {
                    return PartStatus::Failed("the move to the obelisk field");
                }
                return AskPvpZoneMove(pilot, "invasion", kObeliskField, m_frames, m_asked);
            case kAlert:
            case kHover:
            case kClose:
                return Alert(pilot);
            case kToMeadow:
                if (g_GameData.m_MapId == kMeadow) {
                    m_frames = 0;
                    GoTo(kBack);
                    return PartStatus::Running();
                }
                if (Late()) {
                    return PartStatus::Failed("the move back to the meadow");
                }
                return AskPvpZoneMove(pilot, "invasion", kMeadow, m_frames, m_asked);
            default:
                // A few frames for the meadow's people to come back.
                if (++m_frames < kRetryFrames) {
                    return PartStatus::Running();
                }
                SayF("invasion: back in the meadow (map %u), the alert %s", g_GameData.m_MapId,
                     ActiveAttackAlert() != nullptr && ActiveAttackAlert()->m_bShown != 0
                         ? "shown"
                         : "hidden");
                return PartStatus::Passed();
        }
    }

private:
    // The badge: pictured with the pointer away, then under the pointer; its close button.
    PartStatus Alert(Pilot& pilot) {
        CAttackAlert* alert = ActiveAttackAlert();
        if (alert == nullptr) {
            return PartStatus::Failed("an invasion alert window");
        }
        const bool shown = alert->m_bShown != 0;
        switch (At()) {
            case kAlert:
                if (!shown || g_GameData.m_ObeliskWarState == 0) {
                    return Late() ? PartStatus::Failed("the invasion alert to show")
                                  : PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "invasion-alert")) {
                    return PartStatus::Running();
                }
                SayF("invasion alert at %d, %d, war state %u", alert->m_nX, alert->m_nY,
                     g_GameData.m_ObeliskWarState);
                m_frames = 0;
                GoTo(kHover);
                return PartStatus::Running();
            case kHover:
                pilot.Aim({alert->m_nX + CAttackAlert::kWidth / 2,
                           alert->m_nY + CAttackAlert::kHeight / 2});
                if (alert->m_fAlpha <= 0.0f ||
                    !pilot.ShootOnceSettled(m_frames, "invasion-alert-hover")) {
                    return Late() ? PartStatus::Failed("the invasion alert under the pointer")
                                  : PartStatus::Running();
                }
                SayF("invasion alert under the pointer: background alpha %u",
                     CAttackAlert::AlphaByte(alert->m_fAlpha));
                m_frames = 0;
                GoTo(kClose);
                return PartStatus::Running();
            default:
                if (!shown) {
                    Pilot::Say("invasion alert closed by its button");
                    m_frames = 0;
                    m_asked = false;
                    GoTo(kToMeadow);
                    return PartStatus::Running();
                }
                if (m_frames++ % kRetryFrames == 0) {
                    pilot.Click(alert->m_CloseButton);
                }
                return Late() ? PartStatus::Failed("the invasion alert to close")
                              : PartStatus::Running();
        }
    }

    int m_frames = 0;
    bool m_asked = false;
};

}  // namespace

std::unique_ptr<RoadPart> MakeInvasionPart() {
    return std::make_unique<InvasionPart>();
}

}  // namespace velmor::demopilot
