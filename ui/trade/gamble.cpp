/*
 * Runs the gambling screen, where a slot game and a card game share the cards, the stake, the
 * money shown and a dealer model. Build loads everything and must succeed before Update is called.
 * Each Update moves the camera, waits out a screen fade, then deals with leaving, switching games
 * and the delay box before one of the two games gets the frame. Requests go out through
 * SendRequest, which clears g_GambleReply.kind, and WaitAnswer watches that same field for the
 * answer. Counting, flipping and fading advance a step per call.
 */
#include "ui/trade/gamble.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_pool.h"
#include "effect/effect_list.h"
#include "effect/particle_system.h"
#include "model/monster_data.h"
#include "net/requests/chat_social_requests.h"
#include "platform/core/clock.h"
#include "platform/core/log_line.h"
#include "scene/scene_engine_hooks.h"
#include "state/game_data.h"
#include "state/handlers/gamble_reply.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/game_message.h"
#include "world/entity/monster.h"
#include "world/entity/npc.h"

namespace {

constexpr const char* kInterface = "data/interface";
constexpr int32_t kMsgSlotHelp = 9014, kMsgCardHelp = 9015;
constexpr int32_t kDelayBoxKind = 14;
// A half turn takes 3.1416 / 22.689, about 0.14 seconds.
constexpr float kFlipSpeed = 22.68928f;  // radians per second
// Alpha per second: a full fade takes 1 / 0.8 = 1.25 seconds.
constexpr float kUiFadeRate = 0.8f;
constexpr float kCountSoundPeriod = 0.045f;
constexpr float kCountTimerFloor = 0.0001f;
constexpr float kSlotQuadU = 0.625f, kSlotQuadV = 0.9375f;
constexpr float kTarotQuadU = 0.5859375f, kTarotQuadV = 0.9765625f;

constexpr plat::math::Vec3 kDealerPosition{14.35f, 0.45f, 13.4f};
constexpr plat::math::Vec3 kDealerFacing{0.0f, 0.0f, -1.0f};
constexpr float kLookAtLift = 1.0f;

// One dealer: the model file and height offset for players of country 0, then the pair for all
// others. The offset raises or lowers the point the camera looks at.
struct DealerFile {
    const char* faction0;
    float offset0;
    const char* other;
    float offsetOther;
};
// Rows 5 and 6 reuse rows 1 and 2.
constexpr DealerFile kDealers[5] = {
    {"Strip_L_01.MON", 0.0f, "Strip_F_01.MON", 0.08f},
    {"Strip_L_02.MON", -0.01f, "Strip_F_02.MON", 0.18f},
    {"Strip_L_03.MON", 0.04f, "Strip_F_03.MON", 0.0f},
    {"Strip_L_04.MON", -0.01f, "Strip_F_04.MON", 0.003f},
    {"Strip_L_05.MON", 0.02f, "Strip_F_05.MON", 0.01f},
};

struct SoundFile {
    const char* name;
    int buffers;
};
constexpr SoundFile kSounds[7] = {
    {"cd_betting01.wav", 3},   {"cd_turn01.wav", 3},    {"cd_success01.wav", 2},
    {"cd_unsuccess01.wav", 2}, {"cd_success02.wav", 2}, {"cd_moneyup01.wav", 3},
    {"cd_open01.wav", 2},
};
constexpr int kManyCountBuffers = 10;

constexpr int32_t kSlotButtonX[CGamble::kSlotButtons] = {228, 311, 394, 518, 608};
constexpr int32_t kCardButtonX[CGamble::kCardButtons] = {228, 311, 518, 608};

}  // namespace

CGamble::CGamble() {
    ApplyLayout();
}

