/*
 * Runs a clickable window button from creation to drawing. A create function sets the place,
 * sizes, mode and texture, then calls Update once so the absolute position is valid. From then on,
 * Update turns mouse input into a press state and reports clicks, and the draw functions turn that
 * state into a texture region, a caption colour or style and perhaps a tooltip. The two halves
 * meet only in member fields, chiefly the press state, the hover flag and the fade alpha, so
 * drawing shows whatever the latest Update left there.
 */
#include "ui/framework/window/button.h"

#include <algorithm>
#include <cstdio>

#include "app/input/input.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/res_sprite.h"
#include "app/sound/sound_manager.h"
#include "platform/core/clock.h"
#include "platform/core/code_page.h"
#include "platform/gfx/font_text.h"
#include "ui/framework/window/button_text_setting.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/ui_draw.h"

void PlayInterfaceSound(uint32_t soundId) {
    g_SoundManager.PlaySoundById({0.0f, 0.0f, 0.0f}, soundId, CSoundManager::kRange2D, 0);
}

namespace {

// Takes the pointer by reference and nulls it, so releasing the same member twice does nothing the
// second time. ReleaseTextures depends on this because it runs at every create and again in the
// destructor.
void ReleaseSprite(CResSprite*& sprite) {
    if (sprite != nullptr) {
        CResSprite::Release(sprite);
        sprite = nullptr;
    }
}

}  // namespace

void CButton::ReleaseTextures() {
    ReleaseSprite(m_pTexture);
    ReleaseSprite(m_pNormal);
    ReleaseSprite(m_pPressed);
    ReleaseSprite(m_pOver);
    // Selection goes with the images, so a button that is created again starts unselected.
    m_bSelected = 0;
}

// Hit tests and drawing use only the absolute position computed here, so a changed offset takes
// effect at the next call that passes the parent origin. With parent (100, 50) and offset (230,
// 39) the button lies at (330, 89).
void CButton::SetOrigin(int32_t parentX, int32_t parentY) {
    m_nParentX = parentX;
    m_nParentY = parentY;
    m_nX = parentX + m_nXOffset;
    m_nY = parentY + m_nYOffset;
}

void CButton::BeginTextured(int32_t xOffset, int32_t yOffset, int32_t drawWidth, int32_t drawHeight,
                            int32_t hitWidth, int32_t hitHeight, int32_t mode) {
    // Must come before TakeTexture, which overwrites m_pTexture without releasing the sprite it
    // held. The state rectangles are not touched here; each caller fills them itself.
    ReleaseTextures();
    m_nXOffset = xOffset;
    m_nYOffset = yOffset;
    m_nDrawWidth = drawWidth;
    m_nDrawHeight = drawHeight;
    m_nHitWidth = hitWidth;
    m_nHitHeight = hitHeight;
    m_nMode = mode;
    m_bTextured = 1;
    m_bShowHover = 1;
}

void CButton::TakeTexture(const char* imageFile) {
    if (imageFile != nullptr) {
        m_pTexture = CResSprite::Get(imageFile);
    }
}

// Makes an area that reacts to the mouse without an image: the sprites are released and none is
// loaded, and with hover display off the pointer does not change its look.
void CButton::CreateHotspot(int32_t parentX, int32_t parentY) {
    ReleaseTextures();
    m_nXOffset = 230;
    m_nYOffset = 39;
    m_nDrawWidth = m_nHitWidth = 14;
    m_nDrawHeight = m_nHitHeight = 14;
    m_nMode = kButtonPush;
    m_bShowHover = 0;
    SetCaption(nullptr, 0);
    Update(parentX, parentY);
}

