/*
 * Turns the mouse state found by the view's input pass into a click flag and a matching look.
 * ProcessInput runs first in a frame and settles m_bClicked, m_bPressedAndLeft and the alpha of
 * the state colours; Draw then reads these to choose a rectangle, an image and a colour. Once the
 * longer SetImage has switched on text mode, Draw hands over to DrawText, which picks a sheet
 * column and a caption style instead. Children are drawn last, over the button.
 */
#include "ui/framework/view/ui_button.h"

#include <cstring>

#include "app/render/asset_texture.h"
#include "app/render/render_device.h"
#include "platform/gfx/texture_loader.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/button_text_setting.h"

namespace {

// Columns of a button text-style kind.
constexpr int32_t kColumnNormal = 0;
constexpr int32_t kColumnOver = 1;
constexpr int32_t kColumnClick = 2;
constexpr int32_t kColumnSelected = 3;

// Takes the top byte from alpha and the rest from color: 0xFF112233 with an alpha argument of
// 0x80FFFFFF gives 0x80112233.
uint32_t WithAlpha(uint32_t color, uint32_t alpha) {
    return (color & 0x00FFFFFFu) | (alpha & 0xFF000000u);
}

// The slot is emptied before loading, so a failed load leaves no texture behind and DrawImage
// falls back to the button's own image.
bool LoadButtonImage(UI_BUTTON_IMAGE& image, const char* directory, const char* file) {
    image = UI_BUTTON_IMAGE{};
    uint32_t width = 0;
    uint32_t height = 0;
    if (!LoadViewTexture(directory, file, image.texture, width, height)) {
        return false;
    }
    image.width = static_cast<int32_t>(width);
    image.height = static_cast<int32_t>(height);
    image.name = file;
    image.path = directory;
    return true;
}

}  // namespace

CUI_Button::CUI_Button(const UI_RECT& area, const UI_UV& present, const char* name)
    : CUI_View(area, present, name) {
    InitStates();
}

CUI_Button::CUI_Button(const UI_RECT& area, const char* directory, const char* file,
                       const char* name)
    : CUI_View(directory, file, area, UI_UV{}, name) {
    InitStates();
}

CUI_Button::~CUI_Button() = default;

// Run by both constructors after the base view is built, because each look starts as a copy of
// m_Present. A button given no further rectangles therefore looks the same in every state apart
// from its colours.
void CUI_Button::InitStates() {
    m_nViewType = kViewButton;
    m_bVisible = 1;
    for (UI_UV& rect : m_StateRects) {
        rect = m_Present;
    }
    m_DisabledRect = m_Present;
    m_SelectedRect = m_Present;
}

// Overwrites rectangles set earlier through SetStateRect, so call this first. The disabled and
// selected rectangles keep their values.
void CUI_Button::SetArea(const UI_UV& rect) {
    CUI_View::SetArea(rect);
    for (UI_UV& state : m_StateRects) {
        state = rect;
    }
}

// State colours 1 to 4 keep their own red, green and blue; they take over just the alpha of
// m_dwColor, in the next ProcessInput.
void CUI_Button::SetColor(uint32_t color) {
    m_dwColor = color | 0xFF000000u;
    m_StateColors[0] = m_dwColor;
}

void CUI_Button::SetImage(const char* directory, const char* file, int32_t textStyleKind,
                          int32_t messageId, int32_t alignment, const UI_RECT& textArea) {
    CUI_View::SetImage(directory, file);
    m_bHasText = 1;
    m_nTextStyleKind = textStyleKind;
    m_nMessageId = messageId;
    m_nTextAlign = alignment;
    m_TextArea = textArea;
    // An old caption would win over the message id in Text(), so it is dropped here.
    m_pCaption.reset();
    // The centre is given as fractions of one column, not of the whole sheet: u runs from 0.046875
    // to 0.953125 and v from 0.1875 to 0.8125.
    m_NineSliceCentre = {kButtonSheetBorderU, kButtonSheetBorderTop, 1.0f - kButtonSheetBorderU,
                         kButtonSheetBorderBottom};
}

void CUI_Button::SetImageText(const char* directory, const char* file, int32_t textStyleKind,
                              const char* caption, const UI_RECT& textArea) {
    // The order matters: SetImage clears the caption, so the new one has to be set after it. The
    // id of -1 leaves Text() with no message to fall back on if the caption is removed later.
    SetImage(directory, file, textStyleKind, -1, kButtonTextCenter, textArea);
    SetCaption(caption);
}

void CUI_Button::SetStateRect(int32_t state, const UI_UV& rect) {
    if (state >= 0 && state < kStateCount) {
        m_StateRects[state] = rect;
    }
}

bool CUI_Button::SetStateImage(ButtonImage which, const char* directory, const char* file) {
    const auto index = static_cast<int>(which);
    if (index < 0 || index >= 4) {
        return false;
    }
    if (!LoadButtonImage(m_StateImages[index], directory, file)) {
        return false;
    }
    // One flag serves all four slots. A slot that was not loaded is still handled, since the
    // drawing code also checks its texture.
    m_bHasStateImages = 1;
    return true;
}

