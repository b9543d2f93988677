/*
 * Shows what a quest gives and, during a hand-in, turns the player's pick into a result code for
 * the owning window. Build loads the images, Bind sets the quest and resets the picks, and then
 * Update and Draw run against the same window origin. Item icons and outcome buttons take their
 * presses inside Draw, where their positions are worked out, so such a pick reaches Update on its
 * next call; choice lines are tested in Update itself. m_nSelected is the outcome to hand in and
 * m_nShownOutcome the one whose items are spread out, with -1 for none in both.
 */
#include "ui/quest/quest_reward_panel.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "platform/core/lead_byte.h"
#include "state/chat_lines.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/npc_file.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/ui_draw.h"

namespace {

constexpr uint8_t kOfferMode = 1;
constexpr uint8_t kHandInMode = 2;
constexpr int32_t kOutcomes = 6;
constexpr int32_t kIconSize = 32;
constexpr int32_t kIconStep = 36;
constexpr int32_t kOutcomeButtonStep = 35;
constexpr int32_t kShownItemStep = 42;
constexpr int32_t kRowStepAfterChoiceHeader = 18;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr int32_t kMsgAmount2 = 495;
constexpr int32_t kMsgAmount1 = 496;
constexpr int32_t kMsgChooseReward = 497;
constexpr int32_t kMsgNothingChosen = 498;
constexpr int32_t kMsgInfo = 499;
constexpr int32_t kMsgRewards = 500;
constexpr int32_t kMsgPoints = 506;
constexpr int32_t kMsgConfirm = 12035;
constexpr int32_t kMsgBagsFull = 5561;
constexpr int32_t kBagsFullColour = 20;
constexpr int32_t kBagsFullChat = 7;

// The dialogue step lives in the game state, not in the panel, so the panel changes its layout and
// input as soon as that step changes. The values compared here are 1 for the offer and 2 for the
// hand-in.
uint8_t DialogueMode() {
    return g_GameData.m_QuestTalkStep;
}

// The left and top edges count as inside, the right and bottom edges do not, so two areas that
// touch never both claim the mouse.
bool MouseIn(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t mx = MouseX();
    const int32_t my = MouseY();
    return mx >= x && mx < x + width && my >= y && my < y + height;
}

// A reward entry with type 0 is an empty place, so this counts the filled entries wherever they
// stand in the array.
int32_t ItemsOf(const QUEST_RESULT_BLOCK& outcome) {
    return static_cast<int32_t>(
        std::count_if(std::begin(outcome.rewards), std::end(outcome.rewards),
                      [](const QUEST_ITEM_REF& item) { return item.type != 0; }));
}

void DrawLine(int32_t x, int32_t y, uint32_t color, const char* text) {
    // The text goes in as an argument and not as the format, so a percent sign in a quest text is
    // drawn as it is.
    CRenderDevice::Get().DrawTextColor(x, y, color, "%s", text);
}

}  // namespace

std::string WithThousandsSeparators(uint64_t amount) {
    // The largest 64-bit amount has 20 digits; with 6 separators and the terminator it needs 27
    // characters, which fit.
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64, amount);
    InsertThousandsSeparators(text, sizeof text);
    return text;
}

// The panel owns its message box, which Release leaves alone, so the box is deleted here
// separately.
CQuestRewardPanel::~CQuestRewardPanel() {
    ModalMessageBox::Delete(m_pMessageBox);
    Release();
}

void CQuestRewardPanel::Build() {
    m_OutcomeSlot.Load("data/interface", "Quest/quest_item1.tga", kIconSize, kIconSize);
    m_OutcomeButton.Load("data/interface", "Quest/quest_item2.tga", kIconSize, kIconSize);
    m_ItemSlot.Load("data/interface", "Quest/quest_itemslot.tga", 64, 64);
    m_ItemBorder.Load("data/interface", "Quest/quest_itemborder.tga", kIconSize, kIconSize);
    m_Confirm.CreateDesign(28, kConfirmX, kConfirmY, 80, GetMsg(kMsgConfirm), 0);
    m_Info.Create(0, 0, 0, 0, kLineWidth, 50, 255);
    m_Info.Clear();
    m_Info.SetText(GetMsg(kMsgInfo));
    m_bBuilt = true;
}

