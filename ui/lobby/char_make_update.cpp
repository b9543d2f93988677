// The creation screen's frame: its boxes, keys, buttons, the preview camera and the background.
#include <algorithm>
#include <cmath>

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/text_host.h"
#include "app/settings/settings.h"
#include "app/sound/sound_manager.h"
#include "app/sound/world_sounds.h"
#include "platform/core/clock.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "scene/render/camera.h"
#include "scene/scene_engine_hooks.h"
#include "state/net_work.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/lobby/char_make.h"
#include "ui/lobby/lobby_wait.h"

namespace {

// These are the DirectInput scan codes of the arrow keys, which UpdateCamera tests while no
// automatic turn is running.
constexpr int kKeyLeft = 0xCB;
constexpr int kKeyRight = 0xCD;
constexpr int kKeyUp = 0xC8;
constexpr int kKeyDown = 0xD0;
constexpr int32_t kMsgFirstClassText = 5022;
constexpr int32_t kMsgModes = 4997;
constexpr float kWheelRate = 10.0f;
constexpr uint32_t kSoundNameField = 30;
constexpr float kNameFieldSoundRange = 1000.0f;
constexpr int32_t kBackFromCreation = 5;

plat::SoundVector ToSound(const plat::math::Vec3& v) {
    return {v.x, v.y, v.z};
}

// One Hangul character anywhere in the composition is enough, and an empty composition gives
// false. Update uses this to let Enter act while a Korean syllable is still open, whereas other
// compositions hold the key back.
bool KoreanComposition(const CIMEEdit& edit) {
    return std::any_of(edit.m_Composition.begin(), edit.m_Composition.end(), IsHangul);
}

}  // namespace

// The tests lean on the numeric order of the button ids: everything from kBasic on belongs to tab
// 2, and ids in none of the ranges show on every tab. A new id has to be placed in the matching
// range.
bool CCharacterMake::ButtonShown(int i) const {
    if (i >= kCheckName && i <= kFemale) {
        return m_nTab == 0;
    }
    if (i >= kHair0 && i < kBasic) {
        return m_nTab == 1;
    }
    if (i >= kBasic) {
        return m_nTab == 2;
    }
    return true;
}

// Each group of buttons is compared by its offset from the group's first id, so with m_nJob at 2
// the button kJob0 + 2 is the current one. HandleButtons does not update such a button, so
// choosing it again has no effect.
bool CCharacterMake::IsCurrentChoice(int i) const {
    if (i >= kTab0 && i < kTab0 + 3) {
        return i - kTab0 == m_nTab;
    }
    if (i >= kJob0 && i < kJob0 + 6) {
        return i - kJob0 == m_nJob;
    }
    if (i == kMale || i == kFemale) {
        return i - kMale == m_nSex;
    }
    if (i >= kHair0 && i < kHair0 + 5) {
        return i - kHair0 == m_nHair;
    }
    if (i >= kFace0 && i < kFace0 + 5) {
        return i - kFace0 == m_nFace;
    }
    if (i >= kHeight0 && i < kHeight0 + 5) {
        return i - kHeight0 == m_nHeight;
    }
    if (i == kBasic || i == kUltimate) {
        return i - kBasic == m_nMode;
    }
    return false;
}

// The amount is a rate that g_fAniStep scales to the frame: 0.5 at a step of 0.02 changes the
// pitch by 0.01. Callers must not multiply by the step themselves.
void CCharacterMake::ChangePitch(float amount) {
    m_fPitch = std::clamp(m_fPitch + g_fAniStep * amount, -kMaxPitch, kMaxPitch);
}

void CCharacterMake::ChangeDistance(float amount) {
    m_fDistance = std::clamp(m_fDistance + g_fAniStep * amount, 0.0f, kMaxDistance);
}

