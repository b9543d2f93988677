/*
 * Turns mouse and wheel input into a scroll position and places and draws the thumb from it. One
 * of the two create methods comes first and ends with a first Update; SetRange or SetRangeAndThumb
 * then gives the bar its range, page and thumb size. After that Update runs each frame to change
 * the position and Draw shows the result. The range setters leave the position alone, so it may
 * lie beyond a shrunken range until the next Update clamps it. Bars share the wheel through
 * g_bWheelTaken, so one wheel move scrolls a single bar.
 */
#include "ui/framework/window/scroll_bar.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/input/input.h"
#include "ui/framework/window/ui_draw.h"

namespace {

// Holds the replaceable wheel reader in a function-local static, so it is constructed on first use
// and can be set even during static initialisation. An empty function means that no replacement is
// set.
std::function<int32_t()>& WheelSource() {
    static std::function<int32_t()> source;
    return source;
}

// A vertical bar passes 13 as the hit width of its arrows but 16 as their drawn width, so the
// picture is wider than the area that reacts.
constexpr float kArrowWidth = 13.0f;
constexpr float kArrowDrawWidth = 16.0f;
constexpr float kDisabledAlpha = 0.6f;

}  // namespace

// Passing an empty function brings back the default, since UiWheelDelta tests the source before
// calling it.
void SetUiWheelSource(std::function<int32_t()> source) {
    WheelSource() = std::move(source);
}

int32_t UiWheelDelta() {
    if (WheelSource()) {
        return WheelSource()();
    }
    return g_Input.GetWheelDelta();
}

CScrollBar::CScrollBar() {
    for (CButton* button : {&m_Decrement, &m_Increment, &m_Thumb}) {
        button->m_fDisabledAlpha = kDisabledAlpha;
    }
    // The thumb's own click sound is off; Update plays the button sound for the arrow steps.
    m_Thumb.m_bClickSound = 0;
}

CScrollBar::~CScrollBar() {
    m_Decrement.ReleaseTextures();
    m_Increment.ReleaseTextures();
    m_Thumb.ReleaseTextures();
}

// Builds a bar that runs from top to bottom. With forward 0 the position 0 lies at the bottom end
// of the track, and the arrows, paging and dragging turn round with it.
void CScrollBar::CreateVertical(int32_t parentX, int32_t parentY, float xOffset, float yOffset,
                                float width, float height, float arrowHeight, float arrowHitHeight,
                                float trackX, float trackY, float trackWidth, float trackHeight,
                                const SCROLL_BAR_IMAGES& images, float capA, float capB,
                                uint8_t forward) {
    // The axis has to be known first, because TrackLength, ThumbLength and the Update inside
    // FinishCreate choose their coordinates by it.
    m_nVertical = 1;
    m_bForward = forward;
    Place(parentX, parentY, xOffset, yOffset, width, height);
    m_fArrowWidth = kArrowWidth;
    m_fArrowHeight = arrowHeight;
    const auto bx = static_cast<int32_t>(m_fX), by = static_cast<int32_t>(m_fY);
    const auto ah = static_cast<int32_t>(arrowHeight), ahit = static_cast<int32_t>(arrowHitHeight);
    m_Decrement.CreateFromUVHit(bx, by, 0, 0, static_cast<int32_t>(kArrowDrawWidth), ah,
                                static_cast<int32_t>(kArrowWidth), ahit, nullptr, images.imageFile,
                                kButtonPushStates, images.decrement);
    // The offset counts back from the bottom by the hit height, so the hit area ends at the bar's
    // lower edge: height 200 and hit height 12 give 188.
    m_Increment.CreateFromUVHit(bx, by, 0, static_cast<int32_t>(height - arrowHitHeight),
                                static_cast<int32_t>(kArrowDrawWidth), ah,
                                static_cast<int32_t>(kArrowWidth), ahit, nullptr, images.imageFile,
                                kButtonPushStates, images.increment);
    CreateTrack(trackX, trackY, trackWidth, trackHeight, images, kButtonPush);
    // Comes last because its Update call already uses the arrows, the track and the thumb.
    FinishCreate(parentX, parentY, capA, capB, kArrowDrawWidth, arrowHeight);
}

