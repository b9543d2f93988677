/*
 * Runs a picture page whose kind picks the title, the picture and the stored hide flag. Open sets
 * m_nKind first, because Setup, LoadPicture and LoadSettings all read it; the window is shown only
 * if the loaded flag is clear. While it is shown, Update takes the close key, the buttons and
 * scrolling, and Draw turns the scroll position into the visible rows. Closing releases the
 * textures and writes the flag back to the INI file, so a reopened page has to go through Open
 * again.
 */
#include "ui/item/enchant_help.h"

#include <algorithm>
#include <string>

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/settings/country.h"
#include "app/settings/settings.h"
#include "platform/core/ini_file.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/item_mix_slot.h"

// LoadSettings overwrites a kind's flag on every opening that gets that far, so a change made in
// memory survives only once SaveSettings has written it.
uint8_t EnchantHelpHidden[kEnchantHelpKinds] = {};

namespace {

constexpr const char* kFolder = "data/interface/EnchantHelpUI";
constexpr const char* kSection = "USER";
constexpr int32_t kCloseX = 482, kCloseY = 9, kCloseSize = 22;
constexpr int32_t kCheckX = 485, kCheckY = 452, kCheckSize = 16;
constexpr float kBarX = 488, kBarY = 43, kBarWidth = 13, kBarHeight = 398, kBarArrow = 19;
constexpr int32_t kBarStep = 5;
constexpr int32_t kScrollingKind = 1;
constexpr float kScrollRange = 400.0f;
constexpr int32_t kTallPicture = 1024, kPicture = 512;
constexpr int32_t kTitleX = 129, kTitleY = 8, kCaptionX = 228, kCaptionY = 444;

struct HelpKind {
    const char* title;
    const char* picture;
    const char* hideKey;
};
// The position in this table is the kind number passed to Open, so the order must stay in step
// with the callers' 0, 1 and 2.
constexpr HelpKind kKinds[kEnchantHelpKinds] = {
    {"EnchantHelpUI/rapisian_help_Text_MainTitle", "rapisian_help_image01",
     "HIDE_ENCHANTHELP_RAPISIAN"},
    {"EnchantHelpUI/rapis_help_Text_MainTitle", "rapisian_help_image02", "HIDE_ENCHANTHELP_GEM"},
    {"EnchantHelpUI/Remake3_help_Text_MainTitle", "rapisian_help_image03",
     "HIDE_ENCHANTHELP_ITEMREMODELING"},
};

bool ValidKind(int32_t kind) {
    return kind >= 0 && kind < kEnchantHelpKinds;
}

}  // namespace

CEnchantHelpUI::CEnchantHelpUI() {
    m_bShown = 0;
    Setup();
}

CEnchantHelpUI::~CEnchantHelpUI() {
    ReleaseTextures();
}

