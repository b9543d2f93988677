/*
 * Defines both parameter sets; the static country needs its own reset.
 */
#include "tables/text/msg_params.h"

MsgParams g_MsgParams{};
MsgParams g_MsgParams2{};

void ResetMsgParams() {
    g_MsgParams = MsgParams{};
    g_MsgParams2 = MsgParams{};
    MsgParams::ParamCountry = 0;
}