void CButton::CreateStrip(const char* imageFile, int32_t parentX, int32_t parentY, int32_t xOffset,
                          int32_t column, float textureWidth) {
    BeginTextured(xOffset, 530, 128, 64, 83, 36, kButtonPushStrip);
    // Each button owns a 128-pixel column of the texture, with its states stacked in four 64-pixel
    // rows of a 256-pixel height. Column 2 in a 512-pixel texture gives left 0.5 and right 0.75,
    // and row 1 gives top 0.25 and bottom 0.5. Four rectangles are enough for the normal choice of
    // state, since this mode shows its disabled look in state 3.
    for (int i = 0; i < 4; ++i) {
        m_Rects[i].left = static_cast<float>(column * 128) / textureWidth;
        m_Rects[i].right = static_cast<float>(column * 128 + 128) / textureWidth;
        m_Rects[i].top = 64.0f * static_cast<float>(i) / 256.0f;
        m_Rects[i].bottom = 64.0f * static_cast<float>(i + 1) / 256.0f;
    }
    TakeTexture(imageFile);
    Update(parentX, parentY);
}

// Uses one size for both drawing and hit testing. Mind the argument order: width comes first and
// height only after the offsets, unlike in CreateFromUVHit.
void CButton::CreateFromUV(int32_t width, int32_t parentX, int32_t parentY, int32_t xOffset,
                           int32_t yOffset, int32_t height, const char* caption,
                           const char* imageFile, int32_t mode,
                           const BUTTON_STATE_RECT (&rects)[kStateCount]) {
    CreateFromUVHit(parentX, parentY, xOffset, yOffset, width, height, width, height, caption,
                    imageFile, mode, rects);
}

void CButton::CreateFromUVHit(int32_t parentX, int32_t parentY, int32_t xOffset, int32_t yOffset,
                              int32_t drawWidth, int32_t drawHeight, int32_t hitWidth,
                              int32_t hitHeight, const char* caption, const char* imageFile,
                              int32_t mode, const BUTTON_STATE_RECT (&rects)[kStateCount]) {
    BeginTextured(xOffset, yOffset, drawWidth, drawHeight, hitWidth, hitHeight, mode);
    std::copy(std::begin(rects), std::end(rects), m_Rects);
    TakeTexture(imageFile);
    SetCaption(caption, 1);
    // Places the button at once, so it can be hit tested or drawn before its owner's first Update.
    // This call also advances the fade by one step.
    Update(parentX, parentY);
}

void CButton::CreateFromRects(int32_t parentX, int32_t parentY, int32_t xOffset, int32_t yOffset,
                              int32_t drawWidth, int32_t drawHeight, int32_t hitWidth,
                              int32_t hitHeight, const char* imageFile, float textureWidth,
                              float textureHeight, const int32_t (&pixels)[kStateCount][4]) {
    BeginTextured(xOffset, yOffset, drawWidth, drawHeight, hitWidth, hitHeight, kButtonPushStates);
    // Turns pixels into texture fractions. The input order is left, top, right, bottom, while
    // BUTTON_STATE_RECT stores left, right, top, bottom, so the fields are assigned by name. A
    // left edge of 32 in a 256-pixel texture becomes 0.125.
    for (int i = 0; i < kStateCount; ++i) {
        m_Rects[i].left = static_cast<float>(pixels[i][0]) / textureWidth;
        m_Rects[i].top = static_cast<float>(pixels[i][1]) / textureHeight;
        m_Rects[i].right = static_cast<float>(pixels[i][2]) / textureWidth;
        m_Rects[i].bottom = static_cast<float>(pixels[i][3]) / textureHeight;
    }
    TakeTexture(imageFile);
    SetCaption(nullptr, 0);
    Update(parentX, parentY);
}

void CButton::CreateDesign(int32_t height, int32_t xOffset, int32_t yOffset, int32_t width,
                           const char* caption, int32_t design) {
    BeginTextured(xOffset, yOffset, width, height, width, height, kButtonPushStates);
    m_bDesign = 1;
    // The texture holds four looks side by side, each a quarter wide. States 3 and 4 share the
    // last quarter, so selected and disabled look the same apart from the alpha.
    static constexpr float kLeft[kStateCount] = {0.0f, 0.25f, 0.5f, 0.75f, 0.75f};
    static constexpr float kRight[kStateCount] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    for (int i = 0; i < kStateCount; ++i) {
        m_Rects[i] = {kLeft[i], kRight[i], 0.0f, 1.0f};
    }
    char file[64];
    std::snprintf(file, sizeof file, "Button/Design%d.tga", design);
    TakeTexture(file);
    SetCaption(caption, 0);
    // No parent origin is passed in, so the button sits at its bare offset until the owner calls
    // Update or DrawAt with the real one.
    Update(0, 0);
}

