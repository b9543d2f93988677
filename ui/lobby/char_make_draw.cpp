// Drawing the creation screen: the background world with its sky and fog, the preview, the
// panels, the buttons, the class text, the name field and the open box.
#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "app/input/ime_edit.h"
#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "platform/gfx/device.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/lobby/char_make.h"
#include "ui/lobby/lobby_wait.h"

namespace {

using plat::gfx::RenderState;

constexpr plat::gfx::Color kWhite = 0xFFFFFFFF;
constexpr plat::gfx::Color kGold = 0xFFFFD800;
constexpr float kFogStart = 200.0f;
// Equal to the far plane that ResetView gives the camera, so the world has faded fully into the
// fog colour where it is clipped.
constexpr float kFogEnd = 400.0f;
constexpr float kAttachmentLift = 0.9f;
constexpr int32_t kNameEditWidth = 90;
constexpr int32_t kNameClipWidth = 137;
// The name buffer keeps 20 characters and its terminator.
constexpr size_t kNameCut = CCharacterMake::kNameLength - 1;

// The member order and sizes must match the vertex format DrawPreview sets: position (12 bytes),
// colour (4), then one texture coordinate pair (8), 24 bytes in all.
struct GroundVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

// Texture stage 0 and what it reads (its sampler's addressing, the texture factor), as the
// preview's shadow found them.
struct PreviewStageZero {
    // Stays false when there was no device to read, which makes Restore do nothing rather than
    // write zeros.
    bool read = false;
    uint32_t stage[plat::gfx::kStageStateCount] = {};
    uint32_t address[3] = {};
    uint32_t factor = 0;

    // Takes the values from the device itself, so it captures whatever earlier drawing left there.
    static PreviewStageZero Read(const plat::gfx::IDevice* d) {
        PreviewStageZero s;
        if (d == nullptr) {
            return s;
        }
        s.read = true;
        for (int i = 0; i < plat::gfx::kStageStateCount; ++i) {
            s.stage[i] = d->GetTextureStageState(0, static_cast<plat::gfx::StageState>(i));
        }
        for (int i = 0; i < 3; ++i) {
            s.address[i] = d->GetSamplerState(0, kAddress[i]);
        }
        s.factor = d->GetRenderState(RenderState::TextureFactor);
        return s;
    }

    // Stage states are written back only where they differ from the saved ones; the three address
    // modes and the texture factor are written without comparing. The bound texture, the filters
    // and other render states are not part of the snapshot.
    void Restore(plat::gfx::IDevice* d) const {
        if (!read || d == nullptr) {
            return;
        }
        for (int i = 0; i < plat::gfx::kStageStateCount; ++i) {
            const auto state = static_cast<plat::gfx::StageState>(i);
            if (d->GetTextureStageState(0, state) != stage[i]) {
                d->SetTextureStageState(0, state, stage[i]);
            }
        }
        for (int i = 0; i < 3; ++i) {
            d->SetSamplerState(0, kAddress[i], address[i]);
        }
        d->SetRenderState(RenderState::TextureFactor, factor);
    }

    static constexpr plat::gfx::SamplerState kAddress[3] = {plat::gfx::SamplerState::AddressU,
                                                            plat::gfx::SamplerState::AddressV,
                                                            plat::gfx::SamplerState::AddressW};
};

void DrawCentred(int32_t x, int32_t y, int32_t messageId) {
    CRenderDevice::Get().DrawTextBoldOutlinedCentered(x, y, 0, 0, kGold,
                                                      LobbyText(messageId).c_str());
}

// Measures the text and starts it that far left of the edge: with right at 257 and a text 80
// pixels wide, drawing begins at 177.
void DrawRightAligned(int32_t right, int32_t y, int32_t messageId) {
    const std::string text = LobbyText(messageId);
    CRenderDevice::Get().DrawTextBoldOutlined(right - GetTextWidth(text.c_str()), y, kGold,
                                              text.c_str());
}

}  // namespace

