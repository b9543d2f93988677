#pragma once
// Starting another program. The arguments go to it as they are: no shell is involved, so
// blanks, ";", "$(...)" or quotes in an argument cannot change what runs.

#include <optional>
#include <string>
#include <vector>

namespace plat {

struct ProcessStart {
    bool started = false;
    int pid = -1;
    std::string error;  // why it failed, for the log
};

// Starts program with the given arguments (not counting the program name itself). A program
// name with a "/" (or "\") is a path, resolved without regard to case; a bare name is looked
// for in the program's own folder and then along PATH. The child does not wait for anything
// and inherits the environment and working folder.
ProcessStart StartProcess(const std::string& program, const std::vector<std::string>& arguments);

// Waits for a started process to end; its exit status (128 + signal when killed), or nothing
// when the id is not a child of this program.
std::optional<int> WaitForProcess(int pid);

}  // namespace plat
