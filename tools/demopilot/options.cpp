// The options: the option window opened by its key (picture "options"), its help page by its
// button (picture "help") and its system page by its button; on the graphics tab the reflective water's box switched over; on the keys tab the
// inventory's slot clicked and kReboundInventoryKey pressed for it (picture "key-bindings"); OK
// (which writes CONFIG.INI and closes the page); the window's close button.

#include <algorithm>

#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/options_text.h"
#include "tools/demopilot/parts.h"
#include "tools/demopilot/pilot.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/help_page.h"
#include "ui/quest/key_bindings.h"
#include "ui/quest/option_window.h"
#include "ui/quest/system_option_controls.h"
#include "ui/quest/system_option_page.h"

namespace velmor::demopilot {

// Reads g_Settings itself and not the option page's own copy, so a change made on the page shows
// here only after the settings have taken it. The key's name is looked up from its code through
// the key name list, and the raw code follows in brackets.
std::string SettingsInForce() {
    const int32_t key = g_Settings.OPTION.KEY[kInventoryBinding];
    return std::string("reflective water ") + (g_Settings.VIDEO.WATER != 0 ? "on" : "off") +
           ", inventory key " + KeyNameAt(FindKeyName(key)) + " (" + std::to_string(key) + ")";
}

namespace {

// The middle of the part of a button that lies on the screen (a page beside a window near the
// screen's edge may stand partly off it).
plat::PointerPosition ButtonPoint(const CWindow& parent, const CButton& button) {
    // Each edge is cut to the screen before the middle is taken. With the parent at x -20, an
    // offset of 10 and a hit width of 60, the button runs from -10 to 50; the left edge becomes 0
    // and the click lands at 25. Some part of the button must lie on the screen for the point to
    // be of use.
    const int32_t left = std::max(parent.m_nX + button.m_nXOffset, 0);
    const int32_t top = std::max(parent.m_nY + button.m_nYOffset, 0);
    const int32_t right =
        std::min(parent.m_nX + button.m_nXOffset + button.m_nHitWidth, g_nScreenWidth);
    const int32_t bottom =
        std::min(parent.m_nY + button.m_nYOffset + button.m_nHitHeight, g_nScreenHeight);
    return {(left + right) / 2, (top + bottom) / 2};
}

// Walks the enum's steps in order, one look per call of Step. A step first checks whether its
// result already shows and moves on if so; otherwise it gives its input and keeps running until
// Late() turns the wait into a failure. kClose has no case of its own and is handled by the
// default branch.
class OptionsPart final : public RoadPart {
    enum Steps { kOpen, kHelp, kSystem, kWater, kKeysTab, kRebind, kApply, kClose };

public:
    PartStatus Step(Pilot& pilot, CCharacter&) override {
        // Both windows are looked up afresh on each call, so no pointer is kept between frames. A
        // missing option window leaves page null as well, and the one test below covers both.
        auto* options = FindWindow<COptionWindow>(WindowClass::SheetOption);
        SheetSystemOption* page = options != nullptr ? options->SystemPage() : nullptr;
        if (page == nullptr) {
            return PartStatus::Failed("an option window");
        }
        switch (At()) {
            case kOpen:
                if (!m_toggle.Reach(pilot, options->m_bShown != 0, true, kOptionWindowBinding)) {
                    return Late() ? PartStatus::Failed("the option window to open by its key")
                                  : PartStatus::Running();
                }
                // The step stays here until the picture is taken, so the help page cannot open
                // over the option window before that.
                if (pilot.ShootOnceSettled(m_frames, "options")) {
                    SayF("option window at %d, %d", options->m_nX, options->m_nY);
                    Next(kHelp);
                }
                return PartStatus::Running();
            case kHelp: {
                // The system options' button then hides the help page again.
                auto* help = dynamic_cast<CSheetOption_Help*>(options->FindPage("OptionSub_Help"));
                // Null both when no page has that name and when the page found is of another type.
                if (help == nullptr) {
                    return PartStatus::Failed("a help page");
                }
                if (help->m_bShown != 0) {
                    if (pilot.ShootOnceSettled(m_frames, "help")) {
                        SayF("help page at %d, %d", help->m_nX, help->m_nY);
                        Next(kSystem);
                    }
                    return PartStatus::Running();
                }
                ClickOnce(pilot, ButtonPoint(*options, options->m_Buttons[COptionWindow::kHelp]));
                return Late() ? PartStatus::Failed("the help page to open")
                              : PartStatus::Running();
            }
            case kSystem:
                if (page->m_bShown != 0) {
                    SayF("system options at %d, %d", page->m_nX, page->m_nY);
                    // The box's state is noted before anything is clicked, so the next step
                    // accepts a change in either direction, whatever the settings held at the
                    // start.
                    m_waterBefore = page->IsChecked(kCheckWater);
                    Next(kWater);
                    return PartStatus::Running();
                }
                ClickOnce(pilot, ButtonPoint(*options, options->m_Buttons[COptionWindow::kSystem]));
                return Late() ? PartStatus::Failed("the system options to open")
                              : PartStatus::Running();
            case kWater:
                if (page->IsChecked(kCheckWater) != m_waterBefore) {
                    SayF("reflective water switched %s",
                         page->IsChecked(kCheckWater) ? "on" : "off");
                    Next(kKeysTab);
                    return PartStatus::Running();
                }
                // The box belongs to tab 0, so it is clicked only once that tab shows. The tab
                // click and the box click can fall in the same step, which is why ShowTab keeps
                // its own pressed flag.
                if (ShowTab(pilot, *page, 0)) {
                    ClickOnce(pilot, ButtonPoint(*page, page->m_Checks[kCheckWater]));
                }
                return Late() ? PartStatus::Failed("the reflective water's box to change")
                              : PartStatus::Running();
            case kKeysTab:
                if (ShowTab(pilot, *page, 3)) {
                    Next(kRebind);
                    return PartStatus::Running();
                }
                return Late() ? PartStatus::Failed("the keys tab") : PartStatus::Running();
            case kRebind:
                return Rebind(pilot, *page);
            case kApply:
                // The page being hidden is the sign that OK was taken. Only then are the settings
                // read back for the report.
                if (page->m_bShown == 0) {
                    Pilot::Say("options saved: " + SettingsInForce());
                    Next(kClose);
                    return PartStatus::Running();
                }
                // Tab 0 has its own OK button, and the other tabs use the second one. Coming from
                // the keys tab (3), this clicks m_Ok[1].
                ClickOnce(pilot, ButtonPoint(*page, page->m_Ok[page->m_nTab == 0 ? 0 : 1]));
                return Late() ? PartStatus::Failed("the system options to close by OK")
                              : PartStatus::Running();
            default:
                if (options->m_bShown == 0) {
                    Pilot::Say("option window closed");
                    return PartStatus::Passed();
                }
                ClickOnce(pilot, ButtonPoint(*options, options->m_Buttons[COptionWindow::kClose]));
                return Late() ? PartStatus::Failed("the option window to close")
                              : PartStatus::Running();
        }
    }

private:
    // Works from the page's own key codes: while the inventory's code is not the new one, it
    // clicks the slot, then presses the key once the slot is capturing. If the code already
    // matches on entry, no input is given and only the picture is taken.
    PartStatus Rebind(Pilot& pilot, SheetSystemOption& page) {
        if (page.m_KeyCodes[kInventoryBinding] != kReboundInventoryKey) {
            if (Late()) {
                return PartStatus::Failed("the inventory's key to change on the keys tab");
            }
            // Capturing alone is not enough: with another slot waiting, the key press would rebind
            // that other action.
            if ((page.m_Flags & SheetSystemOption::kCapturing) == 0 ||
                page.m_nCaptureSlot != kInventoryBinding) {
                // The slot's rectangle is relative to the page. With the page at x 50 and a slot
                // from 100 to 180, the click goes to 50 + 140 = 190.
                const KeySlotRect slot = KeySlotRectOf(kInventoryBinding);
                ClickOnce(pilot, {page.m_nX + (slot.left + slot.right) / 2,
                                  page.m_nY + (slot.top + slot.bottom) / 2});
                return PartStatus::Running();
            }
            // The slot waits for a key: the new one goes down for a frame.
            pilot.PressKeyAt(kReboundInventoryKey, Beside());
            return PartStatus::Running();
        }
        if (pilot.ShootOnceSettled(m_frames, "key-bindings")) {
            SayF("inventory key set to %s on the keys tab",
                 KeyNameAt(page.m_KeyNameIndex[kInventoryBinding]));
            Next(kApply);
        }
        return PartStatus::Running();
    }

