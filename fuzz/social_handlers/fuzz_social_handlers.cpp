// Arbitrary auction, postbox, mail box, union party, infinite dungeon, guild, event, obelisk,
// duel and game-master messages into the handler object and the game state, with a fake auction
// window, an NPC dialogue on the auction, a registered dungeon window, a union of two, items in
// the bags and in the equipment, and every window hook installed; the duels and guild challenges
// then run a few frames. The first byte picks the message, the rest are its fields.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/render/frame_time.h"
#include "app/settings/settings.h"
#include "net/requests/request_record.h"
#include "state/game_data.h"
#include "state/handlers/event_hooks.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tests/support/fake_world.h"
#include "tests/support/fuzz_messages.h"
#include "tools/writers/packet_writer.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/social/duel_state.h"

namespace {

// One byte picks the entry, so the table can hold at most 256 opcodes. The seeds look up their
// opcodes in it too, and changing the order changes which message a saved input stands for.
const uint16_t kOpcodes[] = {
    0x1C01,
    0x1C02,
    0x1C03,
    0x1C04,
    0x1C05,
    0x1C06,
    0x1C07,
    0x1C08,
    0x1C09,
    0x1C0A,
    0x1C0B,
    0x1C0C,
    0x1C0D,
    0x1C0E,
    0x1C0F,
    0x1C10,
    0x1C11,
    0x1C12,
    0x1C13,
    0x1C14,
    0x1C15,
    0x1C16,
    0x1C17,
    0x1C18,
    0x1D02,
    0x1D03,
    0x1D04,
    0x1D05,
    0x1D06,
    0x1D07,
    0x1D08,
    0x1D09,
    0x1D0A,
    0x1D0B,
    0x1D0C,
    0x1D0D,
    0x1D0E,
    0x1D0F,
    0x1D10,
    0x1D11,
    0x1D12,
    0x1D13,
    0x1D14,
    0x1D15,
    0x1D16,
    0x1D17,
    0x1D18,
    0x1D19,
    0x1D1A,
    0x1D1B,
    0x1D1C,
    0x2A01,
    0x2A02,
    0x2A03,
    0x2A04,
    0x2A05,
    0x0B0B,
    0x0B0C,
    0x0B0D,
    0x0B0E,
    0x0B0F,
    0x0B10,
    0x0B12,
    0x0B13,
    0x0B14,
    0x0B16,
    0x0B17,
    0x0B18,
    0x0B19,
    0x0B1A,
    0x0234,
    0x0235,
    0x0236,
    0x0237,
    0x0238,
    0x0239,
    0x023A,
    0x023B,
    0x023C,
    0x023E,
    // The guild.
    0x0D01,
    0x0D02,
    0x0D03,
    0x0D04,
    0x0D05,
    0x0D06,
    0x0D07,
    0x0D08,
    0x0D09,
    0x0D0A,
    0x0D0C,
    0x0D0D,
    0x0D0F,
    0x0D10,
    0x0D11,
    0x0D12,
    0x0D13,
    0x0D14,
    0x0D15,
    0x0D16,
    0x0D17,
    0x0D18,
    0x0D19,
    0x0D20,
    0x0D21,
    0x0D22,
    0x0D23,
    0x0D24,
    0x0D25,
    0x0D26,
    0x0D27,
    0x0D28,
    0x0D2F,
    0x0D30,
    0x0D33,
    0x0D34,
    0x0D35,
    0x0D36,
    0x0D37,
    0x0D38,
    0x0D39,
    0x0117,
    0x020A,
    // Events, target information, the obelisk war, duels and group duels.
    0xE103,
    0xE104,
    0xE106,
    0xE108,
    0xE110,
    0xE111,
    0x2101,
    0x2102,
    0x2103,
    0x2104,
    0x2110,
    0x2111,
    0x2120,
    0x2401,
    0x2402,
    0x2403,
    0x2404,
    0x2405,
    0x2406,
    0x2501,
    0x2502,
    0x2503,
    0x2504,
    0x2505,
    0x2506,
    // Game-master and administration replies.
    0xF201,
    0xF204,
    0xF501,
    0xF601,
    0xF602,
    0xF603,
    0xF70A,
    0xF802,
    0xF803,
    0xF805,
    0xF901,
    0xF906,
    0xF907,
    0xF908,
    0xF909,
    0xF90A,
    0xF90C,
    0xF90F,
    0xFA08,
    0xFA09,
    0xFA0A,
    0xFA0D,
    0xFA0E,
    0xFA0F,
    0xFA10,
    0xFA11,
    0xFA12,
    0xFA24,
    0xFA25,
    0xFA31,
    0xFA35,
    0xFA37,
    0xFA39,
};

// Reports every byte as taken, so the handlers go on as after a successful send although nothing
// is sent.
int DropRequest(const uint8_t*, size_t length) {
    return static_cast<int>(length);
}

// The auction window's lists as market ids; every operation stays inside them.
class FuzzAuctionWindow : public IAuctionWindow {
public:
    // Hands out a reference, so a handler can change the state in place and a later call sees the
    // new value.
    int32_t& RequestState() override { return state; }
    void SetReady(bool) override {}
    void ClearSelections() override {}
    // This view, the interest view and the lists all report themselves as present, so handlers
    // that ask go on to the list operations instead of stopping early.
    bool HasSearchView() const override { return true; }
    void SetSearchPage(bool, bool) override {}
    bool HasInterestView() const override { return true; }
    bool IsLoaded(int) const override { return true; }
    // The number indexes the array of six directly, here and in the other list operations, so it
    // must be from 0 to 5.
    void ClearList(int list) override { lists[list].clear(); }
    // The id is the first four bytes of the record, copied because the record may not be aligned
    // for a 32-bit read. A null record or one shorter than four bytes still adds an entry, with id
    // 0.
    void AddEntry(int list, const uint8_t* record, uint32_t length) override {
        uint32_t id = 0;
        if (record != nullptr && length >= 4) {
            std::memcpy(&id, record, 4);
        }
        lists[list].push_back(id);
    }
    // Removes the first match only: from 7, 7 one 7 remains. It has to return right after the
    // erase, which makes the iterator unusable.
    bool RemoveEntry(int list, uint32_t id) override {
        for (auto it = lists[list].begin(); it != lists[list].end(); ++it) {
            if (*it == id) {
                lists[list].erase(it);
                return true;
            }
        }
        return false;
    }
    void SetPrice(int, uint32_t, uint32_t) override {}
    void TakeRecordPrice(int, uint32_t, const uint8_t*, uint32_t) override {}
    // Leaves id untouched when the list is empty, so the caller must look at the result before
    // using it.
    bool FirstEntry(int list, uint32_t& id) override {
        if (lists[list].empty()) {
            return false;
        }
        id = lists[list].front();
        return true;
    }
    bool CheckInventoryRoom() override { return true; }
    void ShowMessage(int32_t) override {}

