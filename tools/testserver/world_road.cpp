#include "tools/testserver/world_road.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_commands.h"
#include "tools/testserver/world_death.h"
#include "tools/testserver/world_guildhouse.h"
#include "tools/testserver/world_item_windows.h"
#include "tools/testserver/world_itemwork.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;
using Clock = std::chrono::steady_clock;

// Two steps beside where the selected character stands (practice_table.cpp's 0x0105).
constexpr float kNeighbourX = kRoadStartX + 2.0f;
constexpr float kNeighbourY = kRoadStartY;
constexpr float kNeighbourZ = kRoadStartZ;
constexpr uint16_t kRoadMonsterType = 1;
constexpr uint16_t kRoadWandererType = 2;
constexpr size_t kEquipListBytes = 540;
// An item name as the item records carry it.
constexpr size_t kItemNameBytes = 21;
// The elder (a townsman, NPC kind 8, type id 1 of the demo's NPC file) stands north-west of the
// player, facing south.
constexpr uint8_t kRoadNpcKind = 8;
constexpr uint16_t kRoadNpcType = 1;
constexpr float kNpcX = kRoadNpcX;
constexpr float kNpcZ = kRoadNpcZ;
constexpr uint16_t kNpcFacing = 180;
// The wanderer walks between two points west of the player.
constexpr float kWanderX = kRoadStartX - 10.0f;
constexpr float kWanderZ[2] = {kRoadStartZ + 10.0f, kRoadStartZ - 10.0f};
// A move's first byte: motion kind 0 (walking), bit 7 set (following nothing).
constexpr uint8_t kWalkFlags = 0x80;
// The monster's motion while walking.
constexpr uint8_t kMonsterWalking = 1;
constexpr uint32_t kPlayerMp = kRoadPlayerMaxMp;
constexpr uint32_t kPlayerSp = kRoadPlayerMaxSp;

// Item entries of the bags (0x0106) and of the move answer (0x0204): 102 bytes each.
constexpr size_t kItemEntryBytes = 102;
// The equipment's look on a character (0x0507): id, cell, type, type id, display, dye, emblem.
constexpr size_t kLookDyeBytes = 27;
constexpr size_t kLookEmblemBytes = 24;
// The skills: the basic attack skill at level 1, ready at once.
constexpr uint16_t kRoadSkillId = 1;

