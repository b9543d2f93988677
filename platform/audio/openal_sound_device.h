#pragma once
// The sound device on OpenAL Soft. Its output is OpenAL Soft's own choice; ALSOFT_DRIVERS
// picks one ("null" mixes into nothing, "wave" writes what was mixed to a file).
//
// Buffers are OpenAL buffers; a buffer holds an OpenAL source only while it plays, so any number
// of buffers can exist while the mixer's voices stay few. Distances fade as DirectSound-style
// 3D sound does: gain = (minimum distance / distance) ^ rolloff, held from the maximum distance
// on (OpenAL's exponent-distance-clamped model with the minimum as reference distance).

#include <memory>
#include <string>

#include "platform/audio/sound_device.h"

namespace plat {

// Null, with the reason in `error`, when no output opens.
std::unique_ptr<ISoundDevice> CreateOpenALSoundDevice(std::string* error = nullptr);

// For tests: the OpenAL source a buffer of that device plays on now (0 when it holds none), and
// what it was told.
unsigned OpenALSourceOf(ISoundBuffer& buffer);

}  // namespace plat
