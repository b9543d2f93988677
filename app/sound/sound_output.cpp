/*
 * Keeps one sound device for the whole program, together with a replaceable factory that makes it.
 * MakeSoundDevice only builds a device; GetSoundDevice returns it once the caller has passed it to
 * SetSoundDevice. Neither static is locked here, so installing must not overlap with use on
 * another thread.
 */
#include "app/sound/sound_output.h"

#include <cstdio>
#include <string>
#include <utility>

#include "platform/audio/openal_sound_device.h"
#include "platform/core/log_line.h"

namespace {

// Never destroyed: the program's sound manager releases the device from its own destructor at
// exit, after function-local statics made later are gone.
std::shared_ptr<plat::ISoundDevice>& Device() {
    static auto* device = new std::shared_ptr<plat::ISoundDevice>();
    return *device;
}

SoundDeviceFactory& Factory() {
    static SoundDeviceFactory factory;
    return factory;
}

}  // namespace

plat::ISoundDevice* GetSoundDevice() {
    return Device().get();
}

void SetSoundDevice(std::shared_ptr<plat::ISoundDevice> device) {
    // Drops this holder's reference to the previous device, so a raw pointer taken earlier from
    // GetSoundDevice may dangle afterwards.
    Device() = std::move(device);
}

void SetSoundDeviceFactory(SoundDeviceFactory factory) {
    Factory() = std::move(factory);
}

std::shared_ptr<plat::ISoundDevice> MakeSoundDevice() {
    // An installed factory has the last word: a null from it does not fall back to OpenAL.
    if (Factory()) {
        return Factory()();
    }
    std::string error;
    std::shared_ptr<plat::ISoundDevice> device = plat::CreateOpenALSoundDevice(&error);
    if (!device) {
        plat::LogLinef("Sound: %s", error.c_str());
    }
    return device;
}

std::unique_ptr<plat::ISoundBuffer> CreateSoundBuffer(const plat::SoundFormat& format,
                                                      plat::ISoundDevice* device, uint32_t byteSize,
                                                      uint32_t flags,
                                                      plat::Sound3DAlgorithm algorithm) {
    if (!device) {
        return nullptr;
    }
    plat::SoundBufferDesc desc;
    desc.format = format;
    desc.byteSize = byteSize;
    desc.flags = flags;
    desc.algorithm = algorithm;
    return device->CreateBuffer(desc);
}