CGamble::~CGamble() {
    for (auto& list : m_Particles) {
        list.DeleteAll();
    }
    // The dealer goes before the strip models it was set up with. Both flags are tested because
    // Build can stop before the models or the sounds are loaded.
    m_pDealer.reset();
    m_DealerEffect.Release();
    if (m_bDealerLoaded) {
        StripModelList().DeleteModels();
    }
    if (m_bSoundsLoaded) {
        for (uint32_t i = 0; i < 7; ++i) {
            g_SoundManager.UnloadSoundById(kSoundGroup, i);
        }
    }
    for (CSpriteImage* image : {&m_Back, &m_Tarot[0], &m_Tarot[1], &m_SlotTable, &m_CardTable,
                                &m_Markers, &m_LinePieces, &m_WonPieces}) {
        image->Release();
    }
    for (CSpriteImage& face : m_Faces) {
        face.Release();
    }
}

void CGamble::SetCurrentLayout() {
    m_fStakeX = 100.0f;
    m_fStakeY = 432.0f;
    m_fMoneyX = 100.0f;
    m_fMoneyY = 485.0f;
}

void CGamble::SetLayoutA() {
    m_fStakeX = 120.0f;
    m_fStakeY = 456.0f;
    m_fMoneyX = 120.0f;
    m_fMoneyY = 499.0f;
}

// Stops at the first picture that fails, which makes Build fail too.
bool CGamble::LoadCardTextures() {
    for (int32_t i = 0; i < kFaces; ++i) {
        char file[64];
        std::snprintf(file, sizeof file, "gamecard/game_card%d.tga", i);
        if (m_Faces[i].Load(kInterface, file, 0, 0) == 0) {
            return false;
        }
    }
    return m_Back.Load(kInterface, "tarocard/tarocard22.tga", 0, 0) != 0;
}

bool CGamble::Build() {
    // Top left corner of the game's picture: a screen of 1024 by 768 gives 512 - 356 = 156 and 384
    // - 292.5 = 91.5, cut to 91.
    m_nOriginX = g_nScreenWidth / 2 - 356;
    m_nOriginY = static_cast<int32_t>(static_cast<float>(g_nScreenHeight) / 2.0f - 292.5f);
    if (!LoadCardTextures()) {
        return false;
    }
    for (Card& card : m_Cards) {
        card = Card{};
    }
    m_QuadU = kSlotQuadU;
    m_QuadV = kSlotQuadV;

    for (int32_t i = 0; i < kSlotButtons; ++i) {
        m_SlotButtons[i].CreateStrip("Gamble/slotbutton.tga", m_nOriginX, m_nOriginY,
                                     kSlotButtonX[i], i, 1024.0f);
        m_SlotButtons[i].m_bEnabled = 1;
    }
    for (int32_t i = 0; i < kCardButtons; ++i) {
        m_CardButtons[i].CreateStrip("Gamble/cardbutton.tga", m_nOriginX, m_nOriginY,
                                     kCardButtonX[i], i, 512.0f);
        m_CardButtons[i].m_bEnabled = 1;
    }
    m_Help.Create(m_nOriginX, m_nOriginY, 38, 104, 169, CStaticText::kAllLines, 255);
    SetHelp(kMsgSlotHelp);
    // The bet unit comes from the server reply, so that has to be in place before Build. m_nMoney
    // is a copy of the player's money, so it can be counted up or down on screen without touching
    // the game state.
    m_nBetUnit = g_GambleReply.amount;
    m_nMoney = g_GameData.m_Money;
    // The loop above switched every button on; these three stay off until there is a hand or a win
    // to use them on.
    for (int32_t i : {kDeal, kCollect, kDoubleUp}) {
        m_SlotButtons[i].m_bEnabled = 0;
    }

    m_SlotTable.Load(kInterface, "Gamble/slotmain.tga", 1024, 1024);
    m_CardTable.Load(kInterface, "Gamble/cardmain.tga", 1024, 1024);
    m_Markers.Load(kInterface, "Gamble/batno.tga", 256, 256);
    m_LinePieces.Load(kInterface, "Gamble/batline.tga", 256, 128);
    m_WonPieces.Load(kInterface, "Gamble/batline2.tga", 256, 128);
    m_nStake = 0;
    m_nCountTarget = 0;
    m_nLineCount = -1;
    std::fill(std::begin(m_bBetLine), std::end(m_bBetLine), 0);
    std::fill(std::begin(m_bWinLine), std::end(m_bWinLine), 0);
    SetState(0);
    m_bFlipSound = 1;

    if (m_DealerEffect.LoadFile("Strip_npc.EFT", kEffectFolder) == 0) {
        return false;
    }
    if (!LoadDealer()) {
        return false;
    }
    LoadSounds();
    m_fUiAlpha = 1.0f;
    m_bUiVisible = 1;
    // Any fade state other than -1 makes Update return early, so play waits until the fade is
    // over.
    m_nFadeState = 0;
    m_bCardGame = 0;
    return true;
}