float F32At(const std::vector<uint8_t>& fields, size_t at) {
    const uint32_t bits = U32At(fields, at);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The facing in whole degrees of a step by (dx, dz): the client's direction is (-sin f, cos f).
uint16_t FacingOf(float dx, float dz) {
    if (dx == 0.0f && dz == 0.0f) {
        return 0;
    }
    double degrees = std::atan2(-dx, dz) * 180.0 / 3.14159265358979323846;
    if (degrees < 0.0) {
        degrees += 360.0;
    }
    return static_cast<uint16_t>(std::lround(degrees) % 360);
}

// The entry's text: the item's options where it has them, else its name.
const char* TextOf(const RoadItem& item) {
    return item.options[0] != '\0' ? item.options : item.name;
}

std::vector<uint8_t> ItemEntry(const RoadItem& item) {
    PacketWriter w;
    // Bag, slot, type, type id, quality (durability), six lapis codes, count, the name, a byte,
    // the 16-bit value, five values, three dye layers.
    w.U8(item.bag).U8(item.slot).U8(item.type).U8(item.typeId).U16(item.durability).Zeros(24);
    w.U8(item.count).Text(TextOf(item), 21).U8(0).U16(0).Zeros(20).Zeros(27);
    return w.Data();
}

// A slot's contents as the move answer gives them: bag, slot, type, type id, count (0: empty),
// quality, slot byte, value, five values, dye, six lapis codes, the name.
void MovedSlot(PacketWriter& w, uint8_t bag, uint8_t slot, const RoadItem* item) {
    w.U8(bag).U8(slot);
    if (item == nullptr) {
        w.Zeros(kItemEntryBytes - 2);
        return;
    }
    w.U8(item->type).U8(item->typeId).U8(item->count).U16(item->durability).U8(0).U16(0);
    w.Zeros(20).Zeros(27).Zeros(24).Text(TextOf(*item), 21);
}

bool IsRoadSlot(uint8_t bag, uint8_t slot) {
    return bag < kRoadBags && slot < (bag == 0 ? kRoadEquipmentCells : kRoadBagSlots);
}

// An item may stand in a slot: anywhere in the bags, in the equipment only in its own cell.
bool Fits(const RoadItem* item, uint8_t bag, uint8_t slot) {
    return item == nullptr || bag != 0 || item->wornIn == slot;
}

void SendLook(PracticeSession& s, uint32_t playerId, uint8_t cell, const RoadItem* item) {
    s.Send(0x0507, PacketWriter()
                       .U32(playerId)
                       .U8(cell)
                       .U8(item != nullptr ? item->type : 0)
                       .U8(item != nullptr ? item->typeId : 0)
                       .U8(0)
                       .Zeros(kLookDyeBytes)
                       .Zeros(kLookEmblemBytes)
                       .Data());
}

// The next time of a steady pace; a pace that fell behind by more than a step starts again
// from now.
Clock::time_point Next(Clock::time_point due, std::chrono::milliseconds step,
                       Clock::time_point now) {
    return now - due > step ? now + step : due + step;
}

// A monster the client may know of: where the player is.
WorldRoadMonster* FindMonster(WorldRoadState& road, uint32_t id) {
    for (WorldRoadMonster& m : road.monsters) {
        if (m.id == id && RoadSees(road, m)) {
            return &m;
        }
    }
    return nullptr;
}

// The player's HP, MP and SP as the server has them (0x0505).
std::vector<uint8_t> PlayerPoints(const WorldRoadState& road) {
    return PacketWriter().U32(road.playerId).U32(road.hp).U32(kPlayerMp).U32(kPlayerSp).Data();
}

// One blow of the player at the monster: the hit and the monster's HP, then its death with the
// experience, or its blow back (and the player's death).
void Strike(PracticeSession& s, WorldRoadState& road, WorldRoadMonster& m) {
    const RoadBlow blow = NextRoadBlow(road.playerBlows, kRoadPlayerBlow);
    m.hp = m.hp > blow.damage ? m.hp - blow.damage : 0;
    s.Send(0x0503, PacketWriter()
                       .U8(blow.kind)
                       .U32(road.playerId)
                       .U32(m.id)
                       .U16(blow.damage)
                       .U16(0)
                       .U16(0)
                       .Data());
    s.Send(0x0305, PacketWriter().U32(m.id).U32(m.hp).Data());
    if (m.hp == 0) {
        // The kill: the monster dies (cause 0) as the blow lands, the player gains its
        // experience.
        m.dead = true;
        m.killedAt = Clock::now();
        s.SendLater(kRoadDeathAfterBlow, 0x0606, PacketWriter().U32(m.id).U8(0).U32(0).Data());
        road.experience += kRoadKillExperience;
        s.SendLater(kRoadDeathAfterBlow, 0x0207,
                    PacketWriter().U32(kRoadKillExperience).U32(0).Data());
        s.Note("# game: monster " + std::to_string(m.id) + " killed");
        road.attacking = 0;
        // The player's points once the fight's last blows have landed on the client: the
        // monster's with its death, the player's own with its swing (the points would cancel a
        // swing still to land).
        s.SendLater(kRoadPointsAfterKill, 0x0505, PlayerPoints(road));
        CountRoadQuestKill(s, road, m, kRoadDeathAfterBlow);
        CountRoadEventKill(s, road, m, kRoadDeathAfterBlow);
        NoteCharRoadKill(s, road, m, kRoadDeathAfterBlow);
        CountDelveKill(s, road, m, kRoadDeathAfterBlow);
        return;
    }
    // The monster strikes back. The blow carries its damage, which the client takes off when
    // the monster's swing lands; the player's points do not follow at once, or the client
    // would take the blow off a second time from points that already count it.
    const RoadBlow back = NextRoadBlow(road.monsterBlows, m.blow);
    road.hp = road.hp > back.damage ? road.hp - back.damage : 0;
    s.Send(0x0605, PacketWriter()
                       .U8(back.kind)
                       .U32(m.id)
                       .U32(road.playerId)
                       .U16(back.damage)
                       .U16(0)
                       .U16(0)
                       .Data());
    if (road.hp == 0) {
        KillRoadPlayer(s, road, m.id);
    }
}

}  // namespace

