/*
 * Runs a program through the shell with popen, drains its merged output to the end, and only then
 * closes the pipe to read the exit status.
 */
#include "tests/support/program_run.h"

#include <sys/wait.h>

#include <cstdio>

namespace velmor::test {

ProgramRun RunProgram(const std::string& program, const std::string& arguments) {
    const std::string command = "'" + program + "' " + arguments + " 2>&1";
    ProgramRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        // No shell was started, so status stays -1 and output stays empty.
        return run;
    }
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0) {
        run.output.append(chunk, got);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace velmor::test
