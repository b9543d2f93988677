#pragma once
// Crash dumps and crash reports. At start-up the framework installs a handler for fatal
// signals. A crash writes a dump file "<program title>.dmp" in the program's folder (signal,
// addresses, thread, description, report id, backtrace, memory maps) and, when reports are set
// up in qzConfig.cfg, packs the dump and the open logs into
// "<title>_<version>_<yyyymmddhhmmss>_<report id>.zip" and hands it to the report sender, a
// library loaded when a report is due ("libqzdump.so" in the program's folder). Without the
// library the zip stays for the player to send.
//
// The upload password is handed to the sender only: it never goes into the dump, a log, a zip
// name or any text of the report.

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {
struct CrashInfo;
}

// What a crash was, in the codes of the game's reports (0xC0000005 an access violation and
// so on) with the signal it came from.
struct qzExceptionInfo {
    uint32_t m_Code = 0;
    int m_Signal = 0;
    int m_SignalCode = 0;
    uintptr_t m_Address = 0;       // the instruction that crashed
    uintptr_t m_FaultAddress = 0;  // the address it touched
    long m_Thread = 0;
};
qzExceptionInfo qzExceptionFromCrash(const plat::CrashInfo& crash);

// Report settings: mode 0 none, 1 upload, 2 mail.
struct qzDumpReportSettings {
    int m_Mode = 0;
    std::string m_ReportId;   // computer name, "_", user name
    std::string m_Fields[4];  // upload: address, account, password, folder;
                              // mail: server, recipient, subject, message
    uint32_t m_Extra = 0;
    std::string m_ProgramVersion;  // filled at the first report
};
inline constexpr int kQzDumpReportNone = 0;
inline constexpr int kQzDumpReportUpload = 1;
inline constexpr int kQzDumpReportMail = 2;

// Installs the crash handler and reads the report settings from the framework's configuration
// (mail keys first, then upload keys). Returns true.
bool qzInstallCrashHandler();
// Removes it again (the handlers that were there before come back).
void qzRemoveCrashHandler();

// Set the mode, the report id and the four fields; an empty first field turns reports off.
void SetDumpReportUpload(const std::string& reportId, const std::string& address,
                         const std::string& account, const std::string& password,
                         const std::string& folder);
void SetDumpReportMail(const std::string& reportId, const std::string& server,
                       const std::string& recipient, const std::string& subject,
                       const std::string& message);
// Replaces field 0 to 3.
void SetDumpReportField(int index, const std::string& text);
const qzDumpReportSettings& qzGetDumpReportSettings();
// Back to no settings (tests).
void qzResetDumpReportSettings();

// Writes a dump (with a crash) and sends a report: 1 when the sender took it, 0 otherwise.
// Without a crash no dump is written and only the logs are sent (the mail carries the message
// field followed by "ExceptionInfo NULL").
int qzUnhandledExceptionFilter(const qzExceptionInfo* info);

// The text of a crash from the table of codes ("EXCEPTION_ACCESS_VIOLATION-... [0xC0000005]");
// "ExceptionInfo NULL" without one.
std::string qzDescribeException(const qzExceptionInfo* info);
// The same into a buffer, without allocating (used in the signal handler); returns the length.
size_t qzDescribeExceptionTo(char* out, size_t size, const qzExceptionInfo* info);

// The report sender's two entry points, exported with C linkage by the sender library. The zip
// named zipName already holds the listed files. They answer non-zero when the report was sent.
extern "C" {
typedef uint8_t (*qzDumpSendFunction)(const char* title, const char* version, uint64_t crashAddress,
                                      const char* zipName, const char* const* files,
                                      size_t fileCount, const char* reportId, const char* address,
                                      const char* account, const char* password, const char* folder,
                                      uint32_t extra);
typedef uint8_t (*qzDumpSendMailFunction)(const char* title, const char* version,
                                          uint64_t crashAddress, const char* zipName,
                                          const char* const* files, size_t fileCount,
                                          const char* reportId, const char* server,
                                          const char* recipient, const char* subject,
                                          const char* message, uint32_t extra);
}
struct qzDumpSender {
    qzDumpSendFunction send = nullptr;
    qzDumpSendMailFunction sendMail = nullptr;
};
inline constexpr const char* kQzDumpSenderLibrary = "libqzdump.so";
// A sender to use instead of the library (tests); nullptr goes back to the library.
void qzSetDumpSenderForTest(const qzDumpSender* sender);
