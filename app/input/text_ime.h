#pragma once
// The input object's text buffer of the input method: the text typed so far, its counters and
// length limit, and the window whose composition it cancels when it starts again.

#include <cstdint>
#include <memory>

#include "platform/window/message.h"

inline constexpr int kTextIMEBufferSize = 1024;
inline constexpr int32_t kTextIMEDefaultLimit = 20;

class STextIME {
public:
    STextIME() = default;
    virtual ~STextIME() = default;
    STextIME(const STextIME&) = delete;
    STextIME& operator=(const STextIME&) = delete;

    // Empties the text and the counters, sets the limit to 20, cancels the composition of its
    // window (when it has one) and frees the owned buffer.
    void Reset();

    char m_szText[kTextIMEBufferSize] = {};
    int32_t m_nCount[3] = {};
    plat::WindowHandle m_hWnd;
    int32_t m_nLimit = kTextIMEDefaultLimit;
    std::unique_ptr<char[]> m_pBuffer;
};
