/*
 * Shows either a timed level-up message or the death dialog, two halves of one container.
 * BindViews has to run first, as it finds the views and attaches the click listeners. ShowLevelUp
 * and ShowDeath store the popup kind and start time, from which ProcessInput hides the message or
 * counts down. Clicks reach OnDeathOk and OnRebirth, which choose a revive request by the stored
 * death kind and may set the own character's death phase, the same value ProcessInput watches to
 * close the dialog.
 */
#include "ui/character/level_and_death_container.h"

#include <algorithm>
#include <cstdio>

#include "net/requests/action_requests.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_text_view.h"
#include "ui/framework/view/ui_view.h"
#include "ui/framework/view/view_find.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

constexpr uint32_t kLevelUpShownMs = 3000;
constexpr uint32_t kCountdownStepMs = 1000;
constexpr int32_t kDeathCountdown = 180;
constexpr int32_t kWaitingCountdown = 30;
constexpr int32_t kLevelUpTextStyle = 25;
constexpr float kBackgroundMargin = 100.0f;
constexpr int32_t kSecondsWord = 10003;
constexpr int32_t kOkCaption = 12004;
constexpr int32_t kCancelCaption = 12005;
constexpr int32_t kGameModeNoConfirm = 3;
constexpr int32_t kReviveOptionNoConfirm = 2;
constexpr int32_t kRevivePhase = 3;
constexpr uint8_t kReviveHere = 2;
constexpr uint8_t kReviveRebirth = 3;
constexpr uint8_t kReviveItem = 4;
constexpr int32_t kHidden = 0;

// Text, button 1 and button 2 of death kinds 1..6 (0: the button is hidden).
struct DeathRow {
    int32_t text;
    int32_t button1;
    int32_t button2;
};
// The position is the death kind minus one: kind 5 reads index 4, giving text 800 with buttons
// 12004 and 12091. Inserting a row would shift the kinds after it.
constexpr DeathRow kDeathRows[] = {
    {10067, 12004, kHidden}, {10066, 12004, kHidden}, {10118, 12004, kHidden},
    {800, 12031, kHidden},   {800, 12004, 12091},     {10067, 12004, 12091},
};
constexpr int32_t kConfirmText = 809;
constexpr int32_t kConfirmButton = 810;
constexpr int32_t kWaitingText = 10068;

// The own character's death phase; -1 without an own character.
int32_t OwnDeathPhase() {
    // The phase lives in motionLock. Returning -1 keeps a missing character apart from phase 0,
    // which closes the death view.
    const CCharacter* own = g_WorldMgr.myCharacter;
    return own != nullptr ? own->motionLock : -1;
}

void SetOwnDeathPhase(int32_t phase) {
    if (CCharacter* own = g_WorldMgr.myCharacter) {
        own->motionLock = phase;
    }
}

}  // namespace

CUI_View* CUI_LevelAndDeathContatiner::BindViews() {
    CUI_View* root = RootView();
    m_pLevelUpView = FindViewAs<CUI_View>(root, "LevelUpView");
    m_pLevelUpBackground = FindViewAs<CUI_View>(root, "LevelUpMessageBackground");
    m_pLevelUpMessage = FindViewAs<CUI_TextView>(root, "LevelUpMessage_Text");
    m_pLevelText = FindViewAs<CUI_TextView>(root, "Level_Text");
    m_pDeathView = FindViewAs<CUI_View>(root, "DeathView");
    m_pButton1 = FindViewAs<CUI_Button>(root, "DeathView_Btn_1");
    m_pButton2 = FindViewAs<CUI_Button>(root, "DeathView_Btn_2");
    m_pDeathText = FindViewAs<CUI_TextView>(root, "DeathView_Text");
    m_pTimeText = FindViewAs<CUI_TextView>(root, "DeathViewTime_Text");

    if (m_pLevelUpBackground != nullptr) {
        m_pLevelUpBackground->m_bNineSlice = 1;
        // The centre spans 0.2 to 0.8 of the texture, leaving a border of 0.2 on each side that
        // keeps its shape when the background is widened below.
        m_pLevelUpBackground->m_NineSliceCentre = UI_UV{0.2f, 0.2f, 0.8f, 0.8f};
    }
    for (CUI_TextView* text : {m_pLevelUpMessage, m_pLevelText}) {
        if (text != nullptr) {
            text->SetTextStyle(kLevelUpTextStyle);
            // Writes the same text back so that the view is resized under the new style. The
            // background's width is taken from the message afterwards, so this loop must come
            // first.
            SetTextTo(text, text->GetText(), true);
        }
    }
    if (m_pLevelUpBackground != nullptr && m_pLevelUpMessage != nullptr) {
        // The width follows the message: one 240 wide gives a background of 340. The height stays
        // as it was.
        m_pLevelUpBackground->SetSize(
            static_cast<int32_t>(m_pLevelUpMessage->m_Area.width + kBackgroundMargin),
            static_cast<int32_t>(m_pLevelUpBackground->m_Area.height), 1);
    }
    if (m_pButton1 != nullptr) {
        m_pButton1->SetCaption(GetMsg(kOkCaption));
        auto* listener = new ClickDeathOkBtnListener(this);
        m_pButton1->SetMouseListener(listener);
        listener->Release();  // the button holds it now
    }
    if (m_pButton2 != nullptr) {
        m_pButton2->SetCaption(GetMsg(kCancelCaption));
        auto* listener = new ClickReBearthBtnListener(this);
        m_pButton2->SetMouseListener(listener);
        listener->Release();
    }
    m_nPopup = kPopupNone;
    // Hidden until a level-up or a death shows it: the window manager opens the death view only
    // while the container is hidden.
    SetVisible(0);
    return root;
}

