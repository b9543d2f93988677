// The interface button sound on the recording sound device, for tests that count its plays.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/sound/sound_file.h"
#include "app/sound/sound_hooks.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_output.h"
#include "platform/audio/recording_sound_device.h"
#include "tests/support/memory_wav_file.h"
#include "tests/support/still_sound_world.h"
#include "tools/writers/wav_writer.h"
#include "ui/framework/window/button.h"

namespace ui_test {

// Installs the sound manager with the given interface sounds preloaded; Plays() counts and
// forgets the plays since the last call.
class UiSound {
public:
    void Install(std::initializer_list<uint32_t> ids) {
        GetSoundHooks() = velmor::test::StillSoundWorld();
        SetSoundDeviceFactory([this] { return m_device; });
        SetSoundFileOpener([](const std::string&) -> std::unique_ptr<ISoundFile> {
            return std::make_unique<velmor::test::MemoryWavFile>(
                velmor::test::WriteWav(1, 22050, 16, velmor::test::PatternBytes(40)));
        });
        ASSERT_TRUE(g_SoundManager.Init());
        for (const uint32_t id : ids) {
            ASSERT_NE(g_SoundManager.GetIdPool().Load("ui.wav", SoundId(id, 0), 16, true), nullptr);
        }
    }
    void Remove() {
        g_SoundManager.Release();
        SetSoundFileOpener(nullptr);
        SetSoundDeviceFactory(nullptr);
        ResetSoundHooks();
    }
    int Plays() {
        const std::vector<std::string> log = m_device->Log();
        m_device->ClearLog();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [](const auto& line) {
            return line.size() >= 5 && line.compare(line.size() - 5, 5, " play") == 0;
        }));
    }

private:
    std::shared_ptr<plat::RecordingSoundDevice> m_device =
        std::make_shared<plat::RecordingSoundDevice>();
};

}  // namespace ui_test
