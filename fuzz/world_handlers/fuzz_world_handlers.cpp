// Arbitrary world, monster, weather and chat messages into the handler object and the game state,
// with a world whose own character, another character, two monsters and an NPC are in view.
// NPCs and corpses come and go too. The
// first byte picks the message, the rest are its fields.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/program/program_state.h"
#include "state/game_data.h"
#include "state/handlers/world_hooks.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tables/datafile/monster_info.h"
#include "tests/support/fake_world.h"
#include "tests/support/fuzz_messages.h"
#include "tools/writers/packet_writer.h"

namespace {

// The first input byte picks from this table, so reordering it gives stored inputs another
// meaning.
const uint16_t kOpcodes[] = {
    0x0201, 0x0202, 0x0303, 0x0301, 0x0302, 0x0520, 0x021C, 0x0229, 0x020B, 0x020C, 0x020D,
    0x0213, 0x0207, 0x0208, 0x023F, 0x0214, 0x0215, 0x021B, 0x0216, 0x0210, 0x0212, 0x020E,
    0x020F, 0x0211, 0x0233, 0x0570, 0x0250, 0x0251, 0x021D, 0x021E, 0x0218, 0x0219, 0x021A,
    0x0601, 0x0602, 0x0604, 0x0611, 0x0603, 0x0605, 0x0606, 0x0608, 0x0304, 0x0305, 0x0609,
    0x0610, 0x0F01, 0x0F02, 0x0404, 0x0451, 0x1101, 0x1105, 0xF101, 0x1102, 0xF102, 0x1103,
    0x1104, 0x1108, 0x1109, 0x1107, 0x1111, 0x1112, 0xF10A, 0xF106, 0xFA07, 0x110A, 0x110B,
    0x1106, 0x0E01, 0x0E02, 0x0E03, 0x0E05, 0x0E06, 0x0405, 0x0406};

// Writes a one-byte count of UTF-16 units, then the units: "hi" becomes 2, 'h', 'i', five bytes in
// all. The count can only describe texts of up to 255 units.
std::vector<uint8_t> Text(const std::u16string& text) {
    velmor::test::PacketWriter w;
    w.U8(static_cast<uint8_t>(text.size()));
    for (char16_t c : text) {
        w.U16(c);
    }
    return w.Data();
}

velmor::test::FuzzSeeds Seeds() {
    using velmor::test::PacketWriter;
    auto seed = [](uint16_t opcode, const std::vector<uint8_t>& fields) {
        return velmor::test::OpcodeSeed(kOpcodes, opcode, fields);
    };
    // The first list is taken by value, so the fields can be extended and returned without
    // touching the caller's copy.
    auto join = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    PacketWriter skills;
    skills.U16(40);
    for (uint16_t id = 1; id <= 16; ++id) {
        skills.U16(id);
    }
    PacketWriter notice;
    // 15 is the length of the text below and has to change with it. This count is 16 bits wide,
    // unlike the one-byte count that Text writes.
    notice.U16(15);
    for (char c : std::string("EVENTMSG-1234-5")) {
        notice.U16(static_cast<uint8_t>(c));
    }
    // The ids refer to the world set up in LLVMFuzzerTestOneInput: 1 and 2 are characters, 10 a
    // monster and 40 an NPC in view. Ids 30, 41 and 50 are new to it, while 42 and 51 name an
    // attacker and a corpse that are not there. Changing an id on one side only would turn a seed
    // for a known target into one for an unknown target.
    return {
        {"exp", seed(0x0207, PacketWriter().U32(123).U32(64999).Data())},
        {"skills", seed(0x0251, skills.Data())},
        {"teleport", seed(0x020B, PacketWriter().U32(1).U16(3).F32(1).F32(2).F32(3).Data())},
        {"bind", seed(0x021C, PacketWriter().U32(2).U32(0).Data())},
        {"monster", seed(0x0601, PacketWriter().U32(30).U8(1).U16(5).F32(1).F32(2).Data())},
        {"attack", seed(0x0605, PacketWriter().U8(1).U32(10).U32(1).U16(9).U16(1).U16(2).Data())},
        {"death", seed(0x0606, PacketWriter().U32(10).U8(0).U32(0).Data())},
        {"weather", seed(0x0451, PacketWriter().U8(0).U8(2).U8(2).Data())},
        {"chat", seed(0x1101, join(PacketWriter().U32(2).Data(), Text(u"hi")))},
        {"whisper", seed(0x1102, join(PacketWriter().U8(0).Text("Ana", 21).Data(), Text(u"x")))},
        {"monster speech", seed(0x1109, join(PacketWriter().U8(1).U32(10).Data(), Text(u"x")))},
        {"notice", seed(0xF106, notice.Data())},
        {"npc sound", seed(0x110B, PacketWriter().U32(40).Text("a.wav", 32).Data())},
        {"npc",
         seed(0x0E01, PacketWriter().U32(41).U8(3).U16(7).F32(1).F32(2).F32(3).U16(90).Data())},
        {"npc walk", seed(0x0E03, PacketWriter().U32(40).U8(1).F32(4).F32(0).F32(5).Data())},
        {"npc attack", seed(0x0E05, PacketWriter().U8(1).U32(40).U32(2).U16(500).Data())},
        {"npc on monster", seed(0x0E06, PacketWriter().U8(0).U32(42).U32(10).U16(30).Data())},
        {"corpse", seed(0x0405, PacketWriter()
                                    .U32(50)
                                    .F32(1)
                                    .F32(2)
                                    .F32(3)
                                    .U16(180)
                                    .Zeros(7 + 17 + 17)
                                    .Text("Ana", 21)
                                    .Data())},
        {"corpse gone", seed(0x0406, PacketWriter().U32(51).Data())},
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
    // Game data and both sets of hooks outlive a call, so they are reset before each input to make
    // a result depend on that input alone. The chat hooks are set afterwards and swallow their
    // lines.
    g_GameData.RestoreDefaults();
    ResetStateHooks();
    ResetWorldHandlerHooks();
    GetStateHooks().systemChatLine = [](int32_t, int32_t, int32_t) {};
    GetStateHooks().textChatLine = [](const std::u16string&, int32_t, int32_t) {};

    // The monster holds only a pointer to this record, and being static it outlives the world and
    // everything else made in this call. The name is set again on each run.
    static MONSTER_INFO info{};
    info.name = "Wolf";
    velmor::test::FakeWorld world;
    world.AddOwn(1, 0);
    world.Add(2, 1).Values().name = "Ana";
    // Only the first monster is given an info record; the second gets a sound base instead, so
    // handlers meet monsters set up in different ways.
    world.AddMonsterWithId(10).m_info = &info;
    world.AddMonsterWithId(11).m_soundBase = 0xFF0000u;
    // The place is stored under 40, the id of the NPC added on the next line; the two have to
    // agree.
    world.m_npcPlaces[40] = {{}, "Smith"};
    world.AddNpcWithId(40).m_sound = 0xF00000u;
    // Must equal the id passed to AddOwn, so that messages for id 1 are taken as being about the
    // own character.
    g_GameData.m_CharId = 1;
    // A new handler object for each input keeps its members from carrying anything over.
    CNetWork net;
    velmor::test::DispatchOpcodeInput(net, kOpcodes, {data, size});
    // The flag is a global of its own, so a transition started by a message is ended here before
    // the next input.
    InGameTransition = 0;
    return 0;
}
