#pragma once
// CSheetSkillWindow: the skill sheet. The player's skill list (learned skills and those that can
// still be learned) on pages of 22 entries under five tabs; each entry has its icon, name, the
// next level's requirements and a raise button. A quick click on a learned skill's icon uses
// it; a press that moves off the icon drags it to the quick-slot bars.

#include <array>
#include <cstdint>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window_creators.h"

class ModalMessageBox;
struct SKILL_DATA;
struct SKILL_INFO;

class CSheetSkillWindow : public CSheetSkill, public CUI_Version_Manage {
public:
    static constexpr int32_t kEntriesPerPage = 22;
    static constexpr int32_t kTabs = 5;
    static constexpr uint8_t kTopLevel = 15;
    static constexpr const char* kPosX = "SHEET_SKILL_POS_X";
    static constexpr const char* kPosY = "SHEET_SKILL_POS_Y";
    static constexpr int32_t kNoticeOpen = 12;
    static constexpr int32_t kLearnWarningMessage = 10086;

    // What a use of a clicked skill leaves: 0 the input goes on, 1 taken with the drag kept, 2
    // taken with the drag ended.
    static constexpr int kUseRefused = 0, kUseKeepDrag = 1, kUseDone = 2;

    CSheetSkillWindow();
    ~CSheetSkillWindow() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void OnNotice(SLOT_NOTICE notice) override;
    void Open(CSkillTree* tree) override;
    void ReleaseResources() override;

    void Build();
    // The current tab's page entries rebuilt from the skill list (-1 empty).
    void BuildPage();
    // Whether the entry's raise button may be pressed; `known` false when a learned skill's next
    // level has no information (the entry then takes no input).
    static bool RaiseAllowed(const SKILL_DATA& skill, bool& known);
    // Uses the skill of the dragged entry (the click's release).
    int UseDraggedSkill();
    // The cell origin of entry i on the screen.
    void CellOrigin(int32_t entry, int32_t& x, int32_t& y) const;

    uint8_t m_bActive = 0;
    int32_t m_Tab = 0;
    int32_t m_Page[kTabs] = {};
    int32_t m_LastPage[kTabs] = {};
    std::array<int32_t, kEntriesPerPage> m_Entries{};
    uint16_t m_PendingSkillId = 0;
    uint8_t m_PendingLevel = 0;
    float m_fDragTimer = 0.0f;
    int32_t m_DragCellX = 0;
    int32_t m_DragCellY = 0;
    ModalMessageBox* m_pMessageBox = nullptr;
    uint8_t m_bLearnBox = 0;

private:
    int TakeInput();
    void PressRaise(const SKILL_DATA& skill);
    void EndDrag() { m_DragSkill = 255; }
    void DrawEntry(int32_t entry, int32_t index);
    void ReleaseBox();

    CToolTip m_ToolTip;
    CSpriteList m_Background;
    CSpriteImage m_RaiseImage;
    CButton m_Close;
    CButton m_TabButtons[kTabs];
    CButton m_Prev;
    CButton m_Next;
    uint8_t m_bWasShown = 0;
};
