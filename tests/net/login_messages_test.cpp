// The decoders of the connection, login and character-selection messages: the fields each hands
// to the handler, the lists and their capacities, and the receive-cipher changes made before the
// handler runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/cipher/packet_cipher.h"
#include "net/login_records.h"
#include "tests/net/net_test_support.h"
#include "tests/support/hex.h"
#include "tools/writers/packet_writer.h"

using velmor::test::CipherFlags;
using velmor::test::DispatchMessage;
using velmor::test::PacketWriter;
using velmor::test::ToHex;

namespace {

// Sends hand-built message bodies through the dispatch and compares the text lines a recording
// handler produces. A test builds the fields with PacketWriter, Receive clears the old lines and
// dispatches, and the handler's overrides turn decoded values into lines or keep copies of larger
// records for closer checks. Reports of short or rejected messages land in the same list, so
// comparing whole lists also shows that nothing else happened. The cipher state is shared with the
// decoders, so the fixture resets it around a test. Fixed-width text is cut at its first zero byte
// or at its full width, so an unterminated name is not read past its end.
std::string Str(const char* text, size_t width) {
    return std::string(text, strnlen(text, width));
}

// Records the calls of this group's operations as short lines.
class LoginHandler : public velmor::test::RecordingHandler {
public:
    // Copies of the last message of their kind, for checks too long for a line. Receive does not
    // clear them, so after a rejected message they still hold the previous one.
    CHAR_SLOT_MSG slot;
    CHAR_DETAIL_MSG detail;
    std::vector<CHAR_LIST_ENTRY> list;
    MSG_0108 msg0108;
    SERVER_LIST_MSG servers;