void CQuestRewardPanel::Release() {
    m_OutcomeSlot.Release();
    m_OutcomeButton.Release();
    m_ItemSlot.Release();
    m_ItemBorder.Release();
    m_Confirm.ReleaseTextures();
    m_bJournal = 0;
    m_bChoices = 0;
    m_bBuilt = false;
}

// The panel keeps the bare pointer and does not own the quest, so the definition has to outlive
// the binding. Both picks go back to -1 because an outcome index of the previous quest means
// nothing for the new one.
void CQuestRewardPanel::Bind(const QUEST_INFO* quest, bool journal) {
    m_pQuest = quest;
    m_bJournal = journal ? 1 : 0;
    m_nSelected = -1;
    m_nShownOutcome = -1;
    m_bChoices = ParseChoiceTags(quest != nullptr ? quest->results[0].text.c_str() : "");
}

// Goes through all six lines even after the tags run out, so lines left from an earlier quest are
// cleared. The stored line keeps its angle brackets: "Take <A> or <B>" gives "<A>", "<B>" and four
// empty lines.
int CQuestRewardPanel::ParseChoiceTags(const char* text) {
    const std::string_view source = text != nullptr ? text : "";
    size_t from = 0;
    int found = 0;
    for (std::string& line : m_ChoiceLines) {
        line.clear();
        const size_t open = from < source.size() ? source.find('<', from) : std::string_view::npos;
        const size_t close =
            open != std::string_view::npos ? source.find('>', open) : std::string_view::npos;
        if (close == std::string_view::npos) {
            // A missing tag or one without its closing bracket ends the search: moving to the end
            // of the text leaves the remaining lines empty.
            from = source.size();
            continue;
        }
        line = std::string(source.substr(open, std::min(close - open + 1, kChoiceChars)));
        // The search goes on behind the whole tag, also when the stored line was cut, so the
        // cut-off rest is not read as another tag.
        from = close + 1;
        found = 1;
    }
    return found;
}

void CQuestRewardPanel::OpenMessageBox(int32_t type, const char* text) {
    ModalMessageBox::Delete(m_pMessageBox);
    m_pMessageBox = new ModalMessageBox(type, 255, text, 0);
}

bool CQuestRewardPanel::HasRewardItems() const {
    return m_pQuest != nullptr &&
           std::any_of(std::begin(m_pQuest->results), std::end(m_pQuest->results),
                       [](const QUEST_RESULT_BLOCK& outcome) { return ItemsOf(outcome) != 0; });
}

// The dialogue step alone is not enough: a journal panel may exist while a hand-in is going on,
// and the journal flag keeps it from taking that input.
bool CQuestRewardPanel::HandInMode() const {
    return m_bJournal == 0 && DialogueMode() == kHandInMode;
}

// Fills each row greedily, character by character, and starts a new one when the next character
// would pass the 205 pixels. The whole candidate row is measured each time rather than adding up
// character widths.
std::vector<CQuestRewardPanel::ChoiceRow> CQuestRewardPanel::ChoiceRows(const std::string& line) {
    std::vector<ChoiceRow> rows;
    const int32_t whole = GetTextWidth(line.c_str());
    if (whole <= kLineWidth) {
        rows.push_back({line, whole});
        return rows;
    }
    ChoiceRow row;
    for (size_t i = 0; i < line.size();) {
        // A lead byte at the very end of the text has no partner and is taken as a single byte,
        // which keeps the step inside the string.
        const size_t length =
            plat::IsDbcsLeadByte(static_cast<uint8_t>(line[i])) && i + 1 < line.size() ? 2 : 1;
        const std::string next = row.text + line.substr(i, length);
        const int32_t width = GetTextWidth(next.c_str());
        // The test for an empty row lets a single character wider than the limit stand alone;
        // without it an empty row would be added first.
        if (width > kLineWidth && !row.text.empty()) {
            rows.push_back(row);
            row = {line.substr(i, length), GetTextWidth(line.substr(i, length).c_str())};
        } else {
            row = {next, width};
        }
        i += length;
    }
    if (!row.text.empty()) {
        rows.push_back(row);
    }
    return rows;
}

