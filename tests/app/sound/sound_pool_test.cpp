/*
 * Tests the pool that owns sample sets under two kinds of key. Sets loaded by id stay until they
 * are unloaded, while sets found by file name are loaded on demand and deleted when idle. The
 * tests play instances directly and register them with their set, so that an update can notice
 * when they end. The last test loads ids from two threads while the main thread looks them up.
 */
#include "app/sound/sound_pool.h"

#include <atomic>
#include <thread>

#include "tests/app/sound/sound_fixture.h"

namespace {

class SoundPoolTest : public velmor::test::SoundTest {};

TEST_F(SoundPoolTest, ASecondLoadOfAnIdReturnsNullAndKeepsTheFirstSet) {
    AddWav("data/sound/a.wav", 40);
    AddWav("data/sound/b.wav", 60);
    CSoundPool pool("data/sound");
    CSoundSampleSet* first = pool.Load("a.wav", SoundId(10, 1), 3, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetId(), SoundId(10, 1));
    EXPECT_EQ(first->GetBufferCount(), 3u);
    // Null here means the id is taken, not that the file is bad. Callers that want the existing
    // set must use Find. The id is checked before the file is opened, as the open count below
    // shows.
    EXPECT_EQ(pool.Load("b.wav", SoundId(10, 1), 3, false), nullptr);
    EXPECT_EQ(pool.Find(SoundId(10, 1)), first);
    EXPECT_EQ(first->GetFileName(), "a.wav");
    EXPECT_EQ(m_files.OpenCount("data/sound/b.wav"), 0);
    // A file that does not load leaves no id behind.
    EXPECT_EQ(pool.Load("missing.wav", SoundId(10, 2), 3, false), nullptr);
    EXPECT_EQ(pool.Find(SoundId(10, 2)), nullptr);
    EXPECT_EQ(pool.GetIdCount(), 1u);

    pool.Unload(SoundId(10, 1));
    EXPECT_EQ(pool.Find(SoundId(10, 1)), nullptr);
    EXPECT_EQ(m_device->LiveBufferCount(), 0);
}

// Names are compared with case, so Click.wav and click.wav are two sets with a buffer each.
TEST_F(SoundPoolTest, GetByNameFindsTheExactNameOrLoadsOneBuffer) {
    AddWav("data/sound/Click.wav");
    AddWav("data/sound/click.wav");
    CSoundPool pool("data/sound");
    CSoundSampleSet* upper = pool.GetByName("Click.wav", true);
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->GetBufferCount(), 1u);
    EXPECT_FALSE(upper->IsLooping());
    EXPECT_EQ(pool.GetByName("Click.wav", true), upper);
    CSoundSampleSet* lower = pool.GetByName("click.wav", true);
    EXPECT_NE(lower, upper);
    EXPECT_EQ(pool.GetByName("none.wav", true), nullptr);
    EXPECT_EQ(pool.GetNamedCount(), 2u);
}

TEST_F(SoundPoolTest, SetsFoundByNameAreDeletedOnceIdle) {
    AddWav("data/sound/a.wav");
    AddWav("data/sound/b.wav");
    CSoundPool pool("data/sound");
    CSoundInstance* playing = pool.GetByName("a.wav", false)->AcquireInstance();
    ASSERT_TRUE(playing->Play());
    // Playing alone does not mark the set as busy. The instance must also be on its playing list,
    // or the set would count as idle and be deleted with the sound still running.
    playing->GetSet()->AddPlaying(playing);
    // This set is loaded but never played, so the first update already removes it.
    pool.GetByName("b.wav", false);
    ASSERT_EQ(pool.GetNamedCount(), 2u);

    pool.UpdateAndUnloadIdle(16);
    EXPECT_EQ(pool.GetNamedCount(), 1u);
    EXPECT_EQ(pool.GetByName("a.wav", false), playing->GetSet());

    m_device->StopAll();
    pool.UpdateAndUnloadIdle(16);
    EXPECT_EQ(pool.GetNamedCount(), 0u);
    EXPECT_EQ(m_device->LiveBufferCount(), 0);
}

TEST_F(SoundPoolTest, UpdateReachesTheSetsOfIds) {
    AddWav("data/sound/a.wav");
    CSoundPool pool("data/sound");
    CSoundSampleSet* set = pool.Load("a.wav", 7, 1, false);
    // Takes the single buffer of the set. After the sound stops, Update must bring the number in
    // use back to zero.
    CSoundInstance* instance = set->TakeFreeInstance();
    ASSERT_TRUE(instance->Play());
    set->AddPlaying(instance);
    m_device->StopAll();
    pool.Update(16);
    EXPECT_EQ(set->GetInUse(), 0u);
    EXPECT_EQ(pool.Find(7), set);  // sets of ids stay loaded
}

// The two threads load separate ranges, 0 to 39 and 40 to 79, and both keep asking for id 0. One
// load of it may win and the rest must return null, leaving 80 sets of 2 buffers, 160 in all.
TEST_F(SoundPoolTest, LoaderThreadsLoadIdsWhileTheMainThreadFindsThem) {
    constexpr int kPerThread = 40;
    for (int i = 0; i < 2 * kPerThread; ++i) {
        AddWav("data/sound/s" + std::to_string(i) + ".wav", 64);
    }
    CSoundPool pool("data/sound");
    std::atomic<int> done{0};
    auto loader = [&](int first) {
        for (int i = first; i < first + kPerThread; ++i) {
            pool.Load("s" + std::to_string(i) + ".wav", SoundId(20, i), 2, false);
            // Both threads also ask for an id the first one loads.
            pool.Load("s0.wav", SoundId(20, 0), 2, false);
        }
        ++done;
    };
    std::thread a(loader, 0);
    std::thread b(loader, kPerThread);
    int mismatched = 0;
    while (done < 2) {
        for (int i = 0; i < 2 * kPerThread; ++i) {
            if (CSoundSampleSet* set = pool.Find(SoundId(20, i))) {
                // A set must carry its id by the time Find can return it. Nothing is unloaded
                // during the loop, so the pointer stays valid here.
                mismatched += set->GetId() == SoundId(20, i) ? 0 : 1;
            }
        }
    }
    a.join();
    b.join();
    EXPECT_EQ(mismatched, 0);
    EXPECT_EQ(pool.GetIdCount(), static_cast<size_t>(2 * kPerThread));
    EXPECT_EQ(m_device->LiveBufferCount(), 4 * kPerThread);
}

}  // namespace
