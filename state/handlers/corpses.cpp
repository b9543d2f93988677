// Dead players' corpses: laid down where the server says, and taken away.
#include <algorithm>
#include <cstring>
#include <memory>

#include "state/handlers/entity_steps.h"
#include "state/net_work.h"
#include "state/world_link.h"

namespace {

// Builds a corpse from one server message and takes it away on another, with the world view as the
// only store. OnPacket_0405 fills a new character's values, turns it into a corpse and hands it to
// the world under the character's id; OnPacket_0406 erases it by id. Both do nothing while there
// is no world view.
constexpr int kEquipPositions = 17;
constexpr size_t kNameBytes = 21;
constexpr uint32_t kCorpseMaxHp = 100;

}  // namespace

void CNetWork::OnPacket_0405(uint32_t characterId, float x, float y, float z, uint16_t facing,
                             uint8_t appearance1, uint8_t appearance2, uint8_t appearance3,
                             uint8_t appearance4, uint8_t appearance5, uint8_t appearance6,
                             uint8_t appearance7, const uint8_t* equipmentTypes17,
                             const uint8_t* equipmentTypeIds17, const char* name21) {
    IWorldView* world = GetWorldView();
    // A corpse already present under this id stays as it is, so a repeated message adds no second
    // one.
    if (world == nullptr || world->FindCorpse(characterId) != nullptr) {
        return;
    }
    std::unique_ptr<IWorldCharacter> made = world->NewCharacter();
    if (made == nullptr) {
        return;
    }
    CHARACTER_VALUES& v = made->Values();
    v.kind = kCharacterKindPlayer;
    v.objectId = characterId;
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = z;
    // The target equals the position, so the corpse has no distance left to move.
    std::copy(v.position, v.position + 3, made->TargetPosition());
    const plat::math::Vec3 direction = entity_steps::FacingOf(facing);
    v.direction[0] = direction.x;
    v.direction[1] = direction.y;
    v.direction[2] = direction.z;
    // The looks in the character's own order.
    v.country = appearance1;
    v.race = appearance2;
    v.hair = appearance3;
    v.face = appearance4;
    v.size = appearance5;
    v.sex = appearance6;
    v.job = appearance7;
    // Type and type id belong together position by position, so one list without the other is
    // ignored.
    if (equipmentTypes17 != nullptr && equipmentTypeIds17 != nullptr) {
        std::copy_n(equipmentTypes17, kEquipPositions, v.equipType);
        std::copy_n(equipmentTypeIds17, kEquipPositions, v.equipTypeId);
    }
    // The name need not end in a zero byte: strnlen stops after 21 bytes at the latest.
    v.name = name21 != nullptr ? std::string(name21, strnlen(name21, kNameBytes)) : std::string();
    v.hp = 0;
    v.maxHp = kCorpseMaxHp;
    made->BecomeCorpse();
    made->ApplyAppearance();
    // Ownership passes to the world here, so every value has to be set before this call.
    world->AddCorpse(std::move(made));
}

void CNetWork::OnPacket_0406(uint32_t corpseId) {
    IWorldView* world = GetWorldView();
    if (world != nullptr && world->FindCorpse(corpseId) != nullptr) {
        world->EraseCorpse(corpseId);
    }
}