int32_t CQuestRewardPanel::ChoiceUnderMouse(int32_t x, int32_t y) const {
    int32_t row = 0;
    for (int32_t i = 0; i < kChoiceLines; ++i) {
        const std::string& line = m_ChoiceLines[i];
        if (line.empty()) {
            continue;
        }
        const auto rows = static_cast<int32_t>(ChoiceRows(line).size());
        const int32_t width = std::min(GetTextWidth(line.c_str()), kLineWidth);
        // The area spans all rows of the line, so pointing at a wrapped continuation picks the
        // same outcome.
        if (MouseIn(x, y + kLineStep * row, width + 1, kLineStep * rows)) {
            return i;
        }
        row += rows;
    }
    return -1;
}

// The open message box comes first and takes all input, then the confirm button, then the choice
// lines. Results start at 10 so that an outcome cannot be mistaken for 0 or 1: outcome 2 returns
// 12.
int CQuestRewardPanel::Update(int32_t windowX, int32_t windowY) {
    if (!HandInMode()) {
        return 0;
    }
    if (m_pMessageBox != nullptr) {
        if (m_pMessageBox->Update() != 0) {
            ModalMessageBox::Delete(m_pMessageBox);
        }
        return 1;
    }
    if (m_Confirm.Update(windowX, windowY) != 0) {
        if (m_nSelected < 0) {
            OpenMessageBox(0, GetMsg(kMsgNothingChosen));
            return 1;
        }
        // Confirming needs at least one free inventory slot. Without one the player gets a chat
        // line, and the pick stays so that it can be confirmed later.
        if (g_GameData.CountFreeInventorySlots() == 0) {
            AddSystemChatLine(kMsgBagsFull, kBagsFullColour, kBagsFullChat);
            return 1;
        }
        return kFirstOutcomeResult + m_nSelected;
    }
    if (m_bChoices != 0) {
        // The pick follows the mouse here and is worked out anew on each call, so it falls back to
        // -1 when the mouse leaves the lines. The same value colours the line red in
        // DrawChoiceLines.
        m_nSelected = ChoiceUnderMouse(windowX + kHandInX, windowY + kHandInY);
        if (m_nSelected >= 0 && FreshLeftPress()) {
            return kFirstOutcomeResult + m_nSelected;
        }
    }
    return 0;
}

void CQuestRewardPanel::DrawChoiceLines(int32_t x, int32_t y) {
    int32_t row = 0;
    for (int32_t i = 0; i < kChoiceLines; ++i) {
        if (m_ChoiceLines[i].empty()) {
            continue;
        }
        const uint32_t color = i == m_nSelected ? kRed : kWhite;
        for (const ChoiceRow& piece : ChoiceRows(m_ChoiceLines[i])) {
            DrawLine(x, y + kLineStep * row, color, piece.text.c_str());
            ++row;
        }
    }
}