// Runs from the constructor and again on each valid Open. LoadPicture is called from here, so
// m_nKind must already hold the wanted kind.
void CEnchantHelpUI::Setup() {
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_Background.Load(kFolder, "rapisian_help.tga", kPicture, kPicture);
    // Three states side by side: normal, mouse over, pressed.
    BUTTON_STATE_RECT closeRects[CButton::kStateCount] = {{0.0f, 0.25f, 0.0f, 1.0f},
                                                          {0.25f, 0.5f, 0.0f, 1.0f},
                                                          {0.5f, 0.75f, 0.0f, 1.0f},
                                                          {0.5f, 0.75f, 0.0f, 1.0f},
                                                          {0.0f, 0.25f, 0.0f, 1.0f}};
    m_Close.CreateFromUV(kCloseSize, m_nX, m_nY, kCloseX, kCloseY, kCloseSize, nullptr,
                         "talk1_close_button.tga", kButtonPush, closeRects);
    // The mark shows only while checked.
    BUTTON_STATE_RECT checkRects[CButton::kStateCount];
    for (int s = 0; s < CButton::kStateCount; ++s) {
        checkRects[s] =
            (s == 2 || s == 3) ? BUTTON_STATE_RECT{0, 1, 0, 1} : BUTTON_STATE_RECT{0, 0, 0, 0};
    }
    m_HideCheck.CreateFromUV(kCheckSize, m_nX, m_nY, kCheckX, kCheckY, kCheckSize, nullptr,
                             "chat_check.tga", kButtonToggle, checkRects);
    // The arrows take 19 pixels at each end, which leaves 398 - 2 * 19 = 360 for the track between
    // them.
    m_ScrollBar.CreateVertical(m_nX, m_nY, kBarX, kBarY, kBarWidth, kBarHeight, kBarArrow,
                               kBarArrow, 0.0f, kBarArrow, kBarWidth, kBarHeight - 2 * kBarArrow,
                               StripScrollBarImages("scrollbar.tga"), 32.0f, 19.0f, 1);
    m_ScrollBar.m_nArrowStep = kBarStep;
    LoadPicture();
    m_ScrollBar.m_fPosition = 0.0f;
    // The controls above were created with the previous position; Update and Draw hand them the
    // current m_nX and m_nY each time. On a 1024 x 768 screen the page lands at 512 - 256 = 256
    // and 384 - 242 = 142.
    m_nX = g_nScreenWidth / 2 - kWidth / 2;
    m_nY = g_nScreenHeight / 2 - kHeight / 2;
    if (CWindowManager* windows = WindowManager()) {
        windows->BringToFront(this);
    }
}

// The scroll range and the picture height depend on the same test and must change together,
// because DrawPicture divides rows by m_nPictureHeight to get its texture coordinates.
void CEnchantHelpUI::LoadPicture() {
    const bool tall = m_nKind == kScrollingKind;
    m_ScrollBar.SetRangeAndThumb(-1.0f, tall ? kScrollRange : 0.0f, 0.0f);
    m_nPictureHeight = tall ? kTallPicture : kPicture;
    // An unknown kind falls back to entry 0, which keeps the table index in range.
    const int32_t kind = ValidKind(m_nKind) ? m_nKind : 0;
    const std::string file = AppendCountrySuffix(kKinds[kind].picture, ".tga");
    m_Picture.Load(kFolder, file.c_str(), kPicture, m_nPictureHeight);
}

void CEnchantHelpUI::Open(int32_t kind) {
    // A kind outside the table hides the window but leaves m_nKind and the loaded page untouched.
    if (!ValidKind(kind)) {
        m_bShown = 0;
        return;
    }
    m_nKind = kind;
    Setup();
    LoadSettings();
    // The flag is tested only after LoadSettings has refreshed it from the file, so the stored
    // choice decides and not the one left in memory.
    if (EnchantHelpHidden[kind] != 0) {
        m_bShown = 0;
        return;
    }
    // The list survives from one opening to the next when the page was not closed in between;
    // without the clear the titles would pile up.
    m_Titles.Clear();
    m_Titles.Add(kKinds[kind].title, kTitleX, kTitleY, 1);
    m_Titles.Add("EnchantHelpUI/rapisian_help_Text_01", kCaptionX, kCaptionY, 1);
    m_bShown = 1;
}

void CEnchantHelpUI::LoadSettings() {
    if (!ValidKind(m_nKind)) {
        return;
    }
    // A key that was never written reads as the empty default, which leaves the page visible.
    const std::string value =
        plat::IniReadString(g_Settings.ConfigIniPath, kSection, kKinds[m_nKind].hideKey, "");
    // Only an exact "FALSE" shows the page; any other stored value hides it.
    const uint8_t hidden = !value.empty() && value != "FALSE" ? 1 : 0;
    EnchantHelpHidden[m_nKind] = hidden;
    // The check box starts in the stored state, so the player's next click toggles from there.
    m_HideCheck.m_nPressState = hidden;
}

// Writes the current kind's key alone; the other two keep what the file holds.
void CEnchantHelpUI::SaveSettings() {
    if (!ValidKind(m_nKind)) {
        return;
    }
    plat::IniWriteString(g_Settings.ConfigIniPath, kSection, kKinds[m_nKind].hideKey,
                         EnchantHelpHidden[m_nKind] != 0 ? "TRUE" : "FALSE");
}

