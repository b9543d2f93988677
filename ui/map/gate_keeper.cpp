/*
 * Offers the destinations of a gate keeper and asks the server for the move once the player
 * confirms. Build reads names and fares from the NPC record and passes them to Open, which
 * prepares the texts and button states that Update and Draw then use. A click on a destination
 * creates m_pConfirm, and while that box exists Update serves it alone. Fares are only displayed
 * and compared with the player's money here; the request carries the destination's index.
 */
#include "ui/map/gate_keeper.h"

#include <cstdio>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "net/requests/world_requests.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/npc_file.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/static_text.h"
#include "ui/social/guild_window.h"

namespace {

constexpr plat::gfx::Color kWhite = 0xFFFFFFFF;
constexpr int32_t kMsgTalk = 5177;
constexpr int32_t kMsgPriceUnit = 5226;
constexpr int32_t kMsgMoveCaption = 12024;
constexpr int32_t kConfirmStyle = 15;
constexpr int32_t kBoxOk = 1;
constexpr uint16_t kGateKeeperFacility = 2;

// Both edges count as inside, so a width of 10 covers 11 pixels.
bool Inside(int32_t px, int32_t py, int32_t left, int32_t top, int32_t width, int32_t height) {
    return px >= left && px <= left + width && py >= top && py <= top + height;
}

bool OverButton(const CButton& button, int32_t px, int32_t py) {
    return Inside(px, py, button.m_nX, button.m_nY, button.m_nHitWidth, button.m_nHitHeight);
}

}  // namespace

// Takes the guild facility's percentage off on guild-house maps: 999 at 15 percent loses 149, the
// fraction being dropped, and shows 850. Without a row for the facility's level the full price is
// shown.
uint32_t GateKeeperShownPrice(uint32_t price) {
    CGameData& game = g_GameData;
    if (!CGameData::IsGuildHouseMap(game.m_MapId)) {
        return price;
    }
    GUILD_NPC_DATA facility;
    const uint8_t level = game.FindGuildNpcData(facility, kGateKeeperFacility).level;
    const GUILD_HOUSE_DATA* row = game.FindGuildHouseInfo(level, kGateKeeperFacility);
    const uint64_t percent = row != nullptr ? row->value1 : 0;
    // The product is formed in 64 bits, since a large price times the percentage would not fit in
    // 32.
    return price - static_cast<uint32_t>(static_cast<uint64_t>(price) * percent / 100);
}

CGateKeeper::CGateKeeper() {
    m_strName = "GateKeeper";
    // The layout fields start at zero and are read just below, so the layout comes before anything
    // is placed.
    ApplyLayout();
    m_nWidth = static_cast<int32_t>(m_fWidth);
    m_nHeight = static_cast<int32_t>(m_fHeight);
    // Centres the window until Build gives it the dialogue's position.
    m_nX = g_nScreenWidth / 2 - m_nWidth / 2;
    m_nY = g_nScreenHeight / 2 - m_nHeight / 2;
    m_Sprites.Add("Gatekeeper/Bg", 0, 0, 0);
    m_Sprites.Add("Gatekeeper/text/MainTitle", 65, 8, 1);
    // These captions are 98 pixels apart, the same step as m_fRowStep; changing one without the
    // other would separate captions from their buttons and names.
    for (const int y : {48, 146, 244}) {
        m_Sprites.Add("Gatekeeper/text/01", 18, y, 1);
    }
    for (const int y : {99, 197, 295}) {
        m_Sprites.Add("Gatekeeper/text/02", 18, y, 1);
    }
    PushSlotNotice(62, 22, kMsgTalk, 0, 0, 0);
    for (int i = 0; i < kDestinations; ++i) {
        m_Destinations[i].CreateDesign(40, static_cast<int32_t>(m_fButtonX),
                                       static_cast<int32_t>(m_fButtonY + m_fRowStep * i), 56,
                                       GetMsg(kMsgMoveCaption), 1);
    }
    CreateGuildCloseButton(m_CloseButton, m_nX, m_nY, static_cast<int32_t>(m_fCloseX),
                           static_cast<int32_t>(m_fCloseY));
}

// Defined here because the header only declares CMessage, and unique_ptr needs the complete type
// to delete the box.
CGateKeeper::~CGateKeeper() {
    m_pConfirm.reset();
    m_Sprites.Clear();
}

// Positions are offsets from the window's corner and describe the first destination; the others
// follow m_fRowStep apart.
void CGateKeeper::SetCurrentLayout() {
    m_fWidth = 250;
    m_fHeight = 140;
    m_fCloseX = 225;
    m_fCloseY = 9;
    m_fButtonX = 176;
    m_fButtonY = 77;
    m_fNameX = 25;
    m_fNameY = 78;
    m_fPriceX = 75;
    m_fPriceY = 104;
    m_fRowStep = 98;
}

void CGateKeeper::Build(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    const CGameData& game = g_GameData;
    std::string names[kDestinations];
    uint32_t prices[kDestinations] = {};
    // For an NPC type without a record the names stay empty and the prices zero, and Open then
    // disables all the buttons.
    if (const NPC_TYPE2* keeper = game.m_NpcFile.GetNpcType2(game.m_DialogueNpcTypeId)) {
        for (int i = 0; i < kDestinations; ++i) {
            names[i] = keeper->destinations[i].text;
            // The destination record ends with the fare.
            prices[i] = keeper->destinations[i].lastValue;
        }
    }
    Open(game.m_NpcId, names, prices);
}

