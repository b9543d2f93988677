// The practice server's request table: one row per request the client sends, with the answer
// the server gives. A later step of the road (world entry, character list, movement, chat) adds
// its rows here.

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/server_cipher.h"
#include "tools/testserver/world_auction.h"
#include "tools/testserver/world_char.h"
#include "tools/testserver/world_commands.h"
#include "tools/testserver/world_community.h"
#include "tools/testserver/world_death.h"
#include "tools/testserver/world_events.h"
#include "tools/testserver/world_dungeon.h"
#include "tools/testserver/world_gamble.h"
#include "tools/testserver/world_guild.h"
#include "tools/testserver/world_guildhouse.h"
#include "tools/testserver/world_item_windows.h"
#include "tools/testserver/world_itemwork.h"
#include "tools/testserver/world_map.h"
#include "tools/testserver/world_messages.h"
#include "tools/testserver/world_pointshop.h"
#include "tools/testserver/world_road.h"
#include "tools/testserver/world_social.h"
#include "tools/testserver/world_trade.h"
#include "tools/testserver/world_travel.h"
#include "tools/testserver/world_war.h"
#include "tools/writers/char_slot_writer.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

constexpr size_t kKeyAnswerFields = 129;
constexpr size_t kEntryFields = 20;
constexpr int kCharacterSlots = 5;
constexpr uint32_t kFirstCharacterId = 101;

// Refusal codes of the login (0xA112) and of the server request (0xA202).
constexpr uint32_t kLoginRefusedUnknownToken = 1;
constexpr uint8_t kServerFull = 254;
constexpr uint8_t kServerUnavailable = 255;
constexpr uint8_t kServerGranted = 1;

// The game server's entry reply keeps the streams (cipher mode 1) and gives a table value.
constexpr uint8_t kCipherModeStreams = 1;
constexpr uint8_t kTableValue[16] = {0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78,
                                     0x79, 0x7a, 0x7b, 0x7c, 0x7d, 0x7e, 0x7f, 0x80};

std::vector<uint8_t> ServerListFields(const std::vector<PracticeServerEntry>& servers) {
    PacketWriter w;
    w.U8(static_cast<uint8_t>(servers.size()));
    for (const PracticeServerEntry& s : servers) {
        w.U8(s.id).U8(s.status).U16(s.players).U16(s.capacity).Text(s.name, 32);
    }
    return w.Data();
}

bool IsFull(const PracticeServerEntry& s) {
    return s.players > static_cast<int>(s.capacity * 0.85);
}

// ---- login server ----

void KeyAnswer(PracticeSession& s, const std::vector<uint8_t>& fields) {
    if (fields.size() != kKeyAnswerFields ||
        !s.Cipher().AcceptKeyAnswer(s.Options().keystreamChoice, fields.data(), fields.size())) {
        s.Note("# login: no usable key answer, closing");
        s.Close();
        return;
    }
    s.DecipherFromNow();
}

void LoginToken(PracticeSession& s, const std::vector<uint8_t>& fields) {
    const std::string token(fields.begin(), fields.end());
    const std::vector<std::string>& accepted = s.Options().tokens;
    const bool known = accepted.empty()
                           ? !token.empty()
                           : std::find(accepted.begin(), accepted.end(), token) != accepted.end();
    if (!known) {
        s.Send(0xA112, PacketWriter().U32(0).U32(kLoginRefusedUnknownToken).Data());
        return;
    }
    // Result 1, the account value, the account's level (100: a player; 10 or less: a game
    // master), the session value the game server's entry request brings back.
    s.Send(0xA102, PacketWriter()
                       .U8(1)
                       .U32(s.AccountValue())
                       .U8(s.Options().authLevel)
                       .Bytes(s.SessionValue())
                       .Data());
    s.SendLater(s.Options().listDelay, 0xA201, ServerListFields(s.Options().servers));
}

