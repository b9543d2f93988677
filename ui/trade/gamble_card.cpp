// The double-up card game: guess, reveal, the won stage with the dealer's change and the camera
// glide, the lost stage that counts the stake down, the next card and the collect.

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/render/frame_time.h"
#include "net/requests/chat_social_requests.h"
#include "state/handlers/gamble_reply.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/trade/gamble.h"
#include "ui/trade/gamble_lines.h"
#include "world/entity/monster.h"
#include "world/entity/npc.h"

namespace {

constexpr int32_t kMsgFirstStageWon = 9017, kMsgStageWon = 9018, kMsgStageLost = 9019;
constexpr int kKeyEscape = 0x01;

// SendRequest takes a function without arguments, so each guess gets its own wrapper: 1 for high,
// 0 for low.
int SendGuessHigh() {
    return SendGamble_Op3107(1);
}
int SendGuessLow() {
    return SendGamble_Op3107(0);
}

}  // namespace

// Esc toggles the UI, while a left click on the hide spot can only hide it, so Esc is the way
// back. Both are ignored during a fade, which is still changing the UI's visibility.
void CGamble::UpdateUiInput() {
    if (m_bUiFading != 0) {
        return;
    }
    if (IsKeyPressed(g_Input.m_pKeyboard, kKeyEscape)) {
        m_bUiVisible = m_bUiVisible != 0 ? 0 : 1;
        return;
    }
    if (m_bUiVisible != 0 && FreshLeftPress() && g_Input.m_nRButton != kButtonPressed &&
        g_Input.m_nRButton != kButtonHeld) {
        // The hide spot is given relative to the layout origin, so the origin is taken off the
        // mouse position first. The edges belong to the spot.
        const int32_t x = MouseX() - m_nOriginX, y = MouseY() - m_nOriginY;
        if (x >= gamble::kHideLeft && x <= gamble::kHideRight && y >= gamble::kHideTop &&
            y <= gamble::kHideBottom) {
            m_bUiVisible = 0;
        }
    }
}

// Clicks count only in state 0. A guess runs through states 31, 1 and 2, a next card through 32
// and 3, and both return to 0 unless the stake is collected in state 4. The flips are updated
// after the states, so a flip requested by a state is seen in the same frame.
void CGamble::UpdateCardGame() {
    m_Help.Update(m_nOriginX, m_nOriginY);
    const int32_t clicked = ClickedButton(m_CardButtons, kCardButtons);
    if (m_nState == 0 && clicked >= 0) {
        switch (clicked) {
            case kGuessHigh:
            case kGuessLow:
                for (CButton& button : m_CardButtons) {
                    button.m_bEnabled = 0;
                }
                SendRequest(31, clicked == kGuessHigh ? &SendGuessHigh : &SendGuessLow);
                break;
            case kCardCollect:
                m_CardButtons[kCardCollect].m_bEnabled = 0;
                m_CardButtons[kNextCard].m_bEnabled = 0;
                // Collecting does not wait for an answer: the target is worked out here and the
                // counting starts at once. With 1000 money and a stake of 200 it counts up to
                // 1200.
                SendGamble_Op3109();
                m_nCountTarget = m_nMoney + m_nStake;
                SetState(4);
                break;
            default:
                m_CardButtons[kCardCollect].m_bEnabled = 0;
                m_CardButtons[kNextCard].m_bEnabled = 0;
                SendRequest(32, &SendGamble_Op3108);
                break;
        }
    }
    UpdateCardStates();
    UpdateCardFlip(m_Cards[0]);
    UpdateCardFlip(m_Cards[1]);
    UpdateUiInput();
}

