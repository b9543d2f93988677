#pragma once
// CSheetOption_Help: the option window's page "OptionSub_Help": illustrated help in six
// categories, each with one or more sub-pages; every sub-page is a picture in the player's
// language, the first category's taller ones scrolled through a 200-px viewport.

#include <array>
#include <cstdint>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/quest/option_page.h"

class CSheetOption_Help : public COptionPage {
public:
    static constexpr int32_t kWidth = 456;
    static constexpr int32_t kHeight = 450;
    static constexpr int kCategoryCount = 6;
    static constexpr int kButtonCount = 20;
    // Button indices.
    static constexpr int kOk = 0, kCancel = 1, kFirstCategory = 4, kFirstSubPage = 10,
                         kClose = 19;
    static constexpr int32_t kViewX = 19, kViewY = 156, kViewWidth = 512, kViewHeight = 200;

    CSheetOption_Help();
    ~CSheetOption_Help() override;

    void Build() override;
    void ReleaseResources() override;
    int Update() override;
    void Draw() override;

    void SelectCategory(int32_t category);
    void LoadPageImage();
    int32_t GetContentHeight() const;
    // How many sub-pages the category has (0 for any other number).
    static int32_t SubPageCount(int32_t category);

    CSpriteList m_Background;
    std::array<CSpriteImage, 5> m_Pictures;
    std::array<CButton, kButtonCount> m_Buttons;
    CScrollBar m_ScrollBar;
    int32_t m_nCategory = 0;
    int32_t m_nSubPage = 0;

private:
    void ResetScroll();
    void DrawPicture() const;
};
