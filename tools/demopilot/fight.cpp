// The fight: the nearest monster (in view if one is) chosen and attacked by two clicks, and its
// death awaited.

#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

// Each call advances the hunt by one step and reports Running until the hunt reports a kill, which
// passes the part, or Late() holds, which fails it with what was still awaited.
class FightPart final : public RoadPart {
public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        const MonsterHunt::State state = m_hunt.Step(pilot, me, 0);
        if (state == MonsterHunt::State::kKilled) {
            // The body is looked up only for its height; when the lookup gives null, that line is
            // left out and the part still passes.
            SayF("monster %u died", m_hunt.MonsterId());
            // Its body falls where it stood, on the ground.
            if (const CMonster* body = g_WorldMgr.FindMonster(m_hunt.MonsterId())) {
                SayF("monster %u's body lies %.2f above the ground", m_hunt.MonsterId(),
                     body->position.y - g_WorldMgr.GetGroundHeight(body->position.x,
                                                                   body->position.z));
            }
            return PartStatus::Passed();
        }
        // Nothing clears the flag, so GoTo(1) runs once, and a later timeout names the monster's
        // death even if the hunt has left the fighting state.
        if (state == MonsterHunt::State::kFighting && !m_fighting) {
            m_fighting = true;
            GoTo(1);
        }
        // Tested after the kill, so a death reported on a late step still passes.
        if (Late()) {
            if (m_fighting) {
                return PartStatus::Failed("the death of monster " +
                                          std::to_string(m_hunt.MonsterId()));
            }
            int inView = 0;
            for (auto& [id, entry] : g_WorldMgr.monsters.Items()) {
                inView += entry->inView != 0 ? 1 : 0;
            }
            // A reason given by the hunt itself replaces the counts, which would otherwise read
            // like "12 in the world, 0 in view".
            if (!m_hunt.Blocked().empty()) {
                return PartStatus::Failed(m_hunt.Blocked());
            }
            return PartStatus::Failed("a monster to attack (" +
                                      std::to_string(g_WorldMgr.monsters.Items().size()) +
                                      " in the world, " + std::to_string(inView) + " in view)");
        }
        return PartStatus::Running();
    }

private:
    MonsterHunt m_hunt;
    bool m_fighting = false;
};

}  // namespace

std::unique_ptr<RoadPart> MakeFightPart() {
    return std::make_unique<FightPart>();
}

}  // namespace velmor::demopilot
