// The potion: the first potion slot's key pressed once, and the wait until the HP has risen (or
// stands full) and the slot holds one fewer (picture "potion").

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/character/quick_slot_rules.h"
#include "ui/framework/window/window_manager.h"

namespace velmor::demopilot {

namespace {

// Watches one potion being drunk across repeated Step calls. The first call that finds the slot
// window shown and an item in the slot records HP and count, then presses the key. Later calls
// compare live game state with those two values, and once both have changed they take the picture,
// report and pass. A missing window or empty slot fails at once, while a slow effect fails only
// when the step is late.
constexpr uint8_t kFirstPotionKey = 0x2C;

class PotionPart final : public RoadPart {
public:
    PartStatus Step(Pilot& pilot, CCharacter&) override {
        const CWindow* slots = FindWindow<CQuickPotionSlot>(WindowClass::QuickPotionSlot);
        const ITEM_DATA* potion = quick_slot::EntryItem(g_GameData.m_PotionSlots[0]);
        // An emptied slot counts as 0, so drinking the last potion (1 to 0) still shows as one
        // fewer.
        const int count = potion != nullptr ? potion->count : 0;
        if (!m_pressed) {
            if (slots == nullptr || slots->m_bShown == 0 || potion == nullptr) {
                return PartStatus::Failed("a potion on the first quick slot");
            }
            m_pressed = true;
            m_hpBefore = g_GameData.m_HP;
            m_countBefore = count;
            SayF("potion slot at %d, %d", slots->m_nX, slots->m_nY);
            pilot.PressKey(kFirstPotionKey);
            return PartStatus::Running();
        }
        // Full HP counts as healed because a potion drunk at 100 of 100 cannot raise it; from 80
        // of 100, a reading of 81 is enough.
        const bool healed = g_GameData.m_HP > m_hpBefore || g_GameData.m_HP >= g_GameData.m_MaxHP;
        if (!healed || count >= m_countBefore) {
            return Late() ? PartStatus::Failed("the HP to rise and the slot to hold one fewer")
                          : PartStatus::Running();
        }
        if (!pilot.ShootOnceSettled(m_frames, "potion")) {
            return PartStatus::Running();
        }
        SayF("drank a potion: HP %u -> %u of %u, %d left in the slot", m_hpBefore, g_GameData.m_HP,
             g_GameData.m_MaxHP, count);
        return PartStatus::Passed();
    }

private:
    bool m_pressed = false;
    uint32_t m_hpBefore = 0;
    int m_countBefore = 0;
    int m_frames = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakePotionPart() {
    return std::make_unique<PotionPart>();
}

}  // namespace velmor::demopilot
