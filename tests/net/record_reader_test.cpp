// The record reader: members in declaration order, each with the read its kind of field takes,
// the same from a whole stretch as from a packet cut anywhere.

#include "net/decoders/record_decoders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "net/packet_reader.h"
#include "tools/writers/packet_writer.h"

namespace velmor::test {
namespace {

struct Inner {
    uint8_t a = 0;
    uint32_t b = 0;
    bool operator==(const Inner&) const = default;
};

struct Sample {
    uint16_t value1 = 0;
    char text[5] = {};  // 4 bytes on the wire
    uint32_t values[2] = {};
    uint8_t table[2][3] = {};
    Inner inners[2];
    float f = 0;
    bool operator==(const Sample&) const = default;
};

constexpr uint32_t kSampleBytes = 2 + 4 + 8 + 6 + 10 + 4;

// The reads the decoders make field by field, the reference for the record reader.
void ReadByHand(CPacketReader& r, Sample& s) {
    s.value1 = r.ReadU16();
    ReadText(r, s.text);
    for (uint32_t& v : s.values) {
        v = r.ReadU32();
    }
    for (auto& row : s.table) {
        r.Read(sizeof row, row);
    }
    for (Inner& inner : s.inners) {
        inner.a = r.ReadU8();
        inner.b = r.ReadU32();
    }
    s.f = r.ReadF32();
}

std::vector<uint8_t> SampleBody() {
    return PacketWriter()
        .U16(0x0211)
        .U16(0xBEEF)
        .Bytes("WXYZ")
        .U32(0x01020304)
        .U32(0xA0B0C0D0)
        .Bytes(std::vector<uint8_t>{1, 2, 3, 4, 5, 6})
        .U8(7)
        .U32(0x11223344)
        .U8(8)
        .U32(0x55667788)
        .F32(1.5f)
        .Data();
}

// Notes how far the reads asked to go when the packet's underflow is first reported.
class UnderflowNote : public IBrenlowNet {
public:
    int reports = 0;
    uint32_t wanted = 0;
    void OnPacketUnderflow(const CPacketReader* reader) override {
        if (reader != nullptr) {
            ++reports;
            wanted = reader->ReadWanted();
        }
    }
};

TEST(RecordReaderTest, CountsEachArrayTableAndNestedRecordAsOneMemberAndTextsAsTheirField) {
    static_assert(record_fields::MemberCount<Inner>() == 2);
    static_assert(record_fields::MemberCount<Sample>() == 6);
    EXPECT_EQ(kWireBytes<Inner>, 5u);
    EXPECT_EQ(kWireBytes<Sample>, kSampleBytes);
    EXPECT_EQ(kWireBytes<char[22]>, 21u);
}

TEST(RecordReaderTest, WholeRecordIsReadInDeclarationOrderWithItsTextTerminated) {
    const std::vector<uint8_t> body = SampleBody();
    UnderflowNote handler;
    CPacketReader reader(body.data(), body.size(), &handler);
    reader.ReadU16();
    Sample s;
    std::memset(s.text, 'q', sizeof s.text);  // a stale last byte must not survive
    ReadRecord(reader, s);

    EXPECT_EQ(s.value1, 0xBEEF);
    EXPECT_STREQ(s.text, "WXYZ");
    EXPECT_EQ(s.values[0], 0x01020304u);
    EXPECT_EQ(s.values[1], 0xA0B0C0D0u);
    EXPECT_EQ(s.table[0][2], 3);
    EXPECT_EQ(s.table[1][0], 4);
    EXPECT_EQ(s.inners[0], (Inner{7, 0x11223344}));
    EXPECT_EQ(s.inners[1], (Inner{8, 0x55667788}));
    EXPECT_EQ(s.f, 1.5f);
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(handler.reports, 0);
}

TEST(RecordReaderTest, PacketCutAnywhereReadsAsTheFieldByFieldReads) {
    const std::vector<uint8_t> body = SampleBody();
    for (size_t cut = 2; cut <= body.size(); ++cut) {
        SCOPED_TRACE(cut);
        UnderflowNote byHand;
        Sample expected;
        {
            CPacketReader reader(body.data(), cut, &byHand);
            reader.ReadU16();
            ReadByHand(reader, expected);
        }
        UnderflowNote byRecord;
        Sample got;
        {
            CPacketReader reader(body.data(), cut, &byRecord);
            reader.ReadU16();
            ReadRecord(reader, got);
            EXPECT_EQ(reader.Remaining(), 0u);
        }
        EXPECT_EQ(got, expected);
        EXPECT_EQ(byRecord.reports, byHand.reports);
        // The report names the same first short read: tables row by row, arrays of wider values
        // value by value.
        EXPECT_EQ(byRecord.wanted, byHand.wanted);
    }
}

}  // namespace
}  // namespace velmor::test
