#pragma once
// The handler object over a fake world, with the system-message lines, the played sounds and the
// slot notices recorded, for the action and party handler tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/settings/settings.h"
#include "app/sound/sound_file.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_output.h"
#include "net/requests/request_record.h"
#include "platform/audio/recording_sound_device.h"
#include "state/handlers/action_window_hooks.h"
#include "tests/state/net_work_fixture.h"
#include "tests/support/fake_world.h"
#include "tests/support/memory_wav_file.h"
#include "tools/writers/wav_writer.h"

namespace velmor::test {

// The requests sent while a test runs.
inline std::vector<std::vector<uint8_t>>& SentRequests() {
    static std::vector<std::vector<uint8_t>> sent;
    return sent;
}
inline int RecordRequest(const uint8_t* record, size_t length) {
    SentRequests().emplace_back(record, record + length);
    return static_cast<int>(length);
}

class ActionsTest : public NetWorkTest {
protected:
    using Line = std::tuple<int32_t, int32_t, int32_t>;  // message, colour, chat type

    ActionsTest() {
        ResetSettings();
        GetStateHooks().systemChatLine = [this](int32_t id, int32_t colour, int32_t type) {
            m_lines.emplace_back(id, colour, type);
        };
        GetStateHooks().slotNotice = [this](int32_t target, int32_t kind, int32_t v1, int32_t,
                                            int32_t, int32_t) {
            m_notices.push_back({target, kind, v1});
        };
        SetSoundDeviceFactory([this] { return m_device; });
        SetSoundFileOpener([this](const std::string& path) -> std::unique_ptr<ISoundFile> {
            m_opened.push_back(path.substr(path.rfind('/') + 1));
            return std::make_unique<MemoryWavFile>(WriteWav(1, 22050, 16, PatternBytes(40)));
        });
        EXPECT_TRUE(g_SoundManager.Init());
        Build().Character(kOwnId);
        SentRequests().clear();
        SetRequestTransport(&RecordRequest);
        ResetActionWindowHooks();
    }
    ~ActionsTest() override {
        ResetActionWindowHooks();
        SetRequestTransport(nullptr);
        g_SoundManager.Release();
        SetSoundFileOpener(nullptr);
        SetSoundDeviceFactory(nullptr);
        ResetSettings();
    }

    // Receives and then forgets the loaded sounds, so that every play opens its file again. A
    // play opens its file more than once: each run of one name counts as one sound.
    void Send(uint16_t opcode, const PacketWriter& fields) {
        Receive(opcode, fields.Data());
        TakeSounds();
    }
    void TakeSounds() {
        for (size_t i = 0; i < m_opened.size(); ++i) {
            if (i == 0 || m_opened[i] != m_opened[i - 1]) {
                m_sounds.push_back(m_opened[i]);
            }
        }
        m_opened.clear();
        g_SoundManager.GetNamePool().Clear();
    }
    void Clear() {
        m_lines.clear();
        m_sounds.clear();
        m_notices.clear();
        SentRequests().clear();
    }

    static constexpr uint32_t kOwnId = 7;
    FakeWorld m_world;
    std::vector<Line> m_lines;
    std::vector<std::string> m_sounds;
    std::vector<std::string> m_opened;
    std::vector<std::vector<int32_t>> m_notices;
    std::shared_ptr<plat::RecordingSoundDevice> m_device =
        std::make_shared<plat::RecordingSoundDevice>();
};

}  // namespace velmor::test
