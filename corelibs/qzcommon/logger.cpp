/*
 * Writes text logs to disk, with each qzLogger holding one open file and a mask that decides which
 * level lines get through. Create opens the file and writes a start banner, the Log methods append
 * lines, and Close adds the end banner; while no file is open, writing does nothing. Named logs
 * belong to one map that is filled on request, while the default log stands apart from it and
 * takes the error reports.
 */
#include "corelibs/qzcommon/logger.h"

#include <cstdarg>

#include "corelibs/qzcommon/error.h"
#include "corelibs/qzcommon/file_dir.h"
#include "corelibs/qzcommon/path.h"
#include "corelibs/qzcommon/string_util.h"

// Expects a single level bit: a combination such as 3 (ERROR | WARN) matches no case and gives the
// USER name. The padding to one width keeps the columns of a log aligned.
const char* qzGetLogLevelName(uint32_t level) {
    switch (level) {
        case 0:
            return "NONE  ";
        case QZ_LOG_ERROR:
            return "ERROR ";
        case QZ_LOG_WARN:
            return "WARN  ";
        case QZ_LOG_TRACE:
            return "TRACE ";
        case QZ_LOG_INFO:
            return "INFO  ";
        case QZ_LOG_DUMP:
            return "DUMP  ";
        case QZ_LOG_MEMORY:
            return "MEMORY";
        case QZ_LOG_NET:
            return "NET   ";
        case QZ_LOG_LOG:
            return "LOG   ";
        case QZ_LOG_DEBUG:
            return "DEBUG ";
        case QZ_LOG_SCRIPT:
            return "SCRIPT";
        default:
            return "USER  ";
    }
}

qzLogger::qzLogger(std::string name, uint32_t mask) : m_Name(std::move(name)), m_Mask(mask) {}

qzLogger::~qzLogger() {
    Close();
}

bool qzLogger::Create(const std::string& name) {
    // Closing comes first so that the old file gets its end banner before m_Name or m_Path can
    // change.
    Close();
    // A name given to the constructor wins, so the default log stays "Log.txt" whatever file it is
    // opened on.
    if (m_Name.empty()) {
        m_Name = name;
    }
    std::string path = name;
    if (m_Mask & QZ_LOG_TIMESTAMPED_FILE) {
        const std::string folder = "UserData/Logs/";
        // fopen does not create missing folders, so the folder has to be there before the file is
        // opened.
        qzFileDir::MakeDirectory(folder);
        path = folder + qzFormatLocalTime("%Y%m%d%H%M%S") + name;
    }
    // Binary: every line end below is written as CR LF exactly once.
    m_File = std::fopen(qzResolvePath(path).c_str(), "wb");
    if (qzIsInvalidPointer(m_File)) {
        // Cleared before the report, because the report may come back to this same object through
        // the default sink, and LogError writes whenever m_File is not null.
        m_File = nullptr;
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_OPEN_FAILED, "qzLogger::Create", "qzLogger", 74);
        return false;
    }
    m_Path = path;
    WriteFlushed(FormatString("----------------< %s LogFile[%s] Start>----------------\r\n",
                              qzFormatLocalTime("%Y.%m.%d %H:%M:%S"), m_Path.c_str()));
    return true;
}

void qzLogger::Close() {
    if (m_File == nullptr) {
        return;
    }
    WriteFlushed(FormatString("----------------< %s LogFile[%s] End  >----------------\r\n",
                              qzFormatLocalTime("%Y.%m.%d %H:%M:%S"), m_Name.c_str()));
    std::fclose(m_File);
    m_File = nullptr;
}

// Needs an open file, which the callers check first. Flushing each time hands the line to the
// system, so it survives a crash of the process.
void qzLogger::WriteFlushed(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), m_File);
    std::fflush(m_File);
}

void qzLogger::LogError(const char* function, const char* file, long line,
                        const std::string& text) {
    if (!(m_Mask & QZ_LOG_ERROR) || m_File == nullptr) {
        return;
    }
    WriteFlushed(FormatString("[%s] [%s] %s %s(%ld)\r\n\t%s\r\n", qzFormatLocalTime("%H:%M:%S"),
                              qzGetLogLevelName(QZ_LOG_ERROR),
                              function != nullptr ? function : "UnknownFunction",
                              file != nullptr ? file : "UnknownFileName", line, text.c_str()));
}

void qzLogger::LogNet(const std::string& text) {
    if (!(m_Mask & QZ_LOG_NET) || m_File == nullptr) {
        return;
    }
    WriteFlushed(FormatString("[%s] [%s] %s\r\n", qzFormatLocalTime("%H:%M:%S"),
                              qzGetLogLevelName(QZ_LOG_NET), text.c_str()));
}

// Ignores the mask. The text waits in the stdio buffer until a later WriteFlushed or the close.
void qzLogger::Printf(const char* format, ...) {
    if (m_File == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    const std::string text = FormatStringV(format, args);
    va_end(args);
    std::fwrite(text.data(), 1, text.size(), m_File);
}

qzLogger& qzLogger::Default() {
    static qzLogger log("Log.txt", kQzDefaultLogMask);
    return log;
}

std::map<std::string, std::unique_ptr<qzLogger>>& qzLogManager::Logs() {
    static std::map<std::string, std::unique_ptr<qzLogger>> logs;
    return logs;
}

qzLogger* qzLogManager::CreateLog(const std::string& name) {
    auto& logs = Logs();
    // A log found here is returned as it is, even if it has been closed since.
    if (const auto found = logs.find(name); found != logs.end()) {
        return found->second.get();
    }
    auto log = std::make_unique<qzLogger>(name, kQzNamedLogMask);
    // On failure the new logger is destroyed and nothing is registered, so the next request for
    // the name tries again.
    if (!log->Create(name)) {
        return nullptr;
    }
    return logs.emplace(name, std::move(log)).first->second.get();
}

qzLogger* qzLogManager::GetLog(size_t index) {
    auto& logs = Logs();
    if (index >= logs.size()) {
        return nullptr;
    }
    auto it = logs.begin();
    // Map iterators move one step at a time, so the cost grows with the index. Adding a log whose
    // name sorts earlier shifts the indexes after it.
    std::advance(it, static_cast<ptrdiff_t>(index));
    return it->second.get();
}

size_t qzLogManager::GetCount() {
    return Logs().size();
}

void qzLogManager::CloseAll() {
    // Destroying each logger runs Close, which writes its end banner. Pointers handed out by
    // CreateLog or GetLog dangle afterwards.
    Logs().clear();
}

void qzDefaultLogReportSink(const char* function, const char* file, long line,
                            const std::string& block) {
    qzLogger::Default().LogError(function, file, line, block);
}
