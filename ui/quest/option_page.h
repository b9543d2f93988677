#pragma once
// The pages of the option window: windows of their own that the option window owns, builds
// each time it shows one, places beside itself, feeds with input and draws.

#include "ui/framework/window/window.h"

class COptionPage : public CWindow {
public:
    // Sets the page up afresh and shows it.
    virtual void Build() = 0;
    // Releases what the page holds while shown, and hides it.
    virtual void ReleaseResources() = 0;
};
