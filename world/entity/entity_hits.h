#pragma once
// What monsters and guards do to the character or monster their attack lands on: the points
// taken, the chat lines, the floating number, the hit sound and spark, the casting broken off.

#include <cstdint>

#include "platform/math/types.h"

class CCharacter;
struct MONSTER_INFO;

// The floating numbers' colour of a heal (green).
inline constexpr uint8_t kHitColourHeal = 3;
inline constexpr int32_t kHitSparkRow = 2;

// The monster row's model kind: 1 takes the model from the wing list.
uint8_t MonsterModelKind(const MONSTER_INFO& info);

// A floating number above a point: raised by heightOffset when it is above -1, else by 1.2;
// nothing for a stealthy character other than the own player.
void ShowHitNumber(uint32_t characterId, const plat::math::Vec3& position, float heightOffset,
                   uint16_t value, uint8_t kind, uint8_t colour);

// The chat lines of an attack on the own player (18, 2 / 18, 1) or on a party member (18, 6);
// kinds above 3 say nothing.
void ReportHitOnCharacter(const CCharacter& target, const char* attackerName, uint16_t damage,
                          uint8_t kind);

// A character hit while casting stops casting, unless it keeps casting through hits; for the own
// character the first `flags` (1 or 2) of its casting flags follow: cleared, or set again when
// the casting goes on.
void InterruptCasting(CCharacter& target, int flags = 2);
// True when a hit does not break this character's casting: a job-5 transformation whose death
// is not reported, or a blocked hit.
bool KeepsCastingWhenHit(const CCharacter& character);

// The hit sound at a point: group 15 for a critical, else 13 or 14; index 16, range 10.
void PlayHitSound(const plat::math::Vec3& at, uint8_t kind);
// The hit spark (row 2, effect id = kind) among the world's effects.
void SpawnHitSpark(uint8_t kind, const plat::math::Vec3& at, const plat::math::Vec3& direction,
                   const plat::math::Vec3& up);

// The character's death check and hit reaction after a landed attack.
void StartCharacterDeath(CCharacter& target);
void ReactCharacterToHit(CCharacter& target);

// The death cry of the character's race and sex at its place ([SOUND] VOICE_CHAR on).
void PlayCharacterDeathCry(const CCharacter& c);

// The world side of a hit the game state reports on a character of the player map: a seated
// character stands, and unless it is carried or already changing motion it starts its idle
// motion (its ride's motion 6 when it rides).
void ApplyCharacterHitToWorld(uint32_t targetId);
