#include "state/character_points.h"

#include "state/world_link.h"

void SubtractCharacterPoints(int kind, uint32_t characterId, uint32_t amount) {
    IWorldView* world = GetWorldView();
    IWorldCharacter* character = world != nullptr ? world->FindCharacter(characterId) : nullptr;
    if (character == nullptr) {
        return;
    }
    CHARACTER_VALUES& values = character->Values();
    uint32_t* points = kind == 0   ? &values.hp
                       : kind == 1 ? &values.mp
                       : kind == 2 ? &values.sp
                                   : nullptr;
    if (points != nullptr) {
        *points = *points > amount ? *points - amount : 0;
    }
}
