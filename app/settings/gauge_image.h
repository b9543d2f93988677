#pragma once
// The gauge image record: one image element of the casting bar window (three of them), a sprite
// image with a drawing region.

#include <cstdint>

struct GAUGE_IMAGE {
    // The image's texture and second interface, released with the sprite image's Release.
    void* m_pTexture;
    void* m_pSecondInterface;
    float m_fWidth;
    float m_fHeight;
    float m_Values[8];
    // The part of the texture drawn: left, right, top, bottom in texture coordinates.
    float m_fRangeLeft;
    float m_fRangeRight;
    float m_fRangeTop;
    float m_fRangeBottom;
    int32_t m_nValue;
    int32_t m_nIndex;
};

// Empty image, zero size and values, the whole texture as range, index -1.
void InitGaugeImage(GAUGE_IMAGE& record);
