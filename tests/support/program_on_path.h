#pragma once
// Finding a helper program (Xvfb, xdotool, ...) the way a shell would: the first executable of
// that name in the folders of PATH.

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace velmor::test {

// The program's path, or empty when no folder of PATH holds it.
inline std::string ProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

}  // namespace velmor::test
