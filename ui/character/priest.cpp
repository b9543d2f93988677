/*
 * Runs a window that requests an evaluation in one of four fields and shows the matching text.
 * ChooseTab checks the money, stores the tab and either sends the request or opens a confirmation
 * box, whose OK makes Update send it. An m_NpcServiceFlag of 1 makes Update call ShowEvaluation,
 * which uses the stored tab to fill the title, text and scroll range and then clears the flag.
 * Open must run before the window is shown, since it loads the background and creates the
 * captioned buttons and the scroll bar.
 */
#include "ui/character/priest.h"

#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "net/requests/npc_requests.h"
#include "state/game_data.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/ui_draw.h"

namespace {

constexpr int32_t kWidth = 256;
constexpr int32_t kHeight = 512;
constexpr int32_t kTextLines = 7;
constexpr int32_t kConfirmType = 5;
constexpr int kBoxOk = 2;

struct ButtonRow {
    int32_t x, y, width, height;
    const char* image;
    const char* caption;
};
// Button 0 is the invisible hotspot; 1..4 the tabs; 5 and 6 "OK" and "Cancel", which only take
// the click.
constexpr ButtonRow kRows[CPriest::kButtons] = {
    {0, 0, 14, 14, nullptr, nullptr},
    {41, 82, 168, 19, "OptionButton.tga", "전사로서의 자질"},
    {41, 122, 168, 19, "OptionButton.tga", "수장으로서의 자질"},
    {41, 163, 168, 19, "OptionButton.tga", "비겁함과 정당함의 판별"},
    {41, 203, 168, 19, "OptionButton.tga", "동료들과의 협동"},
    {40, 463, 75, 19, "SheetButton.tga", "확인"},
    {130, 463, 75, 19, "SheetButton.tga", "취소"},
};

// The evaluation table and the rating of each tab.
struct TabSource {
    int table;
    uint8_t CGameData::*rating;
};
// Entries follow the tab order of kRows 1 to 4, but the table numbers do not: tab 1 reads table 2
// and tab 2 reads table 1.
constexpr TabSource kTabSources[CPriest::kTabs] = {
    {0, &CGameData::m_WarriorRating},
    {2, &CGameData::m_LeaderRating},
    {1, &CGameData::m_FairnessRating},
    {3, &CGameData::m_CooperationRating},
};

// Four states stacked down the button image.
void StackedRects(BUTTON_STATE_RECT (&rects)[CButton::kStateCount]) {
    for (int s = 0; s < CButton::kStateCount; ++s) {
        // States 0 to 3 take a quarter each, so state 2 gets 0.5 to 0.75; later states reuse the
        // first quarter.
        const float top = 0.25f * static_cast<float>(s < 4 ? s : 0);
        rects[s] = {0.0f, 1.0f, top, top + 0.25f};
    }
}

}  // namespace

CPriest::CPriest() {
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_Buttons[0].CreateHotspot(m_nX, m_nY);
    m_Text.Create(m_nX, m_nY, 18, 320, 200, kTextLines, 255);
}

CPriest::~CPriest() {
    m_Background.Release();
}

void CPriest::Open(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_Background.Load("data/interface", "Priest.TGA", kWidth, kHeight);
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    StackedRects(rects);
    m_Buttons[0].CreateHotspot(x, y);
    for (int32_t i = 1; i < kButtons; ++i) {
        const ButtonRow& row = kRows[i];
        m_Buttons[i].CreateFromUV(row.width, x, y, row.x, row.y, row.height, row.caption, row.image,
                                  kButtonPush, rects);
    }
    m_Text.Create(x, y, 18, 320, 200, kTextLines, 255);
    // The bar is 18 * 7 = 126 pixels high, and taking off 32 leaves 94 for the last of its
    // lengths.
    m_Scroll.CreateVertical(x, y, 222.0f, 320.0f, 16.0f, 18.0f * kTextLines, 16.0f, 16.0f, 0.0f,
                            16.0f, 16.0f, 18.0f * kTextLines - 32.0f,
                            StripScrollBarImages("Common/scrollbar3.tga"), 4.0f, 4.0f, 1);
    m_Scroll.SetRange(static_cast<float>(kTextLines), 0.0f);
}

