/*
 * Pins down a bounds-checked cursor over a byte span, and the log lines built from its failures. A
 * good read moves the cursor on; the first bad read or count records one sentence with an offset
 * and leaves the cursor where it was. After that the reader stays failed, so callers can chain
 * reads with && and ask for the reason once at the end. The table-driven cases compare return
 * value, position and exact wording, and the report tests then follow that wording through to a
 * captured log line.
 */
#include "corelibs/qzcommon/byte_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "corelibs/qzcommon/file_problem.h"
#include "platform/core/log_line.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(ByteReader, TypedReadsAreLittleEndian) {
    // Laid out in the order of the reads below: 1 + 2 + 4 + 4 + 4 + 8 = 23 bytes. FE FF FF FF is
    // -2 as a signed value, and 00 00 80 3F is the float 1.0.
    const Bytes bytes = {0x7F, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x00,
                         0x00, 0x80, 0x3F, 1,    2,    3,    4,    5,    6,    7,    8};
    qzByteReader reader(bytes);
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    int32_t i32 = 0;
    float f32 = 0;
    uint64_t u64 = 0;
    // The reads must stay in this order, because each one starts where the previous one stopped;
    // && ends the chain at the first failure.
    ASSERT_TRUE(reader.ReadU8(u8) && reader.ReadU16(u16) && reader.ReadU32(u32) &&
                reader.ReadI32(i32) && reader.ReadF32(f32) && reader.ReadU64(u64));
    EXPECT_EQ(u8, 0x7F);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(u32, 0x12345678u);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(f32, 1.0f);
    EXPECT_EQ(u64, 0x0807060504030201u);
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_FALSE(reader.Failed());
}

// One row of the table: the input, the calls made on it, and the state they must leave behind. The
// expected sentence is compared in full, so a change of wording in the reader means a change here.
struct ReadCase {
    const char* name;
    Bytes bytes;
    std::function<bool(qzByteReader&)> read;
    bool ok;
    size_t position;   // after the reads
    const char* what;  // the recorded failure, "" when none
};

// GoogleTest finds this by its name and prints the case name in failure output, instead of a dump
// of the struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ByteReaderCases : public testing::TestWithParam<ReadCase> {};

// The value returned by the lambda and the reader's own failed state must agree, so ok is checked
// against both. After a failure the position is that of the last good read.
TEST_P(ByteReaderCases, ReadsOrFailsWithOneSentence) {
    const ReadCase& c = GetParam();
    qzByteReader reader(c.bytes);
    EXPECT_EQ(c.read(reader), c.ok);
    EXPECT_EQ(reader.Position(), c.position);
    EXPECT_EQ(reader.Failed(), !c.ok);
    EXPECT_EQ(reader.Failure().what, c.what);
}

// Reads without a label, so a failure names the item with the default word "read".
const auto kU32 = [](qzByteReader& r) {
    uint32_t v = 0;
    return r.ReadU32(v);
};