RoadBlow NextRoadBlow(uint32_t& count, uint16_t damage) {
    static constexpr uint8_t kRound[] = {kRoadBlowHit, kRoadBlowHit, kRoadBlowHit,
                                         kRoadBlowCritical, kRoadBlowMiss};
    const uint8_t kind = kRound[count % std::size(kRound)];
    ++count;
    switch (kind) {
        case kRoadBlowCritical:
            return {kind, static_cast<uint16_t>(2 * damage)};
        case kRoadBlowMiss:
            return {kind, 0};
        default:
            return {kind, damage};
    }
}

bool RoadSees(const WorldRoadState& road, const WorldRoadMonster& m) {
    return m.id != 0 && m.area == road.area;
}

void SendRoadNpc(PracticeSession& s, uint32_t id, uint8_t kind, uint16_t type, float x, float z,
                 uint16_t facing) {
    s.Send(
        0x0E01,
        PacketWriter().U32(id).U8(kind).U16(type).F32(x).F32(kRoadNpcY).F32(z).U16(facing).Data());
}

void SendMonster(PracticeSession& s, const WorldRoadMonster& m, bool withAppearance) {
    s.Send(
        0x0601,
        PacketWriter().U32(m.id).U8(withAppearance ? 1 : 0).U16(m.type).F32(m.x).F32(m.z).Data());
    s.Send(0x0608, PacketWriter().U32(m.id).U32(m.maxHp).U32(m.hp).Data());
}

void TextUnits(PacketWriter& w, const std::u16string& text) {
    for (char16_t unit : text) {
        w.U16(unit);
    }
}

RoadItem* FindRoadItem(WorldRoadState& road, uint8_t bag, uint8_t slot) {
    for (RoadItem& item : road.items) {
        if (item.bag == bag && item.slot == slot) {
            return &item;
        }
    }
    return nullptr;
}

RoadItem* FindRoadBagItem(WorldRoadState& road, uint8_t bag, uint8_t slot) {
    return bag >= 1 && bag < kRoadBags && slot < kRoadBagSlots ? FindRoadItem(road, bag, slot)
                                                               : nullptr;
}

uint32_t U32At(const std::vector<uint8_t>& fields, size_t at) {
    if (fields.size() < at + 4) {
        return 0;
    }
    return fields[at] | fields[at + 1] << 8 | fields[at + 2] << 16 |
           static_cast<uint32_t>(fields[at + 3]) << 24;
}

bool FirstFreeRoadSlot(WorldRoadState& road, uint8_t& bag, uint8_t& slot) {
    for (uint8_t b = 1; b < kRoadBags; ++b) {
        for (uint8_t s = 0; s < kRoadBagSlots; ++s) {
            if (FindRoadItem(road, b, s) == nullptr) {
                bag = b;
                slot = s;
                return true;
            }
        }
    }
    return false;
}

void SendObtained(PracticeSession& s, uint8_t bag, uint8_t slot, const RoadItem& item) {
    // Bag, slot, type, type id, count, durability, seven values, the slot value, a value, five
    // values, the dye and the name.
    s.Send(0x0205, PacketWriter()
                       .U8(bag)
                       .U8(slot)
                       .U8(item.type)
                       .U8(item.typeId)
                       .U8(item.count)
                       .U16(kRoadFullDurability)
                       .Zeros(28)
                       .U8(0)
                       .U16(0)
                       .Zeros(20)
                       .Zeros(27)
                       .Text(item.name, kItemNameBytes)
                       .Data());
}