void CUI_LevelAndDeathContatiner::SetTextTo(CUI_TextView* view, const char* text, bool sizeToText) {
    if (view == nullptr) {
        return;
    }
    view->SetText(text);
    if (sizeToText) {
        // The text's own size plus a small margin (3 across, 2 down).
        view->SetSize(view->m_nMaxLineWidth + 3, view->m_nTextHeight + 2, 1);
    }
}

void CUI_LevelAndDeathContatiner::ShowPopup(bool death) {
    SetVisible(1);
    SetViewShown(m_pLevelUpView, !death);
    SetViewShown(m_pDeathView, death);
}

void CUI_LevelAndDeathContatiner::ShowLevelUp(int32_t level) {
    m_nPopup = kPopupLevelUp;
    // Restarts the three seconds, so a second level-up during the first is shown for its full
    // time.
    m_dwStartTime = plat::Milliseconds();
    char text[16];
    std::snprintf(text, sizeof text, "%d", level);
    SetTextTo(m_pLevelText, text, true);
    ShowPopup(false);
}

void CUI_LevelAndDeathContatiner::SetButton(CUI_Button* button, int32_t messageId) {
    if (button == nullptr) {
        return;
    }
    // Id 0 is reserved for "no button" and cannot serve as a caption.
    if (messageId == kHidden) {
        button->m_bVisible = 0;
        return;
    }
    button->m_bVisible = 1;
    button->SetCaption(GetMsg(messageId));
}

void CUI_LevelAndDeathContatiner::WriteCountdownLine(const char* format, int32_t seconds) {
    char line[64];
    // The format must take an integer and then a string, in that order. Longer lines are cut at 63
    // characters.
    std::snprintf(line, sizeof line, format, seconds, GetMsg(kSecondsWord));
    m_CountdownLine = line;
    if (m_pTimeText != nullptr) {
        m_pTimeText->SetText(m_CountdownLine.c_str());
    }
}

void CUI_LevelAndDeathContatiner::SetCountdown(int32_t seconds) {
    m_nCountdown = seconds;
    // Elapsed time and start tick are reset together; a leftover from an earlier death would
    // shorten the new countdown.
    m_nElapsed = 0;
    m_dwStartTime = plat::Milliseconds();
    WriteCountdownLine("%d %s", seconds);
    SetViewShown(m_pTimeText, true);
}

void CUI_LevelAndDeathContatiner::ShowDeath(int32_t kind) {
    m_nPopup = kPopupDeath;
    m_nDeathKind = kind;
    ShowPopup(true);
    if (kind == kDeathConfirm) {
        // Button 2 is left as it was: after kind 4 it is still hidden.
        SetButton(m_pButton1, kConfirmButton);
        if (m_pDeathText != nullptr) {
            m_pDeathText->SetText(GetMsg(kConfirmText));
        }
        SetViewShown(m_pTimeText, false);
        return;
    }
    if (kind == kDeathWaiting) {
        SetButton(m_pButton1, kHidden);
        SetButton(m_pButton2, kHidden);
        SetCountdown(kWaitingCountdown);
        if (m_pDeathText != nullptr) {
            m_pDeathText->SetText(GetMsg(kWaitingText));
        }
        return;
    }
    // Started before the range check, so a kind without a row still counts down, with the text and
    // buttons left from before.
    SetCountdown(kDeathCountdown);
    if (kind >= 1 && kind <= static_cast<int32_t>(std::size(kDeathRows))) {
        const DeathRow& row = kDeathRows[kind - 1];
        SetButton(m_pButton1, row.button1);
        SetButton(m_pButton2, row.button2);
        if (m_pDeathText != nullptr) {
            m_pDeathText->SetText(GetMsg(row.text));
        }
    }
}

