/*
 * Turns a view's list of layout rules into a local position and size within its parent. Solve
 * gathers every input besides the rules and reuses the last answer while they match; otherwise
 * Compute works through sizes, aspect, fractions, pixels, attachments and fallbacks, in that
 * order, because later passes read what earlier ones set. The rules are not among the compared
 * inputs, so both add methods clear m_bSolved. The scale left behind by a solve is what child
 * layouts multiply by, so a parent should be solved before its children.
 */
#include "ui/framework/view/ui_view_layout.h"

#include <algorithm>

CUI_ViewLayout::CUI_ViewLayout(CUI_View* view) : m_pView(view) {
    if (view != nullptr) {
        // The base is a copy: later changes of the view's area leave it alone, so scales stay
        // relative to the size the view had here.
        m_Base = view->m_Area;
    }
}

// The rule gets mode 0, so the fraction and pixel passes of Compute skip it.
void CUI_ViewLayout::AddRule(int32_t type, float value) {
    // The mode is not compared, so a rule of this type from AddModeRule also blocks the new one.
    // The first value stays and a repeated call changes nothing.
    const bool exists = std::any_of(m_Rules.begin(), m_Rules.end(),
                                    [&](const UI_LAYOUT_RULE& r) { return r.type == type; });
    if (!exists) {
        m_Rules.push_back({type, 0, value});
        m_bSolved = false;
        CUI_View::LayoutChanged();
    }
}

void CUI_ViewLayout::AddModeRule(int32_t type, int32_t mode, float value) {
    // Type and mode together form the key, so one edge can hold both a fraction and a pixel rule,
    // and Compute adds the two.
    for (UI_LAYOUT_RULE& rule : m_Rules) {
        if (rule.type == type && rule.mode == mode) {
            rule.value = value;
            m_bSolved = false;
            CUI_View::LayoutChanged();
            return;
        }
    }
    m_Rules.push_back({type, mode, value});
    m_bSolved = false;
    CUI_View::LayoutChanged();
}

UI_RECT CUI_ViewLayout::Solve(float ax, float ay) {
    if (m_pView == nullptr || m_pView->m_pParent == nullptr) {
        return {};
    }
    const CUI_View* parent = m_pView->m_pParent;
    const CUI_ViewLayout* parentLayout = parent->Layout();
    // m_nMode and m_Base are public and can change without a call here, so they are compared too.
    // The parent-has-layout flag separates a parent without a layout from one at scale 1, which
    // mode 16 treats differently.
    const SolveInputs inputs{parent->m_Area.width,
                             parent->m_Area.height,
                             static_cast<uint8_t>(parentLayout != nullptr ? 1 : 0),
                             parentLayout != nullptr ? parentLayout->m_fScaleX : 1.0f,
                             parentLayout != nullptr ? parentLayout->m_fScaleY : 1.0f,
                             m_pView->m_Area,
                             ax,
                             ay,
                             m_nMode,
                             m_Base};
    if (m_bSolved && inputs == m_LastInputs) {
        // The same inputs give the same answer: the solve is a pure function of them.
        m_bHorizontalSet = m_bLastHorizontalSet;
        // The flags and scales are public results as well, so a reused answer restores them along
        // with the rectangle.
        m_bVerticalSet = m_bLastVerticalSet;
        m_fScaleX = m_fLastScaleX;
        m_fScaleY = m_fLastScaleY;
        return m_LastResult;
    }
    // Compute writes the flags and scales as it runs, so they can be saved only after it returns.
    m_LastResult = Compute(ax, ay);
    m_LastInputs = inputs;
    m_bSolved = true;
    m_bLastHorizontalSet = m_bHorizontalSet;
    m_bLastVerticalSet = m_bVerticalSet;
    m_fLastScaleX = m_fScaleX;
    m_fLastScaleY = m_fScaleY;
    return m_LastResult;
}