void SendRoadSlot(PracticeSession& s, uint8_t bag, uint8_t slot, const RoadItem* item) {
    s.Send(0x0206, PacketWriter()
                       .U8(bag)
                       .U8(slot)
                       .U8(item != nullptr ? item->type : 0)
                       .U8(item != nullptr ? item->typeId : 0)
                       .U8(item != nullptr ? item->count : 0)
                       .Data());
}

void RemoveRoadItem(WorldRoadState& road, uint8_t bag, uint8_t slot) {
    for (auto it = road.items.begin(); it != road.items.end(); ++it) {
        if (it->bag == bag && it->slot == slot) {
            road.items.erase(it);
            return;
        }
    }
}

void SendRoadPlayerPoints(PracticeSession& s, const WorldRoadState& road) {
    s.Send(0x0505, PlayerPoints(road));
}

void RoadLoopCorner(int corner, float& x, float& z) {
    // Clockwise from where the neighbour stands: south, west, north, back east.
    static constexpr float kOffsets[4][2] = {{0, 0}, {0, -1}, {-1, -1}, {-1, 0}};
    const int at = ((corner % 4) + 4) % 4;
    x = kNeighbourX + kOffsets[at][0] * kRoadLoopSide;
    z = kNeighbourZ + kOffsets[at][1] * kRoadLoopSide;
}

void SendWorldEntryLists(PracticeSession& s) {
    PacketWriter bags;
    bags.U8(static_cast<uint8_t>(std::size(kRoadItems)));
    for (const RoadItem& item : kRoadItems) {
        const std::vector<uint8_t> entry = ItemEntry(item);
        if (entry.size() == kItemEntryBytes) {
            bags.Bytes(entry);
        }
    }
    s.Send(0x0106, bags.Data());
    // The free skill points the character corner keeps (world_char.h), one skill: id, level 1,
    // number 0, no reuse time left.
    s.Send(0x0108, PacketWriter()
                       .U16(kCharStartSkillPoints)
                       .U8(1)
                       .U16(kRoadSkillId)
                       .U8(1)
                       .U8(0)
                       .U32(0)
                       .Data());
    // No effects on the player yet.
    s.Send(0x010A, PacketWriter().U8(0).Data());
    // The skill on the first bar's first slot, the potion on the first potion slot.
    s.Send(0x010B, PacketWriter()
                       .U8(2)
                       .U32(0)
                       .U8(0)
                       .U8(0)
                       .U8(100)
                       .U16(kRoadSkillId)
                       .U32(0)
                       .U8(100)
                       .U8(0)
                       .U8(1)
                       .U16(0)
                       .Data());
}

