/*
 * Sets up and tears down the creation screen and carries the player's choices into the 3D preview
 * figure. The constructor resolves the anchors first, because the widgets are placed from them,
 * then builds the figure and the class text. LoadScene swaps in the login world and puts the
 * camera and figure back at their starting places. The Apply methods share one pattern: they write
 * the figure's preview bytes first and then have it reload the part or the whole appearance. They
 * cope with having no figure, since the hook that creates it may be unset or return null.
 */
#include "ui/lobby/char_make.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "app/input/input.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/render_hooks.h"
#include "app/settings/settings.h"
#include "platform/gfx/device.h"
#include "platform/ime/ime.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "platform/window/main_window_handle.h"
#include "scene/render/camera.h"
#include "scene/scene_engine_hooks.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/lobby/lobby_wait.h"

namespace {

constexpr int32_t kMsgFirstClassText = 5022;
constexpr float kNear = 0.1f;
constexpr float kFar = 400.0f;
constexpr float kGameCameraDistance = 10.0f;

}  // namespace

CCharacterMake* CCharacterMake::s_pCurrent = nullptr;

CCharacterMake* CCharacterMake::Current() {
    return s_pCurrent;
}

int32_t CCharacterMake::Faction() {
    return static_cast<int32_t>(g_GameData.m_Country);
}

// m_nCurrentPreset is -1 while no prepared set is worn; the helmet tests below depend on that
// value. SetAnchors has to run before the label and the scroll bar are created, as both take their
// place from anchor 0.
CCharacterMake::CCharacterMake(int32_t slot) : m_nSlot(slot) {
    s_pCurrent = this;
    m_nFlags = kFlagNameFocus;
    LoadPresets();
    m_nCurrentPreset = -1;
    m_bHelmetShown = 0;
    SetAnchors();
    LayoutWidgets();
    CreatePanels();
    LoadThumbnails();
    CreateButtons();
    m_ClassLabel.Create(m_nOriginX, m_nOriginY, static_cast<int32_t>(m_Anchors.x[0]) + 26,
                        static_cast<int32_t>(m_Anchors.y[0]) + 46, 270, CStaticText::kAllLines,
                        255);
    m_ClassScroll.CreateVertical(m_nOriginX, m_nOriginY, m_Anchors.x[0] + 308.0f,
                                 m_Anchors.y[0] + 32.0f, 13.0f, 176.0f, 13.0f, 13.0f, 0.0f, 13.0f,
                                 13.0f, 150.0f, StripScrollBarImages("Common/scrollbar.tga"), 4.0f,
                                 4.0f, 1);
    CreatePreview();
    // Job 0 of the Light faction, whatever the player's faction, until a job is chosen.
    SetClassText(kMsgFirstClassText);
    m_fYaw = 0.0f;
    m_fPitch = 0.0f;
    m_fDistance = kMaxDistance;
    Update();
}

CCharacterMake::~CCharacterMake() {
    ModalMessageBox::Delete(m_pMessageBox);
    m_pPreview.reset();
    for (CSpriteList& panel : m_Panels) {
        panel.Clear();
    }
    for (CButton& b : m_Buttons) {
        b.ReleaseTextures();
    }
    ReleasePresetButtons();
    for (auto& [name, image] : m_Thumbnails) {
        image.Release();
    }
    m_Thumbnails.clear();
    m_BaseArmour.ReleaseTextures();
    m_HelmetOn.ReleaseTextures();
    m_HelmetOff.ReleaseTextures();
    // Cleared only while it still points here: if a newer screen was constructed before this one
    // went away, Current() keeps returning the newer one.
    if (s_pCurrent == this) {
        s_pCurrent = nullptr;
    }
}

// Builds a new figure from the current job and sex, dropping the old one first. ResetView and
// CreatePresetButtons run even when no figure could be made, so the camera and the set buttons
// stay usable.
void CCharacterMake::CreatePreview() {
    m_pPreview.reset();
    const auto& make = GetLobbyHooks().createCharacter;
    if (make) {
        // The load flag is 1 just for this call and then gets its earlier value back, so a caller
        // that had already set it is not disturbed. LoadScene does the same around the world load.
        const int32_t before = lobbyModelLoad;
        lobbyModelLoad = 1;
        m_pPreview = make();
        lobbyModelLoad = before;
    }
    if (m_pPreview) {
        if (LobbyPreviewBytes* bytes = m_pPreview->PreviewBytes()) {
            bytes->faction = static_cast<uint8_t>(Faction());
            bytes->sex = static_cast<uint8_t>(m_nSex);
            bytes->race = RaceOf(Faction(), m_nJob);
            bytes->height = 2;
            bytes->preview = 1;
            // Parts 0 to 5 all go back to model 0. Faction, sex and race are already in the bytes
            // by now, so the figure has them when the parts load.
            for (int part = 0; part < 6; ++part) {
                bytes->parts[part] = 0;
                m_pPreview->SetPartModel(part);
            }
            m_pPreview->ApplyAppearance();
            // Written after ApplyAppearance, so the appearance above is applied before the figure
            // knows this job. ApplyChoicesToPreview writes the job first.
            bytes->job = static_cast<uint8_t>(m_nJob);
        }
    }
    ResetView();
    CreatePresetButtons();
}