// The same construction along the x axis, with position 0 at the left in all cases. The button
// modes are swapped against the vertical bar, and the thumb shows its drag state through
// m_bThumbLitWhileDragged.
void CScrollBar::CreateHorizontal(int32_t parentX, int32_t parentY, float xOffset, float yOffset,
                                  float width, float height, float arrowWidth, float arrowHitWidth,
                                  float trackX, float trackY, float trackWidth, float trackHeight,
                                  const SCROLL_BAR_IMAGES& images, float capA, float capB) {
    m_nVertical = 0;
    m_bForward = 1;
    Place(parentX, parentY, xOffset, yOffset, width, height);
    m_fArrowWidth = arrowWidth;
    m_fArrowHeight = height;
    const auto bx = static_cast<int32_t>(m_fX), by = static_cast<int32_t>(m_fY);
    const auto aw = static_cast<int32_t>(arrowWidth), ahit = static_cast<int32_t>(arrowHitWidth);
    const auto h = static_cast<int32_t>(height);
    m_Decrement.CreateFromUVHit(bx, by, 0, 0, aw, h, ahit, h, nullptr, images.imageFile,
                                kButtonPush, images.decrement);
    m_Increment.CreateFromUVHit(bx, by, static_cast<int32_t>(width - arrowHitWidth), 0, aw, h, ahit,
                                h, nullptr, images.imageFile, kButtonPush, images.increment);
    CreateTrack(trackX, trackY, trackWidth, trackHeight, images, kButtonPushStates);
    m_bThumbLitWhileDragged = 1;
    FinishCreate(parentX, parentY, capA, capB, arrowWidth, height);
}

// Keeps the offsets besides the absolute place, so that Update and Draw can work out the place
// again when the parent moves.
void CScrollBar::Place(int32_t parentX, int32_t parentY, float xOffset, float yOffset, float width,
                       float height) {
    m_fXOffset = xOffset;
    m_fYOffset = yOffset;
    m_fWidth = width;
    m_fHeight = height;
    m_fX = static_cast<float>(parentX) + xOffset;
    m_fY = static_cast<float>(parentY) + yOffset;
}

// The thumb starts as large as the whole track, for drawing and for hits; the range setters resize
// it later.
void CScrollBar::CreateTrack(float trackX, float trackY, float trackWidth, float trackHeight,
                             const SCROLL_BAR_IMAGES& images, int32_t thumbMode) {
    m_fTrackX = trackX;
    m_fTrackY = trackY;
    m_fTrackWidth = trackWidth;
    m_fTrackHeight = trackHeight;
    const auto tw = static_cast<int32_t>(trackWidth), th = static_cast<int32_t>(trackHeight);
    m_Thumb.CreateFromUVHit(static_cast<int32_t>(m_fX), static_cast<int32_t>(m_fY),
                            static_cast<int32_t>(trackX), static_cast<int32_t>(trackY), tw, th, tw,
                            th, nullptr, images.imageFile, thumbMode, images.thumb);
}

// Sets a thumb style other than 0, which makes Draw use DrawBar with the two cap lengths. Position
// and range are zeroed before Update, which therefore places the thumb of an empty bar.
void CScrollBar::FinishCreate(int32_t parentX, int32_t parentY, float capA, float capB,
                              float arrowLength, float arrowBreadth) {
    m_nThumbStyle = 2;
    m_fThumbStyleLengths[0] = capA;
    m_fThumbStyleLengths[1] = capB;
    m_fThumbStyleLengths[2] = arrowLength;
    m_fThumbStyleLengths[3] = arrowBreadth;
    // Not dragging until a press on the thumb.
    m_nThumbIdle = 1;
    m_fPosition = m_fRange = m_fPage = 0.0f;
    Update(parentX, parentY);
}

