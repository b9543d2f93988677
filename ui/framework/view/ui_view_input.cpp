// The mouse pass of a view: layout and placement, then the mouse state machine with its
// listener calls.
#include <typeinfo>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "ui/framework/view/ui_listener.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_view.h"

namespace {

// Marks the layouts as possibly moved when it goes, once armed: set before calling out of the
// framework (listeners, state changes, menus), where anything may be changed.
struct CallOut {
    bool armed = false;
    ~CallOut() {
        if (armed) {
            CUI_View::LayoutChanged();
        }
    }
};

// A control's own input may change the views around it; a plain view's changes nothing that
// the pass does not see.
void AfterChildInput(const CUI_View* child) {
    if (typeid(*child) != typeid(CUI_View)) {
        CUI_View::LayoutChanged();
    }
}

}  // namespace

int32_t CUI_View::ProcessInput(uint8_t reset) {
    UI_InputPassScope scope;
    return RunInput(reset);
}

bool CUI_View::VisitChildren(uint8_t reset) {
    bool taken = false;
    // Indices and map iterators stay valid while children are added; any removal sets the
    // children-changed flag and the loop stops before it touches the changed lists again.
    for (auto group = m_ChildrenByZ.rbegin(); group != m_ChildrenByZ.rend(); ++group) {
        for (size_t i = 0; i < group->second.size(); ++i) {
            CUI_View* child = group->second[i];
            if (child->ProcessInput(reset) != 0) {
                taken = true;
            }
            AfterChildInput(child);
            if (m_bChildrenChanged != 0) {
                m_bChildrenChanged = 0;
                return taken;
            }
        }
    }
    return taken;
}

bool CUI_View::ListenerLive() const {
    if (m_pListener == nullptr || m_bEnabled == 0) {
        return false;
    }
    const UI_Manager* manager = UI_Manager::Existing();
    return manager == nullptr || manager->m_pDraggedIcon == nullptr;
}

void CUI_View::MoveSelectionHere() {
    if (CUI_View* selected = UI_Manager::GetInstance()->FindSelectedView()) {
        if (selected->m_nViewType != m_nViewType) {
            selected->SetState(0);
        }
    }
    SetState(1);
}

int32_t CUI_View::RunInput(uint8_t reset) {
    UpdateLayout();
    Place();
    // A reset visits the children here, once; the walks below leave them alone then, or every
    // level of the tree would visit its subtree twice and the pass double with each level.
    bool resetTook = false;
    if (reset == 1) {
        resetTook = VisitChildren(1);
    }
    m_bHovered = 0;
    if (m_bVisible == 0) {
        m_nMouseState = kMouseIdle;
        return 0;
    }

    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    const int32_t left = g_Input.m_nLButton;
    const int32_t right = g_Input.m_nRButton;
    const float x0 = m_Absolute.x + m_Collision.x;
    const float y0 = m_Absolute.y + m_Collision.y;
    const bool inside = reset == 0 && static_cast<float>(mx) >= x0 &&
                        static_cast<float>(mx) <= x0 + m_Collision.width &&
                        static_cast<float>(my) >= y0 &&
                        static_cast<float>(my) <= y0 + m_Collision.height;

    CallOut callOut;
    if (!inside) {
        if (m_nMouseState == kMouseHeld) {
            // A drag that leaves the view stays held until the button is released.
            if (left == kButtonReleased && right == kButtonUp) {
                m_nMouseState = kMouseIdle;
                if (m_pListener != nullptr) {
                    callOut.armed = true;
                    ListenerHold hold(m_pListener);
                    m_pListener->OnMouseLeave(this);
                }
            }
            if (reset != 1) {
                VisitChildren(reset);
            }
            return 0;
        }
        if (m_nMouseState == kMouseOver && m_pListener != nullptr) {
            callOut.armed = true;
            ListenerHold hold(m_pListener);
            m_pListener->OnMouseLeave(this);
        }
        const bool childTook = reset == 1 ? resetTook : VisitChildren(reset);
        if ((left == kButtonPressed || right == kButtonPressed) && m_bTakesInput != 0) {
            callOut.armed = true;
            SetState(0);
        }
        m_nMouseState = kMouseIdle;
        return childTook ? 1 : 0;
    }

    const bool button = m_nViewType == kViewButton;
    if (m_bTakesInput != 0) {
        m_bHovered = 1;
    }
    bool childTook = false;
    // The walk of VisitChildren, with the view's own state dropped for each child that takes.
    for (auto group = m_ChildrenByZ.rbegin(); group != m_ChildrenByZ.rend(); ++group) {
        bool changed = false;
        for (size_t i = 0; i < group->second.size(); ++i) {
            CUI_View* child = group->second[i];
            if (child->ProcessInput(0) != 0) {
                if (!button) {
                    m_nMouseState = kMouseIdle;
                }
                childTook = true;
            }
            AfterChildInput(child);
            if (m_bChildrenChanged != 0) {
                m_bChildrenChanged = 0;
                changed = true;
                break;
            }
        }
        if (changed) {
            break;
        }
    }
    if (childTook && !button) {
        return 1;
    }

    const bool takes = m_bTakesInput != 0;
    const int32_t passResult = childTook || takes ? 1 : 0;
    const bool live = ListenerLive();
    CUI_MouseEventListener* listener = m_pListener;
    ListenerHold hold(live ? listener : nullptr);

    if (left == kButtonUp && right == kButtonUp) {
        if (m_nMouseState != kMouseOver) {
            m_nMouseState = kMouseOver;
            callOut.armed = live;
            if (live) {
                listener->OnMouseEnter(this);
            }
        }
    } else if (right == kButtonPressed && left == kButtonUp) {
        m_nMouseState = kMouseRightDown;
        callOut.armed = true;
        if (takes) {
            MoveSelectionHere();
        }
        if (live) {
            listener->OnRightDown(this);
        }
    } else if (right == kButtonReleased && left == kButtonUp) {
        if (m_nMouseState == kMouseRightDown) {
            m_nMouseState = kMouseRightClicked;
            callOut.armed = true;
            if (live) {
                return listener->OnRightClick(this) != 0 && takes ? 1 : 0;
            }
            if (!m_MenuName.empty()) {
                const std::string menu = m_MenuName;
                UI_Manager::GetInstance()->ShowPopupMenu(menu.c_str());
            }
        }
    } else if (left == kButtonPressed && right == kButtonUp) {
        if (m_nMouseState != kMouseHeld) {
            m_nMouseState = kMouseLeftDown;
            callOut.armed = true;
            if (takes) {
                MoveSelectionHere();
            }
            if (live) {
                listener->OnLeftDown(this);
            }
        }
    } else if (left == kButtonReleased && right == kButtonUp) {
        if (m_nMouseState == kMouseLeftDown || m_nMouseState == kMouseHeld) {
            m_nMouseState = kMouseClicked;
            callOut.armed = live;
            if (live) {
                UI_Manager::GetInstance()->m_pDragView = nullptr;
                return listener->OnClick(this) != 0 && takes ? 1 : 0;
            }
        }
    } else if (left == kButtonHeld && right == kButtonUp) {
        if (m_nMouseState == kMouseLeftDown || m_nMouseState == kMouseHeld) {
            m_nMouseState = kMouseHeld;
            if (live) {
                UI_Manager::GetInstance()->m_pDragView = this;
            }
        }
    }
    return passResult;
}
