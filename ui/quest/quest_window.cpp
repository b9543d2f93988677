/*
 * Runs one quest page whose background, buttons and text follow the talk step held in the game
 * state. Build lays the page out for that step, SetQuest binds the quest with its outcome and sets
 * the talk lock, and SetBodyText fills the scrolled body. Update then turns input into answer
 * codes, while Draw adds result or progress lines picked from the same state. The step is read
 * again on each use instead of being stored, so a changed step needs a new Build, or the old
 * buttons and background stay. Update does nothing before the first Build.
 */
#include "ui/quest/quest_window.h"

#include <algorithm>
#include <cstdio>

#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "platform/core/lead_byte.h"
#include "state/game_data.h"
#include "state/npc_file.h"
#include "state/quest_rules.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/quest/option_page.h"
#include "ui/quest/quest_objectives.h"

namespace {

constexpr uint8_t kOfferMode = 1;
constexpr uint8_t kHandInMode = 2;
constexpr uint8_t kResultMode = 3;
constexpr uint8_t kFollowUpMode = 4;
constexpr int32_t kOutcomes = 6;
// With no result pending, outcomes 4 and 5 show what the quest still asks for; the other outcomes
// then show no lines.
constexpr uint8_t kFirstProgressChoice = 4;
constexpr uint8_t kLastProgressChoice = 5;
// The guide's action that keeps the player at the NPC while a hand-in shows.
constexpr int kHeldHandInAction = 1;

constexpr int32_t kNameX = 38, kNameY = 23;
constexpr uint32_t kNameColour = 0xFF99CC33;
constexpr int32_t kCloseX = 224, kCloseY = 8, kCloseSize = 22;
constexpr int32_t kBodyX = 24, kBodyY = 55, kBodyWidth = 200;
constexpr float kBarX = 231.0f, kBarY = 47.0f;
constexpr float kOfferBarLength = 281.0f, kBarLength = 255.0f;
constexpr int32_t kWheelLeft = 16, kWheelTop = 81, kWheelRight = 242, kWheelBottom = 343;
constexpr int32_t kButtonY = 466, kButtonWidth = 67, kButtonHeight = 28;
constexpr int32_t kAcceptX = 53, kDeclineX = 145, kConfirmX = 90;
constexpr int32_t kStatusX = 24, kResultY = 340, kProgressY = 316, kStatusStep = 15;
constexpr uint32_t kResultColour = 0xFFFFFF00;
constexpr uint32_t kProgressColour = 0xFFFFFFFF;

constexpr int32_t kMsgAccept = 12029;
constexpr int32_t kMsgDecline = 12005;
constexpr int32_t kMsgConfirm = 12004;
constexpr int32_t kMsgHeldAtNpc = 558;
constexpr int32_t kMsgAmount1 = 435;
constexpr int32_t kMsgAmount2 = 436;
constexpr int32_t kMsgPoints = 505;
constexpr int32_t kMsgItem = 437;

uint8_t DialogueMode() {
    return g_GameData.m_QuestTalkStep;
}

// Searches the player's quest list, whose entries may be null. Returns null when the quest is not
// in it, so callers must check.
const QUEST_DATA* ActiveRecord(uint16_t questId) {
    for (const QUEST_DATA* record : g_GameData.m_Quests) {
        if (record != nullptr && record->questId == questId) {
            return record;
        }
    }
    return nullptr;
}

}  // namespace

CQuestWindow::CQuestWindow() {
    m_strName = "Quest";
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    // Centred, then moved 256 to the right: on a 1024 wide screen x is (1024 - 250) / 2 + 256 =
    // 643.
    m_nX = (g_nScreenWidth - kWidth) / 2 + 256;
    m_nY = (g_nScreenHeight - kHeight) / 2;
    PlayQuestSound("ui_paper001.wav");
}

CQuestWindow::~CQuestWindow() {
    // The hold of an action quest's offer goes with the page, however the talk ended.
    if (m_bHolding) {
        g_GameData.m_QuestTalkLocked = 0;
    }
    m_Background.Release();
    for (CButton& button : m_Actions) {
        button.ReleaseTextures();
    }
    m_CloseButton.ReleaseTextures();
    ReleaseQuestScrollBar(m_BodyBar);
}

