/*
 * Tells lead bytes of double-byte code pages apart and cuts text to a byte limit without leaving
 * half a character. The cutters leave text that already fits alone. CutAnsi picks the method by
 * the current ANSI code page: UTF-8 backs up from the limit, other pages are walked from the
 * start.
 */
#include "platform/core/lead_byte.h"

#include "platform/core/code_page.h"

namespace plat {

bool IsDbcsLeadByte(uint32_t codePage, uint8_t byte) {
    switch (codePage) {
        case 949:  // Korean
        case 936:  // simplified Chinese
        case 950:  // traditional Chinese
            return byte >= 0x81 && byte <= 0xFE;
        case 932:  // Japanese
            return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        default:
            return false;
    }
}

bool IsDbcsLeadByte(uint8_t byte) {
    return IsDbcsLeadByte(AnsiCodePage(), byte);
}

std::string_view CutUtf8(std::string_view text, size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    size_t end = limit;
    // Back off over continuation bytes to the start of the sequence that did not fit.
    while (end > 0 && (static_cast<uint8_t>(text[end]) & 0xC0u) == 0x80u) {
        --end;
    }
    return text.substr(0, end);
}

// A trail byte can have a lead byte's value, so boundaries are certain only when counted from the
// start. With CP949, B0 A1 B0 A1 cut to 3 stops at 2, as the second pair would end at 4.
void CutDbcs(std::string& text, size_t limit) {
    if (text.size() <= limit) {
        return;
    }
    size_t end = 0;
    while (end < limit) {
        const size_t step = IsDbcsLeadByte(static_cast<uint8_t>(text[end])) ? 2 : 1;
        if (end + step > limit) {
            break;
        }
        end += step;
    }
    text.resize(end);
}

void CutAnsi(std::string& text, size_t limit) {
    if (text.size() > limit && AnsiCodePage() == kCodePageUtf8) {
        text.resize(CutUtf8(text, limit).size());
        return;
    }
    CutDbcs(text, limit);
}

}  // namespace plat
