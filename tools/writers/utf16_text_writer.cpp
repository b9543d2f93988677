/*
 * Builds text file contents in memory as byte strings, with joined lines usable as input to the
 * UTF-16 encoder.
 */
#include "tools/writers/utf16_text_writer.h"

namespace velmor::test {

std::string Utf16LeBytes(std::u16string_view text, bool mark) {
    std::string bytes;
    if (mark) {
        bytes += "\xFF\xFE";
    }
    for (const char16_t c : text) {
        // Low byte first gives little-endian order: U+20AC becomes AC 20. Surrogates pass through
        // unit by unit, unpaired ones included.
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

std::string Utf8WithMarkBytes(std::string_view utf8) {
    return std::string("\xEF\xBB\xBF") + std::string(utf8);
}

std::u16string JoinLines(const std::vector<std::u16string>& lines, std::u16string_view lineEnd,
                         bool endLast) {
    std::u16string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (endLast || i + 1 < lines.size()) {
            text += lineEnd;
        }
    }
    return text;
}

}  // namespace velmor::test
