/*
 * Checks reading of asset contents, from a packed archive and from a loose folder, through the
 * same reader interface. The fixture's tests run once for each source: a container opens a reader
 * by path, and the reader keeps a position that Read advances and Seek moves. On top of that come
 * the C-style helpers, which report problems through return values, and the file records, which
 * can be read directly. The later tests cover damaged or shrunken data files, reading ahead,
 * several threads and the handle table.
 */
#include "asset/readers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "asset/asset_handle_table.h"
#include "asset/data_exception.h"
#include "asset/data_read_ahead.h"
#include "asset/read_asset.h"
#include "asset/source_folder_reader.h"
#include "tests/asset/archive_fixture.h"

namespace {

using velmor::test::AsText;
using velmor::test::TempDir;
using VelmorAsset::ArchiveWriter;
using VelmorAsset::DataContainer;
using VelmorAsset::DataException;
using VelmorAsset::ReaderHolder;

// The same files as an archive and as a loose folder, so that both readers meet every case.
class ReaderTest : public ::testing::TestWithParam<bool> {
protected:
    // The parameter picks the source: true for the archive, false for the folder. Both lists of
    // files have to stay identical, because the tests do not know which one they run on.
    void SetUp() override {
        ArchiveWriter writer;
        writer.AddFile("first.txt", "0123456789");
        writer.AddFile("Text/lines.txt", "ab\r\ncd");
        writer.AddFile("other.bin", "ABCDEFGHIJ");
        writer.AddFile("empty.bin", "");
        if (GetParam()) {
            m_container = velmor::test::OpenWritten(m_dir, writer);
        } else {
            m_dir.Write("data/first.txt", "0123456789");
            m_dir.Write("data/Text/lines.txt", "ab\r\ncd");
            m_dir.Write("data/other.bin", "ABCDEFGHIJ");
            m_dir.Write("data/empty.bin", "");
            m_container = VelmorAsset::SourceFolderReader(m_dir / "data").Open();
            // Builds the table for lookups by path, which has to happen before the tests open
            // files by name.
            m_container->BuildHashMap();
        }
    }

    ReaderHolder Open(const char* path) {
        ReaderHolder reader = m_container->OpenReader(path);
        // EXPECT and not ASSERT, since gtest allows ASSERT only in functions returning void. After
        // a failure the empty holder is still returned.
        EXPECT_TRUE(reader) << path;
        return reader;
    }

