#include "corelibs/qzcommon/file_problem.h"

#include <cinttypes>
#include <cstdio>

#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/logger.h"
#include "platform/core/log_line.h"

std::string qzFileProblemSentence(std::string_view path, std::string_view what) {
    std::string sentence(path);
    sentence += ": ";
    sentence += what;
    return sentence;
}

std::string qzFileProblemSentence(std::string_view path, const qzByteReader& reader) {
    if (reader.Failed()) {
        return qzFileProblemSentence(path, reader.Failure().what);
    }
    char what[64];
    std::snprintf(what, sizeof what, "the data at offset 0x%" PRIx64 " is not valid",
                  static_cast<uint64_t>(reader.Position()));
    return qzFileProblemSentence(path, what);
}

void qzReportFileProblem(std::string_view path, std::string_view what) {
    plat::LogLine(qzFileProblemSentence(path, what));
}

void qzReportFileProblem(std::string_view path, const qzByteReader& reader) {
    plat::LogLine(qzFileProblemSentence(path, reader));
}

void qzReportFileProblem(const qzByteReader& reader) {
    qzReportFileProblem(reader.Path(), reader);
}

void qzReportMissingFile(std::string_view path) {
    qzReportFileProblem(path, "the file is missing");
}

namespace {

void WriteToFrameworkLog(std::string_view line) {
    qzLogger& log = qzLogger::Default();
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
