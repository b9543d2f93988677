/*
 * Tests the file class that keeps its bytes in memory, through the same calls as the disk file.
 * Reading and seeking run over small arrays lent with Attach, and writing runs over storage that
 * the object allocates and grows. Contents shows the whole data wherever the position stands, so a
 * test can check bytes without seeking. The last test goes through the disk, loading a file,
 * changing it in memory and saving it elsewhere.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "corelibs/qzcommon/mem_file.h"
#include "tests/support/report_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using velmor::test::ReadFileText;
using velmor::test::TempDir;

// The length is given explicitly so that zero bytes in the data survive. The cast is needed
// because GetSize is not a const method.
std::string Contents(const qzMemFile& file) {
    return std::string(reinterpret_cast<const char*>(file.GetData()),
                       static_cast<size_t>(const_cast<qzMemFile&>(file).GetSize()));
}

TEST(MemFileTest, ReadLineOverCrLfLinesThenEnds) {
    char text[] = "a\r\n\r\nb";
    qzMemFile file;
    // Six bytes leave out the literal's closing NUL, which would otherwise be read as data. False
    // keeps the array the caller's, as it lives on the stack and must not be freed.
    file.Attach(text, 6, false);
    // Old text in the string shows that ReadLine replaces it; at the end of the data the string is
    // emptied too.
    std::string line = "stale";
    EXPECT_EQ(file.ReadLine(line), 3u);
    EXPECT_EQ(line, "a");
    EXPECT_EQ(file.ReadLine(line), 2u);
    EXPECT_EQ(line, "");
    EXPECT_EQ(file.ReadLine(line), 2u);
    EXPECT_EQ(line, "b");
    EXPECT_TRUE(file.IsEof());
    EXPECT_EQ(file.ReadLine(line), 0u);
    EXPECT_EQ(line, "");
}

TEST(MemFileTest, ReadLineKeepsALoneCrInsideALine) {
    char text[] = "x\ry\n\r";
    qzMemFile file;
    file.Attach(text, 5, false);
    std::string line;
    EXPECT_EQ(file.ReadLine(line), 4u);
    EXPECT_EQ(line, "x\ry");
    EXPECT_EQ(file.ReadLine(line), 2u);  // a last line of one CR without an LF stays as it is
    EXPECT_EQ(line, "\r");
}

TEST(MemFileTest, SeekStaysWithinTheData) {
    // An offset from the end (origin 2) counts backwards: 4 gives position 6 of 10. A move that
    // fits returns the offset itself; one past either edge stops there and returns 10 or 0. A
    // negative offset from the end stays at 10 but returns 0, and an unknown origin moves nothing.
    // The INT64 rows would overflow if the target were added or negated before being checked.
    const struct {
        int64_t start;
        int64_t offset;
        int origin;
        int64_t result;
        int64_t position;
    } cases[] = {
        {0, 4, 2, 4, 6},           {0, 20, 0, 10, 10},       {0, 10, 0, 10, 10},
        {0, 3, 0, 3, 3},           {5, 3, 1, 3, 8},          {5, -2, 1, -2, 3},
        {5, 6, 1, 10, 10},         {0, -5, 2, 0, 10},        {0, 11, 2, 0, 0},
        {5, -3, 0, 0, 0},          {5, -20, 1, 0, 0},        {5, 1, 7, 0, 5},
        {5, INT64_MAX, 1, 10, 10}, {5, INT64_MIN, 2, 0, 10}, {5, INT64_MIN, 0, 0, 0},
    };
    char data[10] = {};
    for (const auto& c : cases) {
        qzMemFile file;
        file.Attach(data, sizeof(data), false);
        file.Seek(c.start, 0);
        EXPECT_EQ(file.Seek(c.offset, c.origin), c.result)
            << c.start << " " << c.offset << " " << c.origin;
        EXPECT_EQ(file.Tell(), c.position) << c.start << " " << c.offset << " " << c.origin;
    }
}

TEST(MemFileTest, ReadStopsAtTheEnd) {
    char data[] = "0123456789";
    qzMemFile file;
    file.Attach(data, 10, false);
    char out[20] = {};
    file.Seek(6, 0);
    // Twenty bytes are asked for but 4 remain after position 6, so the count is what tells the
    // caller how much of the buffer is filled.
    EXPECT_EQ(file.Read(out, sizeof(out)), 4u);
    EXPECT_STREQ(out, "6789");
    EXPECT_EQ(file.Read(out, sizeof(out)), 0u);
    EXPECT_EQ(file.Read(nullptr, 3), 0u);
}

TEST(MemFileTest, WritesGrowByAtLeastAKilobyte) {
    qzMemFile file;
    EXPECT_EQ(file.Write("abc", 3), 3u);
    EXPECT_EQ(file.GetSize(), 3u);
    EXPECT_GE(file.GetCapacity(), 1024u);
    const std::string big(5000, 'z');
    EXPECT_EQ(file.Write(big.data(), big.size()), big.size());
    // The position stood at 3 after the first write, so the second appends: 3 + 5000 = 5003. The
    // growth has to carry the first three bytes along.
    EXPECT_EQ(file.GetSize(), 5003u);
    EXPECT_GE(file.GetCapacity(), 5003u);
    // Writing inside the data overwrites it and keeps the size.
    file.Seek(1, 0);
    EXPECT_EQ(file.Write("XY", 2), 2u);
    EXPECT_EQ(file.GetSize(), 5003u);
    EXPECT_EQ(Contents(file).substr(0, 4), "aXYz");
    // A null source writes nothing and leaves the size alone, even with a length given.
    EXPECT_EQ(file.Write(nullptr, 5), 0u);
    EXPECT_EQ(file.GetSize(), 5003u);
}

TEST(MemFileTest, GrowingACallersBufferLeavesItAlone) {
    char caller[3] = {'a', 'b', 'c'};
    qzMemFile file;
    file.Attach(caller, 3, false);
    // Attaching leaves the position at the start, so without this seek the write would replace
    // "ab". At the end there is no room in three bytes, which forces the move to storage of its
    // own.
    file.Seek(0, 2);
    ASSERT_EQ(file.Write("de", 2), 2u);
    EXPECT_NE(file.GetData(), reinterpret_cast<uint8_t*>(caller));
    EXPECT_EQ(Contents(file), "abcde");
    EXPECT_EQ(std::string(caller, 3), "abc");
}  // the memory file frees only its own copy

TEST(MemFileTest, LinesAndStrings) {
    qzMemFile file;
    EXPECT_EQ(file.WriteLine("one"), 5u);
    EXPECT_EQ(file.WriteString("ab"), 3u);
    file.Write("cd", 2);
    EXPECT_EQ(Contents(file), std::string("one\r\nab\0cd", 10));
    file.Seek(5, 0);
    std::string text;
    EXPECT_EQ(file.ReadString(text), 3u);
    EXPECT_EQ(text, "ab");
    // The last string has no NUL and counts its 2 bytes exactly. ReadLine above counts one more
    // than the bytes of an unfinished last line.
    EXPECT_EQ(file.ReadString(text), 2u);
    EXPECT_EQ(text, "cd");
    EXPECT_EQ(file.ReadString(text), 0u);
}

TEST(MemFileTest, OpenAndSaveFiles) {
    TempDir dir;
    qzMemFile file;
    ASSERT_TRUE(file.Open(dir.Write("in.bin", "content"), qzFile::kRead | qzFile::kBinary));
    EXPECT_EQ(Contents(file), "content");
    // Loading leaves the position at the start, so the mark is added at the end only after this
    // seek.
    file.Seek(0, 2);
    file.Write("!", 1);
    ASSERT_TRUE(file.Save(dir / "sub/out.bin"));
    EXPECT_EQ(ReadFileText(dir / "sub/out.bin"), "content!");

    // A path that names no file gives an empty memory file.
    qzMemFile fresh;
    // Success here does not mean that the file exists; a caller has to look at the size to find
    // out.
    ASSERT_TRUE(fresh.Open(dir / "none.bin", qzFile::kRead));
    EXPECT_EQ(fresh.GetSize(), 0u);
    EXPECT_TRUE(fresh.IsEof());

    velmor::test::ReportCapture capture;
    EXPECT_FALSE(file.Save(dir.Path()));  // a folder cannot be written as a file
    EXPECT_EQ(capture.Reports().size(), 1u);
}

}  // namespace