uint8_t CUI_LevelAndDeathContatiner::ProcessInput(uint8_t reset) {
    // The base goes first and visibility is tested after it, so a container hidden during that
    // call skips the timers below.
    const uint8_t taken = CUI_ViewContainer::ProcessInput(reset);
    if (m_bVisible == 0) {
        return taken;
    }
    const uint32_t now = plat::Milliseconds();
    if (m_nPopup == kPopupLevelUp) {
        // The unsigned difference survives the clock's wrap: a start of 4294967000 and a now of
        // 704 give 1000 ms.
        if (now - m_dwStartTime >= kLevelUpShownMs) {
            SetVisible(0);
            return 1;
        }
    } else if (m_nPopup == kPopupDeath && m_nDeathKind != kDeathConfirm) {
        const int32_t phase = OwnDeathPhase();
        // Phase 0 ends the dialog. A phase of -1 neither closes it nor advances the countdown.
        if (phase == 0) {
            SetVisible(0);
            return 1;
        }
        if (phase > 0 && now - m_dwStartTime >= kCountdownStepMs) {
            // Adds the time really passed, not a fixed second, so slow frames do not stretch the
            // countdown: from 180, a gap of 2500 ms shows 178, and 1000 ms more makes 3500 and
            // shows 177. The line stops at 0, and reaching it sends nothing from here.
            m_nElapsed += static_cast<int32_t>(now - m_dwStartTime);
            m_dwStartTime = now;
            WriteCountdownLine("%3d %s", std::max(0, m_nCountdown - m_nElapsed / 1000));
        }
    }
    return taken;
}

void CUI_LevelAndDeathContatiner::Revive(uint8_t kind) {
    CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer();
    // Inside the dungeon the choice is handed to its container as pending, and no request is sent
    // from here.
    if (dungeon != nullptr && dungeon->InsideFlag() == 1) {
        dungeon->SetPendingRevive(kind);
        return;
    }
    SendChar_Revive(kind);
}

void CUI_LevelAndDeathContatiner::OnDeathOk() {
    // Hidden up front, so the branches that only send a request leave the dialog closed; ShowDeath
    // makes it visible again where a question follows.
    SetVisible(0);
    m_nPopup = kPopupNone;
    switch (m_nDeathKind) {
        case 4:
        case 5:
            // Both conditions must hold for the question to appear: game mode 3 or revive option 2
            // alone goes straight to the item revive.
            if (g_GameData.m_Mode != kGameModeNoConfirm &&
                g_GameData.GetReviveOption() != kReviveOptionNoConfirm) {
                // This stores the confirm kind, so the next OK click lands in that case and sends
                // the item revive.
                ShowDeath(kDeathConfirm);
                SetOwnDeathPhase(kRevivePhase);
                return;
            }
            [[fallthrough]];
        case kDeathConfirm:
            Revive(kReviveItem);
            SetOwnDeathPhase(kRevivePhase);
            return;
        case 1:
        case 2:
        case 3:
        case 6:
            // These kinds leave the death phase untouched.
            Revive(kReviveHere);
            return;
        default:
            return;
    }
}

void CUI_LevelAndDeathContatiner::OnRebirth() {
    SetVisible(0);
    // The item question (kind 7) opened from kind 5 keeps kind 5's rebirth button on screen;
    // it still asks for the rebirth, or the player would lie dead with no view to revive by.
    if (m_nDeathKind != 5 && m_nDeathKind != 6 && m_nDeathKind != kDeathConfirm) {
        return;
    }
    Revive(kReviveRebirth);
    // Set before the waiting view opens, because ProcessInput closes that view as soon as it sees
    // phase 0.
    SetOwnDeathPhase(kRevivePhase);
    ShowDeath(kDeathWaiting);
}

int32_t ClickDeathOkBtnListener::OnClick(CUI_View* /*view*/) {
    m_pOwner->OnDeathOk();
    return 1;
}

// The owner checks the death kind at click time, so one listener serves whichever dialog shows
// button 2, without being attached again.
int32_t ClickReBearthBtnListener::OnClick(CUI_View* /*view*/) {
    m_pOwner->OnRebirth();
    return 1;
}
