#include "tests/tables/table_files.h"

#include "app/settings/settings.h"
#include "corelibs/qzcommon/enc.h"
#include "tables/sdata/data_file_header.h"
#include "tables/sdata/table_file.h"
#include "tables/sdata/table_problem.h"

namespace velmor::test {

void TableFilesTest::SetUp() {
    qzEnc::SetUserKey(kTestDataKey);
    SetDataFileSignature(kTestDataSignature);
    SetLanguage(0);
    SetTableFileSource([this](const std::string& path) -> TableFileBytes {
        const auto file = m_files.find(path);
        if (file == m_files.end()) {
            return std::nullopt;
        }
        return file->second;
    });
    SetTableProblemSink([this](std::string_view sentence) { m_problems.emplace_back(sentence); });
}

void TableFilesTest::TearDown() {
    SetTableFileSource(nullptr);
    SetTableProblemSink(nullptr);
    ClearDataFileSignature();
    qzEnc::Default().ClearKey();
    SetLanguage(0);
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
