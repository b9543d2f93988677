/*
 * Shows one help picture at a time, chosen by category and sub-page, from a fixed table of button
 * places and image names. Build makes the frame, the category buttons and the scroll bar, then
 * opens the first category. From then on Update turns clicks into a new m_nCategory or m_nSubPage,
 * and Draw only reads them. Each change follows one order: set the category and its buttons, set
 * the sub-page, reset the scroll range, load the picture, because the later steps depend on both
 * numbers.
 */
#include "ui/quest/help_page.h"

#include <algorithm>
#include <string>

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/settings/country.h"
#include "tables/text/system_message.h"
#include "ui/quest/key_bindings.h"

namespace {

struct SubPageButton {
    int32_t x, width;
};

// The buttons and pictures run in parallel: index j means the same sub-page in both, so they must
// stay equally long. At most nine fit, the button slots from kFirstSubPage up to kClose.
struct HelpCategory {
    const char* strip;
    // The share of the strip's height that one sub-page button takes: 1/8 means the image is
    // divided into eight bands, even if fewer are used.
    float bandHeight;
    int32_t firstBand;  // the strip's band of the first sub-page
    std::vector<SubPageButton> buttons;
    std::vector<const char*> pictures;
    int32_t pictureHeight;
};

const HelpCategory kCategories[CSheetOption_Help::kCategoryCount] = {
    {"help/text/1_basic_nav", 1.0f / 8, 0,
     {{54, 30}, {95, 27}, {134, 60}, {206, 27}, {248, 60}, {323, 38}, {373, 27}},
     {"1_1_move.tga", "1_2_combat.tga", "1_3_pickup.tga", "1_4_chat_01.tga", "1_5_skill.tga",
      "1_6_quest.tga", "1_7_party.tga"},
     512},
    {"help/text/2_play_nav", 1.0f / 4, 0,
     {{95, 39}, {147, 63}, {222, 65}, {298, 52}},
     {"2_1_levelup.tga", "2_2_useitem.tga", "2_3_rapis.tga", "2_4_trade.tga"},
     256},
    {"help/text/3_interface_nav", 1.0f / 16, 0,
     {{27, 36}, {69, 36}, {112, 37}, {156, 35}, {200, 35}, {243, 38}, {287, 37}, {329, 36},
      {373, 47}},
     {"3_1_mouse.tga", "3_2_keyboard.tga", "3_3_hotkey.tga", "3_4_minimap.tga", "3_5_rader.tga",
      "3_6_stats.tga", "3_7_inventory.tga", "3_8_skill.tga", "3_9_quest.tga"},
     256},
    {"help/text/4_etc_nav", 1.0f / 4, 0, {{192, 62}}, {"4_1_bless.tga"}, 256},
    {"help/text/4_etc_nav", 1.0f / 4, 1, {{192, 62}}, {"5_1_subskill.tga"}, 256},
    {"help/text/4_etc_nav", 1.0f / 4, 2, {{192, 62}}, {"6_1_playmode.tga"}, 256},
};

constexpr int32_t kCategoryX[CSheetOption_Help::kCategoryCount] = {81, 184, 288, 81, 184, 288};
constexpr int32_t kCategoryY[CSheetOption_Help::kCategoryCount] = {63, 63, 63, 91, 91, 91};
constexpr int32_t kSubPageY = 134;

SCROLL_BAR_IMAGES HelpScrollImages() { return CommonScrollBarImages("Common/scrollbar.tga"); }

// The language's picture folder; the folder itself for a language without a country code.
std::string PictureFolder() {
    const std::string code = GetCountryCode();
    return code.empty() ? "data/interface/help/image" : "data/interface/help/image/" + code;
}

}  // namespace

CSheetOption_Help::CSheetOption_Help() {
    m_strName = "OptionSub_Help";
    m_bShown = 0;
}

CSheetOption_Help::~CSheetOption_Help() {
    m_Background.Clear();
}

int32_t CSheetOption_Help::SubPageCount(int32_t category) {
    if (category < 0 || category >= kCategoryCount) {
        return 0;
    }
    return static_cast<int32_t>(kCategories[category].buttons.size());
}

// The scrollable height in pixels. 200 equals the viewport, so categories other than the first get
// a scroll range of 0. In the first, an ordinary page of 400 can scroll by 200 and the chat page
// of 600 by 400.
int32_t CSheetOption_Help::GetContentHeight() const {
    if (m_nCategory != 0) {
        return 200;
    }
    if (m_nSubPage == 3) {
        return 600;
    }
    return m_nSubPage >= 0 && m_nSubPage <= 6 ? 400 : 0;
}

