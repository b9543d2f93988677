/*
 * Checks how zipped buffers are recognised and inflated, first in memory through qzZip and then
 * from disk through qzFileUtil::LoadAndUnzip. Test inputs come from MakeZippedBuffer, whose size
 * field can be overridden to disagree with the data. Failing calls run while a ReportCapture is
 * alive, so the tests pin the reported errors and their order as well as the outputs.
 */
#include <gtest/gtest.h>

#include "corelibs/qzcommon/file_util.h"
#include "corelibs/qzcommon/zip.h"
#include "tests/support/report_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zipped_buffer_writer.h"

namespace {

using velmor::test::MakeZippedBuffer;
using velmor::test::ReportCapture;
using velmor::test::TempDir;
using Bytes = std::vector<uint8_t>;

// The length has to be passed in because the buffer is raw bytes with no terminator to rely on.
std::string AsText(const qzMallocBuffer& data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data.get()), size);
}

// One failed inflate leaves two reports, the inner function's before its caller's; the vector
// comparison makes that order part of the check.
const std::vector<std::string> kDecompressFailed = {
    "qzZip::DeCompressNoHeader: QZ_ERR_DECOMPRESS_FAILED",
    "qzZip::DeCompress: QZ_ERR_DECOMPRESS_FAILED"};

TEST(ZipTest, IsZipLooksAtTheMagicWithinTheLength) {
    const struct {
        Bytes bytes;
        size_t length;
        bool zipped;
    } cases[] = {
        {{0x43, 0x4F, 0x70, 0x02}, 4, true},  {{0x43, 0x4F, 0x70, 0x02, 0, 0}, 6, true},
        {{0x43, 0x4F, 0x70, 0x03}, 4, false}, {{0x02, 0x70, 0x4F, 0x43}, 4, false},
        {{0x43, 0x4F, 0x70, 0x02}, 3, false},  // the length decides, not the bytes behind it
        {{0x43, 0x4F, 0x70, 0x02}, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qzZip::IsZip(c.bytes.data(), c.length), c.zipped);
    }
    ReportCapture capture;
    EXPECT_FALSE(qzZip::IsZip(nullptr, 8));
    EXPECT_EQ(capture.Summary(),
              std::vector<std::string>{"qzZip::IsZip: QZ_ERR_INVALID_PARAMETER"});
}

TEST(ZipTest, InflatesWhatTheWriterZipped) {
    // A single repeated letter packs very small, so the output is far larger than the input.
    const std::string large(200000, 'r');
    for (const std::string& original : {std::string("abc"), std::string(), large}) {
        const Bytes zipped =
            MakeZippedBuffer(original, {.sizeField = std::nullopt, .word = 0xDEADBEEF});
        // A stale 77 shows that size is really written, above all for the empty string, where it
        // must become 0 while data is still non-null.
        size_t size = 77;
        qzMallocBuffer data;
        ASSERT_TRUE(qzZip::DeCompress(zipped.data(), size, data, zipped.size()));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(size, original.size());
        EXPECT_EQ(AsText(data, size), original);
    }
}

TEST(ZipTest, SizeFieldBeyondTheStreamGivesTheBytesProduced) {
    // A lying size field must not make the reader allocate what it claims.
    const Bytes zipped = MakeZippedBuffer("abc", {.sizeField = 0xFFFFFFFF});
    size_t size = 0;
    qzMallocBuffer data;
    ASSERT_TRUE(qzZip::DeCompress(zipped.data(), size, data, zipped.size()));
    EXPECT_EQ(AsText(data, size), "abc");
}

TEST(ZipTest, BadBuffersGiveNothing) {
    const Bytes good = MakeZippedBuffer("hello hello hello hello");
    // The text has 23 characters, so a field of 10 is too small and must fail, whereas a field
    // that is too large is accepted by the test above.
    Bytes smallSize = MakeZippedBuffer("hello hello hello hello", {.sizeField = 10});
    Bytes corrupt = good;
    // Index 14 lies past the 12 header bytes, so the magic stays intact and the damage is met only
    // while inflating.
    corrupt[14] ^= 0xFF;
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"size field too small", smallSize},
        {"stream cut short", Bytes(good.begin(), good.end() - 5)},
        {"header only", Bytes(good.begin(), good.begin() + 12)},
        {"header cut short", Bytes(good.begin(), good.begin() + 6)},
        {"corrupt stream", corrupt},
    };
    for (const auto& c : cases) {
        ReportCapture capture;
        size_t size = 99;
        // Starting with a live allocation and a size of 99 proves that failure clears both
        // outputs.
        qzMallocBuffer data(static_cast<uint8_t*>(std::malloc(1)));
        EXPECT_FALSE(qzZip::DeCompress(c.bytes.data(), size, data, c.bytes.size())) << c.name;
        EXPECT_EQ(data, nullptr) << c.name;
        EXPECT_EQ(size, 0u) << c.name;
        EXPECT_EQ(capture.Summary(), kDecompressFailed) << c.name;
    }
}

TEST(ZipTest, NotZippedOrNullBuffer) {
    const Bytes plain = {'p', 'l', 'a', 'i', 'n'};
    ReportCapture capture;
    size_t size = 5;
    qzMallocBuffer data;
    EXPECT_FALSE(qzZip::DeCompress(plain.data(), size, data, plain.size()));
    EXPECT_EQ(size, 0u);
    // The call before set size to 0, so it is refilled to tell "untouched" from "cleared".
    size = 5;
    EXPECT_FALSE(qzZip::DeCompress(nullptr, size, data, 12));
    EXPECT_EQ(size, 5u);  // left as it was
    EXPECT_EQ(capture.Summary(),
              (std::vector<std::string>{"qzZip::DeCompress: QZ_ERR_INVALID_MAGICNUM",
                                        "qzZip::DeCompress: QZ_ERR_INVALID_PARAMETER"}));
}

TEST(LoadAndUnzipTest, ZippedPlainAndBrokenFiles) {
    TempDir dir;
    const std::string text = "[qzCommon]\r\nChangeDirectory=data\r\n";
    size_t size = 0;

    qzMallocBuffer data =
        qzFileUtil::LoadAndUnzip(dir.Write("z.cfg", MakeZippedBuffer(text)), size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(AsText(data, size), text);

    data = qzFileUtil::LoadAndUnzip(dir.Write("p.cfg", text), size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(AsText(data, size), text);

    Bytes truncated = MakeZippedBuffer(text);
    truncated.resize(truncated.size() - 3);
    // Created after the two good loads, so it holds the truncated file's reports alone. The magic
    // survives the cut, and the file must fail instead of coming back as plain bytes.
    ReportCapture capture;
    EXPECT_EQ(qzFileUtil::LoadAndUnzip(dir.Write("t.cfg", truncated), size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(capture.Summary(), kDecompressFailed);
}

}  // namespace
