#pragma once
// Texts of the program as the pilot prints them.

#include <string>

namespace velmor::demopilot {

// A UTF-16 text as UTF-8, for standard output.
std::string Utf8(const char16_t* text);

}  // namespace velmor::demopilot