void ServerSelect(PracticeSession& s, const std::vector<uint8_t>& fields) {
    uint8_t result = kServerUnavailable;
    if (!fields.empty()) {
        for (const PracticeServerEntry& entry : s.Options().servers) {
            if (entry.id == fields[0] && entry.status == 0) {
                result = IsFull(entry) ? kServerFull : kServerGranted;
            }
        }
    }
    in_addr address{};
    inet_pton(AF_INET, s.Options().address.c_str(), &address);
    uint8_t bytes[4];
    std::memcpy(bytes, &address, 4);
    s.Send(0xA202,
           PacketWriter().U8(result).U8(bytes[0]).U8(bytes[1]).U8(bytes[2]).U8(bytes[3]).Data());
}

// ---- game server ----

// The account's characters when it has them: slots 0, 1 and 3.
std::vector<velmor::test::CharSlot> PracticeCharacters() {
    std::vector<velmor::test::CharSlot> slots(kCharacterSlots);
    for (int i = 0; i < kCharacterSlots; ++i) {
        slots[i].index = static_cast<uint8_t>(i);
    }
    const auto character = [&](int i, uint32_t id, const char* name, uint8_t job, uint16_t level,
                               uint8_t mode) {
        slots[i].id = id;
        slots[i].name = name;
        slots[i].job = job;
        slots[i].level = level;
        slots[i].mode = mode;
        slots[i].values[0] = 1;
    };
    character(0, kFirstCharacterId, "Aldric", 0, 7, 0);
    character(1, kFirstCharacterId + 1, "Bryn", 5, 12, 1);
    character(3, kFirstCharacterId + 3, "Cara", 4, 3, 0);
    // The first character holds the sword its bags have in the hand at the world entry, so that
    // its attacks are the sword's.
    slots[0].weaponType = kRoadItems[0].type;
    slots[0].weaponTypeId = kRoadItems[0].typeId;
    return slots;
}

void SendAccount(PracticeSession& s,
                 std::chrono::milliseconds after = std::chrono::milliseconds(-1)) {
    // The five character slots, then the account's faction (2: none chosen yet), which is also
    // the client's sign that the character list is complete.
    // Sent at once, or all after `after` (in order).
    const auto send = [&](uint16_t opcode, const std::vector<uint8_t>& fields) {
        if (after.count() < 0) {
            s.Send(opcode, fields);
        } else {
            s.SendLater(after, opcode, fields);
        }
    };
    for (int slot = 0; slot < kCharacterSlots; ++slot) {
        if (s.Options().characters) {
            send(0x0101, velmor::test::CharSlotFields(PracticeCharacters()[slot]));
        } else {
            send(0x0101, PacketWriter().U8(static_cast<uint8_t>(slot)).U32(0).Data());
        }
    }
    send(0x0109, PacketWriter().U8(s.AccountFaction()).U8(0).Data());
}

uint32_t CharacterIdOf(const std::vector<uint8_t>& fields) {
    return U32At(fields, 0);
}

// Delete and restore both succeed, naming the character.
void CharacterDelete(PracticeSession& s, const std::vector<uint8_t>& fields) {
    s.Send(0x0103, PacketWriter().U8(0).U32(CharacterIdOf(fields)).Data());
}

void CharacterRestore(PracticeSession& s, const std::vector<uint8_t>& fields) {
    s.Send(0x010F, PacketWriter().U8(0).U32(CharacterIdOf(fields)).Data());
}

// The zero-terminated ANSI text at `from` (to the end when it has no terminator).
std::string TextAt(const std::vector<uint8_t>& fields, size_t from) {
    if (from >= fields.size()) {
        return {};
    }
    const auto begin = fields.begin() + static_cast<std::ptrdiff_t>(from);
    return std::string(begin, std::find(begin, fields.end(), uint8_t{0}));
}

// A name is free unless one of the account's characters has it.
void CharacterCheckName(PracticeSession& s, const std::vector<uint8_t>& fields) {
    const std::string name = TextAt(fields, 0);
    bool taken = name.empty();
    if (s.Options().characters) {
        for (const velmor::test::CharSlot& slot : PracticeCharacters()) {
            taken = taken || (slot.id != 0 && slot.name == name);
        }
    }
    s.Send(0x0119, PacketWriter().U8(taken ? 0 : 1).Data());
}

