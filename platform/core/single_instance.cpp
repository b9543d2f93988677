/*
 * Keeps a second holder of the same name out by means of an flock on a per-name file. Acquire
 * picks the folder, turns the name into a file name, opens the file and tries the lock without
 * waiting. The open descriptor in m_fd is the lock itself, so holding it and keeping it open are
 * the same thing.
 */
#include "platform/core/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plat {
namespace {

// A folder we may keep lock files in: ours alone, not a link someone else planted.
bool IsPrivateFolder(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself, so a link to a folder fails the S_ISDIR test.
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Only letters, digits, "-", "_" and "." reach the file name; the name cannot climb out.
std::string FileNameFor(std::string_view name) {
    std::string out = "velmor-";
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        // "a/b c" becomes "velmor-a_b_c.lock". Names that differ only in replaced characters share
        // one lock.
        out += plain ? c : '_';
    }
    return out + ".lock";
}

}  // namespace

std::string RuntimeFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        if (IsPrivateFolder(runtime)) {
            return runtime;
        }
    }
    const std::string folder = "/tmp/velmor-" + std::to_string(::geteuid());
    // A folder left from an earlier run is fine here; the check below decides whether it may be
    // used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    return IsPrivateFolder(folder) ? folder : std::string();
}

bool SingleInstanceLock::Acquire(std::string_view name, std::string_view folder) {
    Release();
    m_error.clear();
    const std::string dir = folder.empty() ? RuntimeFolder() : std::string(folder);
    if (dir.empty()) {
        m_error = "no private runtime folder for the lock";
        return false;
    }
    const std::string path = dir + "/" + FileNameFor(name);
    // O_CLOEXEC matters for the lock: a child that inherited the descriptor would keep the lock
    // held after this program ended.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        m_error = errno == EWOULDBLOCK ? "already running" : std::string(std::strerror(errno));
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void SingleInstanceLock::Release() {
    if (m_fd >= 0) {
        ::close(m_fd);  // closing drops the lock; the file stays for the next holder
        m_fd = -1;
    }
}

}  // namespace plat
