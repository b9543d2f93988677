#pragma once
// CGetCount: the small dialog that asks how many pieces of a stack to take (buy, sell, drop,
// trade, stall, mix). Its owner window creates it when an action needs a count, updates it first
// every frame (skipping its own input while it is open), draws it after itself and deletes it on
// the first non-zero result: the count, or -1 for Cancel and the close button.
//
// The count lies within 1..maximum; plus and minus wrap around. A click into the field types a
// count in the shared edit; Enter or a click elsewhere takes it, clamped into 1..maximum.

#include <cstdint>
#include <functional>
#include <memory>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"

class CGetCount {
public:
    static constexpr int32_t kWidth = 164;
    static constexpr int32_t kHeight = 100;
    static constexpr int32_t kTypedLength = 20;

    // Centred on the mouse and kept on the screen. Starts at the maximum when asked to or when the
    // maximum is 10 or less, else at 10. A maximum below 1 counts as 1.
    CGetCount(int32_t maximum, int32_t startAtMaximum);
    virtual ~CGetCount();
    CGetCount(const CGetCount&) = delete;
    CGetCount& operator=(const CGetCount&) = delete;

    // The count on the frame OK is clicked, -1 on the frame Cancel or close is, else 0.
    int32_t Update();
    void Draw();

    int32_t m_nX = 0;
    int32_t m_nY = 0;
    CSpriteList m_Sprites;
    CButton m_OK;
    CButton m_Cancel;
    CButton m_Plus;
    CButton m_Minus;
    CButton m_Close;
    int32_t m_nMax = 1;
    int32_t m_nCount = 1;
    int32_t m_bTyping = 0;
    // What the field showed at the last draw while typing.
    char16_t m_szTyped[kTypedLength + 1] = {};

private:
    bool FreshPressInField() const;
    void StartTyping();
    void Commit();
};

// One frame of an owner's open count dialog: runs it and, when it ends, deletes it and hands a
// chosen count (at most 255) to `take`; a cancel hands nothing. False when no dialog is open;
// while one is, it takes every input.
bool RunCountDialog(std::unique_ptr<CGetCount>& dialog, const std::function<void(uint8_t)>& take);

// The count a typed text stands for: its leading decimal number (an optional sign, then digits;
// none gives 0), clamped into 1..maximum.
int32_t ClampTypedCount(const char16_t* text, int32_t maximum);