bool CGamble::LoadDealer() {
    const auto row = static_cast<uint32_t>(g_GambleReply.dealerRow);
    // Row 3 picks kDealers[3], 5 picks 1 and 6 picks 2. Anything from 7 up falls back to 0, and so
    // does a negative row, which the unsigned cast makes huge.
    const DealerFile& file = kDealers[row < 5 ? row : (row == 5 ? 1 : (row == 6 ? 2 : 0))];
    const bool faction0 = g_GameData.m_CharCountry == 0;
    m_fModelOffset = faction0 ? file.offset0 : file.offsetOther;
    CMonsterData& list = StripModelList();
    list.m_byKind = kMonsterKindStrip;
    if (!list.Load("Data/Strip", faction0 ? file.faction0 : file.other)) {
        return false;
    }
    m_bDealerLoaded = true;
    m_pDealer = std::make_unique<CNpc>();
    // Position and target are equal, as are facing and its target, so the dealer has nowhere to
    // walk or turn to.
    m_pDealer->position = kDealerPosition;
    m_pDealer->targetPosition = kDealerPosition;
    m_pDealer->facing = kDealerFacing;
    m_pDealer->targetFacing = kDealerFacing;
    m_pDealer->SetModel(0);
    m_pDealer->motion = kMonsterIdle;
    m_pDealer->frame = 0.0f;

    m_vLookAt = kDealerPosition;
    // With an offset of 0 the camera looks at height 0.45 + 1.0 = 1.45 from an eye at 1.55, three
    // units in front of the dealer, who faces it along negative z. The goal equals the eye, so the
    // camera starts at rest.
    m_vLookAt.y = kDealerPosition.y + kLookAtLift + m_fModelOffset;
    m_vEye = {m_vLookAt.x, m_vLookAt.y + 0.1f, m_vLookAt.z - 3.0f};
    m_vEyeGoal = m_vEye;
    return true;
}

void CGamble::LoadSounds() {
    const bool many = g_Settings.m_nMemoryTier != 0;
    for (uint32_t i = 0; i < 7; ++i) {
        // The counting sound can start again every 0.045 seconds, so it gets more buffers for
        // overlapping plays when the memory tier is not 0.
        const int buffers = i == kSoundCount && many ? kManyCountBuffers : kSounds[i].buffers;
        g_SoundManager.GetIdPool().Load(kSounds[i].name, SoundId(kSoundGroup, i), buffers, true);
    }
    m_bSoundsLoaded = true;
}

void CGamble::PlaySound(uint32_t index) {
    // Heard where the listener stands: the camera's eye.
    g_SoundManager.PlaySoundById(plat::SoundVector{m_vEye.x, m_vEye.y, m_vEye.z}, kSoundGroup,
                                 CSoundManager::kRange2D, index);
}

void CGamble::SetHelp(int32_t message) {
    m_nHelpMessage = message;
    m_Help.Clear();
    m_Help.SetText(GetMsg(message));
}

