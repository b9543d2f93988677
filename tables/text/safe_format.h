#pragma once
// Message texts used as formats. A message table is data from outside the program, so its texts
// are never handed to printf: these fill only the one conversion the caller expects and print
// every other '%' sequence as it is written.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// The room of the buffers the messages are formatted into, terminator included.
inline constexpr size_t kFormattedMessageBytes = 260;

// The first "%s" takes the text; "%%" prints "%"; any other '%' sequence (a second "%s", a width
// such as "%999999s", "%n", a conversion of another kind, a lone '%') is printed as written. The
// result fits a buffer of `room` bytes with its terminator and is cut on a whole character of
// the ANSI code page.
std::string FormatMessageWithText(std::string_view format, std::string_view text,
                                  size_t room = kFormattedMessageBytes);
// The same with a number for the first "%d" (or "%i", "%u", printed as a signed number).
std::string FormatMessageWithNumber(std::string_view format, int64_t number,
                                    size_t room = kFormattedMessageBytes);

// One value of FormatMessageWithArguments: a text for "%s" or a number for "%d", "%i" or "%u".
struct MessageArgument {
    MessageArgument(std::string_view text);
    MessageArgument(const char* text);
    MessageArgument(const std::string& text);
    MessageArgument(int64_t number);
    MessageArgument(int32_t number);
    MessageArgument(uint32_t number);

    std::string value;
    bool number = false;
};
// The conversions take the values in order: each "%s" or number conversion takes the next value
// when it is of its kind, and is printed as written otherwise (as is any sequence once the
// values are used up).
std::string FormatMessageWithArguments(std::string_view format,
                                       std::initializer_list<MessageArgument> arguments,
                                       size_t room = kFormattedMessageBytes);