int CCharacterMake::Update() {
    m_nResult = kStay;
    g_Input.Update();
    if (m_pMessageBox != nullptr && m_pMessageBox->Update() != 0) {
        ModalMessageBox::Delete(m_pMessageBox);
    }

    CIMEEdit& edit = g_Input.m_IMEEdit;
    // The latch lets a held Enter toggle the name focus once and is released when the key is up.
    // With other input methods Enter may be choosing a candidate, so it counts only when nothing
    // is being composed.
    if (IsKeyPressed(g_Input.m_pKeyboard, kKeyEnter)) {
        const bool imeIdle = !edit.HasContent() && edit.m_bCandidatesOpen == 0;
        if ((KoreanComposition(edit) || imeIdle) && !m_bEnterLatch) {
            m_bEnterLatch = true;
            SetFocus((m_nFlags & kFlagNameFocus) == 0);
        }
    } else {
        m_bEnterLatch = false;
    }

    HandleButtons();

    if (FreshLeftPress()) {
        const int32_t x = MouseX(), y = MouseY();
        const float x1 = m_Anchors.x[1], y1 = m_Anchors.y[1];
        // The name field is placed relative to anchor 1, edges included: with x1 at 100 it spans
        // 123 to 309. A fresh press anywhere else takes the focus away.
        const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (fx >= x1 + 23.0f && fx <= x1 + 209.0f && fy >= y1 + 47.0f && fy <= y1 + 70.0f) {
            g_SoundManager.PlaySoundById(ToSound(g_Camera.m_vEye), kSoundNameField,
                                         kNameFieldSoundRange, 0);
            SetFocus(true);
        } else {
            SetFocus(false);
        }
    }

    m_ClassLabel.Update(m_nOriginX, m_nOriginY);
    m_ClassScroll.Update(m_nOriginX, m_nOriginY);
    // The range is renewed every frame because OnButton changes the class text, and with it the
    // line count, whenever a job or mode is chosen.
    m_ClassScroll.SetRange(13.0f, static_cast<float>(m_ClassLabel.m_nLineCount));
    // At the origin (0, 0) this area lies off the screen: the wheel zooms, it does not scroll.
    m_ClassScroll.SetWheelArea(m_nOriginX - 250, m_nOriginY + 32, 227, 169, 120.0f, 0);

    if (m_pPreview && !m_pPreview->IsAnimationReady()) {
        return kLeave;
    }
    // The camera goes first: it reads the preview's bone height before this frame's animation
    // update, and it sets m_vEye, which StepEffectsAndSky passes on.
    UpdateCamera();
    if (m_pPreview) {
        m_pPreview->Update(plat::Milliseconds());
    }
    StepEffectsAndSky();
    return m_nResult;
}

void CCharacterMake::HandleButtons() {
    for (int i = 0; i < kButtonCount; ++i) {
        // The condition is evaluated afresh for each button, so a tab pressed earlier in this loop
        // already decides which later buttons are handled.
        if (IsCurrentChoice(i) || !ButtonShown(i)) {
            continue;
        }
        m_Buttons[i].m_bSelected = 0;
        if (m_Buttons[i].Update(m_nOriginX, m_nOriginY) != 0) {
            OnButton(i);
        }
    }
    // Zooming follows the press state frame by frame instead of the click, which is why OnButton
    // does nothing for these two ids. At a step of 0.02 each such frame moves the camera by 0.02.
    if (m_Buttons[kZoomIn].m_nPressState == 1) {
        ChangeDistance(-1.0f);
    }
    if (m_Buttons[kZoomOut].m_nPressState == 1) {
        ChangeDistance(1.0f);
    }
    // Marking comes after the loop so that a choice OnButton has just changed is shown as selected
    // in the same frame.
    for (int i = 0; i < kButtonCount; ++i) {
        if (IsCurrentChoice(i)) {
            m_Buttons[i].m_bSelected = 1;
        }
    }
    HandlePresetButtons();
}

void CCharacterMake::OnButton(int i) {
    if (i < kTab0 + 3) {
        m_nTab = i - kTab0;
        return;
    }
    switch (i) {
        case kCreate:
            RequestCreate();
            return;
        case kBack:
            // The selection screen's LoadScene recognises this state and then does not wait for
            // the slot data again.
            if (g_pNetWork != nullptr) {
                g_pNetWork->m_ReplyState = kBackFromCreation;
            }
            m_nResult = kLeave;
            return;
        case kTurnLeft:
            // UpdateCamera raises the yaw for 2 and lowers it for 1, frame after frame, until
            // kPlay or kStop sets 0.
            m_nAutoRotation = 2;
            return;
        case kTurnRight:
            m_nAutoRotation = 1;
            return;
        case kPlay:
            m_nAutoRotation = 0;
            return;
        case kStop:
            ResetView();
            m_nAutoRotation = 0;
            return;
        case kZoomIn:
        case kZoomOut:
            return;
        case kCheckName:
            CheckName();
            return;
        default:
            break;
    }
    if (i >= kJob0 && i < kJob0 + 6) {
        m_nJob = i - kJob0;
        // Each faction has six consecutive texts: faction 1 with job 2 gives 5022 + 6 + 2 = 5030.
        SetClassText(kMsgFirstClassText + Faction() * 6 + m_nJob);
        ResetView();
        ApplyChoicesToPreview();
        ResetAppearance();
    } else if (i == kMale || i == kFemale) {
        m_nSex = i - kMale;
        ResetView();
        ApplyChoicesToPreview();
        ResetAppearance();
    } else if (i >= kHair0 && i < kHair0 + 5) {
        m_nHair = i - kHair0;
        ApplyHair();
    } else if (i >= kFace0 && i < kFace0 + 5) {
        m_nFace = i - kFace0;
        ApplyFace();
    } else if (i >= kHeight0 && i < kHeight0 + 5) {
        m_nHeight = i - kHeight0;
        if (m_pPreview) {
            // The height is written straight into the preview's data. Without a preview or its
            // bytes the choice is kept in m_nHeight alone.
            if (LobbyPreviewBytes* bytes = m_pPreview->PreviewBytes()) {
                bytes->height = static_cast<uint8_t>(m_nHeight);
            }
        }
    } else if (i == kBasic || i == kUltimate) {
        m_nMode = i - kBasic;
        SetClassText(kMsgModes + m_nMode);
    }
}

