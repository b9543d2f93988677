// The bindings as the program holds them (read at start-up, or saved by the options part): the
// inventory's old key I pressed (picture "old-key": the inventory stays closed), then the new one
// J (picture "new-key": it opens), which closes it again.

#include "tools/demopilot/core.h"
#include "tools/demopilot/options_text.h"
#include "tools/demopilot/parts.h"
#include "tools/demopilot/pilot.h"
#include "ui/item/sheet_item.h"
#include "ui/quest/key_bindings.h"

namespace velmor::demopilot {

namespace {

// The inventory's key before the options part rebinds it (I).
constexpr uint8_t kDefaultInventoryKey = 23;

class BindingsPart final : public RoadPart {
    enum Steps { kClosed, kOldKey, kNewKey, kCloseAgain };

public:
    PartStatus Step(Pilot& pilot, CCharacter&) override {
        const CWindow* sheet = InventoryWindow();
        if (sheet == nullptr) {
            return PartStatus::Failed("an inventory window");
        }
        const bool shown = sheet->m_bShown != 0;
        switch (At()) {
            case kClosed:
                // The old key's test needs the inventory closed; a part before may have left it
                // open.
                if (!m_toggle.Reach(pilot, shown, false, kInventoryBinding)) {
                    return Late() ? PartStatus::Failed("the inventory closed before the keys")
                                  : PartStatus::Running();
                }
                Pilot::Say("settings in force: " + SettingsInForce());
                pilot.PressKeyAt(kDefaultInventoryKey, Beside());
                GoTo(kOldKey);
                return PartStatus::Running();
            case kOldKey:
                if (!pilot.ShootOnceSettled(m_frames, "old-key")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayF("the old key %s %s the inventory",
                     KeyNameAt(FindKeyName(kDefaultInventoryKey)),
                     shown ? "opened" : "left closed");
                if (shown) {
                    return PartStatus::Failed("the old key to leave the inventory closed");
                }
                GoTo(kNewKey);
                return PartStatus::Running();
            case kNewKey:
                if (!m_toggle.ReachByCode(pilot, shown, true, kReboundInventoryKey)) {
                    return Late() ? PartStatus::Failed("the new key to open the inventory")
                                  : PartStatus::Running();
                }
                if (pilot.ShootOnceSettled(m_frames, "new-key")) {
                    SayF("the new key %s opened the inventory at %d, %d",
                         KeyNameAt(FindKeyName(kReboundInventoryKey)), sheet->m_nX, sheet->m_nY);
                    GoTo(kCloseAgain);
                }
                return PartStatus::Running();
            default:
                if (m_toggle.ReachByCode(pilot, shown, false, kReboundInventoryKey)) {
                    Pilot::Say("inventory closed by the new key");
                    return PartStatus::Passed();
                }
                return Late() ? PartStatus::Failed("the new key to close the inventory")
                              : PartStatus::Running();
        }
    }

private:
    KeyToggle m_toggle;
    int m_frames = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeBindingsPart() {
    return std::make_unique<BindingsPart>();
}

}  // namespace velmor::demopilot