void CUI_Button::SetSelectedRect(const UI_UV& rect) {
    m_SelectedRect = rect;
    m_bShowSelected = 1;
    m_bUseSelectedRect = 1;
}

void CUI_Button::SetCaption(const char* caption) {
    if (caption == nullptr) {
        m_pCaption.reset();
    } else {
        m_pCaption = std::make_unique<std::string>(caption);
    }
}

// A caption pointer stays valid only until SetCaption or SetImage replaces the string, so callers
// should not keep it.
const char* CUI_Button::Text() const {
    if (m_pCaption) {
        return m_pCaption->c_str();
    }
    if (m_nMessageId != -1) {
        return GetMsg(m_nMessageId);
    }
    return nullptr;
}

// With m_bClearClickEachFrame set, a click lasts from this call to the next one, which gives
// owners one frame to see it. A disabled button skips the clearing and keeps the flag it had.
int32_t CUI_Button::ProcessInput(uint8_t reset) {
    UI_InputPassScope scope;
    if (m_bClearClickEachFrame != 0 && m_bEnabled != 0) {
        m_bClicked = 0;
    }
    const int32_t taken = RunInput(reset);
    // The view colour is the single source of transparency: fading m_dwColor to an alpha of 0x80
    // gives the state, disabled and selected colours 0x80 too, with their other channels
    // unchanged.
    const uint32_t alpha = m_dwColor;
    for (uint32_t& color : m_StateColors) {
        color = WithAlpha(color, alpha);
    }
    m_dwDisabledColor = WithAlpha(m_dwDisabledColor, alpha);
    m_dwSelectedColor = WithAlpha(m_dwSelectedColor, alpha);
    if (taken == 0) {
        // Input was not taken although the state still says held, which means the mouse was
        // dragged off the button. The mark stays until a later pass takes input again.
        if (m_nMouseState == kMouseHeld) {
            m_bPressedAndLeft = 1;
        }
        return 0;
    }
    m_bPressedAndLeft = 0;
    if (m_bEnabled != 0 && m_nMouseState == kMouseClicked) {
        m_bClicked = 1;
    }
    return 1;
}

void CUI_Button::DrawImage(CUI_Renderer* renderer, const UI_BUTTON_IMAGE* image, const UI_UV& rect,
                           uint32_t color, float depth) {
    // A null image, no state images at all or an empty slot each lead to the button's own texture.
    // The caller's rectangle is used either way, so it has to suit whichever texture ends up being
    // drawn.
    const bool own = image == nullptr || m_bHasStateImages == 0 || !image->texture;
    renderer->texture = own ? m_Image.texture.Get() : image->texture.Get();
    renderer->DrawQuad(color, m_ScreenQuad[0], m_ScreenQuad[1], m_ScreenQuad[2], m_ScreenQuad[3],
                       rect, depth);
}

void CUI_Button::Draw(CUI_Renderer* renderer, float depth) {
    if (m_bVisible == 0 || renderer == nullptr) {
        return;
    }
    // m_bEmpty suppresses the button's own picture but not its children, which are drawn below in
    // either case.
    if (m_bEmpty == 0) {
        if (m_bHasText != 0) {
            // Text mode comes before the other looks, so separate state images and state colours
            // have no effect on it.
            DrawText(renderer, depth);
        } else if (m_bClicked != 0 && m_bShowSelected != 0) {
            const UI_BUTTON_IMAGE& selected = StateImage(ButtonImage::Selected);
            if (m_bHasStateImages != 0 && selected.texture) {
                DrawImage(renderer, &selected, m_SelectedRect, m_dwSelectedColor, depth);
            } else {
                DrawImage(renderer, nullptr, m_SelectedRect, m_dwDisabledColor, depth);
            }
        } else if (m_bEnabled == 0) {
            DrawImage(renderer, &StateImage(ButtonImage::Disabled), m_DisabledRect,
                      m_dwDisabledColor, depth);
        } else {
            // While the mouse is dragged off, m_nMouseState may still be held; drawing it as idle
            // shows that the press has left the button.
            const int32_t state = m_bPressedAndLeft != 0 ? kMouseIdle : m_nMouseState;
            switch (state) {
                case kMouseOver:
                    DrawImage(renderer, &StateImage(ButtonImage::Over), m_StateRects[4],
                              m_StateColors[4], depth);
                    break;
                case kMouseLeftDown:
                    // The left-down and clicked states have no image slot of their own, so they
                    // pass null and differ from idle by rectangle and colour only.
                    DrawImage(renderer, nullptr, m_StateRects[1], m_StateColors[1], depth);
                    break;
                case kMouseHeld:
                    DrawImage(renderer, &StateImage(ButtonImage::Held), m_StateRects[3],
                              m_StateColors[3], depth);
                    break;
                case kMouseClicked:
                    DrawImage(renderer, nullptr, m_StateRects[2], m_StateColors[2], depth);
                    break;
                default:
                    DrawImage(renderer, nullptr, m_StateRects[0], m_StateColors[0], depth);
                    break;
            }
        }
    }
    DrawChildren(renderer, depth);
}

