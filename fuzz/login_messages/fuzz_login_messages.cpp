// Arbitrary frames for the decoders of the connection, login and character-selection messages.
// The first byte picks the message (and the cipher mode), the rest are its fields. The handler
// touches every byte it is given and answers the key message as the game does, so the key
// agreement sees arbitrary lengths and numbers too.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "net/brenlow_net.h"
#include "net/cipher/packet_cipher.h"
#include "net/login_records.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"
#include "tests/support/fuzz_seeds.h"
#include "tools/writers/packet_writer.h"

namespace {

// Each non-empty input becomes one message body, which is decrypted behind its opcode and
// dispatched to a handler that reads the memory the decoders pass on. The cipher state is global,
// so it is reset and set up from the first byte before anything is decrypted. The first byte also
// selects from this table, so reordering the entries changes what saved inputs mean.
const uint16_t kOpcodes[] = {0x0101, 0x0103, 0x0104, 0x0105, 0x0106, 0x0107, 0x0108, 0x0109, 0x010A,
                             0x010B, 0x010F, 0x0111, 0x0112, 0x0116, 0x0117, 0x0120, 0xA101, 0xA102,
                             0xA104, 0xA108, 0xA109, 0xA201, 0xA202, 0xA301, 0xA303};

// Being volatile, it keeps the summing loop in Touch from being optimised away, so a read past the
// end of the data still happens and a memory checker can notice it.
volatile uint32_t g_sink;

void Touch(const void* data, size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t sum = 0;
    for (size_t i = 0; i < length; ++i) {
        sum += p[i];
    }
    g_sink = g_sink + sum;
}

// Constant bytes in place of random ones make the key agreement repeatable: the same input gives
// the same answer on every run.
bool FixedRandom(void* out, size_t length) {
    std::memset(out, 0x5C, length);
    return true;
}

// The lengths passed to Touch state how much memory a decoder must have made readable. For counted
// lists that is the record size times the count, so 0x010A with a count of 3 reads 33 bytes, and a
// count of 0 reads nothing.
class FuzzHandler : public IBrenlowNet {
public:
    void OnPacket_0101(const CHAR_SLOT_MSG& m) override { Touch(&m, sizeof m); }
    void OnPacket_0105(const CHAR_DETAIL_MSG& m) override { Touch(&m, sizeof m); }
    void OnPacket_0106(uint8_t count, const CHAR_LIST_ENTRY* e) override {
        Touch(e, sizeof *e * count);
    }
    void OnPacket_0108(const MSG_0108& m) override {
        Touch(m.entries, sizeof m.entries[0] * m.count);
    }
    void OnPacket_010A(uint8_t count, const uint8_t* e) override { Touch(e, 11u * count); }
    void OnPacket_010B(uint8_t count, const uint8_t* e) override { Touch(e, 9u * count); }
    void OnPacket_0116(const uint16_t* v) override { Touch(v, 42); }
    void OnPacket_0117(uint32_t, const char* name) override { Touch(name, 21); }
    void OnPacket_0120(const uint8_t* v) override { Touch(v, 6); }
    void OnPacket_A101(uint8_t choice, uint8_t le, uint8_t ln, const uint8_t* e,
                       const uint8_t* n) override {
        uint8_t answer[kKeyAnswerBytes];
        uint8_t length = 0;
        // The message gives both lengths before both pointers, while the agreement takes each
        // pointer next to its length: le belongs to e and ln to n. The answer is read only on
        // success, and only as far as the length the call set.
        if (PacketCipher_KeyAgreement(answer, &length, choice, e, le, n, ln)) {
            Touch(answer, length);
        }
    }
    void OnPacket_A102(const LOGIN_REPLY_MSG& m) override { Touch(&m, sizeof m); }
    void OnPacket_A104(const uint8_t* text, uint8_t count, const uint16_t* v) override {
        Touch(text, 15);
        Touch(v, 2u * count);
    }
    void OnPacket_A201(const SERVER_LIST_MSG& m) override {
        Touch(m.records, kServerRecordBytes * m.count);
    }
    void OnPacket_A202(uint8_t, const uint8_t* address) override { Touch(address, 4); }
    void OnPacket_A301(const GAME_ENTRY_REPLY_MSG& m) override {
        // Only result 0 builds the table; with other results the cipher state stays as it was.
        if (m.result == 0) {
            PacketCipher_BuildXorTable(m.tableValue, m.cipherMode);
        }
    }
    void OnPacket_A303(uint16_t length, const uint8_t* bytes) override { Touch(bytes, length); }
};

velmor::test::FuzzSeeds Seeds() {
    using velmor::test::PacketWriter;
    auto seed = [](uint16_t opcode, const std::vector<uint8_t>& fields) {
        return velmor::test::OpcodeSeed(kOpcodes, opcode, fields);
    };
    PacketWriter slot;
    slot.U8(1).U32(5).U32(6).U16(7).Zeros(7 + 20).Zeros(7).U8(1).Zeros(9).Zeros(17 + 540);
    slot.Text("Aldra", 21).Zeros(24);
    PacketWriter key;
    // The lengths 3 and 16 come before fields of fixed size: 1, 0, 1 and 61 zeros make 64 bytes,
    // and sixteen 0x9B bytes with 112 zeros make 128.
    key.U8(0).U8(3).U8(16).U8(1).U8(0).U8(1).Zeros(61).Bytes(std::string(16, '\x9b')).Zeros(112);
    return {
        {"slot", seed(0x0101, slot.Data())},
        {"list", seed(0x0106, PacketWriter().U8(1).Zeros(102).Data())},
        {"servers", seed(0xA201, PacketWriter().U8(2).Zeros(76).Data())},
        {"key", seed(0xA101, key.Data())},
        {"entry", seed(0xA301, PacketWriter().U8(0).U8(2).Zeros(16).Data())},
        {"keys", seed(0x0111, PacketWriter().U32(1).Zeros(32).Data())},
        {"trailer", seed(0xA303, PacketWriter().U16(3).U8(1).U8(2).U8(3).Data())},
        {"steps", seed(0xA104, PacketWriter().Text("x", 15).U8(2).U16(1).U16(2).Data())},
    };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked(Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    PacketCipher_Reset();
    PacketCipher_SetRandomSource(FixedRandom);
    // The sign is kept by the shift, so the top three bits give the mode and bit 4 gives the
    // stream flag. 0xB5 is -75 as a signed byte, which gives mode -3 with the flag set.
    PacketCipher().m_CipherMode = static_cast<int8_t>(data[0]) >> 5;  // -4..3
    PacketCipher().m_ReceiveStream = (data[0] & 0x10) != 0;
    std::vector<uint8_t> body = velmor::test::OpcodeMessage(kOpcodes, {data, size});
    FuzzHandler handler;
    {
        CPacketReader reader(body.data(), body.size(), &handler);
        // The two opcode bytes stay out of the decryption, so the table's opcode still reaches the
        // dispatcher. Reading it then moves the reader on to the first field.
        PacketCipher_DecryptIncoming(reader.Data() + 2, reader.Length() - 2);
        DispatchPacket(reader, reader.ReadU16());
    }
    return 0;
}
