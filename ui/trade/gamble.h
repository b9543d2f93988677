#pragma once
// CGamble: the gamble area. The player sits before a dealer and plays two linked games for game
// money: a slot game of nine picture cards on a 3 x 3 board with eight bet lines, and after a
// win a double-up of up to five tarot-card guesses, each won stage changing the dealer. The
// server decides every outcome: each button sends one request, the scene waits for the answer
// in the gamble reply record and animates it (cards turning, amounts counting, lines lighting).
// The scene machine builds it, updates and renders it each frame, and on leaving hands the
// seated money back to the player.

#include <cstdint>
#include <memory>

#include "app/program/scene_screens.h"
#include "app/render/fade.h"
#include "app/render/sprite_image.h"
#include "platform/math/types.h"
#include "state/containers.h"
#include "tables/excelxml/effect_data.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/static_text.h"
#include "ui/framework/window/window.h"

class CMessage;
class CNpc;
class CParticleSystem;

class CGamble : public CUI_Version_Manage, public IGambleScreen {
public:
    static constexpr int32_t kCards = 9;
    static constexpr int32_t kFaces = 23;
    static constexpr int32_t kLines = 8;
    static constexpr int32_t kSlotButtons = 5, kCardButtons = 4;
    static constexpr int32_t kParticleLists = 10;
    static constexpr int32_t kStages = 5;
    static constexpr uint32_t kAnswerWaitMs = 30000;
    static constexpr uint32_t kSoundGroup = 50;
    static constexpr float kPi = 3.14159265358979f;

    // The slot game's buttons and the card game's.
    enum SlotButton : int32_t { kBet = 0, kDeal, kCollect, kDoubleUp, kLeave };
    enum CardButton : int32_t { kGuessHigh = 0, kGuessLow, kCardCollect, kNextCard };
    // Sounds of group 50.
    enum Sound : uint32_t {
        kSoundBet = 0,
        kSoundTurn,
        kSoundWon,
        kSoundLost,
        kSoundStageWon,
        kSoundCount,
        kSoundOpen
    };

    struct Card {
        int32_t face = 0;
        uint8_t faceUp = 0;
        uint8_t flipStart = 0;
        uint8_t flipping = 0;
        float angle = kPi;
        float target = kPi;
    };

    CGamble();
    ~CGamble() override;

    // Loads everything and starts the fade-in; false at the first step that fails (the later
    // steps are skipped and the scene runs without what they make).
    bool Build();
    void Load() override { Build(); }
    // 1 draw, 2 back to the world, 3 leave and start again.
    int Update() override;
    void Render() override;
    uint32_t FinalMoney() const override { return m_nMoney; }

    void SetCurrentLayout() override;
    void SetLayoutA() override;

    // Moves value toward target by the fraction of the difference (truncated, at least 1) while
    // the timer runs; the step taken, 0 once value is the target. Sound 5 every 0.045 s.
    int32_t CountUp(float& timer, uint32_t target, uint32_t& value);
    int32_t CountDown(float& timer, uint32_t target, uint32_t& value);
    // One step of counting the stake into the money (up to the count target); true once
    // nothing is left to count.
    bool CollectStakeStep(float& timer);

    // What tests and the drawing read.
    bool CardGameActive() const { return m_bCardGame != 0; }
    int32_t State() const { return m_nState; }
    int32_t Step() const { return m_nStep; }
    uint32_t Stake() const { return m_nStake; }
    uint32_t Money() const { return m_nMoney; }
    uint32_t BetUnit() const { return m_nBetUnit; }
    uint32_t WinAmount() const { return m_nWinAmount; }
    int32_t LineCount() const { return m_nLineCount; }
    bool LineBought(int32_t line) const { return m_bBetLine[line] != 0; }
    bool LineWon(int32_t line) const { return m_bWinLine[line] != 0; }
    int32_t Stage() const { return m_nStage; }
    const Card& CardAt(int32_t i) const { return m_Cards[i]; }
    const CButton& SlotButtonAt(int32_t i) const { return m_SlotButtons[i]; }
    const CButton& CardButtonAt(int32_t i) const { return m_CardButtons[i]; }
    const CStaticText& HelpText() const { return m_Help; }
    int32_t HelpMessage() const { return m_nHelpMessage; }
    const CMessage* DelayBox() const { return m_pDelayBox.get(); }
    const CNpc* Dealer() const { return m_pDealer.get(); }
    int32_t FadeState() const { return m_nFadeState; }
    bool UiVisible() const { return m_bUiVisible != 0; }
    float UiAlpha() const { return m_fUiAlpha; }
    bool Exiting() const { return m_bExit != 0; }
    bool Quitting() const { return m_bQuit != 0; }
    const plat::math::Vec3& Eye() const { return m_vEye; }
    const plat::math::Vec3& LookAt() const { return m_vLookAt; }
    bool Gliding() const { return m_bGliding != 0; }
    size_t ParticleCount() const;
    int32_t OriginX() const { return m_nOriginX; }
    int32_t OriginY() const { return m_nOriginY; }

    // The pictures, for what checks the drawing.
    const CSpriteImage& FacePicture(int32_t face) const { return m_Faces[face]; }
    const CSpriteImage& BackPicture() const { return m_Back; }
    const CSpriteImage& LinePicture(bool won) const { return won ? m_WonPieces : m_LinePieces; }

