#pragma once
// printf-style formatting of UTF-16 format strings, as the wide text operations take them: the
// format and %s arguments are UTF-16, %S and %hs take narrow strings in the ANSI code page, %c a
// UTF-16 code unit; numbers take the narrow printf's flags, width, precision and length.

#include <cstdarg>
#include <cstddef>
#include <string>

// At most maxUnits code units; what passes the limit is cut.
std::u16string FormatWide(size_t maxUnits, const char16_t* format, va_list args);

// The narrow runtime formatting into a string of at most maxBytes bytes.
std::string FormatNarrow(size_t maxBytes, const char* format, va_list args);
