/*
 * Gathers ini text line by line in memory; nothing reaches the disk until WriteTo.
 */
#include "tests/support/ini_writer.h"

namespace velmor::test {

IniWriter& IniWriter::Section(std::string_view name) {
    return Line("[" + std::string(name) + "]");
}

IniWriter& IniWriter::Key(std::string_view key, std::string_view value) {
    return Line(std::string(key) + "=" + std::string(value));
}

// Section and Key both end here, so each line gets the same CR LF.
IniWriter& IniWriter::Line(std::string_view text) {
    m_text.append(text).append("\r\n");
    return *this;
}

std::string IniWriter::WriteTo(const TempDir& dir, std::string_view name) const {
    return dir.Write(name, m_text);
}

}  // namespace velmor::test
