#pragma once
// CGuideUI: the large reminder buttons near the bottom right after a level-up, one to raise stats
// (kind 0) and one to learn skills (kind 1). A click shows the status or skill window through a
// notice and takes the button away. It has no frame of its own; its buttons come as notices of
// its slot (target 46): 9 adds one to the column list, 10 to the row list, 11 removes a kind.

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/framework/window/button.h"
#include "ui/framework/window/window.h"

class CGuideUI : public CWindow {
public:
    static constexpr int32_t kStatusUp = 0;
    static constexpr int32_t kSkillUp = 1;
    static constexpr int32_t kNoticeAddColumn = 9;
    static constexpr int32_t kNoticeAddRow = 10;
    static constexpr int32_t kNoticeRemove = 11;
    static constexpr int32_t kShownPerList = 5;
    static constexpr int32_t kButtonWidth = 151;
    static constexpr int32_t kButtonHeight = 42;

    struct GuideEntry {
        int32_t kind = 0;
        std::unique_ptr<CButton> button;
    };

    CGuideUI();

    int Update() override;
    void Draw() override;
    void OnNotice(SLOT_NOTICE notice) override;

    // Nothing for a kind other than 0 and 1.
    void CreateGuideButton(std::vector<GuideEntry>& list, int32_t kind);
    void RemoveGuideButtons(int32_t kind);
    // Kind 0 shows the status window, kind 1 the skill window.
    static void OnGuideButton(int32_t kind);

    // The place of entry `index` of the column list (stacked upwards) or the row list (to the
    // left) on the current screen.
    static void ColumnPlace(int32_t index, int32_t& x, int32_t& y);
    static void RowPlace(int32_t index, int32_t& x, int32_t& y);

    std::vector<GuideEntry> m_Column;
    std::vector<GuideEntry> m_Row;

private:
    int UpdateList(std::vector<GuideEntry>& list, bool column);
};
