#pragma once
// The combat handlers' test bench: the handler object over the game state (net_work_fixture.h),
// a fake world of characters and monsters, the chat lines and slot notices the handlers add, and
// the sounds they play on the recording sound device, by file name.
//
//   Receive(0x0531, PacketWriter().U8(6).U32(40).Data());
//   EXPECT_EQ(m_lines, (std::vector<Line>{{10415, 33, 13}}));
//   EXPECT_EQ(Played(), (std::vector<std::string>{"fx35.wav"}));   // preloaded effect sound 35

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/sound/sound_file.h"
#include "app/sound/sound_hooks.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_output.h"
#include "app/sound/sound_pool.h"
#include "platform/audio/recording_sound_device.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/text/msg_params.h"
#include "tests/state/net_work_fixture.h"
#include "tests/support/fake_world.h"
#include "tests/support/memory_wav_file.h"
#include "tests/support/still_sound_world.h"
#include "tools/writers/wav_writer.h"

namespace velmor::test {

class CombatTest : public NetWorkTest {
protected:
    // A chat line: message id, colour code, chat type.
    using Line = std::tuple<int32_t, int32_t, int32_t>;
    // A slot notice: target window, kind, the four values.
    using Notice = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>;

    // The preloaded effect sounds the combat handlers play.
    static constexpr uint32_t kEffectSounds[] = {33, 34, 35, 36, 37, 38, 39,
                                                 40, 41, 42, 43, 46, 47};

    CombatTest() {
        ResetMsgParams();
        g_ExcelXmlData.m_SkillEffects.clear();
        GetStateHooks().systemChatLine = [this](int32_t id, int32_t colour, int32_t type) {
            m_lines.emplace_back(id, colour, type);
        };
        GetStateHooks().slotNotice = [this](int32_t target, int32_t kind, int32_t v1, int32_t v2,
                                            int32_t v3, int32_t v4) {
            m_notices.emplace_back(target, kind, v1, v2, v3, v4);
        };
        GetSoundHooks() = StillSoundWorld();
        SetSoundDeviceFactory([this] { return m_device; });
        // Each file gets a data size of its own, by which its buffers are told apart.
        SetSoundFileOpener([this](const std::string& path) -> std::unique_ptr<ISoundFile> {
            const std::string name = path.substr(path.find_last_of("/\\") + 1);
            auto [it, added] = m_sizes.try_emplace(name, 40 + 2 * m_sizes.size());
            if (added) {
                m_names[it->second] = name;
            }
            return std::make_unique<MemoryWavFile>(
                WriteWav(1, 22050, 16, PatternBytes(it->second)));
        });
        EXPECT_TRUE(g_SoundManager.Init());
        for (const uint32_t id : kEffectSounds) {
            EXPECT_NE(g_SoundManager.GetIdPool().Load("fx" + std::to_string(id) + ".wav",
                                                      SoundId(0, id), 1, false),
                      nullptr);
        }
        Played();  // the preloads are no plays
    }
    ~CombatTest() override {
        g_SoundManager.Release();
        SetSoundFileOpener(nullptr);
        SetSoundDeviceFactory(nullptr);
        ResetSoundHooks();
        g_ExcelXmlData.m_SkillEffects.clear();
        ResetMsgParams();
    }

    // The files played since the last call, in order (a file's buffers carry its name).
    std::vector<std::string> Played() {
        std::vector<std::string> played;
        for (const std::string& line : m_device->Log()) {
            int a = 0;
            int b = 0;
            size_t bytes = 0;
            if (std::sscanf(line.c_str(), "create #%d %*dch %*dHz %*dbit %zuB", &a, &bytes) == 2) {
                m_bufferNames[a] = m_names.count(bytes) != 0 ? m_names[bytes] : "?";
            } else if (std::sscanf(line.c_str(), "duplicate #%d as #%d", &a, &b) == 2) {
                m_bufferNames[b] = m_bufferNames[a];
            } else if (std::sscanf(line.c_str(), "#%d play", &a) == 1 &&
                       line.find(" play") != std::string::npos) {
                played.push_back(m_bufferNames[a]);
            }
        }
        m_device->ClearLog();
        m_device->StopAll();  // every sound has ended: the next play finds its buffer free
        g_SoundManager.Update(16);
        m_device->ClearLog();
        return played;
    }

    // The skill-effect workbook's record of a skill.
    void WorkbookSkill(uint16_t skillId, const std::string& sound,
                       std::vector<std::string> castNames = {}) {
        SkillEffectInfo& info = g_ExcelXmlData.m_SkillEffects[skillId];
        info.SkillSound = sound;
        info.IN_EffectName = std::move(castNames);
    }

    std::vector<Line> TakeLines() { return std::exchange(m_lines, {}); }
    std::vector<Notice> TakeNotices() { return std::exchange(m_notices, {}); }

    FakeWorld m_world;
    std::vector<Line> m_lines;
    std::vector<Notice> m_notices;

private:
    std::shared_ptr<plat::RecordingSoundDevice> m_device =
        std::make_shared<plat::RecordingSoundDevice>();
    std::map<std::string, size_t> m_sizes;
    std::map<size_t, std::string> m_names;
    std::map<int, std::string> m_bufferNames;
};

}  // namespace velmor::test
