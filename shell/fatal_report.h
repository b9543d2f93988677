#pragma once
// How the shell tells the player that the game cannot go on: one text that says what is wrong in
// words a player understands, what to do about it, and the detail a maintainer needs (which
// file, missing or damaged and where, which server), shown in a box and written as one line to
// the terminal; and the exit status of that kind of failure (corelibs/qzcommon/exit_status.h).
// The cause of a data failure is the latest file report (corelibs/qzcommon/file_problem.h).

#include <string>

struct qzFileProblem;

// The usage that `velmor --help` and a command line that is not understood print.
const char* UsageText();

// The folder the game's files belong in (the program's folder), for the texts below.
std::string GameFolder();

// `lead`, then the problem's sentence, what to do about it and the report's detail in
// parentheses, one per line.
std::string DataProblemText(const std::string& lead, const qzFileProblem& problem);
// The same for the latest file report; `lead` alone when there was none. `status` is set to the
// exit status of that problem (QZ_EXIT_FAILED without one).
std::string LatestDataProblemText(const std::string& lead, int& status);

// The text of a missing CONFIG.INI, naming the folder it was looked for in.
std::string MissingSettingsText(const std::string& folder);

// What follows the connection messages: the login server's address and what to check.
std::string ServerNotReachedText(const std::string& address, unsigned port);
std::string ServerSilentText(const std::string& address, unsigned port, unsigned waitedMs);
