#pragma once
// What the sound tests share: the recording device installed as the program's sound device,
// WAV files in memory, and helpers to find lines in the device's log.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/sound/sound_output.h"
#include "platform/audio/recording_sound_device.h"
#include "tests/app/sound/memory_sound_files.h"
#include "tools/writers/wav_writer.h"

namespace velmor::test {

class SoundTest : public ::testing::Test {
protected:
    SoundTest() : m_device(std::make_shared<plat::RecordingSoundDevice>()) {
        SetSoundDevice(m_device);
    }
    ~SoundTest() override { SetSoundDevice(nullptr); }

    // A mono file of `bytes` data bytes at 22050 Hz.
    void AddWav(const std::string& path, size_t bytes = 40, uint16_t bits = 16) {
        m_files.Add(path, WriteWav(1, 22050, bits, PatternBytes(bytes)));
    }

    std::vector<std::string> Log() const { return m_device->Log(); }
    // How many log lines contain `part`.
    int CountLog(const std::string& part) const {
        const std::vector<std::string> log = m_device->Log();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        }));
    }

    std::shared_ptr<plat::RecordingSoundDevice> m_device;
    MemorySoundFiles m_files;
};

}  // namespace velmor::test