    // Declared before the container and so destroyed after it: the container is gone before its
    // directory.
    TempDir m_dir;
    std::unique_ptr<DataContainer> m_container;
};

INSTANTIATE_TEST_SUITE_P(ArchiveAndFolder, ReaderTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Archive" : "Folder"; });

TEST_P(ReaderTest, ReadAllThenNothing) {
    auto reader = Open("first.txt");
    // A count of 0 means everything from the current position to the end. Once the end is reached,
    // any count gives an empty result and no error.
    EXPECT_EQ(AsText(reader->Read(0)), "0123456789");
    EXPECT_TRUE(reader->Read(0).empty());
    EXPECT_TRUE(reader->Read(5).empty());
}

TEST_P(ReaderTest, ReadPiecesAndTheShortRest) {
    auto reader = Open("first.txt");
    EXPECT_EQ(AsText(reader->Read(4)), "0123");
    EXPECT_EQ(AsText(reader->Read(4)), "4567");
    // Asking for more than is left is no failure: 10 bytes give 4, 4 and then the remaining 2.
    EXPECT_EQ(AsText(reader->Read(100)), "89");
    EXPECT_TRUE(reader->Read(1).empty());
}

TEST_P(ReaderTest, Seeks) {
    struct Case {
        int64_t offset;
        int origin;
        uint64_t position;
        const char* rest;
    };
    // Origins are 0 for the start, 1 for the current position and 2 for the end. In this file of
    // 10 bytes {-4, 2} leads to 6, while {-11, 2} would lead to -1 and leaves the position at 0.
    const Case cases[] = {
        {-4, 2, 6, "6789"},        {3, 0, 3, "3456789"}, {0, 2, 10, ""},
        {25, 0, 25, ""},           // past the end: reads nothing
        {-1, 0, 0, "0123456789"},  // before the start: the position stays
        {-11, 2, 0, "0123456789"},
    };
    for (const Case& c : cases) {
        auto reader = Open("first.txt");
        EXPECT_EQ(reader->Seek(c.offset, c.origin), c.position) << c.offset << "," << c.origin;
        EXPECT_EQ(AsText(reader->Read(0)), c.rest) << c.offset << "," << c.origin;
    }
    auto reader = Open("first.txt");
    reader->Read(2);
    // Relative to the 2 bytes already read: 2 + 3 is 5, and 5 - 5 is 0. One further back would be
    // negative, so the position stays at 0.
    EXPECT_EQ(reader->Seek(3, 1), 5u);
    EXPECT_EQ(reader->Seek(-5, 1), 0u);
    EXPECT_EQ(reader->Seek(-1, 1), 0u);
    EXPECT_EQ(AsText(reader->Read(0)), "0123456789");
    EXPECT_EQ(reader->Seek(0, 0), 0u) << "the start again after the end was reached";
    EXPECT_EQ(AsText(reader->Read(3)), "012");
    // An unknown origin throws, unlike a target before the start, which is ignored.
    EXPECT_THROW(reader->Seek(0, 3), DataException);
}

TEST_P(ReaderTest, InterleavedReadersKeepTheirOwnPlace) {
    auto a = Open("first.txt");
    auto b = Open("other.bin");
    auto c = Open("first.txt");
    std::string gotA, gotB, gotC;
    for (int i = 0; i < 5; ++i) {
        gotA += AsText(a->Read(2));
        gotB += AsText(b->Read(2));
        // The third reader shares its file with the first but moves at another pace, getting 3, 3,
        // 3, 1 and 0 bytes. A position shared per file would mix up both results.
        gotC += AsText(c->Read(3));
    }
    EXPECT_EQ(gotA, "0123456789");
    EXPECT_EQ(gotB, "ABCDEFGHIJ");
    EXPECT_EQ(gotC, "0123456789");
}

TEST_P(ReaderTest, EmptyFileReadsNothing) {
    auto reader = Open("empty.bin");
    EXPECT_TRUE(reader->Read(0).empty());
    char buffer[4];
    EXPECT_EQ(VelmorAsset::ReadAsset(reader.get(), buffer, 4), 0u);
}

TEST_P(ReaderTest, ReadAssetCopiesWhatIsThere) {
    auto reader = Open("first.txt");
    char buffer[16] = {};
    // Here 0 really means no bytes, unlike Read(0), and the position does not move: the next call
    // starts at "0".
    EXPECT_EQ(VelmorAsset::ReadAsset(reader.get(), buffer, 0), 0u);
    // The result is a byte count, 2 * 3 = 6, not a number of elements as with fread.
    EXPECT_EQ(VelmorAsset::ReadAssetArray(reader.get(), buffer, 2, 3), 6u);
    EXPECT_EQ(std::string(buffer, 6), "012345");
    EXPECT_EQ(VelmorAsset::ReadAsset(reader.get(), buffer, 16), 4u);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    // The product is 2 to the power of 32, which would wrap to 0 in 32 bits.
    EXPECT_EQ(VelmorAsset::ReadAssetArray(reader.get(), buffer, 0x10000, 0x10000), 0u)
        << "a byte count past 32 bits is refused";
}

TEST_P(ReaderTest, ReadAssetLineKeepsTheLineEnd) {
    auto reader = Open("Text/lines.txt");
    char line[16] = {};
    EXPECT_EQ(VelmorAsset::ReadAssetLine(reader.get(), line, sizeof(line)), line);
    EXPECT_STREQ(line, "ab\r\n");
    // The helper appends to the string already in the buffer, so the buffer has to be emptied
    // before the next line.
    line[0] = 0;
    // A last line without a line end gives null although its text is in the buffer. Callers have
    // to look at the buffer too: null with an empty buffer, as in the next call, means that
    // nothing was left.
    EXPECT_EQ(VelmorAsset::ReadAssetLine(reader.get(), line, sizeof(line)), nullptr);
    EXPECT_STREQ(line, "cd");
    line[0] = 0;
    EXPECT_EQ(VelmorAsset::ReadAssetLine(reader.get(), line, sizeof(line)), nullptr);
    EXPECT_STREQ(line, "");
}

TEST_P(ReaderTest, ReadAssetLineStopsAtAFullBuffer) {
    auto reader = Open("first.txt");
    char line[4] = {};
    // Four bytes hold three characters and the NUL. A full buffer counts as success, and the rest
    // of the line comes with the next call.
    EXPECT_EQ(VelmorAsset::ReadAssetLine(reader.get(), line, sizeof(line)), line);
    EXPECT_STREQ(line, "012");
    line[0] = 0;
    EXPECT_EQ(VelmorAsset::ReadAssetLine(reader.get(), line, sizeof(line)), line);
    EXPECT_STREQ(line, "345") << "nothing between two lines is lost";
    // Appends to what the buffer holds.
    char more[8] = "x";
    EXPECT_EQ(VelmorAsset::ReadAssetLine(reader.get(), more, sizeof(more)), nullptr);
    EXPECT_STREQ(more, "x6789");
    // With room for the NUL alone there is nothing to read, so the buffer comes back and not null,
    // even at the end of the file.
    char tiny[1] = {};
    EXPECT_EQ(VelmorAsset::ReadAssetLine(reader.get(), tiny, 1), tiny);
}

TEST_P(ReaderTest, RecordReadKeepsItsReaderUntilTheEnd) {
    auto* file = m_container->FindFile("first.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(AsText(file->Read(0)), "0123456789");
    EXPECT_EQ(AsText(file->Read(0)), "0123456789") << "n = 0 always reads the whole file";
    // With a count above 0 the record goes on from call to call: 6 bytes, then 4, then none. The
    // empty result ends that pass, and the next call begins at the start. The whole reads before
    // it leave no position behind.
    EXPECT_EQ(AsText(file->Read(6)), "012345");
    EXPECT_EQ(AsText(file->Read(6)), "6789");
    EXPECT_TRUE(file->Read(6).empty());
    EXPECT_EQ(AsText(file->Read(3)), "012") << "after nothing came back it starts again";
}

TEST(ReadAssetLineW, ReadsUtf16Lines) {
    TempDir dir;
    const char16_t text[] = u"h\u00e9\n\u20ac";
    ArchiveWriter writer;
    // Four UTF-16 units of 2 bytes each, without the terminating NUL. The bytes are stored in the
    // order of the machine running the test.
    writer.AddFile("w.txt", std::string_view(reinterpret_cast<const char*>(text), 8));
    auto container = velmor::test::OpenWritten(dir, writer);
    auto reader = container->OpenReader("w.txt");
    char16_t line[8] = {};
    EXPECT_EQ(VelmorAsset::ReadAssetLineW(reader.get(), line, 8), line);
    EXPECT_EQ(std::u16string(line), u"h\u00e9\n");
    line[0] = 0;
    EXPECT_EQ(VelmorAsset::ReadAssetLineW(reader.get(), line, 8), nullptr);
    EXPECT_EQ(std::u16string(line), u"\u20ac");
}

TEST(ArchiveReader, RecordsPastTheDataFileAreRefusedAtOpen) {
    TempDir dir;
    ArchiveWriter writer;
    // The only record with contents, so the data file is 10 bytes long. The ranges below end at 4
    // + 6 = 10 and 8 + 3 = 11, and the last sum wraps around to 16.
    writer.AddFile("inside.bin", "0123456789");
    writer.AddRecord("edge.bin", 4, 6);                      // ends exactly at the end
    writer.AddRecord("beyond.bin", 8, 3);                    // one byte too far
    writer.AddRecord("far.bin", 0xFFFFFFFFFFFFFFF0ull, 32);  // offset + length wraps
    auto container = velmor::test::OpenWritten(dir, writer);

    EXPECT_EQ(AsText(container->OpenReader("edge.bin")->Read(0)), "456789");
    for (const char* path : {"beyond.bin", "far.bin"}) {
        try {
            // The index with these records opened without complaint. The range is checked when a
            // reader is made for one of them.
            container->OpenReader(path);
            FAIL() << path << " opened";
        } catch (const DataException& failure) {
            EXPECT_EQ(failure.GetNumber(), 1103) << failure.what();
            EXPECT_NE(std::string(failure.what()).find("data.saf"), std::string::npos);
        }
    }
}

TEST(ArchiveReader, MissingDataFileAndUnknownVersion) {
    TempDir dir;
    ArchiveWriter writer;
    writer.AddFile("a.bin", "abc");
    auto container = velmor::test::OpenWritten(dir, writer);
    // The container is already open at this point and stays usable. The missing data file is
    // noticed when a reader is requested.
    std::filesystem::remove(dir / "data.saf");
    try {
        container->OpenReader("a.bin");
        FAIL() << "opened without a data file";
    } catch (const DataException& failure) {
        EXPECT_EQ(failure.GetNumber(), 1007);
        EXPECT_EQ(std::string(failure.what()), "Error opening file '" + (dir / "data.saf") +
                                                   "'! (No such file or directory) (1007)");
    }

    ArchiveWriter future(ArchiveWriter::Layout::Current, 2);
    future.AddFile("a.bin", "abc");
    // The unknown version does not keep the index from being read. It is refused when a reader is
    // made.
    auto newer = velmor::test::OpenWritten(dir, future);
    try {
        newer->OpenReader("a.bin");
        FAIL() << "a reader of version 2 was made";
    } catch (const DataException& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "Not implemented version of container reader (1521)");
    }
}

// Runs of small files are served from one read of the data file ahead; whatever the order and
// however many threads read, every file gives its own bytes, also one larger than the read ahead
// and those that cross the end of a stretch read ahead, whole or in pieces.
TEST(ArchiveReader, ManySmallFilesInAnyOrderAndFromSeveralThreads) {
    constexpr size_t kStep = VelmorAsset::DataReadAhead::kStep;
    TempDir dir;
    ArchiveWriter writer;
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> contents;
    for (int i = 0; i < 400; ++i) {
        // Sizes jump about below 3000: file 1 has 997 bytes, file 4 has 988.
        std::vector<uint8_t> bytes(static_cast<size_t>((i * 997) % 3000));
        for (size_t j = 0; j < bytes.size(); ++j) {
            // The value depends on the file and on the place in it, so bytes from a neighbour or
            // from a shifted offset do not match.
            bytes[j] = static_cast<uint8_t>(i * 31 + j);
        }
        // Has to be tested first, because 200 is also a multiple of 50 and would otherwise get the
        // smaller size.
        if (i == 200) {
            bytes.assign(kStep + 1000, static_cast<uint8_t>(i));
        } else if (i % 50 == 0) {
            // A little over a third of a step, so three files of this size are longer than one
            // stretch read ahead.
            bytes.resize(kStep / 3 + 7);
            for (size_t j = 0; j < bytes.size(); ++j) {
                bytes[j] = static_cast<uint8_t>(i + j / 251);
            }
        }
        names.push_back("Set" + std::to_string(i % 5) + "/f" + std::to_string(i));
        writer.AddFile(names.back(), bytes);
        // Has to come after AddFile, since moving empties the vector.
        contents.push_back(std::move(bytes));
    }
    auto container = velmor::test::OpenWritten(dir, writer);
    // Opens and reads the files in the order first, first + stride and so on, wrapping around, and
    // counts the mismatches. All 400 are visited only if the stride shares no factor with 400,
    // which holds for 1, 7 and 399. A stride of 399 is one step back each time: 399, 398, 397.
    const auto readAll = [&](size_t first, size_t stride) {
        int wrong = 0;
        for (size_t n = 0; n < names.size(); ++n) {
            const size_t i = (first + n * stride) % names.size();
            ReaderHolder reader = container->OpenReader(names[i]);
            if (!reader || reader->Read(0) != contents[i]) {
                ++wrong;
            }
        }
        return wrong;
    };
    EXPECT_EQ(readAll(0, 1), 0) << "in archive order";
    int wrongInPieces = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        ReaderHolder reader = container->OpenReader(names[i]);
        std::vector<uint8_t> bytes;
        // The assignment in the condition fetches the next piece, and the first empty one ends the
        // loop.
        for (std::vector<uint8_t> piece; !(piece = reader->Read(4099)).empty();) {
            bytes.insert(bytes.end(), piece.begin(), piece.end());
        }
        wrongInPieces += bytes != contents[i];
    }
    EXPECT_EQ(wrongInPieces, 0) << "in archive order, in pieces";
    EXPECT_EQ(readAll(names.size() - 1, names.size() - 1), 0) << "backwards";
    EXPECT_EQ(readAll(3, 7), 0) << "jumping";
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (size_t t = 0; t < wrong.size(); ++t) {
        // The index t is captured by value because the loop changes it. The threads share the
        // container but write to separate elements of a vector sized beforehand, so the results
        // need no lock. They start 50 files apart and then run over the same files.
        threads.emplace_back([&, t] { wrong[t] = readAll(t * 50, 1); });
    }
    for (auto& thread : threads) {
        // The results may be read only after all threads are joined.
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(ArchiveReader, DataFileShrunkAfterOpenGivesShortRead) {
    TempDir dir;
    ArchiveWriter writer;
    writer.AddFile("a.bin", "0123456789");
    auto container = velmor::test::OpenWritten(dir, writer);
    auto reader = container->OpenReader("a.bin");
    // The reader was made while the file still had 10 bytes, so the check at open has passed and
    // the shortage appears only in Read.
    std::filesystem::resize_file(dir / "data.saf", 5);
    try {
        reader->Read(0);
        FAIL() << "a short data file read whole";
    } catch (const DataException& failure) {
        EXPECT_EQ(std::string(failure.what()), "File a.bin could not be read (1103)");
    }
    // Back to the start, so that the helper meets the same shortage. Its 0 looks just like the end
    // of the file, so callers cannot tell the two apart by the count.
    reader->Seek(0, 0);
    char buffer[10];
    EXPECT_EQ(VelmorAsset::ReadAsset(reader.get(), buffer, 10), 0u)
        << "ReadAsset turns the failure into no bytes";
}

// The read that fills the stretch ahead keeps only what the file still gave: when the data file
// shrank after open, a file cut inside the shrunk part fails instead of reading stale bytes.
TEST(ArchiveReader, DataFileShrunkUnderTheReadAhead) {
    struct Case {
        uintmax_t sizeLeft;
        bool firstReads;
    };
    // a.bin takes bytes 0 to 9 and b.bin 10 to 19. With 5 bytes left both are cut, with 10 the
    // first is whole and the second gone, with 15 the second is cut in half.
    for (const Case& c : {Case{5, false}, Case{10, true}, Case{15, true}}) {
        SCOPED_TRACE(c.sizeLeft);
        TempDir dir;
        ArchiveWriter writer;
        writer.AddFile("a.bin", "0123456789");
        writer.AddFile("b.bin", "ABCDEFGHIJ");
        auto container = velmor::test::OpenWritten(dir, writer);
        auto first = container->OpenReader("a.bin");
        // Both readers are made before the file shrinks. Afterwards the range check at open would
        // refuse b.bin, and its Read would never be reached.
        auto second = container->OpenReader("b.bin");
        std::filesystem::resize_file(dir / "data.saf", c.sizeLeft);
        if (c.firstReads) {
            EXPECT_EQ(AsText(first->Read(0)), "0123456789");
        } else {
            EXPECT_THROW(first->Read(0), DataException);
        }
        EXPECT_THROW(second->Read(0), DataException);
    }
}

TEST(LooseReader, RecordWithoutSourcePath) {
    VelmorAsset::SourceAssetFile file("a.bin", "", 5, 0);
    // Making the reader does not throw. The error comes with the first Read.
    VelmorAsset::Reader::File reader(&file, "");
    try {
        reader.Read(0);
        FAIL();
    } catch (const DataException& failure) {
        EXPECT_EQ(std::string(failure.what()), "No source path set for reading asset file (1460)");
    }
}

TEST(AssetHandleTable, HandlesCountPerThread) {
    CAssetHandleTable table;
    TempDir dir;
    ArchiveWriter writer;
    writer.AddFile("a.bin", "abc");
    auto container = velmor::test::OpenWritten(dir, writer);
    auto* file = container->FindFile("a.bin");

    EXPECT_EQ(table.AddReader(container->CreateReader(file)), 1);
    EXPECT_EQ(table.AddReader(container->CreateReader(file)), 2);
    EXPECT_TRUE(table.RemoveHandle(1));
    EXPECT_FALSE(table.RemoveHandle(1));
    // Removing handle 1 does not free its number, so an old handle cannot come to mean another
    // reader.
    EXPECT_EQ(table.AddReader(container->CreateReader(file)), 3) << "handles are never reused";

    std::thread other([&] {
        EXPECT_FALSE(table.HasHandle(2)) << "another thread's handle";
        EXPECT_EQ(table.GetReader(2), nullptr);
        EXPECT_FALSE(table.RemoveHandle(2));
        // Numbering starts at 1 in this thread as well, although the main thread has already
        // reached 3. A handle therefore has meaning only in the thread that received it.
        EXPECT_EQ(table.AddReader(container->CreateReader(file)), 1);
        EXPECT_TRUE(table.HasHandle(1));
    });
    other.join();
    // The other thread still had its own handle 1 when it ended. Here 1 stays removed, and 2 and 3
    // are unaffected.
    EXPECT_FALSE(table.HasHandle(1));
    EXPECT_TRUE(table.HasHandle(2));
    ASSERT_NE(table.GetReader(3), nullptr);
    EXPECT_EQ(AsText(table.GetReader(3)->Read(0)), "abc");
}

}  // namespace
