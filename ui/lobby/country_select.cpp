/*
 * Turns the cursor and the mouse button into a hover and a choice each frame, and acts on the two
 * buttons below them. Update settles the choice before it enables and asks the confirm button, so
 * a press always works with this frame's choice. Render only reads the hover and the choice that
 * Update left. Going back is different: it blocks inside one Update call until the login server
 * has answered, failed or timed out.
 */
#include "ui/lobby/country_select.h"

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "net/cipher/packet_cipher.h"
#include "net/login_port.h"
#include "net/requests/login_requests.h"
#include "net/server_connection.h"
#include "platform/window/main_window_handle.h"
#include "platform/window/message_box.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "tables/text/system_message.h"
#include "ui/lobby/lobby_wait.h"

namespace {

constexpr int32_t kButtonDesign = 2;
constexpr int32_t kButtonWidth = 116;
constexpr int32_t kButtonHeight = 38;
constexpr int32_t kMsgBack = 12109;
constexpr int32_t kMsgConfirm = 12108;
constexpr int32_t kBandTop = 317;
constexpr int32_t kBandBottom = 887;

// Only the width decides: a 1920 screen gives 1.0 and a 1280 screen about 0.667. Heights use the
// same factor, so pictures keep their proportions.
float Scale() {
    return static_cast<float>(g_nScreenWidth) / CCountrySelect::kDesignWidth;
}

void ShowError(const char* text) {
    plat::ShowMessageBox(MainWindowHandle(), text, "ERROR!!!", plat::message_box::IconError);
}

// True without a network object too, so code after this test may use g_pNetWork.
bool QuitRequested() {
    return g_pNetWork == nullptr || g_pNetWork->m_QuitFlag != 0;
}

}  // namespace

CCountrySelect::CCountrySelect() {
    // The negative offsets count back from the bottom right corner, which Update and Render pass
    // as the anchor.
    m_BackButton.CreateDesign(kButtonHeight, -275, -60, kButtonWidth, GetMsg(kMsgBack),
                              kButtonDesign);
    m_ConfirmButton.CreateDesign(kButtonHeight, -140, -60, kButtonWidth, GetMsg(kMsgConfirm),
                                 kButtonDesign);
    m_ConfirmButton.m_bEnabled = 0;

    // Positions are in design pixels and are multiplied by Scale when drawn. The label positions
    // repeat between the lists so that a highlighted label covers the normal one.
    m_Normal.Add("CountrySelect/Bg", 0, 0, 0);
    m_Normal.Add("CountrySelect/text/FuryNormal", 44, 798, 1);
    m_Normal.Add("CountrySelect/text/LightNormal", 1361, 363, 1);
    m_LightHover.Add("CountrySelect/light_over", 0, 0, 0);
    m_LightHover.Add("CountrySelect/text/LightOver", 1361, 363, 1);
    m_LightChosen.Add("CountrySelect/light_select", 0, 0, 0);
    m_LightChosen.Add("CountrySelect/text/LightSelect", 448, 874, 1);
    m_LightChosen.Add("CountrySelect/text/LightOver", 1361, 363, 1);
    m_FuryHover.Add("CountrySelect/fury_over", 0, 0, 0);
    m_FuryHover.Add("CountrySelect/text/FuryOver", 44, 798, 1);
    m_FuryChosen.Add("CountrySelect/fury_select", 0, 0, 0);
    m_FuryChosen.Add("CountrySelect/text/FurySelect", 448, 874, 1);
    m_FuryChosen.Add("CountrySelect/text/FuryOver", 44, 798, 1);
}

CCountrySelect::~CCountrySelect() {
    for (CSpriteList* set :
         {&m_Normal, &m_LightHover, &m_LightChosen, &m_FuryHover, &m_FuryChosen}) {
        set->Clear();
    }
    m_BackButton.ReleaseTextures();
    m_ConfirmButton.ReleaseTextures();
    // The character select finds its slots described, so it does not wait for them again.
    if (g_pNetWork != nullptr) {
        for (CHARSELECT_SLOT& slot : g_pNetWork->m_CharSlots) {
            slot.filled = 1;
        }
    }
}