// Draws the amounts that are not zero and moves line on for each, so that DrawRewardRow continues
// right below the last one. With two amounts shown, line goes from 0 to 2.
void CQuestRewardPanel::DrawValues(int32_t x, int32_t y, int32_t& line) {
    const QUEST_RESULT_BLOCK& first = m_pQuest->results[0];
    char text[512];
    const auto put = [&] {
        DrawLine(x, y + kLineStep * line, kWhite, text);
        ++line;
    };
    if (first.values32[1] != 0) {
        std::snprintf(text, sizeof text, "%s%s", GetMsg(kMsgAmount2),
                      WithThousandsSeparators(first.values32[1]).c_str());
        put();
    }
    if (first.values32[0] != 0) {
        // Widened before the multiplication: 500,000,000 times ten is 5,000,000,000, which does
        // not fit in 32 bits.
        std::snprintf(text, sizeof text, "%s%s", GetMsg(kMsgAmount1),
                      WithThousandsSeparators(uint64_t{first.values32[0]} * 10).c_str());
        put();
    }
    if (first.value8 != 0) {
        std::snprintf(text, sizeof text, "%s%d", GetMsg(kMsgPoints), first.value8);
        put();
    }
}

// Only stores the item. Draw shows the tooltip after the icons are drawn, so that later icons do
// not cover it.
void CQuestRewardPanel::HoverItem(int32_t x, int32_t y, uint8_t type, uint8_t typeId) {
    if (MouseIn(x, y, kIconSize, kIconSize)) {
        m_HoverType = type;
        m_HoverTypeId = typeId;
    }
}

// Takes the place of the amounts while an outcome is opened, so m_nShownOutcome must not be -1
// here. Empty entries still get their slot picture.
void CQuestRewardPanel::DrawShownItems(int32_t x, int32_t y, int32_t& line) {
    const QUEST_RESULT_BLOCK& outcome = m_pQuest->results[m_nShownOutcome];
    for (int32_t i = 0; i < 3; ++i) {
        m_ItemSlot.Draw(x + kShownItemStep * i + 40, y - 5);
        const QUEST_ITEM_REF& item = outcome.rewards[i];
        if (item.type == 0) {
            continue;
        }
        const int32_t ix = x + kShownItemStep * i + 42;
        // An item with a count of 0 is shown as one piece.
        DrawIconWithCount(kWhite, ix, y - 2, item.type, item.typeId,
                          std::max<int32_t>(item.count, 1), 0, 1);
        HoverItem(ix, y - 2, item.type, item.typeId);
    }
    // Set outright, not added to: the item slots take the space of two text lines, and the reward
    // header follows below them.
    line = 2;
}

void CQuestRewardPanel::DrawItemIcons(int32_t x, int32_t y) {
    int32_t n = 0;
    for (int32_t i = 0; i < kOutcomes; ++i) {
        for (const QUEST_ITEM_REF& item : m_pQuest->results[i].rewards) {
            if (item.type == 0) {
                continue;
            }
            const int32_t ix = x + kIconStep * n;
            DrawIconWithCount(kWhite, ix, y, item.type, item.typeId,
                              std::max<int32_t>(item.count, 1), 0, 1);
            HoverItem(ix, y, item.type, item.typeId);
            // A press picks the outcome the item belongs to, not the single item, and counts only
            // during the hand-in.
            if (HandInMode() && FreshLeftPress() && MouseIn(ix, y, kIconSize, kIconSize)) {
                m_nSelected = i;
            }
            ++n;
        }
    }
    if (m_nSelected >= 0) {
        m_ItemBorder.Draw(x + kIconStep * m_nSelected, y);
    }
}

// Outcomes from the choice count up to six are drawn as plain slots and take no press. Presses are
// not limited to the hand-in, so an outcome can be opened for viewing elsewhere too; a pick is
// still reported only by Update, which needs the hand-in.
void CQuestRewardPanel::DrawOutcomeButtons(int32_t x, int32_t y) {
    const int32_t available = m_pQuest->flags[1];
    for (int32_t i = 0; i < kOutcomes; ++i) {
        const int32_t bx = x + kOutcomeButtonStep * i;
        (i < available ? m_OutcomeButton : m_OutcomeSlot).Draw(bx, y);
        if (i < available && FreshLeftPress() && MouseIn(bx, y, kIconSize, kIconSize)) {
            // Pressing the opened outcome again closes it and drops the pick with it, which brings
            // the amounts back.
            m_nShownOutcome = m_nShownOutcome == i ? -1 : i;
            m_nSelected = m_nShownOutcome;
        }
    }
    if (m_nShownOutcome >= 0) {
        m_ItemBorder.Draw(x + kOutcomeButtonStep * m_nShownOutcome, y);
    }
}

