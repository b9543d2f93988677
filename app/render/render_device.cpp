/*
 * Creates the graphics device and its fonts and shared buffers, opens and presents each frame, and
 * takes everything down again. Create has to succeed before BeginScene, EndScene or Reset do any
 * work. Reset releases what cannot outlive a device reset, resets with freshly built parameters
 * and then rebuilds. The renderers above take part through the client, which is called at fixed
 * points of these sequences. A lost device is reported through g_bDeviceLost, and the screen size
 * globals follow the back buffer the device really got.
 */
#include "app/render/render_device.h"

#include <cstdarg>
#include <cstdio>

#include "app/render/asset_texture.h"
#include "app/settings/settings.h"
#include "app/settings/system_probes.h"
#include "platform/core/clock.h"
#include "platform/gfx/font_text.h"
#include "platform/gfx/window_target.h"
#include "platform/window/display.h"

using namespace plat::gfx;

int32_t g_bDeviceLost = 0;
// Start values only; Create and a successful Reset replace them with the size of the back buffer.
int32_t g_nScreenWidth = 1280;
int32_t g_nScreenHeight = 1024;
int32_t g_nCCValue = 0;

namespace {

NullRenderDeviceClient g_noClient;
IRenderDeviceClient* g_client = nullptr;
IDeviceWindow* g_deviceWindow = nullptr;

// Falls back to the null client, so callers can use the result without a check.
IRenderDeviceClient& Client() {
    return g_client != nullptr ? *g_client : g_noClient;
}

constexpr const char* kFontFace = "arial";

FontDesc FontOf(int32_t height, uint32_t weight, std::string face = kFontFace) {
    FontDesc d;
    d.height = height;
    d.width = 0;
    d.weight = weight;
    d.mipLevels = 1;
    d.italic = false;
    d.face = std::move(face);
    return d;
}

}  // namespace

CRenderDevice& CRenderDevice::Get() {
    static CRenderDevice device;
    return device;
}

// Only the pointer is kept, so the client must outlive its use here; null goes back to the null
// client.
void CRenderDevice::SetClient(IRenderDeviceClient* client) {
    g_client = client;
}

// Takes effect at the next Create or Reset, when the present parameters are built. Null stands for
// the main window.
void CRenderDevice::SetDeviceWindow(IDeviceWindow* window) {
    g_deviceWindow = window;
}

// Built anew for each Create and Reset, so a changed colour setting takes effect with the next
// reset.
PresentParams CRenderDevice::BuildPresentParams(uint32_t backBufferCount) const {
    PresentParams p;
    // With zeros a windowed device takes the size from its window; the callers read the real size
    // from the parameters the device call hands back.
    p.backBufferWidth = 0;  // the window's client size
    p.backBufferHeight = 0;
    p.backBufferFormat = Format::Unknown;  // the desktop's format
    p.backBufferCount = backBufferCount;
    p.swapEffect = SwapEffect::Discard;
    p.deviceWindow = g_deviceWindow != nullptr ? g_deviceWindow : &MainWindowTarget();
    p.windowed = true;
    p.enableAutoDepthStencil = true;
    // Only D24S8 has stencil bits, and BeginScene checks this format before it clears them.
    p.autoDepthStencilFormat = g_Settings.VIDEO.COLOR != 0 ? Format::D24S8 : Format::D16;
    p.lockableBackBuffer = true;
    p.presentImmediate = true;
    return p;
}

bool CRenderDevice::CreateSharedVertexBuffers() {
    m_pSharedVB =
        m_pDevice->CreateVertexBuffer(kSharedVertexBufferBytes, usage::WriteOnly,
                                      fvf::Xyz | fvf::Normal | fvf::Tex1, Pool::SystemMem);
    if (!m_pSharedVB) {
        return false;
    }
    m_pSharedVB->SetDebugName("shared");
    m_pSharedColorVB =
        m_pDevice->CreateVertexBuffer(kSharedColorVertexBufferBytes, usage::WriteOnly,
                                      fvf::Xyz | fvf::Diffuse | fvf::Tex1, Pool::SystemMem);
    if (!m_pSharedColorVB) {
        return false;
    }
    m_pSharedColorVB->SetDebugName("sharedcolor");
    return true;
}

