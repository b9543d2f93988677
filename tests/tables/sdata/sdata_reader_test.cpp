/*
 * Opens enciphered tables from the test archive with CSDataReader and checks the deciphered body
 * or the reported problem. Opening depends on the data key and on a stored length that fits the
 * file, while the signature and the CRC play no part. A failed open leaves the body empty.
 */
#include "tables/sdata/sdata_reader.h"

#include <gtest/gtest.h>

#include "corelibs/qzcommon/enc.h"
#include "tests/tables/table_files.h"

namespace velmor::test {
namespace {

using SDataReaderTest = TableFilesTest;

const char kTablePath[] = "data/BinarySData/DBTest.SData";

TEST_F(SDataReaderTest, DeciphersTheStoredBody) {
    const Bytes body = WriteSDataBody({"a"}, {{5}, {6}});
    PutTable(kTablePath, body);
    CSDataReader reader;
    ASSERT_TRUE(reader.Open(kTablePath));
    // The body comes back padded with zeros to a whole block.
    Bytes expected = body;
    // This body has 155 bytes: 128 of header, 4 for the column count, 3 for the name, 4 for the
    // row count and 16 for two cells. (155 + 15) / 16 * 16 gives 160, so five zeros follow.
    expected.resize((body.size() + 15) / 16 * 16, 0);
    EXPECT_EQ(reader.Body(), expected);
}

TEST_F(SDataReaderTest, FailsForAMissingOrShortFile) {
    CSDataReader reader;
    EXPECT_FALSE(reader.Open(kTablePath));
    EXPECT_FALSE(reader.IsOpen());

    const Bytes file = EncipherDataFile(WriteSDataBody({"a"}, {{5}}));
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes oneTooMany = file;
    // The length of the stored bytes is at offset 48 of the 64-byte header, so the file holds
    // exactly its size less 64.
    PutLE32(oneTooMany, 48, static_cast<uint32_t>(file.size() - 64 + 1));
    Bytes huge = file;
    PutLE32(huge, 48, 0xFFFFFFF0);
    const Case cases[] = {
        {"shorter than its header", Bytes(file.begin(), file.begin() + 63)},
        {"stored length one past the file", oneTooMany},
        // Refused before anything of that size is allocated.
        {"stored length of 4 GiB", huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutFile(kTablePath, c.bytes);
        EXPECT_FALSE(reader.Open(kTablePath));
        EXPECT_TRUE(reader.Body().empty());
    }
    EXPECT_NE(Problems().find("stored bytes but the file holds"), std::string::npos);
}

TEST_F(SDataReaderTest, SaysTheKeyIsMissing) {
    PutTable(kTablePath, WriteSDataBody({"a"}, {{5}}));
    qzEnc::Default().ClearKey();
    CSDataReader reader;
    EXPECT_FALSE(reader.Open(kTablePath));
    // A missing key has its own message, so it is not mistaken for a damaged file.
    EXPECT_NE(Problems().find("data-file key is missing"), std::string::npos) << Problems();
}

TEST_F(SDataReaderTest, ChecksNeitherSignatureNorCrc) {
    // The file carries a signature other than the configured one. LoadKillStatus would take such a
    // file as plain, but this reader deciphers it all the same.
    Bytes file = EncipherDataFile(WriteSDataBody({"a"}, {{5}}), kTestDataKey,
                                  "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");
    PutLE32(file, 40, 0x12345678);
    PutFile(kTablePath, file);
    CSDataReader reader;
    EXPECT_TRUE(reader.Open(kTablePath));
}

}  // namespace
}  // namespace velmor::test