// Build sizes the text box with this and SetBodyText the scroll range, so both agree only while
// the talk step stays the same between the two calls.
int32_t CQuestWindow::VisibleLines() const {
    return DialogueMode() == kOfferMode ? 15 : 16;
}

void CQuestWindow::Build() {
    const uint8_t mode = DialogueMode();
    m_Background.Load("data/interface",
                      mode == kOfferMode ? "quest/take.tga" : "quest/complete.tga", 256, 512);
    // Build can run again for another step, so the old textures go first. The count restarts at 0
    // and stays there for a hand-in, where the reward panel gives the answer instead of these
    // buttons.
    for (CButton& button : m_Actions) {
        button.ReleaseTextures();
    }
    m_nActions = 0;
    if (mode == kOfferMode) {
        m_Actions[0].CreateDesign(kButtonHeight, kAcceptX, kButtonY, kButtonWidth,
                                  GetMsg(kMsgAccept), 0);
        m_Actions[1].CreateDesign(kButtonHeight, kDeclineX, kButtonY, kButtonWidth,
                                  GetMsg(kMsgDecline), 0);
        m_nActions = 2;
    } else if (mode == kResultMode || mode == kFollowUpMode) {
        m_Actions[0].CreateDesign(kButtonHeight, kConfirmX, kButtonY, kButtonWidth,
                                  GetMsg(kMsgConfirm), 0);
        m_nActions = 1;
    }
    m_Body.Create(m_nX, m_nY, kBodyX, kBodyY, kBodyWidth, VisibleLines(), 255);
    CreateQuestScrollBar(m_BodyBar, m_nX, m_nY, kBarX, kBarY,
                         mode == kOfferMode ? kOfferBarLength : kBarLength);
    BUTTON_STATE_RECT rows[CButton::kStateCount];
    OptionButtonRows(rows);
    m_CloseButton.CreateFromUV(kCloseSize, m_nX, m_nY, kCloseX, kCloseY, kCloseSize, nullptr,
                               "Common/button/close.tga", kButtonPush, rows);
    m_ChoiceCount = 0;
    // A count above 0 sends input to the reward panel and hides the action buttons and status
    // lines. The quest is looked up by the talk's own id, so this does not depend on SetQuest
    // having run; an unknown id leaves the count at 0.
    if (mode == kHandInMode) {
        if (const QUEST_INFO* quest = g_GameData.m_NpcFile.GetQuest(g_GameData.m_QuestTalkQuest)) {
            m_ChoiceCount = quest->flags[1];
        }
    }
    // Set before the Update call, which returns at once without it. That first Update gives the
    // body and scroll bar their window position if the window is shown.
    m_bBuilt = true;
    Update();
    m_Panel.Build();
}

void CQuestWindow::SetQuest(const QUEST_INFO& quest, uint8_t choice) {
    m_Choice = choice;
    // Only the address is kept, so the definition must outlive this page or its next SetQuest.
    m_pQuest = &quest;
    m_Panel.Bind(&quest, false);
    // A held quest also disables decline and close, which leaves accept as the way to answer. The
    // lock is written in both cases, so binding an ordinary quest afterwards releases it.
    const bool held = g_GameData.IsGuideQuest(quest.id) != 0 || quest.id == kHeldOfferQuest;
    g_GameData.m_QuestTalkLocked = held ? 1 : 0;
    m_bHolding = held;
    m_Actions[1].m_bEnabled = held ? 0 : 1;
    m_CloseButton.m_bEnabled = held ? 0 : 1;
}

void CQuestWindow::SetBodyText(const char* text) {
    m_BodyText = text != nullptr ? text : "";
    plat::CutDbcs(m_BodyText, kBodyChars);
    const uint8_t mode = DialogueMode();
    if (mode >= kHandInMode && mode <= kFollowUpMode) {
        // The tags after the text are the reward panel's.
        m_BodyText = m_BodyText.substr(0, m_BodyText.find('<'));
    }
    m_Body.Clear();
    m_Body.SetText(m_BodyText.c_str());
    // Must follow SetText, since the line count belongs to the new text. Position and first line
    // go back to 0 so that a new text starts at its top.
    m_BodyBar.SetRange(static_cast<float>(VisibleLines()), static_cast<float>(m_Body.m_nLineCount));
    m_BodyBar.m_fPosition = 0.0f;
    m_Body.m_nFirstLine = 0;
}

