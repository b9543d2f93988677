/*
 * Builds formatted text with a hard length limit, for narrow strings through vsnprintf and for
 * UTF-16 strings through a format parser of its own. FormatWide walks the format once, copies
 * plain units and takes each conversion apart into flags, width, precision, length and type.
 * Numbers go through snprintf with a rebuilt narrow spec, while strings and characters are padded
 * here in UTF-16. The limit is checked before each piece is added, and the walk stops once it is
 * reached.
 */
#include "app/render/wide_format.h"

#include <cstdio>
#include <cstring>

#include "platform/core/code_page.h"

namespace {

void Append(std::u16string& out, std::u16string_view text, size_t maxUnits) {
    if (out.size() < maxUnits) {
        out.append(text.substr(0, maxUnits - out.size()));
    }
}

void AppendAscii(std::u16string& out, const char* text, size_t maxUnits) {
    // Widens one byte to one unit. The cast through unsigned char keeps a byte of 0x80 or more
    // from turning into a sign-extended unit such as 0xFF80 where char is signed.
    for (; *text != '\0' && out.size() < maxUnits; ++text) {
        out.push_back(static_cast<unsigned char>(*text));
    }
}

size_t Length16(const char16_t* s) {
    size_t n = 0;
    while (s[n] != 0) {
        ++n;
    }
    return n;
}

// Pads or cuts a string argument by the conversion's width, precision and '-' flag.
std::u16string Padded(std::u16string text, int width, int precision, bool left) {
    // Precision cuts before width pads, so abcdef with width 5 and precision 3 becomes two spaces
    // and abc. Minus one in either means it was not given; a precision of 0 empties the text.
    if (precision >= 0 && text.size() > static_cast<size_t>(precision)) {
        text.resize(static_cast<size_t>(precision));
    }
    if (width > 0 && text.size() < static_cast<size_t>(width)) {
        const std::u16string pad(static_cast<size_t>(width) - text.size(), u' ');
        text = left ? text + pad : pad + text;
    }
    return text;
}

}  // namespace

std::string FormatNarrow(size_t maxBytes, const char* format, va_list args) {
    // The extra byte takes the terminator that vsnprintf writes. Its result n is the full length
    // before cutting, so with maxBytes 4 the number 123456 gives n = 6 and the text 1234; a
    // negative n, a failure, gives an empty string.
    std::string out(maxBytes + 1, '\0');
    const int n = std::vsnprintf(out.data(), out.size(), format != nullptr ? format : "", args);
    out.resize(n < 0 ? 0 : std::min(static_cast<size_t>(n), maxBytes));
    return out;
}

