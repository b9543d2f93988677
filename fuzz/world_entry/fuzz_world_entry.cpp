// Arbitrary character-select and world-entry messages into the handler object and the game state,
// with a world whose own character and one other character are in view. The first byte picks the
// message (and the cipher mode), the rest are its fields.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/program/program_state.h"
#include "net/cipher/packet_cipher.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tests/support/fake_world.h"
#include "tests/support/fuzz_messages.h"
#include "tools/writers/packet_writer.h"

namespace {

// The first input byte picks from this table, so changing the order changes which message a stored
// input stands for.
const uint16_t kOpcodes[] = {0x0101, 0x0105, 0x0106, 0x0107, 0x0110, 0x0112, 0x0113, 0x0118, 0x0120,
                             0x2901, 0x2902, 0x2903, 0x2906, 0x051D, 0x0524, 0x0116, 0x0102};

velmor::test::FuzzSeeds Seeds() {
    using velmor::test::PacketWriter;
    // Seeds name their opcode and go through the same table as the dispatch, so they stay right
    // when the table is reordered and written out again.
    auto seed = [](uint16_t opcode, const std::vector<uint8_t>& fields) {
        return velmor::test::OpcodeSeed(kOpcodes, opcode, fields);
    };
    PacketWriter detail;
    detail.U32(1).U32(0).U32(2).U16(3).U16(4).U32(400).U32(300).U32(200).U16(90);
    detail.Zeros(44).U8(2).U32(9).Text("Wardens", 25);
    PacketWriter listed;
    listed.U8(2);
    // Two list entries, with index 0 and 1, carry the ids 10 and 11.
    for (uint8_t index : {0, 1}) {
        listed.U8(index).U32(10 + index).U32(5).U16(60).U8(index).U8(3).Zeros(5).Zeros(20);
        listed.Zeros(34).Text("Ana", 21).Zeros(24).U32(7);
    }
    PacketWriter items;
    items.U8(2);
    // One body serves both the equipment and the inventory seed. Slots 3 and 30 give it a low and
    // a higher slot number.
    for (uint8_t slot : {3, 30}) {
        items.U8(1).U8(slot).U8(17).U8(1).U16(5).U32(0x1E01).Zeros(20).U8(1).Text("x", 21);
        items.U8(0).U16(0).Zeros(20).Zeros(27);
    }
    PacketWriter level;
    level.U32(3).U16(61).U32(1).U32(2).U32(3);
    // Seven 16-bit values, 0 to 6, follow the level fields: 14 bytes.
    for (uint16_t v = 0; v < 7; ++v) {
        level.U16(v);
    }
    return {
        {"detail", seed(0x0105, detail.Data())},
        {"list", seed(0x0118, listed.Data())},
        {"equipment", seed(0x2906, items.Data())},
        {"inventory", seed(0x0106, items.Data())},
        {"level", seed(0x2902, level.Data())},
        {"shape", seed(0x051D, PacketWriter().U32(2).U8(13).U32(0).U32(0).Data())},
        {"zone", seed(0x0110, PacketWriter().U8(0).Data())},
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
    // Game data, hooks and cipher are global, so each input resets them first; otherwise a crash
    // could depend on earlier inputs and not repeat alone. The test's own hooks go in after the
    // reset.
    g_GameData.RestoreDefaults();
    ResetStateHooks();
    GetStateHooks().windowManagerExists = [] { return true; };
    GetStateHooks().systemChatLine = [](int32_t, int32_t, int32_t) {};
    PacketCipher_Reset();
    // The shift keeps the sign and leaves the top three bits: 0x00 to 0x1F give 0, 0x7F gives 3,
    // 0x80 gives -4 and 0xFF gives -1. The byte also picks the message, so the two choices are not
    // independent.
    PacketCipher().m_CipherMode = static_cast<int8_t>(data[0]) >> 5;  // -4..3

    velmor::test::FakeWorld world;
    world.AddOwn(1, 1);
    world.Add(2, 1).Values().stealth = 1;
    // This has to match the id given to AddOwn above, so that messages about id 1 concern the own
    // character.
    g_GameData.m_CharId = 1;
    CNetWork net;
    velmor::test::DispatchOpcodeInput(net, kOpcodes, {data, size});
    // A built own character sees what the messages left in the state.
    velmor::test::FakeWorld fresh;
    g_GameData.CreatePlayerCharacter();
    // This global is cleared by hand so that a transition begun by one input cannot reach the
    // next.
    InGameTransition = 0;
    return 0;
}