bool CQuestWindow::IsMouseOver() const {
    return g_Input.m_nLButton != kButtonUp && HitTest(MouseX(), MouseY()) != 0;
}

// Input is offered in a fixed order: scroll bar, then panel or action buttons, then the close
// button, and window dragging last. Each early return keeps one click from also acting on a later
// stage.
int CQuestWindow::Update() {
    if (m_bShown == 0 || !m_bBuilt) {
        return 0;
    }
    m_Body.Update(m_nX, m_nY);
    m_BodyBar.SetWheelArea(m_nX + kWheelLeft, m_nY + kWheelTop, kWheelRight - kWheelLeft,
                           kWheelBottom - kWheelTop, 120.0f, 0);
    const int barTook = m_BodyBar.Update(m_nX, m_nY);
    m_Body.m_nFirstLine = std::max(0, static_cast<int32_t>(m_BodyBar.m_fPosition));
    if (barTook != 0) {
        return 1;
    }
    // An open box of the panel waits for its answer whatever the panel shows.
    if (m_ChoiceCount != 0 || m_Panel.m_pMessageBox != nullptr) {
        // A picked outcome goes to the caller unchanged. A result of 0 falls through, so the close
        // button and dragging still get their turn.
        if (const int result = m_Panel.Update(m_nX, m_nY); result != 0) {
            return result;
        }
    } else {
        if (m_nActions >= 1 && m_Actions[0].Update(m_nX, m_nY) != 0) {
            return kResultAccept;
        }
        if (m_nActions >= 2 && m_Actions[1].Update(m_nX, m_nY) != 0) {
            return kResultClose;
        }
    }
    if (m_CloseButton.Update(m_nX, m_nY) != 0) {
        // Closing is refused here and the page stays shown. The notice is opened in the panel,
        // whose open box makes the branch above route input to it from the next frame on.
        if (DialogueMode() == kHandInMode && g_GameData.HasQuestForAction(kHeldHandInAction) != 0) {
            m_Panel.OpenMessageBox(0, GetMsg(kMsgHeldAtNpc));
            return 0;
        }
        // Only the close button hides the page here and plays the sound; decline returns the same
        // code and leaves the page shown.
        m_bShown = 0;
        PlayInterfaceSound(kSoundIdWindow);
        return kResultClose;
    }
    if (FreshLeftPress()) {
        // A fresh press on a control is reported as taken before ProcessDrag sees it, so pressing
        // a button does not start moving the window.
        bool onControl = m_CloseButton.HitTest(1) != 0 || m_BodyBar.IsBarClicked() != 0;
        for (int32_t i = 0; i < m_nActions; ++i) {
            onControl = onControl || m_Actions[i].HitTest(1) != 0;
        }
        if (onControl) {
            return 1;
        }
    }
    return ProcessDrag() != 0 ? 1 : 0;
}

// Needs a bound quest, which StatusLines checks first. The message parameters are shared globals,
// so each is set right before its GetMsg, and the text is copied into the list before the next one
// overwrites it.
std::vector<std::string> CQuestWindow::ResultLines() const {
    std::vector<std::string> lines;
    // The outcome comes from the server: a value naming none of the six shows no lines.
    if (m_Choice >= kOutcomes) {
        return lines;
    }
    const QUEST_RESULT_BLOCK& outcome = m_pQuest->results[m_Choice];
    if (outcome.values32[0] != 0) {
        // The stored value is a tenth of the amount shown: 1234 reads as 12340, with separators.
        // Multiplying in 64 bits keeps values above 429496729 from wrapping.
        CopyAnsiToWide(WithThousandsSeparators(uint64_t{outcome.values32[0]} * 10).c_str(),
                       g_MsgParams.ParamP);
        lines.emplace_back(GetMsg(kMsgAmount1));
    }
    if (outcome.values32[1] != 0) {
        CopyAnsiToWide(WithThousandsSeparators(outcome.values32[1]).c_str(), g_MsgParams.ParamP);
        lines.emplace_back(GetMsg(kMsgAmount2));
    }
    if (outcome.value8 != 0) {
        g_MsgParams.ParamV = outcome.value8;
        lines.emplace_back(GetMsg(kMsgPoints));
    }
    for (const QUEST_ITEM_REF& item : outcome.rewards) {
        // Type 0 marks an empty reward slot. It gives no line, and neither does an item without a
        // definition.
        const ITEM_INFO* info =
            item.type != 0 ? g_GameData.m_DataFile.GetItemInfo(item.type, item.typeId) : nullptr;
        if (info == nullptr) {
            continue;
        }
        std::snprintf(g_MsgParams.ParamI, sizeof g_MsgParams.ParamI, "%s",
                      info->name != nullptr ? info->name : "");
        lines.emplace_back(GetMsg(kMsgItem));
    }
    return lines;
}