void CSheetOption_Help::Build() {
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_Background.Clear();
    m_Background.Add("Option/help", 0, 0, 0);
    m_Background.Add("Option/text/helpMainTitle", 103, 9, 0);
    m_Background.Add("Option/text/help01", 185, 361, 0);
    m_Buttons[kOk].CreateDesign(28, 268, 397, 67, GetMsg(12004), 0);
    m_Buttons[kCancel].CreateDesign(28, 349, 397, 67, GetMsg(12005), 0);
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    OptionButtonRows(rects);
    for (int k = 0; k < kCategoryCount; ++k) {
        CButton& button = m_Buttons[static_cast<size_t>(kFirstCategory + k)];
        // The six captions are consecutive messages, 12173 to 12178, in the order of kCategories.
        button.CreateFromUV(87, m_nX, m_nY, kCategoryX[k], kCategoryY[k], 22, GetMsg(12173 + k),
                            "help/button/option_help_button.tga", kButtonPushStates, rects);
        button.m_bSelected = k == 0 ? 1 : 0;
    }
    m_Buttons[kClose].CreateFromUV(22, m_nX, m_nY, 426, 9, 22, nullptr, "Common/button/close.tga",
                                   kButtonPush, rects);
    m_ScrollBar.CreateVertical(m_nX, m_nY, 427.0f, 131.0f, 13.0f, 232.0f, 13.0f, 13.0f, 0.0f,
                               13.0f, 13.0f, 206.0f, HelpScrollImages(), 4.0f, 4.0f, 1);
    m_ScrollBar.SetWheelArea(16, 130, 441 - 16, 364 - 130, 7.8f, 0);
    // The category comes first: it sets the table row that the content height and the picture are
    // looked up in.
    SelectCategory(0);
    m_nSubPage = 0;
    ResetScroll();
    LoadPageImage();
    // Must be set before the call below, since Update returns at once while the page is hidden.
    m_bShown = 1;
    Update();
}

// Has to run after every change of category or sub-page. Otherwise the old page's range and
// position would carry over to a picture of another height.
void CSheetOption_Help::ResetScroll() {
    m_ScrollBar.SetRangeAndThumb(-1.0f, static_cast<float>(GetContentHeight() - kViewHeight),
                                 0.0f);
    m_ScrollBar.m_fPosition = 0.0f;
}

// Rebuilds only the sub-page buttons. It leaves m_nSubPage alone, so the caller must set it and
// then reset the scroll and load the picture.
void CSheetOption_Help::SelectCategory(int32_t category) {
    // All nine slots are released, not just those in use, because the new category may have fewer
    // sub-pages than the old one.
    for (int b = kFirstSubPage; b < kClose; ++b) {
        m_Buttons[static_cast<size_t>(b)].ReleaseTextures();
    }
    m_nCategory = std::clamp(category, 0, kCategoryCount - 1);
    const HelpCategory& c = kCategories[m_nCategory];
    const std::string strip = std::string(c.strip) + ".tga";
    for (size_t j = 0; j < c.buttons.size(); ++j) {
        // Sub-page j shows band j of the strip (categories 3..5 share one strip, a band each).
        const float band = static_cast<float>(c.firstBand + static_cast<int32_t>(j));
        BUTTON_STATE_RECT rects[CButton::kStateCount];
        // Every state gets the same band, so the button looks alike in all of them. For the fifth
        // category the band is 1 and the height 1/4, which gives the rows from 0.25 to 0.5 of the
        // image.
        for (BUTTON_STATE_RECT& rect : rects) {
            rect = {0.0f, 1.0f, band * c.bandHeight, (band + 1.0f) * c.bandHeight};
        }
        m_Buttons[kFirstSubPage + j].CreateFromUV(c.buttons[j].width, m_nX, m_nY, c.buttons[j].x,
                                                  kSubPageY, 20, nullptr, strip.c_str(),
                                                  kButtonPush, rects);
    }
}

// Releases the old pictures first, so a sub-page outside the table leaves nothing loaded and
// DrawPicture draws nothing.
void CSheetOption_Help::LoadPageImage() {
    for (CSpriteImage& picture : m_Pictures) {
        picture.Release();
    }
    const HelpCategory& c = kCategories[m_nCategory];
    if (m_nSubPage < 0 || m_nSubPage >= static_cast<int32_t>(c.pictures.size())) {
        return;
    }
    m_Pictures[0].Load(PictureFolder().c_str(), c.pictures[static_cast<size_t>(m_nSubPage)], 512,
                       c.pictureHeight);
    // The chat page is the one that continues in a second picture. That one comes from the common
    // folder and not from the language's own.
    if (m_nCategory == 0 && m_nSubPage == 3) {
        m_Pictures[1].Load("data/interface", "1_4_chat_02.tga", 512, 512);
    }
}