int CCountrySelect::Update() {
    g_Input.Update();
    UpdateChoice();
    // Set anew every frame, because a second click on the same half takes the choice back.
    m_ConfirmButton.m_bEnabled = m_nChoice != kNone ? 1 : 0;

    const int32_t w = g_nScreenWidth;
    const int32_t h = g_nScreenHeight;
    if (m_BackButton.Update(w, h) != 0) {
        return GoBackToLogin();
    }
    if (m_ConfirmButton.Update(w, h) != 0) {
        // The button is enabled only with a choice made, so a choice that is not Light is Fury
        // here.
        m_Faction = m_nChoice == kChoiceLight ? kFactionLight : kFactionFury;
        SendFaction_Select(m_Faction);
        g_GameData.m_Country = m_Faction;
        g_GameData.m_CharCountry = m_Faction;
        return 1;
    }
    return 2;
}

// A press changes the choice and leaves the hover alone; without a press the hover follows the
// cursor. Outside the band only the hover is cleared, so a choice survives the trip to the confirm
// button.
void CCountrySelect::UpdateChoice() {
    const int32_t w = g_nScreenWidth;
    const float s = Scale();
    // The band scales with the width: at 1280 wide, 317 and 887 become 211 and 591 after the
    // fraction is dropped.
    const int32_t top = static_cast<int32_t>(s * kBandTop);
    const int32_t bottom = static_cast<int32_t>(s * kBandBottom);
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    const bool press = g_Input.m_nLButton == kButtonPressed;
    if (my >= top && my <= bottom) {
        // The middle column belongs to both halves; Light is asked first.
        if (mx >= w - w / 2 && mx <= w) {
            if (press) {
                m_nChoice = m_nChoice == kChoiceLight ? kNone : kChoiceLight;
            } else {
                m_nHover = kHoverLight;
            }
            return;
        }
        if (mx >= 0 && mx <= w / 2) {
            if (press) {
                m_nChoice = m_nChoice == kChoiceFury ? kNone : kChoiceFury;
            } else {
                m_nHover = kHoverFury;
            }
            return;
        }
    }
    m_nHover = kNone;
}

// Returns 3 when the login screen can take over and 0 when the program has to end.
int CCountrySelect::GoBackToLogin() {
    CloseServerSocket();
    // The cipher flags belong to the connection just closed and are cleared before a new one
    // opens, which brings its own key packet.
    PacketCipher_ClearFlags();
    if (ConnectServer(g_Settings.m_LoginServerAddress.c_str(), kLoginServerPort) !=
        CServerConnection::kConnected) {
        ShowError("LoginServer Connet Error!!!");
        return 0;
    }
    if (QuitRequested()) {
        return 0;
    }
    // An old reply state would end the wait at once, before the key packet has come.
    g_pNetWork->m_ReplyState = 0;
    // The login server's key packet arrives: the login screen takes over.
    switch (WaitForLobbyReply([] { return g_pNetWork != nullptr && g_pNetWork->m_ReplyState != 0; },
                              kKeyWaitMs)) {
        case LobbyWait::Done:
            g_Input.m_IMEEdit.Reset();
            return 3;
        case LobbyWait::TimedOut:
            ShowError("key Data Recv!!!");
            return 0;
        // A quit during the wait ends the program without an error box, unlike the timeout.
        case LobbyWait::Quit:
            break;
    }
    return 0;
}

// Layers go from back to front: the normal picture, the hover, then the choice. Both halves can be
// lit at once, for example Light chosen while the cursor is over Fury.
void CCountrySelect::Render() {
    CRenderDevice::Get().SetRenderStates2D();
    const float s = Scale();
    m_Normal.DrawScaled(s);
    if (m_nHover == kHoverLight) {
        m_LightHover.DrawScaled(s);
    } else if (m_nHover == kHoverFury) {
        m_FuryHover.DrawScaled(s);
    }
    if (m_nChoice == kChoiceLight) {
        m_LightChosen.DrawScaled(s);
    } else if (m_nChoice == kChoiceFury) {
        m_FuryChosen.DrawScaled(s);
    }
    m_BackButton.DrawAt(g_nScreenWidth, g_nScreenHeight);
    m_ConfirmButton.DrawAt(g_nScreenWidth, g_nScreenHeight);
}
