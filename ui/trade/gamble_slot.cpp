// The slot game: bet, deal, reveal, result, clearing the board, collecting and leaving.

#include <algorithm>

#include "app/render/frame_time.h"
#include "net/requests/chat_social_requests.h"
#include "state/handlers/gamble_reply.h"
#include "ui/trade/gamble.h"
#include "ui/trade/gamble_lines.h"

namespace {

constexpr int32_t kMsgSlotHelp = 9014, kMsgWonHelp = 9016;
// In seconds of m_fTimer; the result pause is counted at double speed and so lasts 0.25 seconds.
constexpr float kRevealPeriod = 0.3f, kResultPause = 0.5f, kLostPause = 1.0f;
constexpr float kClearPause = 0.3f, kCollectPause = 0.5f;

struct SlotRequest {
    int (*send)();
    int32_t state;
};
// Indexed by the clicked button, so the entries must keep the order of the button constants; the
// request numbers do not run in order, with 3105 before 3104.
constexpr SlotRequest kSlotRequests[CGamble::kSlotButtons] = {
    {&SendGamble_Op3102, 20}, {&SendGamble_Op3103, 21}, {&SendGamble_Op3105, 22},
    {&SendGamble_Op3104, 23}, {&SendGamble_Op3106, 24},
};

}  // namespace

void CGamble::UpdateSlotGame() {
    m_Help.Update(m_nOriginX, m_nOriginY);
    const int32_t clicked = ClickedButton(m_SlotButtons, kSlotButtons);
    // Clicks count only in state 0. The clicked button goes off at once and waits for the states
    // below to turn it on again, so one press sends one request.
    if (m_nState == 0 && clicked >= 0) {
        m_SlotButtons[clicked].m_bEnabled = 0;
        SendRequest(kSlotRequests[clicked].state, kSlotRequests[clicked].send);
    }
    // Runs before the cards, so a flipStart set here reaches UpdateCardFlip in the same frame.
    UpdateSlotStates();
    for (Card& card : m_Cards) {
        UpdateCardFlip(card);
    }
    UpdateUiInput();
}

// States 20 to 24 wait until WaitAnswer returns nonzero. A bet goes from 20 to 0; a deal through
// 21, 1 and 2, then to 0 when won or by way of 3 when lost; collecting through 22, 4, 3 and 0.
// States 23 and 24 ask for a fade out, to change game or to leave.
void CGamble::UpdateSlotStates() {
    const float dt = g_fFrameElapsedTime;
    switch (m_nState) {
        case 20:
            if (WaitAnswer(2) == 0) {
                return;
            }
            if (g_GambleReply.valueA == 1) {
                m_nStake = g_GambleReply.amount;
                m_nMoney = g_GambleReply.secondAmount;
                // A unit of 0 buys nothing rather than dividing by it.
                m_nLineCount = m_nBetUnit != 0
                                   ? static_cast<int32_t>(std::min<uint32_t>(
                                         m_nStake / m_nBetUnit, static_cast<uint32_t>(kLines)))
                                   : 0;
                for (int32_t i = 0; i < kLines; ++i) {
                    m_bBetLine[i] = i < m_nLineCount ? 1 : 0;
                }
                m_SlotButtons[kBet].m_bEnabled = 1;
                m_SlotButtons[kDeal].m_bEnabled = 1;
                PlaySound(kSoundBet);
            } else if (g_GambleReply.valueA == 2) {
                // The whole bet is taken back, and the stake must return to the money before it is
                // zeroed.
                m_nMoney += m_nStake;
                m_nLineCount = -1;
                m_nStake = 0;
                std::fill(std::begin(m_bBetLine), std::end(m_bBetLine), 0);
                m_SlotButtons[kDeal].m_bEnabled = 0;
                m_SlotButtons[kBet].m_bEnabled = 1;
            } else {
                m_SlotButtons[kBet].m_bEnabled = 1;
            }
            SetState(0);
            return;
        case 21:
            if (WaitAnswer(3) == 0) {
                return;
            }
            if (g_GambleReply.valueA != 0) {
                for (int32_t i = 0; i < kCards; ++i) {
                    m_Cards[i].face = g_GambleReply.symbols[i];
                    m_RevealOrder[i] = i;
                }
                m_bSlotWon = g_GambleReply.valueC != 0 ? 1 : 0;
                m_nWinAmount = g_GambleReply.amount;
                m_bNoRebet = g_GambleReply.valueB != 0 ? 1 : 0;
                for (CButton& button : m_SlotButtons) {
                    button.m_bEnabled = 0;
                }
                m_nRevealIndex = 0;
                m_bFlipSound = 1;
                SetState(1);
            } else {
                m_SlotButtons[kDeal].m_bEnabled = 0;
                SetState(0);
            }
            return;
        case 1:
            if (m_nRevealIndex < kCards) {
                // One card starts turning each time more than 0.3 seconds have gathered. The
                // excess is dropped, and after the last card the timer is back at 0 for the pause
                // below.
                m_fTimer += dt;
                if (m_fTimer > kRevealPeriod) {
                    m_Cards[m_RevealOrder[m_nRevealIndex++]].flipStart = 1;
                    m_fTimer = 0.0f;
                }
                return;
            }
            if (std::all_of(std::begin(m_Cards), std::end(m_Cards),
                            [](const Card& c) { return c.faceUp != 0 && c.flipping == 0; })) {
                m_fTimer += 2.0f * dt;
                if (m_fTimer > kResultPause) {
                    PlaySound(m_bSlotWon != 0 ? kSoundWon : kSoundLost);
                    m_nCountTarget = m_nWinAmount + m_nMoney;
                    SetState(2);
                }
            }
            return;
        case 2:
            FinishSlotResult();
            return;
        case 3:
            ClearBoard();
            return;
        case 22:
            if (WaitAnswer(5) != 0) {
                SetState(4);
            }
            return;
        case 4:
            // Step 0 calls CollectStakeStep each frame until it returns true; step 1 then holds
            // for half a second before the board clears.
            if (m_nStep == 0) {
                if (CollectStakeStep(m_fTimer)) {
                    m_nStep = 1;
                    m_fTimer = 0.0f;
                }
            } else {
                m_fTimer += dt;
                if (m_fTimer > kCollectPause) {
                    m_bFlipSound = 0;
                    SetState(3);
                }
            }
            return;
        case 23:
            if (WaitAnswer(4) == 0) {
                return;
            }
            m_nNextCard = g_GambleReply.valueC;
            LoadTarotCard(1, m_nNextCard);
            // m_bExit is not set here, unlike in state 24, so this fade out does not fade the
            // sounds.
            m_bSwitch = 1;
            m_nFadeState = 1;
            SetState(0);
            return;
        case 24:
            if (WaitAnswer(6) == 0) {
                return;
            }
            m_nMoney = g_GambleReply.amount;
            m_nStake = 0;
            m_bExit = 1;
            m_nFadeState = 1;
            return;
        default:
            return;
    }
}