// Returns false only when a load hook exists and reports failure; with no hook the scene counts as
// loaded. On failure the old world has already been cleared and the name field already has the
// focus.
bool CCharacterMake::LoadScene() {
    SetFocus(true);
    g_Input.m_IMEEdit.Reset();
    if (const auto& clear = GetLobbyHooks().clearWorld) {
        clear();
    }
    bool loaded = true;
    if (const auto& load = GetLobbyHooks().loadWorld) {
        const int32_t before = lobbyModelLoad;
        lobbyModelLoad = 1;
        loaded = load("Login.wld");
        lobbyModelLoad = before;
    }
    if (!loaded) {
        return false;
    }
    // Needed before the effects start, because they are handed the camera's eye, which this call
    // sets.
    ResetView();
    // The background effects start out of step: each at a random point of its run, one
    // second's step each.
    g_fAniStep = 1.0f;
    if (const auto& effects = GetSceneEngineHooks().world.placedEffects) {
        effects(SPlacedEffectStep::kStartAtRandomPoint, g_Camera.m_vEye);
    }
    ResetView();
    return true;
}

// Puts the camera and figure back at the fixed preview place. The projection and view are applied
// before the frustum and the lights, since ApplyViewLights works from the camera's view matrix.
// Yaw, pitch, distance and auto-rotation are reset only when there is a figure.
void CCharacterMake::ResetView() {
    m_vPreviewPosition = kPreviewPosition;
    m_vPreviewFacing = kPreviewFacing;
    g_Camera.m_vEye = m_vPreviewPosition;
    g_Camera.m_vLookAt = m_vPreviewPosition;
    if (const auto& gameCamera = GetRenderHooks().camera.GameCamera) {
        gameCamera().m_fDistance = kGameCameraDistance;
    }
    CRenderDevice& rd = CRenderDevice::Get();
    rd.SetDefaultProjection();
    g_Camera.SetProjection(g_Settings.m_fFieldOfView, g_Settings.m_fAspect, kNear, kFar);
    g_Camera.ApplyView();
    g_Camera.ApplyProjection();
    g_Camera.UpdateFrustum(g_Settings.m_ViewDistance[kViewKindFar]);
    ApplyViewLights();
    if (m_pPreview) {
        m_pPreview->Place(m_vPreviewPosition, m_vPreviewFacing);
        if (LobbyPreviewBytes* bytes = m_pPreview->PreviewBytes()) {
            bytes->displayMode = 1;
        }
        m_fYaw = 0.0f;
        m_fPitch = 0.0f;
        m_fDistance = kMaxDistance;
        m_nAutoRotation = 0;
    }
}

// Fills vertex shader constant 0 and constants 5 to 8 and turns on point light 1. It reads the
// camera as it stands, so it has to run after the view has been applied.
void CCharacterMake::ApplyViewLights() {
    plat::gfx::IDevice* d = CRenderDevice::Get().GetDevice();
    if (d == nullptr) {
        return;
    }
    const float c0[4] = {1.0f, 0.0f, 0.0f, 765.01f};
    d->SetVertexShaderConstantF(0, std::span<const float>(c0, 4));
    plat::gfx::Light light;
    light.type = plat::gfx::LightType::Point;
    light.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.direction = {0.0f, 0.0f, -1.0f};
    d->SetLight(1, light);
    d->LightEnable(1, true);
    // A view matrix that cannot be inverted yields a default Matrix instead of an empty optional.
    const plat::math::Matrix inverse =
        plat::math::MatrixInverse(g_Camera.m_matView).value_or(plat::math::Matrix{});
    // With w at 0 this is a direction: the inverse view turns it into world space without adding
    // the camera's translation.
    plat::math::Vec4 c5 = plat::math::Transform(plat::math::Vec4{0.0f, 0.0f, -1.0f, 0.0f}, inverse);
    const float len = std::sqrt(c5.x * c5.x + c5.y * c5.y + c5.z * c5.z + c5.w * c5.w);
    // A zero-length result is left as it is, which avoids a division by zero.
    if (len > 0.0f) {
        c5 = {c5.x / len, c5.y / len, c5.z / len, c5.w / len};
    }
    const plat::math::Vec3 eye = g_Camera.m_vEye;
    const plat::math::Vec4 c6 =
        plat::math::Transform(plat::math::Vec4{eye.x, eye.y, eye.z, 0.0f}, inverse);
    const float constants[4][4] = {{c5.x, c5.y, c5.z, c5.w},
                                   {c6.x, c6.y, c6.z, c6.w},
                                   {1.0f, 1.0f, 1.0f, 1.0f},
                                   {0.8f, 0.8f, 0.8f, 1.0f}};
    // Sixteen floats fill four registers of four, so the rows of the array land in constants 5, 6,
    // 7 and 8.
    d->SetVertexShaderConstantF(5, std::span<const float>(constants[0], 16));
}

