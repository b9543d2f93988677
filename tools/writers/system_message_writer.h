#pragma once
// Writes system-message files as the game ships them: UTF-16 little-endian with a byte-order
// mark, each line ended by CR LF. Lines are given in UTF-8 for short test data, or in UTF-16.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::test {

struct SystemMessageFile {
    std::vector<std::u16string> lines;
    // False leaves the last line without its CR LF.
    bool endLastLine = true;

    // `id "text"` with each quote of the text doubled.
    SystemMessageFile& Message(int32_t id, std::string_view utf8Text);
    SystemMessageFile& MessageW(int32_t id, std::u16string_view text);
    // A line as it stands.
    SystemMessageFile& Line(std::string_view utf8Line);
    SystemMessageFile& LineW(std::u16string_view line);

    std::vector<uint8_t> Bytes() const;
};

}  // namespace velmor::test
