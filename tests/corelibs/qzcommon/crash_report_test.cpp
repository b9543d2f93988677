/*
 * Checks what happens between a crash and its report: the exception filter writes a dump or closes
 * the logs, zips them and hands the zip to a sender. Most tests call the filter directly in the
 * test process, with a fake sender that copies its arguments into g_call and answers with
 * g_answer. The last two fork a child that starts the framework and really crashes, and then judge
 * it by its ending signal and the files it left. The sender and the report settings must be in
 * place before the filter runs, and the fixture supplies the program folder, the fixed clock and a
 * reset common state.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unzip.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "corelibs/qzcommon/command.h"
#include "corelibs/qzcommon/common.h"
#include "corelibs/qzcommon/crash_report.h"
#include "corelibs/qzcommon/logger.h"
#include "corelibs/qzcommon/string_util.h"
#include "corelibs/qzcommon/system.h"
#include "corelibs/qzcommon/version.h"
#include "platform/core/clock.h"
#include "platform/core/crash_hook.h"
#include "tests/support/fake_clock.h"
#include "tests/support/report_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

namespace {

using velmor::test::ReadFileText;
using velmor::test::ScopedWorkingDirectory;
using velmor::test::TempDir;
namespace fs = std::filesystem;

// Part of the expected zip names, so those follow the version constant instead of repeating it.
const std::string kVersion = FormatVersion(kVelmorVersion);

// Entries of a zip file by name, with their contents.
std::map<std::string, std::string> ReadZip(const std::string& path) {
    // A file that cannot be opened gives an empty map, just like an archive without entries, so
    // callers test for a name before they use its contents.
    std::map<std::string, std::string> entries;
    unzFile zip = unzOpen64(path.c_str());
    if (zip == nullptr) {
        return entries;
    }
    // Going past the last entry returns a code other than UNZ_OK, which ends the loop; so does a
    // read error.
    for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0);
        // The buffer has the full uncompressed size, so one read takes the whole entry.
        std::string data(info.uncompressed_size, '\0');
        unzOpenCurrentFile(zip);
        unzReadCurrentFile(zip, data.data(), static_cast<unsigned>(data.size()));
        unzCloseCurrentFile(zip);
        entries[name] = data;
    }
    unzClose(zip);
    return entries;
}

// Sorted, because directory_iterator promises no order and the tests compare with a literal list.
// By character value '.' comes before '_', so the order is "app", "app.dmp", "app_...zip".
// Subfolders are listed by name but not entered.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What the sender was handed, and what it answers.
struct SenderCall {
    int calls = 0;
    bool mail = false;
    std::string title, version, zipName, reportId, fields[4];
    uint64_t address = 0;
    std::vector<std::string> files;
    // Starts at a value the tests do not expect, so a check for 0 shows that the sender really
    // passed 0.
    uint32_t extra = 99;
    bool zipExisted = false;
};
// Global because the senders are plain functions without a context argument. SetUp replaces it, so
// the count of calls starts at 0 for each fixture test.
SenderCall g_call;
// 1 stands for a report that was sent and 0 for one that failed; the filter returns the same value
// to its caller in these tests.
uint8_t g_answer = 1;

// Common body of both fake senders; only the mail flag tells them apart. The texts are copied into
// strings, so the checks after the call do not depend on the caller's buffers. None of them may be
// null, since a std::string cannot be assigned from a null pointer.
void Record(bool mail, const char* title, const char* version, uint64_t address,
            const char* zipName, const char* const* files, size_t count, const char* reportId,
            const char* f0, const char* f1, const char* f2, const char* f3, uint32_t extra) {
    ++g_call.calls;
    g_call.mail = mail;
    g_call.title = title;
    g_call.version = version;
    g_call.address = address;
    g_call.zipName = zipName;
    g_call.files.assign(files, files + count);
    g_call.reportId = reportId;
    g_call.fields[0] = f0;
    g_call.fields[1] = f1;
    g_call.fields[2] = f2;
    g_call.fields[3] = f3;
    g_call.extra = extra;
    // Looked up during the call, since only here can a test learn that the zip was on disk before
    // the sender was asked to send it. The sender gets a bare file name, which is resolved against
    // the program folder.
    g_call.zipExisted = fs::exists(qzSystem::GetCurrentModuleDirectory() + zipName);
}

extern "C" uint8_t FakeSend(const char* title, const char* version, uint64_t address,
                            const char* zipName, const char* const* files, size_t count,
                            const char* reportId, const char* f0, const char* f1, const char* f2,
                            const char* f3, uint32_t extra) {
    Record(false, title, version, address, zipName, files, count, reportId, f0, f1, f2, f3, extra);
    return g_answer;
}

extern "C" uint8_t FakeSendMail(const char* title, const char* version, uint64_t address,
                                const char* zipName, const char* const* files, size_t count,
                                const char* reportId, const char* f0, const char* f1,
                                const char* f2, const char* f3, uint32_t extra) {
    Record(true, title, version, address, zipName, files, count, reportId, f0, f1, f2, f3, extra);
    return g_answer;
}

// The upload function comes first and the mail function second; swapped, the mail flag checks in
// the tests would fail.
const qzDumpSender kFakeSender{&FakeSend, &FakeSendMail};

// A fake program "<temp>/game/app" at the local time 2010-05-03 14:07:09.
class CrashReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings, configuration and logs are shared by the whole process, so leftovers of an
        // earlier test are dropped before this one sets up its own.
        qzResetCommonForTest();
        m_dir.Write("game/app", "program");
        m_program = m_dir / "game";
        // The program path decides the report title "app", the dump name "app.dmp" and the folder
        // where dump and zip are written.
        qzSystem::SetModuleFileNameForTest(m_program + "/app");
        // Whole days since 1970 in seconds plus 14 * 3600 + 7 * 60 + 9 = 50829 seconds of the day,
        // times 1000 for milliseconds. It shows up in file names as 20100503140709.
        m_clock.SetUnixTimeMs((plat::DaysFromCivil(2010, 5, 3) * 86400 + 14 * 3600 + 7 * 60 + 9) *
                              1000);
        plat::SetClock(&m_clock);
        g_call = SenderCall{};
        g_answer = 1;
    }
    void TearDown() override {
        // The hooks into global state are undone here, while the members they refer to still
        // exist.
        qzSetDumpSenderForTest(nullptr);
        qzLogger::Default().Close();
        qzResetCommonForTest();
        qzSystem::SetModuleFileNameForTest("");
        // The platform holds a pointer to m_clock, so it has to let go before the fixture is
        // destroyed.
        plat::SetClock(nullptr);
    }
    // Installing the handler is what turns the configuration into report settings, so the text
    // must be parsed first. The settings survive the removal of the handler, and the tests read
    // them afterwards.
    void LoadConfig(const std::string& text) {
        qzGetConfig().Parse(text.data(), text.size());
        qzInstallCrashHandler();
        qzRemoveCrashHandler();  // only the settings are wanted here
    }
    // A made-up invalid memory access, run through the same conversion as a real crash. The
    // address 0x401234 and the thread 77 are looked up again in the sender's arguments and in the
    // dump text.
    static qzExceptionInfo AccessViolation() {
        plat::CrashInfo crash;
        crash.signal = SIGSEGV;
        crash.code = SEGV_MAPERR;
        crash.instructionAddress = 0x401234;
        crash.thread = 77;
        return qzExceptionFromCrash(crash);
    }

    TempDir m_dir;
    // Declared after m_dir and therefore destroyed before it: the filter moves the process into
    // the temporary folder, and the working directory is dealt with before that folder's owner
    // goes away.
    ScopedWorkingDirectory m_cwd;
    std::string m_program;
    plat::FakeClock m_clock;
};

// Each row is parsed into a fresh state and compared with the mode and the four fields it should
// give.
TEST_F(CrashReportTest, SettingsComeFromTheConfiguration) {
    const std::string reportId = qzSystem::GetComputerNameA() + "_" + qzSystem::GetUserNameA();
    using Fields = std::array<std::string, 4>;
    // The four fields depend on the mode: server, address, subject and message for mail, or ip,
    // id, password and folder for upload. A mail server wins over an upload address, whose value
    // is then dropped. An empty address keeps the mode at 0 although the account is still read.
    // The blank at the end of "Hello " is trimmed by the parser.
    const struct {
        const char* name;
        std::string config;
        int mode;
        Fields fields;
    } cases[] = {
        {"mail",
         "[qzCommon]\nMiniDumperReport_MailServer=smtp.x\nMiniDumperReport_MailAddress=a@x\n"
         "MiniDumperReport_MailSubject=Crash\nMiniDumperReport_MailMessage=Hello ",
         kQzDumpReportMail,
         {"smtp.x", "a@x", "Crash", "Hello"}},
        {"upload",
         "[qzCommon]\nMiniDumperReport_ip=10.0.0.1\nMiniDumperReport_id=acc\n"
         "MiniDumperReport_pw=secret\nMiniDumperReport_dir=/dumps",
         kQzDumpReportUpload,
         {"10.0.0.1", "acc", "secret", "/dumps"}},
        {"mail wins",
         "[qzCommon]\nMiniDumperReport_ip=10.0.0.1\nMiniDumperReport_MailServer=smtp.x",
         kQzDumpReportMail,
         {"smtp.x", "", "", ""}},
        {"empty server",
         "[qzCommon]\nMiniDumperReport_ip=\nMiniDumperReport_id=acc",
         0,
         {"", "acc", "", ""}},
        {"no keys", "[qzCommon]\nChangeDirectory=data", 0, {"", "", "", ""}},
        {"other section", "[framework]\nMiniDumperReport_ip=10.0.0.1", 0, {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        qzResetCommonForTest();
        LoadConfig(c.config);
        const qzDumpReportSettings& s = qzGetDumpReportSettings();
        EXPECT_EQ(s.m_Mode, c.mode) << c.name;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(s.m_Fields[i], c.fields[static_cast<size_t>(i)]) << c.name << " " << i;
        }
        // The report id is checked only where one of the first two fields was filled. That
        // includes "empty server", through its "acc", but not "no keys" or "other section".
        if (!c.fields[1].empty() || !c.fields[0].empty()) {
            EXPECT_EQ(s.m_ReportId, reportId) << c.name;
        }
        EXPECT_EQ(s.m_Extra, 0u) << c.name;
    }
    // An unloaded configuration leaves reports off.
    qzResetCommonForTest();
    qzInstallCrashHandler();
    EXPECT_EQ(qzGetDumpReportSettings().m_Mode, kQzDumpReportNone);
}

TEST_F(CrashReportTest, SetFunctions) {
    // An empty server address leaves reporting off, even with an account, password and folder
    // given.
    SetDumpReportUpload("PC1_bob", "", "acc", "pw", "dir");
    EXPECT_EQ(qzGetDumpReportSettings().m_Mode, kQzDumpReportNone);
    SetDumpReportMail("PC1_bob", "smtp", "to", "subject", "message");
    EXPECT_EQ(qzGetDumpReportSettings().m_Mode, kQzDumpReportMail);
    SetDumpReportField(2, "other subject");
    // Only the indexes 0 to 3 exist. 4 and -1 are ignored, so the message in field 3 is still the
    // one set with the mail settings.
    SetDumpReportField(4, "ignored");
    SetDumpReportField(-1, "ignored");
    EXPECT_EQ(qzGetDumpReportSettings().m_Fields[2], "other subject");
    EXPECT_EQ(qzGetDumpReportSettings().m_Fields[3], "message");
}

TEST(CrashDescriptionTest, SignalsAndTheirTexts) {
    // The signal code picks the text within a signal, as with division and overflow under SIGFPE.
    // SI_TKILL marks a signal sent by a thread and names no arithmetic fault, so SIGFPE falls back
    // to the general floating point text. SIGABRT has no exception name and is described as
    // unknown, with the signal's own text at the end.
    const struct {
        int signal;
        int code;
        const char* text;
    } cases[] = {
        {SIGSEGV, SEGV_MAPERR, "EXCEPTION_ACCESS_VIOLATION-잘못된 참조 [0xC0000005]"},
        {SIGFPE, FPE_INTDIV, "EXCEPTION_INT_DIVIDE_BY_ZERO-int를 0으로 나눔 [0xC0000094]"},
        {SIGFPE, FPE_INTOVF, "EXCEPTION_INT_OVERFLOW-int오버플로우 [0xC0000095]"},
        {SIGFPE, FPE_FLTDIV, "EXCEPTION_FLT_DIVIDE_BY_ZERO-float 0으로나눔 [0xC000008E]"},
        {SIGFPE, SI_TKILL, "EXCEPTION_FLT_INVALID_OPERATION-기타예외 [0xC0000090]"},
        {SIGILL, ILL_ILLOPN, "EXCEPTION_ILLEGAL_INSTRUCTION-잘못된 명령어 [0xC000001D]"},
        {SIGILL, ILL_PRVOPC, "EXCEPTION_PRIV_INSTRUCTION-명령어를 실행 할 수 없을때 [0xC0000096]"},
        {SIGBUS, BUS_ADRERR,
         "EXCEPTION_IN_PAGE_ERROR-page를 로드 할 수 없는데 접근한경우 [0xC0000006]"},
        {SIGBUS, BUS_ADRALN,
         "EXCEPTION_DATATYPE_MISALIGNMENT-정렬되지않은 데이타접근 [0x80000002]"},
        {SIGABRT, SI_TKILL, "Unknown [0x40000015] Aborted"},
    };
    for (const auto& c : cases) {
        plat::CrashInfo crash;
        crash.signal = c.signal;
        crash.code = c.code;
        const qzExceptionInfo info = qzExceptionFromCrash(crash);
        EXPECT_EQ(qzDescribeException(&info), c.text) << c.signal << " " << c.code;
    }
    // A missing exception has a text of its own, which also ends up in mails sent without a crash.
    EXPECT_EQ(qzDescribeException(nullptr), "ExceptionInfo NULL");

    // Bounded: a small buffer gets the start of the text, terminated.
    plat::CrashInfo crash;
    crash.signal = SIGSEGV;
    const qzExceptionInfo info = qzExceptionFromCrash(crash);
    char small[10];
    // Ten bytes hold nine characters and the terminator; the returned length leaves the terminator
    // out.
    EXPECT_EQ(qzDescribeExceptionTo(small, sizeof(small), &info), 9u);
    EXPECT_STREQ(small, "EXCEPTION");
}

TEST_F(CrashReportTest, UploadWritesTheDumpZipsItAndSendsIt) {
    qzSetDumpSenderForTest(&kFakeSender);
    SetDumpReportUpload("PC1_bob", "10.0.0.1", "acc", "s3cret", "/dumps");
    const qzExceptionInfo crash = AccessViolation();
    // The filter returns 1 because the sender accepted the report.
    EXPECT_EQ(qzUnhandledExceptionFilter(&crash), 1);

    // Program name, version, local time as year to second, and report id, joined by underscores.
    const std::string zipName = "app_" + kVersion + "_20100503140709_PC1_bob.zip";
    ASSERT_EQ(g_call.calls, 1);
    EXPECT_FALSE(g_call.mail);
    EXPECT_EQ(g_call.title, "app");
    EXPECT_EQ(g_call.version, kVersion);
    EXPECT_EQ(g_call.address, 0x401234u);
    EXPECT_EQ(g_call.zipName, zipName);
    EXPECT_TRUE(g_call.zipExisted);
    // A crash report names just the dump, by its full path, as the file it is about.
    EXPECT_EQ(g_call.files, std::vector<std::string>{m_program + "/app.dmp"});
    EXPECT_EQ(g_call.reportId, "PC1_bob");
    EXPECT_EQ(g_call.fields[2], "s3cret");  // the sender is the one place the password goes
    EXPECT_EQ(g_call.extra, 0u);
    // The filter must leave the process in the program folder.
    EXPECT_EQ(velmor::test::CurrentDirectory(), m_program);

    // A report that was sent takes its dump with it; the zip holds it.
    EXPECT_EQ(FilesIn(m_program), (std::vector<std::string>{"app", zipName}));
    const auto zip = ReadZip(m_program + "/" + zipName);
    // An assertion, because at() below throws when the entry is missing.
    ASSERT_EQ(zip.count("app.dmp"), 1u);
    const std::string& dump = zip.at("app.dmp");
    EXPECT_NE(dump.find("description: EXCEPTION_ACCESS_VIOLATION-잘못된 참조 [0xC0000005]\n"),
              std::string::npos);
    EXPECT_NE(dump.find("report id: PC1_bob\n"), std::string::npos);
    EXPECT_NE(dump.find("signal: 11 SIGSEGV"), std::string::npos);
    EXPECT_NE(dump.find("instruction: 0x0000000000401234"), std::string::npos);
    EXPECT_NE(dump.find("thread: 77"), std::string::npos);
    // The dump stays on disk or travels in the zip, so the password must not be found anywhere in
    // its text.
    EXPECT_EQ(dump.find("s3cret"), std::string::npos);
}

TEST_F(CrashReportTest, FailedSendKeepsTheDump) {
    qzSetDumpSenderForTest(&kFakeSender);
    g_answer = 0;
    SetDumpReportUpload("PC1_bob", "10.0.0.1", "acc", "pw", "dir");
    const qzExceptionInfo crash = AccessViolation();
    // A refused report makes the filter return 0. The sender was asked once, without another try,
    // and the dump stays as the only sure trace of the crash.
    EXPECT_EQ(qzUnhandledExceptionFilter(&crash), 0);
    EXPECT_EQ(g_call.calls, 1);
    EXPECT_TRUE(fs::exists(m_program + "/app.dmp"));
}

TEST_F(CrashReportTest, WithoutSettingsOnlyTheDumpIsWritten) {
    qzSetDumpSenderForTest(&kFakeSender);
    const qzExceptionInfo crash = AccessViolation();
    // Without a report mode the sender is not called even though one is set, and no zip is made
    // either.
    EXPECT_EQ(qzUnhandledExceptionFilter(&crash), 0);
    EXPECT_EQ(g_call.calls, 0);
    EXPECT_EQ(FilesIn(m_program), (std::vector<std::string>{"app", "app.dmp"}));
}

TEST_F(CrashReportTest, WithoutASenderTheZipWaits) {
    SetDumpReportUpload("PC1_bob", "10.0.0.1", "acc", "pw", "dir");
    // Collects the framework's error reports, to show that a missing sender is not treated as an
    // error.
    velmor::test::ReportCapture capture;
    const qzExceptionInfo crash = AccessViolation();
    EXPECT_EQ(qzUnhandledExceptionFilter(&crash), 0);
    EXPECT_TRUE(capture.Reports().empty());
    // Both files stay: the zip is complete under its final name, and the dump is removed only
    // after a successful send.
    EXPECT_EQ(FilesIn(m_program),
              (std::vector<std::string>{"app", "app.dmp",
                                        "app_" + kVersion + "_20100503140709_PC1_bob.zip"}));
}

TEST_F(CrashReportTest, MailWithoutACrashSendsTheLogs) {
    qzSetDumpSenderForTest(&kFakeSender);
    SetDumpReportMail("PC1_bob", "smtp.x", "a@x", "Packet", "Read past the end. ");
    // Log.txt is given as a relative name, so the working directory has to be the program folder
    // before the log is created.
    ScopedWorkingDirectory logs(m_program);
    ASSERT_TRUE(qzLogger::Default().Create("Log.txt"));
    ASSERT_NE(qzLogManager::CreateLog("Net.txt"), nullptr);

    // Null means a report without a crash: no address and no dump, but the logs are sent.
    EXPECT_EQ(qzUnhandledExceptionFilter(nullptr), 1);
    ASSERT_EQ(g_call.calls, 1);
    EXPECT_TRUE(g_call.mail);
    EXPECT_EQ(g_call.address, 0u);
    // The exception text is appended to the configured message. The blank at its end is kept here,
    // unlike in a value read from the configuration, and so separates the two.
    EXPECT_EQ(g_call.fields[3], "Read past the end. ExceptionInfo NULL");
    // The default log keeps its name, while a log from the manager goes to UserData/Logs with the
    // creation time in front of its name. Both paths are relative to the program folder.
    EXPECT_EQ(g_call.files,
              (std::vector<std::string>{"Log.txt", "UserData/Logs/20100503140709Net.txt"}));
    // The logs were closed for the report.
    EXPECT_FALSE(qzLogger::Default().IsOpen());
    EXPECT_FALSE(qzLogManager::GetLog(0)->IsOpen());
    const auto zip = ReadZip(m_program + "/" + g_call.zipName);
    EXPECT_EQ(zip.size(), 2u);
    // The end line is written when the log closes, so finding it in the zip shows that the logs
    // were closed before they were packed.
    EXPECT_NE(zip.at("Log.txt").find("LogFile[Log.txt] End"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_program + "/app.dmp"));
}

TEST_F(CrashReportTest, ReportIdCannotMoveTheZipToAnotherFolder) {
    qzSetDumpSenderForTest(&kFakeSender);
    SetDumpReportUpload("../../evil/x", "10.0.0.1", "acc", "pw", "dir");
    EXPECT_EQ(qzUnhandledExceptionFilter(nullptr), 1);
    // The slashes of the id become underscores while the dots stay: "../../evil/x" turns into
    // ".._.._evil_x", a single file name without a folder part.
    EXPECT_EQ(g_call.zipName, "app_" + kVersion + "_20100503140709_.._.._evil_x.zip");
    EXPECT_TRUE(g_call.zipExisted);
}

// Crashes of a real process: a child of the test starts the framework from the fake program
// folder, crashes, and the test reads what it left there.
volatile int g_quotient = 0;

// Kept out of line so that the compiler cannot see through them.
[[gnu::noinline]] __attribute__((no_sanitize("undefined"))) void DivideByZero() {
    // Volatile operands keep the division at run time, where an x86 processor answers it with
    // SIGFPE.
    volatile int dividend = 1;
    volatile int divisor = 0;
    // Stored in a volatile global, so the division cannot be dropped as unused.
    g_quotient = dividend / divisor;
}

[[gnu::noinline]] __attribute__((no_sanitize("undefined"))) void WriteThroughNull() {
    // The pointer is volatile as well as its target, so the compiler can neither assume that it is
    // null nor leave out the store.
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}

// Produces the signal through a genuine fault where it can, so that the handler sees the signal
// code and address a real crash has. The abort and trap cases do not return.
void CrashNow(int signal) {
    switch (signal) {
        case SIGSEGV:
            WriteThroughNull();
            break;
        case SIGABRT:
            std::abort();
        case SIGFPE:
            DivideByZero();
            break;
        case SIGILL:
            __builtin_trap();
        case SIGBUS: {
            // A page of a file that has no bytes behind it.
            FILE* file = std::tmpfile();
            // The temporary file is empty, so the mapping succeeds but the page lies past the end
            // of the file. Reading it gives SIGBUS with BUS_ADRERR, which is described as
            // EXCEPTION_IN_PAGE_ERROR.
            auto* page = static_cast<volatile char*>(
                mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fileno(file), 0));
            (void)page[0];
            break;
        }
    }
    // Reached when the fault above did not stop the process, for example on a processor that does
    // not trap on division by zero. The child then still ends with the expected signal.
    raise(signal);
}

TEST_F(CrashReportTest, FatalSignalsLeaveAZippedDump) {
    const struct {
        int signal;
        const char* description;
    } cases[] = {
        {SIGSEGV, "EXCEPTION_ACCESS_VIOLATION"},  {SIGABRT, "Unknown [0x40000015] Aborted"},
        {SIGFPE, "EXCEPTION_INT_DIVIDE_BY_ZERO"}, {SIGILL, "EXCEPTION_ILLEGAL_INSTRUCTION"},
        {SIGBUS, "EXCEPTION_IN_PAGE_ERROR"},
    };
    // The child reads this file in qzCommonInit; the parent never loads it. The lines end in CR
    // LF, and the values must come out without the CR.
    m_dir.Write("game/qzConfig.cfg",
                "[qzCommon]\r\nMiniDumperReport_ip=10.0.0.1\r\nMiniDumperReport_id=acc\r\n"
                "MiniDumperReport_pw=s3cret\r\nMiniDumperReport_dir=dumps\r\n");
    const std::string reportId = qzSystem::GetComputerNameA() + "_" + qzSystem::GetUserNameA();
    // The dots of the version are escaped, because a bare dot in a pattern matches any character.
    // The group captures the report id.
    const std::regex zipPattern("app_" + std::regex_replace(kVersion, std::regex("\\."), "\\.") +
                                "_20100503140709_(.*)\\.zip");
    for (const auto& c : cases) {
        // The clock stands still, so each round produces the same file names. Without this cleanup
        // the files of one signal could hide that the next one left nothing.
        fs::remove(m_program + "/app.dmp");
        for (const auto& name : FilesIn(m_program)) {
            if (name.ends_with(".zip")) {
                fs::remove(m_program + "/" + name);
            }
        }
        // The child inherits the fake program path and the fake clock, which is why its zip
        // carries the fixed time.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            qzCommonInit();
            CrashNow(c.signal);
            // With _exit a child that survived would neither go on with the parent's tests nor run
            // its exit handlers, and the parent would see a normal exit and fail.
            _exit(0);  // not reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The handler must not swallow the crash: after the dump is written the process still has
        // to die from the original signal.
        ASSERT_TRUE(WIFSIGNALED(status)) << plat::SignalName(c.signal) << " status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);

        std::string zipName;
        for (const auto& name : FilesIn(m_program)) {
            std::smatch match;
            if (std::regex_match(name, match, zipPattern)) {
                zipName = name;
                // The child works out the same computer and user name as the parent, since both
                // run on one machine under one account.
                EXPECT_EQ(match[1].str(), reportId);
            }
        }
        ASSERT_FALSE(zipName.empty()) << plat::SignalName(c.signal);
        EXPECT_EQ(zipName.find("s3cret"), std::string::npos);
        const auto zip = ReadZip(m_program + "/" + zipName);
        ASSERT_EQ(zip.count("app.dmp"), 1u) << plat::SignalName(c.signal);
        const std::string& dump = zip.at("app.dmp");
        EXPECT_EQ(dump, ReadFileText(m_program + "/app.dmp"));  // no sender: the dump stays
        EXPECT_NE(dump.find(std::string("description: ") + c.description), std::string::npos)
            << dump.substr(0, 200);
        // The dump gives number, name and code in one line, such as "signal: 11 SIGSEGV (code".
        EXPECT_NE(dump.find(std::string(" ") + plat::SignalName(c.signal) + " (code"),
                  std::string::npos);
        EXPECT_NE(dump.find("report id: " + reportId + "\n"), std::string::npos);
        EXPECT_NE(dump.find("\nbacktrace:\n"), std::string::npos);
        EXPECT_NE(dump.find("\nmaps:\n"), std::string::npos);
        EXPECT_NE(dump.find("[stack]"), std::string::npos);  // a line of the memory maps
        EXPECT_EQ(dump.find("s3cret"), std::string::npos);
    }
}

TEST_F(CrashReportTest, CrashWithoutReportSettingsLeavesOnlyTheDump) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No configuration file was written for this test, so the framework starts with reports
        // off and the crash leaves a dump but no zip.
        qzCommonInit();
        CrashNow(SIGSEGV);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Even with no report to send, the signal must still end the process.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV);
    EXPECT_EQ(FilesIn(m_program), (std::vector<std::string>{"app", "app.dmp"}));
}

}  // namespace