float CScrollBar::ThumbLength() const {
    return static_cast<float>(m_nVertical ? m_Thumb.m_nDrawHeight : m_Thumb.m_nDrawWidth);
}

// Chooses the thumb length in pixels. The proportional form treats total times m_nPixelsPerUnit as
// the content length: a track of 100 with 15 pixels per unit and a total of 20 shows 100 of 300
// pixels, so the thumb is about 33 long.
float CScrollBar::ComputeThumbLength(float total, bool proportional) const {
    const float t = TrackLength();
    // Without a proportion each unit of range takes four pixels off: a track of 100 and a range of
    // 10 give 60. A long range makes this negative, which the minimum below corrects.
    float length = t - 4.0f * m_fRange;
    // A total of 0 has no proportional thumb (it would be endless).
    if (proportional && m_nPixelsPerUnit > 0 && total > 0.0f) {
        length = t / (static_cast<float>(m_nPixelsPerUnit) * total) * t;
    }
    // A set minimum replaces the default of a fifth of the track. In this branch a thumb longer
    // than the track becomes 0, and Draw then leaves out a thumb of any style but 0.
    if (m_nMinimumThumb > 0) {
        length = std::max(length, static_cast<float>(m_nMinimumThumb));
        if (length > t) {
            length = 0.0f;
        }
    } else {
        length = std::max(length, 0.2f * t);
    }
    return length;
}

// The fraction is dropped here, so later placing uses the whole-pixel length that ThumbLength
// reads back from the button.
void CScrollBar::SetThumbLength(float length) {
    const auto l = static_cast<int32_t>(length);
    if (m_nVertical) {
        m_Thumb.SetSize(static_cast<int32_t>(m_fTrackWidth), l);
    } else {
        m_Thumb.SetSize(l, static_cast<int32_t>(m_fTrackHeight));
    }
}

void CScrollBar::EnableButtons(bool enabled) {
    const uint8_t value = enabled ? 1 : 0;
    m_Decrement.m_bEnabled = m_Increment.m_bEnabled = m_Thumb.m_bEnabled = value;
}

// Takes the visible and total amounts in the same unit: 10 visible of 25 give a range of 15 and a
// page of 10. Content that fits gives range 0, which disables all three buttons.
void CScrollBar::SetRange(float visible, float total) {
    m_fRange = std::max(0.0f, total - visible);
    m_fPage = visible;
    SetThumbLength(ComputeThumbLength(total, m_fRange > 0.1f));
    EnableButtons(m_fRange > 0.0f);
}

// Here total is the range itself; visible is not taken off it and matters just for the page. A
// thumb of -1 asks for a computed length, and the page is then a fifth of the range, at least 1.
void CScrollBar::SetRangeAndThumb(float thumb, float total, float visible) {
    m_fRange = std::max(0.0f, total);
    m_fPage = std::max(1.0f, m_fRange / 5.0f);
    if (thumb == -1.0f) {
        SetThumbLength(ComputeThumbLength(total, true));
    } else {
        const float t = TrackLength();
        // The page follows the thumb's share of the track: a thumb of 20 on a track of 100, with
        // total 60 and visible 10, gives 0.2 * 50 = 10.
        SetThumbLength(thumb);
        // A track of length 0 has no proportion to page by.
        m_fPage = t > 0.0f ? thumb / t * (total - visible) : 1.0f;
        if (!m_nVertical) {
            m_fPage = std::trunc(m_fPage);
        }
        // Catches zero, negative values and NaN alike, for example a horizontal page of 0.7 that
        // was just cut to 0. Without it a press on the track could do nothing or move the wrong
        // way.
        if (!(m_fPage > 0.0f)) {
            m_fPage = 1.0f;
        }
    }
    EnableButtons(m_fRange > 0.0f);
}

// The area is in the same absolute coordinates as the mouse and does not follow the parent, so the
// owner has to set it again after moving the bar. The divisor must not be 0; direction 0 reverses
// the wheel.
void CScrollBar::SetWheelArea(int32_t x, int32_t y, int32_t width, int32_t height, float divisor,
                              uint8_t direction) {
    m_nWheelX = x;
    m_nWheelY = y;
    m_nWheelWidth = width;
    m_nWheelHeight = height;
    m_fWheelDivisor = divisor;
    m_bWheelDirection = direction;
}

