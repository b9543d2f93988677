/*
 * Tests CAsyncFileReader, which reads container files on worker threads. QueueRead returns an id,
 * or 0 when nothing can be read; Poll, called by the owner, turns finished reads into results and
 * starts waiting ones, and GetResult copies the bytes out. A finished path is also kept in memory
 * until ClearCache. Old requests expire by a fake clock, while the reads themselves take real
 * time, so tests poll in a loop and move the clock by hand.
 */
#include "asset/async_file_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "asset/source_folder_reader.h"
#include "platform/core/clock.h"
#include "platform/core/system_info.h"
#include "tests/asset/archive_fixture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_system_info.h"

namespace {

using velmor::test::AsText;
using velmor::test::TempDir;
using VelmorAsset::ArchiveWriter;

// Members are destroyed in reverse order, so the container goes before the folder with its files,
// and the clock goes last. Readers are locals of the tests and so end before the container they
// point to.
class AsyncFileReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetClock(&m_clock);
        m_clock.SetMilliseconds(1000);
        ArchiveWriter writer;
        // Added first, so its 5 bytes open the data file, which RewriteData relies on.
        writer.AddFile("Texture/a.dds", "hello");
        writer.AddFile("Texture/b.dds", "world!");
        writer.AddFile("empty.bin", "");
        // Offset 100 lies far behind the 11 bytes of real data.
        writer.AddRecord("beyond.bin", 100, 5);
        m_container = velmor::test::OpenWritten(m_dir, writer);
    }
    // The global clock pointer must not outlive m_clock, which is destroyed after this call.
    void TearDown() override { plat::SetClock(nullptr); }

    // Polls until the request is done; the reads run on real worker threads.
    static void PollUntilDone(CAsyncFileReader& reader, uint64_t id) {
        // Gives up after 5000 rounds of at least 1 ms, so a read that never ends fails the test
        // instead of hanging it. The fake clock stands still meanwhile, so waiting does not age a
        // request.
        for (int round = 0; round < 5000 && !reader.IsDone(id); ++round) {
            reader.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(reader.IsDone(id));
        // IsDone is also true for an unknown id, so this check tells a finished request from a
        // dropped one.
        ASSERT_TRUE(reader.HasRequest(id));
    }

    // Rewrites the data file in place with other bytes of the same length.
    void RewriteData(std::string_view bytes) {
        // Opening for input as well as output keeps the file's content; output alone would
        // truncate it and lose the files behind the first.
        std::fstream out(m_dir / "data.saf", std::ios::in | std::ios::out | std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    plat::FakeClock m_clock;
    TempDir m_dir;
    std::unique_ptr<VelmorAsset::DataContainer> m_container;
};

TEST_F(AsyncFileReaderTest, ReadsOnWorkersAndFinishesInAPoll) {
    CAsyncFileReader reader(m_container.get(), 4);
    const uint64_t a = reader.QueueRead("data/Texture/a.dds");
    const uint64_t b = reader.QueueRead("TEXTURE\\B.DDS");
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    // Only a poll finishes a request.
    EXPECT_FALSE(reader.IsDone(a));
    EXPECT_TRUE(reader.GetResult(a).empty());
    PollUntilDone(reader, a);
    PollUntilDone(reader, b);
    EXPECT_EQ(AsText(reader.GetResult(a)), "hello");
    EXPECT_EQ(AsText(reader.GetResult(b)), "world!");
    EXPECT_EQ(AsText(reader.GetResult(a)), "hello") << "a result is a copy";
}

TEST_F(AsyncFileReaderTest, AFinishedPathComesFromMemoryUntilTheCacheIsCleared) {
    CAsyncFileReader reader(m_container.get(), 4);
    const uint64_t first = reader.QueueRead("Texture/a.dds");
    PollUntilDone(reader, first);
    // Disk and memory now differ, so the bytes of a result tell where it came from.
    RewriteData("HELLO");

    const uint64_t second = reader.QueueRead("Texture/a.dds");
    EXPECT_TRUE(reader.IsDone(second)) << "done at once, without a poll";
    EXPECT_EQ(AsText(reader.GetResult(second)), "hello") << "the bytes on disk were not read";

    reader.ClearCache();
    const uint64_t third = reader.QueueRead("Texture/a.dds");
    EXPECT_FALSE(reader.IsDone(third));
    // The container is the same and still open: clearing the memory is enough to make the path be
    // read from disk again.
    PollUntilDone(reader, third);
    EXPECT_EQ(AsText(reader.GetResult(third)), "HELLO");
}

TEST_F(AsyncFileReaderTest, DoneRequestsAreDroppedOneAPollAfterTenSeconds) {
    CAsyncFileReader reader(m_container.get(), 4);
    const uint64_t a = reader.QueueRead("Texture/a.dds");
    const uint64_t b = reader.QueueRead("Texture/b.dds");
    PollUntilDone(reader, a);
    PollUntilDone(reader, b);

    // Both requests finished at the same fake time, 1000 ms. The limit is strict: an age of 10000
    // stays and 10001 goes, and then one poll takes a and the next takes b.
    m_clock.Advance(10000);
    reader.Poll();
    EXPECT_TRUE(reader.HasRequest(a)) << "exactly 10000 ms is not yet too long";
    m_clock.Advance(1);
    reader.Poll();
    EXPECT_FALSE(reader.HasRequest(a));
    EXPECT_TRUE(reader.IsDone(a)) << "an unknown id counts as done";
    EXPECT_TRUE(reader.GetResult(a).empty());
    EXPECT_TRUE(reader.HasRequest(b)) << "one request is dropped per poll";
    reader.Poll();
    EXPECT_FALSE(reader.HasRequest(b));
}

TEST_F(AsyncFileReaderTest, KeepsTimeAcrossTheClockWrap) {
    // The 32-bit count starts 5000 below its maximum, so after 9000 ms it reads 3999. Unsigned
    // subtraction still gives an age of 9000, and 1001 more makes 10001, just over the limit.
    // Comparing the times directly would break here.
    m_clock.SetMilliseconds(0xFFFFFFFFu - 5000);
    CAsyncFileReader reader(m_container.get(), 4);
    const uint64_t id = reader.QueueRead("Texture/a.dds");
    PollUntilDone(reader, id);
    m_clock.Advance(9000);  // past the wrap
    reader.Poll();
    EXPECT_TRUE(reader.HasRequest(id));
    m_clock.Advance(1001);
    reader.Poll();
    EXPECT_FALSE(reader.HasRequest(id));
}

TEST_F(AsyncFileReaderTest, NothingIsQueuedForWhatCannotBeRead) {
    CAsyncFileReader reader(m_container.get(), 4);
    EXPECT_EQ(reader.QueueRead("Texture/missing.dds"), 0u);
    EXPECT_EQ(reader.QueueRead("empty.bin"), 0u);
    EXPECT_EQ(reader.QueueRead("beyond.bin"), 0u);  // lies past the end of the data file
    const uint64_t next = reader.QueueRead("Texture/a.dds");
    // Failed calls may use up ids, so the next one is only required to be at least 1; the loop
    // then checks that the skipped ids hold no request.
    EXPECT_GE(next, 1u);
    for (uint64_t id = 1; id < next; ++id) {
        EXPECT_FALSE(reader.HasRequest(id)) << "no request is left behind for id " << id;
    }
}

TEST_F(AsyncFileReaderTest, AFileGoneFromDiskLeavesNoRequest) {
    m_dir.Write("loose/data/a.txt", "abc");
    auto loose = VelmorAsset::SourceFolderReader(m_dir / "loose/data").Open();
    loose->BuildHashMap();
    // Removed after the scan, so the record is still found and it is opening the file that fails.
    std::filesystem::remove(m_dir / "loose/data/a.txt");
    CAsyncFileReader reader(loose.get(), 4);
    EXPECT_EQ(reader.QueueRead("a.txt"), 0u);
    EXPECT_FALSE(reader.HasRequest(1));
}

TEST_F(AsyncFileReaderTest, ReadsBeyondTheLimitWaitForAPoll) {
    // With one read allowed at a time, b cannot run beside a; polling has to start it as well as
    // finish it.
    CAsyncFileReader reader(m_container.get(), 1);
    const uint64_t a = reader.QueueRead("Texture/a.dds");
    const uint64_t b = reader.QueueRead("Texture/b.dds");
    PollUntilDone(reader, a);
    PollUntilDone(reader, b);
    EXPECT_EQ(AsText(reader.GetResult(b)), "world!");
}

TEST_F(AsyncFileReaderTest, CancelDropsARunningRead) {
    CAsyncFileReader reader(m_container.get(), 4);
    const uint64_t a = reader.QueueRead("Texture/a.dds");
    const uint64_t b = reader.QueueRead("Texture/b.dds");
    // The read may still be running on its worker. The id becomes unknown at once, hence done but
    // without a request, and b is not disturbed.
    reader.Cancel(a);
    EXPECT_FALSE(reader.HasRequest(a));
    EXPECT_TRUE(reader.IsDone(a));
    PollUntilDone(reader, b);
    reader.CancelAll();
    EXPECT_FALSE(reader.HasRequest(b));
    // This path was finished before and could come from memory, yet the request still gets a new
    // id.
    const uint64_t c = reader.QueueRead("Texture/b.dds");
    EXPECT_GT(c, b) << "ids are never reused";
}

TEST_F(AsyncFileReaderTest, ReadsLooseFiles) {
    m_dir.Write("loose/data/Model/m.3dc", "model bytes");
    auto loose = VelmorAsset::SourceFolderReader(m_dir / "loose/data").Open();
    loose->BuildHashMap();
    CAsyncFileReader reader(loose.get(), 2);
    const uint64_t id = reader.QueueRead("data/model/M.3DC");
    PollUntilDone(reader, id);
    EXPECT_EQ(AsText(reader.GetResult(id)), "model bytes");
}

// The limit is twice the processor count, held between 1 and 128: a count of 0 gives 1, 64 gives
// 128, and 100 would give 200 but is cut to 128.
TEST(AsyncFileReaderLimit, TwiceTheProcessorsAtMost128) {
    plat::FakeSystemInfo machine;
    plat::SetSystemInfo(&machine);
    for (auto [processors, reads] :
         {std::pair{0u, 1u}, {1u, 2u}, {4u, 8u}, {64u, 128u}, {100u, 128u}}) {
        machine.processors = processors;
        EXPECT_EQ(CAsyncFileReader().GetMaxReads(), reads) << processors;
    }
    // The global pointer refers to a local object and has to be cleared before that object goes.
    plat::SetSystemInfo(nullptr);
}

}  // namespace