    void OnPacket_0101(const CHAR_SLOT_MSG& m) override {
        slot = m;
        Add("0101 " + std::to_string(m.value1) + " " + std::to_string(m.value2));
    }
    void OnPacket_0103(uint8_t a, uint32_t b) override { Add(Two("0103", a, b)); }
    void OnPacket_0104(uint8_t a, uint32_t b) override { Add(Two("0104", a, b)); }
    void OnPacket_0105(const CHAR_DETAIL_MSG& m) override {
        detail = m;
        Add("0105 " + Str(m.guildName, 25));
    }
    void OnPacket_0106(uint8_t count, const CHAR_LIST_ENTRY* entries) override {
        // Copied so that the test can look at the entries after the dispatch has returned; a count
        // of 0 leaves the list empty.
        list.assign(entries, entries + count);
        Add("0106 " + std::to_string(count));
    }
    // The flags are read inside the call, so the line shows the cipher state as the handler meets
    // it, not as it stands after the dispatch.
    void OnPacket_0107() override { Add("0107 flags " + CipherFlags()); }
    void OnPacket_0108(const MSG_0108& m) override {
        msg0108 = m;
        Add("0108 " + std::to_string(m.value1) + " " + std::to_string(m.count));
    }
    void OnPacket_0109(uint8_t a, uint8_t b) override { Add(Two("0109", a, b)); }
    void OnPacket_010A(uint8_t count, const uint8_t* e) override {
        // The entries come as one flat run of 11 bytes each, so a count of 1 prints 22 hex digits.
        Add("010A " + std::to_string(count) + " " + ToHex(e, 11u * count));
    }
    void OnPacket_010B(uint8_t count, const uint8_t* e) override {
        Add("010B " + std::to_string(count) + " " + ToHex(e, 9u * count) + " flags " +
            CipherFlags());
    }
    void OnPacket_010F(uint8_t a, uint32_t b) override { Add(Two("010F", a, b)); }
    void OnPacket_0111(uint32_t value) override {
        // The new keys are in place when the handler hears of them.
        uint8_t probe[4] = {};
        // Applying the stream to zero bytes leaves the key stream itself in the probe, which makes
        // the key and counter visible. It also moves the send stream on by four bytes, so a second
        // probe would differ.
        PacketCipher_AesStream(PacketCipher().m_AesSend, probe, probe, sizeof probe);
        Add("0111 " + std::to_string(value) + " flags " + CipherFlags() + " send " +
            ToHex(probe, 4));
    }
    void OnPacket_0112(uint32_t a, uint16_t b) override { Add(Two("0112", a, b)); }
    void OnPacket_0116(const uint16_t* v) override {
        // Of the 21 values just the first and the last are printed; a shift in the reading would
        // change one of them.
        Add("0116 " + std::to_string(v[0]) + ".." + std::to_string(v[20]));
    }
    void OnPacket_0117(uint32_t a, const char* name) override {
        Add("0117 " + std::to_string(a) + " " + Str(name, 21));
    }
    void OnPacket_0120(const uint8_t* v) override { Add("0120 " + ToHex(v, 6)); }
    // Both byte fields are shown by their first two bytes and their last, at index 63 and 127.
    // This pins their full widths of 64 and 128 whatever the lengths le and ln say.
    void OnPacket_A101(uint8_t choice, uint8_t le, uint8_t ln, const uint8_t* e,
                       const uint8_t* n) override {
        Add("A101 " + std::to_string(choice) + " " + std::to_string(le) + " " + std::to_string(ln) +
            " " + ToHex(e, 2) + ".." + ToHex(e + 63, 1) + " " + ToHex(n, 2) + ".." +
            ToHex(n + 127, 1));
    }
    void OnPacket_A102(const LOGIN_REPLY_MSG& m) override { Add("A102 " + Reply(m)); }
    void OnPacket_A104(const uint8_t* text, uint8_t count, const uint16_t* v) override {
        std::string line =
            "A104 " + Str(reinterpret_cast<const char*>(text), 15) + " " + std::to_string(count);
        for (uint8_t i = 0; i < count; ++i) {
            line += " " + std::to_string(v[i]);
        }
        Add(line);
    }
    void OnPacket_A108(uint8_t a, uint8_t b) override { Add(Two("A108", a, b)); }
    void OnPacket_A109(const LOGIN_REPLY_MSG& m) override { Add("A109 " + Reply(m)); }
    void OnPacket_A201(const SERVER_LIST_MSG& m) override {
        servers = m;
        Add("A201 " + std::to_string(m.count));
    }
    void OnPacket_A202(uint8_t result, const uint8_t* address) override {
        Add("A202 " + std::to_string(result) + " " + std::to_string(address[0]) + "." +
            std::to_string(address[1]) + "." + std::to_string(address[2]) + "." +
            std::to_string(address[3]));
    }
    void OnPacket_A301(const GAME_ENTRY_REPLY_MSG& m) override {
        Add("A301 " + std::to_string(m.result) + " " + std::to_string(m.cipherMode) + " " +
            ToHex(m.tableValue, 16));
    }
    void OnPacket_A303(uint16_t length, const uint8_t* bytes) override {
        Add("A303 " + std::to_string(length) + " " + ToHex(bytes, length));
    }

private:
    // Taking 32-bit parameters widens the 8-bit and 16-bit fields, so one helper serves the
    // operations with two numbers.
    static std::string Two(const char* op, uint32_t a, uint32_t b) {
        return std::string(op) + " " + std::to_string(a) + " " + std::to_string(b);
    }
    static std::string Reply(const LOGIN_REPLY_MSG& m) {
        return std::to_string(m.result) + " " + std::to_string(m.accountId) + " " +
               std::to_string(m.authLevel) + " " + ToHex(m.sessionValue, 16);
    }
};

class LoginMessagesTest : public ::testing::Test {
protected:
    // The cipher is one object for the whole process. Without a reset before and after, flags or
    // keys set by one test would reach the next.
    void SetUp() override { PacketCipher_Reset(); }
    void TearDown() override { PacketCipher_Reset(); }

    // Dispatches one message (opcode and fields) and gives the handler's lines.
    std::vector<std::string> Receive(uint16_t opcode, const std::vector<uint8_t>& fields) {
        // Leaves just the lines of this message, so one test can receive several in turn.
        handler.calls.clear();
        DispatchMessage(handler, opcode, fields);
        return handler.calls;
    }

