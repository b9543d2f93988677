/*
 * Builds, updates and draws the tabbed option page and converts between the settings block and its
 * controls. Build creates the controls and then fills them through LoadFromSettings; from there on
 * the page edits working copies, and g_Settings takes them when OK calls Apply. Each frame Update
 * offers the input to one group of controls after another and stops at the first that uses it,
 * while Draw shows only the controls of the current tab. Closing goes through Apply or Revert and
 * then ReleaseResources, which hides the page until the next Build.
 */
#include "ui/quest/system_option_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/input_focus.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/quest/system_option_controls.h"

namespace {

// The id is an index into kSizes, not the row number, because the list is ordered for reading and
// the ids are not. Row 1, for example, has id 8, and kSizes[8] is 1152 x 864.
struct ResolutionRow {
    int32_t id;
    const char* name;
};
// The list's rows; the 14th is blank (size id 0).
constexpr ResolutionRow kResolutionRows[13] = {
    {1, "1024x768"},  {8, "1152X864"},   {6, "1280x720"},  {12, "1280X800"}, {9, "1280X960"},
    {2, "1280x1024"}, {3, "1360x768"},   {7, "1600x900"},  {10, "1600X1200"},
    {5, "1680x1050"}, {13, "1600X1024"}, {11, "1920X1080"}, {4, "1920x1200"}};

struct SizeRow {
    int32_t width, height;
};
// The position in this array is the size id, so reordering it would break kResolutionRows and the
// fallback id 1 (1024 x 768) used by this page.
constexpr SizeRow kSizes[14] = {{800, 600},   {1024, 768},  {1280, 1024}, {1360, 768},
                                {1920, 1200}, {1680, 1050}, {1280, 720},  {1600, 900},
                                {1152, 864},  {1280, 960},  {1600, 1200}, {1920, 1080},
                                {1280, 800},  {1600, 1024}};

struct TabImage {
    const char* name;
    int32_t x, y;
};
// Indexed by tab number. The background comes first in each list and the captions follow, with
// positions relative to the page's corner.
const std::vector<TabImage> kTabImages[SheetSystemOption::kTabCount] = {
    {{"Option/graphic", 0, 0}, {"Option/text/MainTitle", 127, 9},
     {"Option/text/graphic01", 121, 50}, {"Option/text/graphic02", 121, 356},
     {"Option/text/graphic03", 337, 369}, {"Option/text/graphic04", 134, 524}},
    {{"Option/sound", 0, 0}, {"Option/text/MainTitle", 127, 9},
     {"Option/text/sound01", 121, 51}, {"Option/text/sound02", 145, 84},
     {"Option/text/sound03", 121, 265}, {"Option/text/sound04", 164, 303},
     {"Option/text/sound05", 336, 303}, {"Option/text/sound06", 164, 328}},
    {{"Option/user", 0, 0}, {"Option/text/MainTitle", 127, 9},
     {"Option/text/user01", 121, 51}, {"Option/text/user02", 163, 84},
     {"Option/text/user03", 276, 84}, {"Option/text/user04", 389, 84},
     {"Option/text/user05", 143, 114}, {"Option/text/user06", 121, 182},
     {"Option/text/user07", 163, 207}, {"Option/text/user08", 121, 281},
     {"Option/text/user09", 163, 318}, {"Option/text/user10", 276, 318},
     {"Option/text/user11", 389, 318}},
    {{"Option/key", 0, 0}, {"Option/text/MainTitle", 127, 9}, {"Option/text/key01", 94, 69},
     {"Option/text/key02", 267, 69}, {"Option/text/key03", 94, 325},
     {"Option/text/key04", 267, 325}},
    {{"Option/plus_key", 0, 0}, {"Option/text/MainTitle", 127, 9},
     {"Option/text/plus_key01", 64, 50}, {"Option/text/plus_key02", 257, 50}},
};

SCROLL_BAR_IMAGES SliderImages() {
    return SliderThumbImages("option/graphic_slider.tga");
}

constexpr int32_t kSliderX = 138;
constexpr int32_t kSliderLength = 307;
constexpr int32_t kThumb = 16;

}  // namespace

bool SizeOfResolutionId(int32_t id, int32_t& width, int32_t& height) {
    if (id < 0 || id >= 14) {
        return false;
    }
    width = kSizes[id].width;
    height = kSizes[id].height;
    return true;
}

