#pragma once
// CButton: the push button of the window framework. A rectangle relative to its owner's origin,
// drawn from one texture with a rectangle per state (or from separate state images), with an
// optional caption in a style of CButtonTextSetting, an optional tooltip line, and six click
// behaviours (see Update). Its owner updates and draws it every frame.

#include <cstdint>
#include <string>

class CResSprite;

// Button modes.
inline constexpr int32_t kButtonPush = 0;
inline constexpr int32_t kButtonPushStates = 1;  // push, drawn selected and disabled
inline constexpr int32_t kButtonFireOnPress = 2;
inline constexpr int32_t kButtonToggle = 3;
inline constexpr int32_t kButtonPushStrip = 4;  // push, disabled look in state 3
inline constexpr int32_t kButtonRepeat = 5;

// The interface button sound, preloaded at start-up.
inline constexpr uint32_t kSoundIdButton = 30;
inline constexpr uint32_t kSoundIdWindow = 32;
// Plays a preloaded interface sound at the origin as a 2D sound.
void PlayInterfaceSound(uint32_t soundId);

struct BUTTON_STATE_RECT {
    float left = 0.0f, right = 1.0f, top = 0.0f, bottom = 1.0f;
};

struct BUTTON_CAPTION_COLOR {
    float r, g, b, a;
};

class CButton {
public:
    static constexpr int kStateCount = 5;
    static constexpr uint32_t kRepeatMs = 100;
    static constexpr size_t kCaptionSize = 1024;
    static constexpr size_t kTooltipSize = 259;

    CButton() = default;
    virtual ~CButton() { ReleaseTextures(); }
    CButton(const CButton&) = delete;
    CButton& operator=(const CButton&) = delete;

    void ReleaseTextures();
    void CreateHotspot(int32_t parentX, int32_t parentY);
    void CreateStrip(const char* imageFile, int32_t parentX, int32_t parentY, int32_t xOffset,
                     int32_t column, float textureWidth);
    void CreateFromUV(int32_t width, int32_t parentX, int32_t parentY, int32_t xOffset,
                      int32_t yOffset, int32_t height, const char* caption, const char* imageFile,
                      int32_t mode, const BUTTON_STATE_RECT (&rects)[kStateCount]);
    void CreateFromUVHit(int32_t parentX, int32_t parentY, int32_t xOffset, int32_t yOffset,
                         int32_t drawWidth, int32_t drawHeight, int32_t hitWidth, int32_t hitHeight,
                         const char* caption, const char* imageFile, int32_t mode,
                         const BUTTON_STATE_RECT (&rects)[kStateCount]);
    // Pixel rectangles (left, top, right, bottom) of a texture of the given size.
    void CreateFromRects(int32_t parentX, int32_t parentY, int32_t xOffset, int32_t yOffset,
                         int32_t drawWidth, int32_t drawHeight, int32_t hitWidth, int32_t hitHeight,
                         const char* imageFile, float textureWidth, float textureHeight,
                         const int32_t (&pixels)[kStateCount][4]);
    // The standard button, drawn as a nine-slice from "Button/Design<n>.tga".
    void CreateDesign(int32_t height, int32_t xOffset, int32_t yOffset, int32_t width,
                      const char* caption, int32_t design);
    // The caption from ANSI text (at most 1023 characters); measure 1 measures it with the
    // device's interface font.
    void SetCaption(const char* text, int measure);
    void SetTooltip(const char* text);
    void SetSize(int32_t width, int32_t height);
    // 1 when the mouse lies in the hit rectangle (edges included), with `press` also a fresh
    // left press.
    int HitTest(int press) const;
    // 1 on a click.
    int Update(int32_t parentX, int32_t parentY);
    void Draw();
    void DrawAt(int32_t parentX, int32_t parentY);
    void DrawInState(int32_t parentX, int32_t parentY, int32_t state);
    // A scroll-bar thumb in three parts along its length (down for a vertical bar): a first
    // cap, a stretched middle and a last cap. Style 1 takes three fixed slices of the texture
    // with caps of 4 pixels; style 2 takes state rectangles 0, 1 and 2 with the given cap
    // lengths. Caps longer than the thumb are shortened to fit it.
    void DrawBar(int32_t parentX, int32_t parentY, int32_t style, bool vertical, float firstCap,
                 float lastCap);

    // The state Draw shows (0 normal, 1 over, 2 pressed, 3 selected, 4 disabled); advances the
    // blink timer.
    int32_t ChooseDrawState(bool& showTooltip);

    uint8_t m_bEnabled = 1;
    uint8_t m_bSelected = 0;
    uint8_t m_bHover = 0;
    int32_t m_nMode = kButtonPush;
    uint8_t m_bShowHover = 0;
    uint8_t m_bTextured = 0;
    int32_t m_nXOffset = 0, m_nYOffset = 0;
    int32_t m_nX = 0, m_nY = 0;
    int32_t m_nDrawWidth = 0, m_nDrawHeight = 0;
    int32_t m_nHitWidth = 0, m_nHitHeight = 0;
    int32_t m_nCaptionWidth = 0, m_nCaptionHeight = 0;
    int32_t m_nParentX = 0, m_nParentY = 0;
    BUTTON_STATE_RECT m_Rects[kStateCount];
    float m_fAlpha = 1.0f;
    float m_fDisabledAlpha = 1.0f;
    uint8_t m_nPressState = 0;  // 0 idle, 1 pressed (toggled on, repeating), 2 pressed, left
    uint8_t m_bBlinking = 0;
    float m_fBlinkTimer = 0.0f, m_fBlinkPeriod = 0.0f;
    uint8_t m_nBlinkStateA = 0, m_nBlinkStateB = 0, m_nBlinkState = 0;
    CResSprite* m_pTexture = nullptr;
    CResSprite* m_pNormal = nullptr;
    CResSprite* m_pPressed = nullptr;
    CResSprite* m_pOver = nullptr;
    std::u16string m_Caption;
    uint8_t m_bHasTooltip = 0;
    std::string m_Tooltip;
    int32_t m_nCaptionDX = 0, m_nCaptionDY = 0;
    uint8_t m_bClickSound = 1;
    uint32_t m_nRepeatTime = 0;
    uint8_t m_bDesign = 0;
    int32_t m_nTextStyleKind = 0;
    BUTTON_CAPTION_COLOR m_CaptionColors[4] = {{215 / 255.0f, 215 / 255.0f, 205 / 255.0f, 1.0f},
                                               {253 / 255.0f, 238 / 255.0f, 167 / 255.0f, 1.0f},
                                               {166 / 255.0f, 165 / 255.0f, 158 / 255.0f, 1.0f},
                                               {254 / 255.0f, 254 / 255.0f, 254 / 255.0f, 1.0f}};

private:
    void SetOrigin(int32_t parentX, int32_t parentY);
    // The start of every textured create: textures released, place, sizes and mode set, and
    // the hover image shown.
    void BeginTextured(int32_t xOffset, int32_t yOffset, int32_t drawWidth, int32_t drawHeight,
                       int32_t hitWidth, int32_t hitHeight, int32_t mode);
    void TakeTexture(const char* imageFile);
    void Click();
    uint32_t ImageColor() const;
    void DrawCaption(int32_t state);
    void DrawTooltip();
    void DrawDesign();
};
