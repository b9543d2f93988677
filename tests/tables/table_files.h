#pragma once
// A test base for the table loaders: puts files where the loaders look for them, sets the test
// data key and signature, selects a language and collects the problems the loaders report.
// Everything is undone after each test.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/sdata_writer.h"

namespace velmor::test {

class TableFilesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void PutFile(const std::string& path, Bytes bytes) { m_files[path] = std::move(bytes); }
    // An enciphered table made from a plain body.
    void PutTable(const std::string& path, const Bytes& body) {
        PutFile(path, EncipherDataFile(body));
    }
    void SetLanguage(int language);

    // The reported problems joined by new lines.
    std::string Problems() const;

private:
    std::map<std::string, Bytes> m_files;
    std::vector<std::string> m_problems;
};

}  // namespace velmor::test
