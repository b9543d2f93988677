#pragma once
// CUnionPartyInfo's panel: two lines naming the union's division type and its auto join, on a
// panel that fades in while the mouse is over it and out again when it leaves. Shown only while
// the player is in a union; it can be dragged.

#include <cstdint>
#include <string>

#include "app/render/sprite_image.h"
#include "ui/framework/window/window_creators.h"

class CUnionPartyInfoWindow : public CUnionPartyInfo {
public:
    static constexpr float kMaximumFade = 0.5f;
    static constexpr uint32_t kTextColor = 0xB2FFFFFFu;

    CUnionPartyInfoWindow();
    ~CUnionPartyInfoWindow() override;

    int Update() override;
    void Draw() override;
    int HitTest(int32_t x, int32_t y) const override;

    // The two lines for the union's current settings; the first is empty for a division type
    // other than 1, 2 or 4.
    static std::string DivisionLine();
    static std::string AutoJoinLine();

    CSpriteImage m_Panel;
    float m_fFade = 0.0f;
};
