/*
 * Extracts one quoted token by scanning a bounded copy of the text, with one template serving both
 * character widths. Positions found in the copy are returned as offsets into the source.
 */
#include "tables/text/quoted_string.h"

#include <cstring>

namespace {

constexpr size_t kQuotedBufferUnits = 2048;

template <typename Ch>
const Ch* ParseQuoted(Ch* output, const Ch* source) {
    // A private copy, so that the source may be the output and only 2047 units count.
    Ch buffer[kQuotedBufferUnits];
    size_t length = 0;
    while (length < kQuotedBufferUnits - 1 && source[length] != 0) {
        buffer[length] = source[length];
        ++length;
    }
    buffer[length] = 0;

    size_t open = 0;
    while (open < length && buffer[open] != Ch('"')) {
        ++open;
    }
    if (open == length) {
        return source;
    }
    // The first four bytes: a one-unit token relies on the terminator this leaves.
    std::memset(output, 0, 4);
    const size_t start = open + 1;
    size_t out = 0;
    for (size_t i = start;; ++i) {
        const Ch c = buffer[i];
        if (c == 0) {
            output[out] = 0;
            return source + i;
        }
        if (c != Ch('"')) {
            output[out++] = c;
            continue;
        }
        const bool nextIsQuote = buffer[i + 1] == Ch('"');
        const bool previousIsQuote = buffer[i - 1] == Ch('"');
        const bool twoPreviousAreQuotes = i >= 2 && previousIsQuote && buffer[i - 2] == Ch('"');
        // A quote closes the token when none follows it and the one before it, if any, belongs to
        // a finished pair. In "ab""" the quotes at 3 and 4 become one quote and the one at 5
        // closes, giving ab and a quote. In an empty pair the second quote sees only the opening
        // one, so it is kept as text.
        if (!nextIsQuote && (!previousIsQuote || twoPreviousAreQuotes)) {
            if (i == start + 1) {
                return source + i;
            }
            output[out] = 0;
            return source + i + 1;
        }
        if (nextIsQuote && length > i + 1) {
            output[out++] = Ch('"');
            ++i;
        } else {
            output[out++] = Ch('"');
        }
    }
}

}  // namespace

const char* ParseQuotedString(char* output, const char* source) {
    return ParseQuoted(output, source);
}

const char16_t* ParseQuotedStringW(char16_t* output, const char16_t* source) {
    return ParseQuoted(output, source);
}