std::u16string FormatWide(size_t maxUnits, const char16_t* format, va_list args) {
    std::u16string out;
    if (format == nullptr) {
        return out;
    }
    va_list ap;
    // Arguments are taken from a copy, so the caller's list stays where it was; each path after
    // this point must reach va_end.
    va_copy(ap, args);
    for (const char16_t* p = format; *p != 0 && out.size() < maxUnits; ++p) {
        if (*p != u'%') {
            out.push_back(*p);
            continue;
        }
        // One conversion: %[flags][width][.precision][length]type, rebuilt as a narrow spec.
        std::string spec = "%";
        const char16_t* q = p + 1;
        bool left = false;
        // A 0 here is a flag, not a width digit. String and character conversions heed only the
        // minus sign; the other flags reach numbers through spec.
        while (*q == u'-' || *q == u'+' || *q == u' ' || *q == u'#' || *q == u'0') {
            left |= *q == u'-';
            spec += static_cast<char>(*q++);
        }
        int width = -1;
        if (*q == u'*') {
            width = va_arg(ap, int);
            if (width < 0) {
                left = true;
                width = -width;
            }
            spec += std::to_string(width);
            ++q;
        } else {
            while (*q >= u'0' && *q <= u'9') {
                width = (width < 0 ? 0 : width) * 10 + (*q - u'0');
                spec += static_cast<char>(*q++);
            }
        }
        int precision = -1;
        if (*q == u'.') {
            spec += '.';
            ++q;
            precision = 0;
            if (*q == u'*') {
                precision = va_arg(ap, int);
                spec += std::to_string(precision);
                ++q;
            } else {
                while (*q >= u'0' && *q <= u'9') {
                    precision = precision * 10 + (*q - u'0');
                    spec += static_cast<char>(*q++);
                }
            }
        }
        std::string length;
        // Length letters stay out of spec because I64 is not a standard printf length; the number
        // branch puts a standard one back. The digits 6 and 4 count only inside I64, and q[-1] is
        // readable since at least the % comes before q.
        while (*q == u'h' || *q == u'l' || *q == u'L' || *q == u'I' || *q == u'z' || *q == u'j' ||
               *q == u't' || *q == u'w' || (q[0] == u'6' && q[-1] == u'I') ||
               (q[0] == u'4' && q[-1] == u'6')) {
            length += static_cast<char>(*q++);
        }
        const char16_t type = *q;
        char buffer[512];
        switch (type) {
            case u'%':
                out.push_back(u'%');
                break;
            case u's':
            case u'S': {
                // Narrow with %S or %hs, wide otherwise (%s, %ls, %ws).
                const bool narrow =
                    (type == u'S' && length != "l" && length != "w") || length == "h";
                std::u16string text;
                if (narrow) {
                    const char* s = va_arg(ap, const char*);
                    text = plat::AnsiToUtf16(s != nullptr ? s : "(null)");
                } else {
                    const char16_t* s = va_arg(ap, const char16_t*);
                    text = s != nullptr ? std::u16string(s, Length16(s)) : u"(null)";
                }
                Append(out, Padded(std::move(text), width, precision, left), maxUnits);
                break;
            }
            case u'c':
            case u'C': {
                const int c = va_arg(ap, int);
                const std::u16string one =
                    type == u'C' && length != "l" && length != "w"
                        ? plat::AnsiToUtf16(std::string(1, static_cast<char>(c)))
                        : std::u16string(1, static_cast<char16_t>(c));
                Append(out, Padded(one, width, -1, left), maxUnits);
                break;
            }
            case u'd':
            case u'i':
            case u'u':
            case u'x':
            case u'X':
            case u'o': {
                spec += static_cast<char>(type);
                if (length == "ll" || length == "I64") {
                    // Inserted before the type letter: %-8I64d arrives here as %-8d and becomes
                    // %-8lld.
                    spec.insert(spec.size() - 1, "ll");
                    std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(ap, long long));
                } else if (length == "l" || length == "z" || length == "j" || length == "t" ||
                           length == "I") {
                    spec.insert(spec.size() - 1, "l");
                    std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(ap, long));
                } else {
                    // Short and char arguments arrive promoted to int, so int is what must be
                    // read; h or hh makes snprintf narrow the value again.
                    spec.insert(spec.size() - 1, length == "h" ? "h" : length == "hh" ? "hh" : "");
                    std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(ap, int));
                }
                AppendAscii(out, buffer, maxUnits);
                break;
            }
            case u'f':
            case u'F':
            case u'e':
            case u'E':
            case u'g':
            case u'G':
            case u'a':
            case u'A':
                spec += static_cast<char>(type);
                std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(ap, double));
                AppendAscii(out, buffer, maxUnits);
                break;
            case u'p':
                std::snprintf(buffer, sizeof buffer, "%p", va_arg(ap, void*));
                AppendAscii(out, buffer, maxUnits);
                break;
            default:
                // An unknown conversion, or one cut by the end of the text, is written as it
                // stands.
                Append(out, std::u16string_view(p, static_cast<size_t>(q - p) + (type != 0)),
                       maxUnits);
                break;
        }
        // The format ended inside a conversion; moving p to q and stepping on would pass the
        // terminator.
        if (type == 0) {
            break;
        }
        p = q;
    }
    va_end(ap);
    return out;
}