void SendWorldRoad(PracticeSession& s) {
    WorldRoadState& road = s.Road();
    const uint32_t playerId = road.playerId;
    const std::string playerName = road.playerName;
    // Back from the gamble area's table the player comes into the same world: its bags, money
    // and lots stay as they were. A PvP zone move keeps them too, and the party: the player
    // comes into another zone with all it has.
    const bool zoneMove = road.travel.arriving;
    const bool backFromTable = road.gamble.leftTable || zoneMove;
    const uint16_t zone = road.travel.zone;
    const bool inParty = zoneMove && road.inParty;
    std::vector<RoadItem> items = road.items;
    const uint32_t money = road.money;
    RoadAuctionState auction = road.auction;
    // The waypoint stone keeps its place across a zone move.
    const RoadTravelState travel = road.travel;
    // The character's quests are its own: taken and handed in, they stay so at the next entry.
    const RoadQuestState quest = road.quest;
    // The guild is the player's wherever it goes.
    const RoadGuildState guild = road.guild;
    road = WorldRoadState{};
    road.quest = quest;
    road.started = true;
    road.playerId = playerId;
    road.playerName = playerName;
    road.travel.zone = zone;
    if (zoneMove) {
        road.travel.saved = travel.saved;
        road.travel.map = travel.map;
        road.travel.x = travel.x;
        road.travel.y = travel.y;
        road.travel.z = travel.z;
    }
    road.inParty = inParty;
    if (zoneMove) {
        road.guild = guild;
    }
    road.monsters[0] = {kRoadMonsterId, kRoadMonsterType, kRoadMonsterX,   kRoadMonsterZ,
                        kRoadMonsterHp, kRoadMonsterHp,   kRoadMonsterBlow};
    road.monsters[1] = {kRoadWandererId, kRoadWandererType, kWanderX,         kWanderZ[0],
                        kRoadWandererHp, kRoadWandererHp,   kRoadWandererBlow};
    for (size_t i = 0; i < std::size(kRoadQuestBeetleIds); ++i) {
        road.monsters[2 + i] = {kRoadQuestBeetleIds[i], kRoadMonsterType, kRoadQuestBeetleX[i],
                                kRoadQuestBeetleZ[i],   kRoadMonsterHp,   kRoadMonsterHp,
                                kRoadMonsterBlow};
    }
    road.monsters[4] = CharRoadBoar();
    road.items.assign(std::begin(kRoadItems), std::end(kRoadItems));
    if (zone == kRoadObeliskZone || zone == kRoadMarketZone) {
        // The obelisk field and the Auction Square: nobody else stands there; the obelisks tell
        // the war's state.
        const bool field = zone == kRoadObeliskZone;
        road.items = std::move(items);
        road.money = money;
        road.auction = std::move(auction);
        road.x = field ? kRoadObeliskArrivalX : kRoadMarketArrivalX;
        road.z = field ? kRoadObeliskArrivalZ : kRoadMarketArrivalZ;
        SendRoadPlayerPoints(s, road);
        SendLook(s, road.playerId, kRoadWeaponCell, FindRoadItem(road, 0, kRoadWeaponCell));
        if (field) {
            SendRoadObelisks(s);
        }
        return;
    }
    if (zone == kRoadGuildHouseZone || zone == kRoadGuildFieldZone) {
        // The guild house: the guild master alone, with the guild's services; the guild field:
        // the guild's standing there.
        road.items = std::move(items);
        road.money = money;
        road.auction = std::move(auction);
        const bool house = zone == kRoadGuildHouseZone;
        road.x = house ? kRoadGuildHouseArrivalX : kRoadGuildFieldArrivalX;
        road.z = house ? kRoadGuildHouseArrivalZ : kRoadGuildFieldArrivalZ;
        SendRoadPlayerPoints(s, road);
        SendLook(s, road.playerId, kRoadWeaponCell, FindRoadItem(road, 0, kRoadWeaponCell));
        if (house) {
            SendRoadGuildHouse(s);
        } else {
            SendRoadGuildField(s);
        }
        return;
    }

    // The player stands in the world with full points and the weapon of its hand cell shown
    // (the character list shows no equipment): its attacks take the weapon's motions.
    SendRoadPlayerPoints(s, road);
    SendLook(s, road.playerId, kRoadWeaponCell, FindRoadItem(road, 0, kRoadWeaponCell));
    SendRoadNpc(s, kRoadNpcId, kRoadNpcKind, kRoadNpcType, kNpcX, kNpcZ, kNpcFacing);
    SendRoadNpc(s, kRoadQuestNpcId, kRoadQuestNpcKind, kRoadQuestNpcType, kRoadQuestNpcX,
                kRoadQuestNpcZ, kRoadQuestNpcFacing);
    // Standing (state 0), facing north, no bound-to id, nothing worn, no dyes. It stands within
    // the distance at which the client asks for a player's details, so the client asks once.
    s.Send(0x0201, PacketWriter()
                       .U32(kRoadNeighbourId)
                       .U8(0)
                       .U16(0)
                       .F32(kNeighbourX)
                       .F32(kNeighbourY)
                       .F32(kNeighbourZ)
                       .U32(0)
                       .U32(0)
                       .Zeros(kEquipListBytes)
                       .U32(0)
                       .U32(0)
                       .U32(0)
                       .Data());
    SendRoadMerchant(s);
    SendCharRoad(s);
    SendRoadItemNpcs(s);
    StartRoadAuction(s);
    SendRoadGambler(s);
    if (backFromTable) {
        road.items = std::move(items);
        road.money = money;
        road.auction = std::move(auction);
    }
    SendWorkMixer(s);
    SendRoadGateKeeper(s);
    SendRoadWarManager(s);
    SendRoadDelveWarden(s);
    AnnounceRoadEvent(s, std::chrono::system_clock::now());
    SendRoadGuilds(s);
    for (const WorldRoadMonster& m : road.monsters) {
        if (RoadSees(road, m)) {
            SendMonster(s, m, false);
        }
    }
    const std::u16string notice = kRoadNoticeText;
    PacketWriter noticeFields;
    noticeFields.U16(static_cast<uint16_t>(notice.size()));
    TextUnits(noticeFields, notice);
    s.Send(0xF106, noticeFields.Data());
    SendTradeCorner(s);
    SendRoadQuestLists(s, road.quest);
}

