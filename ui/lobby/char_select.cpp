/*
 * Prepares and draws the lobby's character selection, with 2D slots and buttons around a 3D
 * preview. The slot records stay in g_pNetWork; LoadScene makes sure they have arrived before it
 * builds the slot buttons and loads the faction's world. ShowSlotCharacter turns one record into
 * m_pPreview, which Render and RenderFacePortrait draw if it exists. DrawSlots reads the records
 * again on each call, whereas the button images change only through SetSlotJobButtons. Network
 * object, graphics device and lobby hooks may each be absent, and the steps that need them are
 * then skipped.
 */
#include "ui/lobby/char_select.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/render_hooks.h"
#include "app/settings/country.h"
#include "platform/gfx/device.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "scene/render/camera.h"
#include "state/char_select.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/lobby/lobby_wait.h"

namespace {

using plat::math::Vec3;

constexpr int32_t kButtonDesign = 2;
constexpr int32_t kDesignWidth = 116;
constexpr int32_t kDesignHeight = 38;
constexpr int32_t kMsgCreate = 12103;
constexpr int32_t kMsgDelete = 12105;
constexpr int32_t kMsgOption = 12104;
constexpr int32_t kMsgMap = 5075;
constexpr int32_t kMsgMode = 5067;
constexpr int32_t kMsgModeNames = 470;
// The first index is the faction from FactionIndex, the second the job byte of the slot: faction 1
// with job 2 gives text 5053. kJobSuffix uses the same job order, and both need a job below 6.
constexpr int32_t kJobNames[2][6] = {{5050, 5051, 5056, 5057, 5058, 5052},
                                     {5047, 5048, 5053, 5049, 5054, 5055}};
constexpr const char* kJobSuffix[6] = {"_FI", "_DE", "_RA", "_AR", "_MA", "_PR"};
constexpr plat::gfx::Color kSlotText = 0xFFDEDEDE;
constexpr int32_t kNameClipWidth = 137;
constexpr int32_t kNameEditWidth = 90;

// The start button's 256 x 64 image and the slot buttons' 512 x 128 images hold their states in
// the four quarters of their height.
constexpr int32_t kStartRects[CButton::kStateCount][4] = {
    {0, 0, 256, 16}, {0, 16, 256, 32}, {0, 32, 256, 48}, {0, 48, 256, 64}, {0, 48, 256, 64}};
// The order differs from the start button's: the first state takes the second quarter, and the top
// quarter belongs to the last state. The third and fourth states share the bottom quarter.
constexpr int32_t kSlotRects[CButton::kStateCount][4] = {
    {0, 32, 512, 64}, {0, 64, 512, 96}, {0, 96, 512, 128}, {0, 96, 512, 128}, {0, 0, 512, 32}};

// The faction the screen shows its texts and world for: 1 is Fury, everything else Light.
int FactionIndex() {
    return g_GameData.m_Country == 1 ? 1 : 0;
}

}  // namespace

CCharacterSelect* CCharacterSelect::s_pCurrent = nullptr;

CCharacterSelect* CCharacterSelect::Current() {
    return s_pCurrent;
}

CCharacterSelect::CCharacterSelect() {
    s_pCurrent = this;
    // SetLayout and Run are virtual, but calls from a constructor reach this class's versions, so
    // an override in a derived class has no effect here.
    SetLayout();
    // The creation screen types into the same edit in g_Input, so leftover text is dropped before
    // this screen uses it.
    g_Input.m_IMEEdit.Reset();
    const std::string start = AppendCountrySuffix("CharacterSelect/button/select_start", ".tga");
    m_StartButton.CreateFromRects(0, 0, 0, 0, 246, 63, 246, 63, start.c_str(), 256.0f, 64.0f,
                                  kStartRects);
    // The design buttons are created at 0, 0 because Render places them on each draw from the
    // layout offsets.
    m_CreateButton.CreateDesign(kDesignHeight, 0, 0, kDesignWidth, GetMsg(kMsgCreate),
                                kButtonDesign);
    m_DeleteButton.CreateDesign(kDesignHeight, 0, 0, kDesignWidth, GetMsg(kMsgDelete),
                                kButtonDesign);
    m_OptionButton.CreateDesign(kDesignHeight, 0, 0, kDesignWidth, GetMsg(kMsgOption),
                                kButtonDesign);
    if (const auto& make = GetLobbyHooks().createOptionSheet) {
        m_pOptionSheet = make();
        if (m_pOptionSheet) {
            m_pOptionSheet->Update();
        }
    }
    Run();
    m_Background.Add("CharacterSelect/selectBG", 0, 0, 0);
}

