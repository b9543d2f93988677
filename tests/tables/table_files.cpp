/*
 * Gives each table test its own archive, rebuilt from an in-memory map of files and mounted again
 * whenever the map changes. SetUp also installs the test key, the signature, the language and a
 * sink that collects problems, and TearDown takes this shared state back.
 */
#include "tests/tables/table_files.h"

#include "app/settings/settings.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "corelibs/qzcommon/enc.h"
#include "platform/core/log_line.h"
#include "tables/sdata/data_file_header.h"

namespace velmor::test {

void TableFilesTest::SetUp() {
    qzEnc::SetUserKey(kTestDataKey);
    SetDataFileSignature(kTestDataSignature);
    SetLanguage(0);
    plat::SetLogLineSink([this](std::string_view sentence) { m_problems.emplace_back(sentence); });
    Mount();
}

void TableFilesTest::TearDown() {
    UnmountDataArchive();
    plat::SetLogLineSink(nullptr);
    ClearDataFileSignature();
    qzEnc::Default().ClearKey();
    SetLanguage(0);
}

void TableFilesTest::PutFile(const std::string& path, Bytes bytes) {
    // A file already at this path is replaced, so a test can load several versions in turn.
    m_files[path] = std::move(bytes);
    Mount();
}

void TableFilesTest::RemoveFile(const std::string& path) {
    m_files.erase(path);
    Mount();
}

void TableFilesTest::Mount() {
    VelmorAsset::ArchiveWriter writer;
    for (const auto& [path, bytes] : m_files) {
        // Archive paths start below the data folder.
        writer.AddFile(path.rfind("data/", 0) == 0 ? path.substr(5) : path, bytes);
    }
    writer.WriteFiles(m_dir / "data");
    // Mounting takes no path, so it relies on the working directory being m_dir. A failed
    // assertion leaves only this function; the calling test goes on.
    ASSERT_TRUE(MountDataArchive()) << GetMountError();
}

void TableFilesTest::SetLanguage(int language) {
    g_Settings.LOGIN.LANGUAGE = language;
}

std::string TableFilesTest::Problems() const {
    std::string text;
    for (const std::string& problem : m_problems) {
        text += problem;
        text += '\n';
    }
    return text;
}

}  // namespace velmor::test
