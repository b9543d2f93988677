#pragma once
// What the quest and event trackers share: the two fold buttons, the frame step that folds the
// list, places it at the right edge and finds a fresh press in its rows, the frame boxes behind
// the list and the caption styles of its rows.

#include <cstdint>

#include "app/render/text_host.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window.h"

inline constexpr int32_t kTrackerListLeft = 22;
inline constexpr int32_t kTrackerListTop = 56;
inline constexpr int32_t kTrackerListWidth = 200;
inline constexpr int32_t kTrackerRowStep = 20;
inline constexpr int32_t kTrackerRowHitHeight = 19;
// UpdateTrackerFrame's answer for a fresh left press inside the list.
inline constexpr int kTrackerListPress = -1;

// The 13 x 13 buttons from 16 x 16 images at (188, 24): [0] shown while open, [1] while folded.
void CreateTrackerFoldButtons(CButton (&buttons)[2], int32_t x, int32_t y, const char* openImage,
                              const char* foldedImage);
// Whether (mx, my) lies in the list of `rows` rows.
bool InTrackerList(const CWindow& tracker, int32_t rows, int32_t mx, int32_t my);
// The visible fold button's click toggles `openBit` (1); folded: 0; open: the tracker moves to
// (x, y) and a fresh press in the list gives kTrackerListPress; anything else 0.
int UpdateTrackerFrame(CWindow& tracker, CButton (&buttons)[2], uint32_t& flags, uint32_t openBit,
                       int32_t rows, int32_t x, int32_t y);
// The two frame boxes: the title's and the rows'.
void DrawTrackerFrames(const CWindow& tracker, int32_t rows);
// Caption style `index`; `fallback` when the table has no such style.
ButtonTextStyle TrackerStyle(int32_t index, const ButtonTextStyle& fallback = {});
// A row's name at (x, y) in its style, and `after` (the event's time left, the quest's count;
// nothing when empty) in its own style right where the name ends as drawn: measured in the
// name's style font, not the default one.
void DrawTrackerNameRow(int32_t x, int32_t y, const char* name, const ButtonTextStyle& nameStyle,
                        const char* after, const ButtonTextStyle& afterStyle);