void CButton::SetCaption(const char* text, int measure) {
    // Clearing first means a null text removes the caption. The measured width and height then
    // keep their earlier values.
    m_Caption.clear();
    if (text == nullptr) {
        return;
    }
    m_Caption = plat::AnsiToUtf16(text);
    // The limit is applied after conversion, so it counts UTF-16 units and not bytes of the ANSI
    // text.
    if (m_Caption.size() > kCaptionSize - 1) {
        m_Caption.resize(kCaptionSize - 1);
    }
    if (measure == 1) {
        // The desktop measure of the interface font the device made.
        const CRenderDevice& device = CRenderDevice::Get();
        if (device.m_pGdiFont) {
            const plat::gfx::TextExtent extent =
                plat::gfx::FontTextExtent(device.m_pGdiFont->Desc(), m_Caption);
            m_nCaptionWidth = extent.width;
            m_nCaptionHeight = extent.height;
        }
    }
}

void CButton::SetTooltip(const char* text) {
    m_Tooltip = text != nullptr ? text : "";
    // Keeps at most 258 bytes of the text.
    if (m_Tooltip.size() > kTooltipSize - 1) {
        m_Tooltip.resize(kTooltipSize - 1);
    }
    m_bHasTooltip = 1;
}

void CButton::SetSize(int32_t width, int32_t height) {
    m_nDrawWidth = m_nHitWidth = width;
    m_nDrawHeight = m_nHitHeight = height;
    // The separate state images are drawn at their own sprite size and not at m_nDrawWidth by
    // m_nDrawHeight, so they must be resized too. m_pTexture needs no change because it is
    // stretched to the draw size.
    for (CResSprite* image : {m_pNormal, m_pPressed, m_pOver}) {
        if (image != nullptr) {
            image->m_Image.m_fWidth = static_cast<float>(width);
            image->m_Image.m_fHeight = static_cast<float>(height);
        }
    }
}

int CButton::HitTest(int press) const {
    const int32_t mx = MouseX(), my = MouseY();
    const bool inside =
        mx >= m_nX && mx <= m_nX + m_nHitWidth && my >= m_nY && my <= m_nY + m_nHitHeight;
    if (!inside) {
        return 0;
    }
    return press == 0 || FreshLeftPress() ? 1 : 0;
}

void CButton::Click() {
    if (m_bClickSound != 0) {
        PlayInterfaceSound(kSoundIdButton);
    }
}