// Slot, race, mode code, hair, face, height, job, sex, then the name. The character is made
// (result 0) and its slot described anew; a request too short or for a slot past the five is
// refused (result 1).
void CharacterCreate(PracticeSession& s, const std::vector<uint8_t>& fields) {
    constexpr size_t kNameAt = 8;
    const std::string name = TextAt(fields, kNameAt);
    if (fields.size() <= kNameAt || fields[0] >= kCharacterSlots || name.empty()) {
        s.Send(0x0102, PacketWriter().U8(1).Data());
        return;
    }
    s.Send(0x0102, PacketWriter().U8(0).Data());
    velmor::test::CharSlot slot;
    slot.index = fields[0];
    slot.id = kFirstCharacterId + 100 + fields[0];
    slot.name = name;
    slot.race = fields[1];
    slot.mode = static_cast<uint8_t>(fields[2] >= 2 ? fields[2] - 2 : 0);
    slot.job = fields[6];
    slot.level = 1;
    slot.values[0] = 1;
    s.Send(0x0101, velmor::test::CharSlotFields(slot));
}

void CharacterRename(PracticeSession& s, const std::vector<uint8_t>&) {
    s.Send(0x010E, PacketWriter().U8(1).Data());
}

// The selection, then the chosen character's data.
void CharacterSelect(PracticeSession& s, const std::vector<uint8_t>& fields) {
    s.Send(0x0104, PacketWriter().U8(0).U32(CharacterIdOf(fields)).Data());
    s.Road().playerId = CharacterIdOf(fields);
    // A character enters the world in the zone of its slot, the meadow.
    s.Road().travel.zone = kRoadMeadowZone;
    s.Road().travel.arriving = false;
    for (const velmor::test::CharSlot& slot : PracticeCharacters()) {
        if (slot.id != 0 && slot.id == CharacterIdOf(fields)) {
            s.Road().playerName = slot.name;
        }
    }
    PacketWriter w;
    w.U32(0).U32(0).U32(0).U16(3).U16(4);
    w.U32(kRoadPlayerMaxHp).U32(kRoadPlayerMaxMp).U32(kRoadPlayerMaxSp).U16(kRoadStartFacing);
    w.U32(100).U32(900).U32(kRoadPlayerExperience).U32(kRoadPlayerMoney);
    w.F32(kRoadStartX).F32(kRoadStartY).F32(kRoadStartZ);
    w.U32(6).U32(0).U32(0).U32(0);
    w.U8(2).U32(1).Text("Wardens", 25);
    s.Send(0x0105, w.Data());
    if (s.Options().worldRoad) {
        SendWorldEntryLists(s);
    }
}

void EnterGameServer(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The entry request comes in plain; the client re-keyed its streams before sending it.
    s.Cipher().Rekey();
    s.DecipherFromNow();
    const bool known =
        fields.size() == kEntryFields &&
        PacketWriter().U32(s.AccountValue()).Data() ==
            std::vector<uint8_t>(fields.begin(), fields.begin() + 4) &&
        std::equal(s.SessionValue().begin(), s.SessionValue().end(), fields.begin() + 4);
    if (!known) {
        s.Send(0xA301, PacketWriter().U8(1).U8(0).Zeros(16).Data());
        return;
    }
    s.Cipher().BuildTable(kTableValue);
    s.Send(0xA301, PacketWriter()
                       .U8(0)
                       .U8(kCipherModeStreams)
                       .Bytes(std::vector<uint8_t>(std::begin(kTableValue), std::end(kTableValue)))
                       .Data());
    SendAccount(s);
}

void FactionSelect(PracticeSession& s, const std::vector<uint8_t>& fields) {
    if (fields.empty() || fields[0] > 1) {
        return;
    }
    s.AccountFaction() = fields[0];
    s.Send(0x0109, PacketWriter().U8(fields[0]).U8(1).Data());
}

