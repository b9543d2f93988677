// CAniListData: reading ALT files, the sixteen lists' files and folders, references, loader
// threads and the animations read on first use.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "corelibs/qzcommon/byte_reader.h"
#include "model/action_list.h"
#include "model/model_hooks.h"
#include "tests/model/model_fixture.h"

namespace model_test {
namespace {

// A list with the middle slot left at its defaults, which stands for an empty slot. Named slots on
// both sides let the tests see that the reader finds its place again after the gap: walk is slot
// 0, run is slot 2.
ActionListSpec ThreeSlots() {
    ActionListSpec spec;
    ActionEntrySpec walk;
    walk.name = "walk.ANI";
    // The first value has two different bytes set so that the test can tell its low byte from the
    // whole: 0x0102 is 258, while EndRule() must give 2. The values are integers, so the two
    // frames are stored as float bit patterns and must come back unchanged through HitFrame() and
    // SecondHitFrame().
    walk.values = {0x0102, 7, 11, 12, FloatBits(4.5f), FloatBits(9.25f)};
    ActionEntrySpec run;
    run.name = "run.ANI";
    run.values = {1, 0, 0, 0, FloatBits(0), FloatBits(0)};
    spec.entries = {walk, ActionEntrySpec{}, run};
    return spec;
}

// One key is enough here, because the tests look at the bone count to see whether the ANI file was
// read.
AniFileSpec OneBone() {
    AniFileSpec spec;
    AniBoneSpec bone;
    bone.positionKeys = {{0, {1, 2, 3}}};
    spec.bones = {bone};
    return spec;
}

class ActionListTest : public ModelTest {
protected:
    // The tests install hooks that capture their own local variables by reference. The hooks are
    // global, so they are reset after each test, also after a failed ASSERT; otherwise a later
    // load would call into variables that no longer exist.
    void TearDown() override {
        ResetModelHooks();
        ModelTest::TearDown();
    }
};

TEST_F(ActionListTest, EntriesKeepTheirNamesAndValuesAndEmptySlotsTakeFourBytes) {
    const std::vector<uint8_t> bytes = WriteActionList(ThreeSlots());
    qzByteReader reader(bytes);
    CAniListData list;
    ASSERT_TRUE(list.Read(reader, "data/Character/Elf/ANI"));
    // Nothing is left over, so the empty slot was taken as its four bytes alone. Had the reader
    // also looked for six values there, the run entry would have been swallowed or misread.
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_EQ(list.m_nCount, 3);
    ASSERT_NE(list.m_Animations[0], nullptr);
    EXPECT_EQ(list.m_Animations[1], nullptr);
    const CAniData& walk = *list.m_Animations[0];
    EXPECT_STREQ(walk.m_szPath, "data/Character/Elf/ANI/walk.ANI");
    EXPECT_EQ(walk.EndRule(), 2) << "the low byte";
    EXPECT_EQ(walk.ChainMotion(), 7);
    // Exact comparison works because 4.5 and 9.25 have exact binary forms and only their bits
    // travel through the file.
    EXPECT_EQ(walk.HitFrame(), 4.5f);
    EXPECT_EQ(walk.SecondHitFrame(), 9.25f);
    EXPECT_EQ(walk.m_ActionValues[2], 11);
    // Null for three different reasons: slot 1 is empty, 3 is one past the last slot, and -1 lies
    // below the first.
    EXPECT_EQ(list.GetAnimation(1), nullptr);
    EXPECT_EQ(list.GetAnimation(3), nullptr);
    EXPECT_EQ(list.GetAnimation(-1), nullptr);
}

TEST_F(ActionListTest, DamagedListsStayUnloaded) {
    // Each case starts from a good list and spoils one field, so a failure points at the check for
    // that field.
    std::vector<std::pair<const char*, ActionListSpec>> cases;
    cases.push_back({"wrong magic", ThreeSlots()});
    cases.back().second.magic = "AL2";
    cases.push_back({"negative count", ThreeSlots()});
    cases.back().second.count = -1;
    cases.push_back({"count beyond the bytes", ThreeSlots()});
    // At four bytes for even an empty slot, 100 slots need at least 400 bytes, far more than three
    // slots fill.
    cases.back().second.count = 100;
    cases.push_back({"name beyond a path", ThreeSlots()});
    cases.back().second.entries[0].name = std::string(300, 'n');
    for (const auto& [what, spec] : cases) {
        const std::vector<uint8_t> bytes = WriteActionList(spec);
        qzByteReader reader(bytes);
        CAniListData list;
        EXPECT_FALSE(list.Read(reader, "data/x/ANI")) << what;
        EXPECT_FALSE(list.IsLoaded()) << what;
        // The count must agree with the unloaded state, since a count left at 3 would let
        // GetAnimation(0) look for a slot that was never kept.
        EXPECT_EQ(list.m_nCount, 0) << what;
        EXPECT_EQ(list.GetAnimation(0), nullptr) << what;
    }
    std::vector<uint8_t> cut = WriteActionList(ThreeSlots());
    // One missing byte damages the end of the list, after walk was read in full. The slots already
    // read must not stay visible.
    cut.resize(cut.size() - 1);
    qzByteReader reader(cut);
    CAniListData list;
    EXPECT_FALSE(list.Read(reader, "data/x/ANI"));
    EXPECT_EQ(list.m_nCount, 0);
}

TEST_F(ActionListTest, TheSixteenListsNameTheirFiles) {
    struct Case {
        uint8_t race, sex, bodyKind;
        const char* file;
    };
    // The last letter of the prefix has no single rule: body kinds 0 and 1 give f and m for race
    // 0, r and m for races 1 and 2, but f and r for race 3.
    const Case cases[] = {
        {0, 0, 0, "humf_action.ALT"}, {0, 0, 1, "humm_action.ALT"}, {0, 1, 0, "huwf_action.ALT"},
        {0, 1, 1, "huwm_action.ALT"}, {1, 0, 0, "elmr_action.ALT"}, {1, 0, 1, "elmm_action.ALT"},
        {1, 1, 0, "elwr_action.ALT"}, {1, 1, 1, "elwm_action.ALT"}, {2, 0, 0, "vimr_action.ALT"},
        {2, 0, 1, "vimm_action.ALT"}, {2, 1, 0, "viwr_action.ALT"}, {2, 1, 1, "viwm_action.ALT"},
        {3, 0, 0, "demf_action.ALT"}, {3, 0, 1, "demr_action.ALT"}, {3, 1, 0, "dewf_action.ALT"},
        {3, 1, 1, "dewr_action.ALT"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(CAniListData::FileName(c.race, c.sex, c.bodyKind), c.file);
        // The global lists carry their own race, sex and body kind, because LoadByKind() takes no
        // arguments and picks its file from these fields.
        CAniListData* global = GetActionList(c.race, c.sex, c.bodyKind);
        ASSERT_NE(global, nullptr);
        EXPECT_EQ(global->m_byRace, c.race);
        EXPECT_EQ(global->m_bySex, c.sex);
        EXPECT_EQ(global->m_byBodyKind, c.bodyKind);
    }
    EXPECT_STREQ(CAniListData::Folder(3), "data/Character/DeathEater");
    EXPECT_EQ(CAniListData::FileName(4, 0, 0), nullptr);
    EXPECT_EQ(GetActionList(4, 0, 0), nullptr);
}

TEST_F(ActionListTest, LoadByKindReadsTheRacesFileWithTheAnimationFolderOfTheSetting) {
    AddFile("Character/Elf/elwr_action.ALT", WriteActionList(ThreeSlots()));
    AddFile("Character/Elf/ANI/walk.ANI", WriteAnimation(OneBone()));
    Mount();
    g_Settings.m_bBackgroundLoading = 0;
    std::vector<int> shadows;
    GetModelHooks().loadShadowMesh = [&](uint8_t race, uint8_t sex, uint8_t bodyKind) {
        // Packs the three arguments into decimal digits, so race 1, sex 1, body kind 0 is recorded
        // as 110.
        shadows.push_back(race * 100 + sex * 10 + bodyKind);
    };
    // The archive has no ANI6 folder, yet the list must load with setting 1 too: loading builds
    // the paths and leaves the animation files unopened. A new list is made for each setting
    // because a loaded one would not be read again.
    for (int animations : {0, 1}) {
        g_Settings.ADVANCED.ANIMATIONS = animations;
        CAniListData list(1, 1, 0);
        list.LoadByKind();
        ASSERT_TRUE(list.IsLoaded()) << animations;
        EXPECT_STREQ(list.m_Animations[0]->m_szPath, animations == 0
                                                         ? "data/Character/Elf/ANI/walk.ANI"
                                                         : "data/Character/Elf/ANI6/walk.ANI");
    }
    EXPECT_EQ(shadows, (std::vector<int>{110, 110}));

    // Race 4 has no file name, so the load must end before it reaches the shadow hook.
    CAniListData nobody(4, 0, 0);
    nobody.LoadByKind();
    EXPECT_FALSE(nobody.IsLoaded());
    EXPECT_EQ(shadows.size(), 2u) << "race 4 loads nothing";
}

TEST_F(ActionListTest, AnimationsAreReadOnFirstUseAndAMissingOneIsTriedAgain) {
    AddFile("Character/Elf/elwr_action.ALT", WriteActionList(ThreeSlots()));
    AddFile("Character/Elf/ANI/walk.ANI", WriteAnimation(OneBone()));
    Mount();
    g_Settings.m_bBackgroundLoading = 0;
    CAniListData list(1, 1, 0);
    // With background loading off the list is read before Acquire() returns, so GetAnimation() can
    // follow at once.
    list.Acquire();
    CAniData* walk = list.GetAnimation(0);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->m_nBoneCount, 1);
    EXPECT_EQ(list.GetAnimation(0), walk);
    // The check compares against this count, so lines logged earlier that mention run.ANI do not
    // disturb it.
    const size_t before = LogLinesWith("run.ANI");
    // The list names run.ANI but the archive lacks it. The failure is not remembered: two requests
    // give two reads and two more log lines.
    EXPECT_EQ(list.GetAnimation(2), nullptr);
    EXPECT_EQ(list.GetAnimation(2), nullptr);
    EXPECT_EQ(LogLinesWith("run.ANI"), before + 2) << "each request reads again";
}

TEST_F(ActionListTest, ModelAnimationsLoadFromAFolderOfTheirOwn) {
    AddFile("Monster/Wolf/run.ANI", WriteAnimation(OneBone()));
    Mount();
    // An animation outside any list starts with a bare file name, and LoadFromFolder() puts the
    // folder in front of it.
    CAniData run;
    run.SetPath("run.ANI");
    EXPECT_TRUE(run.LoadFromFolder("data/Monster/Wolf"));
    EXPECT_STREQ(run.m_szPath, "data/Monster/Wolf/run.ANI");
    EXPECT_EQ(run.m_nBoneCount, 1);
    CAniData far;
    far.SetPath("run.ANI");
    EXPECT_FALSE(far.LoadFromFolder(std::string(300, 'f').c_str())) << "beyond a path's field";
    // A path that does not fit must be refused before the field is changed, so the bare name is
    // still there for another attempt.
    EXPECT_STREQ(far.m_szPath, "run.ANI");
    EXPECT_FALSE(far.IsLoaded());
}

TEST_F(ActionListTest, ReferencesLoadOnceAndPreloadedListsIgnoreThem) {
    AddFile("Character/Human/humf_action.ALT", WriteActionList(ThreeSlots()));
    Mount();
    g_Settings.m_bBackgroundLoading = 0;
    CAniListData list(0, 0, 0);
    list.Acquire();
    EXPECT_EQ(list.m_nRefCount, 1);
    ASSERT_TRUE(list.IsLoaded());
    // This address marks the first read, as reading the list again would build new animation
    // objects.
    CAniData* first = list.m_Animations[0].get();
    list.Acquire();
    EXPECT_EQ(list.m_nRefCount, 2);
    list.Release();
    list.Release();
    // One release more than there were references: the count stops at 0 instead of going to -1,
    // which would throw off the next Acquire().
    list.Release();
    EXPECT_EQ(list.m_nRefCount, 0);
    EXPECT_TRUE(list.IsLoaded()) << "a release unloads nothing";
    list.Acquire();
    EXPECT_EQ(list.m_Animations[0].get(), first) << "a loaded list is not read again";
    EXPECT_TRUE(list.Load("humf_action.ALT", "data/Character/Human"));
    EXPECT_EQ(list.m_Animations[0].get(), first);

    // Once the flag is set, neither Acquire() nor Release() moves the count, so the 1 from the
    // last reference stays.
    list.m_bPreloaded = 1;
    list.Acquire();
    list.Release();
    list.Release();
    EXPECT_EQ(list.m_nRefCount, 1);
    // Clear() empties the list even though the count is still 1.
    list.Clear();
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(list.m_nCount, 0);

    // The archive has no file for this list. The reference is counted although the load fails, so
    // a caller's later Release() still balances.
    CAniListData missing(2, 0, 0);
    missing.m_bPreloaded = 0;
    missing.Acquire();
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(missing.m_nRefCount, 1);
}

TEST_F(ActionListTest, BackgroundLoadingReadsOnOneLoaderThread) {
    AddFile("Character/Vile/viwm_action.ALT", WriteActionList(ThreeSlots()));
    AddFile("Character/Vile/ANI/walk.ANI", WriteAnimation(OneBone()));
    Mount();
    g_Settings.m_bBackgroundLoading = 1;
    // The counter is atomic because the loader thread raises it. shadowThread is a plain variable,
    // so it may be read only after JoinLoader() has ended the thread that writes it.
    std::atomic<int> shadowCalls{0};
    std::thread::id shadowThread;
    GetModelHooks().loadShadowMesh = [&](uint8_t, uint8_t, uint8_t) {
        shadowThread = std::this_thread::get_id();
        ++shadowCalls;
    };
    {
        // The inner scope makes the list's destructor run before the last check of shadowCalls,
        // and both captured variables outlive the loader.
        CAniListData list(2, 1, 1);
        list.Acquire();
        EXPECT_EQ(list.m_nRefCount, 1);
        list.Acquire();
        EXPECT_EQ(list.m_nRefCount, 2) << "a second reference only counts";
        // The main thread uses the list once it is loaded, which comes last.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The deadline turns a loader that never finishes loading into a failed ASSERT instead of
        // an endless wait.
        while (!list.IsLoaded() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(list.IsLoaded());
        EXPECT_EQ(list.m_nCount, 3);
        ASSERT_NE(list.GetAnimation(0), nullptr);
        list.JoinLoader();
        EXPECT_EQ(shadowCalls.load(), 1);
        EXPECT_NE(shadowThread, std::this_thread::get_id());
        list.Release();
        list.Release();
        list.Clear();  // joins, then empties
        EXPECT_FALSE(list.IsLoaded());
        list.Acquire();  // a new thread after the first was joined
    }                    // the destructor joins the running loader
    // Reaching 2 shows that the destructor let the second load run to its end.
    EXPECT_EQ(shadowCalls.load(), 2);

    // Clearing right after the reference waits for the loader rather than racing it.
    CAniListData quick(2, 1, 1);
    quick.Acquire();
    quick.Clear();
    // A loader that finished after Clear() would leave the list loaded with three slots.
    EXPECT_FALSE(quick.IsLoaded());
    EXPECT_EQ(quick.m_nCount, 0);
}

}  // namespace
}  // namespace model_test