int CButton::Update(int32_t parentX, int32_t parentY) {
    SetOrigin(parentX, parentY);
    // The fade advances on every call, even for a disabled button, so call Update once per frame
    // to keep its speed.
    m_fAlpha = FadeIn(m_fAlpha);
    if (m_bEnabled == 0) {
        // Dropping the press here means a button disabled in mid-press does not click when it is
        // enabled again.
        m_nPressState = 0;
        return 0;
    }
    const bool inside = HitTest(0) != 0;
    m_bHover = inside ? 1 : 0;
    // While fading in, the button follows the pointer for its hover look but takes no clicks.
    if (m_fAlpha < 1.0f) {
        return 0;
    }
    const int32_t left = g_Input.m_nLButton;
    const bool fresh = FreshLeftPress();
    switch (m_nMode) {
        case kButtonPush:
        case kButtonPushStates:
        case kButtonPushStrip:
            if (!inside) {
                if (left == kButtonPressed || left == kButtonHeld) {
                    // Held outside: the press waits for the pointer to come back.
                    if (m_nPressState == 1) {
                        m_nPressState = 2;
                    }
                } else {
                    // Letting go outside cancels the press without a click.
                    m_nPressState = 0;
                }
                return 0;
            }
            // A click needs a press and a release, both on the button: the fresh press sets state
            // 1, leaving and returning with the mouse held goes 1, 2, 1, and the release in state
            // 1 returns 1.
            if (fresh && m_nPressState == 0) {
                m_nPressState = 1;
            } else if (left == kButtonHeld && m_nPressState == 2) {
                m_nPressState = 1;
            } else if (left == kButtonReleased && m_nPressState == 1) {
                m_nPressState = 0;
                Click();
                return 1;
            }
            return 0;
        case kButtonFireOnPress:
            if (inside && fresh) {
                // Fires on the press itself. In this mode Update clears the pressed state only
                // through the disabled branch above.
                m_nPressState = 1;
                Click();
                return 1;
            }
            return 0;
        case kButtonToggle:
            if (inside && fresh) {
                if (m_nPressState == 0) {
                    m_nPressState = 1;
                    Click();
                    return 1;
                }
                // Switching off makes no sound and returns 0, so an owner that cares about it must
                // read m_nPressState.
                m_nPressState = 0;
            }
            return 0;
        case kButtonRepeat: {
            if (!inside) {
                // Leaving the button ends the repeat for good; coming back with the mouse still
                // held does not restart it, since that needs a fresh press.
                m_nRepeatTime = 0;
                m_nPressState = 0;
                return 0;
            }
            const uint32_t now = plat::Milliseconds();
            if (fresh && m_nPressState == 0) {
                m_nPressState = 1;
                // Setting the due time to now makes the first click happen in this same call,
                // through the check below.
                m_nRepeatTime = now;
            } else if (left == kButtonReleased && m_nPressState == 1) {
                m_nPressState = 0;
                m_nRepeatTime = 0;
            }
            if (m_nPressState == 1 && now >= m_nRepeatTime) {
                // The next click is timed from now and not from the missed due time, so slow
                // frames delay clicks but do not pile them up. A press at 5000 ms clicks at once
                // and is due again at 5100; if that frame comes at 5130, the next is due at 5230.
                m_nRepeatTime = now + kRepeatMs;
                Click();
                return 1;
            }
            return 0;
        }
        default:
            return 0;
    }
}

uint32_t CButton::ImageColor() const {
    const float alpha = m_bEnabled != 0 ? m_fAlpha : m_fAlpha * m_fDisabledAlpha;
    // The colour part is white, so only the alpha in the top byte varies with the fade and the
    // disabled factor.
    return uint32_t{FadeAlphaByte(alpha)} << 24 | 0x00FFFFFFu;
}

// The order of the tests is the priority: disabled, blinking, pressed, selected, hover, normal.
// Only the hover branch can ask for the tooltip, so a pressed or blinking button shows none.
int32_t CButton::ChooseDrawState(bool& showTooltip) {
    showTooltip = false;
    if ((m_nMode == kButtonPushStates || m_nMode == kButtonPushStrip) && m_bEnabled == 0) {
        return m_nMode == kButtonPushStates ? 4 : 3;
    }
    if (m_bBlinking != 0) {
        // Time is added on every call, so choosing the state twice in one frame would make the
        // button blink twice as fast.
        m_fBlinkTimer += g_fFrameElapsedTime;
        if (m_fBlinkTimer > m_fBlinkPeriod) {
            // The state flips only if it already equals A or B; any other starting value stays as
            // it is.
            if (m_nBlinkState == m_nBlinkStateA) {
                m_nBlinkState = m_nBlinkStateB;
            } else if (m_nBlinkState == m_nBlinkStateB) {
                m_nBlinkState = m_nBlinkStateA;
            }
            // Subtracting the period instead of zeroing keeps the remainder: with a period of 0.5,
            // a timer of 0.6 flips the state and carries 0.1 on.
            m_fBlinkTimer -= m_fBlinkPeriod;
        }
        // The result indexes m_Rects, so it is capped at 4, the last entry.
        return std::min<int32_t>(m_nBlinkState, kStateCount - 1);
    }
    // Only state 1 looks pressed. A press held outside the button, state 2, falls through to the
    // later looks.
    if (m_nPressState == 1) {
        return 2;
    }
    if (m_nMode == kButtonPushStates && m_bSelected != 0) {
        return 3;
    }
    if (m_bHover != 0 && m_bShowHover != 0) {
        showTooltip = m_bHasTooltip != 0;
        return 1;
    }
    return 0;
}

