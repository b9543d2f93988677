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

}  // namespace plat
