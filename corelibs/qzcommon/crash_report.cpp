/*
 * Turns a fatal signal into a dump file, packs it with the logs into a zip and hands that to an
 * optional sender library. WriteDumpInHandler does the part that must be async-signal-safe and
 * sets g_dumpWritten; ReportInChild does the part that allocates, and sends nothing without a
 * dump. The handler reads the fixed buffers g_dumpPath and g_reportId instead of g_settings, so
 * UpdateHandlerCopies has to run after the report id changes. qzUnhandledExceptionFilter takes the
 * same two steps in one direct call.
 */
#include "corelibs/qzcommon/crash_report.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "corelibs/qzcommon/command.h"
#include "corelibs/qzcommon/common.h"
#include "corelibs/qzcommon/file_dir.h"
#include "corelibs/qzcommon/logger.h"
#include "corelibs/qzcommon/path.h"
#include "corelibs/qzcommon/string_util.h"
#include "corelibs/qzcommon/system.h"
#include "platform/core/crash_hook.h"

namespace {

qzDumpReportSettings g_settings;
// Not owned. While it is set, SenderLibrary copies it and loads no library.
const qzDumpSender* g_testSender = nullptr;

// Copies the signal handler reads: it may not touch std::string.
char g_dumpPath[4096];
// An id longer than 511 bytes is cut in the dump; the zip name and the sender get the whole one
// from g_settings.
char g_reportId[512];
// The type the language allows a signal handler to write. It carries the result of
// WriteDumpInHandler to ReportInChild.
volatile sig_atomic_t g_dumpWritten = 0;

struct CodeText {
    uint32_t code;
    const char* text;
};

// Each text holds one "%08X", the only conversion AppendFormatted replaces. The part before it
// must stay within 255 bytes, or it is cut there.
constexpr CodeText kCodeTexts[] = {
    {0x80000001, "EXCEPTION_GUARD_PAGE-접근하지못하는 page에 접근 [0x%08X]"},
    {0x80000002, "EXCEPTION_DATATYPE_MISALIGNMENT-정렬되지않은 데이타접근 [0x%08X]"},
    {0x80000003, "EXCEPTION_BREAKPOINT-브레이크포인트에 걸렸을때 [0x%08X]"},
    {0x80000004, "EXCEPTION_SINGLE_STEP-하나의 명령어를 실행할때 [0x%08X]"},
    {0xC0000005, "EXCEPTION_ACCESS_VIOLATION-잘못된 참조 [0x%08X]"},
    {0xC0000006, "EXCEPTION_IN_PAGE_ERROR-page를 로드 할 수 없는데 접근한경우 [0x%08X]"},
    {0xC0000008, "EXCEPTION_INVALID_HANDLE-잘못된 핸들 [0x%08X]"},
    {0xC000001D, "EXCEPTION_ILLEGAL_INSTRUCTION-잘못된 명령어 [0x%08X]"},
    {0xC0000025, "EXCEPTION_NONCONTINUABLE_EXCEPTION-진행할수 없는데 계속 진행시킬 경우 [0x%08X]"},
    {0xC0000026, "EXCEPTION_INVALID_DISPOSITION-잘못된기능(?)접근 C에서는 발생하지 않음 [0x%08X]"},
    {0xC000008C, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED-배열이 넘어접근 [0x%08X]"},
    {0xC000008D, "EXCEPTION_FLT_DENORMAL_OPERAND-정규화가 되지않는 작은값 [0x%08X]"},
    {0xC000008E, "EXCEPTION_FLT_DIVIDE_BY_ZERO-float 0으로나눔 [0x%08X]"},
    {0xC000008F, "EXCEPTION_FLT_INEXACT_RESULT-소수를 정확하게 나타낼수없음 [0x%08X]"},
    {0xC0000090, "EXCEPTION_FLT_INVALID_OPERATION-기타예외 [0x%08X]"},
    {0xC0000091, "EXCEPTION_FLT_OVERFLOW-float오버플로우 [0x%08X]"},
    {0xC0000092, "EXCEPTION_FLT_STACK_CHECK-스택에값이 넘치거나 너무작을경 [0x%08X]"},
    {0xC0000093, "EXCEPTION_FLT_UNDERFLOW-값이 작을때 [0x%08X]"},
    {0xC0000094, "EXCEPTION_INT_DIVIDE_BY_ZERO-int를 0으로 나눔 [0x%08X]"},
    {0xC0000095, "EXCEPTION_INT_OVERFLOW-int오버플로우 [0x%08X]"},
    {0xC0000096, "EXCEPTION_PRIV_INSTRUCTION-명령어를 실행 할 수 없을때 [0x%08X]"},
    {0xC00000FD, "EXCEPTION_STACK_OVERFLOW-스택오버플로우 [0x%08X]"},
    {0xC000013A, "CONTROL_C_EXIT [0x%08X]"},
};

// Code of an abort: the application ended itself.
constexpr uint32_t kFatalAppExit = 0x40000015;

// Appends to a fixed buffer, cutting what does not fit; no allocation.
class BoundedText {
public:
    // Terminated at once, so the buffer is a valid string even when nothing is appended. With size
    // 0 it is never touched.
    BoundedText(char* out, size_t size) : m_out(out), m_size(size) {
        if (m_size != 0) {
            m_out[0] = '\0';
        }
    }
    void Append(const char* text) {
        // The + 1 keeps a byte for the terminator: a buffer of 8 takes 7 characters.
        while (*text != '\0' && m_length + 1 < m_size) {
            m_out[m_length++] = *text++;
        }
        if (m_size != 0) {
            m_out[m_length] = '\0';
        }
    }
    void AppendHex8(uint32_t value) {
        char digits[9];
        // Filled from the last digit back, lowest four bits first: 0xC0000005 puts "5" at index 7
        // and "C" at index 0. Small values keep their leading zeros.
        for (int i = 7; i >= 0; --i) {
            digits[i] = "0123456789ABCDEF"[value & 0xF];
            value >>= 4;
        }
        digits[8] = '\0';
        Append(digits);
    }
    // A table text with its one "%08X" replaced by the code.
    void AppendFormatted(const char* format, uint32_t code) {
        const char* mark = std::strstr(format, "%08X");
        if (mark == nullptr) {
            Append(format);
            return;
        }
        // Append needs a terminated string, so the part before the mark is copied out first. The
        // mark is four characters long, hence mark + 4 below: "[0x%08X]" becomes "[0xC0000005]".
        char head[256];
        const size_t headLength = std::min(static_cast<size_t>(mark - format), sizeof(head) - 1);
        std::memcpy(head, format, headLength);
        head[headLength] = '\0';
        Append(head);
        AppendHex8(code);
        Append(mark + 4);
    }
    size_t Length() const { return m_length; }

private:
    char* m_out;
    size_t m_size;
    // Characters written, without the terminator. Stays below m_size, except that both are 0 for
    // an empty buffer.
    size_t m_length = 0;
};

// The size must be at least 1, since size - 1 would wrap at 0. A longer text is cut to size - 1
// bytes.
void CopyBounded(char* dest, size_t size, const std::string& text) {
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(dest, text.data(), length);
    dest[length] = '\0';
}

std::string ProgramTitle() {
    return qzGetFileTitle(qzSystem::GetCurrentModuleFileName());
}

// Builds std::strings, so it runs ahead of a crash and not in the handler. The title is joined
// straight to the directory, which therefore has to end in a separator.
void UpdateHandlerCopies() {
    CopyBounded(g_dumpPath, sizeof(g_dumpPath),
                qzSystem::GetCurrentModuleDirectory() + ProgramTitle() + ".dmp");
    CopyBounded(g_reportId, sizeof(g_reportId), g_settings.m_ReportId);
}

// The exception code is left out: it is derived from the signal and its code, which are both
// passed on.
plat::CrashInfo ToCrashInfo(const qzExceptionInfo& info) {
    plat::CrashInfo crash;
    crash.signal = info.m_Signal;
    crash.code = info.m_SignalCode;
    crash.faultAddress = info.m_FaultAddress;
    crash.instructionAddress = info.m_Address;
    crash.thread = info.m_Thread;
    return crash;
}

// Async-signal-safe: open, write and close only.
bool WriteDumpFile(const qzExceptionInfo& info) {
    // The path carries no time or id, so O_TRUNC replaces the dump of an earlier crash. O_CLOEXEC
    // closes the descriptor in any program started by exec.
    const int fd = open(g_dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    // On the stack, because the signal may have arrived while the heap was locked or damaged.
    char description[2048];
    qzDescribeExceptionTo(description, sizeof(description), &info);
    plat::crash_write::Text(fd, "description: ");
    plat::crash_write::Text(fd, description);
    plat::crash_write::Text(fd, "\nreport id: ");
    plat::crash_write::Text(fd, g_reportId);
    plat::crash_write::Text(fd, "\n");
    plat::crash_write::Dump(fd, ToCrashInfo(info));
    close(fd);
    return true;
}

// File names may not carry folders, whatever the report id holds.
std::string FileNamePart(std::string text) {
    // The zip name is joined to the program's folder, so an id such as "a/b" would otherwise point
    // into a subfolder "a".
    for (char& c : text) {
        if (c == '/' || c == '\\') {
            c = '_';
        }
    }
    return text;
}

bool AddFileToZip(zipFile zip, const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        return true;  // a log that is gone is left out
    }
    std::string name;
    qzSplitPath(path, &name);
    zip_fileinfo info{};
    // The last argument turns on zip64 for the entry, so a log of 4 GB or more still fits.
    bool ok = zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1) == ZIP_OK;
    char buffer[16384];
    // Testing ok first stops the reading after a failed write or an entry that did not open.
    for (size_t n; ok && (n = std::fread(buffer, 1, sizeof(buffer), in)) > 0;) {
        ok = zipWriteInFileInZip(zip, buffer, static_cast<unsigned>(n)) == ZIP_OK;
    }
    std::fclose(in);
    // The close stands before ok so that it runs after a failure too; an entry has to be closed
    // before the next is opened.
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

bool WriteZip(const std::string& zipPath, const std::vector<std::string>& files) {
    zipFile zip = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) {
        return false;
    }
    bool ok = true;
    for (const std::string& file : files) {
        // The call stands before ok: after one failed file the others are still packed, while the
        // result stays false.
        ok = AddFileToZip(zip, file) && ok;
    }
    // zipClose writes the central directory, without which the archive cannot be read, so its
    // result counts as well. It also frees the handle, whatever happened before.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Holds the sender library open for the length of one report. The function pointers are valid only
// while this object lives, and a copy would close the handle a second time, so copying is deleted.
class SenderLibrary {
public:
    explicit SenderLibrary(const std::string& folder) {
        if (g_testSender != nullptr) {
            m_sender = *g_testSender;
            return;
        }
        // Loaded by its full path from the program's folder only.
        m_handle = dlopen((folder + kQzDumpSenderLibrary).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle != nullptr) {
            m_sender.send = reinterpret_cast<qzDumpSendFunction>(dlsym(m_handle, "qzDumpSend"));
            m_sender.sendMail =
                reinterpret_cast<qzDumpSendMailFunction>(dlsym(m_handle, "qzDumpSendMail"));
        }
    }
    ~SenderLibrary() {
        if (m_handle != nullptr) {
            dlclose(m_handle);
        }
    }
    SenderLibrary(const SenderLibrary&) = delete;
    SenderLibrary& operator=(const SenderLibrary&) = delete;

    // Null unless both functions are there: a library with just one of them counts as absent,
    // whichever mode is set.
    const qzDumpSender* Get() const {
        return m_sender.send != nullptr && m_sender.sendMail != nullptr ? &m_sender : nullptr;
    }

private:
    void* m_handle = nullptr;
    qzDumpSender m_sender;
};

// Packs and sends; the dump (with a crash) is already written.
int SendReport(const qzExceptionInfo* info) {
    qzDumpReportSettings& s = g_settings;
    // Without a mode, a first field (address or mail server) and a report id, nothing is packed
    // and the logs stay open.
    if (s.m_Mode == kQzDumpReportNone || s.m_Fields[0].empty() || s.m_ReportId.empty()) {
        return 0;
    }
    const std::string programPath = qzSystem::GetCurrentModuleFileName();
    const std::string folder = qzSplitPath(programPath);
    const std::string title = ProgramTitle();
    // Stored in the settings, so the lookup is done once until they are reset.
    if (s.m_ProgramVersion.empty()) {
        uint32_t version = 0;
        s.m_ProgramVersion =
            qzSystem::AppVersion(programPath, version) ? FormatVersion(version) : "0.0.0.0";
    }
    const std::string zipName =
        FileNamePart(FormatString("%s_%s_%s_%s.zip", title.c_str(), s.m_ProgramVersion.c_str(),
                                  qzFormatLocalTime("%Y%m%d%H%M%S"), s.m_ReportId.c_str()));

    std::vector<std::string> files;
    if (info != nullptr) {
        files.push_back(g_dumpPath);
    }
    // For this log and the named ones below, the path is noted before Close, and all of them are
    // closed before WriteZip opens their files.
    qzLogger& defaultLog = qzLogger::Default();
    if (!defaultLog.GetPath().empty()) {
        files.push_back(defaultLog.GetPath());
        defaultLog.Close();
    }
    // Ends at the first index for which GetLog gives null.
    for (size_t i = 0; qzLogger* log = qzLogManager::GetLog(i); ++i) {
        if (!log->GetPath().empty()) {
            files.push_back(log->GetPath());
            log->Close();
        }
    }
    // On this and the later early returns the dump stays on disk, since it is removed only after a
    // successful send.
    if (!WriteZip(folder + zipName, files)) {
        return 0;
    }

    const SenderLibrary library(folder);
    const qzDumpSender* sender = library.Get();
    if (sender == nullptr) {
        return 0;  // no sender installed: the zip waits in the program's folder
    }
    // Points into the strings of files, which must not change until the sender has returned.
    std::vector<const char*> list;
    for (const std::string& file : files) {
        list.push_back(file.c_str());
    }
    const uint64_t address = info != nullptr ? info->m_Address : 0;
    uint8_t sent = 0;
    // The fields go out in the order SetReport stored them: address, account, password and folder
    // here; server, recipient, subject and message for mail.
    if (s.m_Mode == kQzDumpReportUpload) {
        sent = sender->send(title.c_str(), s.m_ProgramVersion.c_str(), address, zipName.c_str(),
                            list.data(), list.size(), s.m_ReportId.c_str(), s.m_Fields[0].c_str(),
                            s.m_Fields[1].c_str(), s.m_Fields[2].c_str(), s.m_Fields[3].c_str(),
                            s.m_Extra);
    } else {
        // Only the mail carries the description, joined to the message without a separator.
        // Without an exception it reads "ExceptionInfo NULL".
        const std::string message = s.m_Fields[3] + qzDescribeException(info);
        sent = sender->sendMail(title.c_str(), s.m_ProgramVersion.c_str(), address, zipName.c_str(),
                                list.data(), list.size(), s.m_ReportId.c_str(),
                                s.m_Fields[0].c_str(), s.m_Fields[1].c_str(), s.m_Fields[2].c_str(),
                                message.c_str(), s.m_Extra);
    }
    if (sent == 0) {
        return 0;
    }
    // The dump has gone out, so the loose file is dropped. The zip and the logs are left in place.
    if (info != nullptr) {
        unlink(g_dumpPath);
    }
    return 1;
}

void WriteDumpInHandler(const plat::CrashInfo& crash) {
    const qzExceptionInfo info = qzExceptionFromCrash(crash);
    g_dumpWritten = WriteDumpFile(info) ? 1 : 0;
}

void ReportInChild(const plat::CrashInfo& crash) {
    const qzExceptionInfo info = qzExceptionFromCrash(crash);
    // SendReport writes the zip into the program's folder but gives the sender its bare name, so
    // that folder has to be the working one.
    qzFileDir::ChangeDirectory(qzSystem::GetCurrentModuleDirectory());
    if (g_dumpWritten) {
        SendReport(&info);
    }
}

void SetReport(int mode, const std::string& reportId, const std::string (&fields)[4]) {
    // An empty first field turns reports off, whatever mode was asked for.
    g_settings.m_Mode = fields[0].empty() ? kQzDumpReportNone : mode;
    g_settings.m_ReportId = reportId;
    for (int i = 0; i < 4; ++i) {
        g_settings.m_Fields[i] = fields[i];
    }
    g_settings.m_Extra = 0;
    // Brings the new id into g_reportId, the copy the handler writes into the dump.
    UpdateHandlerCopies();
}

}  // namespace

// Maps a POSIX signal and its code to the Windows exception code used by kCodeTexts. It runs
// inside the signal handler as well, so it must stay free of allocation and locks.
qzExceptionInfo qzExceptionFromCrash(const plat::CrashInfo& crash) {
    qzExceptionInfo info;
    info.m_Signal = crash.signal;
    info.m_SignalCode = crash.code;
    info.m_Address = crash.instructionAddress;
    info.m_FaultAddress = crash.faultAddress;
    info.m_Thread = crash.thread;
    switch (crash.signal) {
        case SIGSEGV:
            info.m_Code = 0xC0000005;
            break;
        case SIGBUS:
            // A misaligned address gets the misalignment code; other bus errors, such as touching
            // a mapped page past the end of its file, count as in-page errors.
            info.m_Code = crash.code == BUS_ADRALN ? 0x80000002 : 0xC0000006;
            break;
        case SIGILL:
            // A privileged instruction or register gives 0xC0000096; other causes count as an
            // illegal instruction.
            info.m_Code =
                crash.code == ILL_PRVOPC || crash.code == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
            break;
        case SIGFPE:
            switch (crash.code) {
                case FPE_INTDIV:
                    info.m_Code = 0xC0000094;
                    break;
                case FPE_INTOVF:
                    info.m_Code = 0xC0000095;
                    break;
                case FPE_FLTDIV:
                    info.m_Code = 0xC000008E;
                    break;
                case FPE_FLTOVF:
                    info.m_Code = 0xC0000091;
                    break;
                case FPE_FLTUND:
                    info.m_Code = 0xC0000093;
                    break;
                case FPE_FLTRES:
                    info.m_Code = 0xC000008F;
                    break;
                case FPE_FLTSUB:
                    // FPE_FLTSUB means a subscript out of range, hence the array bounds code among
                    // the float ones.
                    info.m_Code = 0xC000008C;
                    break;
                default:
                    // FPE_FLTINV ends up here, together with codes that have no case of their own.
                    info.m_Code = 0xC0000090;
                    break;
            }
            break;
        default:
            // SIGABRT arrives here. This code has no entry in kCodeTexts, so its description is
            // "Unknown [0x40000015] Aborted".
            info.m_Code = kFatalAppExit;
            break;
    }
    return info;
}

// Shared by the handler and the std::string form, so it writes only into the caller's buffer.
// Returns the length after any cut, without the terminator.
size_t qzDescribeExceptionTo(char* out, size_t size, const qzExceptionInfo* info) {
    BoundedText text(out, size);
    if (info == nullptr) {
        text.Append("ExceptionInfo NULL");
        return text.Length();
    }
    for (const CodeText& entry : kCodeTexts) {
        if (entry.code == info->m_Code) {
            text.AppendFormatted(entry.text, info->m_Code);
            return text.Length();
        }
    }
    text.Append("Unknown [0x");
    text.AppendHex8(info->m_Code);
    text.Append("]");
    // sigdescr_np neither translates nor allocates, unlike strsignal, so the handler may call it.
    // It gives null for a number that is no signal.
    const char* system = info->m_Signal != 0 ? sigdescr_np(info->m_Signal) : nullptr;
    if (system != nullptr) {
        text.Append(" ");
        text.Append(system);
    }
    return text.Length();
}

std::string qzDescribeException(const qzExceptionInfo* info) {
    char buffer[2048];
    const size_t length = qzDescribeExceptionTo(buffer, sizeof(buffer), info);
    return std::string(buffer, length);
}

bool qzInstallCrashHandler() {
    plat::CrashHookCallbacks callbacks;
    callbacks.writeDump = &WriteDumpInHandler;
    callbacks.report = &ReportInChild;
    plat::InstallCrashHook(callbacks);
    // Needed here because SetReport, which also does this, runs only when a report is configured;
    // the dump path must be filled either way.
    UpdateHandlerCopies();

    qzCommand& config = qzGetConfig();
    if (!config.IsLoaded()) {
        return true;
    }
    const char* section = "qzCommon";
    // Mail wins when both keys are present. Only the presence of the key counts: with an empty
    // server the report is turned off and the upload keys are not tried.
    if (config.HasKey("MiniDumperReport_MailServer", section)) {
        const std::string reportId = qzSystem::GetComputerNameA() + "_" + qzSystem::GetUserNameA();
        const std::string message = config.GetString("MiniDumperReport_MailMessage", section);
        const std::string subject = config.GetString("MiniDumperReport_MailSubject", section);
        const std::string address = config.GetString("MiniDumperReport_MailAddress", section);
        const std::string server = config.GetString("MiniDumperReport_MailServer", section);
        SetDumpReportMail(reportId, server, address, subject, message);
    } else if (config.HasKey("MiniDumperReport_ip", section)) {
        const std::string reportId = qzSystem::GetComputerNameA() + "_" + qzSystem::GetUserNameA();
        const std::string folder = config.GetString("MiniDumperReport_dir", section);
        const std::string password = config.GetString("MiniDumperReport_pw", section);
        const std::string account = config.GetString("MiniDumperReport_id", section);
        const std::string address = config.GetString("MiniDumperReport_ip", section);
        SetDumpReportUpload(reportId, address, account, password, folder);
    }
    return true;
}

void qzRemoveCrashHandler() {
    plat::RemoveCrashHook();
}

void SetDumpReportUpload(const std::string& reportId, const std::string& address,
                         const std::string& account, const std::string& password,
                         const std::string& folder) {
    // SendReport relies on these positions, and the address must come first because an empty field
    // 0 disables the report.
    SetReport(kQzDumpReportUpload, reportId, {address, account, password, folder});
}

void SetDumpReportMail(const std::string& reportId, const std::string& server,
                       const std::string& recipient, const std::string& subject,
                       const std::string& message) {
    SetReport(kQzDumpReportMail, reportId, {server, recipient, subject, message});
}

// Other indexes are ignored. The mode is left alone: emptying field 0 stops reports, but filling
// it does not revive a report that was set up as none. The handler copies need no update, since
// they hold none of the fields.
void SetDumpReportField(int index, const std::string& text) {
    if (index >= 0 && index < 4) {
        g_settings.m_Fields[index] = text;
    }
}

const qzDumpReportSettings& qzGetDumpReportSettings() {
    return g_settings;
}

void qzResetDumpReportSettings() {
    g_settings = qzDumpReportSettings{};
    // Empties the handler's report id; the dump path is built again, so dumps can still be
    // written.
    UpdateHandlerCopies();
}

// Writes the dump and sends the report in the calling process. Null skips the dump and reports the
// logs alone. Returns 1 only when the sender accepted the report, and 0 when the dump could not be
// opened or SendReport stopped early.
int qzUnhandledExceptionFilter(const qzExceptionInfo* info) {
    qzFileDir::ChangeDirectory(qzSystem::GetCurrentModuleDirectory());
    if (info != nullptr) {
        UpdateHandlerCopies();
        if (!WriteDumpFile(*info)) {
            return 0;
        }
    }
    return SendReport(info);
}

// The object must outlive the reports made with it, as only its address is kept. Null goes back to
// the library.
void qzSetDumpSenderForTest(const qzDumpSender* sender) {
    g_testSender = sender;
}
