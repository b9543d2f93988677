// Arbitrary item messages into the handler object and the game state: item moves, obtained and
// bought items, slot changes and uses, the storage, guild warehouse and box, ground items and
// equipment looks, inspection, timed actions, the NPC shop and repair answers and the trade. The
// world has the own character and one other in view, the bags hold a few items with a small
// item table. The first byte picks the message, the rest are its fields; after it the item use
// and the quick-slot upload run over what the message left.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/requests/request_record.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tests/support/fake_world.h"
#include "tests/support/fuzz_messages.h"
#include "tests/support/game_state_builder.h"
#include "tools/writers/packet_writer.h"

namespace {

const uint16_t kOpcodes[] = {
    0x0204, 0x0205, 0x0707, 0x0206, 0x050A, 0x0711, 0x0714, 0x022E, 0x022F, 0x0D29, 0x0D31,
    0x0D32, 0x2701, 0x2702, 0x2703, 0x2704, 0x0803, 0x0804, 0x0401, 0x0402, 0x0507, 0x0226,
    0x0228, 0x0307, 0x0526, 0x055B, 0x055C, 0x055D, 0x0271, 0x0272, 0xFA36, 0x0701, 0x0702,
    0x0703, 0x0705, 0x0706, 0x0554, 0x0555, 0x0A01, 0x0A03, 0x0A04, 0x0A05, 0x0A0A, 0x0A06,
    0x0A09, 0x0A07, 0x0A08, 0x2407, 0x2408, 0x2409, 0x240A, 0x240B, 0x240C, 0x240D};

int DropRequest(const uint8_t*, size_t length) {
    return static_cast<int>(length);
}

// One 102-byte block of an item move.
void MoveBlock(velmor::test::PacketWriter& w, uint8_t bag, uint8_t slot, uint8_t count) {
    w.U8(bag).U8(slot).U8(100).U8(5).U8(count).U16(10).U8(0).U16(0).Zeros(20).Zeros(27);
    w.U32(40).Zeros(20).Text("item", 21);
}

velmor::test::FuzzSeeds Seeds() {
    using velmor::test::PacketWriter;
    auto seed = [](uint16_t opcode, const std::vector<uint8_t>& fields) {
        return velmor::test::OpcodeSeed(kOpcodes, opcode, fields);
    };
    PacketWriter move;
    move.U32(1);
    MoveBlock(move, 1, 0, 0);
    MoveBlock(move, 0, 5, 1);
    move.U32(100);
    PacketWriter store;
    store.U32(1);
    MoveBlock(store, 1, 0, 0);
    MoveBlock(store, 255, 3, 1);
    store.U32(100);
    // Two inspected items, the second for a cell the inspect window does not have.
    PacketWriter inspected;
    inspected.U8(2).U8(5).U8(5).U8(1).U16(20).Zeros(72).U8(200).U8(5).U8(1).U16(20).Zeros(72);
    PacketWriter obtained;
    obtained.U8(1).U8(2).U8(16).U8(2).U8(1).U16(5).U32(0).U32(40).Zeros(20).U8(0).U16(0);
    obtained.Zeros(20).Zeros(27).Text("new", 21);
    return {
        {"equip", seed(0x0204, move.Data())},
        {"warehouse", seed(0x0204, store.Data())},
        {"obtain", seed(0x0205, obtained.Data())},
        {"use", seed(0x050A, PacketWriter().U32(1).U8(1).U8(0).U8(100).U8(5).U8(0).Data())},
        {"look", seed(0x0507, PacketWriter().U32(2).U8(5).U8(5).U8(1).U8(3).Zeros(51).Data())},
        {"drop", seed(0x0401, PacketWriter().U32(9).U8(4).U8(44).U8(246).U8(0).Zeros(16).Data())},
        {"repair", seed(0x0554, PacketWriter().U8(255).U8(0).U32(5).Data())},
        {"offer", seed(0x0A06, PacketWriter().U8(1).U8(0).U8(1).U8(7).Data())},
        {"inspect", seed(0x0307, inspected.Data())},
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
    g_GameData.RestoreDefaults();
    ResetStateHooks();
    GetStateHooks().systemChatLine = [](int32_t, int32_t, int32_t) {};
    GetStateHooks().textChatLine = [](const std::u16string&, int32_t, int32_t) {};
    SetRequestTransport(&DropRequest);

    velmor::test::FakeWorld world;
    world.AddOwn(1, 1).Values().name = "Self";
    world.Add(2, 1).Values().equipType[5] = 5;
    velmor::test::GameStateBuilder(g_GameData)
        .Character(1)
        .ItemRows({{{"itemtype", 100}, {"itemtypeid", 5}, {"special", 46}, {"ig", 3}},
                   {{"itemtype", 16}, {"itemtypeid", 2}, {"slot", 4}, {"quality", 50}},
                   {{"itemtype", 5}, {"itemtypeid", 1}, {"image", 3}, {"quality", 90}},
                   {{"itemtype", 30}, {"itemtypeid", 40}, {"slot", 2}, {"quality", 5}}})
        .Item(1, 0, 100, 5, 3)
        .Equip(5, 5, 1, 20)
        .Lapis(0, 5, {40});
    CNetWork net;
    velmor::test::DispatchOpcodeInput(net, kOpcodes, {data, size});
    g_GameData.CheckItemUsable(data[0] % 24, 1);
    g_GameData.UseInventoryItem(1, data[0] % 24);
    g_GameData.SendQuickSlotLayout();
    SetRequestTransport(nullptr);
    return 0;
}