void CQuestRewardPanel::DrawRewardRow(int32_t x, int32_t y, int32_t line) {
    const uint8_t rewardMode = m_pQuest->flags[0];
    const uint8_t choiceCount = m_pQuest->flags[1];
    int32_t step = kLineStep;
    DrawLine(x, y + step * line, kWhite, GetMsg(choiceCount == 0 ? kMsgRewards : kMsgChooseReward));
    if (choiceCount != 0) {
        step = kRowStepAfterChoiceHeader;
    }
    ++line;
    const int32_t rowY = y + step * line;
    const bool severalItems =
        std::any_of(std::begin(m_pQuest->results), std::end(m_pQuest->results),
                    [](const QUEST_RESULT_BLOCK& outcome) { return ItemsOf(outcome) >= 2; });
    // Single icons are enough while no outcome holds more than one item. Otherwise each outcome
    // gets a button that opens its items, except in reward mode 1 without choices, where the items
    // are laid out side by side.
    if (!severalItems || (rewardMode == 1 && choiceCount == 0)) {
        DrawItemIcons(x, rowY);
    } else {
        DrawOutcomeButtons(x, rowY);
    }
}

void CQuestRewardPanel::Draw(int32_t windowX, int32_t windowY) {
    const uint8_t mode = DialogueMode();
    if (m_bJournal == 0 && mode != kOfferMode && mode != kHandInMode) {
        return;
    }
    if (m_pQuest != nullptr) {
        int32_t x = windowX + kJournalX;
        int32_t y = windowY + kJournalY;
        if (m_bJournal == 0 && mode == kOfferMode) {
            x = windowX + kOfferX;
            y = windowY + kOfferY;
        } else if (m_bJournal == 0) {
            m_Confirm.DrawAt(windowX, windowY);
            x = windowX + kHandInX;
            y = windowY + kHandInY;
        }
        // Cleared before the icons are drawn, because HoverItem writes only on a hit; otherwise
        // the tooltip would stay after the mouse has left.
        m_HoverType = 0;
        const bool nothingToChoose = m_pQuest->flags[0] == 0 && m_pQuest->flags[1] == 0;
        // The info text stands in for the rewards before the hand-in when there is nothing to
        // choose or the choices are text lines. In the hand-in itself the same quest shows its
        // choice lines or its amounts and items.
        if ((m_bJournal != 0 || mode == kOfferMode) && (nothingToChoose || m_bChoices != 0)) {
            m_Info.Draw(x, y, 0);
        } else if (m_bChoices != 0) {
            DrawChoiceLines(x, y);
        } else {
            int32_t line = 0;
            if (m_nShownOutcome < 0) {
                DrawValues(x, y, line);
            }
            if (HasRewardItems()) {
                if (m_nShownOutcome >= 0) {
                    DrawShownItems(x, y, line);
                }
                DrawRewardRow(x, y, line);
            }
        }
        if (m_HoverType != 0) {
            m_ToolTip.m_byItemType = m_HoverType;
            m_ToolTip.m_byItemTypeId = m_HoverTypeId;
            m_ToolTip.m_bShown = 1;
            ShowItemTooltip(&m_ToolTip, 0, 255, 255, -1, 0, nullptr);
        }
    }
    // Drawn last so that it lies over the panel, and outside the quest test so that it also shows
    // with no quest bound.
    if (m_pMessageBox != nullptr) {
        m_pMessageBox->Draw();
    }
}