// The client asks for its own character once it stands in the world: the entry's scripted
// events are timed from here.
void RequestSelf(PracticeSession& s, const std::vector<uint8_t>&) {
    if (s.Options().worldRoad) {
        SendWorldRoad(s);
    }
    const int entry = s.WorldEntries()++;
    const auto& events = s.Options().worldEvents;
    if (entry < 0 || static_cast<size_t>(entry) >= events.size()) {
        return;
    }
    for (const PracticeWorldEvent& event : events[static_cast<size_t>(entry)]) {
        switch (event.kind) {
            case PracticeWorldEventKind::ReturnToSelect:
                s.Note("# game: sending the client back to the character select");
                s.SendLater(event.after, 0x0107, {});
                // The select shows the account's characters again.
                SendAccount(s, event.after);
                break;
            case PracticeWorldEventKind::Quit:
                s.Note("# game: telling the client to quit");
                s.SendLater(event.after, 0x010D, {});
                break;
        }
    }
}

void WorldLeave(PracticeSession& s, const std::vector<uint8_t>&) {
    // Back to the character selection (the client sends it too when it shuts down); the select
    // shows the account's characters again.
    s.Send(0x0107);
    SendAccount(s);
}

void WorldQuit(PracticeSession& s, const std::vector<uint8_t>&) {
    s.Send(0x010D);
}

}  // namespace

std::vector<PracticeServerEntry> DefaultServerList() {
    return {{1, 0, 12, 1000, "Practice"}, {2, 0, 990, 1000, "Crowded"}, {3, 2, 0, 1000, "Retired"}};
}