// Tests against the place stored by the last Update or Draw, with all four edges included.
int CScrollBar::IsBarClicked() const {
    const auto mx = static_cast<float>(MouseX()), my = static_cast<float>(MouseY());
    return FreshLeftPress() && mx >= m_fX && mx <= m_fX + m_fWidth && my >= m_fY &&
                   my <= m_fY + m_fHeight
               ? 1
               : 0;
}

// Relies on a range of 0 or more, which both setters ensure; std::clamp is undefined when the
// upper bound is below the lower.
void CScrollBar::ClampPosition() {
    m_fPosition = std::clamp(m_fPosition, 0.0f, m_fRange);
}

// Maps the position onto the free part of the track. With track 100, thumb 20, range 40 and
// position 10 the thumb moves 0.25 * 80 = 20 pixels, or 60 when the bar is not forward. Range 0
// counts as fraction 0, which avoids a division by zero.
void CScrollBar::PlaceThumb() {
    const float t = TrackLength(), l = ThumbLength();
    const float along0 = m_nVertical ? m_fTrackY : m_fTrackX;
    const float fraction = m_fRange > 0.0f ? m_fPosition / m_fRange : 0.0f;
    const float offset = (t - l) * (m_bForward ? fraction : 1.0f - fraction);
    const auto along = static_cast<int32_t>(along0 + offset);
    if (m_nVertical) {
        m_Thumb.m_nXOffset = static_cast<int32_t>(m_fTrackX);
        m_Thumb.m_nYOffset = along;
    } else {
        m_Thumb.m_nXOffset = along;
        m_Thumb.m_nYOffset = static_cast<int32_t>(m_fTrackY);
    }
    m_Thumb.m_nX = static_cast<int32_t>(m_fX) + m_Thumb.m_nXOffset;
    m_Thumb.m_nY = static_cast<int32_t>(m_fY) + m_Thumb.m_nYOffset;
}