void CButton::Draw() {
    if (m_bDesign != 0) {
        DrawDesign();
        return;
    }
    SetUiAlphaBlend(true);
    const uint32_t color = ImageColor();
    int32_t state = 0;
    bool tooltip = false;
    if (m_bTextured != 0) {
        state = ChooseDrawState(tooltip);
        if (m_pTexture != nullptr) {
            const BUTTON_STATE_RECT& r = m_Rects[state];
            m_pTexture->m_Image.DrawRegion(static_cast<float>(m_nX), static_cast<float>(m_nY),
                                           static_cast<float>(m_nDrawWidth),
                                           static_cast<float>(m_nDrawHeight), r.left, r.right,
                                           r.top, r.bottom, color);
        }
    } else {
        // This path picks an image by itself and does not call ChooseDrawState, so blinking,
        // selection and the tooltip do not apply to it.
        CResSprite* image = m_pNormal;
        if (m_nPressState == 1) {
            state = 2;
            image = m_pPressed;
        } else if (m_bHover != 0 && m_bShowHover != 0) {
            state = 1;
            image = m_pOver;
        }
        if (image != nullptr) {
            const CSpriteImage& sprite = image->m_Image;
            sprite.DrawRegion(static_cast<float>(m_nX), static_cast<float>(m_nY), sprite.m_fWidth,
                              sprite.m_fHeight, 0.0f, 1.0f, 0.0f, 1.0f, color);
        }
    }
    // The caption follows the image so that it lies on top, and the tooltip comes last to cover
    // both.
    DrawCaption(state);
    if (tooltip) {
        DrawTooltip();
    }
}

void CButton::DrawAt(int32_t parentX, int32_t parentY) {
    SetOrigin(parentX, parentY);
    Draw();
}

void CButton::DrawBar(int32_t parentX, int32_t parentY, int32_t style, bool vertical,
                      float firstCap, float lastCap) {
    SetOrigin(parentX, parentY);
    const auto length = static_cast<float>(vertical ? m_nDrawHeight : m_nDrawWidth);
    // Apart from skipping empty bars, this keeps the clamps below valid, since their upper bound
    // must not be under 0.
    if (m_pTexture == nullptr || length <= 0.0f) {
        return;
    }
    BUTTON_STATE_RECT parts[3];
    if (style == 1) {
        // The bar slices of the shared scroll-bar texture: one row of texels, 4-pixel caps.
        constexpr float kTop = 0.6875f, kBottom = 0.69921875f;
        parts[0] = {0.125f, 0.1875f, kTop, kBottom};
        parts[1] = {0.1875f, 0.25f, kTop, kBottom};
        parts[2] = {0.25f, 0.3125f, kTop, kBottom};
        firstCap = lastCap = 4.0f;
    } else {
        parts[0] = m_Rects[0];
        parts[1] = m_Rects[1];
        parts[2] = m_Rects[2];
    }
    // The first cap takes its length before the last one, and the middle gets the rest. With caps
    // of 4, a length of 100 splits into 4, 92 and 4, while a length of 6 splits into 4, 0 and 2.
    const float first = std::clamp(firstCap, 0.0f, length);
    const float last = std::clamp(lastCap, 0.0f, length - first);
    const float lengths[3] = {first, length - first - last, last};

    SetUiAlphaBlend(true);
    const uint32_t color = ImageColor();
    const CSpriteImage& image = m_pTexture->m_Image;
    float along = static_cast<float>(vertical ? m_nY : m_nX);
    for (int i = 0; i < 3; ++i) {
        if (lengths[i] > 0.0f) {
            const BUTTON_STATE_RECT& r = parts[i];
            if (vertical) {
                image.DrawRegion(static_cast<float>(m_nX), along, static_cast<float>(m_nDrawWidth),
                                 lengths[i], r.left, r.right, r.top, r.bottom, color);
            } else {
                image.DrawRegion(along, static_cast<float>(m_nY), lengths[i],
                                 static_cast<float>(m_nDrawHeight), r.left, r.right, r.top,
                                 r.bottom, color);
            }
        }
        along += lengths[i];
    }
}

