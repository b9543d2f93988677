// Arbitrary party, member-status and player-action messages into the handler object and the game
// state, with a world whose own character, two other characters and a monster are in view and a
// party of three listed. The first byte picks the message, the rest are its fields; after it
// the checks the requests ask run over what the message left.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/program/program_state.h"
#include "net/requests/request_record.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tests/support/fake_world.h"
#include "tests/support/fuzz_messages.h"
#include "tools/writers/packet_writer.h"

namespace {

// Both the seeds and the dispatch go through this one table, so each opcode a seed uses has to be
// listed here. An input byte picks the entry, so reordering changes what a saved input means.
const uint16_t kOpcodes[] = {0x0B01, 0x0B02, 0x0B03, 0x0B04, 0x0B05, 0x0B06, 0x0B07, 0x0B08, 0x0B09,
                             0x0B15, 0x0B1D, 0x0C01, 0x0C02, 0x0C03, 0x0C04, 0x0C05, 0x0C06, 0x0C07,
                             0x0C08, 0x0C09, 0x0C0A, 0x0C0B, 0x0C0C, 0x0C0D, 0x0C0E, 0x0C10, 0x0C11,
                             0x0C12, 0x0C13, 0x0C14, 0x0223, 0x0224, 0x0525, 0x0501, 0x0502, 0x0503,
                             0x0504, 0x0505, 0x0506, 0x0508, 0x050B, 0x050C, 0x051C, 0x051E, 0x051F,
                             0x0521, 0x0522, 0x0534, 0x0536, 0x0537, 0x0551, 0x0B1C};

// Answers with the full length, as a send that took every byte would, so requests made by the
// handlers leave the process nowhere.
int DropRequest(const uint8_t*, size_t length) {
    return static_cast<int>(length);
}

velmor::test::FuzzSeeds Seeds() {
    using velmor::test::PacketWriter;
    auto seed = [](uint16_t opcode, const std::vector<uint8_t>& fields) {
        return velmor::test::OpcodeSeed(kOpcodes, opcode, fields);
    };
    PacketWriter list;
    list.U8(1).U8(2);
    // Two records follow the count of 2 above. Each one ends in a single buff, 5, 1 and 1000, the
    // same values Member gives its records.
    for (uint32_t id : {2u, 3u}) {
        list.U32(id).Text("Member", 21).U16(10).U8(1).Zeros(24).U16(1).Zeros(12).U8(1);
        list.U16(5).U8(1).U32(1000);
    }
    return {
        {"list", seed(0x0B01, list.Data())},
        {"invite", seed(0x0B02, PacketWriter().U32(2).Data())},
        {"buff", seed(0x0C04, PacketWriter().U32(2).U16(5).U8(100).Data())},
        {"move", seed(0x0501, PacketWriter().U32(2).U8(1).U16(90).F32(1).F32(2).F32(3).Data())},
        {"attack", seed(0x0503, PacketWriter().U8(12).U32(1).U32(50).Zeros(6).Data())},
        {"death", seed(0x0504, PacketWriter().U32(1).U8(1).U32(2).Data())},
        {"emote", seed(0x0506, PacketWriter().U32(2).U8(117).Data())},
        {"revive", seed(0x0551, PacketWriter().U32(1).U8(5).U32(9).F32(1).F32(2).F32(3).Data())},
    };
}

// Each call makes a new record, so the entry for id 2 in the party map and the one in the party
// list are separate objects.
PARTY_DATA* Member(uint32_t id) {
    auto* member = new PARTY_DATA;
    member->memberId = id;
    std::strcpy(member->name, "Member");
    member->buffs.Add(new PARTY_BUFF{5, 1, 1000});
    return member;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked(Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is no message to pick, and data[0] is read again after the
    // dispatch.
    if (size == 0) {
        return 0;
    }
    g_GameData.RestoreDefaults();
    // The hooks have to be reset before the chat stub is installed, or the reset would take the
    // stub away again.
    ResetStateHooks();
    GetStateHooks().systemChatLine = [](int32_t, int32_t, int32_t) {};
    SetRequestTransport(&DropRequest);

    velmor::test::FakeWorld world;
    // The ids agree across the world, the party and the seeds: 1 is the own character, 2 and 3 are
    // the others and 50 is the monster that the attack seed names.
    world.AddOwn(1, 1).Values().name = "Self";
    world.Add(2, 1).Values().name = "Member";
    world.Add(3, 2);
    world.AddMonsterWithId(50);
    world.Own()->m_followKind = 1;
    world.Own()->m_followId = 2;
    g_GameData.m_CharId = 1;
    g_GameData.m_InParty = 1;
    for (uint32_t id : {2u, 3u, 1u}) {
        g_GameData.m_PartyList.Add(Member(id));
    }
    g_GameData.m_PartyMap.Set(0, Member(2));
    CNetWork net;
    velmor::test::DispatchOpcodeInput(net, kOpcodes, {data, size});
    // The byte that picked the message serves again as the skill number, so the checks see values
    // from 0 to 255 without using up another input byte.
    net.CanUseSkillNumber(data[0]);
    net.CanUseSkillInZone(data[0]);
    net.IsItemMoveBlocked();
    net.SendNearestPartyTarget();
    SetRequestTransport(nullptr);
    // This global stands outside g_GameData, so it is put back by hand to keep a transition from
    // reaching the next input.
    InGameTransition = 0;
    return 0;
}
