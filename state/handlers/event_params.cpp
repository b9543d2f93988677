// Message parameters the social handlers fill before a system message.

#include "state/handlers/event_params.h"

#include <cstdio>
#include <iterator>

#include "state/display_texts.h"
#include "tables/text/msg_params.h"

namespace social {

// A null text leaves <b> empty.
void SetTextParamB(const char* text, size_t capacity) {
    size_t i = 0;
    // The capacity test precedes the read of text[i], so a field filled to its last byte needs no
    // terminator; i + 1 keeps the final element free for the closing 0.
    for (; text != nullptr && i < capacity && text[i] != 0 && i + 1 < std::size(g_MsgParams.ParamB);
         ++i) {
        // Widened through uint8_t: byte 0xE9 becomes 0x00E9, where a signed char would give
        // 0xFFE9. No code page is applied.
        g_MsgParams.ParamB[i] = static_cast<char16_t>(static_cast<uint8_t>(text[i]));
    }
    g_MsgParams.ParamB[i] = 0;
}

void SetWideParamB(const char16_t* text, size_t capacity) {
    size_t i = 0;
    for (; text != nullptr && i < capacity && text[i] != 0 && i + 1 < std::size(g_MsgParams.ParamB);
         ++i) {
        g_MsgParams.ParamB[i] = text[i];
    }
    g_MsgParams.ParamB[i] = 0;
}

void SetMoneyParamB(uint32_t amount) {
    char text[32];
    // At most 10 digits, 13 characters once separated, so 32 bytes suffice.
    std::snprintf(text, sizeof text, "%u", amount);
    InsertThousandsSeparators(text, sizeof text);
    SetTextParamB(text);
}

void SetTextParamI(const char* text) {
    size_t i = 0;
    for (; text != nullptr && text[i] != 0 && i + 1 < std::size(g_MsgParams.ParamI); ++i) {
        g_MsgParams.ParamI[i] = text[i];
    }
    g_MsgParams.ParamI[i] = 0;
}

}  // namespace social
