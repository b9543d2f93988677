/*
 * Lowers one of a character's three point counters, stopping at 0. The overloads narrow step by
 * step from id to character to values, and the last does the work.
 */
#include "state/character_points.h"

#include <cstdlib>

#include "state/motion_state.h"
#include "state/world_link.h"

void SubtractCharacterPoints(int kind, uint32_t characterId, uint32_t amount) {
    IWorldView* world = GetWorldView();
    if (IWorldCharacter* character =
            world != nullptr ? world->FindCharacter(characterId) : nullptr) {
        SubtractCharacterPoints(kind, *character, amount);
    }
}

void SubtractCharacterPoints(int kind, IWorldCharacter& character, uint32_t amount) {
    SubtractCharacterPoints(kind, character.Values(), amount);
}

void SubtractCharacterPoints(int kind, CHARACTER_VALUES& values, uint32_t amount) {
    uint32_t* points = kind == 0   ? &values.hp
                       : kind == 1 ? &values.mp
                       : kind == 2 ? &values.sp
                                   : nullptr;
    if (points == nullptr) {
        return;
    }
    *points = *points > amount ? *points - amount : 0;
    // Tested after the subtraction, so HP that was already 0 is raised too unless the state is
    // dead: 30 HP hit for 50 becomes 0, then 2 to 21.
    if (kind == 0 && *points == 0 && values.state != motion_state::kDead) {
        *points = static_cast<uint32_t>(std::rand() % 20 + 2);
    }
}