// Returns 0 at the first step that cannot be done without. Nothing is undone on failure: what was
// already made, possibly the device itself, stays until Shutdown.
int CRenderDevice::Create() {
    IRenderDeviceClient& client = Client();
    m_pBackend = OpenDefaultBackend();
    if (!m_pBackend) {
        return 0;
    }
    m_PresentParams = BuildPresentParams(0);
    PresentParams chosen = m_PresentParams;
    m_pDevice = m_pBackend->CreateDevice(
        0, create_flags::HardwareVertexProcessing | create_flags::Multithreaded, chosen);
    if (!m_pDevice) {
        // The first attempt may have changed the parameters, so the software attempt starts from a
        // fresh copy.
        chosen = m_PresentParams;
        m_pDevice = m_pBackend->CreateDevice(
            0, create_flags::SoftwareVertexProcessing | create_flags::Multithreaded, chosen);
    }
    if (!m_pDevice) {
        return 0;
    }
    m_PresentParams = chosen;
    // The asset texture loaders make their textures on this device.
    SetAssetTextureDevice(m_pDevice.Get());
    g_nScreenWidth = static_cast<int32_t>(chosen.backBufferWidth);
    g_nScreenHeight = static_cast<int32_t>(chosen.backBufferHeight);

    // A font that cannot be made stays empty; its text operations then draw nothing.
    m_pGdiFont = m_pDevice->CreateFont(FontOf(18, 400));
    m_pDefaultFont = m_pDevice->CreateFont(FontOf(13, 400));
    m_pSmallFont = m_pDevice->CreateFont(FontOf(12, 400));
    m_pBoldFont = m_pDevice->CreateFont(FontOf(12, 700));
    m_StyleFonts.clear();
    for (auto [font, name] : {std::pair{m_pGdiFont.Get(), "gdi"},
                              {m_pDefaultFont.Get(), "default"},
                              {m_pSmallFont.Get(), "small"},
                              {m_pBoldFont.Get(), "bold"}}) {
        if (font != nullptr) {
            font->SetDebugName(name);
        }
    }
    if (m_pBoldFont) {
        // The size and face come from the bold font, so the large one is 12 + 10 = 22 high.
        // Without a bold font, neither the large font nor the style fonts are made.
        const FontDesc& bold = m_pBoldFont->Desc();
        m_pLargeBoldFont = m_pDevice->CreateFont(FontOf(bold.height + 10, 700, bold.face));
        if (m_pLargeBoldFont) {
            m_pLargeBoldFont->SetDebugName("largebold");
        }
        // A font that fails is still pushed as an empty entry, so an index into m_StyleFonts
        // matches the same index in the client's table.
        for (const StyleFontEntry& entry : client.StyleFontTable()) {
            m_StyleFonts.push_back(m_pDevice->CreateFont(
                FontOf(entry.height, static_cast<uint32_t>(entry.weight), bold.face)));
        }
    }
    // Must follow the font creation, since a font that does not exist yet is skipped.
    MeasureBlankExtents();

    client.SetSceneDevice(m_pDevice.Get());
    InitRenderStates();
    client.SetRenderContextDevice();
    m_pTextTextureContext = std::make_unique<CTextTextureContext>();
    m_dwFogColor = kDefaultFogColor;
    SetDefaultProjection();
    SetDefaultView();
    SetWorldIdentity();
    if (!CreateSharedVertexBuffers()) {
        return 0;
    }
    if (!client.BuildShaderSet(*m_pDevice)) {
        return 0;
    }
    client.CreateSceneRenderTargets();
    g_nCCValue = GetScaledProcessorCount();
    return 1;
}

void CRenderDevice::MeasureBlankExtents() {
    // The desktop's measure of one blank: the device fonts' measure leaves trailing blanks out.
    const auto measure = [](const Ref<IFont>& font, int32_t& width, int32_t& height) {
        const plat::gfx::TextExtent blank = plat::gfx::FontTextExtent(font->Desc(), u" ");
        width = blank.width;
        height = blank.height;
    };
    if (m_pDefaultFont) {
        measure(m_pDefaultFont, m_nBlankWidth, m_nBlankHeight);
    }
    if (m_pKind1Font) {
        measure(m_pKind1Font, m_nKind1BlankWidth, m_nKind1BlankHeight);
    }
    if (m_pLargeBoldFont) {
        measure(m_pLargeBoldFont, m_nLargeBlankWidth, m_nLargeBlankHeight);
    }
    // Kept the same length as m_StyleFonts so that one index serves both; an empty font has the
    // extent 0, 0.
    m_StyleBlankExtents.assign(m_StyleFonts.size(), {0, 0});
    for (size_t i = 0; i < m_StyleFonts.size(); ++i) {
        if (m_StyleFonts[i]) {
            measure(m_StyleFonts[i], m_StyleBlankExtents[i].first, m_StyleBlankExtents[i].second);
        }
    }
}

