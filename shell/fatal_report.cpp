/*
 * Builds the usage text and the messages for a program that cannot go on. A data failure takes one
 * path: LatestDataProblemText fetches the latest file report, turns it into an exit status and
 * hands it to DataProblemText, which joins the caller's lead, a sentence for the player, the
 * advice and the technical detail. The settings and server texts are made from their arguments
 * alone. The functions only return text; showing it and ending with the status is left to the
 * caller.
 */
#include "shell/fatal_report.h"

#include "corelibs/qzcommon/exit_status.h"
#include "corelibs/qzcommon/file_problem.h"
#include "corelibs/qzcommon/path.h"

namespace {

// The port and the exit statuses are plain text here, not tied to the constants the program uses,
// so a change to either has to be repeated by hand.
constexpr const char* kUsage =
    "usage: velmor start <login address> <token>\n"
    "       velmor --help\n"
    "\n"
    "Runs the Velmor client as the game's launcher would: it connects to the login server at\n"
    "<login address> (port 30800) and logs in with the launcher's <token>.\n"
    "\n"
    "The program's folder is its working folder and holds the game's data:\n"
    "  data.sah, data.saf    the game's archive (or a folder named data instead)\n"
    "  CONFIG.INI            the player's settings\n"
    "  qzConfig.cfg          the framework's settings (may be absent)\n"
    "\n"
    "Environment settings:\n"
    "  VELMOR_DATA_KEY        the key of the game's enciphered tables (else DataKey under\n"
    "                         [framework] in qzConfig.cfg)\n"
    "  VELMOR_DATA_SIGNATURE  the signature key of the tables (else DataSignature under\n"
    "                         [framework] in qzConfig.cfg)\n"
    "  VELMOR_GFX             gl (the default) or record (draws nothing)\n"
    "  SDL_VIDEODRIVER        offscreen runs without a screen; ALSOFT_DRIVERS=null without sound\n"
    "\n"
    "Exit status:\n"
    "  0  the game ended normally\n"
    "  1  another start-up failure (a second copy, the window, the graphics, the sound, memory)\n"
    "  2  the command line was not understood\n"
    "  3  the game's data, or a file of it, is missing\n"
    "  4  a file of the game's data is damaged\n"
    "  5  the settings file CONFIG.INI or the data key is missing\n"
    "  6  the login server could not be reached or did not answer\n"
    "  7  the connection to the server was lost\n";

std::string Advice(const qzFileProblem& problem) {
    // A missing key is the one kind that a fresh copy of the data does not cure; every other kind
    // gets the advice about the data folder.
    if (problem.kind == qzFileProblemKind::KeyMissing) {
        return "Set the data key in the environment setting VELMOR_DATA_KEY (or as DataKey under "
               "[framework] in qzConfig.cfg).";
    }
    return "The game's data (data.sah and data.saf, or a data folder) belongs in " + GameFolder() +
           "; put a complete copy of it there.";
}

}  // namespace

const char* UsageText() {
    return kUsage;
}

std::string GameFolder() {
    // The working folder is the program's folder once the framework has started.
    return qzGetCurrentDirectory();
}

std::string DataProblemText(const std::string& lead, const qzFileProblem& problem) {
    std::string text = lead;
    // An empty lead adds no line break, so the text then starts with the problem's sentence
    // instead of a blank line.
    if (!text.empty()) {
        text += "\n";
    }
    return text + qzFileProblemForPlayer(problem) + "\n" + Advice(problem) + "\n(" + problem.path +
           ": " + problem.what + ")";
}

std::string LatestDataProblemText(const std::string& lead, int& status) {
    qzFileProblem problem;
    // Both paths write the status, so the value the caller passes in does not matter.
    if (!qzLastFileProblem(problem)) {
        status = QZ_EXIT_FAILED;
        return lead;
    }
    status = qzFileProblemExitStatus(problem);
    return DataProblemText(lead, problem);
}

std::string MissingSettingsText(const std::string& folder) {
    return "The settings file CONFIG.INI is missing.\nIt was looked for in " + folder +
           "; put the game's CONFIG.INI there.";
}

std::string ServerNotReachedText(const std::string& address, unsigned port) {
    return "The login server at " + address + ":" + std::to_string(port) +
           " could not be reached; check the address after start and that the server is running.";
}

std::string ServerSilentText(const std::string& address, unsigned port, unsigned waitedMs) {
    // The division drops the rest: 30000 ms reads as 30 seconds, 2999 ms as 2.
    return "The login server at " + address + ":" + std::to_string(port) +
           " did not answer within " + std::to_string(waitedMs / 1000) + " seconds.";
}