const std::vector<PracticeRow>& PracticeRequestTable() {
    using P = PracticePort;
    static const std::vector<PracticeRow> rows = {
        // Login server.
        {P::Login, 0xA101, "SendLogin_KeyAgreementAnswer", KeyAnswer},
        {P::Login, 0xA110, "SendLogin_Token", LoginToken},
        {P::Login, 0xA202, "SendServer_Select", ServerSelect},
        {P::Login, 0x0003, "SendKeepAlive", nullptr},
        // Game server.
        {P::Game, 0xA301, "SendLogin_EnterGameServer", EnterGameServer},
        {P::Game, 0x0003, "SendKeepAlive", nullptr},
        {P::Game, 0x0109, "SendFaction_Select", FactionSelect},
        {P::Game, 0x0103, "SendCharSelect_Op0103", CharacterDelete},
        {P::Game, 0x010F, "SendCharSelect_Op010F", CharacterRestore},
        {P::Game, 0x010E, "SendCharSelect_Op010E", CharacterRename},
        {P::Game, 0x0120, "SendCharSelect_Op0120", nullptr},
        {P::Game, 0x0104, "SendCharSelect_Op0104", CharacterSelect},
        {P::Game, 0x0119, "SendCharCreate_CheckName", CharacterCheckName},
        {P::Game, 0x0102, "SendCharCreate_Create", CharacterCreate},
        // In the game: the first load's bank request and the client asking for its own character
        // (the world's answer comes later).
        {P::Game, 0xB106, "SendBank_OpB106", nullptr},
        {P::Game, 0x0201, "SendChar_RequestSelf", RequestSelf},
        // The infinite dungeon window asks for the gate groups when it is made at each world
        // load; on the world road the Endless Delve's warden is the one gate.
        {P::Game, 0x0234, "SendInfiniteDungeon_Op0234", AnswerDelveGates},
        {P::Game, 0x0303, "SendChar_RequestDetails", AnswerCharacterDetails},
        {P::Game, 0x010B, "SendQuickSlot_Layout", nullptr},
        {P::Game, 0x0107, "SendWorld_Leave", WorldLeave},
        {P::Game, 0x010D, "SendWorld_Quit", WorldQuit},
        // The player's moves (after a revival the client tells where it stands), its answer to
        // a party invitation and the aura source after a skill: recorded, not answered.
        {P::Game, 0x0501, "SendChar_Move", AnswerMove},
        // The world road's fight: a basic attack on a monster, the dead player's revival.
        {P::Game, 0x0503, "SendAttack_Op0503", AnswerMonsterAttack},
        {P::Game, 0x0553, "SendChar_Revive", AnswerRevive},
        // The inventory: an item moved, worn or taken off.
        {P::Game, 0x0204, "SendItem_Move", AnswerItemMove},
        // A potion drunk from a quick slot or the bags.
        {P::Game, 0x050A, "SendItem_Use", AnswerItemUse},
        // A town-move scroll read on the town-move window: the player carried to its town.
        {P::Game, 0x0250, "SendTownMove_Op0250", AnswerTownMove},
        // The merchant's goods bought.
        {P::Game, 0x0702, "SendShop_Buy", AnswerShopBuy},
        // The hunter's kill quest: taken, handed in.
        {P::Game, 0x0902, "SendQuest_Start", AnswerQuestStart},
        {P::Game, 0x0903, "SendQuest_Complete", AnswerQuestComplete},
        {P::Game, 0x0B03, "SendParty_InviteAnswer", AnswerPartyInviteAnswer},
        {P::Game, 0x0B05, "SendParty_Leave", AnswerPartyLeave},
        // Chat and the party: a normal chat line, a party invitation by name.
        {P::Game, 0x1101, "SendChat_Message", AnswerChat},
        {P::Game, 0x0B09, "SendParty_InviteByName", AnswerPartyInvite},
        // A leader's ping on the war map, sent back to the party.
        {P::Game, 0x0B1C, "SendParty_Op0B1C", AnswerWarMapPing},
        {P::Game, 0x0535, "SendSkill_NearestAuraSource", nullptr},
        // A game master's chat and commands: its character shown, a player watched and
        // queried, a notice to all, its own mode set.
        {P::Game, 0xF101, "SendChat_Message", AnswerGmChat},
        {P::Game, 0xFA01, "SendGM_CharOn", AnswerGmCharOn},
        {P::Game, 0xFA08, "SendGM_Watch", AnswerGmWatch},
        {P::Game, 0xF901, "SendGM_Query", AnswerGmQuery},
        {P::Game, 0xFA35, "SendGM_Notice", AnswerGmNotice},
        {P::Game, 0xFA39, "SendGM_Set", AnswerGmSet},
        {P::Game, 0xF909, "SendGM_ZoneNotice", AnswerGmZoneNotice},
        {P::Game, 0xF910, "SendGM_MobKillArea", AnswerGmKillMonster},
        {P::Game, 0xF204, "SendGM_UserQueueCount", AnswerPetitionCount},
        {P::Game, 0xF201, "SendGM_UserQueueGet", AnswerPetitionQueue},
        {P::Game, 0xF202, "SendGM_PetitionReply", AnswerPetitionReply},
        {P::Game, 0xF203, "SendGM_PetitionForward", AnswerPetitionForward},
        // The character windows: the status sheet's points, the trainers' stat and skill resets,
        // the inspection of a player in view, the gene conversion.
        {P::Game, 0x0208, "SendStat_Distribute", AnswerStatDistribute},
        {P::Game, 0x0214, "SendSkillStatReset_Stats", AnswerStatReset},
        {P::Game, 0x0215, "SendSkillStatReset_Skills", AnswerSkillReset},
        {P::Game, 0x0307, "SendChar_RequestOp0307", AnswerInspect},
        {P::Game, 0x0812, "SendGeneExp_Convert", AnswerGeneConversion},
        // The item services: a repair, a compensation, an emblem bought or removed, the dyeing's
        // check, colours and application.
        // The blacksmith's dialogue asks for a value when it opens (recorded, not answered).
        {P::Game, 0x0555, "SendNpc_Op0555", nullptr},
        {P::Game, 0x0554, "SendItem_Repair", AnswerRepair},
        {P::Game, 0x0808, "SendItemCompensation_Op0808", AnswerCompensation},
        {P::Game, 0x0803, "SendEmblemShop_Op0803", AnswerEmblemSet},
        {P::Game, 0x0804, "SendEmblemShop_Op0804", AnswerEmblemRemove},
        {P::Game, 0x055D, "SendDyeing_Request", AnswerDyeCheck},
        {P::Game, 0x055C, "SendDyeing_Op055C", AnswerDyeRoll},
        {P::Game, 0x055B, "SendDyeing_Op055B", AnswerDyeApply},
        // The trade corner: a sale to the merchant, the trade with Tamsin, the bank, the store
        // (its moves are item moves, above) and Odo's stall.
        {P::Game, 0x0703, "SendShop_Sell", AnswerShopSell},
        {P::Game, 0x0A01, "SendTrade_Request", AnswerTradeRequest},
        {P::Game, 0x0A06, "SendTrade_AddItem", AnswerTradeAddItem},
        {P::Game, 0x0A07, "SendTrade_RemoveItem", AnswerTradeRemoveItem},
        {P::Game, 0x0A08, "SendTrade_SetMoney", AnswerTradeMoney},
        {P::Game, 0x0A0A, "SendTrade_Confirm", AnswerTradeLock},
        {P::Game, 0x0A05, "SendTrade_Ready", AnswerTradeReady},
        {P::Game, 0xB102, "SendBank_OpB102", AnswerBankTake},
        // The player's own stall on the Auction Square.
        {P::Game, 0x2301, "SendSelfShop_Open", AnswerOwnStallOpen},
        {P::Game, 0x2302, "SendSelfShop_Close", AnswerOwnStallClose},
        {P::Game, 0x2303, "SendSelfShop_Start", AnswerOwnStallStart},
        {P::Game, 0x2304, "SendSelfShop_Stop", AnswerOwnStallStop},
        {P::Game, 0x2305, "SendSelfShop_AddItem", AnswerOwnStallAdd},
        {P::Game, 0x2306, "SendSelfShop_RemoveItem", AnswerOwnStallRemove},
        {P::Game, 0x2309, "SendSelfShopView_Open", AnswerStallView},
        {P::Game, 0x230A, "SendSelfShopView_Close", AnswerStallViewClose},
        {P::Game, 0x230D, "SendSelfShopView_Buy", AnswerStallBuy},
        // The auction house: the own lists, a search, a bid, buying at once, putting an item up
        // for sale and taking it back, the interest list.
        {P::Game, 0x1C01, "SendAuction_Search", AnswerAuctionSearch},
        {P::Game, 0x1C02, "SendAuction_SameItem", AnswerAuctionSameItem},
        {P::Game, 0x1C03, "SendAuction_Page", AnswerAuctionPage},
        {P::Game, 0x1C04, "SendAuction_Plain", AnswerAuctionOwnSales},
        {P::Game, 0x1C05, "SendAuction_Plain", AnswerAuctionOwnBids},
        {P::Game, 0x1C06, "SendAuction_Plain", AnswerAuctionCompletedItems},
        {P::Game, 0x1C07, "SendAuction_Plain", AnswerAuctionCompletedMoney},
        {P::Game, 0x1C08, "SendAuction_Register", AnswerAuctionRegister},
        {P::Game, 0x1C09, "SendAuction_Entry", AnswerAuctionCancel},
        {P::Game, 0x1C0A, "SendAuction_Entry", AnswerAuctionBuyNow},
        {P::Game, 0x1C0B, "SendAuction_Bid", AnswerAuctionBid},
        {P::Game, 0x1C0C, "SendAuction_Entry", AnswerAuctionTakeItem},
        {P::Game, 0x1C0D, "SendAuction_Entry", AnswerAuctionTakeMoney},
        {P::Game, 0x1C14, "SendAuction_Plain", AnswerAuctionInterest},
        {P::Game, 0x1C15, "SendAuction_Entry", AnswerAuctionWatch},
        {P::Game, 0x1C16, "SendAuction_Entry", AnswerAuctionUnwatch},
        {P::Game, 0x1C17, "SendAuction_Plain", AnswerAuctionClearInterest},
        // The point shop: goods bought for points or sent as a present, a record of its store
        // taken out.
        {P::Game, 0x2602, "SendPointShop_Op2602", AnswerPointShopBuy},
        {P::Game, 0x2603, "SendPointShop_Op2603", AnswerPointShopGift},
        {P::Game, 0x2607, "SendGift_Op2607", AnswerPointShopTake},
        // The gambling hall: a seat, a bet, a deal, the win collected, up from the table.
        {P::Game, 0x3101, "SendGamble_Op3101", AnswerGambleSeat},
        {P::Game, 0x3102, "SendGamble_Op3102", AnswerGambleBet},
        {P::Game, 0x3103, "SendGamble_Op3103", AnswerGambleDeal},
        {P::Game, 0x3105, "SendGamble_Op3105", AnswerGambleCollect},
        {P::Game, 0x3106, "SendGamble_Op3106", AnswerGambleLeave},
        // The item work: the lapisian upgrade (its panel's rates first), the item and rune mixes.
        {P::Game, 0x0816, "SendItemContainer_Op0816", AnswerUpgradeRates},
        {P::Game, 0x0805, "SendLapis_Op0805", AnswerUpgrade},
        {P::Game, 0x0807, "SendItemMix_Op0807", AnswerItemMix},
        {P::Game, 0x080D, "SendRuneMix_Op080D", AnswerRuneMix},
        // The lapis combination and extraction (each previewed first), the remodel's random
        // options and the choice among them, the lapis mix, the perfect lapisian mix.
        {P::Game, 0x0809, "SendGem_Op0809", AnswerCombinePreview},
        {P::Game, 0x080A, "SendGem_Op080A", AnswerExtractPreview},
        {P::Game, 0x0801, "SendGem_Op0801", AnswerCombine},
        {P::Game, 0x0802, "SendGem_Op0802", AnswerExtract},
        {P::Game, 0x0834, "SendRemodel_Op0834", AnswerRandomOptions},
        {P::Game, 0x0835, "SendRemodel_Op0835", AnswerOptionChoice},
        {P::Game, 0x080B, "SendLapis_Op080B", AnswerLapisMix},
        {P::Game, 0x080C, "SendLapis_Op080C", AnswerLapisianMix},
        {P::Game, 0x080E, "SendLapisMix_Op080E", AnswerPerfectMix},
        // The fusion window: the recipes of the fusion item, a recipe's materials, the fusion of a
        // recipe and the free fusion.
        {P::Game, 0x0830, "SendChaoticSquare_Op0830", AnswerFusionList},
        {P::Game, 0x0831, "SendChaoticSquare_Op0831", AnswerFusionRecipe},
        {P::Game, 0x0832, "SendChaoticSquare_Op0832", AnswerFusion},
        {P::Game, 0x0833, "SendChaoticSquare_Op0833", AnswerFreeFusion},
        // The travel: the gate keeper's move, the waypoint stone's kept place and the return.
        {P::Game, 0x020C, "SendGateKeeper_Move", AnswerGateKeeperMove},
        {P::Game, 0x0220, "SendSavePos_Op0220", AnswerSavePosStore},
        {P::Game, 0x0557, "SendSavePos_Request", AnswerSavePosMove},
        {P::Game, 0x0245, "SendPvpZone_Move", AnswerPvpZoneMove},
        // The war: the war manager's grades, a duel with the neighbour, a guild challenge.
        {P::Game, 0x0218, "SendNpc_Op0218", AnswerWarManagerQuery},
        {P::Game, 0x2401, "SendDuel_Request", AnswerDuelRequest},
        // The guild challenge of Tamsin's guild.
        {P::Game, 0x2501, "SendGroup25_Request", AnswerChallengeRequest},
        // The mail box: a page of the list, a mail read, its parcel taken, a mail deleted.
        {P::Game, 0x2A01, "SendMailBox_RequestList", AnswerMailList},
        {P::Game, 0x2A06, "SendMailBox_Op2A06", AnswerMailRead},
        {P::Game, 0x2A03, "SendMailBox_Op2A03", AnswerMailTake},
        {P::Game, 0x2A04, "SendMailBox_Op2A04", AnswerMailDelete},
        // Sitting down before leaving for the character select.
        {P::Game, 0x0506, "SendChar_Motion", AnswerMotion},
        // The community window: a friend added, a name blocked, the party search; the union
        // party made of the player's party, and left.
        {P::Game, 0x2202, "SendFriend_Add", AnswerFriendAdd},
        {P::Game, 0x2209, "SendBlock_Add", AnswerBlockAdd},
        {P::Game, 0x220C, "SendFriend_Op220C", AnswerPartySearch},
        {P::Game, 0x0B0E, "SendUnionParty_Create", AnswerUnionCreate},
        {P::Game, 0x0B0D, "SendUnionParty_Leave", AnswerUnionLeave},
        // The road's event: joined, left, its goal reported, its reward claimed.
        {P::Game, 0xE101, "SendEvent_Start", AnswerEventJoin},
        {P::Game, 0xE102, "SendEvent_Leave", AnswerEventLeave},
        {P::Game, 0xE109, "SendEvent_OpE109", AnswerEventComplete},
        {P::Game, 0xE107, "SendEvent_OpE107", AnswerEventClaim},
        // The Endless Delve: the entry asked for and confirmed, the floor's result reported,
        // the reward chosen, on to the next floor or out.
        {P::Game, 0x0236, "SendInfiniteDungeon_Op0236", AnswerDelveEnter},
        {P::Game, 0x0237, "SendInfiniteDungeon_Op0237", AnswerDelveConfirm},
        {P::Game, 0x023D, "SendInfiniteDungeon_Op023D", AnswerDelveResult},
        {P::Game, 0x0238, "SendInfiniteDungeon_Move", AnswerDelveMove},
        {P::Game, 0x0239, "SendInfiniteDungeon_Reply", AnswerDelveReply},
        // The guilds: a guild founded at the guild master, its etin at the guild house keeper.
        {P::Game, 0x0D21, "SendGuild_Op0D21", AnswerGuildFound},
        {P::Game, 0x0D23, "SendGuild_QueryEtin", AnswerGuildEtin},
        // The guild house: its gate and way out, a service raised at the guild master there.
        {P::Game, 0x020A, "SendWorld_Op020A", AnswerAreaEnter},
        {P::Game, 0x0227, "SendWorld_Op0227", AnswerAreaPass},
        {P::Game, 0x0D25, "SendGuild_Op0D25", AnswerGuildUpgrade},
    };
    return rows;
}

