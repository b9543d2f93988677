#pragma once
// The client's single render device: one program-wide record that creates the device on the
// main window, keeps the shared transform state (world, view, projection, camera points, light
// direction) the renderers read and write, owns the fonts, the gamma ramps, two shared scratch
// vertex buffers and the text-texture context, brackets every frame and runs the lost-device
// protocol. Results are 1 for success and 0 for failure.
//
// Its calls into the layers above go through IRenderDeviceClient (render_device_client.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/render/render_device_client.h"
#include "app/render/render_device_text.h"
#include "app/render/text_texture_context.h"
#include "platform/gfx/device.h"
#include "platform/math/types.h"
#include "platform/window/gamma_ramp.h"

class CVertexShader;

// The sizes of the shared vertex buffers: 10000 vertices of position, normal and one texture
// coordinate, and 10000 of position, diffuse colour and one texture coordinate.
inline constexpr uint32_t kSharedVertexBufferBytes = 320000;
inline constexpr uint32_t kSharedColorVertexBufferBytes = 240000;
inline constexpr plat::gfx::Color kDefaultFogColor = 0xFF528BAD;

// The text operations (drawing, measuring, the IME edit field) come from CRenderDeviceText.
class CRenderDevice : public CRenderDeviceText {
public:
    // The one instance.
    static CRenderDevice& Get();

    int Create();
    int Reset();
    int SetDisplayMode();
    void InitRenderStates();
    void SetGamma(float gamma);
    int BeginScene();
    void EndScene();
    // Between a successful BeginScene and its EndScene: a draw there goes into that frame.
    bool InScene() const { return m_bInScene; }
    void SetRenderStates3D();
    void SetRenderStates2D();

    void SetDefaultProjection();
    void SetProjection(float fov, float zNear, float zFar);
    void SetDefaultView();
    void SetView(const plat::math::Vec3& eye, const plat::math::Vec3& lookAt,
                 const plat::math::Vec3& up);
    void SetWorldIdentity();
    void SetWorld(const plat::math::Matrix& world);
    // Hands the kept world matrix (m_matWorld) to the device as its world transform.
    void ApplyWorld();
    void SetWorldPosition(const plat::math::Vec3& position);
    void SetWorldOriented(const plat::math::Vec3& facing, const plat::math::Vec3& up,
                          const plat::math::Vec3& position);
    // A world point to screen x, y and depth with the device's viewport, view and projection
    // and an identity world.
    plat::math::Vec3 ProjectToScreen(const plat::math::Vec3& point) const;
    void SetAnisotropicFiltering(int level, bool on);

    // Narrow printf-style text with the default font at (x, y) in an opaque colour; the FPS
    // and position lines use it. At most 255 characters are drawn.
    void PrintTextRGB(int x, int y, uint8_t red, uint8_t green, uint8_t blue, const char* format,
                      ...) __attribute__((format(printf, 7, 8)));

    // Writes a screenshot (screenshot.h) and puts its file name, relative to the screenshot
    // folder, into name (nameSize bytes). 0, with name untouched, when anything fails.
    int SaveScreenshot(char* name, size_t nameSize);

    // What exit does: gives the desktop its gamma ramp back and releases everything.
    void Shutdown();
    // Back to the state before Create, for tests (releases like Shutdown).
    void ResetForTests();

    // The client the device calls upward; null for none.
    static void SetClient(IRenderDeviceClient* client);
    // The window the device presents into: the main window unless a test sets another one.
    static void SetDeviceWindow(plat::gfx::IDeviceWindow* window);

    plat::gfx::IDevice* GetDevice() const { return m_pDevice.Get(); }
    plat::gfx::IBackend* GetBackend() const { return m_pBackend.Get(); }

    // ---- The record's fields, read and written by the renderers ----
    plat::math::Matrix m_matWorld;
    plat::math::Matrix m_matView;
    plat::math::Matrix m_matProjection;
    plat::math::Vec3 m_vEyePt{0.0f, 1.5f, -3.0f};
    plat::math::Vec3 m_vLookAtPt{0.0f, 0.7f, 0.0f};
    plat::math::Vec3 m_vUpVec{0.0f, 1.0f, 0.0f};
    plat::math::Vec3 m_vLightDir{0.0f, 0.0f, 0.0f};
    // Where the projection shadow places its light: the position of the entity being drawn.
    plat::math::Vec3 m_vShadowTarget{5.0f, 0.0f, 0.0f};
    // The three billboard orientations of particles, refreshed by the world render each frame:
    // camera-facing (the inverse of the view), flat on the ground (a quarter turn about X) and
    // upright facing the camera's yaw (a turn about Y).
    plat::math::Matrix m_matInvView;
    plat::math::Matrix m_matBillboardFlat{
        {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}};
    plat::math::Matrix m_matBillboardUpright;
    plat::math::Matrix m_matWaterShared;     // used by the water renderer
    plat::math::Matrix m_matParticleShared;  // used by the particle renderer
    plat::math::Matrix m_matModelScale;      // multiplied into oriented world matrices
    plat::gfx::Color m_dwFogColor = 0;
    // Set by the character renderer before it calls a cloak's cloth: the pin matrix (its
    // translation is where a pinned node goes; during a simulation the wearer's world matrix,
    // which places the body spheres), the ground height under the wearer and the direction
    // nodes that went into the body are pushed out along.
    plat::math::Matrix m_matClothPin;
    float m_fClothFloorHeight = 0.0f;
    plat::math::Vec3 m_vClothPushDirection{0.0f, 0.0f, 0.0f};