// Race is not chosen directly but follows from faction and job, so it is worked out again here
// whenever the choices are applied. The face and hair parts are not touched; ApplyFace and
// ApplyHair handle those.
void CCharacterMake::ApplyChoicesToPreview() {
    if (!m_pPreview) {
        return;
    }
    if (LobbyPreviewBytes* bytes = m_pPreview->PreviewBytes()) {
        bytes->faction = static_cast<uint8_t>(Faction());
        bytes->sex = static_cast<uint8_t>(m_nSex);
        bytes->job = static_cast<uint8_t>(m_nJob);
        bytes->height = static_cast<uint8_t>(m_nHeight);
        bytes->race = RaceOf(Faction(), m_nJob);
    }
    m_pPreview->ApplyAppearance();
}

// Returns face, hair and height to their defaults of 0, 0 and 2. The set buttons are rebuilt
// before the null check, so they are renewed even without a figure.
void CCharacterMake::ResetAppearance() {
    m_nFace = 0;
    m_nHair = 0;
    m_nHeight = 2;
    LobbyPreviewBytes* bytes = m_pPreview ? m_pPreview->PreviewBytes() : nullptr;
    if (bytes != nullptr) {
        bytes->height = 2;
    }
    CreatePresetButtons();
    if (bytes == nullptr) {
        return;
    }
    bytes->parts[4] = m_nFace;
    m_pPreview->SetPartModel(4);
    // Hair goes into part 5 unless a worn set shows its helmet. With m_bHelmetShown 1 and set 3
    // worn, part 5 is left alone; with no set (-1) the hair is loaded whatever the helmet flag
    // says.
    if (!(m_bHelmetShown != 0 && m_nCurrentPreset != -1)) {
        bytes->parts[5] = m_nHair;
        m_pPreview->SetPartModel(5);
    }
}

// Unlike the hair, the face in part 4 is applied whether or not a helmet is shown.
void CCharacterMake::ApplyFace() {
    LobbyPreviewBytes* bytes = m_pPreview ? m_pPreview->PreviewBytes() : nullptr;
    if (bytes == nullptr) {
        return;
    }
    bytes->parts[4] = m_nFace;
    m_pPreview->SetPartModel(4);
}

// When it returns early, m_nHair still holds the choice, so calling this again once the helmet is
// off puts the chosen hair on.
void CCharacterMake::ApplyHair() {
    // A shown helmet covers the hair.
    if (m_bHelmetShown != 0 && m_nCurrentPreset != -1) {
        return;
    }
    LobbyPreviewBytes* bytes = m_pPreview ? m_pPreview->PreviewBytes() : nullptr;
    if (bytes == nullptr) {
        return;
    }
    bytes->parts[5] = m_nHair;
    m_pPreview->SetPartModel(5);
}

// The buffer is zeroed and at most 999 bytes are copied, so the text always ends in a terminator.
// A message that is not found leaves an empty text. The scroll position returns to 0 because
// Render takes the label's first line from it.
void CCharacterMake::SetClassText(int32_t messageId) {
    std::memset(m_ClassText, 0, sizeof m_ClassText);
    if (const char* text = GetMsg(messageId)) {
        std::strncpy(m_ClassText, text, sizeof m_ClassText - 1);
    }
    m_ClassLabel.Clear();
    m_ClassLabel.SetText(m_ClassText);
    m_ClassScroll.m_fPosition = 0.0f;
}

// Taking the focus empties the input's edit, and DrawNameField copies that edit into m_Name while
// focused, so an earlier name is lost unless the edit is filled again. Giving up the focus leaves
// m_Name as it was.
void CCharacterMake::SetFocus(bool on) {
    if (on) {
        plat::Ime().StartTextInput(MainWindowHandle());
        g_Input.m_IMEEdit.Reset();
        m_nFlags |= kFlagNameFocus;
    } else {
        m_nFlags &= ~kFlagNameFocus;
        plat::Ime().StopTextInput(MainWindowHandle());
    }
}

void CCharacterMake::OpenBox(int32_t messageId) {
    OpenBoxText(LobbyText(messageId));
}

void CCharacterMake::OpenBoxText(const std::string& text) {
    // A box opened over an open one replaces it.
    ModalMessageBox::Delete(m_pMessageBox);
    // The screen owns this box through a raw pointer; it lives until another box replaces it or
    // the destructor deletes it.
    m_pMessageBox = new ModalMessageBox(0, 255, text.c_str(), 0);
}
