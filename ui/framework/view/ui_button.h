#pragma once
// CUI_Button: the push button of the view framework. It draws one texture rectangle (and
// optionally its own image) per mouse state, a disabled look and a selected look held after a
// click, or, in text mode, a nine-slice box cut from a four-column button sheet with a caption
// in a button text style. A click sets `m_bClicked` for the frame (or keeps it, for buttons
// that hold their selected look).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/resources.h"
#include "ui/framework/view/ui_view.h"

// The separate images a button can draw instead of its own.
enum class ButtonImage : int32_t {
    Over = 0,      // mouse over the button
    Held = 1,      // left button held on it
    Disabled = 2,  // the button is disabled
    Selected = 3,  // after a click, while the selected look shows
};

// Caption alignments of a text button.
inline constexpr int32_t kButtonTextLeft = 1;
inline constexpr int32_t kButtonTextCenter = 2;
inline constexpr int32_t kButtonTextRight = 3;

// Texture u of a split inside one column of the four-column button sheet (0.046875 of the
// sheet: 3 pixels of a 64-pixel column), and the vertical cuts of the sheet.
inline constexpr float kButtonSheetBorderU = 0.046875f;
inline constexpr float kButtonSheetBorderTop = 0.1875f;
inline constexpr float kButtonSheetBorderBottom = 0.8125f;
inline constexpr float kButtonSheetColumn = 0.25f;

struct UI_BUTTON_IMAGE {
    plat::gfx::Ref<plat::gfx::ITexture> texture;
    int32_t width = 0;
    int32_t height = 0;
    std::string name;
    std::string path;
};

class CUI_Button : public CUI_View {
public:
    static constexpr int kStateCount = 5;  // mouse states 0..4 have their own rectangles

    explicit CUI_Button(const UI_RECT& area, const UI_UV& present = UI_UV{},
                        const char* name = nullptr);
    // The view's image loaded from directory/file.
    CUI_Button(const UI_RECT& area, const char* directory, const char* file, const char* name);
    ~CUI_Button() override;

    // The present rectangle and all five state rectangles.
    void SetArea(const UI_UV& rect) override;
    int32_t ProcessInput(uint8_t reset) override;
    void Draw(CUI_Renderer* renderer, float depth) override;
    // The colour (alpha forced to 0xFF) becomes the view colour and state colour 0.
    void SetColor(uint32_t color) override;

    using CUI_View::SetImage;
    // Text mode: the image is drawn as a nine-slice box, the caption is the message's text. The
    // nine-slice centre is preset for the standard button sheet.
    void SetImage(const char* directory, const char* file, int32_t textStyleKind, int32_t messageId,
                  int32_t alignment, const UI_RECT& textArea);
    // Text mode with a caption of its own (copied), centred.
    void SetImageText(const char* directory, const char* file, int32_t textStyleKind,
                      const char* caption, const UI_RECT& textArea);

    // The script keywords map onto these: "OVER" state 4, "CLICK" 1, "CLICKED" 2, "ONPRESS" 3,
    // "ENABLE" the disabled look, "SELECTED" the selected look; images alike ("OVER" Over,
    // "ONPRESS" Held, "ENABLE" Disabled, "SELECTED" Selected).
    // Texture rectangle of mouse state 0..4; other states are ignored.
    void SetStateRect(int32_t state, const UI_UV& rect);
    // Loads a separate state image; false (and the slot empty) when it cannot be loaded.
    bool SetStateImage(ButtonImage which, const char* directory, const char* file);
    void SetDisabledRect(const UI_UV& rect) { m_DisabledRect = rect; }
    // Shows the selected look in this rectangle after a click.
    void SetSelectedRect(const UI_UV& rect);
    // Hold: a click keeps the selected look until the owner clears m_bClicked.
    void SetHoldSelected(bool hold) { m_bClearClickEachFrame = hold ? 0 : 1; }
    // Null removes the caption (the message id, if any, is the text again).
    void SetCaption(const char* caption);
    void SetMessageId(int32_t messageId) { m_nMessageId = messageId; }

    const UI_BUTTON_IMAGE& StateImage(ButtonImage which) const {
        return m_StateImages[static_cast<int>(which)];
    }
    const std::string* Caption() const { return m_pCaption.get(); }
    // The caption, else the message's text, else null.
    const char* Text() const;

    UI_BUTTON_IMAGE m_StateImages[4];
    int32_t m_bHasStateImages = 0;
    int32_t m_nTextStyleKind = 0;
    int32_t m_nMessageId = -1;
    int32_t m_bHasText = 0;
    int32_t m_nTextAlign = kButtonTextCenter;
    UI_RECT m_TextArea;
    UI_UV m_StateRects[kStateCount];
    uint32_t m_StateColors[kStateCount] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                           0xFFFFFFFF};
    // In text mode, take the state rectangle's u as the column of the sheet.
    int32_t m_bUseStateRect[kStateCount] = {};
    int32_t m_bUseSelectedRect = 0;
    UI_UV m_DisabledRect;
    uint32_t m_dwDisabledColor = 0xFFFFFFFF;
    int32_t m_bShowSelected = 0;
    UI_UV m_SelectedRect;
    uint32_t m_dwSelectedColor = 0xFFFFFFFF;
    int32_t m_bClicked = 0;
    int32_t m_bClearClickEachFrame = 1;
    // Held, then the mouse left the button: drawn as idle until the mouse comes back.
    uint8_t m_bPressedAndLeft = 0;

private:
    void InitStates();
    void DrawImage(CUI_Renderer* renderer, const UI_BUTTON_IMAGE* image, const UI_UV& rect,
                   uint32_t color, float depth);
    void DrawText(CUI_Renderer* renderer, float depth);
    void DrawChildren(CUI_Renderer* renderer, float depth);

    std::unique_ptr<std::string> m_pCaption;
};
