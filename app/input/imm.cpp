/*
 * Records whether an input method is available when Load runs.
 */
#include "app/input/imm.h"

#include "platform/ime/ime.h"

SIMM g_IMM;

void SIMM::Load() {
    m_bLoaded = plat::Ime().IsAvailable();
}