const PracticeRow* FindPracticeRow(PracticePort port, uint16_t opcode) {
    for (const PracticeRow& row : PracticeRequestTable()) {
        if (row.port == port && row.opcode == opcode) {
            return &row;
        }
    }
    return nullptr;
}

void OnPracticeConnect(PracticePort port, PracticeSession& session) {
    if (port == PracticePort::Login) {
        // A fresh key agreement, in plain, also when the client comes back from the game server.
        session.Cipher().SetOutgoing(CServerCipher::Outgoing::Plain);
        session.Cipher().SetIncomingEnciphered(false);
        session.Send(0xA101, session.Cipher().KeyMessageFields(session.Options().keystreamChoice));
    }
}

void OnPracticeSent(PracticePort port, PracticeSession& session, uint16_t opcode) {
    if (port != PracticePort::Game) {
        return;
    }
    // The entry reply chose cipher mode 1 (the streams): the quick-slot layout's decoder turns
    // the client's receive stream off, and 0x0107's turns it on again.
    static_assert(kCipherModeStreams == 1);
    if (opcode == 0x010B) {
        session.Cipher().SetOutgoing(CServerCipher::Outgoing::Plain);
    } else if (opcode == 0x0107) {
        session.Cipher().SetOutgoing(CServerCipher::Outgoing::Stream);
    }
}

}  // namespace velmor::practice