void CGamble::UpdateCardStates() {
    const float dt = g_fFrameElapsedTime;
    Card& guessed = m_Cards[0];
    switch (m_nState) {
        case 31:
            if (WaitAnswer(7) == 0) {
                return;
            }
            guessed.face = g_GambleReply.valueC;
            // The picture is loaded before the flip starts, so the right face is there when the
            // card turns. The outcome and amount are only stored here and take effect in state 2.
            LoadTarotCard(0, guessed.face);
            m_bCardWon = g_GambleReply.valueA != 0 ? 1 : 0;
            m_nWinAmount = g_GambleReply.amount;
            m_bFlipSound = 1;
            SetState(1);
            return;
        case 1:
            // The timer is not reset between the two waits: the turn begins after 0.1 s, and the
            // result follows once the card is face up and 1.0 s has passed since the same start.
            m_fTimer += dt;
            if (guessed.faceUp == 0 && guessed.flipping == 0 && m_fTimer > 0.1f) {
                guessed.flipStart = 1;
            } else if (guessed.faceUp != 0 && guessed.flipping == 0 && m_fTimer > 1.0f) {
                SetState(2);
            }
            return;
        case 2:
            UpdateCardResult();
            return;
        case 32:
            if (WaitAnswer(8) == 0) {
                return;
            }
            // The new card is held back here until the guessed card has been turned face down in
            // state 3.
            m_nNextCard = g_GambleReply.valueC;
            m_bFlipSound = 0;
            SetState(3);
            return;
        case 3:
            m_fTimer += dt;
            if (m_nStep == 0) {
                if (m_fTimer > 0.1f) {
                    guessed.flipStart = 1;
                    m_nStep = 1;
                    m_fTimer = 0.0f;
                }
            } else if (guessed.faceUp == 0 && guessed.flipping == 0 && m_fTimer > 0.5f) {
                m_Cards[1].face = m_nNextCard;
                LoadTarotCard(1, m_nNextCard);
                // All four are enabled and two switched off again, which leaves just the high and
                // low guesses.
                for (CButton& button : m_CardButtons) {
                    button.m_bEnabled = 1;
                }
                m_CardButtons[kCardCollect].m_bEnabled = 0;
                m_CardButtons[kNextCard].m_bEnabled = 0;
                SetState(0);
            }
            return;
        case 4:
            if (m_nStep == 0) {
                if (CollectStakeStep(m_fTimer)) {
                    m_nStep = 1;
                    m_fTimer = 0.0f;
                }
            } else {
                m_fTimer += dt;
                // The state stays 4 after the request, so the m_bSwitch test keeps later frames
                // from starting the fade again.
                if (m_fTimer > 0.5f && m_bSwitch == 0) {
                    m_nFadeState = 1;
                    m_bSwitch = 1;
                }
            }
            return;
        default:
            return;
    }
}

void CGamble::UpdateCardResult() {
    const float dt = g_fFrameElapsedTime;
    // Only m_fTimer restarts with a step; m_fTimer2, which paces the counting, is left alone.
    const auto next = [this] {
        ++m_nStep;
        m_fTimer = 0.0f;
    };
    if (m_bCardWon != 0) {
        switch (m_nStep) {
            case 0:
                if (!FadeUiOut()) {
                    next();
                }
                return;
            case 1:
                SpawnDealerEffect();
                PlaySound(kSoundStageWon);
                if (m_pDealer) {
                    // m_nStage is raised only in the last step, so winning stage 1 selects model
                    // 1. The change happens after the UI has faded out, and the motion restarts at
                    // frame 0 for the new model.
                    m_pDealer->SetModel(m_nStage);
                    m_pDealer->motion = kMonsterIdle;
                    m_pDealer->frame = 0.0f;
                }
                next();
                return;
            case 2:
                m_fTimer += dt;
                if (m_fTimer > 4.0f) {
                    // This point is about 3.0 from the look-at point, inside the orbit's 2.1 to
                    // 6.0 range, so UpdateCamera does not have to pull it in afterwards.
                    m_vGlideTarget = {m_vLookAt.x, m_vLookAt.y + 0.1f, m_vLookAt.z - 3.0f};
                    m_bGliding = 1;
                    next();
                }
                return;
            case 3: {
                // Both results are taken before the test so that fade and glide advance together;
                // calling them inside the condition would hold the glide until the fade was over.
                const bool fading = FadeUiIn();
                const bool gliding = m_bGliding != 0 && GlideCamera();
                if (!fading && !gliding) {
                    next();
                }
                return;
            }
            default:
                SetHelp(m_nStage == 1 ? kMsgFirstStageWon : kMsgStageWon);
                m_nStake = m_nWinAmount;
                // Winning stage 5 goes straight to the collect count with no choice left. After
                // stages 1 to 4 the win becomes the new stake, and the player either collects it
                // or asks for the next card.
                if (m_nStage >= kStages) {
                    m_nCountTarget = m_nStake + m_nMoney;
                    SetState(4);
                } else {
                    ++m_nStage;
                    m_CardButtons[kCardCollect].m_bEnabled = 1;
                    m_CardButtons[kNextCard].m_bEnabled = 1;
                    SetState(0);
                }
                return;
        }
    }
    switch (m_nStep) {
        case 0:
            SetHelp(kMsgStageLost);
            next();
            return;
        case 1:
        case 3:
            m_fTimer += dt;
            if (m_fTimer > (m_nStep == 1 ? 1.0f : 0.8f)) {
                next();
            }
            return;
        case 2:
            // CountDown returns 0 once the stake has reached m_nWinAmount, which after a lost
            // guess is what remains of it. If 100 remains and the money is 5000, the next count
            // runs to 5100; if nothing remains, the target equals the money.
            if (CountDown(m_fTimer2, m_nWinAmount, m_nStake) == 0) {
                m_nCountTarget = m_nMoney + m_nWinAmount;
                next();
            }
            return;
        case 4:
            if (CollectStakeStep(m_fTimer2)) {
                next();
            }
            return;
        default:
            m_fTimer += dt;
            if (m_fTimer > 2.0f) {
                // Leaving state 2 in the same step makes this request happen once.
                m_bSwitch = 1;
                m_nFadeState = 1;
                SetState(0);
            }
            return;
    }
}
