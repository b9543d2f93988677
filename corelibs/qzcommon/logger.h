#pragma once
// Log files: one text file per log, written only for the levels in the log's mask. There is a
// default log "Log.txt" (mask ERROR | WARN, never opened by the game itself), which receives
// the framework's error reports, and a registry of named logs. Lines end in CR LF.

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

// Level bits of a log's mask.
inline constexpr uint32_t QZ_LOG_ERROR = 1;
inline constexpr uint32_t QZ_LOG_WARN = 2;
inline constexpr uint32_t QZ_LOG_TRACE = 4;
inline constexpr uint32_t QZ_LOG_INFO = 8;
inline constexpr uint32_t QZ_LOG_DUMP = 16;
inline constexpr uint32_t QZ_LOG_MEMORY = 32;
inline constexpr uint32_t QZ_LOG_NET = 64;
inline constexpr uint32_t QZ_LOG_LOG = 128;
inline constexpr uint32_t QZ_LOG_DEBUG = 256;
inline constexpr uint32_t QZ_LOG_SCRIPT = 512;
// Not a level: the file goes to "UserData/Logs/" under a time-stamped name.
inline constexpr uint32_t QZ_LOG_TIMESTAMPED_FILE = 0x1000;

inline constexpr uint32_t kQzDefaultLogMask = QZ_LOG_ERROR | QZ_LOG_WARN;
inline constexpr uint32_t kQzNamedLogMask = 0x13FF;

// The six-character name of a level written into lines ("ERROR ", "NET   "; "USER  " for a
// value that is not one level).
const char* qzGetLogLevelName(uint32_t level);

class qzLogger {
public:
    explicit qzLogger(std::string name = {}, uint32_t mask = kQzDefaultLogMask);
    ~qzLogger();
    qzLogger(const qzLogger&) = delete;
    qzLogger& operator=(const qzLogger&) = delete;

    // Opens the log's file (closing one still open): the name as a path, or with the
    // time-stamp bit "UserData/Logs/<yyyymmddhhmmss><name>"; writes the start banner.
    bool Create(const std::string& name);
    // Writes the end banner and closes the file; nothing when no file is open.
    void Close();

    // "[time] [ERROR ] function file(line)" and the text on a second, indented line.
    void LogError(const char* function, const char* file, long line, const std::string& text);
    // "[time] [NET   ] text".
    void LogNet(const std::string& text);
    // Free text, written as it stands; flushed when the file closes.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    bool IsOpen() const { return m_File != nullptr; }
    const std::string& GetName() const { return m_Name; }
    const std::string& GetPath() const { return m_Path; }
    uint32_t GetMask() const { return m_Mask; }
    void SetMask(uint32_t mask) { m_Mask = mask; }

    // The default log, "Log.txt", for the whole process.
    static qzLogger& Default();

private:
    void WriteFlushed(const std::string& text);

    std::FILE* m_File = nullptr;
    std::string m_Name;
    std::string m_Path;
    uint32_t m_Mask;
};

// The named logs, by name (case-sensitive) in string order.
class qzLogManager {
public:
    // The log of that name, created with the mask 0x13FF and opened on first request; none
    // when its file cannot be opened.
    static qzLogger* CreateLog(const std::string& name);
    // The index-th log in name order; none past the end.
    static qzLogger* GetLog(size_t index);
    static size_t GetCount();
    // Closes and deletes every named log.
    static void CloseAll();

private:
    static std::map<std::string, std::unique_ptr<qzLogger>>& Logs();
};

// Hands a report block to the default log's LogError: the report sink the framework starts
// with.
void qzDefaultLogReportSink(const char* function, const char* file, long line,
                            const std::string& block);