// The reverse of SizeOfResolutionId: 1280 x 720 gives 6. Both numbers must match exactly; a free
// window size such as 1000 x 700 gives -1, and callers have to handle that.
int32_t ResolutionIdOfSize(int32_t width, int32_t height) {
    for (int32_t id = 0; id < 14; ++id) {
        if (kSizes[id].width == width && kSizes[id].height == height) {
            return id;
        }
    }
    return -1;
}

SheetSystemOption::SheetSystemOption() {
    m_strName = "OptionSub_SystemOption";
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_bShown = 0;
}

SheetSystemOption::~SheetSystemOption() {
    for (CSpriteList& list : m_Images) {
        list.Clear();
    }
}

// Creates every control anew and then loads the values, so each showing starts from the saved
// settings. The order matters: key defaults and controls must exist before LoadFromSettings uses
// them. m_nTab is not touched, so the page reopens on the tab last shown.
void SheetSystemOption::Build() {
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_nX = 0;
    m_nY = 0;
    LoadKeyDefaults();
    for (int tab = 0; tab < kTabCount; ++tab) {
        CSpriteList& list = m_Images[static_cast<size_t>(tab)];
        list.Clear();
        for (const TabImage& image : kTabImages[tab]) {
            list.Add(image.name, image.x, image.y, 0);
        }
    }
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    OptionButtonRows(rects);
    m_Close.CreateFromUV(22, m_nX, m_nY, 477, 9, 22, nullptr, "Common/button/close.tga",
                         kButtonPush, rects);
    m_Arrow.CreateFromUV(20, m_nX, m_nY, 265, 85, 20, nullptr, "Common/button/downarrow.tga",
                         kButtonPush, rects);
    // The buttons stand 32 pixels apart, from y = 57 for tab 0 to y = 185 for tab 4, and their
    // captions are consecutive messages starting at 12146.
    for (int k = 0; k < kTabCount; ++k) {
        CButton& tab = m_TabButtons[static_cast<size_t>(k)];
        tab.CreateFromUV(128, m_nX, m_nY, 14, 57 + 32 * k, 27, GetMsg(12146 + k),
                         "option/tab_button.tga", kButtonPushStates, rects);
    }
    // The two sets differ only in height on the page; ButtonSet picks the one for the current tab,
    // and only that one is updated and drawn.
    for (int set = 0; set < 2; ++set) {
        const int32_t y = set == 0 ? 569 : 469;
        m_Ok[set].CreateDesign(28, 354, y, 67, GetMsg(12004), 0);
        m_Cancel[set].CreateDesign(28, 427, y, 67, GetMsg(12005), 0);
        m_Default[set].CreateDesign(28, 121, y, 91, GetMsg(12090), 0);
    }
    BUTTON_STATE_RECT checkRects[CButton::kStateCount];
    for (int s = 0; s < CButton::kStateCount; ++s) {
        // The check image holds two pictures side by side. Every state starts with the first half,
        // then states 1 and 2 are switched to the second.
        checkRects[s] = {0.0f, 0.5f, 0.0f, 1.0f};
    }
    checkRects[1] = checkRects[2] = {0.5f, 1.0f, 0.0f, 1.0f};
    for (int i = 0; i < kCheckCount; ++i) {
        const OptionCheck& check = OptionCheckAt(i);
        m_Checks[static_cast<size_t>(i)].CreateFromUV(16, m_nX, m_nY, check.x, check.y, 16,
                                                      nullptr, "Chat/chat_check.tga",
                                                      kButtonToggle, checkRects);
    }
    const SCROLL_BAR_IMAGES images = SliderImages();
    for (int i = 0; i < kSliderCount; ++i) {
        CScrollBar& slider = m_Sliders[static_cast<size_t>(i)];
        const OptionSliderSpec& spec = OptionSliderAt(i);
        slider.CreateHorizontal(m_nX, m_nY, kSliderX, static_cast<float>(spec.y),
                                static_cast<float>(kSliderLength), kThumb, 0, 0, 0, 0,
                                static_cast<float>(kSliderLength), kThumb, images, 0, 0);
        slider.m_bHideArrows = 1;
        // The range is the slider's highest level, so m_fPosition counts in levels rather than
        // pixels, which is what SliderValue and SetSliderValue rely on.
        slider.SetRangeAndThumb(kThumb, static_cast<float>(spec.maximum), 0.0f);
    }
    LoadFromSettings();
    for (int row = 0; row < kResolutionCount; ++row) {
        ResolutionEntry& entry = m_Resolutions[static_cast<size_t>(row)];
        // Cleared first, so that the last row, which has no entry in kResolutionRows, ends up with
        // id 0 and an empty name.
        entry = ResolutionEntry{};
        if (row < 13) {
            entry.id = kResolutionRows[row].id;
            std::snprintf(entry.name, sizeof entry.name, "%s", kResolutionRows[row].name);
        }
    }
    // A box left from the last showing belongs to a capture that is over.
    m_pMessage.reset();
    // Closes the resolution list and drops any key capture still marked from the last showing.
    m_Flags = 0;
    m_bShown = 1;
    Update();
}

