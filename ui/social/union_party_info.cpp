/*
 * Draws a small panel with the union's division type and auto join setting, read from g_GameData
 * on each draw. Update and HitTest both go by m_InUnion, so outside a union the panel neither
 * drags nor catches the mouse. Draw also steps the fade and measures the text, so the width it
 * finds serves the next frame's panel, mouse tests and drag.
 */
#include "ui/social/union_party_info.h"

#include <algorithm>
#include <cmath>

#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/social/union_party_slots.h"

namespace {

constexpr const char* kFolder = "data/interface";
constexpr float kPanelSize = 256.0f;

std::string Pair(int32_t first, int32_t second) {
    return std::string(GetMsg(first)) + " " + GetMsg(second);
}

}  // namespace

CUnionPartyInfoWindow::CUnionPartyInfoWindow() {
    m_strName = "UnionPartyInfo";
    m_nX = 90;
    m_nY = 100;
    m_nWidth = 125;
    m_nHeight = 45;
    m_Panel.Load(kFolder, "Message/message2.tga", 256, 256);
}

CUnionPartyInfoWindow::~CUnionPartyInfoWindow() {
    m_Panel.Release();
}

// The types share the heading 6524 and differ in the second message. An empty result draws nothing
// and measures as no text.
std::string CUnionPartyInfoWindow::DivisionLine() {
    switch (g_GameData.m_UnionDivType) {
        case 1: return Pair(6524, 6525);
        case 2: return Pair(6524, 6526);
        case 4: return Pair(6524, 6527);
        default: return {};
    }
}

std::string CUnionPartyInfoWindow::AutoJoinLine() {
    return Pair(6528, g_GameData.m_UnionAutoJoin != 0 ? 6529 : 6530);
}

int CUnionPartyInfoWindow::Update() {
    m_bShown = g_GameData.m_InUnion != 0 ? 1 : 0;
    return m_bShown != 0 ? ProcessDrag() : 0;
}

int CUnionPartyInfoWindow::HitTest(int32_t x, int32_t y) const {
    if (g_GameData.m_InUnion == 0) {
        return 0;
    }
    return UnionMouseOver(x, y, m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight) ? 1 : 0;
}

void CUnionPartyInfoWindow::Draw() {
    if (g_GameData.m_InUnion == 0) {
        return;
    }
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    const bool over = mx >= m_nX && mx <= m_nX + m_nWidth && my >= m_nY && my <= m_nY + m_nHeight;
    // The fade moves by the frame's elapsed time and stays within 0 and kMaximumFade. It changes
    // the panel's alpha alone; the text keeps kTextColor.
    m_fFade = over ? std::min(m_fFade + g_fFrameElapsedTime, kMaximumFade)
                   : std::max(m_fFade - g_fFrameElapsedTime, 0.0f);
    const uint32_t alpha = FadeAlphaByte(m_fFade);
    SetUiAlphaBlend(true);
    const auto width = static_cast<float>(m_nWidth);
    const auto height = static_cast<float>(m_nHeight);
    // The image is cut at the panel's own size, so it is not stretched: a width of 125 uses 125 /
    // 256 of it.
    m_Panel.DrawRegion(static_cast<float>(m_nX), static_cast<float>(m_nY), width, height, 0.0f,
                       width / kPanelSize, 0.0f, height / kPanelSize, (alpha << 24) | 0x00FFFFFFu);

    CRenderDevice& rd = CRenderDevice::Get();
    const std::string lines[2] = {DivisionLine(), AutoJoinLine()};
    int32_t widest = 0;
    for (int i = 0; i < 2; ++i) {
        const std::string& line = lines[i];
        if (!line.empty()) {
            rd.DrawTextColor(m_nX + 10, m_nY + 10 + 15 * i, kTextColor, "%s", line.c_str());
        }
        widest = std::max(widest, rd.GetTextWidthN(line.c_str(), static_cast<int>(line.size())));
    }
    // Ten pixels of margin on either side: a widest line of 130 gives a panel of 150.
    m_nWidth = widest + 20;
}
