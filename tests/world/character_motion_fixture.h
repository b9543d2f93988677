// Characters that step and move: a human action list with the motions the tests play (loops,
// chains, the dying motion, attacks with one and two hit frames), weapons in the item table, the
// program's sound manager on the recording device with one buffer per sound id, a fake clock, an
// empty world, and a character that records what it hands to the combat and effect code.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/render/frame_time.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_output.h"
#include "app/sound/sound_pool.h"
#include "model/action_list.h"
#include "model/char_list.h"
#include "platform/audio/recording_sound_device.h"
#include "state/game_data.h"
#include "tests/model/model_fixture.h"
#include "tests/support/game_state_builder.h"
#include "tests/support/memory_wav_file.h"
#include "tools/writers/model_file_writer.h"
#include "tools/writers/wav_writer.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace character_test {

using namespace velmor::test;

// Weapons of the item table: a sword (type 45, group 1, speed 5, range 2), a bow (type 59,
// group 11) and an axe of group 13 (type 62).
inline constexpr uint8_t kSword = 45;
inline constexpr uint8_t kBow = 59;
inline constexpr uint8_t kThrown = 62;

// Motions of the test action list beyond the generic ones (end rule 0, 30 frames).
inline constexpr int kChainMotion = 10;       // end rule 2, chains to 12
inline constexpr int kTwoHitAttack = 24;      // hits at 3.5 and 6.5
inline constexpr int kOneHitAttack = 25;      // a hit at 3.5
inline constexpr int kPlainAttack = 26;       // no hit frames
inline constexpr int kSkillMoveMotion = 101;  // the dash, its hit at frame 20
inline constexpr float kSkillMoveHit = 20.0f;
inline constexpr int kMotionCount = 120;

// A character that keeps what it hands on: the attack results applied, the sparks, ripples and
// dust spawned and the effects attached.
class ProbeCharacter : public CCharacter {
public:
    struct Hit {
        int slot;
        uint16_t hp, sp, mp;
        uint8_t kind;
    };
    std::vector<Hit> hits;
    std::vector<std::array<float, 3>> sparks;
    std::vector<std::array<float, 3>> ripples;
    int dust = 0;
    std::vector<std::pair<int, int>> attached;
    float monsterWidth = 0.0f;

    std::vector<int> removedRows;
    void AttachEffect(int row, int effectId, float /*height*/) override {
        attached.emplace_back(row, effectId);
    }
    void RemoveEffectsOfRow(int row) override { removedRows.push_back(row); }

protected:
    void ApplyPendingHit(int slot) override {
        hits.push_back({slot, hitDamageHp, hitDamageSp, hitDamageMp, hitEffectKind});
        CCharacter::ApplyPendingHit(slot);
    }
    void SpawnHitSpark(const float point[3]) override {
        sparks.push_back({point[0], point[1], point[2]});
    }
    void SpawnRipples(const float point[3]) override {
        ripples.push_back({point[0], point[1], point[2]});
    }
    void SpawnRunDust() override { ++dust; }
    float MonsterWidth(const CMonster& /*monster*/) const override { return monsterWidth; }
    void RenderPetModel() override { ++petDraws; }
    void DrawPetShadow(bool round) override { petShadows.push_back(round); }

public:
    int petDraws = 0;
    std::vector<bool> petShadows;
};

