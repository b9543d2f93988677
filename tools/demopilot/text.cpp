/*
 * Turns a zero-terminated UTF-16 text into UTF-8 unit by unit, each giving one to three bytes.
 */
#include "tools/demopilot/text.h"

namespace velmor::demopilot {

std::string Utf8(const char16_t* u) {
    std::string text;
    for (; *u != 0; ++u) {
        const uint32_t c = *u;
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            // 0xE9 gives 0xC3 0xA9: the bits above the low six, then those six.
            text += static_cast<char>(0xC0 | c >> 6);
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | c >> 12);
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

}  // namespace velmor::demopilot