CCharacterSelect::~CCharacterSelect() {
    m_Background.Clear();
    m_EmptySlotImage.Clear();
    for (CButton& b : m_SlotButtons) {
        b.ReleaseTextures();
    }
    for (CButton* b : {&m_StartButton, &m_CreateButton, &m_DeleteButton, &m_OptionButton}) {
        b->ReleaseTextures();
    }
    if (const auto& clear = GetLobbyHooks().clearWorld) {
        clear();
    }
    // The boxes are plain pointers and have to be deleted explicitly, unlike the preview and the
    // option sheet, which their unique_ptr members own.
    ModalMessageBox::Delete(m_pMessageBox);
    ModalMessageBox::Delete(m_pRenameBox);
    ModalMessageBox::Delete(m_pRestoreBox);
    ModalMessageBox::Delete(m_pNoCharacterBox);
    m_pPreview.reset();
    m_pOptionSheet.reset();
    // The pointer is cleared only while it still names this object, so destroying an older screen
    // does not hide a newer one from Current.
    if (s_pCurrent == this) {
        s_pCurrent = nullptr;
    }
}

// The start button's offset counts from three quarters of the width and the bottom edge, the
// others from a quarter of the width and three quarters of the height. At 1024 x 768 the start
// button lands at 584, 679 and the create button at 88, 662.
void CCharacterSelect::SetLayout() {
    m_vStartOffset = {-184.0f, -89.0f};
    m_vCreateOffset = {-168.0f, 86.0f};
    m_vDeleteOffset = {-48.0f, 86.0f};
    m_vOptionOffset = {-48.0f, 128.0f};
    m_vPreviewBase = kPreviewBase;
}

// The slot must be within 0 to kSlots - 1, as it indexes kSlotY unchecked. At 1024 x 768 slot 0
// starts at 41, 32 and slot 4 at 41, 542.
plat::math::Vec2 CCharacterSelect::SlotOrigin(int slot) {
    return {static_cast<float>(g_nScreenWidth / 4 - 215),
            static_cast<float>(g_nScreenHeight / 2 + kSlotY[slot])};
}

bool CCharacterSelect::LoadScene() {
    // The creation screen's back button leaves 5 in m_ReplyState. It is reset once seen, so that a
    // later load waits for the slots in the ordinary way.
    CNetWork* net = g_pNetWork;
    if (net != nullptr && net->m_ReplyState == 5) {
        // Back from character creation: the slots are described already.
        net->m_ReplyState = 0;
    } else {
        // All five records must be marked as filled, including those without a character, which
        // have charId 0. A missing network object counts as not arrived.
        const auto arrived = [] {
            return g_pNetWork != nullptr &&
                   std::all_of(std::begin(g_pNetWork->m_CharSlots),
                               std::end(g_pNetWork->m_CharSlots),
                               [](const CHARSELECT_SLOT& s) { return s.filled != 0; });
        };
        if (!arrived() && WaitForLobbyReply(arrived) == LobbyWait::TimedOut) {
            ShowLobbyText("Character Data Receving Error");
            return false;
        }
    }
    // The button images depend on each slot's job, so this has to follow the wait.
    SetSlotJobButtons();

    CRenderDevice& rd = CRenderDevice::Get();
    // The field of view is 45 degrees in radians, and the 5:4 aspect is fixed whatever the screen
    // size. Device and camera receive the same four values so that their projections agree.
    const float fov = 0.785398f, aspect = 1.25f, zNear = 0.1f, zFar = 400.0f;
    rd.m_matProjection = plat::math::MatrixPerspectiveFovLH(fov, aspect, zNear, zFar);
    if (plat::gfx::IDevice* d = rd.GetDevice()) {
        d->SetTransform(plat::gfx::TransformType::Projection, rd.m_matProjection);
    }
    g_Camera.SetProjection(fov, aspect, zNear, zFar);
    g_Camera.ApplyView();
    if (const auto& gameCamera = GetRenderHooks().camera.GameCamera) {
        gameCamera().m_fDistance = 10.0f;
    }

    if (const auto& clear = GetLobbyHooks().clearWorld) {
        clear();
    }
    rd.SetView(kEye, kLoadLookAt, {0.0f, 1.0f, 0.0f});

    if (const auto& load = GetLobbyHooks().loadWorld) {
        // The flag is raised just for the load and put back before the result is tested, so a
        // failed load does not leave it set. Restoring the former value instead of 0 respects a
        // caller that had raised it already.
        const int32_t before = lobbyModelLoad;
        lobbyModelLoad = 1;
        const bool loaded = load(FactionIndex() == 1 ? "select_B.wld" : "select_A.wld");
        lobbyModelLoad = before;
        if (!loaded) {
            return false;
        }
    }
    ApplyLights();
    // Clearing first keeps repeated loads from piling up copies of the image.
    m_EmptySlotImage.Clear();
    m_EmptySlotImage.Add("CharacterSelect/text/selectBtn_disable_01", 40, 43, 1);
    return true;
}

