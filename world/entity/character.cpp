#include "world/entity/character.h"

#include "world/entity/monster.h"

CCharacter::CCharacter() {
    direction[0] = 0.0f;
    direction[1] = 0.0f;
    direction[2] = -1.0f;
    size = 2;
    guildRank = 3;
}

CCharacter::~CCharacter() {
    delete rideModel;
    delete shapeModel;
}