// Takes the operation as a member pointer, so that the loss and the reset of a device visit the
// same set of fonts.
void CRenderDevice::ForEachFont(void (IFont::*op)()) {
    for (IFont* f : {m_pDefaultFont.Get(), m_pSmallFont.Get(), m_pBoldFont.Get(),
                     m_pLargeBoldFont.Get(), m_pKind1Font.Get()}) {
        if (f != nullptr) {
            (f->*op)();
        }
    }
    for (const Ref<IFont>& f : m_StyleFonts) {
        if (f) {
            (f.Get()->*op)();
        }
    }
    // Here the windows' own font is a device font too, so it goes through the reset with them.
    if (m_pGdiFont) {
        (m_pGdiFont.Get()->*op)();
    }
}

// Everything up to the device reset lets go of device objects, and everything after it makes them
// again. A new default-pool resource needs a place in both halves, because a Direct3D 9 reset
// fails while one is still held.
int CRenderDevice::Reset() {
    if (!m_pDevice) {
        return 0;
    }
    IRenderDeviceClient& client = Client();
    m_pSharedVB.Reset();
    m_pSharedColorVB.Reset();
    client.ReleaseRendererObjects();
    ForEachFont(&IFont::OnLostDevice);
    client.OnDeviceLost();

    m_PresentParams = BuildPresentParams(1);
    PresentParams chosen = m_PresentParams;
    if (m_pDevice->Reset(chosen) != Result::Ok) {
        // The device stays lost, whoever asked for the reset, so the main loop sees it and ends.
        g_bDeviceLost = 1;
        // The objects released above stay released on this path.
        return 0;
    }
    m_PresentParams = chosen;
    client.ReloadWaterEffect();

    // Updated before the client rebuilds its targets, because sizes such as those of the glow
    // textures are taken from these globals.
    g_nScreenWidth = static_cast<int32_t>(chosen.backBufferWidth);
    g_nScreenHeight = static_cast<int32_t>(chosen.backBufferHeight);
    client.SetSceneDevice(m_pDevice.Get());
    client.SetRenderContextDevice();
    InitRenderStates();
    client.RecreateRendererTargets();
    CreateSharedVertexBuffers();

    const int32_t layout = g_Settings.m_nScreenLayout;
    // Layouts 1 and 2 fix the aspect at 5:4 whatever the window's shape. Others follow the back
    // buffer: 1920 x 1080 gives about 1.78. The casts keep the division from being done in
    // integers.
    g_Settings.m_fAspect = layout == 1 || layout == 2 ? 1.25f
                                                      : static_cast<float>(g_nScreenWidth) /
                                                            static_cast<float>(g_nScreenHeight);
    client.CreateSceneRenderTargets();
    client.RecreateWaterRenderer();
    client.RecreateGlowTargets();
    ForEachFont(&IFont::OnResetDevice);
    client.OnDeviceReset();
    return 1;
}

int CRenderDevice::SetDisplayMode() {
    // Set before the switch is tried, so it records the attempt and not its success.
    m_bDisplayModeSet = true;
    return plat::Display().SetFullScreenMode(g_nScreenWidth, g_nScreenHeight,
                                             g_Settings.VIDEO.COLOR != 0 ? 32 : 16)
               ? 1
               : 0;
}

int CRenderDevice::BeginScene() {
    if (!m_pDevice) {
        return 0;
    }
    // A 16-bit-colour device has no stencil buffer, and clearing one that is not there fails the
    // whole clear.
    const uint32_t flags =
        clear::Target | clear::ZBuffer |
        (m_PresentParams.autoDepthStencilFormat == Format::D24S8 ? clear::Stencil : 0);
    // The empty list clears the whole target, and a depth of 1 is the farthest value, so anything
    // nearer passes a less-than depth test.
    m_pDevice->Clear({}, flags, m_dwClearColor, 1.0f, 0);
    m_nPrimitiveCount = 0;
    m_bInScene = m_pDevice->BeginScene() == Result::Ok;
    return m_bInScene ? 1 : 0;
}