// Draws from back to front: sky, world, figure, then the flat interface, with the message box last
// so that it covers everything else. Fog is set up after the sky and turned off again before the
// figure, so of these passes the world is the one drawn with it.
void CCharacterMake::Render() {
    CRenderDevice& rd = CRenderDevice::Get();
    plat::gfx::IDevice* d = rd.GetDevice();
    rd.SetRenderStates3D();
    if (const auto& sky = GetLobbyHooks().renderSky) {
        sky();
    }
    if (d != nullptr) {
        d->SetRenderState(RenderState::FogEnable, true);
        d->SetRenderState(RenderState::FogColor, rd.m_dwFogColor);
        // Fog is worked out per vertex and not per pixel. It is linear from 200 to 400, so a
        // vertex at depth 300 is half fogged; with range fog off, depth counts and not the true
        // distance from the eye.
        d->SetRenderState(RenderState::FogTableMode, plat::gfx::Fog::None);
        d->SetRenderState(RenderState::FogVertexMode, plat::gfx::Fog::Linear);
        d->SetRenderStateF(RenderState::FogStart, kFogStart);
        d->SetRenderStateF(RenderState::FogEnd, kFogEnd);
        d->SetRenderState(RenderState::RangeFogEnable, false);
    }
    if (const auto& world = GetLobbyHooks().renderWorld) {
        world();
    }
    if (d != nullptr) {
        d->SetRenderState(RenderState::FogEnable, false);
    }

    // Set again because drawing the world may have changed these states.
    rd.SetRenderStates3D();
    DrawPreview();

    rd.SetRenderStates2D();
    DrawPanels();
    DrawButtons();
    m_ClassLabel.m_nFirstLine = static_cast<int32_t>(m_ClassScroll.m_fPosition);
    m_ClassLabel.Draw(m_nOriginX, m_nOriginY, 0);
    m_ClassScroll.Draw(m_nOriginX, m_nOriginY);
    // The name field exists on tab 0 only. Drawing it also copies the typed text into m_Name, so
    // on the other tabs that copy does not happen.
    if (m_nTab == 0) {
        DrawNameField();
    }
    if (m_pMessageBox != nullptr) {
        m_pMessageBox->Draw();
    }
}

// Draws the figure where it stands, lifts it by 0.9 for the attachments and the shadow quad, then
// puts it back. The lift is temporary: without the last Place the figure would stay raised after
// this call.
void CCharacterMake::DrawPreview() {
    if (!m_pPreview) {
        return;
    }
    m_pPreview->Render();
    plat::math::Vec3 lifted = m_vPreviewPosition;
    lifted.y += kAttachmentLift;
    m_pPreview->Place(lifted, m_vPreviewFacing);
    // The shadow sets stage 0 up for the ground quad under the figure (projected coordinates,
    // its texture's alpha scaled by the shadow's factor); the screen's pictures drawn after it
    // take the stage as it was.
    CRenderDevice& rd = CRenderDevice::Get();
    // Has to be read before RenderAttachments, which changes the stage; a later snapshot would
    // keep the shadow's settings.
    const PreviewStageZero before = PreviewStageZero::Read(rd.GetDevice());
    if (m_pPreview->RenderAttachments()) {
        rd.SetWorldOriented(m_vPreviewFacing, {0.0f, 1.0f, 0.0f}, lifted);
        if (plat::gfx::IDevice* d = rd.GetDevice()) {
            // Relative to the lifted origin: 0.9 - 0.895 leaves the quad 0.005 above the figure's
            // own position, so at the preset height of 2.081 it lies at about 2.086. The small gap
            // keeps it from flickering against a floor at that height.
            constexpr float kY = -0.895f;
            const GroundVertex quad[4] = {{-3.0f, kY, -3.0f, kWhite, 0.0f, 0.0f},
                                          {3.0f, kY, -3.0f, kWhite, 1.0f, 0.0f},
                                          {3.0f, kY, 3.0f, kWhite, 1.0f, 1.0f},
                                          {-3.0f, kY, 3.0f, kWhite, 0.0f, 1.0f}};
            // The quad is tested against depth but leaves no depth of its own, so it cannot hide
            // what is drawn later. Writing is turned back on right after the draw.
            d->SetRenderState(RenderState::ZWriteEnable, false);
            d->SetFVF(plat::gfx::fvf::Xyz | plat::gfx::fvf::Diffuse | plat::gfx::fvf::Tex1);
            // Two triangles as a fan over four corners, drawn straight from this stack array; the
            // call has consumed the data when it returns, so no vertex buffer is needed.
            d->DrawPrimitiveUP(plat::gfx::PrimitiveType::TriangleFan, 2, quad,
                               sizeof(GroundVertex));
            d->SetRenderState(RenderState::ZWriteEnable, true);
        }
    }
    // Runs whether or not the attachments were drawn, since RenderAttachments may have touched the
    // stage even when it returned false.
    before.Restore(rd.GetDevice());
    m_pPreview->Place(m_vPreviewPosition, m_vPreviewFacing);
}

