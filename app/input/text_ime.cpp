/*
 * Returns the typed-text state to empty in place, clearing both arrays whole so nothing stale
 * survives behind shorter text.
 */
#include "app/input/text_ime.h"

#include <algorithm>

#include "platform/ime/ime.h"

void STextIME::Reset() {
    std::fill(std::begin(m_szText), std::end(m_szText), '\0');
    std::fill(std::begin(m_nCount), std::end(m_nCount), 0);
    m_nLimit = kTextIMEDefaultLimit;
    if (m_hWnd) {
        plat::Ime().CancelComposition(m_hWnd);
    }
    m_pBuffer.reset();
}
