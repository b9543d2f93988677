#pragma once
// The message parameters: values that packet handlers and windows store before a message
// lookup (system_message.h) and that fill the message's tags. Every field is a plain slot named
// after its tag; nothing clears them between messages.

#include <cstdint>

struct MsgParams {
    char16_t ParamP[512];   // <p>, used at 1..255 units
    char16_t ParamT[512];   // <t>, used at 1..255 units
    char ParamS[512];       // <s>, used at 1..255 bytes
    char ParamI[512];       // <i>, used at 1..255 bytes
    char ParamR[512];       // <r>, used at 1..255 bytes
    char16_t ParamB[1024];  // <b>, used at 1..511 units (bytes once converted)
    int32_t ParamV;         // <v>
    int32_t ParamV2;        // <v2>
    int32_t ParamV3;        // <v3>
    uint8_t ParamJob;       // <zz>, jobs 1..15
    // <hp> and <up>: country 0..2. One value serves both sets.
    static inline uint8_t ParamCountry = 0;
};

// The first set (GetMsg, GetMsgW) and the second set (GetNewMsg).
extern MsgParams g_MsgParams;
extern MsgParams g_MsgParams2;

// Both sets and the country back to zero (tests).
void ResetMsgParams();