void CCharacterSelect::ApplyLights() {
    CRenderDevice& rd = CRenderDevice::Get();
    rd.m_vLightDir = kSunDirection;
    // The step is set before the device check, so it holds even when there is no device to light.
    g_fAniStep = 0.02f;
    plat::gfx::IDevice* d = rd.GetDevice();
    if (d == nullptr) {
        return;
    }
    d->SetRenderState(plat::gfx::RenderState::Ambient, kAmbient);
    plat::gfx::Light light;
    light.type = plat::gfx::LightType::Directional;
    light.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.direction = kSunDirection;
    d->SetLight(1, light);
    d->LightEnable(1, true);

    const plat::math::Matrix world = d->GetTransform(plat::gfx::TransformType::World);
    const plat::math::Matrix inverse =
        plat::math::MatrixInverse(world).value_or(plat::math::Matrix{});
    // With w at 0 the matrix's translation drops out and only its rotation and scale act. A vector
    // of zero length is left as it is, which avoids dividing by zero.
    const auto objectSpace = [&](Vec3 v, bool normalise) {
        plat::math::Vec4 r = plat::math::Transform(plat::math::Vec4{v.x, v.y, v.z, 0.0f}, inverse);
        if (normalise) {
            const float len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
            if (len > 0.0f) {
                r = {r.x / len, r.y / len, r.z / len, r.w / len};
            }
        }
        return r;
    };
    const plat::math::Vec4 c5 = objectSpace(kSunDirection, true);
    const plat::math::Vec4 c6 = objectSpace(kEye, false);
    // Each row stands for the shader register of the same number. Rows 1 to 4 are just padding:
    // the calls below send row 0 and then rows 5 to 9, which are 20 floats.
    const float constants[10][4] = {{1.0f, 0.0f, 0.0f, 765.01f},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {c5.x, c5.y, c5.z, c5.w},
                                    {c6.x, c6.y, c6.z, c6.w},
                                    {1.0f, 1.0f, 1.0f, 1.0f},
                                    {0.8f, 0.8f, 0.8f, 1.0f},
                                    {1.0f, 1.0f, 1.0f, 20.0f}};
    d->SetVertexShaderConstantF(0, std::span<const float>(constants[0], 4));
    d->SetVertexShaderConstantF(5, std::span<const float>(constants[5], 20));
}

