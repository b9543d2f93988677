#pragma once
// CQuestRewardPanel: the reward part of the quest window and of the quest journal. It shows what
// a quest gives (money and points of its first outcome, the reward items of its outcomes, or the
// choice lines its first result text carries as tags), and in the quest window's hand-in it lets
// the player pick the outcome and confirm it. In the journal (journal flag) it only shows.

#include <cstdint>
#include <string>
#include <vector>

#include "app/render/sprite_image.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/static_text.h"
#include "ui/framework/window/tool_tip.h"

struct QUEST_INFO;

// The amount in decimal with thousands separators ("12,340"); amounts shown multiplied by ten
// need more than 32 bits.
std::string WithThousandsSeparators(uint64_t amount);

class CQuestRewardPanel {
public:
    static constexpr int32_t kChoiceLines = 6;
    static constexpr size_t kChoiceChars = 259;
    static constexpr int32_t kLineWidth = 205;
    static constexpr int32_t kLineStep = 19;
    static constexpr int32_t kFirstOutcomeResult = 10;
    // Origins of the panel in its window, by where it shows.
    static constexpr int32_t kOfferX = 24, kOfferY = 340;
    static constexpr int32_t kHandInX = 24, kHandInY = 316;
    static constexpr int32_t kJournalX = 267, kJournalY = 326;
    // The confirm button, in the quest window.
    static constexpr int32_t kConfirmX = 89, kConfirmY = 467;

    CQuestRewardPanel() = default;
    ~CQuestRewardPanel();
    CQuestRewardPanel(const CQuestRewardPanel&) = delete;
    CQuestRewardPanel& operator=(const CQuestRewardPanel&) = delete;

    // Loads the images and the confirm button and sets the info text.
    void Build();
    // Frees the images and the button, and clears the journal and choices flags.
    void Release();
    // Binds a quest (null: none): both selections cleared, the choices flag from its first
    // result text's tags.
    void Bind(const QUEST_INFO* quest, bool journal);
    // The hand-in input of the quest window at its origin: 0 not taken, 1 taken, 10 + n the
    // outcome n confirmed or its choice line clicked.
    int Update(int32_t windowX, int32_t windowY);
    void Draw(int32_t windowX, int32_t windowY);
    // Puts the tags of the text ("<...>", at most six, each cut at 259 characters) into the choice
    // lines; 1 when it found any.
    int ParseChoiceTags(const char* text);
    // A box of its own over the panel, replacing one already open.
    void OpenMessageBox(int32_t type, const char* text);

    // Whether any outcome names a reward item.
    bool HasRewardItems() const;

    ModalMessageBox* m_pMessageBox = nullptr;
    std::string m_ChoiceLines[kChoiceLines];
    int32_t m_bJournal = 0;
    CStaticText m_Info;
    const QUEST_INFO* m_pQuest = nullptr;
    int32_t m_bChoices = 0;
    int32_t m_nSelected = -1;
    int32_t m_nShownOutcome = -1;
    CToolTip m_ToolTip;
    CSpriteImage m_OutcomeSlot;
    CSpriteImage m_OutcomeButton;
    CSpriteImage m_ItemSlot;
    CSpriteImage m_ItemBorder;
    CButton m_Confirm;

private:
    // One drawn row of a choice line, with its width.
    struct ChoiceRow {
        std::string text;
        int32_t width = 0;
    };
    // The rows a choice line takes: pieces of at most 205 pixels, a double-byte character kept
    // whole.
    static std::vector<ChoiceRow> ChoiceRows(const std::string& line);
    // The choice line under the mouse, -1 for none.
    int32_t ChoiceUnderMouse(int32_t x, int32_t y) const;
    void DrawChoiceLines(int32_t x, int32_t y);
    void DrawValues(int32_t x, int32_t y, int32_t& line);
    void DrawShownItems(int32_t x, int32_t y, int32_t& line);
    void DrawRewardRow(int32_t x, int32_t y, int32_t line);
    void DrawItemIcons(int32_t x, int32_t y);
    void DrawOutcomeButtons(int32_t x, int32_t y);
    // Remembers the reward item under the mouse for its tooltip.
    void HoverItem(int32_t x, int32_t y, uint8_t type, uint8_t typeId);
    bool HandInMode() const;

    uint8_t m_HoverType = 0;
    uint8_t m_HoverTypeId = 0;
    bool m_bBuilt = false;
};
