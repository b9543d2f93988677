// Idle: the player stands still in the world, untouched: the picture "idle-early" three seconds
// in (the camera at rest, the centre notice of the arrival still up), and "idle" eleven seconds
// in (the notice's ten seconds over) with the number of centre notices still up. Played only
// when asked for by name: the whole road moves on at once.

#include "platform/core/clock.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"

namespace velmor::demopilot {

namespace {

constexpr uint32_t kIdleMs = 11000;
constexpr uint32_t kEarlyMs = 3000;

class IdlePart final : public RoadPart {
public:
    PartStatus Step(Pilot& pilot, CCharacter&) override {
        const uint32_t now = plat::Clock().Milliseconds();
        if (m_start == 0) {
            m_start = now;
        }
        if (!m_early && now - m_start >= kEarlyMs) {
            if (!pilot.ShootOnceSettled(m_earlyFrames, "idle-early")) {
                return PartStatus::Running();
            }
            m_early = true;
        }
        if (now - m_start < kIdleMs || !pilot.ShootOnceSettled(m_frames, "idle")) {
            return PartStatus::Running();
        }
        SayF("stood idle for %u ms, %zu centre notices up", now - m_start,
             g_GameData.m_Notices.Size());
        return PartStatus::Passed();
    }

private:
    uint32_t m_start = 0;
    bool m_early = false;
    int m_earlyFrames = 0;
    int m_frames = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeIdlePart() {
    return std::make_unique<IdlePart>();
}

}  // namespace velmor::demopilot