    plat::gfx::Ref<plat::gfx::IVertexBuffer> m_pSharedVB;       // position, normal, texture
    plat::gfx::Ref<plat::gfx::IVertexBuffer> m_pSharedColorVB;  // position, colour, texture
    // The shader set the client built with the device (owned by the client); null without one.
    CVertexShader* m_pShaderSet = nullptr;
    plat::gfx::PresentParams m_PresentParams;

    std::vector<plat::gfx::Ref<plat::gfx::IFont>> m_StyleFonts;
    plat::gfx::Ref<plat::gfx::IFont> m_pSmallFont;
    plat::gfx::Ref<plat::gfx::IFont> m_pBoldFont;
    plat::gfx::Ref<plat::gfx::IFont> m_pKind1Font;  // never made: its users take the default
    plat::gfx::Ref<plat::gfx::IFont> m_pLargeBoldFont;
    plat::gfx::Ref<plat::gfx::IFont> m_pDefaultFont;
    // Arial 18 for the text windows draw outside the device fonts.
    plat::gfx::Ref<plat::gfx::IFont> m_pGdiFont;

    // Extent of one blank in the default, kind-1 and large bold fonts and in each style font.
    int32_t m_nBlankWidth = 0, m_nBlankHeight = 0;
    int32_t m_nKind1BlankWidth = 0, m_nKind1BlankHeight = 0;
    int32_t m_nLargeBlankWidth = 0, m_nLargeBlankHeight = 0;
    std::vector<std::pair<int32_t, int32_t>> m_StyleBlankExtents;

    int32_t m_nEditTextRed = 255, m_nEditTextGreen = 255, m_nEditTextBlue = 255;
    plat::gfx::Material m_Material;
    // The GM display switch: with the account's privilege, objects faded below 0.01 are drawn
    // at 0.2.
    int32_t m_bGMDisplay = 0;

    uint32_t m_nPrimitiveCount = 0;  // primitives drawn since BeginScene
    int32_t m_bShowFPS = 0;
    std::unique_ptr<CTextTextureContext> m_pTextTextureContext;

    plat::gfx::GammaRamp m_DeviceGammaRamp;
    plat::gfx::GammaRamp m_ComputedGammaRamp;
    plat::GammaRamp m_DesktopGammaRamp;
    int32_t m_bDesktopRampSaved = 0;
    bool m_bDisplayModeSet = false;
    bool m_bInScene = false;
    plat::gfx::Color m_dwClearColor = 0xFF000000;

    // FPS measure.
    double m_fLastFpsTime = 0;
    uint32_t m_nFpsFrames = 0;
    float m_fFps = 0;
    float m_fFpsInterval = 0;
    bool m_bCounterAsked = false;
    bool m_bHasCounter = false;
    int64_t m_nCounterFrequency = 0;

private:
    CRenderDevice() = default;
    bool CreateSharedVertexBuffers();
    plat::gfx::PresentParams BuildPresentParams(uint32_t backBufferCount) const;
    // Calls op on every font the device made: the device fonts, the style fonts, then the
    // windows' font.
    void ForEachFont(void (plat::gfx::IFont::*op)());
    void MeasureBlankExtents();
    double NowSeconds();

    plat::gfx::Ref<plat::gfx::IBackend> m_pBackend;
    plat::gfx::Ref<plat::gfx::IDevice> m_pDevice;
};

// Set by EndScene when presenting finds the device lost; the main loop clears it after a
// successful reset. A failed reset leaves it set.
extern int32_t g_bDeviceLost;
// The screen size: the configured size until the device exists, then the back buffer's.
extern int32_t g_nScreenWidth;
extern int32_t g_nScreenHeight;
// The scaled processor count, kept by Create and shown in the position line.
extern int32_t g_nCCValue;