    // Changes of step go through here, because the click flag and the picture's frame count belong
    // to one step. With m_pressed left set, the next step's ClickOnce would do nothing and the
    // step would run late.
    void Next(int step) {
        m_frames = 0;
        m_pressed = false;
        GoTo(step);
    }

    // Clicks a point once in the step (pointing first, pressing on the next frame).
    void ClickOnce(Pilot& pilot, plat::PointerPosition at) {
        // PointThenPress is called frame after frame until it reports the press, and then the flag
        // stops further clicks. A second click on a check box would switch it back.
        if (!m_pressed) {
            m_pressed = pilot.PointThenPress(at, false);
        }
    }

    // True when the page shows the tab; else clicks its tab button (once).
    bool ShowTab(Pilot& pilot, const SheetSystemOption& page, int tab) {
        if (page.m_nTab == tab) {
            // Cleared on arrival, so a later step that wants another tab can click again; Next()
            // does not touch this flag.
            m_tabPressed = false;
            return true;
        }
        if (!m_tabPressed) {
            m_tabPressed = pilot.PointThenPress(
                ButtonPoint(page, page.m_TabButtons[static_cast<size_t>(tab)]), false);
        }
        return false;
    }

    // Spaces out the presses of the option window's key, so the window is not toggled shut again
    // while it opens.
    KeyToggle m_toggle;
    int m_frames = 0;
    bool m_pressed = false;
    bool m_tabPressed = false;
    bool m_waterBefore = false;
};

}  // namespace

std::unique_ptr<RoadPart> MakeOptionsPart() {
    return std::make_unique<OptionsPart>();
}

}  // namespace velmor::demopilot
