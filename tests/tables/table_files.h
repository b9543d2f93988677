#pragma once
// A test base for the table loaders: an archive in a fresh working folder, mounted, holding the
// files a test puts; the test data key and signature; a language; and the problems the loaders
// report. Everything is undone after each test.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/sdata_writer.h"
#include "tools/writers/workbook_writer.h"

namespace velmor::test {

class TableFilesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts a file at its path among the assets ("data/BinarySData/x.SData") and mounts again.
    void PutFile(const std::string& path, Bytes bytes);
    // An enciphered table made from a plain body.
    void PutTable(const std::string& path, const Bytes& body) {
        PutFile(path, EncipherDataFile(body));
    }
    // A workbook of table sheets at its path among the assets.
    void PutWorkbook(const std::string& path, const std::vector<WorkbookSheet>& sheets) {
        const std::string text = WriteWorkbook(sheets);
        PutFile(path, Bytes(text.begin(), text.end()));
    }
    void RemoveFile(const std::string& path);
    void SetLanguage(int language);

    // The reported problems joined by new lines.
    std::string Problems() const;

private:
    void Mount();

    TempDir m_dir;
    ScopedWorkingDirectory m_work{m_dir.Path()};
    std::map<std::string, Bytes> m_files;
    std::vector<std::string> m_problems;
};

}  // namespace velmor::test