UI_RECT CUI_ViewLayout::Compute(float ax, float ay) {
    const CUI_View* parent = m_pView->m_pParent;
    const double pw = parent->m_Area.width;
    const double ph = parent->m_Area.height;
    const double vw = m_pView->m_Area.width;
    const double vh = m_pView->m_Area.height;
    const CUI_ViewLayout* parentLayout = parent->Layout();
    // Without a parent layout there is no scale to inherit, and modes 16 and 17 then act like mode
    // 15.
    const bool fromParent = parentLayout != nullptr && (m_nMode == kLayoutScaleFromParent ||
                                                        m_nMode == kLayoutPositionFromParent);
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    bool widthSet = false;
    bool heightSet = false;
    m_bHorizontalSet = 0;
    m_bVerticalSet = 0;

    // Sizes come first because the alignments below use w and h for centring and for the anchor
    // shift. A value of 0.25 in a parent 800 wide gives w = 200.
    for (const UI_LAYOUT_RULE& rule : m_Rules) {
        if (rule.type == kLayoutAutoSizeWidth) {
            w = static_cast<float>(static_cast<double>(rule.value) * pw);
            widthSet = true;
        } else if (rule.type == kLayoutAutoSizeHeight) {
            h = static_cast<float>(static_cast<double>(rule.value) * ph);
            heightSet = true;
        }
    }

    // In both aspect rules the value is width over height: at 2, a width of 200 gives height 100,
    // and a height of 100 gives width 200. A size rule for the derived side disables the aspect
    // rule, and the first one that applies ends the search.
    for (const UI_LAYOUT_RULE& rule : m_Rules) {
        if (rule.type == kLayoutUseAspectWidth && !heightSet) {
            // A zero ratio would make an infinite height; it gives no height instead.
            h = rule.value != 0.0f ? static_cast<float>((1.0 / rule.value) * w) : 0.0f;
        } else if (rule.type == kLayoutUseAspectHeight && !widthSet) {
            w = static_cast<float>(static_cast<double>(rule.value) * h);
        } else {
            continue;
        }
        // Marking both sides as set keeps the fallback near the end from replacing a derived size,
        // even one of 0, with the view's present size.
        widthSet = true;
        heightSet = true;
        break;
    }

    // Fractions of the parent.
    for (const UI_LAYOUT_RULE& rule : m_Rules) {
        if (rule.mode != kLayoutFraction) {
            continue;
        }
        const double v = rule.value;
        switch (rule.type) {
            case kLayoutAlignLeft:
            case kLayoutAlignRight:
            case kLayoutAlignWidthCenter: {
                // The first fraction rule of an axis wins; later ones for the same axis are passed
                // over.
                if (m_bHorizontalSet != 0) {
                    continue;
                }
                if (rule.type == kLayoutAlignLeft) {
                    x = static_cast<float>(v * pw + x);
                    // The anchor shifts by a share of w, which is 0 unless a rule set it. With v =
                    // 0.1, parent 800, w = 200 and ax = 0.5, x is 80 + 100 = 180.
                    x = static_cast<float>(static_cast<double>(w) * ax + x);
                } else if (rule.type == kLayoutAlignRight) {
                    // The inset counts from the parent's right edge and uses the view's present
                    // width: 800 - 100 - 0.1 * 800 = 620 before the anchor shift.
                    x = static_cast<float>((pw - vw - v * pw) + x);
                    x = static_cast<float>(static_cast<double>(w) * ax + x);
                } else {
                    // Centring needs a width even without a size rule, so it falls back to the
                    // present one. With v = 0.5, parent 800 and c = 200, x is 300 at ax = 0 and
                    // 400 at ax = 0.5.
                    const double c = w != 0.0f ? w : vw;
                    x = static_cast<float>(v * pw - c * 0.5 + x);
                    x = static_cast<float>(ax * c + x);
                }
                m_bHorizontalSet = 1;
                break;
            }
            case kLayoutAlignTop:
            case kLayoutAlignBottom:
            case kLayoutAlignHeightCenter: {
                if (m_bVerticalSet != 0) {
                    continue;
                }
                // The vertical cases mirror the horizontal ones with ph, h, vh and ay.
                if (rule.type == kLayoutAlignTop) {
                    y = static_cast<float>(v * ph + y);
                    y = static_cast<float>(static_cast<double>(h) * ay + y);
                } else if (rule.type == kLayoutAlignBottom) {
                    y = static_cast<float>((ph - vh - v * ph) + y);
                    y = static_cast<float>(static_cast<double>(h) * ay + y);
                } else {
                    const double c = h != 0.0f ? h : vh;
                    y = static_cast<float>(v * ph - c * 0.5 + y);
                    y = static_cast<float>(ay * c + y);
                }
                m_bVerticalSet = 1;
                break;
            }
            default:
                break;
        }
    }

    // Pixels, scaled by the parent layout in modes 16 and 17. They add to a fraction rule of
    // the same axis.
    const double sx = fromParent ? parentLayout->m_fScaleX : 1.0;
    const double sy = fromParent ? parentLayout->m_fScaleY : 1.0;
    // Tells a right or bottom pixel rule whether a fraction rule has already measured from that
    // edge.
    const auto hasFraction = [&](int32_t type) {
        return std::any_of(m_Rules.begin(), m_Rules.end(), [&](const UI_LAYOUT_RULE& r) {
            return r.type == type && r.mode == kLayoutFraction;
        });
    };
    // These are separate from the member flags, which a fraction rule may already have set;
    // testing those would stop pixels from adding to a fraction.
    bool pixelH = false;
    bool pixelV = false;
    for (const UI_LAYOUT_RULE& rule : m_Rules) {
        if (rule.mode != kLayoutPixels) {
            continue;
        }
        const double v = rule.value;
        switch (rule.type) {
            case kLayoutAlignLeft:
            case kLayoutAlignRight:
            case kLayoutAlignWidthCenter:
                if (pixelH) {
                    continue;
                }
                if (rule.type == kLayoutAlignLeft) {
                    // A value of 20 at parent scale 1.5 adds 30. The pixel pass applies no anchor
                    // shift.
                    x = static_cast<float>(v * sx + x);
                } else if (rule.type == kLayoutAlignRight) {
                    // After a fraction rule gave 620, 20 pixels move the view left to 600. Without
                    // one the full distance is needed: 800 - 100 - 20 = 680.
                    x = hasFraction(kLayoutAlignRight) ? static_cast<float>(x - v * sx)
                                                       : static_cast<float>(x + (pw - vw - v * sx));
                } else {
                    const double c = w != 0.0f ? w : vw;
                    x = static_cast<float>(v * sx - c * 0.5 + x);
                }
                pixelH = true;
                m_bHorizontalSet = 1;
                break;
            case kLayoutAlignTop:
            case kLayoutAlignBottom:
            case kLayoutAlignHeightCenter:
                if (pixelV) {
                    continue;
                }
                if (rule.type == kLayoutAlignTop) {
                    y = static_cast<float>(v * sy + y);
                } else if (rule.type == kLayoutAlignBottom) {
                    y = hasFraction(kLayoutAlignBottom)
                            ? static_cast<float>(y - v * sy)
                            : static_cast<float>(y + (ph - vh - v * sy));
                } else {
                    const double c = h != 0.0f ? h : vh;
                    y = static_cast<float>(v * sy - c * 0.5 + y);
                }
                pixelV = true;
                m_bVerticalSet = 1;
                break;
            default:
                break;
        }
    }

    // Attachments only fill an axis that no alignment has claimed, and they ignore the rule's
    // mode.
    for (const UI_LAYOUT_RULE& rule : m_Rules) {
        switch (rule.type) {
            case kLayoutAttachLeft:
                if (m_bHorizontalSet == 0) {
                    x = static_cast<float>(static_cast<double>(w) * ax + x);
                    m_bHorizontalSet = 1;
                }
                break;
            case kLayoutAttachRight:
                if (m_bHorizontalSet == 0) {
                    const double c = w != 0.0f ? w : vw;
                    x = static_cast<float>((pw - c) + static_cast<double>(w) * ax);
                    m_bHorizontalSet = 1;
                    // Attaching the right edge also attaches the top edge.
                    if (m_bVerticalSet == 0) {
                        // A bottom attachment later in the list then finds the axis taken, while
                        // one earlier in the list keeps it, so rule order matters here.
                        y = static_cast<float>(static_cast<double>(ay) * h);
                        m_bVerticalSet = 1;
                    }
                }
                break;
            case kLayoutAttachTop:
                if (m_bVerticalSet == 0) {
                    y = static_cast<float>(static_cast<double>(ay) * h);
                    m_bVerticalSet = 1;
                }
                break;
            case kLayoutAttachBottom:
                if (m_bVerticalSet == 0) {
                    const double c = h != 0.0f ? h : vh;
                    y = static_cast<float>((ph - c) + static_cast<double>(h) * ay);
                    m_bVerticalSet = 1;
                }
                break;
            default:
                break;
        }
    }

    const double psx = parentLayout != nullptr ? parentLayout->m_fScaleX : 1.0;
    const double psy = parentLayout != nullptr ? parentLayout->m_fScaleY : 1.0;
    if (m_bHorizontalSet == 0) {
        // In modes 16 and 17 a free axis follows the parent: a base x of 40 at scale 1.5 gives 60.
        // Otherwise the view stays where it is.
        x = fromParent ? static_cast<float>(psx * m_Base.x) : m_pView->m_Area.x;
    }
    if (m_bVerticalSet == 0) {
        y = fromParent ? static_cast<float>(psy * m_Base.y) : m_pView->m_Area.y;
    }

    // Mode 16 overrides any size from the rules, but the position above was already worked out
    // with the rule's w and h.
    if (parentLayout != nullptr && m_nMode == kLayoutScaleFromParent) {
        w = static_cast<float>(psx * m_Base.width);
        h = static_cast<float>(psy * m_Base.height);
    } else {
        if (!widthSet) {
            w = static_cast<float>(vw);
        }
        if (!heightSet) {
            h = static_cast<float>(vh);
        }
    }

    // A zero base has no meaningful ratio; it keeps scale 1.
    m_fScaleX = m_Base.width != 0.0f ? w / m_Base.width : 1.0f;
    // Scales compound down the tree: in mode 16 a base of 100 under a parent at 1.5 becomes 150,
    // so this layout also passes 1.5 to its children.
    m_fScaleY = m_Base.height != 0.0f ? h / m_Base.height : 1.0f;
    return {x, y, w, h};
}