    int32_t state = 17;
    std::vector<uint32_t> lists[6];
};

velmor::test::FuzzSeeds Seeds() {
    using velmor::test::PacketWriter;
    auto seed = [](uint16_t opcode, const std::vector<uint8_t>& fields) {
        return velmor::test::OpcodeSeed(kOpcodes, opcode, fields);
    };
    PacketWriter search;
    // The 2 is followed by two records of 4 + 111 = 115 bytes, each beginning with its id, 1 and
    // then 2.
    search.U8(1).U8(0).U8(2).U32(1).Zeros(111).U32(2).Zeros(111);
    PacketWriter sold;
    sold.U8(0).U8(1).U8(0).U8(3).U32(100).U32(5).Zeros(115);
    PacketWriter taken;
    taken.U8(0).U32(1).Zeros(5).U16(0).Zeros(24).Text("Item", 21).Zeros(27).U16(0).Zeros(20);
    PacketWriter mail;
    mail.U32(1).U32(2).Zeros(384);
    PacketWriter parcel;
    parcel.U8(0).U8(1).U8(0).U8(2).U32(50);
    PacketWriter unionList;
    // Names member 2 as "Member", the same id and name that the union map, the party list and the
    // world are given below.
    unionList.U8(0).U8(0).U8(1).U16(1).U8(0).U8(1).U8(1).U16(2).U32(2).Text("Member", 21);
    unionList.U16(1).U8(1).Zeros(24).U16(1).Zeros(12).U8(0);
    PacketWriter members;
    // The one guild member listed is character 1, "Self", the own character, so the message meets
    // an id that is in view.
    members.U8(1).U32(1).U8(2).U16(30).U8(1).Text("Self", 21);
    PacketWriter event;
    // The first field is 3, the key of the entry placed in m_EventMap before the dispatch, so the
    // message meets an event that already exists.
    event.U32(3).U32(1).Text("Harvest", 500).Zeros(1000).U8(2).Zeros(1000);
    event.Text("[{1,5,6}]", 2000).Zeros(1000).Zeros(22);
    PacketWriter petition;
    petition.U16(1).U32(0).U32(0).Text("Ann", 21).U16(2).U16('h').U16('i');
    PacketWriter report;
    report.U8(1).U16(1).U32(0).U32(0).Zeros(20).U8(0).U8(0).U8(0).U8(1).Zeros(50);
    PacketWriter mailList;
    mailList.U32(0).U8(1).U32(3).U64(9).Zeros(251).U8(1).U32(100001).U32(250).U8(1).Zeros(81);
    return {
        {"search", seed(0x1C03, search.Data())},
        {"sold", seed(0x1C08, sold.Data())},
        {"taken", seed(0x1C0C, taken.Data())},
        {"postbox-mail", seed(0x1D03, mail.Data())},
        {"parcel", seed(0x1D09, parcel.Data())},
        {"union-list", seed(0x0B0B, unionList.Data())},
        {"mail-list", seed(0x2A01, mailList.Data())},
        {"goal", seed(0x023C, PacketWriter().U8(1).U8(0).U32(5).Data())},
        {"guild-members", seed(0x0D12, members.Data())},
        {"event", seed(0xE104, event.Data())},
        {"event-notice", seed(0xE103, PacketWriter().U8(10).U32(3).U32(0).Bytes("%s%n").Data())},
        {"obelisks", seed(0x2101, PacketWriter().U8(1).U32(1).U8('g').U32(0).U32(0).Data())},
        {"duel", seed(0x2401, PacketWriter().U32(2).U32(1).Data())},
        {"petition", seed(0xF201, petition.Data())},
        {"report", seed(0xF901, report.Data())},
        {"placed-move", seed(0xFA0A, PacketWriter().U32(1).U16(0).F32(1).F32(2).F32(3).Data())},
    };
}

// Each call makes its own record, so member 2 in the union map and member 2 in the party list can
// be changed independently.
PARTY_DATA* Member(uint32_t id) {
    auto* member = new PARTY_DATA;
    member->memberId = id;
    std::strcpy(member->name, "Member");
    return member;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked(Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no byte to pick a message with.
    if (size == 0) {
        return 0;
    }
    // Comes before all the setup below, which it would otherwise undo.
    g_GameData.RestoreDefaults();
    // The union's window setting is neither read nor written.
    g_Settings.ConfigIniPath.clear();
    ResetStateHooks();
    // The social hooks are a set of their own, so both sets are reset before anything is installed
    // in them.
    ResetSocialHandlerHooks();
    GetStateHooks().systemChatLine = [](int32_t, int32_t, int32_t) {};
    SetRequestTransport(&DropRequest);
    // Lives on the stack while a hook refers to it, so the social hooks have to be reset before
    // this function returns.
    FuzzAuctionWindow auction;
    // Gives the lists some ids from the start, so that removing an entry and asking for the first
    // one can succeed without an earlier message adding it.
    auction.lists[3] = {1, 2};
    auction.lists[4] = {3};
    SocialHandlerHooks& hooks = GetSocialHandlerHooks();
    hooks.npcServiceType = [] { return 5; };
    hooks.auctionWindow = [&auction]() -> IAuctionWindow* { return &auction; };
    hooks.rebuildGuildMenu = [] {};
    hooks.guildManagerRanking = [](uint8_t) {};
    hooks.openWarStatus = [] {};
    // The duel and the challenge as the program runs them.
    hooks.startDuel = &StartDuel;
    // These are the program's own functions, not stubs, so a duel or challenge message leaves real
    // state for the frames after the dispatch to advance.
    hooks.endDuel = &EndDuel;
    hooks.startChallenge = &StartChallenge;
    hooks.groupDuelStage = &QueueChallengeOutcome;
    hooks.endGroupDuel = &OnChallengeResult;
    hooks.refreshGuildService = [] {};
    GetStateHooks().textChatLine = [](const std::u16string&, int32_t, int32_t) {};
    g_GameData.m_MapId = 68;
    g_GameData.m_ExtraBags = 255;
    // Bag 0 is the equipment and bag 1 an ordinary bag, filled further down, so messages about
    // worn and carried items can both find something.
    g_GameData.m_Bags[0][5].type = 16;
    // The name is made of printf conversions. If it were ever used as the format instead of as an
    // argument, %s would read and %n would write through arguments that were never passed, and the
    // run would show it.
    g_GameData.m_EventMap[3].name = "%s%n";
    g_GameData.m_EventMap[3].kind = 2;
    // Named before it is added, and built anew for every input because the manager is destroyed at
    // the end of each.
    auto* dungeon = new CUI_InfiniteCompContainer();
    dungeon->SetName("InfiniteDungen_Container");
    UI_Manager::GetInstance()->AddContainer(dungeon);

    velmor::test::FakeWorld world;
    // Ids 1 and 2 are the two that the duel seed names, so both sides of the duel are in view.
    world.AddOwn(1, 1).Values().name = "Self";
    world.Add(2, 1).Values().name = "Member";
    g_GameData.m_CharId = 1;
    g_GameData.m_Bags[1][0].type = 7;
    g_GameData.m_Bags[1][0].count = 5;
    // The union map holds both members, 2 at position 0 and the own character at position 1, while
    // the party list holds only member 2.
    g_GameData.m_PartyMap.Set(0, Member(2));
    g_GameData.m_PartyMap.Set(1, Member(1));
    g_GameData.m_PartyList.Add(Member(2));
    CNetWork net;
    velmor::test::DispatchOpcodeInput(net, kOpcodes, {data, size});
    // A few frames of the fights, a death message among them.
    g_fFrameElapsedTime = 0.5f;
    // With a fixed step of 0.5, four frames advance the fights by 2.0 in all, so the outcome does
    // not depend on the clock.
    for (int frame = 0; frame < 4; ++frame) {
        UpdateDuel();
        UpdateChallenge();
        // Sent in every frame whether or not a duel is running, so it is met before, during and
        // after a fight.
        OnDuelDeathMessage();
    }
    // Clears what the fights left behind while the UI manager still exists.
    ClearDuelEffects();
    SetRequestTransport(nullptr);
    // Drops the hook that refers to the local auction window before that window goes out of scope.
    ResetSocialHandlerHooks();
    // Without this, each input would add one more dungeon container to the same manager.
    UI_Manager::DestroyInstance();
    return 0;
}