// Each state starts at step 0 with both timers at zero. Setting the current state again therefore
// restarts it.
void CGamble::SetState(int32_t state) {
    m_nState = state;
    m_nStep = 0;
    m_fTimer = 0.0f;
    m_fTimer2 = 0.0f;
}

// The range is tested before the array is touched. A bad number or an unloaded face gives the card
// back, and only the first such case is logged, so repeated drawing does not fill the log.
const CSpriteImage& CGamble::FaceImage(int32_t face) {
    if (face >= 0 && face < kFaces && m_Faces[face].IsLoaded()) {
        return m_Faces[face];
    }
    if (m_bBadFaceLogged == 0) {
        m_bBadFaceLogged = 1;
        plat::LogLinef("gamble: card face %d has no picture; the card back is shown", face);
    }
    return m_Back;
}

// The slot is used as an index without a test, so the caller has to keep it in range. The loaded
// flag is rewritten on each call, and a failure is logged once.
void CGamble::LoadTarotCard(int32_t slot, int32_t number) {
    char file[64];
    std::snprintf(file, sizeof file, "tarocard/tarocard%d.tga", number);
    m_bTarotLoaded[slot] = m_Tarot[slot].Load(kInterface, file, 0, 0) != 0 ? 1 : 0;
    if (m_bTarotLoaded[slot] == 0 && m_bBadTarotLogged == 0) {
        m_bBadTarotLogged = 1;
        plat::LogLinef("gamble: tarot card %d cannot be loaded; the card back is shown", number);
    }
}

// Swaps the slot game for the card game or back and ends in state 0 either way. Update calls it
// once the screen fade is over, so the change of table is not seen.
void CGamble::SwitchGames() {
    if (m_bCardGame == 0) {
        m_QuadU = kTarotQuadU;
        m_QuadV = kTarotQuadV;
        m_Cards[0] = Card{};
        // Face down at -pi, so that one flip, which adds pi, ends at 0 with the face showing.
        m_Cards[0].angle = m_Cards[0].target = -kPi;
        m_Cards[1] = Card{};
        m_Cards[1].face = m_nNextCard;
        m_Cards[1].faceUp = 1;
        m_Cards[1].angle = m_Cards[1].target = 0.0f;
        SetHelp(kMsgCardHelp);
        // The slot win becomes the card game's stake: a win of 500 is what the player now risks.
        m_nStake = m_nWinAmount;
        m_nStage = 1;
        for (CButton& button : m_CardButtons) {
            button.m_bEnabled = 1;
        }
        m_CardButtons[kCardCollect].m_bEnabled = 0;
        m_CardButtons[kNextCard].m_bEnabled = 0;
        m_bCardGame = 1;
    } else {
        m_QuadU = kSlotQuadU;
        m_QuadV = kSlotQuadV;
        SetHelp(kMsgSlotHelp);
        if (m_pDealer) {
            m_pDealer->SetModel(0);
            m_pDealer->motion = kMonsterIdle;
            m_pDealer->frame = 0.0f;
        }
        for (Card& card : m_Cards) {
            card = Card{};
            card.angle = card.target = -kPi;
        }
        m_nStake = 0;
        m_nLineCount = -1;
        std::fill(std::begin(m_bBetLine), std::end(m_bBetLine), 0);
        std::fill(std::begin(m_bWinLine), std::end(m_bWinLine), 0);
        for (CButton& button : m_SlotButtons) {
            button.m_bEnabled = 1;
        }
        // Every button was just switched on, so betting is taken back when the money is short: 300
        // left with a unit of 500 leaves it off.
        if (m_nMoney < m_nBetUnit) {
            m_SlotButtons[kBet].m_bEnabled = 0;
        }
        for (int32_t i : {kDeal, kCollect, kDoubleUp}) {
            m_SlotButtons[i].m_bEnabled = 0;
        }
        m_bCardGame = 0;
    }
    SetState(0);
}