// Runs on closing and again in the destructor, so everything called here has to cope with textures
// that are already released.
void CEnchantHelpUI::ReleaseTextures() {
    m_Background.Release();
    m_Picture.Release();
    m_Close.ReleaseTextures();
    m_HideCheck.ReleaseTextures();
    m_ScrollBar.m_Decrement.ReleaseTextures();
    m_ScrollBar.m_Increment.ReleaseTextures();
    m_ScrollBar.m_Thumb.ReleaseTextures();
    m_Titles.Clear();
}

void CEnchantHelpUI::OnClose() {
    ReleaseTextures();
    SaveSettings();
}

// Update and Draw return at once when m_bShown is 0, which keeps them off the textures released by
// OnClose.
void CEnchantHelpUI::Close() {
    m_bShown = 0;
    OnClose();
}

int CEnchantHelpUI::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    const bool closeKey =
        IsKeyPressed(g_Input.m_pKeyboard, g_Settings.OPTION.KEY[kCloseKeyBinding]);
    if (closeKey || m_Close.Update(m_nX, m_nY) != 0) {
        Close();
        return 1;
    }
    // The box is updated only in the frame of the press, and its state is copied only when the
    // press hit it. The new flag stays in memory until the page closes.
    if (g_Input.m_nLButton == kButtonPressed) {
        m_HideCheck.Update(m_nX, m_nY);
        if (m_HideCheck.HitTest(0) != 0 && ValidKind(m_nKind)) {
            EnchantHelpHidden[m_nKind] = m_HideCheck.m_nPressState == 1 ? 1 : 0;
        }
    }
    m_ScrollBar.SetWheelArea(kViewX, 130, 425, 234, 7.8f, 0);
    // Returning 1 reports the input as used. A window drag is tried only when the scroll bar did
    // not take the mouse, so moving the thumb does not move the page.
    if (m_ScrollBar.Update(m_nX, m_nY) != 0) {
        return 1;
    }
    return ProcessDrag() != 0 ? 1 : 0;
}

void CEnchantHelpUI::Draw() {
    if (m_bShown == 0) {
        return;
    }
    if (m_Background.IsLoaded()) {
        m_Background.Draw(m_nX, m_nY);
    }
    m_Close.DrawAt(m_nX, m_nY);
    m_HideCheck.DrawAt(m_nX, m_nY);
    m_ScrollBar.Draw(m_nX, m_nY);
    DrawPicture();
    m_Titles.Draw(m_nX, m_nY);
}

void CEnchantHelpUI::DrawPicture() const {
    if (!m_Picture.IsLoaded() || m_nPictureHeight <= 0) {
        return;
    }
    const int32_t height = m_nPictureHeight;
    // The clamp keeps p on an existing row, so upper below is at least 1.
    const int32_t p = std::clamp(static_cast<int32_t>(m_ScrollBar.m_fPosition), 0, height - 1);
    const auto x = static_cast<float>(m_nX + kViewX), y = static_cast<float>(m_nY + kViewY);
    const auto h = static_cast<float>(height);
    // Rows p.. at their natural scale; what the picture lacks below continues from its top.
    const int32_t upper = std::min(kViewHeight, height - p);
    m_Picture.DrawRegion(x, y, kViewWidth, static_cast<float>(upper), 0.0f, 1.0f,
                         static_cast<float>(p) / h, static_cast<float>(p + upper) / h, 0xFFFFFFFF);
    // With 512 rows and p = 200, upper is min(400, 312) = 312 and lower is 88, so rows 200 to 511
    // are followed by rows 0 to 87. With 1024 rows and p = 400, upper is 400 and nothing wraps.
    const int32_t lower = kViewHeight - upper;
    if (lower > 0) {
        m_Picture.DrawRegion(x, y + static_cast<float>(upper), kViewWidth,
                             static_cast<float>(lower), 0.0f, 1.0f, 0.0f,
                             static_cast<float>(lower) / h, 0xFFFFFFFF);
    }
}
