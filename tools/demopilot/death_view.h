#pragma once
// What the parts that let the player die share: the fight with the wanderer that ends in the
// player's death, and the death view's texts and buttons.

#include <cstdint>
#include <string>

#include "tools/demopilot/parts.h"

class CCharacter;
class CUI_LevelAndDeathContatiner;
class CUI_View;

namespace velmor::demopilot {

// The death view's container, or null.
CUI_LevelAndDeathContatiner* DeathContainer();
// A text view's text in the death view ("" when it has none).
std::string DeathViewText(CUI_View* root, const char* name);
// The death view's button of that name, pointed at and pressed; true once pressed. False when
// the button is missing or hidden (`shown` tells).
bool PressDeathButton(Pilot& pilot, CUI_View* root, const char* name, bool& shown);
// Whether the death view stands shown with its countdown counted down at least once.
bool DeathViewCounting(CUI_LevelAndDeathContatiner& death, int fullSeconds);

// The player attacks the wanderer, which strikes harder than the player can bear, until the
// player falls. The wanderer walks its round; when it gets away the player goes after it again.
class WandererFall {
public:
    // One frame; true once the player lies dead.
    bool Step(Pilot& pilot, CCharacter& me);
    // What held the fight back, for a failure.
    std::string Blocked() const;
    uint32_t MonsterId() const { return m_hunt.MonsterId(); }
    // How often the player set off after the wanderer again.
    int Chases() const { return m_chases; }

private:
    MonsterHunt m_hunt;
    uint32_t m_hpSeen = 0;
    uint32_t m_blowAwaited = 0;
    int m_chases = 0;
};

}  // namespace velmor::demopilot
