// Arbitrary auction answers (0x1C01..0x1C18) into a real auction window through the program's
// dispatcher, each followed by a frame of the window's input and drawing on the record device.
// Byte 0 steers: bits 0-1 the tab, bits 2-4 the pending action, bit 5 whether the game's lists
// count as loaded, bit 6 whether the dialogue hosts another service. Then messages follow, each
// an opcode byte (modulo 24 from 0x1C01), a 16-bit length and that many bytes of fields (cut
// short by the input's end).

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/program/program_state.h"
#include "net/requests/request_record.h"
#include "state/game_data.h"
#include "state/handlers/event_hooks.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tests/support/auction_records.h"
#include "tests/support/fuzz_messages.h"
#include "tests/support/game_state_builder.h"
#include "tests/support/headless_render_device.h"
#include "tools/writers/packet_writer.h"
#include "ui/trade/auction.h"

namespace {

// Drives one auction window through server answers cut from the input, looking only for crashes
// and hangs. The window lives in g_Auction, which the auctionWindow hook hands to the message
// handlers, so it has to exist before the first dispatch. LLVMFuzzerInitialize sets up the device,
// clock, item rows and hooks once; each input then starts with cleared lists and a new window.
// After each message the selection moves, and the window is updated, drawn, sent a run of action
// codes and drawn again.
constexpr int32_t kPendingActions[8] = {0, 7, 12, 15, 17, 19, 22, 0};
// 2026-06-01 and 2000-01-01: one entry still running, one long gone.
constexpr uint32_t kLater = (26u << 26) | (6u << 22) | (1u << 17);
// Both constants are packed dates: years since 2000 from bit 26, the month from bit 22, the day
// from bit 17, and the bits below left at zero. The clock set in LLVMFuzzerInitialize lies between
// the two, which is what makes one entry running and the other over.
constexpr uint32_t kPast = (0u << 26) | (1u << 22) | (1u << 17);

velmor::test::HeadlessRenderDevice g_Device;
std::unique_ptr<CAuction> g_Auction;
bool g_OtherService = false;

// Reports the full length as sent, so the window carries on as after a successful request although
// nothing leaves the process.
int DropRequest(const uint8_t*, size_t length) {
    return static_cast<int>(length);
}

// Builds one message in the form the fuzz loop cuts. The opcode byte is stored less one because
// the loop adds it to 0x1C01: Message(0x06, ...) stores 5 and is dispatched as 0x1C06. The length
// goes low byte first and has 16 bits, so a body must stay below 65536 bytes.
std::vector<uint8_t> Message(uint8_t opcode, const velmor::test::PacketWriter& fields) {
    const std::vector<uint8_t> body = fields.Data();
    std::vector<uint8_t> out{static_cast<uint8_t>(opcode - 1), static_cast<uint8_t>(body.size()),
                             static_cast<uint8_t>(body.size() >> 8)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

velmor::test::FuzzSeeds Seeds() {
    using namespace velmor::test;
    const AuctionItem sword = velmor::test::AuctionItemOf(45, 1, 3);
    std::vector<std::vector<uint8_t>> full;
    // Odd ids get kLater and even ones kPast, so one page mixes running and expired entries.
    for (uint32_t id = 0; id < 255; ++id) {
        full.push_back(ListingRecord(id, 100 + id, 200 + id, id % 2 ? kLater : kPast, sword));
    }
    std::vector<uint8_t> many{0x20};
    const auto add = [](std::vector<uint8_t>& seed, const std::vector<uint8_t>& message) {
        seed.insert(seed.end(), message.begin(), message.end());
    };
    add(many, Message(0x01, AuctionPage(1, 1, full)));
    // 0x22 | (4 << 2) is 0x32: tab 2, pending action kPendingActions[4] = 17, lists kept.
    std::vector<uint8_t> completed{0x22 | (4 << 2)};
    add(completed, Message(0x06, AuctionListAnswer({CompletedItemRecord(1, 0, kPast, sword),
                                                    CompletedItemRecord(2, 1, kLater, sword)})));
    add(completed,
        Message(0x07, AuctionListAnswer({CompletedMoneyRecord(3, 1, 0, 9800, 10000, kPast)})));
    PacketWriter taken;
    taken.U8(0).U32(1).U8(1).U8(0).U8(45).U8(1).U8(1).U16(0).Zeros(24).Text("x", 21).Zeros(27);
    taken.U16(0).Zeros(20);
    add(completed, Message(0x0C, taken));
    std::vector<uint8_t> shortRecords{0x20 | (1 << 2)};
    add(shortRecords, Message(0x03, PacketWriter().U8(0).U8(1).U8(200).Zeros(30)));
    add(shortRecords, Message(0x0E, PacketWriter().Bytes(CompletedMoneyRecord(4, 5, 0, 1, 2, 0))));
    std::vector<uint8_t> interest{0x23};
    add(interest, Message(0x14, AuctionListAnswer({ListingRecord(8, 1, 2, kLater, sword)})));
    add(interest, Message(0x15, PacketWriter().U8(0).Bytes(ListingRecord(9, 1, 2, kLater))));
    add(interest, Message(0x16, PacketWriter().U32(8).U8(0)));
    return {
        {"many", many}, {"completed", completed}, {"short", shortRecords}, {"interest", interest}};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked(Seeds());
    if (!g_Device.Start()) {
        std::abort();
    }
    g_nScreenWidth = 1024;
    g_nScreenHeight = 768;
    g_Device.clock.SetUnixTimeMs(1767225600000);
    SetRequestTransport(&DropRequest);
    // The chat hooks are replaced by empty ones, so lines that the answers produce go nowhere.
    GetStateHooks().systemChatLine = [](int32_t, int32_t, int32_t) {};
    GetStateHooks().textChatLine = [](const std::u16string&, int32_t, int32_t) {};
    velmor::test::GameStateBuilder(g_GameData)
        .ItemRows({{{"itemtype", 45}, {"itemtypeid", 1}, {"count", 0}, {"slot", 200}},
                   {{"itemtype", 38}, {"itemtypeid", 1}, {"count", 10}, {"dex", 250}}});
    SocialHandlerHooks& hooks = GetSocialHandlerHooks();
    // The lambda reads g_OtherService when it is called, so a hook installed once still follows
    // bit 6 of each input.
    hooks.npcServiceType = [] { return g_OtherService ? 3 : 5; };
    hooks.openNpcService = [](int32_t) {};
    hooks.auctionWindow = []() -> IAuctionWindow* { return g_Auction.get(); };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // The lists are static and outlive the window, so without this an input could depend on the
    // one before it and a crash might not reproduce alone.
    CAuction::ClearLists();
    g_Auction = std::make_unique<CAuction>();
    g_Auction->Build();
    const uint8_t steer = data[0];
    g_Auction->SetTab(steer & 3);
    g_Auction->m_nPendingAction = kPendingActions[(steer >> 2) & 7];
    g_OtherService = (steer & 0x40) != 0;
    // This second clearing comes after Build and SetTab, so it also drops whatever those two put
    // in the lists.
    if ((steer & 0x20) == 0) {
        CAuction::ClearLists();
    }
    CNetWork net;
    velmor::test::FuzzMessageCutter messages({data + 1, size - 1}, 2);
    while (messages.Next()) {
        velmor::test::DispatchFields(net, static_cast<uint16_t>(0x1C01 + messages.Pick() % 24),
                                     messages.Fields());
        // A selection somewhere in the list, a frame of input and one of drawing.
        g_Auction->m_nSelectedList = messages.LastByte() % 6;
        // Gives -1 to 5: no field bytes select -1, 13 bytes select 5. The index is not fitted to
        // the list's length, so it may point past the end of a short or empty list.
        g_Auction->m_nSelectedIndex = static_cast<int32_t>(messages.Fields().size() % 7) - 1;
        g_Auction->Update();
        g_Auction->Draw();
        for (const int32_t code : {9, 10, 11, 12, 13, 15, 16, 18, 21}) {
            g_Auction->HandleAction(code);
        }
        // Draws again because the actions may have changed the window's state since the last
        // drawing.
        g_Auction->Draw();
    }
    g_Auction.reset();
    return 0;
}
