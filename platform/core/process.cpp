/*
 * Finds the file for a program name, starts it as a child process and later collects its exit
 * status. StartProcess asks FindProgram for a path, and an empty answer switches it to the spawn
 * call that searches PATH. The pid in a successful result is what WaitForProcess takes.
 */
#include "platform/core/process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/path.h"

extern char** environ;

namespace plat {
namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The file to run: a path as given (found without regard to case), or a bare name in the
// program's folder. Empty: let posix_spawnp search PATH for the bare name.
std::string FindProgram(const std::string& program) {
    const std::string normal = NormalizeSlashes(program);
    if (normal.find('/') != std::string::npos) {
        // A path that does not resolve is passed on as written, so a missing file never turns into
        // a PATH search for something else.
        return ResolveExistingPath(normal).value_or(normal);
    }
    const std::string folder = ProgramDirectory();
    if (!folder.empty()) {
        if (const auto found = ResolveExistingPath(folder + normal)) {
            if (IsExecutableFile(*found)) {
                return *found;
            }
        }
    }
    return {};
}

}  // namespace

ProcessStart StartProcess(const std::string& program, const std::vector<std::string>& arguments) {
    ProcessStart result;
    if (program.empty()) {
        result.error = "no program given";
        return result;
    }
    const std::string path = FindProgram(program);
    const bool searchPath = path.empty();
    const std::string& file = searchPath ? program : path;

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    // The entries borrow the characters of program and arguments, so both must stay unchanged
    // until the spawn call returns.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : arguments) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int rc = searchPath
                       ? ::posix_spawnp(&pid, file.c_str(), nullptr, nullptr, argv.data(), environ)
                       : ::posix_spawn(&pid, file.c_str(), nullptr, nullptr, argv.data(), environ);
    // The spawn functions return the error number itself, so rc and not errno gives the text.
    if (rc != 0) {
        result.error = "cannot start \"" + program + "\": " + std::strerror(rc);
        return result;
    }
    result.started = true;
    result.pid = pid;
    return result;
}

std::optional<int> WaitForProcess(int pid) {
    // waitpid gives 0 and negative ids a wider meaning (a process group or any child). This also
    // stops the -1 of a failed start.
    if (pid <= 0) {
        return std::nullopt;
    }
    int status = 0;
    pid_t rc;
    do {
        rc = ::waitpid(pid, &status, 0);
    } while (rc < 0 && errno == EINTR);
    if (rc != pid) {
        return std::nullopt;
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        // A child killed by signal 9 gives 137.
        return 128 + WTERMSIG(status);
    }
    return std::nullopt;
}

}  // namespace plat