// Button states are worked out from the money held at this moment, so they do not follow later
// changes until Open runs again.
void CGateKeeper::Open(uint32_t npcObjectId, const std::string (&names)[kDestinations],
                       const uint32_t (&prices)[kDestinations]) {
    m_nNpcObjectId = npcObjectId;
    const uint32_t money = g_GameData.m_Money;
    for (int i = 0; i < kDestinations; ++i) {
        // Cuts the name to 255 bytes.
        m_Names[i] = names[i].substr(0, kTextSize - 1);
        m_Prices[i] = prices[i];
        m_PriceTexts[i] = FormatMoney(GateKeeperShownPrice(prices[i]));
        // The full fare decides, whatever the discount shows.
        m_Destinations[i].m_bEnabled = money >= m_Prices[i] && !m_Names[i].empty() ? 1 : 0;
    }
}

int CGateKeeper::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    // An open box takes over: neither the destination and close buttons nor dragging are handled
    // until it has been answered.
    if (m_pConfirm) {
        const int answer = m_pConfirm->Update();
        if (answer == kBoxOk) {
            const CGameData& game = g_GameData;
            // Sends the destination's zero-based index along with the NPC's object and type ids.
            // Returning 2 ends the dialogue without waiting for the server's reply.
            SendGateKeeper_Move(m_nNpcObjectId, static_cast<uint8_t>(m_nChosen),
                                game.m_DialogueNpcTypeId);
            m_pConfirm.reset();
            return 2;
        }
        // Any other answer drops the box and returns to the list, with the input counted as taken.
        if (answer != 0) {
            m_pConfirm.reset();
            return 1;
        }
        // While the box is unanswered, only a cursor over it claims the input.
        return Inside(mx, my, m_pConfirm->m_nX, m_pConfirm->m_nY, m_pConfirm->m_nWidth,
                      m_pConfirm->m_nHeight)
                   ? 1
                   : 0;
    }
    bool clicked = false;
    // Runs through all the buttons without stopping at a hit, so each one gets its update; if
    // several report a click, the last wins.
    for (int i = 0; i < kDestinations; ++i) {
        if (m_Destinations[i].Update(m_nX, m_nY) != 0) {
            m_nChosen = i;
            clicked = true;
        }
    }
    if (clicked) {
        CopyAnsiToWide(m_Names[m_nChosen].c_str(), g_MsgParams.ParamP);
        m_pConfirm = std::make_unique<CMessage>();
        m_pConfirm->Open(kConfirmStyle);
        // Replaces the box's first text, if it has one, with the plain destination name. The box
        // gets its first Update in the next pass.
        if (!m_pConfirm->m_Texts.empty()) {
            m_pConfirm->m_Texts.front()->Clear();
            m_pConfirm->m_Texts.front()->SetText(m_Names[m_nChosen].c_str());
        }
    }
    if (m_CloseButton.Update(m_nX, m_nY) != 0) {
        return 2;
    }
    // A press on a button is reported as taken here and does not reach ProcessDrag.
    if (g_Input.m_nLButton == kButtonPressed) {
        bool over = OverButton(m_CloseButton, mx, my);
        for (const CButton& button : m_Destinations) {
            over = over || OverButton(button, mx, my);
        }
        if (over) {
            return 1;
        }
    }
    return ProcessDrag() != 0 ? 1 : 0;
}

void CGateKeeper::Draw() {
    if (m_bShown == 0) {
        return;
    }
    const int32_t x = m_nX, y = m_nY;
    m_Sprites.Draw(x, y);
    m_CloseButton.DrawAt(x, y);
    for (CButton& button : m_Destinations) {
        button.DrawAt(x, y);
    }
    CRenderDevice& rd = CRenderDevice::Get();
    const char* unit = GetMsg(kMsgPriceUnit);
    for (int i = 0; i < kDestinations; ++i) {
        // An empty destination gets no name or price, though its button and captions are still
        // drawn.
        if (m_Names[i].empty()) {
            continue;
        }
        const int32_t step = static_cast<int32_t>(m_fRowStep) * i;
        rd.DrawTextColor(x + static_cast<int32_t>(m_fNameX),
                         y + static_cast<int32_t>(m_fNameY) + step, kWhite, "%s",
                         m_Names[i].c_str());
        const int32_t priceX = x + static_cast<int32_t>(m_fPriceX);
        const int32_t priceY = y + static_cast<int32_t>(m_fPriceY) + step;
        rd.DrawTextColor(priceX, priceY, kWhite, "%s", m_PriceTexts[i].c_str());
        // The unit follows the price at its measured width plus 5 pixels, so it moves with the
        // number of digits.
        rd.DrawTextColor(priceX + GetTextWidth(m_PriceTexts[i].c_str()) + 5, priceY, kWhite, "%s",
                         unit);
    }
    // Drawn last so that the box lies over the window's own texts and buttons.
    if (m_pConfirm) {
        m_pConfirm->Draw();
    }
}