// This has to run again whenever the slot records change, since the images are chosen here and not
// while drawing.
void CCharacterSelect::SetSlotJobButtons() {
    if (g_pNetWork == nullptr) {
        return;
    }
    for (int i = 0; i < kSlots; ++i) {
        const CHARSELECT_SLOT& slot = g_pNetWork->m_CharSlots[i];
        const uint8_t job = slot.bytes[5];
        std::string image = "CharacterSelect/button/selectBtn_disable.tga";
        if (slot.charId != 0) {
            // Job 2 gives selectBtn_RA.tga. A character with a job of 6 or more gets no image,
            // which also keeps the suffix table from being read past its end.
            image = job < 6
                        ? std::string("CharacterSelect/button/selectBtn") + kJobSuffix[job] + ".tga"
                        : std::string();
        }
        const plat::math::Vec2 at = SlotOrigin(i);
        // The old textures are released first because the same button is created anew on every
        // call.
        m_SlotButtons[i].ReleaseTextures();
        m_SlotButtons[i].CreateFromRects(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y), 0,
                                         0, kSlotWidth, kSlotHeight, kSlotWidth, kSlotHeight,
                                         image.empty() ? nullptr : image.c_str(), 512.0f, 128.0f,
                                         kSlotRects);
    }
}

void CCharacterSelect::ShowSlotCharacter(int slotIndex) {
    if (g_pNetWork == nullptr || slotIndex < 0 || slotIndex >= kSlots) {
        return;
    }
    const CHARSELECT_SLOT& slot = g_pNetWork->m_CharSlots[slotIndex];
    // The slot's flags ask for the boxes: the first for a new name, the second for restoring the
    // character. A box that is already open is not opened again.
    if (m_pRenameBox == nullptr && slot.flags[0] == 1) {
        OpenRenameBox();
    }
    if (m_pRestoreBox == nullptr && slot.flags[1] == 1) {
        OpenBox(m_pRestoreBox, 1, 10093, false, true);
    }
    // The old preview goes before the new one is made, so without a creation hook none remains. An
    // invalid slot number returns earlier and leaves the old one standing.
    m_pPreview.reset();
    const auto& make = GetLobbyHooks().createCharacter;
    if (!make) {
        return;
    }
    const int32_t before = lobbyModelLoad;
    lobbyModelLoad = 1;
    m_pPreview = make();
    if (m_pPreview) {
        m_pPreview->SetTransparency(slot.flags[1] == 1 ? 2 : 0);
        m_pPreview->BuildFromSlot(slot);
        m_vPreviewFacing = kPreviewFacing;
        // The sum puts the character at 271.602, 0.906, 179.570, about 3.5 units from kEye
        // measured along the ground.
        m_pPreview->Place(m_vPreviewBase + kPreviewOffset, m_vPreviewFacing);
        m_pPreview->PlaySelectPose();
    }
    lobbyModelLoad = before;
}

void CCharacterSelect::UpdateCamera() {
    CRenderDevice& rd = CRenderDevice::Get();
    // The camera is fixed here, aiming 0.26 higher than during loading. The shared camera copies
    // what the device holds, so the two views cannot differ.
    rd.SetView(kEye, kLookAt, {0.0f, 1.0f, 0.0f});
    g_Camera.m_vEye = rd.m_vEyePt;
    g_Camera.m_vLookAt = rd.m_vLookAtPt;
    g_Camera.m_vUp = rd.m_vUpVec;
    g_Camera.ApplyView();
}

bool CCharacterSelect::IsMouseOnSelectedSlot() {
    if (m_nSelectedSlot < 0 || m_nSelectedSlot >= kSlots) {
        return false;
    }
    const CButton& b = m_SlotButtons[m_nSelectedSlot];
    const int32_t x = g_Cursor.m_nX, y = g_Cursor.m_nY;
    // Both edges count as inside, and the button's own hit size is used. With nothing selected,
    // m_nSelectedSlot is -1 and the check above has already answered false.
    return x >= b.m_nX && x <= b.m_nX + b.m_nHitWidth && y >= b.m_nY &&
           y <= b.m_nY + b.m_nHitHeight;
}

