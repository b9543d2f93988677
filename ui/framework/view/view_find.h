#pragma once
// Lookups the scripted windows make when they bind their views: a named view of the tree as the
// class the window expects (null when it is missing or of another class), and a view shown or
// hidden when there is one.

#include "ui/framework/view/ui_view.h"

template <typename View>
View* FindViewAs(CUI_View* root, const char* name) {
    return root != nullptr ? dynamic_cast<View*>(root->FindView(name)) : nullptr;
}

inline void SetViewShown(CUI_View* view, bool shown) {
    if (view != nullptr) {
        view->m_bVisible = shown ? 1 : 0;
    }
}
