#pragma once
// Builds ini files (Windows profile format, CR LF line ends) for tests and the demo data:
//   IniWriter().Section("VIDEO").Key("SIZE_X", "800").WriteTo(folder, "CONFIG.INI")

#include <string>
#include <string_view>

namespace velmor::test {

class IniWriter {
public:
    // "[name]"
    IniWriter& Section(std::string_view name);
    // "key=value"
    IniWriter& Key(std::string_view key, std::string_view value);
    // Any line as it stands (comments, blank lines, malformed lines).
    IniWriter& Line(std::string_view text);

    const std::string& Text() const { return m_text; }
    // Writes the text to folder/name and returns the file's path.
    std::string WriteTo(std::string_view folder, std::string_view name) const;

private:
    std::string m_text;
};

}  // namespace velmor::test
