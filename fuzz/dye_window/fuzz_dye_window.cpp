// Arbitrary dyeing answers (0x055B, 0x055C, 0x055D) into a real dyeing window through the
// program's dispatcher, each followed by a frame of the window's input and drawing on the record
// device. Byte 0 steers: bits 0-2 the item to dye (slot 0..5 of bag 1, 6 the equipped helmet, 7
// none), bit 3 whether the own character wears the equipment set. Then messages follow, each an
// opcode byte (modulo 3 from 0x055B), a byte of length and that many bytes of fields (cut short
// by the input's end).

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/render/frame_time.h"
#include "net/requests/request_record.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tests/support/fuzz_messages.h"
#include "tests/support/game_state_builder.h"
#include "tests/support/headless_render_device.h"
#include "tools/writers/packet_writer.h"
#include "ui/item/dyeing.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

// Sets up the record device, item rows, bags and own character once, then builds a new dyeing
// window for each input while the rest carries over. Answers reach the window through Window(),
// which the initializer registers with the router, so replacing g_Window is enough to redirect
// them. The seed builders write the layout the message cutter takes apart: opcode pick, length,
// fields.
constexpr uint8_t kHelmet = 66;

velmor::test::HeadlessRenderDevice g_Device;
std::unique_ptr<CDyeingWindow> g_Window;
std::unique_ptr<CCharacter> g_Own;

// Reports the full length as sent while sending nothing, so a request made by the window does not
// look like a failed one.
int DropRequest(const uint8_t*, size_t length) {
    return static_cast<int>(length);
}

// Looks the window up at the time of the call; the result is null before the first input and after
// the reset that ends each one.
CDyeingWindow* Window() {
    return g_Window.get();
}

// The length is cut to one byte, so fields must stay within 255 bytes or the prefix no longer
// matches the body. Dyes(15, 7), the longest used here, is 15 * 9 = 135 bytes.
std::vector<uint8_t> Message(uint8_t which, const velmor::test::PacketWriter& fields) {
    const std::vector<uint8_t> body = fields.Data();
    std::vector<uint8_t> out{which, static_cast<uint8_t>(body.size())};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

velmor::test::PacketWriter Dyes(int count, uint32_t seed) {
    velmor::test::PacketWriter w;
    for (int i = 0; i < count; ++i) {
        // Nine bytes an entry, with the first byte alternating: Dyes(3, 9) gives (0, 9, 27), (1,
        // 10, 28), (0, 11, 29).
        w.U8(static_cast<uint8_t>(i & 1)).U32(seed + i).U32(seed * 3 + i);
    }
    return w;
}

velmor::test::FuzzSeeds Seeds() {
    const auto add = [](std::vector<uint8_t>& seed, const std::vector<uint8_t>& message) {
        seed.insert(seed.end(), message.begin(), message.end());
    };
    std::vector<uint8_t> accepted{0x01};
    add(accepted, Message(2, velmor::test::PacketWriter().U8(1)));
    add(accepted, Message(1, Dyes(15, 7)));
    add(accepted, Message(0, velmor::test::PacketWriter().U8(3).Bytes(Dyes(3, 9).Data())));
    // 0x0E is pick 6 with bit 3 set: the equipped helmet, with the equipment set worn.
    std::vector<uint8_t> worn{0x0E};
    add(worn, Message(2, velmor::test::PacketWriter().U8(1)));
    add(worn, Message(0, velmor::test::PacketWriter().U8(250).Bytes(Dyes(3, 1).Data())));
    std::vector<uint8_t> none{0x07};
    add(none, Message(0, velmor::test::PacketWriter().U8(4).Bytes(Dyes(2, 1).Data())));
    add(none, Message(2, velmor::test::PacketWriter().U8(0)));
    add(none, Message(1, Dyes(4, 2)));
    return {{"accepted", accepted}, {"worn-set", worn}, {"no-item-short", none}};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked(Seeds());
    if (!g_Device.Start()) {
        std::abort();
    }
    g_nScreenWidth = 1024;
    g_nScreenHeight = 768;
    SetRequestTransport(&DropRequest);
    GetStateHooks().systemChatLine = [](int32_t, int32_t, int32_t) {};
    velmor::test::GameStateBuilder(g_GameData)
        .ItemRows({{{"itemtype", kHelmet},
                    {"itemtypeid", 1},
                    {"attackfighter", 1},
                    {"count", 1},
                    {"dyeingtype", 2}},
                   {{"itemtype", kHelmet}, {"itemtypeid", 2}, {"count", 1}}});
    // Even slots get type id 1, whose row has a dyeingtype, and odd slots type id 2, whose row
    // sets none, so the steering byte reaches both kinds.
    for (int slot = 0; slot < 6; ++slot) {
        velmor::test::GameStateBuilder(g_GameData).Item(1, slot, kHelmet, slot % 2 + 1);
    }
    velmor::test::GameStateBuilder(g_GameData).Item(0, 0, kHelmet, 1);
    g_Own = std::make_unique<CCharacter>();
    g_WorldMgr.myCharacter = g_Own.get();
    RouteDyeingAnswers(&Window);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const uint8_t steer = data[0];
    // Written for each input because g_Own outlives it; otherwise the previous input's choice
    // would remain.
    g_Own->dyeSlotsDirect = (steer & 8) != 0 ? 1 : 0;
    g_Window = std::make_unique<CDyeingWindow>();
    g_Window->Prepare();
    g_Window->SetItem(1, 5);
    const uint8_t pick = steer & 7;
    if (pick < 7) {
        // Pick 6 becomes bag 0, slot 0, where the initializer put the helmet; pick 3 becomes bag
        // 1, slot 3.
        g_Window->OnNotice({54, 2, pick == 6 ? 0 : 1, pick == 6 ? 0 : pick, 0, 0, 0});
    }
    g_fFrameElapsedTime = 0.6f;
    CNetWork net;
    velmor::test::FuzzMessageCutter messages({data + 1, size - 1});
    while (messages.Next()) {
        velmor::test::DispatchFields(net, static_cast<uint16_t>(0x055B + messages.Pick() % 3),
                                     messages.Fields());
        g_Window->Update();
        g_Window->Draw();
    }
    // Without this reset the next input's assignment would construct its window before destroying
    // this one, leaving two alive at once.
    g_Window.reset();
    g_fFrameElapsedTime = 0.0f;
    return 0;
}
