// A character stated in one line: identity, equipment and dyes.
//   CharacterBuilder().Race(1).Sex(0).Job(2).Equip(1, 16, 3).Dye(1, {1, 0x00780000}).Build()
// Items named by the equipment come from the game state's item table
// (GameStateBuilder::ItemRows).
#pragma once

#include <cstdint>
#include <memory>

#include "world/entity/character.h"

namespace velmor::test {

class CharacterBuilder {
public:
    CharacterBuilder& Race(uint8_t v) {
        m_c->race = v;
        return *this;
    }
    CharacterBuilder& Sex(uint8_t v) {
        m_c->sex = v;
        return *this;
    }
    CharacterBuilder& Job(uint8_t v) {
        m_c->job = v;
        return *this;
    }
    CharacterBuilder& Hair(uint8_t v) {
        m_c->hair = v;
        return *this;
    }
    CharacterBuilder& Face(uint8_t v) {
        m_c->face = v;
        return *this;
    }
    CharacterBuilder& Known() {
        m_c->appearanceState = 2;
        return *this;
    }
    CharacterBuilder& Equip(int slot, uint8_t type, uint8_t typeId) {
        m_c->equipType[slot] = type;
        m_c->equipTypeId[slot] = typeId;
        return *this;
    }
    // The first entry of a dye index's record.
    CharacterBuilder& Dye(int index, uint8_t on, uint32_t value) {
        m_c->dyes[index].entries[0].on = on;
        m_c->dyes[index].entries[0].value = value;
        return *this;
    }
    std::unique_ptr<CCharacter> Build() { return std::move(m_c); }

private:
    std::unique_ptr<CCharacter> m_c = std::make_unique<CCharacter>();
};

}  // namespace velmor::test