// Refreshes all tabs at once, not just the shown one. It sets working values and controls directly
// and triggers no preview, since the saved values are taken to be in effect already.
void SheetSystemOption::LoadFromSettings() {
    const VideoSettings& video = g_Settings.VIDEO;
    const int32_t id = ResolutionIdOfSize(video.SIZE_X, video.SIZE_Y);
    // A window size that is not in the table is shown as id 1, 1024 x 768.
    m_nResolutionId = id < 0 ? 1 : id;
    m_nHighlightId = m_nResolutionId;
    m_nGlowLevel = video.GLOW_LEVEL;
    m_nGamma = video.GAMMA;
    m_nTexture = video.TEXTURE;
    m_nRange = video.RANGE;
    // The setting is a fraction and the slider counts fifths, so 0.6 becomes 3. The cast drops any
    // remainder: 0.5 gives 2.
    m_nReduceEffect = static_cast<int32_t>(video.REDUCEEFF * 5.0f);
    m_nVolBgm = g_Settings.SOUND.VOL_BGM;
    m_nVolEffect = g_Settings.SOUND.VOL_EFFECT;
    m_nVolWorld = g_Settings.SOUND.VOL_WORLD;
    m_nMouseSensitivity = g_Settings.USER.MOUSE_SENSITIVITY;
    // The order must match the Slider enum, because the loop below uses the position as the slider
    // index.
    const int32_t values[kSliderCount] = {m_nGlowLevel, m_nGamma,  m_nTexture,
                                          m_nRange,     m_nReduceEffect, m_nVolBgm,
                                          m_nVolEffect, m_nVolWorld, m_nMouseSensitivity};
    for (int i = 0; i < kSliderCount; ++i) {
        SetSliderValue(i, values[i]);
    }
    for (int i = 0; i < kCheckCount; ++i) {
        SetChecked(i, OptionCheckAt(i).value(g_Settings) != 0);
    }
    for (int slot = 0; slot < kAddKeyBindingCount; ++slot) {
        m_AddKeyCodes[static_cast<size_t>(slot)] = g_Settings.OPTION.ADD_KEY[slot];
        m_AddKeyNameIndex[static_cast<size_t>(slot)] = FindKeyName(g_Settings.OPTION.ADD_KEY[slot]);
    }
    for (int slot = 0; slot < kKeyBindingCount; ++slot) {
        int32_t code = g_Settings.OPTION.KEY[slot];
        // A "C" or a code no keyboard record holds takes the slot's default.
        if (code == kKeyCodeC || code < 0 || code > 255) {
            // Only the working copy is corrected here; the settings and CONFIG.INI get the
            // replacement when Save runs.
            code = m_KeyDefaults[static_cast<size_t>(slot)];
        }
        m_KeyCodes[static_cast<size_t>(slot)] = code;
        m_KeyNameIndex[static_cast<size_t>(slot)] = FindKeyName(code);
    }
}

// The bar's position is a float while it is dragged. It is rounded to the nearest level and held
// within the slider's range, so 1.6 reads as 2.
int32_t SheetSystemOption::SliderValue(int slider) const {
    const CScrollBar& bar = m_Sliders[static_cast<size_t>(slider)];
    const auto value = static_cast<int32_t>(std::lround(bar.m_fPosition));
    return std::clamp(value, 0, OptionSliderAt(slider).maximum);
}

// Moves the thumb only. The working value and the preview are left alone, so a caller that changes
// a level must set those too, as ResetTab does.
void SheetSystemOption::SetSliderValue(int slider, int32_t value) {
    CScrollBar& bar = m_Sliders[static_cast<size_t>(slider)];
    bar.m_fPosition = static_cast<float>(std::clamp(value, 0, OptionSliderAt(slider).maximum));
}

// The toggle button's press state is the only working copy of a check; Save reads it from here.
bool SheetSystemOption::IsChecked(int check) const {
    return m_Checks[static_cast<size_t>(check)].m_nPressState == 1;
}

void SheetSystemOption::SetChecked(int check, bool on) {
    m_Checks[static_cast<size_t>(check)].m_nPressState = on ? 1 : 0;
}

