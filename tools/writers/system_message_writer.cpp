/*
 * Gathers lines of UTF-16 text and turns them into the bytes of a message file on request. The
 * UTF-8 methods convert and pass on to their UTF-16 twins, and LineW does the storing, so call
 * order is file order. Bytes leaves the list as it is, so more lines may follow.
 */
#include "tools/writers/system_message_writer.h"

#include "platform/core/code_page.h"

namespace velmor::test {

SystemMessageFile& SystemMessageFile::Message(int32_t id, std::string_view utf8Text) {
    return MessageW(id, plat::Utf8ToUtf16(utf8Text));
}

SystemMessageFile& SystemMessageFile::MessageW(int32_t id, std::u16string_view text) {
    std::u16string line = plat::Utf8ToUtf16(std::to_string(id)) + u"\t\"";
    // With id 7, the text a"b is stored as 7, a tab, then "a""b".
    for (const char16_t c : text) {
        line += c;
        if (c == u'"') {
            line += c;
        }
    }
    line += u'"';
    return LineW(line);
}

SystemMessageFile& SystemMessageFile::Line(std::string_view utf8Line) {
    return LineW(plat::Utf8ToUtf16(utf8Line));
}

SystemMessageFile& SystemMessageFile::LineW(std::u16string_view line) {
    lines.emplace_back(line);
    return *this;
}

std::vector<uint8_t> SystemMessageFile::Bytes() const {
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    auto put = [&bytes](char16_t c) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        for (const char16_t c : lines[i]) {
            put(c);
        }
        // Without endLastLine, two lines get one CR LF, between them.
        if (endLastLine || i + 1 < lines.size()) {
            put(u'\r');
            put(u'\n');
        }
    }
    return bytes;
}

}  // namespace velmor::test