void CCharacterSelect::RenderFacePortrait() {
    if (!m_pPreview || g_pNetWork == nullptr) {
        return;
    }
    CRenderDevice& rd = CRenderDevice::Get();
    plat::gfx::IDevice* d = rd.GetDevice();
    // The portrait pose may change all three matrices, so they are saved here and put back
    // afterwards both in the render device's copies and in the graphics device.
    plat::math::Matrix saved[3] = {rd.m_matProjection, rd.m_matView, rd.m_matWorld};
    if (d != nullptr) {
        d->SetRenderState(plat::gfx::RenderState::Lighting, 0u);
        // Register 8 goes to full white for the portrait. It needs no restoring, because Render
        // writes 0.8 again before it draws the preview.
        const float c8[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        d->SetVertexShaderConstantF(8, c8);
    }
    if (const auto& begin = GetLobbyHooks().beginPortrait) {
        // Race, job and sex come from g_GameData and not from the slot, so these must already
        // describe the character being shown.
        begin(g_GameData.m_Race, g_GameData.m_Job, g_GameData.m_Sex);
    }
    m_pPreview->RenderPortraitPose();
    rd.m_matProjection = saved[0];
    rd.m_matView = saved[1];
    rd.m_matWorld = saved[2];
    if (d != nullptr) {
        d->SetTransform(plat::gfx::TransformType::Projection, saved[0]);
        d->SetTransform(plat::gfx::TransformType::View, saved[1]);
        d->SetTransform(plat::gfx::TransformType::World, saved[2]);
    }
    if (const auto& end = GetLobbyHooks().endPortrait) {
        end();
    }
}

// ---- Drawing ----

void CCharacterSelect::Render() {
    CRenderDevice& rd = CRenderDevice::Get();
    const int32_t w = g_nScreenWidth, h = g_nScreenHeight;
    rd.SetRenderStates2D();
    m_Background.DrawStretched(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));

    rd.SetRenderStates3D();
    plat::gfx::IDevice* d = rd.GetDevice();
    if (d != nullptr) {
        d->SetRenderState(plat::gfx::RenderState::FogEnable, 0u);
        d->SetRenderState(plat::gfx::RenderState::Ambient, kAmbient);
    }
    if (m_pPreview) {
        if (d != nullptr) {
            d->SetRenderState(plat::gfx::RenderState::Lighting, 1u);
            const float c8[4] = {0.8f, 0.8f, 0.8f, 1.0f};
            d->SetVertexShaderConstantF(8, c8);
        }
        m_pPreview->Render();
        m_pPreview->RenderGroundShadow();
        m_pPreview->RenderWeaponEffects();
        m_pPreview->RenderBoneEffects();
    }

    // Back to 2D states after the preview, so that slots, buttons and boxes are painted over the
    // 3D scene.
    rd.SetRenderStates2D();
    DrawSlots();
    m_StartButton.DrawAt(w - w / 4 + static_cast<int32_t>(m_vStartOffset.x),
                         h + static_cast<int32_t>(m_vStartOffset.y));
    m_CreateButton.DrawAt(w / 4 + static_cast<int32_t>(m_vCreateOffset.x),
                          h - h / 4 + static_cast<int32_t>(m_vCreateOffset.y));
    m_DeleteButton.DrawAt(w / 4 + static_cast<int32_t>(m_vDeleteOffset.x),
                          h - h / 4 + static_cast<int32_t>(m_vDeleteOffset.y));
    m_OptionButton.DrawAt(w / 4 + static_cast<int32_t>(m_vOptionOffset.x),
                          h - h / 4 + static_cast<int32_t>(m_vOptionOffset.y));
    if (m_bOptionShown != 0 && m_pOptionSheet) {
        m_pOptionSheet->Draw();
    }

    // The rename box steps aside while a message box is open, for instance one that refuses the
    // new name, and returns once that is gone.
    if (m_pRenameBox != nullptr && m_pMessageBox == nullptr) {
        m_pRenameBox->Draw();
        if (m_nRenameStage == 0) {
            DrawRenameField();
        }
    }
    // Later boxes cover earlier ones, so the message box ends up on top.
    for (ModalMessageBox* box : {m_pNoCharacterBox, m_pRestoreBox, m_pMessageBox}) {
        if (box != nullptr) {
            box->Draw();
        }
    }
}