void CCharacterMake::UpdateCamera() {
    const float step = g_fAniStep;
    m_vLookAt = m_vPreviewPosition;
    if (m_pPreview) {
        m_vLookAt.y += m_pPreview->ReferenceBoneHeight();
    }
    // The aim sinks as the camera draws back: a distance of 2 lowers it by 0.6.
    m_vLookAt.y -= m_fDistance * 0.3f;

    const int32_t wheel = g_Input.GetWheelDelta();
    if (g_bWheelTaken == 0 && wheel != 0) {
        ChangeDistance(wheel > 0 ? -kWheelRate : kWheelRate);
    }
    if (g_Input.m_nRButton == kButtonPressed || g_Input.m_nRButton == kButtonHeld) {
        const float s = 2.0f * static_cast<float>(g_Settings.USER.MOUSE_SENSITIVITY) - 1.0f;
        // Dividing by the step cancels the later multiplication by it, so a drag turns the view
        // equally at any frame rate, apart from truncation. With s at 1 and dx at 10, steps of
        // 0.02 and 0.04 both give a yaw change of 0.002. A zero step yields no turn instead of a
        // division by zero.
        const float k = step != 0.0f ? 0.02f / step : 0.0f;
        float dx = 0.0f, dy = 0.0f;
        if (g_Input.m_pMouse != nullptr) {
            dx = static_cast<float>(g_Input.m_pMouse->Current().x);
            dy = static_cast<float>(g_Input.m_pMouse->Current().y);
        }
        ChangePitch(-std::trunc(k * s * dy) * 0.01f);
        m_fYaw += step * std::trunc(k * s * dx) * 0.01f;
    }
    const SKeyboardDevice* keys = g_Input.m_pKeyboard;
    // The chain lets one movement through per frame: an automatic turn outranks the keys, and
    // turning outranks tilting.
    if (m_nAutoRotation == 1 || IsKeyDown(keys, kKeyLeft)) {
        m_fYaw -= step;
    } else if (m_nAutoRotation == 2 || IsKeyDown(keys, kKeyRight)) {
        m_fYaw += step;
    } else if (IsKeyDown(keys, kKeyUp)) {
        ChangePitch(0.5f);
    } else if (IsKeyDown(keys, kKeyDown)) {
        ChangePitch(-0.5f);
    }

    // Pitch about x first, then yaw about y (row vectors).
    const plat::math::Matrix rotation = plat::math::MatrixMultiply(
        plat::math::MatrixRotationX(m_fPitch), plat::math::MatrixRotationY(m_fYaw));
    // The added 1 keeps the eye apart from the target at distance 0, where the view would have no
    // direction. With no rotation and a distance of 2 the eye ends up at the target's z plus 3.
    const plat::math::Vec3 back =
        plat::math::TransformCoord(plat::math::Vec3{0.0f, 0.0f, -(m_fDistance + 1.0f)}, rotation);
    m_vEye = m_vLookAt - back;

    CRenderDevice& rd = CRenderDevice::Get();
    const plat::math::Vec3 up{0.0f, 1.0f, 0.0f};
    rd.SetView(m_vEye, m_vLookAt, up);
    // The shared camera gets the same view as the device; Update also plays the name field's sound
    // from its eye.
    g_Camera.m_vEye = m_vEye;
    g_Camera.m_vLookAt = m_vLookAt;
    g_Camera.m_vUp = up;
    g_Camera.ApplyView();
    const plat::SoundVector eye = ToSound(m_vEye);
    const auto stepMs = static_cast<uint32_t>(step * 1000.0f);
    UpdateZoneBgm(eye);
    UpdateRandomAmbience(stepMs, eye);
    UpdateSoundEmitters(eye);
    g_SoundManager.SetListener(eye, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
}

void CCharacterMake::StepEffectsAndSky() {
    if (const auto& effects = GetSceneEngineHooks().world.placedEffects) {
        effects(SPlacedEffectStep::kUpdate, m_vEye);
    }
    if (const auto& sky = GetLobbyHooks().updateSky) {
        sky(m_vEye);
    }
}
