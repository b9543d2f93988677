#pragma once
// CUI_ViewLayout: the rules that place and size a view from its parent's size, solved at the
// start of every input pass. Rules align the view to an edge or centre of its parent (as a
// fraction of the parent or in pixels), size it as a fraction of the parent, keep an aspect
// ratio or attach it to an edge; the mode scales position and size (16) or position only (17)
// by the parent layout's last scale.

#include <cstdint>
#include <vector>

#include "ui/framework/view/ui_view.h"

// Rule types.
inline constexpr int32_t kLayoutAlignLeft = 1;
inline constexpr int32_t kLayoutAlignRight = 2;
inline constexpr int32_t kLayoutAlignTop = 3;
inline constexpr int32_t kLayoutAlignBottom = 4;
inline constexpr int32_t kLayoutAlignWidthCenter = 5;
inline constexpr int32_t kLayoutAlignHeightCenter = 6;
inline constexpr int32_t kLayoutAutoSizeWidth = 7;
inline constexpr int32_t kLayoutAutoSizeHeight = 8;
inline constexpr int32_t kLayoutAttachTop = 9;
inline constexpr int32_t kLayoutAttachLeft = 10;
inline constexpr int32_t kLayoutAttachRight = 11;
inline constexpr int32_t kLayoutAttachBottom = 12;
inline constexpr int32_t kLayoutUseAspectWidth = 13;
inline constexpr int32_t kLayoutUseAspectHeight = 14;
// Layout modes.
inline constexpr int32_t kLayoutModeNone = 15;
inline constexpr int32_t kLayoutScaleFromParent = 16;
inline constexpr int32_t kLayoutPositionFromParent = 17;
// Rule modes.
inline constexpr int32_t kLayoutFraction = 1;
inline constexpr int32_t kLayoutPixels = 2;

struct UI_LAYOUT_RULE {
    int32_t type = 0;
    int32_t mode = 0;
    float value = 0.0f;
};

class CUI_ViewLayout {
public:
    // No rules, mode 15, the view's present area as the base, scale 1.
    explicit CUI_ViewLayout(CUI_View* view);

    // Appended unless a rule of the type exists (sizes, aspects, attachments).
    void AddRule(int32_t type, float value);
    // Replaces the value of a rule with the same type and mode, else appends (alignments).
    void AddModeRule(int32_t type, int32_t mode, float value);

    // The view's local position and size for its anchor point; (0, 0, 0, 0) without a parent.
    UI_RECT Solve(float ax, float ay);
    const std::vector<UI_LAYOUT_RULE>& Rules() const { return m_Rules; }

    CUI_View* m_pView;
    uint8_t m_bHorizontalSet = 0;
    uint8_t m_bVerticalSet = 0;
    int32_t m_nMode = kLayoutModeNone;
    UI_RECT m_Base;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;

private:
    // Everything a solve reads. Every input pass solves each layout once per ancestor, and in
    // a steady frame all but the first of these find the same inputs.
    struct SolveInputs {
        float parentWidth, parentHeight;
        uint8_t parentHasLayout;
        float parentScaleX, parentScaleY;
        UI_RECT area;
        float ax, ay;
        int32_t mode;
        UI_RECT base;
        friend bool operator==(const SolveInputs&, const SolveInputs&) = default;
    };
    UI_RECT Compute(float ax, float ay);

    std::vector<UI_LAYOUT_RULE> m_Rules;
    bool m_bSolved = false;
    SolveInputs m_LastInputs{};
    UI_RECT m_LastResult;
    uint8_t m_bLastHorizontalSet = 0;
    uint8_t m_bLastVerticalSet = 0;
    float m_fLastScaleX = 1.0f;
    float m_fLastScaleY = 1.0f;
};
