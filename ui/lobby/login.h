#pragma once
// CLogin: the first screen after start. It shows the title background with a pulsing prompt and
// an exit button, sends the login request with the launcher's token, shows the login server's
// refusal (closing it ends the program), turns into the server list when the login server sends
// one, and reports success once a game server has accepted the client. One exists at a time;
// g_pLogin points to it for the packet handlers.

#include <cstdint>
#include <string>

#include "app/program/scene_screens.h"
#include "app/render/sprite_image.h"
#include "platform/math/types.h"
#include "ui/framework/window/button.h"
#include "ui/lobby/select_server.h"

class ModalMessageBox;

// CLogin::Update results.
inline constexpr int kLoginEnd = 0;
inline constexpr int kLoginAccepted = 1;
inline constexpr int kLoginStay = 2;

// Focus values.
inline constexpr uint8_t kLoginFocusId = 0;
inline constexpr uint8_t kLoginFocusPassword = 1;
inline constexpr uint8_t kLoginFocusNone = 2;

// The message a login refusal code shows; 0 for a code that shows nothing.
int32_t LoginRefusalMessage(uint32_t code);

class CLogin final : public ILoginScreen {
public:
    static constexpr size_t kTextSize = 35;

    CLogin();
    ~CLogin() override;
    CLogin(const CLogin&) = delete;
    CLogin& operator=(const CLogin&) = delete;

    bool UpdateScene(int clearWorld) override;
    int Update() override;
    void Render() override;
    void ShowLoginError(uint32_t code);
    int SubmitLogin();
    void SwayCamera();

    struct FieldRect {
        float left, top, right, bottom;
        bool Contains(float x, float y) const {
            return x >= left && x <= right && y >= top && y <= bottom;
        }
    };

    char m_szId[kTextSize] = {};
    char m_szPassword[kTextSize] = {};
    std::string m_Token;  // the launcher's credential: sent, never logged
    CSpriteImage m_Glow;
    FieldRect m_IdRect{};
    FieldRect m_PasswordRect{};
    float m_fExitX = -179.0f, m_fExitY = -132.0f;
    float m_fCheckX = 2.0f, m_fCheckY = 117.0f;
    CSpriteImage m_Background;
    uint8_t m_nFocus = kLoginFocusId;
    CSelectServer m_SelectServer;
    CButton m_Exit;
    CButton m_SaveIdCheck;  // its selected flag is the save-ID flag
    int32_t m_nServerListMode = 0;
    float m_fSwayAngle = 0.0f;
    int32_t m_nSwayDirection = 0;
    plat::math::Vec3 m_vEyeStart{86.0f, 209.2f, 51.0f};
    plat::math::Vec3 m_vLookAt{86.0f, 145.0f, 100.0f};
    plat::math::Vec3 m_vEye{86.0f, 209.2f, 51.0f};
    int32_t m_bFirstDraw = 0;
    ModalMessageBox* m_pErrorBox = nullptr;
    bool m_bTabLatch = false;

private:
    int ReconnectToLoginServer();
    void UpdateSaveIdCheck(int32_t w, int32_t h);
    void DrawPrompt(int32_t w, int32_t h);
    void PlayClick() const;
};

extern CLogin* g_pLogin;

// Puts the login screen into the shell's login scenes and the handlers' login hooks.
void InstallLoginScreenHooks();