void StartRoadCrowd(WorldRoadState& road, Clock::time_point now) {
    if (road.crowdMoving) {
        return;
    }
    road.crowdMoving = true;
    road.nextWalk = now + kRoadWalkStep;
    road.nextWander = now + kRoadWanderStep;
}

void TickWorldRoad(PracticeSession& s, Clock::time_point now) {
    WorldRoadState& road = s.Road();
    if (!road.started) {
        return;
    }
    if (road.crowdMoving && now >= road.nextWalk) {
        float fromX = 0.0f, fromZ = 0.0f, x = 0.0f, z = 0.0f;
        RoadLoopCorner(road.walkerCorner, fromX, fromZ);
        road.walkerCorner = (road.walkerCorner + 1) % 4;
        RoadLoopCorner(road.walkerCorner, x, z);
        s.Send(0x0501, PacketWriter()
                           .U32(kRoadNeighbourId)
                           .U8(kWalkFlags)
                           .U16(FacingOf(x - fromX, z - fromZ))
                           .F32(x)
                           .F32(kNeighbourY)
                           .F32(z)
                           .Data());
        road.nextWalk = Next(road.nextWalk, kRoadWalkStep, now);
    }
    WorldRoadMonster& wanderer = road.monsters[1];
    if (road.crowdMoving && now >= road.nextWander) {
        road.nextWander = Next(road.nextWander, kRoadWanderStep, now);
        if (!wanderer.dead) {
            road.wanderLeg = 1 - road.wanderLeg;
            wanderer.z = kWanderZ[road.wanderLeg];
            if (RoadSees(road, wanderer)) {
                s.Send(0x0603, PacketWriter()
                                   .U32(wanderer.id)
                                   .U8(kMonsterWalking)
                                   .F32(wanderer.x)
                                   .F32(wanderer.z)
                                   .Data());
            }
        }
    }
    if (WorldRoadMonster* target = FindMonster(road, road.attacking);
        target != nullptr && now >= road.nextBlow) {
        road.nextBlow = Next(road.nextBlow, kRoadAttackPace, now);
        Strike(s, road, *target);
    }
    for (WorldRoadMonster& m : road.monsters) {
        if (!m.dead || m.id == 0) {
            continue;
        }
        if (!m.bodyGone && now - m.killedAt >= kRoadBodyTime) {
            m.bodyGone = true;
            if (RoadSees(road, m)) {
                s.Send(0x0602, PacketWriter().U32(m.id).Data());
            }
        }
        if (m.respawns && now - m.killedAt >= kRoadRespawnTime) {
            m.dead = false;
            m.bodyGone = false;
            m.hp = m.maxHp;
            if (RoadSees(road, m)) {
                SendMonster(s, m, true);
            }
        }
    }
}

void AnswerGmKillMonster(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    WorldRoadMonster* m = FindMonster(road, U32At(fields, 0));
    if (!RoadFromGameMaster(s) || fields.size() != 4 || m == nullptr || m->dead) {
        return;
    }
    m->hp = 0;
    m->dead = true;
    m->killedAt = Clock::now();
    if (road.attacking == m->id) {
        road.attacking = 0;
    }
    s.Send(0x0305, PacketWriter().U32(m->id).U32(0).Data());
    s.Send(0x0606, PacketWriter().U32(m->id).U8(0).U32(0).Data());
    s.Note("# game: GM strikes down monster " + std::to_string(m->id));
}

