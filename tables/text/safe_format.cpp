/*
 * Fills message texts without printf. The format is walked once, and each value is converted to
 * text when its MessageArgument is built, so only its kind has to match the conversion. Inserted
 * values are not scanned again, so a '%' inside one stays as it is.
 */
#include "tables/text/safe_format.h"

#include "platform/core/lead_byte.h"

namespace {

bool TakesText(char letter) {
    return letter == 's';
}
bool TakesNumber(char letter) {
    return letter == 'd' || letter == 'i' || letter == 'u';
}

}  // namespace

MessageArgument::MessageArgument(std::string_view text) : value(text), number(false) {}
// A string cannot be built from a null pointer, so null becomes an empty text.
MessageArgument::MessageArgument(const char* text)
    : value(text != nullptr ? text : ""), number(false) {}
MessageArgument::MessageArgument(const std::string& text) : value(text), number(false) {}
MessageArgument::MessageArgument(int64_t n) : value(std::to_string(n)), number(true) {}
MessageArgument::MessageArgument(int32_t n) : MessageArgument(static_cast<int64_t>(n)) {}
// Widening to 64 bits keeps values above 2147483647 positive.
MessageArgument::MessageArgument(uint32_t n) : MessageArgument(static_cast<int64_t>(n)) {}

std::string FormatMessageWithArguments(std::string_view format,
                                       std::initializer_list<MessageArgument> arguments,
                                       size_t room) {
    std::string out;
    out.reserve(format.size());
    const MessageArgument* next = arguments.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A '%' at the very end has no letter after it and is copied like any other character.
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const char letter = format[i + 1];
        if (letter == '%') {
            out += '%';
            // A value is used up only by a conversion of its kind and otherwise waits for the next
            // one: "%d %s" with the single text "Bob" gives "%d Bob".
            ++i;
        } else if (next != arguments.end() &&
                   (next->number ? TakesNumber(letter) : TakesText(letter))) {
            out += next->value;
            ++next;
            ++i;
        } else {
            // Written as it stands: the characters after it are copied one by one.
            out += c;
        }
        if (out.size() >= room) {
            break;  // the rest cannot show; the cut below trims what ran over
        }
    }
    // One byte is left for the terminator, so a room of 260 keeps at most 259 bytes.
    plat::CutAnsi(out, room > 0 ? room - 1 : 0);
    return out;
}

std::string FormatMessageWithText(std::string_view format, std::string_view text, size_t room) {
    return FormatMessageWithArguments(format, {MessageArgument(text)}, room);
}

std::string FormatMessageWithNumber(std::string_view format, int64_t number, size_t room) {
    return FormatMessageWithArguments(format, {MessageArgument(number)}, room);
}