// Handles one frame in a fixed order: arrows, wheel, thumb placement, press tests, drag, paging
// and a final placement. Several result codes can be added up in one call.
int CScrollBar::Update(int32_t parentX, int32_t parentY) {
    m_nParentX = parentX;
    m_nParentY = parentY;
    m_fX = static_cast<float>(parentX) + m_fXOffset;
    m_fY = static_cast<float>(parentY) + m_fYOffset;
    const auto bx = static_cast<int32_t>(m_fX), by = static_cast<int32_t>(m_fY);
    const auto mx = static_cast<float>(MouseX()), my = static_cast<float>(MouseY());
    m_bHover = mx >= m_fX && mx <= m_fX + m_fWidth && my >= m_fY && my <= m_fY + m_fHeight;
    m_fAlpha = FadeIn(m_fAlpha);
    m_bWheelUsed = 0;
    int result = 0;
    // The sign of a step toward the decrement end. On a bar that is not forward the up arrow
    // therefore raises the position.
    const float towardZero = m_bForward ? -1.0f : 1.0f;

    if (!m_bHideArrows) {
        if (m_Decrement.Update(bx, by)) {
            result += m_nVertical ? kScrollUpArrow : kScrollLeftArrow;
            m_fPosition += towardZero * static_cast<float>(m_nArrowStep);
            PlayInterfaceSound(kSoundIdButton);
        }
        if (m_Increment.Update(bx, by)) {
            result += m_nVertical ? kScrollDownArrow : kScrollRightArrow;
            m_fPosition -= towardZero * static_cast<float>(m_nArrowStep);
            PlayInterfaceSound(kSoundIdButton);
        }
    }

    // A wheel move already used by another control counts as none. This bar sets the flag but does
    // not clear it, so it must be cleared elsewhere before the wheel works again.
    const int32_t wheel = g_bWheelTaken ? 0 : UiWheelDelta();
    if (wheel != 0 && MouseX() >= m_nWheelX && MouseX() <= m_nWheelX + m_nWheelWidth &&
        MouseY() >= m_nWheelY && MouseY() <= m_nWheelY + m_nWheelHeight) {
        float d = static_cast<float>(wheel) / m_fWheelDivisor;
        if (m_bWheelDirection == 0) {
            d = -d;
        }
        // A small turn still moves a whole unit and larger ones lose their fraction: with divisor
        // 60, a delta of 30 becomes 1 and 150 becomes 2.
        if (d > 0.0f && d < 1.0f) {
            d = 1.0f;
        } else if (d < 0.0f && d > -1.0f) {
            d = -1.0f;
        } else {
            d = std::trunc(d);
        }
        m_fPosition += d;
        g_bWheelTaken = 1;
        m_bWheelUsed = 1;
        result += kScrollWheel;
    }

    // The arrows and the wheel may have pushed the position out of range. The thumb has to be in
    // its new place before the press tests below compare the mouse with it.
    ClampPosition();
    PlaceThumb();
    m_Thumb.Update(bx, by);

    const float t = TrackLength(), l = ThumbLength();
    const float trackStart = (m_nVertical ? m_fY + m_fTrackY : m_fX + m_fTrackX);
    const float thumbStart = static_cast<float>(m_nVertical ? m_Thumb.m_nY : m_Thumb.m_nX);
    const float along = m_nVertical ? my : mx;
    const int32_t left = g_Input.m_nLButton;
    const bool onThumb = m_Thumb.HitTest(0) != 0;
    int trackResult = 0;
    // Pages on the frame of the press and not while the button is held. A press level with the
    // thumb but beside it across the axis matches neither branch.
    if (m_bHover && left == kButtonPressed && !onThumb) {
        if (along >= trackStart && along < thumbStart) {
            trackResult = m_nVertical ? kScrollTrackBeforeV : kScrollTrackBeforeH;
        } else if (along > thumbStart + l && along <= trackStart + t) {
            trackResult = m_nVertical ? kScrollTrackAfterV : kScrollTrackAfterH;
        }
        if (trackResult != 0) {
            m_bTrackPressed = 1;
        }
    }
    if (left == kButtonUp || left == kButtonReleased) {
        m_bTrackPressed = 0;
    }
    // Remembers where inside the thumb it was seized, so it does not jump to the mouse: grabbed at
    // 57 with the thumb at 50, the distance 7 is kept for the whole drag.
    if (left == kButtonPressed && onThumb && m_nThumbIdle != 0) {
        m_nThumbIdle = 0;
        m_nGrabDX = static_cast<int32_t>(mx) - m_Thumb.m_nX;
        m_nGrabDY = static_cast<int32_t>(my) - m_Thumb.m_nY;
    }
    // Ends the drag before the drag block below, which would otherwise overwrite the snapped
    // position in the same frame.
    if (left == kButtonReleased && m_nThumbIdle == 0) {
        m_nThumbIdle = 1;
        if (m_nSnapMode == 1) {
            // Nearest whole position; an exact half goes down.
            m_fPosition = std::min(std::ceil(m_fPosition - 0.5f), m_fRange);
        }
        result += kScrollThumbRelease;
    }
    // Runs without a hover test, so the drag goes on when the mouse leaves the bar. The inner
    // maximum keeps the clamp bounds in order if the thumb is longer than the track.
    if (m_nThumbIdle == 0) {
        const float grab = static_cast<float>(m_nVertical ? m_nGrabDY : m_nGrabDX);
        const float thumbAlong =
            std::clamp(along - grab, trackStart, trackStart + std::max(0.0f, t - l));
        const float span = t - l;
        float target = 0.0f;
        // The reverse of PlaceThumb: 40 pixels into a free span of 80 is half, so a range of 40
        // gives 20. With no free span the target stays 0.
        if (span > 0.0f) {
            const float fraction = (thumbAlong - trackStart) / span;
            target = (m_bForward ? fraction : 1.0f - fraction) * m_fRange;
        }
        // Moves in whole units while dragging: from position 3, a target of 3.9 changes nothing
        // and 4.7 leads to 4.
        if (m_nSnapMode == 2) {
            const float change = target - m_fPosition;
            if (std::fabs(change) >= 1.0f) {
                m_fPosition += std::trunc(change);
            }
        } else {
            m_fPosition = target;
        }
        result += kScrollThumbDrag;
    }

    if (trackResult == kScrollTrackBeforeV || trackResult == kScrollTrackBeforeH) {
        m_fPosition += towardZero * m_fPage;
    } else if (trackResult != 0) {
        m_fPosition -= towardZero * m_fPage;
    }
    // Dragging and paging changed the position after the first clamp, so it is limited again and
    // the thumb follows within the same frame.
    ClampPosition();
    PlaceThumb();
    m_fLastMouseX = mx;
    m_fLastMouseY = my;
    return result + trackResult;
}

