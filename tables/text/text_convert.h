#pragma once
// Conversions between the ANSI code page and UTF-16 into fixed buffers, and the helpers that
// take names and texts out of packets into the message parameters (msg_params.h).

#include <cstddef>
#include <cstdint>

// The units before the terminator, at most `capacity` (a text that fills its buffer has none).
template <typename Ch>
size_t BoundedLength(const Ch* text, size_t capacity) {
    size_t n = 0;
    while (n < capacity && text[n] != 0) {
        ++n;
    }
    return n;
}

// Clears the n units of the destination and converts the source; the result is always
// terminated. A source whose conversion needs n or more units leaves the destination empty.
void AnsiToWide(char16_t* destination, size_t n, const char* source);
// The same towards the ANSI code page; the number of bytes written (0 when it did not fit).
size_t WideToAnsi(char* destination, size_t n, const char16_t* source);

// Converts a non-empty source (at most 127 units after conversion) into the destination of
// `capacity` units, terminated. An empty or null source leaves the destination as it was.
void CopyAnsiToWide(const char* source, char16_t* destination, size_t capacity);
template <size_t N>
void CopyAnsiToWide(const char* source, char16_t (&destination)[N]) {
    CopyAnsiToWide(source, destination, N);
}

// Stores a non-empty text (at most 127 bytes after conversion) into ParamI of the first
// message-parameter set; an empty or null text keeps the old value.
void SetMsgParamI(const char16_t* text);

// Takes the next string of a packed string list [source, sourceEnd) into the destination of
// `capacity` units: copies what fits (always terminated) and returns the position just after
// the string's terminator, or sourceEnd when the list ends first. An empty string, a null
// pointer or no room for a terminator returns the source unchanged, so an empty string is
// never stepped over.
const char* TakePackedString(const char* source, const char* sourceEnd, char* destination,
                             size_t capacity);
const char16_t* TakePackedStringW(const char16_t* source, const char16_t* sourceEnd,
                                  char16_t* destination, size_t capacity);
