/*
 * Exercises the framework's start and stop, its system information, its XML reader and its
 * singletons. The start-up tests build a small program folder in a temporary directory, run the
 * real initialisation there and look at the resulting working folder and configuration. That code
 * works on process-wide state, so the fixture resets it before and after each test, and the system
 * information test restores the record itself. The remaining tests feed fixed text to the parsers
 * or check a single object's life cycle.
 */
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <filesystem>

#include "corelibs/qzcommon/command.h"
#include "corelibs/qzcommon/common.h"
#include "corelibs/qzcommon/crash_report.h"
#include "corelibs/qzcommon/path.h"
#include "corelibs/qzcommon/singleton.h"
#include "corelibs/qzcommon/system.h"
#include "corelibs/qzcommon/version.h"
#include "corelibs/qzcommon/xml_file.h"
#include "platform/core/crash_hook.h"
#include "tests/support/report_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tests/support/zipped_buffer_writer.h"

namespace {

using velmor::test::CurrentDirectory;
using velmor::test::ReportCapture;
using velmor::test::ScopedWorkingDirectory;
using velmor::test::TempDir;

// The framework starts from a fake program "<temp>/game/app"; the working folder, the system
// record and every framework global are put back afterwards.
class CommonInitTest : public ::testing::Test {
protected:
    // Starts in "elsewhere", so a test can tell that initialisation really moved to the program
    // folder. The fake program path must be set before qzCommonInit runs, as it decides which
    // folder that is.
    void SetUp() override {
        qzResetCommonForTest();
        m_savedInfo = qzSystem::Info();
        m_dir.Write("game/app", "program");
        m_dir.Write("elsewhere/keep", "");
        m_program = m_dir / "game";
        qzSystem::SetModuleFileNameForTest(m_program + "/app");
        std::filesystem::current_path(m_dir / "elsewhere");
    }
    // Undoes the global state by hand; the working folder is restored later, when the members are
    // destroyed.
    void TearDown() override {
        qzResetCommonForTest();
        qzSystem::SetModuleFileNameForTest("");
        qzSystem::Info() = m_savedInfo;
    }
    TempDir m_dir;
    // Declared after m_dir and so destroyed before it: the process leaves the temporary tree
    // before m_dir's destructor runs.
    ScopedWorkingDirectory m_cwd;  // puts the working folder back
    std::string m_program;
    qzSystemInfo m_savedInfo;
};

TEST_F(CommonInitTest, StartsInTheProgramFolderWithItsConfiguration) {
    // The file lies beside the program, not in the folder the test starts from, so finding it
    // depends on the program path.
    m_dir.Write("game/qzConfig.cfg", "[framework]\r\nSAH=false\r\n");
    ASSERT_TRUE(qzCommonInit());
    EXPECT_TRUE(qzIsCommonStarted());
    EXPECT_EQ(CurrentDirectory(), m_program);
    EXPECT_TRUE(qzGetConfig().IsLoaded());
    // HasKey takes the key first, while qzGetConfigBool in the next line takes the section first.
    EXPECT_TRUE(qzGetConfig().HasKey("sah", "FRAMEWORK"));
    EXPECT_FALSE(qzGetConfigBool("framework", "SAH"));
    EXPECT_TRUE(plat::IsCrashHookInstalled());
    EXPECT_NE(qzSystem::Info().m_LanguageId, 0);

    // A second start changes nothing.
    ScopedWorkingDirectory moved(m_dir / "elsewhere");
    // The refused start returns false and leaves the working folder alone, even though it is no
    // longer the program folder.
    EXPECT_FALSE(qzCommonInit());
    EXPECT_EQ(CurrentDirectory(), m_dir / "elsewhere");

    // Shutdown succeeds once, removes the crash hook and clears the started state; with nothing
    // running, a second call returns false.
    EXPECT_TRUE(qzCommonShutdown());
    EXPECT_FALSE(qzIsCommonStarted());
    EXPECT_FALSE(plat::IsCrashHookInstalled());
    EXPECT_FALSE(qzCommonShutdown());
}

// A missing configuration file does not stop the start. The store just stays unloaded, and the
// settings take their defaults.
TEST_F(CommonInitTest, StartsWithoutAConfiguration) {
    ASSERT_TRUE(qzCommonInit());
    EXPECT_EQ(CurrentDirectory(), m_program);
    EXPECT_FALSE(qzGetConfig().IsLoaded());
    EXPECT_EQ(qzGetDumpReportSettings().m_Mode, kQzDumpReportNone);
    EXPECT_EQ(qzGetRegistryParentKeyName(), "Software\\QZ\\");
}

TEST_F(CommonInitTest, ReadsAZippedConfiguration) {
    // The file name is the same as for plain text, so the loader has to recognise the zipped form
    // from the contents. The last line has no newline and its closing backslash must survive.
    m_dir.Write("game/qzConfig.cfg", velmor::test::MakeZippedBuffer(
                                         "[qzCommon]\nRegDefaultKeyparentName=Software\\V\\"));
    ASSERT_TRUE(qzCommonInit());
    EXPECT_EQ(qzGetRegistryParentKeyName(), "Software\\V\\");
}

TEST_F(CommonInitTest, ChangeDirectoryKey) {
    // A relative value is taken from the program folder, and a missing or empty one leaves the
    // process there. A path with backslashes that ends in a program name gives the folder holding
    // it, even though no start.exe exists here.
    const struct {
        std::string value;
        std::string folder;  // below the temporary folder
    } cases[] = {
        {"data", "game/data"},
        {"missing", "game"},
        {m_dir / "elsewhere", "elsewhere"},
        {m_dir.Path() + "\\elsewhere\\start.exe", "elsewhere"},
        {"", "game"},
    };
    m_dir.Write("game/data/keep", "");
    for (const auto& c : cases) {
        // Needed in each round, since a started framework refuses to start again and would not
        // read the new file. The fake program path has to survive this reset, because the loop
        // does not set it again.
        qzResetCommonForTest();
        m_dir.Write("game/qzConfig.cfg", "[qzCommon]\nChangeDirectory = " + c.value + "\n");
        qzCommonInit();
        EXPECT_EQ(CurrentDirectory(), m_dir / c.folder) << c.value;
    }
}

TEST_F(CommonInitTest, ConfigBoolAddsAMissingKeyAsTrue) {
    // Parsed straight into the global configuration without starting the framework; the lookup
    // does not depend on a start.
    const std::string text = "[framework]\nOff=0\nNo=false\nOn=TRUE\n";
    qzGetConfig().Parse(text.data(), text.size());
    EXPECT_FALSE(qzGetConfigBool("framework", "off"));
    EXPECT_FALSE(qzGetConfigBool("framework", "No"));
    EXPECT_TRUE(qzGetConfigBool("Framework", "ON"));
    // A missing switch counts as on, and the answer is written back as "true", so later reads of
    // the key find it.
    EXPECT_TRUE(qzGetConfigBool("framework", "SAH"));
    EXPECT_EQ(qzGetConfig().GetString("sah", "framework"), "true");
}

TEST_F(CommonInitTest, ProgramVersion) {
    // A value that is neither expected result, so the checks show that the call wrote to it.
    uint32_t version = 99;
    // The fake program is a file holding just the word "program", so the version cannot come from
    // its contents; the file only has to exist.
    ASSERT_TRUE(qzSystem::AppVersion(qzSystem::GetCurrentModuleFileName(), version));
    EXPECT_EQ(version, kVelmorVersion);
    // Each part takes one byte with the major number on top, so 1, 2, 3, 4 becomes 0x01020304.
    EXPECT_EQ(PackVersion(1, 2, 3, 4), 0x01020304u);
    EXPECT_EQ(FormatVersion(0x01020304), "1.2.3.4");

    ReportCapture capture;
    // On failure the output is set to 0 rather than left at the earlier version, and exactly one
    // report is raised. The capture must exist before this call to see it.
    EXPECT_FALSE(qzSystem::AppVersion(m_dir / "missing.exe", version));
    EXPECT_EQ(version, 0u);
    EXPECT_EQ(capture.Summary(),
              std::vector<std::string>{"qzSystem::AppVersion: QZ_ERR_FILE_NOT_FOUND"});
}

TEST(SystemInfoTest, FilledFromThisMachine) {
    const qzSystemInfo saved = qzSystem::Info();
    ReportCapture capture;
    EXPECT_TRUE(qzSystem::_Init());
    // A reference to the live record, so these checks have to come before the saved copy is put
    // back. They are EXPECT rather than ASSERT, which lets the restoring line run even when one of
    // them fails.
    const qzSystemInfo& info = qzSystem::Info();
    EXPECT_GT(info.m_TotalPhysical, 0u);
    EXPECT_LE(info.m_AvailablePhysical, info.m_TotalPhysical);
    EXPECT_GT(info.m_OsMajorVersion, 0u);
    EXPECT_FALSE(info.m_OsDescription.empty());
    EXPECT_LE(info.m_OsDescription.size(), 259u);
    EXPECT_NE(info.m_LanguageId, 0);
    EXPECT_TRUE(capture.Reports().empty());
    EXPECT_FALSE(qzSystem::GetComputerNameA().empty());
    EXPECT_FALSE(qzSystem::GetUserNameA().empty());
    qzSystem::Info() = saved;
}

TEST(SystemInfoTest, LanguageOfLocale) {
    // The encoding after the dot and a modifier after '@' are ignored. The region can matter:
    // pt_BR and pt_PT differ, as do en_US and en_GB. "C", "POSIX", an empty name and an unknown
    // one fall back to 1033.
    const struct {
        const char* locale;
        uint16_t id;
    } cases[] = {{"ko_KR.UTF-8", 1042},
                 {"ko_KR.eucKR", 1042},
                 {"en_US.UTF-8", 1033},
                 {"en_GB", 2057},
                 {"de_AT.UTF-8", 1031},
                 {"pt_BR.UTF-8@x", 1046},
                 {"pt_PT", 2070},
                 {"es_ES.UTF-8", 3082},
                 {"C", 1033},
                 {"POSIX", 1033},
                 {"", 1033},
                 {"xx_YY", 1033}};
    for (const auto& c : cases) {
        EXPECT_EQ(qzSystem::LanguageIdFromLocale(c.locale), c.id) << c.locale;
    }
}

TEST(SystemInfoTest, ProcessorFromCpuInfo) {
    // Two processors are listed to show that the first one's vendor is kept. "model" and "model
    // name" share a beginning, so keys must be matched whole for the model to come out as 158.
    const std::string cpuinfo =
        "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n"
        "model name\t: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz with a name far too long\n"
        "stepping\t: 10\ncpu MHz\t\t: 3192.000\nflags\t\t: fpu mmx sse sse2 ssse3\n\n"
        "processor\t: 1\nvendor_id\t: Other\n";
    qzSystemInfo info;
    qzSystem::ParseCpuInfo(cpuinfo, info);
    EXPECT_EQ(info.m_CpuVendor, "GenuineIntel");
    // The name is cut to 49 characters.
    EXPECT_EQ(info.m_CpuName, "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz with a na");
    EXPECT_EQ(info.m_CpuFamily, 6);
    EXPECT_EQ(info.m_CpuModel, 158);
    EXPECT_EQ(info.m_CpuStepping, 10);
    // 3192.000 MHz times one million; the result still fits in 32 unsigned bits, whose limit is
    // about 4.29 billion.
    EXPECT_EQ(info.m_CpuCyclesPerSecond, 3'192'000'000u);
    EXPECT_EQ(info.m_CpuFeatures, 1u | 4u | 8u);  // "ssse3" is not "sse"

    // A fresh record, so nothing from the first text can show through. This text has no vendor
    // line, and its "Features" line is not read as "flags", so both fields stay empty.
    qzSystemInfo arm;
    qzSystem::ParseCpuInfo("processor\t: 0\nBogoMIPS\t: 50.00\nFeatures\t: fp asimd\n", arm);
    EXPECT_EQ(arm.m_CpuVendor, "");
    EXPECT_EQ(arm.m_CpuFeatures, 0u);
}

TEST(XmlFileTest, OpensDocumentsWithContents) {
    qzXmlFile xml;
    const std::string good = "<?xml version=\"1.0\"?><CONTENTS><View name=\"a\"/></CONTENTS>";
    ASSERT_TRUE(xml.Open(good.data(), good.size()));
    EXPECT_EQ(xml.GetMode(), qzXmlFile::kReading);
    // ASSERT rather than EXPECT, because the following lines dereference the root.
    ASSERT_NE(xml.GetRoot(), nullptr);
    EXPECT_STREQ(xml.GetRoot()->Value(), "CONTENTS");
    EXPECT_EQ(xml.GetCurrent(), xml.GetRoot());
    EXPECT_STREQ(xml.GetRoot()->FirstChildElement("View")->Attribute("name"), "a");
    // Closing drops the root along with the mode, so pointers taken from the document must not be
    // used afterwards.
    xml.Close();
    EXPECT_EQ(xml.GetMode(), qzXmlFile::kClosed);
    EXPECT_EQ(xml.GetRoot(), nullptr);

    const struct {
        const char* name;
        std::string text;
    } bad[] = {{"other root", "<ROOT/>"},
               {"not XML", "CONTENTS"},
               {"cut short", "<CONTENTS><View"},
               {"empty", ""},
               // The parser steps over a lead byte's whole character: it stays inside the text.
               {"a lead byte last", "<CONTENTS><View name=\"\xF0"}};
    // The same object is used throughout: a failed Open must leave it closed, yet ready for
    // another try. Well-formed XML with a different root is refused just like broken text.
    for (const auto& c : bad) {
        EXPECT_FALSE(xml.Open(c.text.data(), c.text.size())) << c.name;
        EXPECT_EQ(xml.GetMode(), qzXmlFile::kClosed) << c.name;
    }
    // The length counts, not a terminator.
    EXPECT_TRUE(xml.Open("<CONTENTS/>garbage", 11));
}

struct SingletonProbe {
    int value = 7;
};

TEST(SingletonTest, OneInstancePerType) {
    SingletonProbe* first = qzSingletonNew<SingletonProbe>::CreateSingleton();
    ASSERT_NE(first, nullptr);
    // A second create returns the existing instance instead of replacing it, so pointers handed
    // out earlier stay valid.
    EXPECT_EQ(qzSingletonNew<SingletonProbe>::CreateSingleton(), first);
    EXPECT_EQ(qzSingletonNew<SingletonProbe>::GetSingleton(), first);
    qzSingletonNew<SingletonProbe>::DestroySingleton();
    // GetSingleton does not create on demand: after the destroy it returns null until someone
    // creates again.
    EXPECT_EQ(qzSingletonNew<SingletonProbe>::GetSingleton(), nullptr);
    // Turns the compiler's encoded type name into the readable form, including the unnamed
    // namespace.
    EXPECT_EQ(qzTypeName(typeid(SingletonProbe).name()), "(anonymous namespace)::SingletonProbe");
}

}  // namespace
