#pragma once
// CQuestWindow: the quest page the NPC dialogue hosts beside itself (service 24). It shows a
// quest offer with accept and decline, the hand-in of a quest whose outcome the player picks in
// its reward panel, and the result and progress texts that follow. It reads the dialogue's quest
// fields of the game state every frame and only reports the player's answer through Update:
//   0 not taken, 1 taken, 2 accept or confirm, 3 declined or closed (hidden), 10 + n outcome n.
// It holds the player at the NPC (m_QuestTalkLocked) while an action quest is offered.

#include <cstdint>
#include <string>

#include "app/render/sprite_image.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/static_text.h"
#include "ui/quest/npc_service_table.h"
#include "ui/quest/quest_reward_panel.h"

class CQuestWindow : public CQuest, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 250;
    static constexpr int32_t kHeight = 510;
    static constexpr size_t kBodyChars = 4095;
    // The offer that always holds the player at the NPC, besides the guide's quests.
    static constexpr uint16_t kHeldOfferQuest = 3787;
    static constexpr int32_t kResultAccept = 2;
    static constexpr int32_t kResultClose = 3;

    CQuestWindow();
    ~CQuestWindow() override;

    // Lays the window out for the dialogue's mode and makes the panel.
    void Build() override;
    void SetQuest(const QUEST_INFO& quest, uint8_t choice) override;
    void SetBodyText(const char* text) override;
    // The left button held over the window.
    bool IsMouseOver() const override;
    int Update() override;
    void Draw() override;

    // The result or progress lines below the body text for the bound quest, as drawn.
    std::vector<std::string> StatusLines() const;

    CSpriteImage m_Background;
    CButton m_Actions[2];
    int32_t m_nActions = 0;
    CStaticText m_Body;
    CScrollBar m_BodyBar;
    uint8_t m_ChoiceCount = 0;
    uint8_t m_Choice = 0;
    const QUEST_INFO* m_pQuest = nullptr;
    CButton m_CloseButton;
    CQuestRewardPanel m_Panel;
    std::string m_BodyText;

private:
    int32_t VisibleLines() const;
    std::vector<std::string> ResultLines() const;
    std::vector<std::string> ProgressLines() const;
    bool m_bBuilt = false;
    bool m_bHolding = false;
};
