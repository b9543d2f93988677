#pragma once
// The program's exit status. A normal quit ends with 0; each kind of fatal failure has its own
// status, so that a script or a launcher can tell them apart (the README lists them). The first
// failure set stays: a later one is a consequence of it.

enum qzExitStatus : int {
    QZ_EXIT_OK = 0,
    QZ_EXIT_FAILED = 1,            // any other start-up failure (window, device, memory, copy)
    QZ_EXIT_USAGE = 2,             // the command line was not understood
    QZ_EXIT_DATA_MISSING = 3,      // the game's data, or a file of it, is missing
    QZ_EXIT_DATA_DAMAGED = 4,      // a file of the game's data cannot be read as it stands
    QZ_EXIT_SETTINGS_MISSING = 5,  // CONFIG.INI or the data key is missing
    QZ_EXIT_NO_SERVER = 6,         // the login server could not be reached or did not answer
    QZ_EXIT_CONNECTION_LOST = 7,   // the connection to the server was lost
};

// Notes a failure's status; the first non-zero status stays. Any thread.
void qzSetExitStatus(int status);
int qzGetExitStatus();
// Back to 0 (tests, and the start of a run).
void qzResetExitStatus();
