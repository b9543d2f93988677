/*
 * Feeds hand-built packets through the NetWorkTest fixture, or straight into a packet reader, and
 * checks the effect on g_GameData, on the hooks from GetStateHooks() and on a recording dump
 * sender. The underflow tests share the global g_mail, which RecordMail fills and the fixture
 * constructor empties. The cooldown tests set up skill rows and a fixed clock first, because the
 * expected durations and start ticks are worked out from them. The gem and login tests also send a
 * packet before installing their hook, so the handlers must cope with an empty one.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "corelibs/qzcommon/common.h"
#include "corelibs/qzcommon/crash_report.h"
#include "corelibs/qzcommon/system.h"
#include "state/date_time.h"
#include "tests/state/net_work_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

namespace {

using velmor::test::NetWorkTest;
using velmor::test::PacketWriter;

// What the report sender was handed.
struct MailCall {
    int calls = 0;
    std::string subject, message;
};
// Global because the sender callbacks are plain C functions and none of their parameters carries
// the running test.
MailCall g_mail;

// Returns 0 and records nothing, so a report that takes this slot leaves g_mail untouched.
extern "C" uint8_t NoSend(const char*, const char*, uint64_t, const char*, const char* const*,
                          size_t, const char*, const char*, const char*, const char*, const char*,
                          uint32_t) {
    return 0;
}
extern "C" uint8_t RecordMail(const char*, const char*, uint64_t, const char*, const char* const*,
                              size_t, const char*, const char*, const char*, const char* subject,
                              const char* message, uint32_t) {
    ++g_mail.calls;
    // Copied into strings, so the checks do not depend on how long the caller's buffers live.
    g_mail.subject = subject;
    g_mail.message = message;
    return 1;
}
// The fixture hands out this object's address, so it needs static lifetime.
const qzDumpSender kSender{&NoSend, &RecordMail};

class UnderflowReportTest : public NetWorkTest {
protected:
    UnderflowReportTest() {
        qzResetCommonForTest();
        m_dir.Write("game/app", "program");
        qzSystem::SetModuleFileNameForTest(m_dir / "game/app");
        qzSetDumpSenderForTest(&kSender);
        g_mail = MailCall{};
    }
    // The global settings are undone in the body because m_dir, which holds the program file they
    // name, is destroyed only after the body ends.
    ~UnderflowReportTest() override {
        qzSetDumpSenderForTest(nullptr);
        qzResetCommonForTest();
        qzSystem::SetModuleFileNameForTest("");
    }

    // A 6-byte 0x050A packet read as if it held 8.
    void ReadShortTwice(CPacketReader& reader) {
        reader.ReadU16();
        reader.ReadU32();
        // Two and four bytes are used up by now, the whole packet, so this read is the first to
        // run past the end and the next one is the second.
        reader.ReadU16();
        reader.ReadU32();
        m_net.OnPacketUnderflow(&reader);  // the same packet again
    }

    velmor::test::TempDir m_dir;
    // Must stay below m_dir: it is initialized from m_dir.Path(), and members are destroyed in
    // reverse order, so it ends before the directory object does.
    velmor::test::ScopedWorkingDirectory m_cwd{m_dir.Path()};
    const std::vector<uint8_t> m_packet = PacketWriter().U16(0x050A).U32(7).Data();
};

TEST_F(UnderflowReportTest, OnePacketIsReportedOnceToTheMailReport) {
    SetDumpReportMail("PC1_bob", "smtp.x", "a@x", "subject", "message");
    {
        CPacketReader reader(m_packet.data(), m_packet.size(), &m_net);
        ReadShortTwice(reader);
    }
    // Two overrunning reads and one direct notice for the same packet must end in a single mail.
    ASSERT_EQ(g_mail.calls, 1);
    EXPECT_EQ(g_mail.subject, "Velmor Error Report-Packet Error");
    // Read 8 is 2 + 4 + 2, the total at the first overrun; a text written at the second would say
    // 12.
    EXPECT_EQ(g_mail.message,
              "Error Report : Packet Underflow. Protocol : 0x050A Size : 6 Read 8 \r\n\r\n"
              "ExceptionInfo NULL");

    // The packet went away (the reader said so with a null reader): the next one reports again,
    // even where it reuses the same memory.
    CPacketReader again(m_packet.data(), m_packet.size(), &m_net);
    ReadShortTwice(again);
    EXPECT_EQ(g_mail.calls, 2);
}

TEST_F(UnderflowReportTest, OtherReportModesDropTheText) {
    SetDumpReportUpload("PC1_bob", "10.0.0.1", "acc", "pw", "dir");
    CPacketReader reader(m_packet.data(), m_packet.size(), &m_net);
    ReadShortTwice(reader);
    // Only RecordMail counts calls, so 0 shows that the mail callback was not used, not whether
    // NoSend was.
    EXPECT_EQ(g_mail.calls, 0);
}

TEST(UnpackDateTimeTest, FieldsComeFromTheirBits) {
    struct Case {
        uint32_t packed;
        plat::CalendarTime want;
    };
    // Bits 26-31 hold the year since 2000, 22-25 the month, 17-21 the day, 12-16 the hour, 6-11
    // the minute and 0-5 the second. For 2024 the top six bits hold 24.
    const auto pack = [](uint32_t y, uint32_t mo, uint32_t d, uint32_t h, uint32_t mi, uint32_t s) {
        return (y - 2000) << 26 | mo << 22 | d << 17 | h << 12 | mi << 6 | s;
    };
    // With all bits set each field reaches its widest value, such as 2000 + 63 and month 15, so
    // the unpacking must not clamp or reject impossible dates.
    for (const Case& c : {Case{pack(2024, 2, 29, 23, 59, 58), {2024, 2, 0, 29, 23, 59, 58, 0}},
                          Case{0, {2000, 0, 0, 0, 0, 0, 0, 0}},
                          Case{0xFFFFFFFFu, {2063, 15, 0, 31, 31, 63, 63, 0}}}) {
        plat::CalendarTime out;
        // The packed value has no bits for these two fields; the junk shows that UnpackDateTime
        // writes 0 there instead of leaving them alone.
        out.dayOfWeek = 5;
        out.millisecond = 7;
        UnpackDateTime(c.packed, out);
        EXPECT_EQ(out, c.want) << c.packed;
    }
}

class FallbackMessagesTest : public NetWorkTest {};

TEST_F(FallbackMessagesTest, ServerTimeSetsBothOffsetsAndEventTimeOnlyOne) {
    // Local time two hours ahead of UTC; now is 2024-03-01 10:00:00 local.
    m_clock.SetUtcOffsetSeconds(7200);
    // 08:00 UTC plus 7200 seconds is 10:00 local, so the packet's 10:30 is 1800 seconds ahead.
    m_clock.SetUnixTimeMs((plat::DaysFromCivil(2024, 3, 1) * 86400 + 8 * 3600) * 1000);
    const uint32_t tenThirty = (24u << 26) | (3u << 22) | (1u << 17) | (10u << 12) | (30u << 6);
    Receive(0x0114, PacketWriter().U32(tenThirty).Data());
    EXPECT_EQ(g_GameData.m_ServerTimeOffset, 1800);
    EXPECT_EQ(g_GameData.m_EventTimeOffset, 1800);
    EXPECT_EQ(g_GameData.m_ServerTime.hour, 10);
    EXPECT_EQ(g_GameData.m_ServerTime.minute, 30);

    const uint32_t nineOClock = (24u << 26) | (3u << 22) | (1u << 17) | (9u << 12);
    Receive(0x0115, PacketWriter().U32(nineOClock).Data());
    // 09:00 is an hour behind the local 10:00, hence -3600, while the values set by 0x0114 stay.
    EXPECT_EQ(g_GameData.m_EventTimeOffset, -3600);
    EXPECT_EQ(g_GameData.m_ServerTimeOffset, 1800);
    EXPECT_EQ(g_GameData.m_ServerTime.minute, 30);
}

class CooldownTest : public NetWorkTest {
protected:
    CooldownTest() {
        // Id 2 is in both tables with different levels, so a lookup in the wrong one shows. The
        // resettime column counts seconds: 5 becomes a duration of 5000.
        Build()
            .SkillRows({{{"id", 1}, {"skilllevel", 1}, {"resettime", 5}},
                        {{"id", 2}, {"skilllevel", 3}, {"type", 150}, {"resettime", 9}},
                        {{"id", 4}, {"skilllevel", 1}, {"toggletype", 1}, {"resettime", 7}}})
            .NpcSkillRows({{{"id", 3}, {"skilllevel", 1}, {"toggletype", 1}, {"resettime", 4}},
                           {{"id", 2}, {"skilllevel", 1}, {"resettime", 2}}});
        m_clock.SetMilliseconds(5000);
    }

    static std::vector<uint8_t> Owner(uint8_t kind, uint32_t id) {
        return PacketWriter().U8(kind).U32(id).Data();
    }
    void List(std::vector<std::tuple<uint16_t, uint8_t, uint32_t>> entries, uint32_t owner = 42) {
        PacketWriter w;
        // The entry count is cut to one byte, so a list may hold at most 255 entries. This packet
        // also sets the owner that Started and Ended must match.
        w.U8(1).U32(owner).U8(static_cast<uint8_t>(entries.size()));
        for (const auto& [id, level, seconds] : entries) {
            w.U16(id).U8(level).U32(seconds);
        }
        Receive(0x030B, w.Data());
    }
    void Started(uint16_t id, uint8_t level, uint32_t owner = 42) {
        Receive(0x030C, PacketWriter().U8(1).U32(owner).U16(id).U8(level).Data());
    }
    void Ended(uint16_t id, uint8_t level, uint32_t owner = 42) {
        Receive(0x030D, PacketWriter().U8(1).U32(owner).U16(id).U8(level).Data());
    }
    static std::vector<std::tuple<uint16_t, uint8_t, uint32_t, uint32_t, uint32_t>> Entries() {
        std::vector<std::tuple<uint16_t, uint8_t, uint32_t, uint32_t, uint32_t>> out;
        for (const SKILL_COOLDOWN& c : g_GameData.m_SkillCooldowns) {
            out.emplace_back(c.skillId, c.level, c.durationMs, c.startTick, c.flag);
        }
        return out;
    }
    using Row = std::tuple<uint16_t, uint8_t, uint32_t, uint32_t, uint32_t>;
};

TEST_F(CooldownTest, TheListSkipsKind150AndLooksLevel100UpInTheSecondTable) {
    // A leftover entry that is missing from the expected rows: a list packet replaces the old
    // list.
    g_GameData.m_SkillCooldowns.push_back({9, 9, 9, 9, 9});
    // Skill 2 level 3 has kind 150; at level 100 it is the second table's skill 2 level 1, but
    // the kind test still asks the first table at level 100, where it does not exist.
    List({{1, 1, 10}, {2, 3, 20}, {3, 100, 30}, {2, 100, 40}, {8, 1, 50}});
    EXPECT_EQ(g_GameData.m_CooldownOwnerKind, 1);
    EXPECT_EQ(g_GameData.m_CooldownOwnerId, 42u);
    // Seconds become milliseconds and each start is the clock's 5000. The last value is 1 only for
    // skill 3, whose row has toggletype 1; skill 8 is in neither table and is still listed.
    EXPECT_EQ(Entries(), (std::vector<Row>{{1, 1, 10000, 5000, 0},
                                           {3, 100, 30000, 5000, 1},
                                           {2, 100, 40000, 5000, 0},
                                           {8, 1, 50000, 5000, 0}}));
}

TEST_F(CooldownTest, AStartedCooldownReplacesOnlyTheDurationOfAListedSkill) {
    List({{1, 1, 60}});
    m_clock.SetMilliseconds(9000);
    Started(1, 1);
    Started(4, 1);
    Started(2, 3);  // kind 150: not added
    Started(7, 1);  // unknown skill: nothing
    // Skill 1 goes from 60000 to its table's 5000 but keeps start 5000, although the clock is at
    // 9000. Skill 4 is new, so it gets 7000 and start 9000.
    EXPECT_EQ(Entries(), (std::vector<Row>{{1, 1, 5000, 5000, 0}, {4, 1, 7000, 9000, 1}}));

    Ended(1, 1);
    Ended(4, 2);  // another level
    EXPECT_EQ(Entries(), (std::vector<Row>{{4, 1, 7000, 9000, 1}}));
}

TEST_F(CooldownTest, AnotherOwnerChangesNothing) {
    List({{1, 1, 60}});
    Started(4, 1, 43);
    Ended(1, 1, 43);
    // The id is right but the kind is 2, so matching the id alone is not enough.
    Receive(0x030C, PacketWriter().U8(2).U32(42).U16(4).U8(1).Data());
    EXPECT_EQ(Entries(), (std::vector<Row>{{1, 1, 60000, 5000, 0}}));
}

TEST_F(FallbackMessagesTest, GemValuesAreTruncatedTowardZeroAndSaturated) {
    std::vector<std::pair<int32_t, uint32_t>> seen;
    const auto send = [&](uint16_t opcode, double value) {
        // The double travels as its raw 64 bits, so NaN arrives unchanged as well.
        Receive(opcode, PacketWriter().U8(9).U64(std::bit_cast<uint64_t>(value)).U32(77).Data());
    };
    send(0x0809, 12.9);  // no gem window: nothing to tell
    GetStateHooks().gemWindowValues = [&](int32_t v, uint32_t v2) { seen.emplace_back(v, v2); };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Casting NaN or an out-of-range double to an integer is undefined in C++, so the handler has
    // to sort these out before it converts.
    for (const double value : {12.9, -12.9, nan, 1e12, -1e12, 2147483647.5}) {
        send(0x0809, value);
    }
    send(0x080A, 3.99);
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, uint32_t>>{{12, 77},
                                                               {-12, 77},
                                                               {0, 77},
                                                               {2147483647, 77},
                                                               {-2147483647 - 1, 77},
                                                               {2147483647, 77},
                                                               {3, 77}}));
}

TEST_F(FallbackMessagesTest, ARefusedLoginHandsTheSecondFieldToTheLoginScreen) {
    std::vector<uint32_t> codes;
    Receive(0xA112, PacketWriter().U32(1).U32(5).Data());  // no login screen: nothing to tell
    GetStateHooks().loginRefused = [&](uint32_t code) { codes.push_back(code); };
    Receive(0xA112, PacketWriter().U32(1).U32(5).Data());
    Receive(0xA112,
            PacketWriter().U32(1).U16(0x0102).Data());  // cut: the code's missing bytes are 0
    EXPECT_EQ(codes, (std::vector<uint32_t>{5, 0x0102}));
}

TEST_F(FallbackMessagesTest, WithoutAHandlerObjectTheFallbacksMessagesAreDropped) {
    std::vector<uint32_t> codes;
    GetStateHooks().loginRefused = [&](uint32_t code) { codes.push_back(code); };
    g_GameData.m_ServerTimeOffset = 11;
    for (const uint16_t opcode : {uint16_t{0x0114}, uint16_t{0xA112}}) {
        // DispatchPacket is called directly, so the opcode is part of the data here and ReadU16
        // moves the reader past it.
        std::vector<uint8_t> packet = PacketWriter().U16(opcode).U32(1).U32(2).Data();
        CPacketReader reader(packet.data(), packet.size(), nullptr);
        DispatchPacket(reader, reader.ReadU16());
    }
    EXPECT_EQ(g_GameData.m_ServerTimeOffset, 11);
    EXPECT_TRUE(codes.empty());
}

}  // namespace
