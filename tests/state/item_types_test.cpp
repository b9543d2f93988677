/*
 * Checks how an item type number is turned into a group, an equipment slot, weapon traits, an
 * attack motion and an equip sound. The group tests compare fixed tables, and the weapon test
 * derives its expectation from the group for each of the 256 types. Attack motions are compared
 * with a second random generator that runs in step with the shared one. The sound test swaps in a
 * recording device and an in-memory file opener, then looks at which paths were opened and what
 * the device was told to play.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "app/sound/sound_file.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_output.h"
#include "platform/audio/recording_sound_device.h"
#include "platform/core/crt_rand.h"
#include "state/item_types.h"
#include "tests/support/memory_wav_file.h"
#include "tools/writers/wav_writer.h"

namespace {

// Several types can share a group and with it a slot: 1 and 45 both give group 1, slot 5. Types
// such as 0, 94 and 255 give 17, one past the highest other slot in the table, 16.
TEST(ItemTypesTest, GroupsAndEquipmentSlots) {
    struct Case {
        uint8_t type;
        uint8_t group;
        int slot;
    };
    for (const Case c :
         {Case{94, 25, 17}, Case{184, 13, 5},  Case{98, 30, 17},   Case{200, 200, 17},
          Case{1, 1, 5},    Case{45, 1, 5},    Case{24, 24, 7},    Case{25, 25, 17},
          Case{34, 34, 6},  Case{125, 42, 13}, Case{122, 121, 16}, Case{72, 16, 0},
          Case{87, 31, 0},  Case{97, 40, 11},  Case{151, 150, 15}, Case{123, 120, 14},
          Case{96, 23, 8},  Case{171, 22, 9},  Case{0, 0, 17},     Case{255, 255, 17}}) {
        SCOPED_TRACE(int{c.type});
        EXPECT_EQ(GetItemTypeGroup(c.type), c.group);
        EXPECT_EQ(GetEquipSlotOfItemType(c.type), c.slot);
    }
}

TEST(ItemTypesTest, WeaponKinds) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int type = 0; type < 256; ++type) {
        const uint8_t g = GetItemTypeGroup(static_cast<uint8_t>(type));
        const bool twoHanded = g == 2 || g == 4 || g == 5 || g == 6 || (g >= 8 && g <= 15);
        const bool ranged = g == 11 || g == 13 || g == 14;
        EXPECT_EQ(IsTwoHandedWeaponType(static_cast<uint8_t>(type)), twoHanded) << type;
        EXPECT_EQ(IsRangedWeaponType(static_cast<uint8_t>(type)), ranged) << type;
    }
    // The loop takes its groups from GetItemTypeGroup itself, so a wrong group would shift both
    // sides alike. These two fixed types do not depend on it.
    EXPECT_TRUE(IsRangedWeaponType(59));
    EXPECT_FALSE(IsTwoHandedWeaponType(53));
}

// The picked motions cover less than the range: type 46 has the range 23 to 29 but picks from 24
// to 27. A draw of 41 would give 24 + 41 % 4 = 25. With a spread of 1 the motion is simply the
// base.
TEST(ItemTypesTest, AttackMotionsStayInTheirRangeAndFollowTheSeededRand) {
    struct Case {
        uint8_t type;
        int first, last, base, spread;
    };
    for (const Case c : {Case{46, 23, 29, 24, 4}, Case{50, 41, 47, 42, 4}, Case{51, 48, 54, 49, 4},
                         Case{57, 64, 70, 65, 4}, Case{58, 78, 84, 79, 4}, Case{59, 55, 58, 56, 1},
                         Case{64, 55, 58, 56, 1}, Case{61, 59, 63, 60, 2}, Case{184, 30, 33, 31, 1},
                         Case{65, 71, 77, 72, 4}, Case{47, 34, 40, 35, 4}, Case{0, 0, 2, 1, 1},
                         Case{16, 0, 2, 1, 1}}) {
        SCOPED_TRACE(int{c.type});
        EXPECT_EQ(GetWeaponMotionRangeStart(c.type), c.first);
        EXPECT_EQ(GetWeaponMotionRangeEnd(c.type), c.last);
        // The shared generator and the fresh one must start together for each case, since the
        // comparison holds only while both have made the same number of draws.
        plat::ResetRand();
        plat::CrtRand expected;
        for (int i = 0; i < 20; ++i) {
            const int motion = GetWeaponAttackMotion(c.type);
            EXPECT_GE(motion, c.first);
            EXPECT_LE(motion, c.last);
            const int want = c.spread > 1 ? c.base + expected.Next() % c.spread : c.base;
            EXPECT_EQ(motion, want);
        }
    }
    plat::ResetRand();
}

class EquipSoundTest : public ::testing::Test {
protected:
    EquipSoundTest() {
        ResetSettings();
        SetSoundDeviceFactory([this] { return m_device; });
        SetSoundFileOpener([this](const std::string& path) -> std::unique_ptr<ISoundFile> {
            m_opened.push_back(path);
            return std::make_unique<velmor::test::MemoryWavFile>(
                velmor::test::WriteWav(1, 22050, 16, velmor::test::PatternBytes(40)));
        });
        // The device factory and the file opener have to be in place before this call, so that the
        // manager works with the recording device.
        EXPECT_TRUE(g_SoundManager.Init());
    }
    ~EquipSoundTest() override {
        // The manager is released while the hooks are still set; they capture this fixture and
        // must not outlive it.
        g_SoundManager.Release();
        SetSoundFileOpener(nullptr);
        SetSoundDeviceFactory(nullptr);
        ResetSettings();
    }

    std::shared_ptr<plat::RecordingSoundDevice> m_device =
        std::make_shared<plat::RecordingSoundDevice>();
    std::vector<std::string> m_opened;
};

TEST_F(EquipSoundTest, EachGroupPlaysItsInterfaceSoundIn2D) {
    struct Case {
        uint8_t type;
        const char* sound;
    };
    for (const Case c :
         {Case{94, "ui_armor023.wav"}, Case{59, "ui_armor008.wav"}, Case{1, "ui_armor014.wav"},
          Case{87, "ui_armor002.wav"}, Case{24, "ui_armor022.wav"}, Case{26, "ui_armor024.wav"},
          Case{97, "ui_armor021.wav"}, Case{200, "ui_armor023.wav"}}) {
        SCOPED_TRACE(int{c.type});
        m_opened.clear();
        PlayItemEquipSound(c.type);
        // Stops on an empty list, because the loop below would then pass without comparing a
        // single path.
        ASSERT_FALSE(m_opened.empty());
        for (const std::string& path : m_opened) {
            EXPECT_EQ(path, std::string("data/sound/") + c.sound);
        }
        // Buffer ids count from 1, so the number of buffers created is also the id of the newest
        // one.
        const int id = m_device->CreatedBufferCount();
        EXPECT_TRUE(m_device->Buffer(id).playing);
        EXPECT_EQ(m_device->Buffer(id).desc.flags & plat::kSoundCtrl3D, 0u);
        // Types 94 and 200 share ui_armor023.wav. Emptying the pool lets the later case open the
        // file again instead of finding it already loaded.
        g_SoundManager.GetNamePool().Clear();
    }
}

}  // namespace
