/*
 * Drives the disk file class, the whole-file loader and the folder helpers against real files in a
 * temporary folder that each test makes for itself. What was written is mostly checked by reading
 * the raw bytes back with ReadFileText, so a mistake shared by the class's own reading and writing
 * cannot hide. A ReportCapture is created just before the calls that should fail, and its summary
 * then lists their reports in order. One qzFile object is often closed and opened again, so the
 * tests also rely on it being reusable.
 */
#include <gtest/gtest.h>

#include <memory>

#include "corelibs/qzcommon/file.h"
#include "corelibs/qzcommon/file_dir.h"
#include "corelibs/qzcommon/file_util.h"
#include "corelibs/qzcommon/mem_file.h"
#include "corelibs/qzcommon/path.h"
#include "tests/support/report_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

namespace {

using velmor::test::ReadFileText;
using velmor::test::ReportCapture;
using velmor::test::TempDir;

TEST(FileTest, WriteMakesTheFoldersAndReadWriteDoesNot) {
    TempDir dir;
    qzFile file;
    ASSERT_TRUE(file.Open(dir / "a/b/c.txt", qzFile::kWrite));
    EXPECT_EQ(file.Write("hello", 5), 5u);
    file.Close();
    EXPECT_EQ(ReadFileText(dir / "a/b/c.txt"), "hello");

    ReportCapture capture;
    // Read and write together ask for a file that already exists. The open fails with one report,
    // leaves no folder behind and leaves the handle null, whereas plain kWrite above created a/b
    // on its way.
    EXPECT_FALSE(file.Open(dir / "x/y/z.txt", qzFile::kRead | qzFile::kWrite));
    EXPECT_FALSE(qzDirectoryExists(dir / "x"));
    EXPECT_EQ(capture.Summary(), std::vector<std::string>{"qzFile::Open: QZ_ERR_OPEN_FAILED"});
    EXPECT_EQ(file.GetHandle(), nullptr);
}

TEST(FileTest, BackslashPathsOpen) {
    TempDir dir;
    dir.Write("sub/f.bin", "xyz");
    qzFile file;
    ASSERT_TRUE(file.Open(dir.Path() + "\\sub\\f.bin", qzFile::kRead | qzFile::kBinary));
    EXPECT_EQ(file.GetSize(), 3u);
}

TEST(FileTest, ExistingFilesAreFoundInAnyLetterCase) {
    TempDir dir;
    dir.Write("Data/config.ini", "ini");
    qzFile file;
    ASSERT_TRUE(file.Open(dir / "DATA/CONFIG.INI", qzFile::kRead));
    // GetPath gives the spelling found on disk, not the one asked for, so a caller can't compare
    // it with the text it passed to Open.
    EXPECT_EQ(file.GetPath(), dir / "Data/config.ini");
    EXPECT_TRUE(qzFileExists(dir / "data\\Config.ini"));
    EXPECT_TRUE(qzDirectoryExists(dir / "data"));
    // A new file goes into the folder that exists, under the name given.
    ASSERT_TRUE(file.Open(dir / "DATA/New.txt", qzFile::kWrite));
    file.Close();
    EXPECT_TRUE(qzFileExists(dir / "Data/New.txt"));
}

TEST(FileTest, AppendAndReadWrite) {
    TempDir dir;
    const std::string path = dir.Write("f.txt", "abc");
    qzFile file;
    ASSERT_TRUE(file.Open(path, qzFile::kAppend));
    file.Write("de", 2);
    file.Close();
    ASSERT_TRUE(file.Open(path, qzFile::kRead | qzFile::kWrite));
    // Opening for read and write neither empties the file nor moves to its end. The write lands at
    // offset 0 and replaces one byte, turning "abcde" into "Xbcde".
    file.Write("X", 1);
    file.Close();
    EXPECT_EQ(ReadFileText(path), "Xbcde");
}

TEST(FileTest, OffsetsPastFourGigabytes) {
    TempDir dir;
    const std::string path = dir.Write("big.bin", "");
    // The value is 5368709127, which does not fit in 32 bits; an offset cut to 32 bits would come
    // out as 1073741831. The shift is done on an int64_t because a plain int would overflow first.
    const int64_t far = (int64_t{5} << 30) + 7;  // a sparse file: nothing is stored before it
    qzFile file;
    ASSERT_TRUE(file.Open(path, qzFile::kRead | qzFile::kWrite | qzFile::kBinary));
    ASSERT_EQ(file.Seek(far, SEEK_SET), 0);
    EXPECT_EQ(file.Tell(), far);
    EXPECT_EQ(file.Write("Z", 1), 1u);
    EXPECT_EQ(file.GetSize(), static_cast<uint64_t>(far) + 1);
    EXPECT_EQ(file.Tell(), far + 1);  // GetSize keeps the position
    // One byte back from the end is the Z just written. The seek also matters in itself: a C
    // stream open for update needs a reposition between a write and a following read.
    ASSERT_EQ(file.Seek(-1, SEEK_END), 0);
    char c = 0;
    EXPECT_EQ(file.Read(&c, 1), 1u);
    EXPECT_EQ(c, 'Z');
}

TEST(FileTest, ReadLineTakesEveryLineEnd) {
    TempDir dir;
    const std::string longLine(3000, 'q');  // spans several read chunks
    const std::string path = dir.Write("lines.txt", "a\r\n\r\n" + longLine + "\nb");
    qzFile file;
    ASSERT_TRUE(file.Open(path, qzFile::kRead));
    std::string line;
    // The count covers the bytes taken, line end included, while the text leaves the line end out:
    // "a\r\n" gives 3 and "a".
    EXPECT_EQ(file.ReadLine(line), 3u);
    EXPECT_EQ(line, "a");
    EXPECT_EQ(file.ReadLine(line), 2u);
    EXPECT_EQ(line, "");
    EXPECT_EQ(file.ReadLine(line), 3001u);
    EXPECT_EQ(line, longLine);
    EXPECT_EQ(file.ReadLine(line), 1u);
    EXPECT_EQ(line, "b");
    // Zero means there was nothing left to read. An empty line can't be confused with it, because
    // its line end still counts, as the 2 above shows.
    EXPECT_EQ(file.ReadLine(line), 0u);
    EXPECT_TRUE(file.IsEof());
}

TEST(FileTest, LinesAndStringsRoundTrip) {
    TempDir dir;
    const std::string path = dir / "out.bin";
    qzFile file;
    ASSERT_TRUE(file.Open(path, qzFile::kWrite | qzFile::kBinary));
    // WriteLine adds a CR and an LF and counts them, so three letters give 5 and an empty line
    // gives 2.
    EXPECT_EQ(file.WriteLine("one"), 5u);
    EXPECT_EQ(file.WriteLine(""), 2u);
    EXPECT_EQ(file.WriteString("ab"), 3u);
    // An empty string writes nothing at all, not even the NUL that closes "ab" above. A reader
    // therefore can't find a place for it in the file.
    EXPECT_EQ(file.WriteString(""), 0u);
    file.Write("c", 1);
    file.Close();
    // The length is passed because the expected text holds a NUL, at which a plain literal would
    // stop. The writes add up as 5 + 2 + 3 + 0 + 1 = 11.
    EXPECT_EQ(ReadFileText(path), std::string("one\r\n\r\nab\0c", 11));

    ASSERT_TRUE(file.Open(path, qzFile::kRead | qzFile::kBinary));
    // Skips the two lines, 5 + 2 bytes, to land on the first string.
    ASSERT_EQ(file.Seek(7, SEEK_SET), 0);
    std::string text;
    EXPECT_EQ(file.ReadString(text), 3u);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(file.ReadString(text), 1u);  // the file ends without a NUL
    EXPECT_EQ(text, "c");
    EXPECT_EQ(file.ReadString(text), 0u);
}

TEST(FileTest, ClosedFileAnswersSafely) {
    // A file that was never opened answers with values that end a caller's loop: zero bytes moved,
    // end of file reached, -1 for position calls. Its size is kInvalidSize, not 0, so it can be
    // told from an empty file.
    qzFile file;
    char buffer[4];
    std::string text;
    EXPECT_EQ(file.Read(buffer, 4), 0u);
    EXPECT_EQ(file.Write(buffer, 4), 0u);
    EXPECT_EQ(file.ReadLine(text), 0u);
    EXPECT_EQ(file.Tell(), -1);
    EXPECT_EQ(file.Seek(0, SEEK_SET), -1);
    EXPECT_EQ(file.Flush(), -1);
    EXPECT_TRUE(file.IsEof());
    EXPECT_EQ(file.GetSize(), qzFile::kInvalidSize);

    ReportCapture capture;
    EXPECT_FALSE(file.Save("anywhere"));
    EXPECT_EQ(capture.Summary(), std::vector<std::string>{"qzFile::Save: QZ_ERR_NOT_INITIALIZED"});
}

TEST(FileTest, SaveCopiesTheOpenFile) {
    TempDir dir;
    const std::string path = dir / "src.txt";
    qzFile file;
    ASSERT_TRUE(file.Open(path, qzFile::kWrite));
    file.Write("data", 4);
    // The source is still open and its four bytes may sit in the stream's buffer, so without the
    // flush the copy could come out empty. The missing "copy" folder is made on the way.
    ASSERT_TRUE(file.Save(dir / "copy/dst.txt"));  // flushes first
    EXPECT_EQ(ReadFileText(dir / "copy/dst.txt"), "data");
}

TEST(FileTest, BorrowedHandleIsNotClosed) {
    TempDir dir;
    FILE* stream = std::fopen((dir / "b.txt").c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    {
        // The inner block ends the qzFile while the stream is still in use. A handle given through
        // SetHandle stays the caller's, so the destructor must leave it open and the test closes
        // it itself.
        qzFile file;
        file.SetHandle(stream);
        EXPECT_EQ(file.Write("xy", 2), 2u);
    }
    EXPECT_EQ(std::fputc('z', stream), 'z');  // still open
    std::fclose(stream);
    EXPECT_EQ(ReadFileText(dir / "b.txt"), "xyz");
}

TEST(FileTest, RttiNamesTheClassThroughTheRoot) {
    // The objects are held through the base class, so the right names come back only if GetRTTI is
    // dispatched virtually and each class supplies its own record.
    const std::unique_ptr<qzUnknown> objects[] = {
        std::make_unique<qzUnknown>(), std::make_unique<qzFile>(), std::make_unique<qzMemFile>()};
    EXPECT_STREQ(objects[0]->GetRTTI().m_Name, "qzUnknown");
    EXPECT_STREQ(objects[1]->GetRTTI().m_Name, "qzFile");
    EXPECT_STREQ(objects[2]->GetRTTI().m_Name, "qzMemFile");
    EXPECT_EQ(objects[2]->GetRTTI().m_Size, sizeof(qzMemFile));
}

TEST(FileUtilTest, LoadGivesTheBytesOrReports) {
    TempDir dir;
    // A leftover value, so the check for 3 proves that Load sets the size.
    size_t size = 99;
    qzMallocBuffer data = qzFileUtil::Load(dir.Write("f.bin", std::string("a\0b", 3)), size);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.get()), size), std::string("a\0b", 3));
    // A zero byte follows the data and is not counted in size, so a text file can be used as a C
    // string. Bytes before it may still be zero, as here.
    EXPECT_EQ(data[3], 0);

    ReportCapture capture;
    // An empty file is treated as a failure: null comes back, the size is set to 0 and an
    // underflow is reported, although the file itself opened.
    EXPECT_EQ(qzFileUtil::Load(dir.Write("empty.bin", ""), size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(qzFileUtil::Load(dir / "missing.bin", size), nullptr);
    EXPECT_EQ(qzFileUtil::Load(dir.Path(), size), nullptr);  // a folder is no file
    EXPECT_EQ(capture.Summary(), (std::vector<std::string>{"qzFileUtil::Load: QZ_ERR_UNDERFLOW",
                                                           "qzFile::Open: QZ_ERR_OPEN_FAILED",
                                                           "qzFile::Open: QZ_ERR_OPEN_FAILED"}));
}

TEST(FileDirTest, MakeDirectoryMakesEveryFolderButNotAFileName) {
    TempDir dir;
    // The closing slash makes "c" a folder to create. In the next path the last part is file.txt
    // with no slash after it, so creation stops at d/e.
    ASSERT_TRUE(qzFileDir::MakeDirectory(dir / "a/b/c/"));
    EXPECT_TRUE(qzDirectoryExists(dir / "a/b/c"));
    ASSERT_TRUE(qzFileDir::MakeDirectory(dir.Path() + "\\d\\e\\file.txt"));
    EXPECT_TRUE(qzDirectoryExists(dir / "d/e"));
    EXPECT_FALSE(qzDirectoryExists(dir / "d/e/file.txt"));
    // Relative to the working folder.
    velmor::test::ScopedWorkingDirectory cwd(dir.Path());
    ASSERT_TRUE(qzFileDir::MakeDirectory("UserData/Logs/"));
    EXPECT_TRUE(qzDirectoryExists(dir / "UserData/Logs"));
}

TEST(FileDirTest, FailuresReport) {
    TempDir dir;
    // An ordinary file takes the name that the path below needs as a folder, which makes creating
    // anything under it impossible.
    dir.Write("blocker", "a file where a folder should go");
    ReportCapture capture;
    EXPECT_FALSE(qzFileDir::MakeDirectory(dir / "blocker/sub/"));
    EXPECT_FALSE(qzFileDir::ChangeDirectory(dir / "missing"));
    EXPECT_FALSE(qzFileDir::CopyOneFile(dir / "out/copy.txt", dir / "missing.txt"));
    EXPECT_EQ(capture.Summary(),
              (std::vector<std::string>{"qzFileDir::MakeDirectory: QZ_ERR_CANNOT_MAKE",
                                        "qzFileDir::ChangeDirectory: QZ_ERR_PATH_NOT_FOUND",
                                        "qzFileDir::CopyOneFile: QZ_ERR_CANNOT_MAKE"}));
}

TEST(FileDirTest, CopyReplacesAnExistingFile) {
    TempDir dir;
    dir.Write("src.txt", "new");
    dir.Write("dst.txt", "old and longer");
    // The destination comes first and the source second. The old text is longer than the new one,
    // so a copy that overwrote without cutting the file would leave "new and longer" behind.
    ASSERT_TRUE(qzFileDir::CopyOneFile(dir / "dst.txt", dir / "src.txt"));
    EXPECT_EQ(ReadFileText(dir / "dst.txt"), "new");
}

}  // namespace
