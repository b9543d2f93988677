/*
 * Turns file problems into log sentences, and keeps the latest one for the player's message and
 * the exit status. The public report functions go through Report, which stores the problem under a
 * lock and then writes the line. qzLastFileProblem hands out a copy, from which the last two
 * lookups derive their text and status. Once qzInstallLogLineSink has run, the lines go to the
 * framework log or standard error.
 */
#include "corelibs/qzcommon/file_problem.h"

#include <cinttypes>
#include <cstdio>
#include <mutex>

#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/exit_status.h"
#include "corelibs/qzcommon/logger.h"
#include "platform/core/log_line.h"

std::string qzFileProblemSentence(std::string_view path, std::string_view what) {
    std::string sentence(path);
    sentence += ": ";
    sentence += what;
    return sentence;
}

namespace {

// What a reader's failure was; a reader that failed nothing names the position it stopped at.
std::string ReaderWhat(const qzByteReader& reader) {
    if (reader.Failed()) {
        return reader.Failure().what;
    }
    // The longest text is 50 characters, with a 16-digit offset, so it fits with its NUL.
    char what[64];
    std::snprintf(what, sizeof what, "the data at offset 0x%" PRIx64 " is not valid",
                  static_cast<uint64_t>(reader.Position()));
    return what;
}

}  // namespace

std::string qzFileProblemSentence(std::string_view path, const qzByteReader& reader) {
    return qzFileProblemSentence(path, ReaderWhat(reader));
}

namespace {

// The latest report. Loader threads report too, and objects destroyed at exit may still report,
// so the record is never destroyed.
struct LastProblem {
    std::mutex lock;
    bool has = false;
    qzFileProblem problem;
};

// The local static is set up on first use, even when several threads arrive at once, so a report
// made during static initialization works too.
LastProblem& Last() {
    static auto* last = new LastProblem;
    return *last;
}

// The path and text are copied into the record, since the views may not outlive the call. The
// inner block frees the lock before logging: the mutex is not recursive, so a sink that asked for
// the last problem would otherwise deadlock.
void Report(qzFileProblemKind kind, std::string_view path, std::string_view what) {
    {
        LastProblem& last = Last();
        std::lock_guard lock(last.lock);
        last.problem = qzFileProblem{kind, std::string(path), std::string(what)};
        last.has = true;
    }
    plat::LogLine(qzFileProblemSentence(path, what));
}

}  // namespace

void qzReportFileProblem(std::string_view path, std::string_view what) {
    Report(qzFileProblemKind::Damaged, path, what);
}

void qzReportFileProblem(std::string_view path, const qzByteReader& reader) {
    Report(qzFileProblemKind::Damaged, path, ReaderWhat(reader));
}

void qzReportFileProblem(const qzByteReader& reader) {
    qzReportFileProblem(reader.Path(), reader);
}

void qzReportMissingFile(std::string_view path) {
    Report(qzFileProblemKind::Missing, path, "the file is missing");
}

void qzReportMissingKey(std::string_view path, std::string_view what) {
    Report(qzFileProblemKind::KeyMissing, path, what);
}

// When there is no report, out keeps its old content, so check the result before using it.
bool qzLastFileProblem(qzFileProblem& out) {
    LastProblem& last = Last();
    std::lock_guard lock(last.lock);
    if (last.has) {
        out = last.problem;
    }
    return last.has;
}

void qzClearFileProblem() {
    LastProblem& last = Last();
    std::lock_guard lock(last.lock);
    last.has = false;
    last.problem = {};
}

// The technical detail in what is left out here; it appears only in the log line.
std::string qzFileProblemForPlayer(const qzFileProblem& problem) {
    switch (problem.kind) {
        case qzFileProblemKind::Missing:
            return "The game file " + problem.path + " is missing.";
        case qzFileProblemKind::KeyMissing:
            return "The game file " + problem.path +
                   " is enciphered, and the key to read it is not set.";
        case qzFileProblemKind::Damaged:
            break;
    }
    return "The game file " + problem.path + " is damaged and cannot be read.";
}

// A missing key counts as a settings failure (5), apart from missing data (3) and damaged data
// (4).
int qzFileProblemExitStatus(const qzFileProblem& problem) {
    switch (problem.kind) {
        case qzFileProblemKind::Missing:
            return QZ_EXIT_DATA_MISSING;
        case qzFileProblemKind::KeyMissing:
            return QZ_EXIT_SETTINGS_MISSING;
        case qzFileProblemKind::Damaged:
            break;
    }
    return QZ_EXIT_DATA_DAMAGED;
}

namespace {

void WriteToFrameworkLog(std::string_view line) {
    qzLogger& log = qzLogger::Default();
    // A closed log, or one whose mask leaves out ERROR, sends the line to standard error so that
    // it is still seen.
    if (log.IsOpen() && (log.GetMask() & QZ_LOG_ERROR) != 0) {
        log.LogError("LogLine", "qzLogger", 0, std::string(line));
        return;
    }
    plat::WriteLogLineToStandardError(line);
}

}  // namespace

void qzInstallLogLineSink() {
    plat::SetLogLineSink(&WriteToFrameworkLog);
}
