// Feeds arbitrary bytes to the guild-house table reader as the whole file, then asks every
// lookup of the table: facility rows of every kind and level, the service rule of every NPC
// (at a ranking taken from the input's last byte), the guild's facility entries and the guild
// list's sort modes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "state/game_data.h"
#include "state/guild_house.h"
#include "tests/support/fake_world.h"
#include "tests/support/fuzz_seeds.h"
#include "tools/writers/guild_house_writer.h"

namespace {

using namespace velmor::test;

// Reads each input as a table into one game state kept for the whole run, then calls the lookups
// without checking their answers, so only a fault fails an input. The guilds and the own character
// are built once in State. The own guild's ranking and the facility levels are set again after
// each read, before the lookups that follow.
constexpr uint32_t kGuildId = 7;

FuzzSeeds Seeds() {
    GuildHouseFileSpec ranged = BuiltInGuildHouseFile();
    ranged.enabled = 1;
    ranged.state = 1;
    ranged.ranges[0] = {{{36, 37, 39}, {40, 41, 43}}};
    ranged.ranges[1] = {{{195, 196, 198}, {206, 207, 209}}};
    ranged.ranges[2] = {{{199, 200, 202}, {210, 211, 213}}};
    ranged.ranges[3] = {{{220, 221, 222}, {223, 224, 225}}};
    // Kind 9999 at level 1 is also among the pairs the lookup loops ask for, so this seed gives
    // them a row of an unusual kind to find.
    ranged.rows[35].kind = 9999;
    ranged.rows[35].level = 1;
    std::vector<uint8_t> shortFile = WriteGuildHouseFile(ranged);
    shortFile.resize(600);
    return {
        {"built_in", WriteGuildHouseFile(BuiltInGuildHouseFile())},
        {"ranged", WriteGuildHouseFile(ranged)},
        {"short", shortFile},
    };
}

// The fixed surroundings of the table: an own character in guild 7, that guild's record, and three
// other guilds to sort. The records are handed to the map as raw pointers and not freed here.
struct State {
    State() {
        world.AddOwn(1).Values().guildId = kGuildId;
        auto* guild = new GUILD_DATA2;
        guild->guildId = kGuildId;
        game.m_GuildRankMap.Set(kGuildId, guild);
        for (uint32_t id : {3u, 11u, 5u}) {
            auto* other = new GUILD_DATA2;
            other->guildId = id;
            // The casts wrap, so the keys order the guilds differently. First name bytes are 176,
            // 216 and 250 for ids 3, 11 and 5, second name bytes 114, 74 and 40, while points rise
            // with the id.
            other->name[0] = static_cast<char>(0x41 + id * 37);
            other->secondName[0] = static_cast<char>(0x61 + id * 91);
            other->ranking = static_cast<uint8_t>(id * 13);
            other->points = id * 1000;
            game.m_GuildRankMap.Set(id, other);
        }
    }
    FakeWorld world;
    CGameData game;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareQuietFuzzRun(Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Held by pointer and not deleted, so the setup runs once and no destructor runs at exit.
    static State* state = new State;
    CGameData& game = state->game;
    const std::span<const uint8_t> file(data, size);
    game.ReadGuildHouseTable(file);

    // The byte is still part of the file as well; an empty input uses 31 instead.
    game.m_GuildRankMap.Find(kGuildId)->ranking = size > 0 ? data[size - 1] : 31;
    uint8_t level = 0;
    for (GUILD_NPC_DATA* entry : game.m_GuildNpcs) {
        entry->level = static_cast<uint8_t>(level++ % 7);
    }

    // 257, 513, 769 and 1025 share the low byte 1 with plain kind 1, so a lookup that cut the kind
    // to a byte would confuse them.
    constexpr uint16_t kKinds[] = {0, 1, 2, 3, 6, 257, 513, 769, 1025, 9999};
    for (uint16_t kind : kKinds) {
        for (int32_t l = -1; l <= 8; ++l) {
            if (const GUILD_HOUSE_DATA* row = game.FindGuildHouseInfo(l, kind)) {
                (void)row->rankLimit;
            }
        }
        GUILD_NPC_DATA out;
        game.FindGuildNpcData(out, kind);
    }
    // Asks with the keys the table itself holds, which reaches levels and kinds outside the fixed
    // lists above.
    for (int i = 0; i < kGuildHouseRecords; ++i) {
        game.FindGuildHouseInfo(game.m_GuildHouseTable[i].level, game.m_GuildHouseTable[i].kind);
    }
    for (uint32_t npc = 0; npc <= 260; ++npc) {
        game.IsGuildNpcServiceOpen(npc);
    }
    for (const auto& facility : game.m_GuildNpcIdRanges) {
        for (const auto& row : facility) {
            for (uint32_t id : row) {
                game.IsGuildNpcServiceOpen(id);
                // One past each listed id, to touch the edge of a range; the unsigned sum wraps to
                // 0 at the largest id.
                game.IsGuildNpcServiceOpen(id + 1);
            }
        }
    }
    game.IsGuildNpcServiceOpen(0xFFFFFFFFu);
    for (int32_t mode = 0; mode <= 5; ++mode) {
        game.SortGuildList(mode);
    }
    return 0;
}
