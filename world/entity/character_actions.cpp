// What the player-action handlers ask of a character: its models' motions, the reported death
// and the revival, the pending hit of a basic attack and the start of a fall.

#include "platform/core/clock.h"
#include "state/item_data.h"
#include "state/item_types.h"
#include "state/motion_state.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"

namespace {

constexpr int32_t kMotionDying = 9;
constexpr int32_t kModelDying = 5;
constexpr float kFallSpeed = -2.98f;

}  // namespace

// A shape model wins over a ride model when both are set, the same order SetModelMotion follows.
int CCharacter::ModelKind() const {
    if (shapeModel != nullptr) {
        return 1;
    }
    return rideModel != nullptr ? 2 : 0;
}

bool CCharacter::HasRangedShape() const {
    return shapeModel != nullptr && (shapeFlag != 0 || shapeState != 0);
}

// Returns false when the character has neither model, which tells the caller to move the body
// itself, as ReportDeath does.
bool CCharacter::SetModelMotion(int next) {
    CMonster* model = shapeModel != nullptr ? shapeModel : rideModel;
    if (model == nullptr) {
        return false;
    }
    model->RequestMotion(next);
    return true;
}

int CCharacter::RequestBodyMotion(int next) {
    return RequestMotion(static_cast<unsigned>(next));
}

// The ride model is dropped before the dying motion is requested, so SetModelMotion chooses from
// what is left after the drop.
void CCharacter::ReportDeath(uint8_t kind, uint32_t killer) {
    if (rideModel != nullptr) {
        DropTransformModel();
    }
    motionLock = 1;
    hp = 0;
    killerKind = kind;
    killerId = killer;
    state = motion_state::kDead;
    // Models and the body number their motions differently: a model gets 5, and only without one
    // does the body get 9.
    if (!SetModelMotion(kModelDying)) {
        RequestMotion(kMotionDying);
    }
    ApplyPendingHit(0);
    ShowDeathMessage();
    ClearAttachedEffects();
}

// Resets the death fields only; hp and state keep what ReportDeath wrote, so a revival has to set
// them elsewhere. A killerKind of 255 goes with no killer.
void CCharacter::ClearDeath() {
    motionLock = 0;
    deathForm = 0;
    dyingTime = 0.0f;
    killerKind = 255;
    killerId = 0;
}

void CCharacter::ReleaseDeathEffects() {
    ClearAttachedEffects();
}

// There is one pending slot, so a second call overwrites a hit not yet applied. The parameter hp
// is the damage and hides the character's own hp here.
void CCharacter::StoreAttackHit(uint8_t result, bool onCharacter, uint32_t targetId, uint16_t hp,
                                 uint16_t sp, uint16_t mp) {
    hitPending = 1;
    hitEffectKind = result;
    hitOnCharacter = onCharacter ? 1 : 0;
    hitTargetId = targetId;
    hitDamageHp = hp;
    hitDamageSp = sp;
    hitDamageMp = mp;
    lastActionTime = plat::Milliseconds();
}

void CCharacter::StartFall() {
    // This state also makes RenderAttachedEffects keep the glow rows from rising while the
    // character falls.
    state = motion_state::kFalling;
    verticalSpeed = kFallSpeed;
    jumpState = 1;
}

int32_t CCharacter::WeaponAttackMotion() const {
    return GetWeaponAttackMotion(equipType[kWeaponSlot]);
}
