#pragma once
// CEnchantHelpUI: the picture help page (window 30) beside the three enchant windows: the
// lapisian upgrade (kind 0), the lapis combination (1) and the remodeling (2). Each opening
// rebuilds the page centred on the screen; the inventory then places it left of its enchant
// window. A check box hides the page of a kind for good; the choice is kept per kind in CONFIG.INI
// ([USER] HIDE_ENCHANTHELP_RAPISIAN, _GEM, _ITEMREMODELING) and written when the page closes.
// Only the lapis combination's picture is taller than the viewport and scrolls.

#include <cstdint>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/window.h"
#include "ui/item/inventory_links.h"

inline constexpr int32_t kEnchantHelpKinds = 3;
// The hide flags of the three kinds (1 hidden), read and written by the help window alone.
extern uint8_t EnchantHelpHidden[kEnchantHelpKinds];

class CEnchantHelpUI : public CWindow, public IEnchantHelpWindow {
public:
    static constexpr int32_t kWidth = 512;
    static constexpr int32_t kHeight = 485;
    static constexpr int32_t kViewX = 16, kViewY = 45, kViewWidth = 512, kViewHeight = 400;
    static constexpr int32_t kCloseKeyBinding = 19;

    CEnchantHelpUI();
    ~CEnchantHelpUI() override;

    // Rebuilds the page of the kind (0..2) and shows it unless the player hid that kind.
    void Open(int32_t kind);
    void OpenPage(int32_t page) override { Open(page); }
    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;
    // Releases the textures, then keeps the hide flag.
    void OnClose();
    // Closes the page as its close button does.
    void Close();

    // The help picture's height (512, or 1024 for the lapis combination).
    int32_t PictureHeight() const { return m_nPictureHeight; }

    CSpriteImage m_Background;
    CSpriteImage m_Picture;
    int32_t m_nPictureHeight = 512;
    CButton m_Close;
    CScrollBar m_ScrollBar;
    int32_t m_nKind = 0;
    CButton m_HideCheck;
    CSpriteList m_Titles;

private:
    void Setup();
    void LoadPicture();
    void DrawPicture() const;
    void ReleaseTextures();
};
