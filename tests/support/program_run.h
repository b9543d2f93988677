#pragma once
// Runs one of the project's programs as a shell command and keeps what it printed:
//   const ProgramRun run = RunProgram(VELMOR_PACK_PROGRAM, "list '" + path + "'");
// The arguments go to the shell as they stand: quote every path.

#include <string>

namespace velmor::test {

struct ProgramRun {
    int status = -1;     // the exit status; -1 when it did not start or did not exit normally
    std::string output;  // standard output and standard error together
};

ProgramRun RunProgram(const std::string& program, const std::string& arguments);

}  // namespace velmor::test
