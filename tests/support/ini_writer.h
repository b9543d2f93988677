#pragma once
// Builds ini files (Windows profile format, CR LF line ends) for tests:
//   IniWriter().Section("VIDEO").Key("SHADOW", "").Key("SIZE_X", "800").WriteTo(dir, "CONFIG.INI")

#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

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
    // Writes the text to dir/name and returns the file's path.
    std::string WriteTo(const TempDir& dir, std::string_view name) const;

private:
    std::string m_text;
};

}  // namespace velmor::test
