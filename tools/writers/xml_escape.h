#pragma once
// XML escaping for the test writers that build documents as text.

#include <string>
#include <string_view>

namespace velmor::test {

// Appends text with &, < and > escaped, and both quote characters too, so that the result is
// safe inside an attribute value as well as between tags.
inline void AppendXmlEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
}

}  // namespace velmor::test