void CButton::DrawDesign() {
    // Without a loaded image nothing appears, not even the caption, and the blink timer stands
    // still.
    if (m_pTexture == nullptr || !m_pTexture->m_Image.IsLoaded()) {
        return;
    }
    SetUiAlphaBlend(true);
    bool tooltip = false;
    const int32_t state = ChooseDrawState(tooltip);
    // Only the left edge of the state's rectangle is used; the cuts are offsets from it. State 1
    // starts at 0.25 and is cut at 0.30, 0.45 and 0.50, which is 20 and 80 percent of its quarter,
    // matching the vertical cuts at 0.2 and 0.8.
    const float l = m_Rects[state].left;
    m_pTexture->m_Image.DrawNineSlice(ImageColor(), m_nX, m_nY, m_nDrawWidth, m_nDrawHeight, l,
                                      l + 0.05f, l + 0.2f, l + 0.25f, 0.0f, 0.2f, 0.8f, 1.0f);
    DrawCaption(state);
    if (tooltip) {
        DrawTooltip();
    }
}

void CButton::DrawCaption(int32_t state) {
    if (m_Caption.empty()) {
        return;
    }
    const ButtonTextStyle style =
        CButtonTextSetting::GetInstance().StyleOf(m_nTextStyleKind, state);
    // The anchor is the middle of the hit rectangle, not of the drawn one, so the two sizes must
    // suit each other for the text to look centred.
    CRenderDevice::Get().DrawTextInStyleW(m_nX + m_nHitWidth / 2 + m_nCaptionDX,
                                          m_nY + m_nHitHeight / 2 + m_nCaptionDY, m_Caption.c_str(),
                                          style);
}

void CButton::DrawTooltip() {
    const int32_t width = GetTextWidth(m_Tooltip.c_str());
    // The line ends near the pointer and extends to its left, but stops at the screen's left edge:
    // a mouse at 300 and a width of 80 give x 220, and a mouse at 50 gives 0.
    const int32_t x = std::max(0, MouseX() - width);
    DrawFrameBox(0, 13, x, MouseY() - 18, width + 3, 0xFFFFFFFF);
    // The text goes in as an argument of the format, so a percent sign in a tooltip is printed and
    // not interpreted.
    CRenderDevice::Get().DrawTextRGB(x + 5, MouseY() - 11, 255, 255, 255, "%s", m_Tooltip.c_str());
}

// Draws a state chosen by the caller, ignoring hover, press and blinking, and shows no tooltip.
void CButton::DrawInState(int32_t parentX, int32_t parentY, int32_t state) {
    SetOrigin(parentX, parentY);
    // The limit is 3 and not 4 because m_CaptionColors has four entries, one fewer than m_Rects.
    state = std::clamp(state, 0, 3);
    const float alpha = m_bEnabled != 0 ? m_fAlpha : m_fAlpha * m_fDisabledAlpha;
    const uint32_t color = ImageColor();
    BUTTON_CAPTION_COLOR& caption = m_CaptionColors[state];
    // This writes through a reference into the member table, so an alpha stored there by an owner
    // is replaced at each call.
    caption.a = alpha;
    SetUiAlphaBlend(true);
    if (m_pTexture != nullptr) {
        const BUTTON_STATE_RECT& r = m_Rects[state];
        m_pTexture->m_Image.DrawRegion(
            static_cast<float>(m_nX), static_cast<float>(m_nY), static_cast<float>(m_nDrawWidth),
            static_cast<float>(m_nDrawHeight), r.left, r.right, r.top, r.bottom, color);
    }
    if (m_Caption.empty()) {
        return;
    }
    // Outside the two modes tested below, the caption takes the image colour, which is white with
    // the current fade.
    uint32_t textColor = color;
    if (m_nMode == kButtonPushStates || m_nMode == kButtonPushStrip) {
        auto byte = [](float v) { return uint32_t{FadeAlphaByte(v)}; };
        textColor =
            byte(caption.a) << 24 | byte(caption.r) << 16 | byte(caption.g) << 8 | byte(caption.b);
    }
    CRenderDevice::Get().DrawTextCenteredW(m_nX + m_nCaptionDX, m_nY + m_nCaptionDY, m_nHitWidth,
                                           m_nHitHeight, textColor, u"%s", m_Caption.c_str());
}