// Returns 1 once the reply has the wanted kind, else 0, so a state calls it every frame. After
// kAnswerWaitMs without an answer it opens the delay box and notes the kind, because Update stops
// running the games while the box is up and has to watch for the answer itself.
int CGamble::WaitAnswer(int32_t kind) {
    if (g_GambleReply.kind == kind) {
        m_pDelayBox.reset();
        return 1;
    }
    if (m_pDelayBox) {
        return 0;
    }
    if (plat::Milliseconds() - m_RequestTime > kAnswerWaitMs) {
        m_nAwaitedKind = kind;
        m_pDelayBox = std::make_unique<CMessage>();
        m_pDelayBox->Open(kDelayBoxKind);
    }
    return 0;
}

void CGamble::SendRequest(int32_t state, int (*send)()) {
    // Cleared before sending, or an earlier reply of the same kind would pass for the new answer.
    g_GambleReply.kind = 0;
    m_RequestTime = plat::Milliseconds();
    send();
    SetState(state);
}

// A set flipStart begins a half turn from the current angle. At 60 frames a second each frame adds
// 0.378, so pi is passed on the ninth.
void CGamble::UpdateCardFlip(Card& card) {
    if (card.flipStart != 0) {
        card.target = card.angle + kPi;
        card.flipStart = 0;
        card.flipping = 1;
        if (m_bFlipSound != 0) {
            PlaySound(m_bCardGame != 0 ? kSoundOpen : kSoundTurn);
        }
    }
    if (card.flipping != 0) {
        card.angle += kFlipSpeed * g_fFrameElapsedTime;
        if (card.angle >= card.target) {
            card.faceUp = card.faceUp != 0 ? 0 : 1;
            // The angle is set to exactly 0 or pi, which drops the overshoot and keeps it from
            // growing over many flips.
            card.angle = card.faceUp != 0 ? 0.0f : kPi;
            card.target = card.angle;
            card.flipping = 0;
        }
    }
}

// Moves value towards target by a share of what is left, so it starts fast and slows down: 990
// away at 0.08 moves 79, then 72 of the remaining 911. Returns the size of the step without its
// direction, or 0 when the values are equal or the frame is too short to count.
int32_t CGamble::Count(float& timer, uint32_t target, uint32_t& value, float share) {
    if (value == target) {
        return 0;
    }
    const float dt = g_fFrameElapsedTime;
    if (dt <= kCountTimerFloor) {
        return 0;
    }
    timer += dt;
    m_fCountSoundTimer += dt;
    if (m_fCountSoundTimer >= kCountSoundPeriod) {
        // Subtracting the period keeps the remainder, so the sound's rhythm holds at uneven frame
        // times.
        m_fCountSoundTimer -= kCountSoundPeriod;
        PlaySound(kSoundCount);
    }
    // The smaller is taken from the larger because unsigned values would wrap.
    const uint32_t difference = value < target ? target - value : value - target;
    auto step = static_cast<uint32_t>(static_cast<float>(difference) * share);
    // At least 1, or the last few units would round to 0 and never arrive; at most the difference,
    // so the target is not passed.
    step = std::clamp<uint32_t>(step, 1, difference);
    value = value < target ? value + step : value - step;
    return static_cast<int32_t>(step);
}

int32_t CGamble::CountUp(float& timer, uint32_t target, uint32_t& value) {
    return Count(timer, target, value, 0.08f);
}

// The larger share makes this quicker than CountUp: 990 away, the first step is 118 instead of 79.
int32_t CGamble::CountDown(float& timer, uint32_t target, uint32_t& value) {
    return Count(timer, target, value, 0.12f);
}

bool CGamble::CollectStakeStep(float& timer) {
    const int32_t step = CountUp(timer, m_nCountTarget, m_nMoney);
    // The stake falls by what the money gained, but not below zero: a step of 79 with 50 left
    // takes 50.
    m_nStake -= std::min(m_nStake, static_cast<uint32_t>(step));
    return step == 0;
}

