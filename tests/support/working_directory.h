#pragma once
// Makes a folder the working folder while it lives and restores the previous one afterwards,
// for tests of code that changes or reads the working folder.

#include <string>

namespace velmor::test {

class ScopedWorkingDirectory {
public:
    // Only remembers the current folder when path is empty.
    explicit ScopedWorkingDirectory(const std::string& path = {});
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    std::string m_previous;
};

// The working folder, without a trailing "/".
std::string CurrentDirectory();

}  // namespace velmor::test