void CGamble::FinishSlotResult() {
    if (m_bSlotWon != 0) {
        for (int32_t i = 0; i < kLines; ++i) {
            const int32_t* c = gamble::kBetLines[i].cards;
            m_bWinLine[i] = m_bBetLine[i] != 0 && m_Cards[c[0]].face == m_Cards[c[1]].face &&
                                    m_Cards[c[1]].face == m_Cards[c[2]].face
                                ? 1
                                : 0;
        }
        // Kept as the price of buying the same lines again in ClearBoard, since m_nStake is about
        // to be overwritten with the winnings.
        m_nPreviousStake = m_nStake;
        m_nStake = m_nWinAmount;
        m_SlotButtons[kCollect].m_bEnabled = 1;
        m_SlotButtons[kDoubleUp].m_bEnabled = 1;
        SetHelp(kMsgWonHelp);
        SetState(0);
        return;
    }
    m_fTimer += g_fFrameElapsedTime;
    if (m_fTimer > kLostPause) {
        m_nPreviousStake = m_nStake;
        m_nStake = 0;
        m_bFlipSound = 0;
        SetState(3);
    }
}

void CGamble::ClearBoard() {
    bool anyFaceUp = false;
    for (Card& card : m_Cards) {
        if (card.faceUp != 0 && card.flipping == 0) {
            card.flipStart = 1;
        }
        anyFaceUp = anyFaceUp || card.faceUp != 0;
    }
    // The timer runs while the cards turn, so 0.3 seconds is the least this state lasts, not an
    // added wait.
    m_fTimer += g_fFrameElapsedTime;
    if (anyFaceUp || m_fTimer <= kClearPause) {
        return;
    }
    std::fill(std::begin(m_bWinLine), std::end(m_bWinLine), 0);
    // The same lines are bought again without a request; money that cannot pay for them (the
    // server would not have rebought either) ends the bet instead of wrapping round.
    if (m_bNoRebet != 0 || m_nMoney < m_nPreviousStake) {
        std::fill(std::begin(m_bBetLine), std::end(m_bBetLine), 0);
        m_nLineCount = -1;
    } else {
        // With 800 in hand and a previous stake of 500, 300 remains; with only 300 in hand the
        // branch above drops the lines instead.
        m_nMoney -= m_nPreviousStake;
        m_nStake = m_nPreviousStake;
    }
    // Has to follow the rebuy, because it reads the stake and the money that are left.
    EnableSlotButtonsAfterClear();
    SetHelp(kMsgSlotHelp);
    SetState(0);
}

// Turns everything on, then switches off what has no use yet: collecting and doubling up need a
// win, dealing needs a stake.
void CGamble::EnableSlotButtonsAfterClear() {
    for (CButton& button : m_SlotButtons) {
        button.m_bEnabled = 1;
    }
    m_SlotButtons[kCollect].m_bEnabled = 0;
    m_SlotButtons[kDoubleUp].m_bEnabled = 0;
    if (m_nStake == 0) {
        m_SlotButtons[kDeal].m_bEnabled = 0;
    }
    if (m_bNoRebet != 0 && m_nMoney < m_nBetUnit) {
        m_SlotButtons[kBet].m_bEnabled = 0;
    }
}