void CSheetOption_Help::ReleaseResources() {
    m_Background.Clear();
    m_ScrollBar.m_Decrement.ReleaseTextures();
    m_ScrollBar.m_Increment.ReleaseTextures();
    m_ScrollBar.m_Thumb.ReleaseTextures();
    for (int b = 0; b < kFirstSubPage; ++b) {
        m_Buttons[static_cast<size_t>(b)].ReleaseTextures();
    }
    for (CSpriteImage& picture : m_Pictures) {
        picture.Release();
    }
    m_Buttons[kClose].ReleaseTextures();
    m_bShown = 0;
}

int CSheetOption_Help::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    // These three only hide the page, while Esc below also releases its images. Both return at
    // once, so no later control sees the same click.
    for (int b : {kCancel, kClose, kOk}) {
        if (m_Buttons[static_cast<size_t>(b)].Update(m_nX, m_nY) != 0) {
            m_bShown = 0;
            return 1;
        }
    }
    if (IsKeyPressed(g_Input.m_pKeyboard, kEscKeyCode)) {
        ReleaseResources();
        return 1;
    }
    for (int k = 0; k < kCategoryCount; ++k) {
        if (m_Buttons[static_cast<size_t>(kFirstCategory + k)].Update(m_nX, m_nY) == 0) {
            continue;
        }
        for (int other = 0; other < kCategoryCount; ++other) {
            m_Buttons[static_cast<size_t>(kFirstCategory + other)].m_bSelected = other == k;
        }
        SelectCategory(k);
        m_nSubPage = 0;
        ResetScroll();
        LoadPageImage();
        break;
    }
    // Runs after the category loop, so a category picked in this frame is already the one whose
    // buttons are tested.
    for (int32_t j = 0; j < SubPageCount(m_nCategory); ++j) {
        if (m_Buttons[static_cast<size_t>(kFirstSubPage + j)].Update(m_nX, m_nY) == 0) {
            continue;
        }
        m_nSubPage = j;
        ResetScroll();
        LoadPageImage();
        break;
    }
    // While the scroll bar takes the mouse, the page itself is not dragged.
    if (m_ScrollBar.Update(m_nX, m_nY) != 0) {
        return 1;
    }
    return ProcessDrag() != 0 ? 1 : 0;
}

void CSheetOption_Help::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Background.Draw(m_nX, m_nY);
    m_Buttons[kOk].DrawAt(m_nX, m_nY);
    m_Buttons[kCancel].DrawAt(m_nX, m_nY);
    for (int k = 0; k < kCategoryCount; ++k) {
        m_Buttons[static_cast<size_t>(kFirstCategory + k)].DrawAt(m_nX, m_nY);
    }
    for (int32_t j = 0; j < SubPageCount(m_nCategory); ++j) {
        m_Buttons[static_cast<size_t>(kFirstSubPage + j)].DrawAt(m_nX, m_nY);
    }
    m_Buttons[kClose].DrawAt(m_nX, m_nY);
    m_ScrollBar.Draw(m_nX, m_nY);
    DrawPicture();
}

// Outside the first category the picture is drawn whole at the viewport's corner, without regard
// to the scroll position.
void CSheetOption_Help::DrawPicture() const {
    const auto x = static_cast<float>(m_nX + kViewX), y = static_cast<float>(m_nY + kViewY);
    if (m_nCategory != 0 || m_nSubPage < 0 || m_nSubPage > 6) {
        if (m_Pictures[0].IsLoaded()) {
            m_Pictures[0].Draw(m_nX + kViewX, m_nY + kViewY);
        }
        return;
    }
    // A 200-px window over the pictures stacked one below the other.
    const int32_t p = std::max(0, static_cast<int32_t>(m_ScrollBar.m_fPosition));
    // Each picture is 512 rows high. At scroll position 400 the first picture gives its rows 400
    // to 511, 112 in all, and the second fills the remaining 88 from its top.
    const size_t first = static_cast<size_t>(p / 512);
    const int32_t row = p % 512;
    const int32_t upper = std::min(kViewHeight, 512 - row);
    if (first < m_Pictures.size() && m_Pictures[first].IsLoaded()) {
        m_Pictures[first].DrawRegion(x, y, kViewWidth, static_cast<float>(upper), 0.0f, 1.0f,
                                     static_cast<float>(row) / 512.0f,
                                     static_cast<float>(row + upper) / 512.0f, 0xFFFFFFFF);
    }
    // Zero unless the window crosses the end of a picture. Pages of 400 rows do not reach that
    // point, since their last visible row is 399.
    const int32_t lower = kViewHeight - upper;
    if (lower > 0 && first + 1 < m_Pictures.size() && m_Pictures[first + 1].IsLoaded()) {
        m_Pictures[first + 1].DrawRegion(x, y + static_cast<float>(upper), kViewWidth,
                                         static_cast<float>(lower), 0.0f, 1.0f, 0.0f,
                                         static_cast<float>(lower) / 512.0f, 0xFFFFFFFF);
    }
}
