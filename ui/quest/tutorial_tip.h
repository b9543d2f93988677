#pragma once
// CTutorialTip: the small paged tip window that teaches a new player the controls. Kinds 0..5
// show once per installation: confirming the close writes FALSE under their [TUTORIAL] key.
// Kind 6 is the level tip (levels 20, 40, 60, 70, 80) and kinds 7 and 8 belong to tutorial
// quests. The window manager owns it: Update 2 means the tip is finished.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/static_text.h"
#include "ui/framework/window/window_creators.h"

// What one tip kind shows.
struct TutorialKind {
    const char* key = nullptr;  // its [TUTORIAL] key; null for the kinds the game drives
    int32_t firstPage = 0;      // system message of page 0
    int32_t pageCount = 0;
    int32_t closeMessage = 0;  // the confirmation's text; 0: closes without one
};
// Null for a kind outside 0..8.
const TutorialKind* FindTutorialKind(int32_t kind);

// A cell of an illustration in texture coordinates.
struct TutorialCell {
    float tu0 = 0, tu1 = 1, tv0 = 0, tv1 = 1;
};

class CTutorialTip : public CTutorial {
public:
    static constexpr int32_t kWidth = 256;
    static constexpr int32_t kHeight = 425;
    static constexpr size_t kPageBytes = 4096;
    static constexpr int32_t kMaxPages = 20;
    static constexpr int32_t kLineHeight = 17;
    static constexpr int32_t kVisibleLines = 18;
    static constexpr int32_t kLevelTip = 6;

    explicit CTutorialTip(int32_t kind);
    ~CTutorialTip() override;

    int Update() override;
    void Draw() override;

    // For kinds 0..5: the flag off and FALSE written under the kind's [TUTORIAL] key.
    void MarkSeen();
    bool PrevPage();
    bool NextPage();
    // Opens the confirmation; false for a tip that closes without one (the level tip).
    bool AskClose();

    // The level tip's text (0 for another level) and picture for a faction and a level.
    static int32_t LevelTipMessage(int32_t faction, uint32_t level);
    static std::string LevelTipPicture(int32_t faction, uint32_t level);
    // The cell of the mouse picture a page shows, in its highlighted form or not.
    TutorialCell MouseCell(int32_t page, bool highlighted) const;

    int32_t m_nPage = 0;
    int32_t m_nPageCount = 0;
    float m_fBlinkTimer = 0.0f;
    std::vector<std::string> m_Pages;
    std::array<CSpriteImage, 2> m_Illustrations;
    CSpriteImage m_LevelPicture;
    CButton m_CloseButton;
    CButton m_LeftButton;
    CButton m_RightButton;
    bool m_bLeftHidden = false;
    CStaticText m_Text;
    CScrollBar m_ScrollBar;
    ModalMessageBox* m_pConfirmBox = nullptr;

private:
    void ShowPage();
    void PageChanged();
    void LoadPageIllustration();
    int Close();
    void DrawKeyCells(bool highlighted);
    void DrawIllustration();

    CSpriteList m_Background;
};
