/*
 * Collects the text in one string and hands it to WriteFileIn; Section and Key both go through
 * Line, which adds the line end and returns the writer for chaining.
 */
#include "tools/writers/ini_writer.h"

#include "tools/writers/file_output.h"

namespace velmor::test {

IniWriter& IniWriter::Section(std::string_view name) {
    return Line("[" + std::string(name) + "]");
}

IniWriter& IniWriter::Key(std::string_view key, std::string_view value) {
    return Line(std::string(key) + "=" + std::string(value));
}

IniWriter& IniWriter::Line(std::string_view text) {
    m_text.append(text).append("\r\n");
    return *this;
}

std::string IniWriter::WriteTo(std::string_view folder, std::string_view name) const {
    return WriteFileIn(folder, name, m_text);
}

}  // namespace velmor::test