// Frees the textures and hides the page, but keeps the working values in memory. Update and Draw
// return at once until Build has run again.
void SheetSystemOption::ReleaseResources() {
    for (CSpriteList& list : m_Images) {
        list.Clear();
    }
    m_Close.ReleaseTextures();
    m_Arrow.ReleaseTextures();
    for (CButton& button : m_TabButtons) {
        button.ReleaseTextures();
    }
    for (int set = 0; set < 2; ++set) {
        m_Ok[set].ReleaseTextures();
        m_Cancel[set].ReleaseTextures();
        m_Default[set].ReleaseTextures();
    }
    for (CButton& check : m_Checks) {
        check.ReleaseTextures();
    }
    for (CScrollBar& slider : m_Sliders) {
        slider.m_Decrement.ReleaseTextures();
        slider.m_Increment.ReleaseTextures();
        slider.m_Thumb.ReleaseTextures();
    }
    m_bShown = 0;
}

// Returns 1 when the page used the input. The resolution list and the key slots come first,
// because the open list lies over other controls and a capture must get its key before anything
// else does.
int SheetSystemOption::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    m_bConsumed = 0;
    int result = 0;
    if (m_nTab == 0) {
        result = UpdateResolutionList();
    } else if (m_nTab == 3 || m_nTab == 4) {
        result = UpdateKeySlots(m_nTab == 4);
    }
    if (result == 0) {
        result = UpdateSliders();
    }
    // Reached only when nothing above used the input. UpdateKeySlots returns 0 for Esc, so an Esc
    // that ended a capture also arrives here and closes the page.
    if (result == 0 && IsKeyPressed(g_Input.m_pKeyboard, kEscKeyCode)) {
        Revert();
        ReleaseResources();
        result = 1;
    }
    if (result == 0) {
        result = UpdateButtons();
    }
    if (result != 0) {
        m_bConsumed = 1;
        return 1;
    }
    // The refusal box is updated only in frames where no control took the input; a nonzero result
    // means it is finished, and destroying it lets the key capture go on.
    if (m_pMessage && m_pMessage->Update() != 0) {
        m_pMessage.reset();
    }
    if (ProcessDrag() != 0) {
        return 1;
    }
    return m_bConsumed;
}

int SheetSystemOption::UpdateResolutionList() {
    if ((m_Flags & kListOpen) == 0) {
        return 0;
    }
    const int32_t x = MouseX() - m_nX, y = MouseY() - m_nY;
    // Outside the list's rectangle the input is passed on and the list stays open. The bounds are
    // those of the box DrawResolution paints: 84 by 220 from (196, 106).
    if (x < 196 || x > 280 || y < 106 || y > 326) {
        return 0;
    }
    for (int row = 0; row < kResolutionCount; ++row) {
        // Rows are 15 pixels high from y = 111. Row 0 covers 111 to 126 and row 1 covers 126 to
        // 141; the shared edge goes to the upper row because the loop meets it first. The margins
        // above the first row and below the last match none.
        if (y >= 111 + 15 * row && y <= 126 + 15 * row) {
            m_nHighlightId = m_Resolutions[static_cast<size_t>(row)].id;
            if (FreshLeftPress()) {
                // Only the working id changes; the window keeps its size until OK.
                m_nResolutionId = m_nHighlightId;
                m_Flags &= ~kListOpen;
            }
            // Hovering alone counts as used, which keeps the controls beneath the list from
            // reacting.
            return 1;
        }
    }
    return 0;
}

int SheetSystemOption::UpdateSliders() {
    for (int i = 0; i < kSliderCount; ++i) {
        if (OptionSliderAt(i).tab != m_nTab) {
            continue;
        }
        if (m_Sliders[static_cast<size_t>(i)].Update(m_nX, m_nY) == 0) {
            continue;
        }
        // Called whenever the bar reports activity, even if the rounded level is the same;
        // OnSliderChanged filters out those repeats.
        OnSliderChanged(i, SliderValue(i));
        return 1;
    }
    return 0;
}