// Works out the place from the given parent again, so the bar is drawn correctly even if the
// parent moved after Update.
void CScrollBar::Draw(int32_t parentX, int32_t parentY) {
    m_fX = static_cast<float>(parentX) + m_fXOffset;
    m_fY = static_cast<float>(parentY) + m_fYOffset;
    const auto bx = static_cast<int32_t>(m_fX), by = static_cast<int32_t>(m_fY);
    SetUiAlphaBlend(true);
    for (CButton* button : {&m_Decrement, &m_Increment, &m_Thumb}) {
        button->m_fAlpha = m_fAlpha;
    }
    if (!m_bHideArrows) {
        m_Decrement.DrawAt(bx, by);
        m_Increment.DrawAt(bx, by);
    }
    // Overwrites the thumb's enabled flag on each draw, so for such a bar the value from
    // EnableButtons does not last.
    if (m_bThumbLitWhileDragged) {
        m_Thumb.m_bEnabled = m_nThumbIdle == 0 ? 1 : 0;
    }
    // Style 0 draws the thumb as a plain button; other styles draw a bar with caps, and nothing
    // for length 0. Both place it first, since a range setter may have changed its size after
    // Update.
    if (m_nThumbStyle == 0) {
        PlaceThumb();
        m_Thumb.DrawAt(bx, by);
    } else if (ThumbLength() > 0.0f) {
        PlaceThumb();
        m_Thumb.DrawBar(bx, by, m_nThumbStyle, m_nVertical != 0, m_fThumbStyleLengths[0],
                        m_fThumbStyleLengths[1]);
    }
}

// The arrow rectangles have no area, while the thumb spans the full texture from 0 to 1 in both
// directions.
SCROLL_BAR_IMAGES SliderThumbImages(const char* imageFile) {
    SCROLL_BAR_IMAGES images;
    images.imageFile = imageFile;
    for (int s = 0; s < CButton::kStateCount; ++s) {
        images.decrement[s] = {0.0f, 0.0f, 0.0f, 0.0f};
        images.increment[s] = {0.0f, 0.0f, 0.0f, 0.0f};
        images.thumb[s] = {0.0f, 1.0f, 0.0f, 1.0f};
    }
    return images;
}

SCROLL_BAR_IMAGES StripScrollBarImages(const char* imageFile) {
    SCROLL_BAR_IMAGES images;
    images.imageFile = imageFile;
    for (int s = 0; s < CButton::kStateCount; ++s) {
        // States 0 to 3 start at 0, 0.25, 0.5 and 0.75. Later ones stay at 0.75, because state 4
        // would otherwise begin at 1.0, past the image.
        const float left = 0.25f * static_cast<float>(s < 4 ? s : 3);
        images.decrement[s] = {left, left + 0.25f, 0.0f, 0.25f};
        images.increment[s] = {left, left + 0.25f, 0.25f, 0.5f};
        images.thumb[s] = {left, left + 0.25f, 0.5f, 1.0f};
    }
    return images;
}
