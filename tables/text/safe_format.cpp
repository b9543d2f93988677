#include "tables/text/safe_format.h"

#include "platform/core/lead_byte.h"

namespace {

// Copies the format, putting `argument` in place of the first conversion whose letter `accepts`.
template <typename Accepts>
std::string Fill(std::string_view format, std::string_view argument, Accepts accepts,
                 size_t room) {
    std::string out;
    out.reserve(format.size() + argument.size());
    bool filled = false;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const char next = format[i + 1];
        if (next == '%') {
            out += '%';
            ++i;
        } else if (!filled && accepts(next)) {
            out += argument;
            filled = true;
            ++i;
        } else {
            // Written as it stands: the characters after it are copied one by one.
            out += c;
        }
        if (out.size() >= room) {
            break;  // the rest cannot show; the cut below trims what ran over
        }
    }
    plat::CutAnsi(out, room > 0 ? room - 1 : 0);
    return out;
}

}  // namespace

std::string FormatMessageWithText(std::string_view format, std::string_view text, size_t room) {
    return Fill(format, text, [](char letter) { return letter == 's'; }, room);
}

std::string FormatMessageWithNumber(std::string_view format, int64_t number, size_t room) {
    const std::string digits = std::to_string(number);
    return Fill(
        format, digits, [](char letter) { return letter == 'd' || letter == 'i' || letter == 'u'; },
        room);
}