void CCharacterSelect::DrawRenameField() {
    CRenderDevice& rd = CRenderDevice::Get();
    const int32_t x = g_nScreenWidth / 2 - 72, y = g_nScreenHeight / 2 - 36;
    if (m_bNameFocus == 0) {
        rd.DrawTextClippedW(m_NewName, x, y, kNameClipWidth);
        return;
    }
    CIMEEdit& edit = g_Input.m_IMEEdit;
    // The edit is shared between screens, so its limits are set again on each draw with focus.
    edit.m_nMaxLength = kNameEditLength;
    edit.m_nWidthLimit = kNameEditWidth;
    rd.DrawEditText(x, y);
    // The name is the committed text and the composition under way, cut to fit the name buffer
    // with its terminator.
    std::u16string name = edit.GetText();
    name += edit.GetCompositionText();
    const size_t n = std::min<size_t>(name.size(), kNameLength - 1);
    // Zeroing the whole buffer supplies the terminator and removes the tail of a longer earlier
    // name. Of 25 typed characters the first 20 are kept.
    std::fill(std::begin(m_NewName), std::end(m_NewName), u'\0');
    std::copy_n(name.begin(), n, m_NewName);
}

void CCharacterSelect::DrawSlots() {
    CRenderDevice& rd = CRenderDevice::Get();
    const int32_t w = g_nScreenWidth, h = g_nScreenHeight;
    if (const uint32_t left = g_GameData.m_ShutdownSeconds; left != 0) {
        // Whole days are dropped: 90061 seconds leave 3661, shown as 01 : 01 : 01. The countdown
        // is drawn before the network check and so does not depend on the slots.
        const uint32_t inDay = left % 86400;
        char line[64];
        std::snprintf(line, sizeof line, "%s%u : %s%u : %s%u", inDay / 3600 < 10 ? "0" : "",
                      inDay / 3600, inDay % 3600 / 60 < 10 ? "0" : "", inDay % 3600 / 60,
                      inDay % 60 < 10 ? "0" : "", inDay % 60);
        rd.DrawString(w / 4 + 90, h / 2 - 53, 0xFFFFFFFF, line);
    }
    if (g_pNetWork == nullptr) {
        return;
    }
    const int faction = FactionIndex();
    for (int i = 0; i < kSlots; ++i) {
        const plat::math::Vec2 at = SlotOrigin(i);
        const int32_t x = static_cast<int32_t>(at.x), y = static_cast<int32_t>(at.y);
        m_SlotButtons[i].DrawAt(x, y);
        const CHARSELECT_SLOT& slot = g_pNetWork->m_CharSlots[i];
        if (slot.charId == 0) {
            m_EmptySlotImage.Draw(x, y);
            continue;
        }
        // The extra zero byte ends the text even when the name fills its field completely.
        char name[sizeof slot.name + 1] = {};
        std::memcpy(name, slot.name, sizeof slot.name);
        rd.DrawTextColor(x + 69, y + 16, 0xFF7AD4F9, "%s", name);
        rd.DrawTextColor(x + 20, y + 16, kSlotText, "Lv. %d", slot.level);
        const uint8_t job = slot.bytes[5];
        if (job < 6) {
            const std::string jobName = LobbyText(kJobNames[faction][job]);
            // Subtracting the text width aligns the job name to the right: a name 60 pixels wide
            // starts at x + 238 and ends 3 pixels before the slot's edge.
            rd.DrawString(x + 298 - GetTextWidth(jobName.c_str()), y + 16, kSlotText,
                          jobName.c_str());
        }
        const std::string map = g_GameData.GetMapName(slot.values[0]);
        rd.DrawTextColor(x + 27, y + 51, kSlotText, "%s : %s", LobbyText(kMsgMap).c_str(),
                         map.c_str());
        const uint8_t mode = slot.bytes[1];
        // Modes 0 to 3 have names, mode 2 being text 472. Any other value leaves the part after
        // the colon empty.
        const std::string modeName = mode <= 3 ? LobbyText(kMsgModeNames + mode) : std::string();
        rd.DrawTextColor(x + 27, y + 78, kSlotText, "%s : %s", LobbyText(kMsgMode).c_str(),
                         modeName.c_str());
    }
}
