#pragma once
// The settings the options part changes, as the pilot names them.

#include <string>

namespace velmor::demopilot {

// The reflective water's switch and the inventory's key as the program holds them.
std::string SettingsInForce();

}  // namespace velmor::demopilot
