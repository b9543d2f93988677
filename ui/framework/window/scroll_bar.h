#pragma once
// CScrollBar: the scroll bar and slider of the window framework. Three buttons (decrement arrow,
// increment arrow, thumb) around a floating-point position in [0, range]. The arrows move it by
// one step, a press on the track beside the thumb by one page, the thumb by dragging and the
// wheel inside the wheel area by delta / divisor. Update returns the sum of the result codes of
// the frame; the owner reads m_fPosition and shows its content from there.

#include <cstdint>
#include <functional>

#include "ui/framework/window/button.h"
#include "world/world_window_hooks.h"

// Result codes of CScrollBar::Update.
inline constexpr int kScrollUpArrow = 1;
inline constexpr int kScrollDownArrow = 2;
inline constexpr int kScrollLeftArrow = 4;
inline constexpr int kScrollRightArrow = 8;
inline constexpr int kScrollTrackBeforeV = 15;
inline constexpr int kScrollTrackAfterV = 16;
inline constexpr int kScrollTrackBeforeH = 32;
inline constexpr int kScrollTrackAfterH = 64;
inline constexpr int kScrollThumbDrag = 240;
inline constexpr int kScrollThumbRelease = 256;
inline constexpr int kScrollWheel = 512;

// Where the controls read the wheel delta (default: g_Input); tests script it.
void SetUiWheelSource(std::function<int32_t()> source);
int32_t UiWheelDelta();

struct SCROLL_BAR_IMAGES {
    const char* imageFile = nullptr;
    BUTTON_STATE_RECT decrement[CButton::kStateCount];
    BUTTON_STATE_RECT increment[CButton::kStateCount];
    BUTTON_STATE_RECT thumb[CButton::kStateCount];
};

// The scroll bar images of the common strip: rows of the image are the up arrow (v 0..0.25),
// the down arrow (0.25..0.5) and the thumb (0.5..1); its four columns the button states, the
// last state drawn as the fourth.
SCROLL_BAR_IMAGES StripScrollBarImages(const char* imageFile);
// A slider's images: no arrows, the whole image its thumb in every state.
SCROLL_BAR_IMAGES SliderThumbImages(const char* imageFile);

class CScrollBar {
public:
    CScrollBar();
    virtual ~CScrollBar();
    CScrollBar(const CScrollBar&) = delete;
    CScrollBar& operator=(const CScrollBar&) = delete;

    void CreateVertical(int32_t parentX, int32_t parentY, float xOffset, float yOffset, float width,
                        float height, float arrowHeight, float arrowHitHeight, float trackX,
                        float trackY, float trackWidth, float trackHeight,
                        const SCROLL_BAR_IMAGES& images, float capA, float capB, uint8_t forward);
    void CreateHorizontal(int32_t parentX, int32_t parentY, float xOffset, float yOffset,
                          float width, float height, float arrowWidth, float arrowHitWidth,
                          float trackX, float trackY, float trackWidth, float trackHeight,
                          const SCROLL_BAR_IMAGES& images, float capA, float capB);
    void SetRange(float visible, float total);
    void SetRangeAndThumb(float thumb, float total, float visible);
    void SetWheelArea(int32_t x, int32_t y, int32_t width, int32_t height, float divisor,
                      uint8_t direction);
    int IsBarClicked() const;
    int Update(int32_t parentX, int32_t parentY);
    void Draw(int32_t parentX, int32_t parentY);

    // Thumb length along the bar's axis.
    float ThumbLength() const;
    // Track length along the bar's axis.
    float TrackLength() const { return m_nVertical ? m_fTrackHeight : m_fTrackWidth; }

    uint8_t m_bHover = 0;
    float m_fAlpha = 1.0f;
    int32_t m_nParentX = 0, m_nParentY = 0;
    float m_fX = 0, m_fY = 0;
    float m_fXOffset = 0, m_fYOffset = 0;
    float m_fWidth = 0, m_fHeight = 0;
    float m_fArrowWidth = 0, m_fArrowHeight = 0;
    float m_fLastMouseX = 0, m_fLastMouseY = 0;
    int32_t m_nGrabDX = 0, m_nGrabDY = 0;
    CButton m_Decrement, m_Increment, m_Thumb;
    float m_fTrackX = 0, m_fTrackY = 0;
    float m_fTrackWidth = 0, m_fTrackHeight = 0;
    int32_t m_nVertical = 1;
    uint8_t m_bForward = 1;
    float m_fPosition = 0, m_fRange = 0, m_fPage = 0;
    int32_t m_nPixelsPerUnit = 0;
    uint8_t m_bTrackPressed = 0;
    int32_t m_nThumbIdle = 1;
    int32_t m_nSnapMode = 0;
    uint8_t m_bHideArrows = 0;
    int32_t m_nThumbStyle = 0;
    int32_t m_nMinimumThumb = 0;
    uint8_t m_bWheelUsed = 0;
    uint8_t m_bWheelDirection = 0;
    float m_fWheelDivisor = 60.0f;
    int32_t m_nWheelX = 0, m_nWheelY = 0, m_nWheelWidth = 0, m_nWheelHeight = 0;
    float m_fThumbStyleLengths[4] = {};
    uint8_t m_bThumbLitWhileDragged = 0;
    int32_t m_nArrowStep = 1;

private:
    // The parts both creates share: place and size in the parent, the track with its thumb,
    // and the thumb's cap lengths with the bar idle and empty.
    void Place(int32_t parentX, int32_t parentY, float xOffset, float yOffset, float width,
               float height);
    void CreateTrack(float trackX, float trackY, float trackWidth, float trackHeight,
                     const SCROLL_BAR_IMAGES& images, int32_t thumbMode);
    void FinishCreate(int32_t parentX, int32_t parentY, float capA, float capB, float arrowLength,
                      float arrowBreadth);
    void SetThumbLength(float length);
    float ComputeThumbLength(float total, bool anyRange) const;
    void EnableButtons(bool enabled);
    void ClampPosition();
    // The thumb's along-coordinate relative to the parent (its offset).
    void PlaceThumb();
};