INSTANTIATE_TEST_SUITE_P(
    Cases, ByteReaderCases,
    testing::Values(
        ReadCase{"EmptySpan",
                 {},
                 kU32,
                 false,
                 0,
                 "read of 4 bytes at offset 0x0 runs past the end (0 bytes left)"},
        ReadCase{"ReadEndingExactlyAtTheEnd", {1, 2, 3, 4}, kU32, true, 4, ""},
        ReadCase{"OneByteTooFar",
                 {1, 2, 3, 4, 5, 6, 7},
                 [](qzByteReader& r) {
                     // The first read takes bytes 0 to 3. The second needs 4 bytes with only 3
                     // left, so it fails, and its label "flag" replaces the word "read" in the
                     // sentence.
                     uint32_t v = 0;
                     return r.ReadU32(v) && r.ReadU32(v, "flag");
                 },
                 false,
                 4,
                 "flag of 4 bytes at offset 0x4 runs past the end (3 bytes left)"},
        ReadCase{"TheFailureSticks",
                 {1, 2, 3, 4, 5},
                 [](qzByteReader& r) {
                     // The second ReadU32 fails at offset 4. The later ReadU8 would fit, yet it
                     // must return false and must not overwrite the first sentence, which still
                     // speaks of 4 bytes.
                     uint32_t v = 0;
                     uint8_t b = 0;
                     r.ReadU32(v);
                     r.ReadU32(v);
                     // One byte is left, but the reader has failed.
                     return r.ReadU8(b);
                 },
                 false,
                 4,
                 "read of 4 bytes at offset 0x4 runs past the end (1 bytes left)"},
        ReadCase{"ACountThatCannotBeMet",
                 {3, 0, 0, 0, 1, 2, 3, 4, 5},
                 [](qzByteReader& r) {
                     // Three records of 2 bytes need 6 bytes and 5 are left. The sentence gives
                     // offset 0x0, where the count was read, although the cursor already stands at
                     // 4: a maintainer needs the place of the bad number in the file.
                     int32_t n = 0;
                     return r.ReadI32(n) && r.Holds(n, 2, "index count");
                 },
                 false,
                 4,
                 "index count 3 at offset 0x0 exceeds the 5 bytes left"},
        ReadCase{"ACountMetExactly",
                 {3, 0, 0, 0, 1, 2, 3, 4, 5, 6},
                 [](qzByteReader& r) {
                     // The limit is inclusive: 3 records of 2 bytes need exactly the 6 left. Holds
                     // only checks and does not move the cursor, so Skip(6) is what takes it from
                     // 4 to 10.
                     int32_t n = 0;
                     return r.ReadI32(n) && r.Holds(n, 2) && r.Skip(6);
                 },
                 true,
                 10,
                 ""},
        ReadCase{"AHugeCountDoesNotWrap",
                 {0, 0, 0, 0, 0, 0, 0, 0x40, 1, 2},
                 [](qzByteReader& r) {
                     // In little-endian order the last byte, 0x40, sets bit 62, which gives the
                     // 4611686018427387904 in the sentence. Comparing a wrapped product of 0 with
                     // the 2 bytes left would let this count through.
                     uint64_t n = 0;
                     // 2^62 records of 36 bytes wrap to 0 in 64 bits.
                     return r.ReadU64(n) && r.Holds(static_cast<int64_t>(n), 36, "vertex count");
                 },
                 false,
                 8,
                 "vertex count 4611686018427387904 at offset 0x0 exceeds the 2 bytes left"},
        ReadCase{"ANegativeCount",
                 {0xFF, 0xFF, 0xFF, 0xFF},
                 [](qzByteReader& r) {
                     // Four FF bytes are -1. A negative count gets its own sentence, rather than
                     // being turned into a huge unsigned one.
                     int32_t n = 0;
                     return r.ReadI32(n) && r.Holds(n, 1, "name length");
                 },
                 false,
                 4,
                 "name length -1 at offset 0x0 is negative"},
        ReadCase{"AHugeSkip",
                 {1, 2},
                 [](qzByteReader& r) { return r.Skip(UINT64_MAX, "padding"); },
                 false,
                 0,
                 "padding of 18446744073709551615 bytes at offset 0x0 runs past the end (2 bytes "
                 "left)"},
        ReadCase{"ACallerFailure",
                 {9, 0, 0, 0},
                 [](qzByteReader& r) {
                     // Fail takes the caller's sentence and adds the offset of the latest read,
                     // 0x0, not the cursor position of 4. The value must therefore be judged
                     // before anything else is read.
                     int32_t n = 0;
                     r.ReadI32(n);
                     r.Fail("lightmap count " + std::to_string(n) + " is above 8");
                     return !r.Failed();
                 },
                 false,
                 4,
                 "lightmap count 9 is above 8 at offset 0x0"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// A text field has a fixed width in the data, and the whole width is consumed wherever its
// terminator lies. The result is terminated in each of these cases, even when the read fails.
TEST(ByteReader, StringsEndInsideTheirBufferWithOrWithoutATerminator) {
    const Bytes bytes = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'x', '\0', 'y', 'z'};
    qzByteReader reader(bytes);
    char four[4];
    ASSERT_TRUE(reader.ReadString(four));  // no terminator in the field: cut to fit
    EXPECT_STREQ(four, "abc");
    char wide[16];
    // The buffer size and the field width are separate: 6 bytes are taken into a buffer of 16. The
    // text stops at the NUL after "efghx", but the cursor goes on to 4 + 6 = 10.
    ASSERT_TRUE(reader.ReadString(wide, sizeof wide, 6));
    EXPECT_STREQ(wide, "efghx");
    EXPECT_EQ(reader.Position(), 10u);
    // Filled beforehand to show that a failed read empties the buffer, so no old text can be
    // mistaken for data.
    char cut[4] = {'q', 'q', 'q', 'q'};
    EXPECT_FALSE(reader.ReadString(cut));  // two bytes left for a four-byte field
    EXPECT_STREQ(cut, "");
    EXPECT_EQ(reader.Position(), 10u);
}

TEST(ByteReader, TakeHandsOutTheBytesInPlace) {
    const Bytes bytes = {1, 2, 3};
    // The second argument is the starting offset, so the first Take begins at byte 1.
    qzByteReader reader(bytes, 1);
    const uint8_t* p = reader.Take(2);
    ASSERT_EQ(p, bytes.data() + 1);
    // Taking nothing at the very end is a success and gives the end pointer, not null. Null is
    // thus left to mean failure, as in the next line.
    EXPECT_EQ(reader.Take(0), bytes.data() + 3);
    EXPECT_EQ(reader.Take(1), nullptr);
    // A start past the end is held at the end.
    EXPECT_EQ(qzByteReader(bytes, 10).Remaining(), 0u);
}

class FileReport : public testing::Test {
protected:
    // The sink holds this fixture's address, so TearDown has to remove it before the fixture is
    // destroyed.
    void SetUp() override {
        plat::SetLogLineSink([this](std::string_view line) { lines_.emplace_back(line); });
    }
    void TearDown() override { plat::SetLogLineSink(nullptr); }
    std::vector<std::string> lines_;
};

TEST_F(FileReport, NamesThePathTheOffsetAndWhatWasWrong) {
    // 32 zero bytes; the count goes into the last four, so nothing is left after it is read. Bytes
    // 00 09 3D 00 are 0x003D0900, which is 4000000.
    const Bytes bytes(0x20, 0);
    std::vector<uint8_t> file(bytes);
    file[0x1c] = 0x00;
    file[0x1d] = 0x09;
    file[0x1e] = 0x3D;  // 4000000
    qzByteReader reader(file);
    reader.SetPath("models/m001.3dc");
    reader.Skip(0x1c);
    int32_t count = 0;
    ASSERT_TRUE(reader.ReadI32(count));
    ASSERT_EQ(count, 4000000);
    EXPECT_FALSE(reader.Holds(count, 1, "vertex count"));
    qzReportFileProblem(reader);
    qzReportMissingFile("models/m002.3dc");
    // No read has failed here, so there is no recorded sentence. The report falls back to a
    // general one with the current position, 0x10, and takes the path from its argument because
    // the reader was given none.
    qzByteReader unmarked(bytes);
    unmarked.Skip(0x10);
    qzReportFileProblem("world/a.obj", unmarked);
    EXPECT_EQ(lines_, (std::vector<std::string>{
                          "models/m001.3dc: vertex count 4000000 at offset 0x1c exceeds the 0 "
                          "bytes left",
                          "models/m002.3dc: the file is missing",
                          "world/a.obj: the data at offset 0x10 is not valid"}));
}

// With no sink set, the formatted line goes to standard error and the newline is added by the
// logger, not by the caller.
TEST(LogLine, GoesToStandardErrorByDefault) {
    testing::internal::CaptureStderr();
    plat::LogLinef("video: %s %d", "mode", 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "video: mode 3\n");
}

}  // namespace
