/*
 * Switches the process-wide working folder through std::filesystem, saving the old path first; a
 * folder that cannot be entered throws, while the destructor's restore drops its error.
 */
#include "tests/support/working_directory.h"

#include <filesystem>

namespace velmor::test {

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& path)
    : m_previous(CurrentDirectory()) {
    if (!path.empty()) {
        std::filesystem::current_path(path);
    }
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
}

std::string CurrentDirectory() {
    return std::filesystem::current_path().string();
}

}  // namespace velmor::test