void AnswerCharacterDetails(PracticeSession& s, const std::vector<uint8_t>& fields) {
    const uint32_t id = U32At(fields, 0);
    if (AnswerCharRoadDetails(s, id) || AnswerTradeCornerDetails(s, id)) {
        return;
    }
    if (id != kRoadNeighbourId) {
        return;
    }
    // Alive and standing; country 0, race 0, hair 1, face 1, size 0, sex 0, job 0; display byte
    // 0 and the eleventh byte 0; nothing worn.
    PacketWriter w;
    w.U32(id).U8(0).U8(0).U8(0).U8(0).U8(1).U8(1).U8(0).U8(0).U8(0).U8(0).U8(0);
    w.U32(0).Zeros(17 * 3).Zeros(kEquipListBytes).Text(kRoadNeighbourName, 21);
    w.U8(0).U32(0).Zeros(24).Text("", 25);
    s.Send(0x0303, w.Data());
    // The neighbour greets the player once its name is known: a chat line names its speaker
    // from the character's details, and one that came before them would have no speaker.
    WorldRoadState& road = s.Road();
    if (road.started && !road.neighbourGreeted) {
        road.neighbourGreeted = true;
        const std::u16string chat = kRoadChatText;
        PacketWriter line;
        line.U32(kRoadNeighbourId).U8(static_cast<uint8_t>(chat.size()));
        TextUnits(line, chat);
        s.Send(0x1101, line.Data());
    }
}

void AnswerMove(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // Flags, facing, x, y, z.
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != 15) {
        return;
    }
    const float x = F32At(fields, 3), z = F32At(fields, 11);
    if (std::hypot(x - road.x, z - road.z) > kRoadAttackLeash) {
        road.attacking = 0;
    }
    road.x = x;
    road.y = F32At(fields, 7);
    road.z = z;
    SeeTradeCorner(s, x, z);
    StartRoadCrowd(road, Clock::now());
    NoteCharRoadMove(s, road);
    PacketWriter echo;
    echo.U32(road.playerId).Bytes(fields);
    s.Send(0x0501, echo.Data());
}

void AnswerMonsterAttack(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    WorldRoadMonster* m = fields.size() == 4 ? FindMonster(road, U32At(fields, 0)) : nullptr;
    if (!road.started || road.dead || m == nullptr || m->dead) {
        return;
    }
    if (road.attacking == m->id) {
        return;  // already striking it
    }
    road.attacking = m->id;
    road.nextBlow = Clock::now() + kRoadAttackPace;
    Strike(s, road, *m);
}

void AnswerItemMove(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // From bag and slot, to bag and slot, then two values the road does not use.
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != 12) {
        return;
    }
    if (AnswerStoreMove(s, fields)) {
        return;
    }
    const uint8_t fromBag = fields[0], fromSlot = fields[1], toBag = fields[2], toSlot = fields[3];
    if (!IsRoadSlot(fromBag, fromSlot) || !IsRoadSlot(toBag, toSlot) ||
        (fromBag == toBag && fromSlot == toSlot)) {
        return;
    }
    RoadItem* moved = FindRoadItem(road, fromBag, fromSlot);
    RoadItem* other = FindRoadItem(road, toBag, toSlot);
    if (moved == nullptr || !Fits(moved, toBag, toSlot) || !Fits(other, fromBag, fromSlot)) {
        s.Note("# game: item move refused");
        return;
    }
    moved->bag = toBag;
    moved->slot = toSlot;
    if (other != nullptr) {
        other->bag = fromBag;
        other->slot = fromSlot;
    }
    PacketWriter answer;
    answer.U32(0);
    MovedSlot(answer, fromBag, fromSlot, other);
    MovedSlot(answer, toBag, toSlot, moved);
    answer.U32(0);
    s.Send(0x0204, answer.Data());
    if (toBag == 0) {
        SendLook(s, road.playerId, toSlot, moved);
        s.Note(std::string("# game: equipped ") + moved->name);
    }
    if (fromBag == 0) {
        SendLook(s, road.playerId, fromSlot, other);
    }
}

}  // namespace velmor::practice