class CharacterMotionTest : public model_test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        g_Settings.m_bBackgroundLoading = 0;
        ActionListSpec list;
        for (int m = 0; m < kMotionCount; ++m) {
            ActionEntrySpec entry;
            entry.name = "a.ANI";
            if (m == 0 || m == 1 || m == 2 || m == 7 || m == 12 || m == 18) {
                entry.values[0] = 1;
            }
            if (m == kChainMotion) {
                entry.values = {2, 12, 0, 0, 0, 0};
            }
            if (m == kTwoHitAttack) {
                entry.values = {0, 0, 0, 0, FloatBits(3.5f), FloatBits(6.5f)};
            }
            if (m == kOneHitAttack) {
                entry.values = {0, 0, 0, 0, FloatBits(3.5f), 0};
            }
            if (m == kSkillMoveMotion) {
                entry.values = {0, 0, 0, 0, FloatBits(kSkillMoveHit), 0};
            }
            list.entries.push_back(entry);
        }
        AddFile("Character/Human/humf_action.ALT", WriteActionList(list));
        AniFileSpec animation;
        animation.endFrame = 30;
        AniBoneSpec root;
        root.rotationKeys = {{0, {0, 0, 0, 1}}};
        root.positionKeys = {{0, {0, 0, 0}}};
        animation.bones = {root};
        ShapeAnimation(animation);
        AddFile("Character/Human/ANI/a.ANI", WriteAnimation(animation));
        AddFiles();
        Mount();

        GameStateBuilder(g_GameData)
            .ItemRows({{{"itemtype", kSword}, {"itemtypeid", 1}, {"speed", 5}, {"range", 2}},
                       {{"itemtype", kBow}, {"itemtypeid", 1}, {"speed", 5}, {"range", 9}},
                       {{"itemtype", kThrown}, {"itemtypeid", 1}, {"speed", 5}}});

        SetSoundDeviceFactory([this] { return sound_; });
        SetSoundFileOpener([this](const std::string& path) -> std::unique_ptr<ISoundFile> {
            opened_.push_back(path);
            return std::make_unique<MemoryWavFile>(WriteWav(1, 22050, 16, PatternBytes(40)));
        });
        ASSERT_TRUE(g_SoundManager.Init());
        // One buffer for each sound id the characters play.
        for (uint32_t group : {10u, 11u, 12u, 13u, 14u, 15u}) {
            for (uint32_t index = 0; index <= 15; ++index) {
                LoadSound(group, index);
            }
        }
        for (uint32_t group = 19; group <= 26; ++group) {
            for (uint32_t index = 0; index < 3; ++index) {
                LoadSound(group, index);
            }
        }
        LoadSound(0, 44);
        for (uint32_t index = 0; index < 12; ++index) {
            LoadSound(40, index);
        }
        g_fFrameElapsedTime = 0.05f;
    }

    void TearDown() override {
        ResetWorldMgrForTests();
        g_SoundManager.Release();
        SetSoundFileOpener(nullptr);
        SetSoundDeviceFactory(nullptr);
        GetActionList(0, 0, 0)->Clear();
        ClearCharLists();
        g_fFrameElapsedTime = 0.0f;
        ModelTest::TearDown();
    }

    // Further files of the archive, before it is mounted.
    virtual void AddFiles() {}
    // Changes to the one animation every motion plays, before it is written.
    virtual void ShapeAnimation(AniFileSpec& /*animation*/) {}

    void LoadSound(uint32_t group, uint32_t index) {
        const int before = sound_->CreatedBufferCount();
        ASSERT_NE(g_SoundManager.GetIdPool().Load("id.wav", SoundId(group, index), 1, false),
                  nullptr);
        for (int b = before + 1; b <= sound_->CreatedBufferCount(); ++b) {
            soundOfBuffer_[b] = SoundId(group, index);
        }
    }

    // The ids (group << 16 | index) played since the last call, which stops them all.
    std::vector<uint32_t> Played() {
        std::vector<uint32_t> ids;
        for (const auto& [buffer, id] : soundOfBuffer_) {
            if (sound_->Buffer(buffer).playing) {
                ids.push_back(id);
            }
        }
        sound_->StopAll();
        g_SoundManager.Update(16);
        return ids;
    }

    // A human of job 0 with its action list, standing high above the empty world's ground.
    template <class Character = ProbeCharacter>
    std::unique_ptr<Character> Human() {
        auto c = std::make_unique<Character>();
        c->race = 0;
        c->sex = 0;
        c->job = 0;
        c->appearanceState = 2;
        c->ApplyAppearance();
        c->onObject = 0;
        c->position[1] = 5.0f;
        return c;
    }

    // One frame of dt seconds.
    static void Step(CCharacter& c, float dt = 0.05f) {
        g_fFrameElapsedTime = dt;
        c.Update(nullptr);
    }

    std::shared_ptr<plat::RecordingSoundDevice> sound_ =
        std::make_shared<plat::RecordingSoundDevice>();
    std::map<int, uint32_t> soundOfBuffer_;
    std::vector<std::string> opened_;
};

}  // namespace character_test