void CUI_Button::DrawText(CUI_Renderer* renderer, float depth) {
    // The sheet holds four columns of one quarter each; pick the column and the caption style.
    float u = 0.0f;
    int32_t column = kColumnNormal;
    const int32_t state = m_nMouseState;
    // The order of these tests is the priority of the looks. Being disabled beats a click here,
    // whereas in image mode the selected look is tested before the disabled one.
    if (m_bPressedAndLeft != 0 && m_bEnabled != 0) {
        u = 0.0f;
        column = kColumnNormal;
    } else if (m_bEnabled == 0) {
        u = 0.5f;
        column = kColumnSelected;
    } else if (m_bClicked != 0) {
        // Without a selected rectangle a clicked button uses the last quarter of the sheet, u =
        // 0.75. The caption takes the mouse-over style in both cases.
        u = m_bUseSelectedRect != 0 ? m_SelectedRect.uLeft : 0.75f;
        column = kColumnOver;
    } else if (state == kMouseLeftDown || state == kMouseClicked || state == kMouseHeld) {
        // The state indexes both arrays directly, which holds because these three states lie below
        // kStateCount.
        u = m_bUseStateRect[state] != 0 ? m_StateRects[state].uLeft : 0.5f;
        column = kColumnClick;
    } else if (state == kMouseOver) {
        u = m_bUseStateRect[4] != 0 ? m_StateRects[4].uLeft : 0.25f;
        column = kColumnOver;
    } else if (state == kMouseRightDown || state == kMouseRightClicked) {
        u = 0.5f;
        column = kColumnClick;
    } else {
        u = m_bUseStateRect[0] != 0 ? m_StateRects[0].uLeft : 0.0f;
        column = kColumnNormal;
    }

    const float a = kButtonSheetBorderU;
    // The cuts isolate the left and right borders inside the chosen column. For u = 0.25 they are
    // 0.25, 0.296875, 0.453125 and 0.5, so the neighbouring columns are not sampled by the slices.
    const float uSplits[4] = {u, u + a, u + kButtonSheetColumn - a, u + kButtonSheetColumn};
    const float vSplits[4] = {0.0f, kButtonSheetBorderTop, kButtonSheetBorderBottom, 1.0f};
    renderer->texture = m_Image.texture.Get();
    // The box is tinted with m_dwColor in every state; what changes between states is the sheet
    // column.
    renderer->DrawNineSlice(m_dwColor, m_Image.width, m_Image.height, m_ScreenQuad[0],
                            m_ScreenQuad[1], m_ScreenQuad[2], m_ScreenQuad[3], uSplits, vSplits,
                            m_NineSliceCentre, depth);

    const char* text = Text();
    // The box is already drawn at this point, so a button without a caption still shows its
    // background.
    if (text == nullptr || text[0] == '\0') {
        return;
    }
    ButtonTextStyle style = CButtonTextSetting::GetInstance().StyleOf(m_nTextStyleKind, column);
    CRenderDevice& rd = CRenderDevice::Get();
    TextExtent extent{};
    rd.MeasureText(static_cast<int>(std::strlen(text)), text, &extent, kFontDefault);
    const float x = m_Absolute.x;
    const float y = m_Absolute.y;
    const float w = m_Area.width;
    const float h = m_Area.height;
    // Left and right alignment need the top edge of the text, so half its height is subtracted.
    // With y = 100, h = 30, a text height of 12 and an offset of 2, this is 100 + 15 - 6 + 2 =
    // 111.
    const float leftY = y + h / 2.0f - static_cast<float>(extent.height) / 2.0f + m_TextArea.y;
    float tx = 0.0f;
    float ty = 0.0f;
    if (m_nTextAlign == kButtonTextCenter) {
        // Centred text is anchored at the middle of the button, so the measured extent is not
        // subtracted; the style flag has to match this anchor.
        style.flags = kTextStyleCentered;
        tx = x + w / 2.0f + m_TextArea.x;
        ty = y + h / 2.0f + m_TextArea.y;
    } else if (m_nTextAlign == kButtonTextRight) {
        style.flags = kTextStyleAlign1;
        tx = x + w - static_cast<float>(extent.width) + m_TextArea.x;
        ty = leftY;
    } else {
        // Left, and any alignment the sheet does not know.
        style.flags = kTextStyleAlign1;
        tx = x + m_TextArea.x;
        ty = leftY;
    }
    rd.DrawTextInStyle(static_cast<int>(tx), static_cast<int>(ty), text, style);
}

void CUI_Button::DrawChildren(CUI_Renderer* renderer, float depth) {
    for (const auto& [z, group] : ChildrenByZ()) {
        for (CUI_View* child : group) {
            child->Draw(renderer, depth);
        }
    }
}
