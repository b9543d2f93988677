// Arbitrary item-work, stall, gamble, friend, point-shop and other messages into the handler
// object and the game state, and arbitrary opcodes that reach the fallback, with a world whose own
// character, another character and a monster are in view and items in the bags. An input whose
// first byte is 255 carries a raw opcode in its next two bytes; any other first byte picks a
// message of the table, and the rest are its fields. The fusion answers reach a fusion window
// and the item creation answer the item-create view, which then work on what they were given.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "state/game_data.h"
#include "state/handlers/misc_hooks.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tables/text/system_message.h"
#include "tests/support/fake_world.h"
#include "tests/support/fuzz_messages.h"
#include "tools/writers/packet_writer.h"
#include "ui/framework/view/tween_manager.h"
#include "ui/item/chaotic_square.h"
#include "ui/item/item_create_effect.h"

namespace {

// Each input sends one packet through a fresh CNetWork into global game state that was reset just
// before. Hooks connect the handlers to two local windows: the item-create view is driven inside
// its hook, while the fusion window collects the answers and is worked on after the dispatch. The
// hooks and the tween manager are global and outlive both windows, so they are cleared before the
// function returns. The first byte selects from this table, so reordering it changes what saved
// inputs mean.
const uint16_t kOpcodes[] = {
    // Item work.
    0x0801, 0x0802, 0x0805, 0x0806, 0x0807, 0x0808, 0x080B, 0x080C, 0x080D, 0x080E, 0x0812, 0x0813,
    0x0816, 0x0830, 0x0831, 0x0832, 0x0833, 0x0834, 0x0835,
    // Stalls and gamble.
    0x0523, 0x2301, 0x2302, 0x2303, 0x2304, 0x2305, 0x2306, 0x2307, 0x2308, 0x2309, 0x230A, 0x230B,
    0x230C, 0x230D, 0x230E, 0x3101, 0x3102, 0x3103, 0x3104, 0x3105, 0x3106, 0x3107, 0x3108, 0x3109,
    0x3110,
    // Other messages of the fallback.
    0x0122, 0x0565, 0x2801, 0x3402, 0xF90D, 0xF90E,
    // Friends and party search.
    0x2201, 0x2202, 0x2203, 0x2204, 0x2205, 0x2206, 0x2207, 0x2208, 0x2209, 0x220A, 0x220B, 0x220C,
    0x220D, 0x220E,
    // Point shop, bank, gifts, services and saved positions.
    0xB101, 0xB102, 0xB103, 0xB105, 0xB106, 0x2601, 0x2602, 0x2603, 0x2604, 0x2605, 0x2606, 0x2607,
    0x2609, 0x260C, 0x260D, 0x260E, 0x2610, 0x2611, 0x2612, 0x0220, 0x0222, 0x0225};

constexpr uint8_t kRawOpcode = 255;

velmor::test::FuzzSeeds Seeds() {
    using velmor::test::PacketWriter;
    // The table is passed along because the seed has to start with the byte that picks this
    // opcode, so a seed's opcode must be listed in kOpcodes.
    auto seed = [](uint16_t opcode, const std::vector<uint8_t>& fields) {
        return velmor::test::OpcodeSeed(kOpcodes, opcode, fields);
    };
    PacketWriter extract;
    extract.U8(1).U8(1).U8(0).U8(255).Bytes({1, 1, 1, 1, 1, 1, 1, 2, 3, 4, 5, 6});
    extract.U32(5).U32(6).Zeros(16).Bytes({1, 1, 0, 0, 0, 0}).U32(100);
    // The two 0x0565 seeds differ mainly in their count byte. "created" gives 5, which fits the
    // five types and five ids in the ten bytes before it, while "created-too-many" claims 200 over
    // the same ten bytes.
    return {
        {"insert", seed(0x0801, PacketWriter()
                                    .U8(1)
                                    .U8(1)
                                    .U8(1)
                                    .U8(0)
                                    .U8(0)
                                    .U8(2)
                                    .U8(3)
                                    .U32(5)
                                    .U32(9)
                                    .U8(0)
                                    .U8(0)
                                    .U32(1)
                                    .U32(2)
                                    .Data())},
        {"extract", seed(0x0802, extract.Data())},
        {"upgrade", seed(0x0805, PacketWriter()
                                     .U8(0)
                                     .U8(1)
                                     .U8(1)
                                     .U8(0)
                                     .U8(1)
                                     .U8(0)
                                     .U32(1)
                                     .U8(1)
                                     .U8(0)
                                     .Text("00000000000000000055", 21)
                                     .Data())},
        {"sale", seed(0x2308, PacketWriter().U8(0).U8(0).U32(10).Data())},
        {"notice", seed(0x0122, PacketWriter().U32(3).U32(12034).Data())},
        {"created", seed(0x0565, PacketWriter().U32(0).Zeros(10).U8(5).U8(1).U8(2).Data())},
        {"created-too-many", seed(0x0565, PacketWriter()
                                              .U32(0)
                                              .Bytes({12, 12, 12, 12, 12})
                                              .Zeros(5)
                                              .U8(200)
                                              .U8(12)
                                              .U8(34)
                                              .Data())},
        {"recipes",
         seed(0x0830,
              PacketWriter().Bytes({12, 12, 0}).Zeros(7).Bytes({34, 35}).Zeros(8).U32(0).Data())},
        {"recipe", seed(0x0831, PacketWriter()
                                    .U32(9999)
                                    .Bytes({12, 12})
                                    .Zeros(23)
                                    .Bytes({34, 34})
                                    .Zeros(23)
                                    .Bytes({1, 2})
                                    .Zeros(23)
                                    .Data())},
        {"fused", seed(0x0833, PacketWriter().U8(1).Data())},
        {"gift", seed(0x2607, PacketWriter().U8(1).U8(1).U8(2).U32(1).U32(2).U32(3).Data())},
        {"purchase", seed(0x2602, PacketWriter()
                                      .U8(0)
                                      .U32(1)
                                      .Text("A", 21)
                                      .U32(1)
                                      .U32(2)
                                      .U8(1)
                                      .U8(1)
                                      .U8(2)
                                      .U8(12)
                                      .U8(34)
                                      .U8(1)
                                      .Zeros(57)
                                      .Data())},
        {"move", seed(0x0222, PacketWriter().U32(1).U8(2).Data())},
        {"raw", {kRawOpcode, 0x23, 0x01, 0, 0, 0, 0}},
    };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked(Seeds());
    // The "notice" seed names message 12034, so that number gets a text here. The texts are set
    // once per process, not for each input.
    SystemMessages().Set(12034, u"present");
    SystemMessages().Set(7188, u"timed");
    SystemMessages2().Set(48, u"%s %n %s");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A raw input needs its marker and both opcode bytes, three in all; a table input needs only
    // the byte that picks the message.
    if (size == 0 || (data[0] == kRawOpcode && size < 3)) {
        return 0;
    }
    // Game state and hooks are global and keep what the previous input left, so they are reset
    // first to make a result depend on this input alone. The resets must come before the hooks are
    // set below, or they would remove them again.
    g_GameData.RestoreDefaults();
    ResetStateHooks();
    ResetMiscHandlerHooks();
    // These hooks accept the chat lines and notices the handlers produce and drop them, so no chat
    // or notice window has to exist.
    GetStateHooks().systemChatLine = [](int32_t, int32_t, int32_t) {};
    GetStateHooks().textChatLine = [](const std::u16string&, int32_t, int32_t) {};
    GetStateHooks().slotNotice = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {};
    GetMiscHandlerHooks().addNewsNotice = [](const char16_t*, int32_t) {};
    CUI_ItemCreateEffectContainer created;
    GetMiscHandlerHooks().showItemCreateEffect =
        [&created](const uint8_t* types, const uint8_t* ids, int count, uint8_t grantedType,
                   uint8_t grantedTypeId) {
            // The pool and the granted item are set before the view is shown, and the choice comes
            // last, in the order a player would meet them. The count is passed on exactly as the
            // handler gave it.
            created.SetPoolItems(types, ids, count);
            created.SetGrantedItem(grantedType, grantedTypeId);
            created.OnShow();
            // Empties the global tween list between showing and choosing, so the choice is made
            // without anything OnShow may have put there.
            g_TweenManager.Clear();
            created.SelectChoice(1);
            volatile uint8_t sum = 0;
            for (int i = 0; i < CUI_ItemCreateEffectContainer::kChoices; ++i) {
                // Reads all the cells, even when the pool filled fewer of them. The volatile sum
                // keeps these reads from being optimised away.
                sum = static_cast<uint8_t>(sum + created.CellItem(i).type);
            }
            created.OnHide();
        };
    CChaoticSquareWindow fusion;
    // Entry 0 stands for free fusion. Having it from the start means row 0 exists even when the
    // input brings no recipe list.
    fusion.m_Recipes.assign(1, CChaoticSquareWindow::RECIPE{});
    // This hook and the two after it hold a reference to the local window, so they may only be
    // called while this function runs.
    GetMiscHandlerHooks().fusionRecipeList = [&fusion](const uint8_t* types, const uint8_t* ids,
                                                       uint32_t price) {
        fusion.SetRecipeList(types, ids, price);
    };
    GetMiscHandlerHooks().fusionRecipeDetail =
        [&fusion](uint32_t rate, const uint8_t* types, const uint8_t* ids, const uint8_t* counts) {
            fusion.SetRecipeDetail(rate, types, ids, counts);
        };
    GetMiscHandlerHooks().fusionResult = [&fusion](uint32_t result) {
        fusion.OnFusionResult(result);
    };

    velmor::test::FakeWorld world;
    world.AddOwn(1).Values().name = "Self";
    world.Add(2);
    world.AddMonsterWithId(50);
    // Must be the id given to AddOwn above, so that the game state and the world agree on which
    // character is the own one.
    g_GameData.m_CharId = 1;
    g_GameData.m_UIMode = 12;
    // The first slot of each bag gets a stack of three of the item with type 12 and id 34, the
    // pair several seeds name. The "recipe" seed, for example, lists that item twice, with counts
    // 1 and 2, which one stack can just cover.
    for (int bag = 0; bag < kBagCount; ++bag) {
        g_GameData.m_Bags[bag][0].type = 12;
        g_GameData.m_Bags[bag][0].typeId = 34;
        g_GameData.m_Bags[bag][0].count = 3;
    }
    CNetWork net;
    std::vector<uint8_t> body;
    if (data[0] == kRawOpcode) {
        // Only the marker is dropped, so the body starts with the opcode, as the table form does.
        // The "raw" seed of seven bytes gives a body of six that begins with 0x23, 0x01.
        body.assign(data + 1, data + size);
    } else {
        body = velmor::test::OpcodeMessage(kOpcodes, {data, size});
    }
    velmor::test::DispatchWholePacket(net, body);
    // The fusion window works on what the answers gave it, as a recipe and as free fusion.
    for (int32_t row : {static_cast<int32_t>(fusion.m_Recipes.size()) - 1, 0}) {
        // The first pass takes the last recipe and the second takes row 0. Three entries give rows
        // 2 and 0; with the starting entry alone both passes use row 0.
        fusion.m_Selected = row;
        fusion.m_Money = 12345;
        // Bag 1, slot 0 is one of the slots filled above, unless the message has changed it.
        // Placing comes before the recheck, so the materials are judged with the item in place.
        fusion.PlaceItem(1, 0);
        fusion.RecheckMaterials();
        // The volatile variables keep both results in use, although nothing is asserted about
        // them.
        volatile bool ready = fusion.CanFuse();
        volatile int64_t rate = fusion.ShownRate();
        (void)ready;
        (void)rate;
    }
    // Done while both windows still exist, so no tween that refers to one of them is left for the
    // next input.
    g_TweenManager.Clear();
    // The hooks hold this input's windows.
    ResetMiscHandlerHooks();
    return 0;
}