// Anchors are floats and are cut to whole pixels once here, so a panel and the texts on it are
// offset from the same point.
void CCharacterMake::DrawPanels() {
    CRenderDevice& rd = CRenderDevice::Get();
    const auto at = [](float v) { return static_cast<int32_t>(v); };
    const int32_t x0 = at(m_Anchors.x[0]), y0 = at(m_Anchors.y[0]);
    const int32_t x1 = at(m_Anchors.x[1]), y1 = at(m_Anchors.y[1]);
    const int32_t x2 = at(m_Anchors.x[2]), y2 = at(m_Anchors.y[2]);
    m_Panels[0].Draw(x0, y0);
    rd.DrawTextBoldOutlined(x0 + 28, y0 + 12, kWhite, LobbyText(12503).c_str());
    // Only the two factions have class lists; another faction byte shows none.
    const int32_t faction = Faction();
    if ((faction == 0 || faction == 1) && m_nJob >= 0 && m_nJob < 6) {
        // Panels 0 to 3 are the shared ones; from 4 on they come in pairs per job, one for each
        // faction. Job 2 of faction 0 uses panel 8, and job 5 of faction 1 uses panel 15, the last
        // of the 16, which is why the job is checked to be below 6.
        m_Panels[4 + m_nJob * 2 + faction].Draw(x2, y2);
        DrawRightAligned(x2 + 257, y2 + 30, 12507);
        DrawRightAligned(x2 + 257, y2 + 242, 12508);
    }
    switch (m_nTab) {
        case 0:
            m_Panels[2].Draw(x1, y1);
            DrawCentred(x1 + 70, y1 + 28, 12500);
            DrawCentred(x1 + 70, y1 + 97, 12501);
            DrawCentred(x1 + 70, y1 + 304, 12502);
            break;
        case 1:
            m_Panels[1].Draw(x1, y1);
            DrawCentred(x1 + 70, y1 + 28, 12504);
            DrawCentred(x1 + 70, y1 + 132, 12505);
            DrawCentred(x1 + 70, y1 + 236, 12506);
            // Five columns 59 pixels apart, from x1 + 25 to x1 + 261. The face row lies 104 pixels
            // below the hair row, the same step as between the three headings above.
            for (int32_t n = 0; n < 5; ++n) {
                const int32_t x = x1 + 25 + 59 * n;
                // The key is built from the current sex, faction and job, so the pictures follow
                // those choices without reloading. Using find means a missing picture is skipped
                // and no empty entry is added to the map.
                const auto hair = m_Thumbnails.find(
                    MakeAppearanceThumbNameForJob(m_nSex, faction, m_nJob, "hair", n));
                if (hair != m_Thumbnails.end()) {
                    hair->second.Draw(x, y1 + 53);
                }
                const auto face = m_Thumbnails.find(
                    MakeAppearanceThumbNameForJob(m_nSex, faction, m_nJob, "face", n));
                if (face != m_Thumbnails.end()) {
                    face->second.Draw(x, y1 + 157);
                }
            }
            break;
        case 2:
            m_Panels[3].Draw(x1, y1);
            break;
        default:
            break;
    }
}

void CCharacterMake::DrawButtons() {
    for (int i = 0; i < kButtonCount; ++i) {
        if (!ButtonShown(i)) {
            continue;
        }
        // The selected tab stands 7 pixels higher.
        const bool raised = i < kTab0 + 3 && i - kTab0 == m_nTab;
        m_Buttons[i].DrawAt(0, raised ? -7 : 0);
    }
    DrawPresetButtons();
}

// Without the focus it draws the stored name. With it, it draws the live edit and then copies the
// edit's text into m_Name, so m_Name is brought up to date by drawing and lags behind the typing
// until the next frame.
void CCharacterMake::DrawNameField() {
    CRenderDevice& rd = CRenderDevice::Get();
    const int32_t x = static_cast<int32_t>(m_Anchors.x[1]) + 37;
    const int32_t y = static_cast<int32_t>(m_Anchors.y[1]) + 54;
    if ((m_nFlags & kFlagNameFocus) == 0) {
        // The clip cuts the string it is given: the name itself stays whole.
        char16_t shown[kNameLength];
        std::memcpy(shown, m_Name, sizeof shown);
        rd.DrawTextClippedW(shown, x, y, kNameClipWidth);
        return;
    }
    CIMEEdit& edit = g_Input.m_IMEEdit;
    // The edit belongs to the input object and not to this screen, so its limits are set again
    // each time before it is drawn.
    edit.m_nMaxLength = kNameEditLength;
    edit.m_nWidthLimit = kNameEditWidth;
    rd.DrawEditText(x, y);
    std::u16string name = edit.GetText();
    // An unfinished composition joins the name only if it contains a Hangul character; any other
    // composition stays out until it is committed. An empty composition gives false.
    const bool korean = std::any_of(edit.m_Composition.begin(), edit.m_Composition.end(), IsHangul);
    if (korean) {
        name += edit.GetCompositionText();
    }
    // The committed text is limited by the edit, the composition is not: the copy is bounded.
    const size_t n = std::min(name.size(), kNameCut);
    // The whole buffer is cleared first, so a shorter name leaves no tail of a longer one. As at
    // most 20 characters are copied, the last of the 21 stays zero and ends the string.
    std::fill(std::begin(m_Name), std::end(m_Name), u'\0');
    std::copy_n(name.begin(), n, m_Name);
}
