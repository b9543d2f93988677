// The model fixture with what monster models load besides meshes: the program's sound manager on
// the recording sound device, a counting effect-file loader in place of the effect module's, and
// small files of each kind (a 3DC triangle, a 4 x 4 texture, a one-bone animation, a WAV).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/render/frame_time.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_output.h"
#include "model/monster_data.h"
#include "platform/audio/recording_sound_device.h"
#include "tables/tables_hooks.h"
#include "tests/model/model_fixture.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/monster_list_writer.h"
#include "tools/writers/wav_writer.h"

namespace model_test {

class MonsterTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        soundDevice_ = std::make_shared<plat::RecordingSoundDevice>();
        SetSoundDeviceFactory([this] { return soundDevice_; });
        ASSERT_TRUE(g_SoundManager.Init());
        GetTablesHooks().LoadEffectData = [this](CEffectData& effect) {
            std::lock_guard lock(effectMutex_);
            effectLoads_.push_back(effect.GetPath());
            effectThreads_.push_back(std::this_thread::get_id());
            effect.m_TemplateCount = 1;
            return true;
        };
        lobbyModelLoad = 0;
    }

    void TearDown() override {
        lobbyModelLoad = 0;
        ResetTablesHooks();
        g_SoundManager.Release();
        SetSoundDeviceFactory(nullptr);
        ModelTest::TearDown();
    }

    // A triangle of one bone.
    static std::vector<uint8_t> Mesh() {
        MeshFileSpec spec;
        spec.boneOffsets = {kIdentity16};
        for (const Float3& position : {Float3{0, 0, 0}, Float3{1, 0, 0}, Float3{0, 1, 0}}) {
            MeshVertexSpec v;
            v.position = position;
            spec.vertices.push_back(v);
        }
        spec.triangles = {{0, 1, 2}};
        return WriteMeshFile(spec);
    }
    static std::vector<uint8_t> Texture() {
        return WriteDds(DdsKind::A8R8G8B8, 4, 4, {std::vector<uint8_t>(64, 0x80)});
    }
    static std::vector<uint8_t> Animation() {
        AniFileSpec spec;
        AniBoneSpec root;
        root.rotationKeys = {{0, {0, 0, 0, 1}}};
        root.positionKeys = {{0, {0, 0, 0}}};
        spec.bones = {root};
        return WriteAnimation(spec);
    }
    static std::vector<uint8_t> Sound() { return WriteWav(1, 22050, 16, PatternBytes(40)); }

    // Archive paths below data/ of a kind's three folders ("Monster/3DC").
    static std::string Below(const char* folder) {
        const std::string path = folder;
        return path.substr(path.find('/') + 1);
    }

    // Creations of textures in the record device's log from a mark on.
    size_t TextureCreations(size_t from = 0) const {
        size_t n = 0;
        for (const std::string& line : device_->Lines(EventKind::Create, from)) {
            n += line.rfind("create tex#", 0) == 0 ? 1 : 0;
        }
        return n;
    }

    std::shared_ptr<plat::RecordingSoundDevice> soundDevice_;
    std::mutex effectMutex_;
    std::vector<std::string> effectLoads_;
    std::vector<std::thread::id> effectThreads_;
};

}  // namespace model_test
