#pragma once
// What the action and party handlers show and play: interface sounds, world sounds at a
// character, and the name and value parameters of the next system message.

#include <cstdint>
#include <string>

#include "state/world_link.h"

struct PARTY_DATA;
struct PARTY_MEMBER;

namespace actions {

inline constexpr const char* kErrorSound = "ui_error001.wav";

// At the listener, heard everywhere.
void PlayInterfaceSound(const std::string& name);
// At a character in the world, heard within `range`.
void PlaySoundAt(const float position[3], const std::string& name, float range);
// The name (at most its first `capacity` bytes) into <p>.
void SetNameParam(const char* name, size_t capacity);
inline void SetNameParam(const std::string& name) { SetNameParam(name.c_str(), name.size()); }

// The member name of a received record: at most 20 bytes, always terminated.
void CopyMemberName(char (&destination)[21], const char* source, size_t sourceCapacity);

// A received party or union member as a list record, its buffs included.
PARTY_DATA* MakePartyRecord(const PARTY_MEMBER& member);

}  // namespace actions