std::vector<std::string> CQuestWindow::ProgressLines() const {
    std::vector<std::string> lines;
    char line[512];
    for (const QUEST_ITEM_REF& item : m_pQuest->requiredItems) {
        const ITEM_INFO* info =
            item.count != 0 ? g_GameData.m_DataFile.GetItemInfo(item.type, item.typeId) : nullptr;
        if (info == nullptr) {
            continue;
        }
        // Starts at 0 and is filled through the reference; 3 held of 5 required gives "name 3/5".
        uint16_t held = 0;
        g_GameData.HasItemCount(held, item.type, item.typeId, item.count);
        std::snprintf(line, sizeof line, "%s %d/%d\n", info->name != nullptr ? info->name : "",
                      held, item.count);
        lines.emplace_back(line);
    }
    // Kill counters live in the player's own record, so a quest that is no longer active adds
    // none.
    if (m_pQuest->endKind >= 2) {
        if (const QUEST_DATA* record = ActiveRecord(m_pQuest->id)) {
            for (std::string& counter : QuestCounterLines(*record, *m_pQuest, "")) {
                lines.push_back(std::move(counter));
            }
        }
    }
    return lines;
}

// Picks at most one set of lines. Pending 1 gives the result, pending 0 with outcome 4 or 5 gives
// the progress, and any other state gives nothing. The first test also protects both helpers from
// a null quest.
std::vector<std::string> CQuestWindow::StatusLines() const {
    if (m_pQuest == nullptr || m_ChoiceCount != 0 || DialogueMode() == kOfferMode) {
        return {};
    }
    if (g_GameData.m_QuestTalkPending == 1) {
        return ResultLines();
    }
    if (g_GameData.m_QuestTalkPending == 0 &&
        (m_Choice == kFirstProgressChoice || m_Choice == kLastProgressChoice)) {
        return ProgressLines();
    }
    return {};
}

void CQuestWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    CRenderDevice& device = CRenderDevice::Get();
    m_Background.Draw(m_nX, m_nY);
    if (m_pQuest != nullptr) {
        device.DrawTextBold(m_nX + kNameX, m_nY + kNameY, kNameColour, m_pQuest->name.c_str());
    }
    m_Body.Draw(m_nX, m_nY, 0);
    m_BodyBar.Draw(m_nX, m_nY);
    m_CloseButton.DrawAt(m_nX, m_nY);
    // The same test StatusLines uses, so colour and start height match the lines it returns. Three
    // progress lines land at 316, 331 and 346 below the window's top.
    const bool result = g_GameData.m_QuestTalkPending == 1;
    int32_t y = m_nY + (result ? kResultY : kProgressY);
    for (const std::string& line : StatusLines()) {
        device.DrawTextBold(m_nX + kStatusX, y, result ? kResultColour : kProgressColour,
                            line.c_str());
        y += kStatusStep;
    }
    if (m_ChoiceCount == 0) {
        for (int32_t i = 0; i < m_nActions; ++i) {
            m_Actions[i].DrawAt(m_nX, m_nY);
        }
    }
    // Drawn last so that the panel and its message box lie over the page.
    m_Panel.Draw(m_nX, m_nY);
}