// Returns true while the fade goes on and false on the frame that reaches 0. Until then
// m_bUiFading keeps ClickedButton from accepting clicks.
bool CGamble::FadeUiOut() {
    m_bUiFading = 1;
    m_fUiAlpha -= kUiFadeRate * g_fFrameElapsedTime;
    if (m_fUiAlpha <= 0.0f) {
        m_fUiAlpha = 0.0f;
        m_bUiFading = 0;
        return false;
    }
    return true;
}

bool CGamble::FadeUiIn() {
    m_bUiFading = 1;
    m_fUiAlpha += kUiFadeRate * g_fFrameElapsedTime;
    if (m_fUiAlpha >= 1.0f) {
        m_fUiAlpha = 1.0f;
        m_bUiFading = 0;
        return false;
    }
    return true;
}

// Returns the index of the clicked button, or -1 for none and while the buttons are hidden or
// fading. The loop goes on after a hit so that every button gets its update; the lowest index
// wins.
int32_t CGamble::ClickedButton(CButton* buttons, int32_t count) {
    if (m_bUiVisible == 0 || m_bUiFading != 0) {
        return -1;
    }
    int32_t clicked = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (buttons[i].Update(m_nOriginX, m_nOriginY) != 0 && clicked < 0) {
            clicked = i;
        }
    }
    return clicked;
}

void CGamble::UpdateParticles() {
    for (auto& list : m_Particles) {
        for (auto it = list.begin(); it != list.end();) {
            if ((*it)->Update() == 0) {
                // Erase returns the next element, so the iterator advances by hand only when the
                // particle stays.
                it = list.Erase(it);
            } else {
                ++it;
            }
        }
    }
}

size_t CGamble::ParticleCount() const {
    size_t n = 0;
    for (const auto& list : m_Particles) {
        n += list.Size();
    }
    return n;
}

// Returns 1 to go on, 2 to leave the game and 3 to leave and quit. The camera and the placed
// effects come before the first return, so they keep moving during a fade.
int CGamble::Update() {
    UpdateCamera();
    if (const auto& placed = GetSceneEngineHooks().world.placedEffects) {
        placed(SPlacedEffectStep::kUpdate, m_vEye);
    }
    if (m_nFadeState != -1) {
        return 1;
    }
    // Tested after the fade: whoever sets m_bExit together with a fade state gets the fade first,
    // and the code is returned once that state is back at -1.
    if (m_bExit != 0) {
        return m_bQuit != 0 ? 3 : 2;
    }
    if (m_bSwitch != 0) {
        SwitchGames();
        m_nFadeState = 0;
        m_bSwitch = 0;
    }
    // The box holds the game still, so the answer that ends the wait is looked for here.
    if (m_pDelayBox && g_GambleReply.kind == m_nAwaitedKind) {
        m_pDelayBox.reset();
    }
    if (m_pDelayBox) {
        const int answer = m_pDelayBox->Update();
        // Answer 1 leaves and quits by way of a fade. A higher one only closes the box; the
        // request time is unchanged, so WaitAnswer opens it again if there is still no reply.
        if (answer == 1) {
            m_bExit = 1;
            m_bQuit = 1;
            m_nFadeState = 1;
            m_pDelayBox.reset();
        } else if (answer > 1) {
            m_pDelayBox.reset();
        }
        // While the box stays open, the dealer, the games and the particles stand still.
        if (m_pDelayBox) {
            return 1;
        }
    }
    if (m_pDealer) {
        m_pDealer->Update();
        m_pDealer->UpdateAnimation();
        m_pDealer->RemoveFinishedEffects();
    }
    if (m_bCardGame != 0) {
        UpdateCardGame();
    } else {
        UpdateSlotGame();
    }
    UpdateParticles();
    return 1;
}
