/*
 * Overwrites every field of a gauge record, pointers included, without releasing what they held,
 * so it belongs before a texture is attached.
 */
#include "app/settings/gauge_image.h"

void InitGaugeImage(GAUGE_IMAGE& record) {
    record.m_pTexture = nullptr;
    record.m_pSecondInterface = nullptr;
    record.m_fWidth = 0.0f;
    record.m_fHeight = 0.0f;
    for (float& value : record.m_Values) {
        value = 0.0f;
    }
    record.m_fRangeLeft = 0.0f;
    record.m_fRangeRight = 1.0f;
    record.m_fRangeTop = 0.0f;
    record.m_fRangeBottom = 1.0f;
    record.m_nValue = 0;
    record.m_nIndex = -1;
}