    LoginHandler handler;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(LoginMessagesTest, FixedLayoutsReachTheirOperation) {
    const std::string session = "000102030405060708090a0b0c0d0e0f";
    struct Case {
        uint16_t opcode;
        std::vector<uint8_t> fields;
        std::string line;
    };
    // Values are picked to expose a wrong width or order: 70000 does not fit 16 bits and would
    // read as 4464 if cut, and 65535 is the largest 16-bit value. Bodies hold exactly the fields,
    // so a decoder that read further would add an underflow line.
    const Case cases[] = {
        {0x0103, PacketWriter().U8(1).U32(70000).Data(), "0103 1 70000"},
        {0x0104, PacketWriter().U8(0).U32(5).Data(), "0104 0 5"},
        {0x010F, PacketWriter().U8(2).U32(9).Data(), "010F 2 9"},
        {0x0109, PacketWriter().U8(1).U8(3).Data(), "0109 1 3"},
        {0xA108, PacketWriter().U8(0).U8(7).Data(), "A108 0 7"},
        {0x0112, PacketWriter().U32(123456).U16(65535).Data(), "0112 123456 65535"},
        {0x0117, PacketWriter().U32(4).Text("Riven", 21).Data(), "0117 4 Riven"},
        {0x0120, PacketWriter().U8(1).U8(2).U8(3).U8(4).U8(5).U8(6).Data(), "0120 010203040506"},
        {0xA102, PacketWriter().U8(1).U32(4242).U8(10).Bytes(velmor::test::FromHex(session)).Data(),
         "A102 1 4242 10 " + session},
        {0xA109, PacketWriter().U8(0).U32(7).U8(11).Zeros(16).Data(),
         "A109 0 7 11 " + std::string(32, '0')},
        {0xA202, PacketWriter().U8(0).U8(127).U8(0).U8(0).U8(9).Data(), "A202 0 127.0.0.9"},
        {0xA301, PacketWriter().U8(0).U8(2).Bytes(velmor::test::FromHex(session)).Data(),
         "A301 0 2 " + session},
        {0xA303, PacketWriter().U16(3).U8(0xAA).U8(0xBB).U8(0xCC).Data(), "A303 3 aabbcc"},
        {0xA104, PacketWriter().Text("step", 15).U8(3).U16(1).U16(2).U16(300).Data(),
         "A104 step 3 1 2 300"},
        {0x010A, PacketWriter().U8(1).Bytes(std::string(11, 'k')).Data(),
         "010A 1 6b6b6b6b6b6b6b6b6b6b6b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Receive(c.opcode, c.fields), Lines{c.line}) << velmor::test::Hex4(c.opcode);
    }

    PacketWriter values;
    for (uint16_t i = 1; i <= 21; ++i) {
        values.U16(static_cast<uint16_t>(i * 100));
    }
    EXPECT_EQ(Receive(0x0116, values.Data()), Lines{"0116 100..2100"});

    PacketWriter key;
    // After the three numbers come 64 bytes (01 00, 61 zeros, EE) and then 128 bytes (C5 A1, 125
    // zeros, 9F). The first length is 3, yet the whole 64-byte field is read, or the second one
    // would not begin with C5 A1.
    key.U8(1).U8(3).U8(128).U8(0x01).U8(0x00).Zeros(61).U8(0xEE).U8(0xC5).U8(0xA1).Zeros(125).U8(
        0x9F);
    EXPECT_EQ(Receive(0xA101, key.Data()), Lines{"A101 1 3 128 0100..ee c5a1..9f"});
}

TEST_F(LoginMessagesTest, CharacterSlotReadsOnlyWhatItsFieldsSay) {
    // An empty slot: whatever follows is not part of it.
    EXPECT_EQ(Receive(0x0101, PacketWriter().U8(2).U32(0).U32(77).Zeros(40).Data()),
              Lines{"0101 2 0"});
    // The 77 sent after the zero second value must not arrive here: that zero ends the reading,
    // and the later fields stay zero.
    EXPECT_EQ(handler.slot.value3, 0u);
    EXPECT_EQ(handler.slot.block24[0], 0);

    // Builds a filled slot. Numbers count up within a run and blocks are filled with their own
    // number in hex, so a field read from the wrong place shows a foreign value.
    auto slot = [](uint8_t flag) {
        PacketWriter w;
        w.U8(1).U32(900).U32(901).U16(902);
        for (int i = 0; i < 7; ++i) {
            w.U8(static_cast<uint8_t>(10 + i));
        }
        for (int i = 0; i < 10; ++i) {
            w.U16(static_cast<uint16_t>(1000 + i));
        }
        w.Zeros(7).U8(flag).Zeros(9);  // block 22, byte 7 decides on block 26
        w.Bytes(std::string(17, '\x23')).Bytes(std::string(540, '\x24')).Text("Aldra", 21);
        w.Bytes(std::string(24, '\x26'));
        return w.Data();
    };
    EXPECT_EQ(Receive(0x0101, slot(1)), Lines{"0101 1 900"});
    const CHAR_SLOT_MSG& m = handler.slot;
    EXPECT_EQ(m.value3, 901u);
    EXPECT_EQ(m.value4, 902u);
    // The seventh byte is 10 + 6 = 16, and below, the tenth 16-bit value is 1000 + 9 = 1009.
    EXPECT_EQ(m.values5to11[6], 16);
    EXPECT_EQ(m.values12to21[9], 1009);
    EXPECT_EQ(m.block23[16], 0x23);
    EXPECT_EQ(m.block24[539], 0x24);
    EXPECT_EQ(Str(m.name, 21), "Aldra");
    EXPECT_EQ(m.block26[23], 0x26);

    // The body still carries the 24 bytes of 0x26, so a zero here means that the flag kept them
    // from being read, not that they were absent.
    EXPECT_EQ(Receive(0x0101, slot(0)), Lines{"0101 1 900"});
    EXPECT_EQ(handler.slot.block26[0], 0) << "block 26 is read only when block 22 says so";
}

TEST_F(LoginMessagesTest, CharacterListAndItsCapacity) {
    auto entry = [](PacketWriter& w, uint8_t n, const char* name) {
        w.U8(n).U8(2).U8(3).U8(4).U16(500).U32(1).U32(2).U32(3).U32(4).U32(5).U32(6).U8(7);
        w.Text(name, 21).U8(8).U16(9).U32(10).U32(11).U32(12).U32(13).U32(14);
        // The 27 bytes are three sub-entries of nine, numbered from n * 100. Entry 2 gives 200 to
        // 226, which fits a byte; an entry number of 3 would wrap around.
        for (uint8_t s = 0; s < 27; ++s) {
            w.U8(static_cast<uint8_t>(n * 100 + s));
        }
    };
    PacketWriter two;
    two.U8(2);
    entry(two, 1, "First");
    entry(two, 2, "Second");
    EXPECT_EQ(Receive(0x0106, two.Data()), Lines{"0106 2"});
    ASSERT_EQ(handler.list.size(), 2u);
    const CHAR_LIST_ENTRY& e = handler.list[1];
    EXPECT_EQ(e.values1to4[0], 2);
    EXPECT_EQ(e.value5, 500);
    EXPECT_EQ(e.values6to11[5], 6u);
    EXPECT_EQ(e.value12, 7);
    EXPECT_EQ(Str(e.name, 21), "Second");
    EXPECT_EQ(e.value14, 8);
    EXPECT_EQ(e.value15, 9);
    EXPECT_EQ(e.values16to20[4], 14u);
    EXPECT_EQ(e.subEntries[0][0], 200);
    // Sub-entry 2, byte 8 is byte 2 * 9 + 8 = 26 of the run, hence 200 + 26 = 226, the last byte
    // of the message.
    EXPECT_EQ(e.subEntries[2][8], 226);

    // A count of 144 is taken (144 entries are more than one frame holds: the missing ones read
    // as zeros); 145 is more than the client holds: dropped with one report.
    EXPECT_EQ(Receive(0x0106, PacketWriter().U8(144).Data()),
              (Lines{"underflow 0106", "0106 144", "underflow cleared"}));
    EXPECT_EQ(Receive(0x0106, PacketWriter().U8(145).Data()), Lines{"rejected 145 over 144"});
}

TEST_F(LoginMessagesTest, ServerListAndItsCapacity) {
    PacketWriter list;
    list.U8(2);
    list.U8(1).U8(0).U16(120).U16(3000).Text("Alpha", 32);
    list.U8(2).U8(1).U16(7).U16(500).Text("Beta", 32);
    EXPECT_EQ(Receive(0xA201, list.Data()), Lines{"A201 2"});
    EXPECT_EQ(handler.servers.records[1][0], 2);
    // A record stays raw bytes: two single bytes and two 16-bit values take 6, so the 32-byte name
    // starts at offset 6 and the record is 38 long.
    EXPECT_EQ(Str(reinterpret_cast<const char*>(handler.servers.records[1] + 6), 32), "Beta");

    PacketWriter full;
    // The largest accepted list, with its 48 * 38 = 1824 bytes present. The list of 49 below is
    // complete too, so it is refused for its count and not for missing data.
    full.U8(48).Zeros(48 * 38);
    EXPECT_EQ(Receive(0xA201, full.Data()), Lines{"A201 48"});
    EXPECT_EQ(Receive(0xA201, PacketWriter().U8(49).Zeros(49 * 38).Data()),
              Lines{"rejected 49 over 48"});
}

TEST_F(LoginMessagesTest, List0108AndDetail0105) {
    PacketWriter w;
    w.U16(77).U8(2).U16(1).U8(2).U8(3).U32(4).U16(5).U8(6).U8(7).U32(8);
    EXPECT_EQ(Receive(0x0108, w.Data()), Lines{"0108 77 2"});
    // An entry takes 2 + 1 + 1 + 4 = 8 bytes. The second one starts at the 5, so its first value
    // is 5 and its fourth is 8.
    EXPECT_EQ(handler.msg0108.entries[1].value1, 5);
    EXPECT_EQ(handler.msg0108.entries[1].value4, 8u);

    PacketWriter d;
    // Each number sent equals its field's position, so a skipped or doubled field shifts the later
    // ones visibly. The loop sends 10 to 20, which puts 20 at index 10.
    d.U32(1).U32(2).U32(3).U16(4).U16(5).U32(6).U32(7).U32(8).U16(9);
    for (uint32_t i = 10; i <= 20; ++i) {
        d.U32(i);
    }
    d.U8(21).U32(22).Text("Wardens of Ash", 25);
    EXPECT_EQ(Receive(0x0105, d.Data()), Lines{"0105 Wardens of Ash"});
    EXPECT_EQ(handler.detail.values10to20[10], 20u);
    EXPECT_EQ(handler.detail.value21, 21);
    EXPECT_EQ(handler.detail.value22, 22u);
}

TEST_F(LoginMessagesTest, ShortMessageGivesZerosAndOneReport) {
    // One byte is left for the 32-bit field. It is kept as the lowest byte and the missing three
    // read as zero, giving 0x22 = 34. The handler still runs, between the report and its clearing.
    EXPECT_EQ(Receive(0x0103, PacketWriter().U8(1).U8(0x22).Data()),
              (Lines{"underflow 0103", "0103 1 34", "underflow cleared"}));
    EXPECT_EQ(Receive(0xA301, {}),
              (Lines{"underflow A301", "A301 0 0 " + std::string(32, '0'), "underflow cleared"}));
}

TEST_F(LoginMessagesTest, ReceiveCipherChangesComeBeforeTheHandler) {
    struct Case {
        const char* what;
        int mode;
        const char* before;
        uint16_t opcode;
        const char* line;
    };
    // The letters stand for send cipher, receive stream and receive table, with a dash for off.
    // With 010B, mode 3 changes nothing, mode 2 adds the table and mode 1 stops the stream. With
    // 0107, mode 0 stops both receive steps, while mode 2 turns the stream on and the table off.
    // The send cipher stays on throughout.
    const Case cases[] = {
        {"quick-slot message, mode 3", 3, "SR-", 0x010B, "010B 1 090909090909090909 flags SR-"},
        {"quick-slot message, mode 2", 2, "SR-", 0x010B, "010B 1 090909090909090909 flags SRT"},
        {"quick-slot message, mode 1", 1, "SR-", 0x010B, "010B 1 090909090909090909 flags S--"},
        {"back to character select, mode 0", 0, "SRT", 0x0107, "0107 flags S--"},
        {"back to character select, mode 2", 2, "S-T", 0x0107, "0107 flags SR-"},
    };
    for (const Case& c : cases) {
        // The fixture resets once per test, not per case, so the loop clears what the previous
        // case left before setting its own start.
        PacketCipher_Reset();
        PacketCipher().m_CipherMode = c.mode;
        PacketCipher().m_SendCipher = c.before[0] == 'S';
        PacketCipher().m_ReceiveStream = c.before[1] == 'R';
        PacketCipher().m_ReceiveTable = c.before[2] == 'T';
        const auto fields = c.opcode == 0x010B
                                ? PacketWriter().U8(1).Bytes(std::string(9, '\x09')).Data()
                                : std::vector<uint8_t>{};
        EXPECT_EQ(Receive(c.opcode, fields), Lines{c.line}) << c.what;
    }
}

TEST_F(LoginMessagesTest, NewStreamKeysAreInPlaceBeforeTheHandler) {
    const auto record =
        velmor::test::FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    AesStreamState expected;
    // The 32-byte record holds the key first and the counter from byte 16. An independent stream
    // set up this way gives the bytes the handler's probe must match.
    expected.SetKey(record.data());
    expected.SetCounter(record.data() + 16);
    uint8_t probe[4] = {};
    expected.Apply(probe, probe, sizeof probe);

    // The probe runs inside the handler, so equal bytes mean that the send stream had the new key
    // and an unused counter by then. The flags must already show send and receive stream on and
    // the table off.
    EXPECT_EQ(Receive(0x0111, PacketWriter().U32(6).Bytes(record).Data()),
              Lines{"0111 6 flags SR- send " + ToHex(probe, 4)});
}