// The counter's frequency is asked for once. If it is 0, the millisecond clock is used for good,
// so two results can always be subtracted.
double CRenderDevice::NowSeconds() {
    if (!m_bCounterAsked) {
        m_bCounterAsked = true;
        m_nCounterFrequency = plat::CounterFrequency();
        m_bHasCounter = m_nCounterFrequency != 0;
    }
    if (m_bHasCounter) {
        return static_cast<double>(plat::CounterTicks()) / static_cast<double>(m_nCounterFrequency);
    }
    return static_cast<double>(plat::Milliseconds()) * 0.001;
}

void CRenderDevice::PrintTextRGB(int x, int y, uint8_t red, uint8_t green, uint8_t blue,
                                 const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Packs an opaque colour with red above green above blue: 255, 128, 0 becomes 0xFFFF8000.
    DrawFormatted(x, y, 0xFF000000u | uint32_t{red} << 16 | uint32_t{green} << 8 | uint32_t{blue},
                  format, args);
    va_end(args);
}

void CRenderDevice::EndScene() {
    if (!m_pDevice) {
        return;
    }
    const double now = NowSeconds();
    ++m_nFpsFrames;
    // The rate is averaged over at least 0.16 seconds, so the number stays readable. At a steady
    // 60 frames a second the tenth frame closes the span, and 10 / 0.1667 gives 60.
    if (now - m_fLastFpsTime >= 0.16) {
        m_fFpsInterval = static_cast<float>(now - m_fLastFpsTime);
        m_fFps = static_cast<float>(m_nFpsFrames / (now - m_fLastFpsTime));
        m_fLastFpsTime = now;
        m_nFpsFrames = 0;
    }
    m_pDevice->EndScene();
    m_bInScene = false;

    if (m_bShowFPS != 0) {
        // The measured rate, however low: the line is there to tell the player how the game runs.
        char line[256];
        std::snprintf(line, sizeof line, "%3.0f FPS", m_fFps);
        // The finished line is passed as an argument to "%s", so a percent sign in it cannot be
        // read as a format.
        DrawTextOutlinedRGB(2, 10, 255, 255, 0, "%s", line);
        PlayerPositionLine pos;
        if (Client().GetPlayerPosition(pos)) {
            if (pos.detailed) {
                std::snprintf(line, sizeof line, "x:%3.3f y:%3.3f z:%3.3f, Map:%d, CC:%d", pos.x,
                              pos.y, pos.z, pos.map, g_nCCValue);
            } else {
                std::snprintf(line, sizeof line, "x:%3.3f, z:%3.3f", pos.x, pos.z);
            }
            DrawTextOutlinedRGB(2, 30, 255, 255, 255, "%s", line);
        }
    }

    // The loss is only noted here and the fonts let go of their device objects; no reset is tried
    // from inside the frame.
    if (m_pDevice->Present() == Result::DeviceLost) {
        ForEachFont(&IFont::OnLostDevice);
        g_bDeviceLost = 1;
    }
}

// Can run more than once: the gamma ramp is put back only while its flag is set, and the
// references are simply empty the second time.
void CRenderDevice::Shutdown() {
    if (m_bDesktopRampSaved != 0) {
        plat::Display().SetGammaRamp(m_DesktopGammaRamp);
        m_bDesktopRampSaved = 0;
    }
    // The shader set belongs to the device, so it goes while the device still exists.
    if (m_pDevice) {
        Client().DestroyShaderSet();
    }
    m_pSharedVB.Reset();
    m_pSharedColorVB.Reset();
    m_pTextTextureContext.reset();
    m_pGdiFont.Reset();
    m_pDefaultFont.Reset();
    m_pSmallFont.Reset();
    m_pBoldFont.Reset();
    m_pKind1Font.Reset();
    m_pLargeBoldFont.Reset();
    m_StyleFonts.clear();
    m_StyleBlankExtents.clear();
    // Clears the loaders' device only if it is still this one, so a device set by someone else is
    // kept.
    if (GetAssetTextureDevice() == m_pDevice.Get()) {
        SetAssetTextureDevice(nullptr);
    }
    // The device goes after the objects made on it and before the backend that created it.
    m_pDevice.Reset();
    m_pBackend.Reset();
    m_bDisplayModeSet = false;
}

void CRenderDevice::ResetForTests() {
    // Must come before the assignment, which overwrites the members that Shutdown needs for an
    // orderly release.
    Shutdown();
    *this = CRenderDevice();
    g_bDeviceLost = 0;
    // The size comes from the settings here, not from the start values above.
    g_nScreenWidth = g_Settings.VIDEO.SIZE_X;
    g_nScreenHeight = g_Settings.VIDEO.SIZE_Y;
    g_nCCValue = 0;
}
