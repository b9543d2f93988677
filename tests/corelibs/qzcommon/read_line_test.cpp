#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corelibs/qzcommon/file.h"
#include "corelibs/qzcommon/mem_file.h"
#include "tests/support/temp_dir.h"

namespace {

using velmor::test::TempDir;

// One line as ReadLine gives it back. The two classes count a last line
// without an LF differently (the file counts the bytes taken, the memory file
// one more), so each keeps its own count; the text must be the same.
struct Line {
    std::string text;
    size_t fileCount;
    size_t memCount;
};

struct Case {
    const char* name;
    std::string data;
    std::vector<Line> lines;
};

std::vector<Case> Cases() {
    const std::string longLine(1023, 'q');  // the CR is the last byte of the first read chunk
    return {
        {"CrLfEndsALine", "a\r\nb\r\n", {{"a", 3, 3}, {"b", 3, 3}}},
        {"LoneCrStaysInsideALine", "x\ry\n", {{"x\ry", 4, 4}}},
        {"CrAsTheLastByteStays", "a\r\nb\r", {{"a", 3, 3}, {"b\r", 2, 3}}},
        {"OnlyACr", "\r", {{"\r", 1, 2}}},
        {"CrBeforeAnLfInTheNextChunk", longLine + "\r\nz", {{longLine, 1025, 1025}, {"z", 1, 2}}},
        {"CrLfThenCrAtTheEnd", "x\ry\n\r", {{"x\ry", 4, 4}, {"\r", 1, 2}}},
    };
}

TEST(ReadLineTest, FileAndMemoryFileAgreeOnCarriageReturns) {
    TempDir dir;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        qzFile file;
        ASSERT_TRUE(file.Open(dir.Write(std::string(c.name) + ".txt", c.data),
                              qzFile::kRead | qzFile::kBinary));
        std::string memData = c.data;
        qzMemFile mem;
        mem.Attach(memData.data(), memData.size(), false);

        std::string fromFile;
        std::string fromMem;
        for (const Line& want : c.lines) {
            EXPECT_EQ(file.ReadLine(fromFile), want.fileCount);
            EXPECT_EQ(fromFile, want.text);
            EXPECT_EQ(mem.ReadLine(fromMem), want.memCount);
            EXPECT_EQ(fromMem, want.text);
        }
        EXPECT_EQ(file.ReadLine(fromFile), 0u);
        EXPECT_EQ(fromFile, "");
        EXPECT_EQ(mem.ReadLine(fromMem), 0u);
        EXPECT_EQ(fromMem, "");
    }
}

}  // namespace
