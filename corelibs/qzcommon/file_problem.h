#pragma once
// The one report of a damaged or missing file: a sentence that names the file's archive path,
// where in it the problem lies and what was wrong, "models/m001.3dc: vertex count 4000000 at
// offset 0x1c exceeds the 2184 bytes left". It goes out through the framework's log line (see
// qzInstallLogLineSink), standard error until the framework has started.

#include <cstdint>
#include <string>
#include <string_view>

class qzByteReader;

// "<path>: <what>".
std::string qzFileProblemSentence(std::string_view path, std::string_view what);
// The reader's recorded failure; a reader that failed nothing names the position it stopped at
// ("the data at offset 0x40 is not valid").
std::string qzFileProblemSentence(std::string_view path, const qzByteReader& reader);

void qzReportFileProblem(std::string_view path, std::string_view what);
void qzReportFileProblem(std::string_view path, const qzByteReader& reader);
// The same under the reader's own path.
void qzReportFileProblem(const qzByteReader& reader);
// A file that is not among the mounted assets: "<path>: the file is missing".
void qzReportMissingFile(std::string_view path);
// A file that cannot be read for want of a setting (the data-file key): "<path>: <what>".
void qzReportMissingKey(std::string_view path, std::string_view what);

// What the latest report told of, kept so that the failure a player sees names its cause.
enum class qzFileProblemKind { Damaged, Missing, KeyMissing };
struct qzFileProblem {
    qzFileProblemKind kind = qzFileProblemKind::Damaged;
    std::string path;
    std::string what;
};
// The latest report since the last qzClearFileProblem; false when there was none. Any thread.
bool qzLastFileProblem(qzFileProblem& out);
void qzClearFileProblem();
// One sentence a player understands: "The game file data/ExcelXml/MainQuest.xml is damaged."
std::string qzFileProblemForPlayer(const qzFileProblem& problem);
// The exit status of a load that failed on this problem (corelibs/qzcommon/exit_status.h).
int qzFileProblemExitStatus(const qzFileProblem& problem);

// Points the platform's log line at the framework's log: the default log's ERROR lines when the
// log is open, standard error otherwise. Called by qzCommonInit.
void qzInstallLogLineSink();
