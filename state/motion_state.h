#pragma once
// A character's motion state (`state` of its values): what it is doing now, which decides what
// it may do next and how the world shows it.

#include <cstdint>

namespace motion_state {

inline constexpr int32_t kIdle = 0;
inline constexpr int32_t kMoving = 1;
inline constexpr int32_t kAttacking = 2;  // a basic attack's swing
inline constexpr int32_t kFalling = 3;    // a jump or a fall
inline constexpr int32_t kDead = 4;
inline constexpr int32_t kSittingDown = 5;
inline constexpr int32_t kStandingUp = 6;
inline constexpr int32_t kSeated = 7;  // seated or lying; also keeping a stall
// Casting a skill or an item's action; a character in it also holds its attack stance.
inline constexpr int32_t kCasting = 8;
inline constexpr int32_t kSkill = 9;  // a skill's or an action's motion: the skill stance

}  // namespace motion_state
