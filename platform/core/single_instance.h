#pragma once
// One running copy per user: a lock on a file named after the program in the user's runtime
// folder. The second program (or object) that asks for the same name is refused until the
// first releases it or ends; the system frees the lock when a program ends in any way.

#include <string>
#include <string_view>

namespace plat {

class SingleInstanceLock {
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock() { Release(); }
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Takes the lock for a name. The folder defaults to $XDG_RUNTIME_DIR, else a private
    // folder for this user under /tmp. False when another holder has it or the file cannot be
    // made (Error() says why). Taking a second name releases the first.
    bool Acquire(std::string_view name, std::string_view folder = {});
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    const std::string& Error() const { return m_error; }

private:
    int m_fd = -1;
    std::string m_error;
};

// The folder that holds the lock files by default; empty when none can be made safely.
std::string RuntimeFolder();

}  // namespace plat
