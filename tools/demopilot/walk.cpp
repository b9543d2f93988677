// The walk: the forward key held until the character has walked ten metres from wherever it
// stood when the part began.

#include <cmath>

#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "world/entity/character.h"

namespace velmor::demopilot {

namespace {

constexpr float kWalkMetres = 10.0f;

class WalkPart final : public RoadPart {
public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        // The start is taken on the first step, because the character's position is only handed in
        // here; later frames must leave it alone or the distance would never grow.
        if (!m_started) {
            m_started = true;
            m_from[0] = me.position[0];
            m_from[1] = me.position[2];
            SayF("walking from %.1f, %.1f", m_from[0], m_from[1]);
        }
        // Straight-line distance over the ground from the start, not the length of the path:
        // height is left out, and 6 m along x with 8 m along z gives 10 and passes.
        const float dx = me.position[0] - m_from[0];
        const float dz = me.position[2] - m_from[1];
        const float walked = std::sqrt(dx * dx + dz * dz);
        // Tested before the time limit, so a character that arrives on the last frame still
        // passes.
        if (walked >= kWalkMetres) {
            SayF("walked %.1f m to %.1f, %.1f", walked, me.position[0], me.position[2]);
            return PartStatus::Passed();
        }
        if (Late()) {
            char what[96];
            std::snprintf(what, sizeof what, "ten metres walked (%.1f m by the step's end)",
                          walked);
            return PartStatus::Failed(what);
        }
        pilot.AimAtWorld();
        // Asked for again on each running frame; the passing and failing frames return earlier and
        // no longer ask for the key.
        pilot.HoldBound(kForwardBinding);
        return PartStatus::Running();
    }

private:
    bool m_started = false;
    float m_from[2] = {};
};

}  // namespace

std::unique_ptr<RoadPart> MakeWalkPart() {
    return std::make_unique<WalkPart>();
}

}  // namespace velmor::demopilot