// Handles at most one control per frame. Everything that closes the page settles the settings
// first, through Apply or Revert, and then releases the resources.
int SheetSystemOption::UpdateButtons() {
    const int set = ButtonSet();
    if (m_Close.Update(m_nX, m_nY) != 0) {
        Revert();
        ReleaseResources();
        return 1;
    }
    for (int k = 0; k < kTabCount; ++k) {
        if (k == m_nTab) {
            continue;
        }
        if (m_TabButtons[static_cast<size_t>(k)].Update(m_nX, m_nY) != 0) {
            // Changing tabs neither saves nor reverts. The working values of the tab being left
            // are kept, and a later OK on any tab saves them as well.
            m_nTab = k;
            for (int other = 0; other < kTabCount; ++other) {
                m_TabButtons[static_cast<size_t>(other)].m_bSelected = other == k ? 1 : 0;
            }
            return 1;
        }
    }
    if (m_Ok[set].Update(m_nX, m_nY) != 0) {
        Apply();
        ReleaseResources();
        return 1;
    }
    if (m_Cancel[set].Update(m_nX, m_nY) != 0) {
        Revert();
        ReleaseResources();
        return 1;
    }
    if (m_Default[set].Update(m_nX, m_nY) != 0) {
        ResetTab();
        return 1;
    }
    if (m_nTab == 0 && m_Arrow.Update(m_nX, m_nY) != 0) {
        if ((m_Flags & kListOpen) == 0) {
            m_Flags |= kListOpen;
            // Opening starts the highlight on the current choice. Closing with the arrow accepts
            // whichever row was highlighted last, just as a click on that row would.
            m_nHighlightId = m_nResolutionId;
        } else {
            m_Flags &= ~kListOpen;
            m_nResolutionId = m_nHighlightId;
        }
        return 1;
    }
    for (int i = 0; i < kCheckCount; ++i) {
        // The button flips its own press state in Update. Checks have no preview, so nothing else
        // happens until Save reads them.
        if (OptionCheckAt(i).tab == m_nTab &&
            m_Checks[static_cast<size_t>(i)].Update(m_nX, m_nY) != 0) {
            return 1;
        }
    }
    // Keeps the current tab marked in frames without a click, which also covers the first frame
    // after Build has recreated the buttons.
    m_TabButtons[static_cast<size_t>(m_nTab)].m_bSelected = 1;
    return 0;
}

void SheetSystemOption::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Images[static_cast<size_t>(m_nTab)].Draw(m_nX, m_nY);
    m_Close.DrawAt(m_nX, m_nY);
    for (int k = 0; k < kTabCount; ++k) {
        CButton& tab = m_TabButtons[static_cast<size_t>(k)];
        if (k == m_nTab) {
            // The current tab is forced into state 2, since UpdateButtons skips its update.
            tab.DrawInState(m_nX, m_nY, 2);
        } else {
            tab.DrawAt(m_nX, m_nY);
        }
    }
    const int set = ButtonSet();
    m_Ok[set].DrawAt(m_nX, m_nY);
    m_Cancel[set].DrawAt(m_nX, m_nY);
    m_Default[set].DrawAt(m_nX, m_nY);
    if (m_nTab == 0) {
        m_Arrow.DrawAt(m_nX, m_nY);
    }
    for (int i = 0; i < kCheckCount; ++i) {
        if (OptionCheckAt(i).tab == m_nTab) {
            m_Checks[static_cast<size_t>(i)].DrawAt(m_nX, m_nY);
        }
    }
    for (int i = 0; i < kSliderCount; ++i) {
        if (OptionSliderAt(i).tab == m_nTab) {
            m_Sliders[static_cast<size_t>(i)].Draw(m_nX, m_nY);
        }
    }
    if (m_nTab == 0) {
        DrawResolution();
    } else if (m_nTab == 3 || m_nTab == 4) {
        DrawKeySlots(m_nTab == 4);
    }
    // Drawn last so that the box lies on top of the page.
    if (m_pMessage) {
        m_pMessage->Draw();
    }
}

void SheetSystemOption::DrawResolution() {
    CRenderDevice& device = CRenderDevice::Get();
    for (const ResolutionEntry& entry : m_Resolutions) {
        if (entry.id == m_nResolutionId) {
            const int32_t width = device.GetTextWidthN(entry.name, static_cast<int>(
                                                                       std::strlen(entry.name)));
            // Right-aligned: the text ends at x = 261 whatever its width.
            device.DrawTextRGB(m_nX + 261 - width, m_nY + 89, 255, 255, 255, "%s", entry.name);
            break;
        }
    }
    if ((m_Flags & kListOpen) == 0) {
        return;
    }
    DrawColorRect(0x80484848, m_nX + 196, m_nY + 106, 84, 220);
    for (int row = 0; row < kResolutionCount; ++row) {
        const ResolutionEntry& entry = m_Resolutions[static_cast<size_t>(row)];
        const bool lit = entry.id == m_nHighlightId;
        // The highlighted row loses its green part and turns magenta; the others are white.
        device.DrawTextRGB(m_nX + 204, m_nY + 111 + 15 * row, 255, lit ? 0 : 255, 255, "%s",
                           entry.name);
    }
}