    // The screen-space centre of slot card i (y down).
    float SlotCardCentreX(int32_t i) const;
    float SlotCardCentreY(int32_t i) const;

private:
    // ---- build and frame (gamble.cpp) ----
    bool LoadCardTextures();
    bool LoadDealer();
    void LoadSounds();
    void SwitchGames();
    // 1 once the awaited answer is there.
    int WaitAnswer(int32_t kind);
    void UpdateCardFlip(Card& card);
    void UpdateParticles();
    void SetState(int32_t state);
    void SendRequest(int32_t state, int (*send)());
    void PlaySound(uint32_t index);
    void SetHelp(int32_t message);
    bool FadeUiOut();
    bool FadeUiIn();
    // The UI's own input: Esc and the hide spot.
    void UpdateUiInput();
    // The clicked button of the active game's row, -1 for none.
    int32_t ClickedButton(CButton* buttons, int32_t count);
    int32_t Count(float& timer, uint32_t target, uint32_t& value, float share);
    // A card face: game card `face`, or the card back (logged once) for a face the textures lack.
    const CSpriteImage& FaceImage(int32_t face);
    // Loads tarot card `number` for card `slot` (0 or 1); a missing picture shows the back.
    void LoadTarotCard(int32_t slot, int32_t number);

    // ---- camera and dealer (gamble_camera.cpp) ----
    void UpdateCamera();
    bool GlideCamera();
    void ApplyCamera();
    void SpawnDealerEffect();

    // ---- the two games (gamble_slot.cpp, gamble_card.cpp) ----
    void UpdateSlotGame();
    void UpdateSlotStates();
    void FinishSlotResult();
    void ClearBoard();
    void EnableSlotButtonsAfterClear();
    void UpdateCardGame();
    void UpdateCardStates();
    void UpdateCardResult();

    // ---- drawing (gamble_draw.cpp) ----
    void DrawSlotGame();
    void DrawCardGame();
    void DrawFigures(uint8_t alpha);
    void DrawLines(uint8_t alpha);
    void DrawCard(const Card& card, const CSpriteImage& face, float centreX, float centreY,
                  float width, float height, bool byAngle, uint8_t alpha);
    void RenderFade();
    void RenderParticles();

    uint32_t m_nStake = 0;
    uint32_t m_nPreviousStake = 0;
    uint32_t m_nBetUnit = 0;
    uint8_t m_bBetLine[kLines] = {};
    uint8_t m_bWinLine[kLines] = {};
    int32_t m_nLineCount = -1;
    uint32_t m_nMoney = 0;
    uint32_t m_nWinAmount = 0;
    uint32_t m_nCountTarget = 0;
    int32_t m_nState = 0;
    int32_t m_nStep = 0;
    float m_fTimer = 0.0f;
    float m_fTimer2 = 0.0f;
    float m_fCountSoundTimer = 0.0f;
    int32_t m_nRevealIndex = 0;
    int32_t m_RevealOrder[kCards] = {};
    uint32_t m_RequestTime = 0;
    int32_t m_nStage = 1;
    int32_t m_nNextCard = 0;
    int32_t m_nOriginX = 0, m_nOriginY = 0;
    Card m_Cards[kCards];
    uint8_t m_bSwitch = 0, m_bExit = 0, m_bQuit = 0, m_bNoRebet = 0;
    uint8_t m_bSlotWon = 0, m_bCardWon = 0;
    uint8_t m_bCardGame = 0;
    uint8_t m_bUiFading = 0, m_bUiVisible = 1;
    uint8_t m_bFlipSound = 1;
    CSpriteImage m_Faces[kFaces];
    CSpriteImage m_Back;
    CSpriteImage m_Tarot[2];
    uint8_t m_bTarotLoaded[2] = {};
    float m_QuadU = 0.625f, m_QuadV = 0.9375f;
    CButton m_SlotButtons[kSlotButtons];
    CButton m_CardButtons[kCardButtons];
    CStaticText m_Help;
    int32_t m_nHelpMessage = 0;
    CSpriteImage m_SlotTable, m_CardTable, m_Markers, m_LinePieces, m_WonPieces;
    int32_t m_nFadeState = -1;
    std::unique_ptr<CFade> m_pFade;
    std::unique_ptr<CNpc> m_pDealer;
    float m_fUiAlpha = 1.0f;
    std::unique_ptr<CMessage> m_pDelayBox;
    int32_t m_nAwaitedKind = 0;  // the answer the delay box waits for
    uint8_t m_bGliding = 0;
    plat::math::Vec3 m_vGlideTarget{};
    CList<CParticleSystem> m_Particles[kParticleLists];
    float m_fStakeX = 100.0f, m_fStakeY = 432.0f, m_fMoneyX = 100.0f, m_fMoneyY = 485.0f;

    // Beside the reply record in the original layout; the scene's own.
    float m_fModelOffset = 0.0f;
    CEffectData m_DealerEffect;
    bool m_bDealerLoaded = false;
    bool m_bSoundsLoaded = false;
    plat::math::Vec3 m_vEye{}, m_vLookAt{}, m_vEyeGoal{};
    uint8_t m_bBadFaceLogged = 0, m_bBadTarotLogged = 0;
};
