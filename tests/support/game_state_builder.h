#pragma once
// Sets up a game state for a test in a few lines: the player, items in bags and equipment,
// skills, and the item and skill tables from rows that name only the cells a test cares about.
//
//   GameStateBuilder(game).Character(7).Equip(4, 17, 1, 30).Item(1, 0, 100, 5, 20)
//       .SkillRows({{{"id", 3}, {"skilllevel", 1}, {"type", 150}}});
//
// Header only: the game library is linked by the suites that use it, not by the support library.

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "state/game_data.h"
#include "tools/writers/table_columns.h"

namespace velmor::test {

class GameStateBuilder {
public:
    explicit GameStateBuilder(CGameData& game) : m_game(game) {}

    GameStateBuilder& Character(uint32_t id) {
        m_game.m_CharId = id;
        return *this;
    }
    GameStateBuilder& ExtraBags(uint8_t count) {
        m_game.m_ExtraBags = count;
        return *this;
    }
    // An item in a bag slot (bag 0 is the equipment).
    GameStateBuilder& Item(int bag, int slot, uint8_t type, uint8_t typeId, uint8_t count = 1,
                           uint16_t durability = 0) {
        ITEM_DATA& item = m_game.m_Bags[bag][slot];
        item.type = type;
        item.typeId = typeId;
        item.count = count;
        item.durability = durability;
        return *this;
    }
    GameStateBuilder& Equip(int slot, uint8_t type, uint8_t typeId, uint16_t durability) {
        return Item(kEquipmentBag, slot, type, typeId, 1, durability);
    }
    GameStateBuilder& Lapis(int bag, int slot, std::vector<int32_t> codes) {
        if (codes.size() > 6) {
            throw std::invalid_argument("an item has six sockets");
        }
        ITEM_DATA& item = m_game.m_Bags[bag][slot];
        for (size_t i = 0; i < codes.size(); ++i) {
            item.lapis[i] = codes[i];
        }
        return *this;
    }
    // Every slot of the bag taken.
    GameStateBuilder& FillBag(int bag, uint8_t type = 100, uint8_t typeId = 1) {
        for (int slot = 0; slot < kBagSlots; ++slot) {
            Item(bag, slot, type, typeId);
        }
        return *this;
    }
    // A learned skill appended to the skill list.
    GameStateBuilder& Skill(uint16_t id, uint8_t level, uint8_t number = 1) {
        m_game.m_Skills.Add(new SKILL_DATA{number, id, level, 0, 0, 0});
        return *this;
    }

    // The tables: each call replaces the table with these rows.
    GameStateBuilder& ItemRows(const std::vector<NamedRow>& rows) {
        Require(m_game.m_DataFile.ReadItemTable(BodyFromRows(ItemColumns(), rows), "items"));
        return *this;
    }
    GameStateBuilder& SkillRows(const std::vector<NamedRow>& rows) {
        Require(m_game.m_DataFile.ReadSkillTable(BodyFromRows(SkillColumns(), rows), 0, "skills"));
        return *this;
    }
    GameStateBuilder& MonsterRows(const std::vector<NamedRow>& rows) {
        Require(
            m_game.m_DataFile.ReadMonsterTable(BodyFromRows(MonsterColumns(), rows), "monsters"));
        return *this;
    }
    GameStateBuilder& NpcSkillRows(const std::vector<NamedRow>& rows) {
        Require(m_game.m_NpcSkillDataFile.ReadSkillTable(BodyFromRows(SkillColumns(), rows), 1,
                                                         "npc skills"));
        return *this;
    }

private:
    static void Require(bool loaded) {
        if (!loaded) {
            throw std::runtime_error("the table rows did not load");
        }
    }

    CGameData& m_game;
};

}  // namespace velmor::test
