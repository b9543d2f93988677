#pragma once
// Text files in the encodings the game's UTF-16 text reader takes: UTF-16LE with or without its
// byte-order mark, and UTF-8 with its mark. Lines are joined with the given line end.

#include <string>
#include <string_view>
#include <vector>

namespace velmor::test {

// The bytes of UTF-16LE text, with the mark FF FE first when `mark`.
std::string Utf16LeBytes(std::u16string_view text, bool mark = true);
// The bytes of UTF-8 text after the mark EF BB BF.
std::string Utf8WithMarkBytes(std::string_view utf8);

// Lines joined by `lineEnd`, each followed by it (the last too unless `endLast` is false).
std::u16string JoinLines(const std::vector<std::u16string>& lines,
                         std::u16string_view lineEnd = u"\r\n", bool endLast = true);

}  // namespace velmor::test
