#pragma once
// The program's one sound device, made by the sound manager's Init and released by its Release;
// sample sets and music streams make their buffers on it. The listener operations live on the
// sound manager.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/audio/sound_device.h"

// The device, or null before Init and after Release.
plat::ISoundDevice* GetSoundDevice();
// Installs a device (null releases it). Tests install the recording fake here.
void SetSoundDevice(std::shared_ptr<plat::ISoundDevice> device);

// What CSoundManager::Init calls to make the device: OpenAL Soft unless a test installed another
// factory (an empty one puts OpenAL back).
using SoundDeviceFactory = std::function<std::shared_ptr<plat::ISoundDevice>()>;
void SetSoundDeviceFactory(SoundDeviceFactory factory);
std::shared_ptr<plat::ISoundDevice> MakeSoundDevice();

// A buffer of `byteSize` bytes in `format` on `device`; null on failure or without a device.
std::unique_ptr<plat::ISoundBuffer> CreateSoundBuffer(const plat::SoundFormat& format,
                                                      plat::ISoundDevice* device, uint32_t byteSize,
                                                      uint32_t flags,
                                                      plat::Sound3DAlgorithm algorithm);