void CPriest::UpdateHover() {
    const int32_t mx = MouseX(), my = MouseY();
    const bool overWindow =
        mx >= m_nX && mx <= m_nX + m_nWidth && my >= m_nY && my <= m_nY + m_nHeight;
    // The conditional binds looser than ||, so either test gives 1. Hovering the box counts even
    // where it lies outside the window.
    m_bHover = overWindow || (m_pConfirm && m_pConfirm->m_bHover != 0) ? 1 : 0;
}

void CPriest::ShowEvaluation() {
    for (int32_t t = 0; t < kTabs; ++t) {
        m_Buttons[t + 1].m_bSelected = t == m_nTab ? 1 : 0;
    }
    m_Title = kRows[m_nTab + 1].caption;
    CGameData& game = g_GameData;
    const TabSource& source = kTabSources[m_nTab];
    m_Text.Clear();
    // With no text for the rating the cleared view stays empty. The scroll range is set after
    // SetText because it needs the new line count.
    if (const char* text = game.m_NpcFile.GetEvaluationText(source.table, game.*source.rating,
                                                            game.m_CharCountry)) {
        m_Text.SetText(text);
    }
    m_Scroll.SetRange(static_cast<float>(kTextLines), static_cast<float>(m_Text.m_nLineCount));
    // Without this reset every later Update of the shown window would fill the text again.
    game.m_NpcServiceFlag = 0;
}

void CPriest::ChooseTab(int32_t tab) {
    if (g_GameData.m_Money < static_cast<uint32_t>(kMinimumMoney)) {
        return;
    }
    // Stored before the request because ShowEvaluation reads it later. The title and the selected
    // button change only there, so cancelling leaves them as they were.
    m_nTab = tab;
    if (IsInterfaceConfirmationOn("SHOW_MESSAGE_PRIEST")) {
        m_pConfirm = std::make_unique<CMessage>();
        m_pConfirm->Open(kConfirmType);
    } else {
        SendPriest_Op0F02();
    }
}

int CPriest::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    const int32_t mx = MouseX(), my = MouseY();
    if (FreshLeftPress() && mx >= m_nX + 226 && mx <= m_nX + 243 && my >= m_nY + 9 &&
        my <= m_nY + 27) {
        g_GameData.m_UIMode = 0;
        PlayInterfaceSound(kSoundIdWindow);
        return 1;
    }
    UpdateHover();
    if (g_GameData.m_NpcServiceFlag == 1) {
        ShowEvaluation();
    }
    // While the box exists the text, scroll bar and buttons get no input. An answer below kBoxOk
    // keeps it open, and one above closes it without sending.
    if (m_pConfirm) {
        const int answer = m_pConfirm->Update();
        if (answer == kBoxOk) {
            SendPriest_Op0F02();
            m_pConfirm.reset();
        } else if (answer > kBoxOk) {
            m_pConfirm.reset();
        }
        return 0;
    }
    m_Text.Update(m_nX, m_nY);
    if (m_Scroll.Update(m_nX, m_nY) != 0) {
        return kScrollTaken;
    }
    int32_t clicked = -1;
    // There is no break, so each button gets its update; if several report a click, the last one
    // counts.
    for (int32_t i = 0; i < kButtons; ++i) {
        if (m_Buttons[i].Update(m_nX, m_nY) != 0) {
            clicked = i;
        }
    }
    if (clicked == 0 || clicked == 5 || clicked == 6) {
        return 1;
    }
    if (clicked >= 1 && clicked <= kTabs) {
        ChooseTab(clicked - 1);
    }
    return 0;
}

void CPriest::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Background.Draw(m_nX, m_nY);
    for (CButton& button : m_Buttons) {
        button.Draw();
    }
    if (!m_Title.empty()) {
        CRenderDevice::Get().DrawTextRGB(m_nX + 18, m_nY + 292, 255, 255, 255, "%s",
                                         m_Title.c_str());
    }
    m_Text.m_nFirstLine = static_cast<int32_t>(m_Scroll.m_fPosition);
    m_Text.Draw(m_nX, m_nY, 0);
    if (m_pConfirm) {
        m_pConfirm->Draw();
    }
    m_Scroll.Draw(m_nX, m_nY);
}
