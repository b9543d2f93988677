// The id index of the world's registries: finds, replacements, removals inside a run of
// colliding ids, emptying and growth, checked against an ordered map; and the owning map that
// keeps the index in step with what it holds.
#include "state/object_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace {

struct Thing {
    uint32_t id = 0;
};

// Ids whose first slot is the same in a table of 16: each is 16 x phi^-1 steps apart, so they
// meet in one run and erasing one must move the later ones back.
std::vector<uint32_t> CollidingIds(size_t count) {
    std::vector<uint32_t> ids;
    const auto home = [](uint32_t id) { return static_cast<uint32_t>(id * 2654435769u) >> 28; };
    for (uint32_t id = 1; ids.size() < count; ++id) {
        if (home(id) == home(1)) {
            ids.push_back(id);
        }
    }
    return ids;
}

TEST(ObjectIndexTest, RemovingFromARunOfCollidingIdsKeepsTheRestFindable) {
    const std::vector<uint32_t> ids = CollidingIds(6);
    std::vector<Thing> things(ids.size());
    const struct {
        const char* what;
        size_t erased;
    } cases[] = {{"first of the run", 0}, {"middle of the run", 2}, {"last of the run", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CObjectIndex<Thing> index;
        for (size_t i = 0; i < ids.size(); ++i) {
            index.Set(ids[i], &things[i]);
        }
        EXPECT_TRUE(index.Erase(ids[c.erased]));
        EXPECT_FALSE(index.Erase(ids[c.erased])) << "a second removal finds nothing";
        EXPECT_EQ(index.Size(), ids.size() - 1);
        for (size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(index.Find(ids[i]), i == c.erased ? nullptr : &things[i]) << ids[i];
        }
        // The id comes back with another object.
        Thing again;
        index.Set(ids[c.erased], &again);
        EXPECT_EQ(index.Find(ids[c.erased]), &again);
        EXPECT_EQ(index.Size(), ids.size());
    }
}

TEST(ObjectIndexTest, EdgeIdsReplacementAndNullAreHandled) {
    CObjectIndex<Thing> index;
    Thing a, b;
    EXPECT_EQ(index.Find(0), nullptr) << "an empty index";
    EXPECT_FALSE(index.Erase(0));
    index.Set(0, &a);
    index.Set(0xFFFFFFFFu, &b);
    EXPECT_EQ(index.Find(0), &a);
    EXPECT_EQ(index.Find(0xFFFFFFFFu), &b);
    index.Set(0, &b);  // replaced, not added
    EXPECT_EQ(index.Find(0), &b);
    EXPECT_EQ(index.Size(), 2u);
    index.Set(0, nullptr);  // a null object erases the id
    EXPECT_EQ(index.Find(0), nullptr);
    EXPECT_EQ(index.Size(), 1u);
    index.Clear();
    EXPECT_EQ(index.Find(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(index.Size(), 0u);
    index.Set(7, &a);  // still usable after emptying
    EXPECT_EQ(index.Find(7), &a);
}

// A long mixed run of inserts, replacements and removals over a narrow id range (so that runs
// form and break) and a wide one (so that the table grows), compared with an ordered map.
TEST(ObjectIndexTest, AgreesWithAnOrderedMapThroughAMixedRun) {
    for (const uint32_t range : {64u, 100000u}) {
        SCOPED_TRACE(range);
        std::mt19937 random(range);
        std::vector<Thing> pool(8);
        CObjectIndex<Thing> index;
        std::map<uint32_t, Thing*> expected;
        for (int step = 0; step < 20000; ++step) {
            const uint32_t id = random() % range;
            switch (random() % 4) {
                case 0:
                case 1: {
                    Thing* thing = &pool[random() % pool.size()];
                    index.Set(id, thing);
                    expected[id] = thing;
                    break;
                }
                case 2:
                    EXPECT_EQ(index.Erase(id), expected.erase(id) == 1);
                    break;
                default: {
                    const auto it = expected.find(id);
                    ASSERT_EQ(index.Find(id), it != expected.end() ? it->second : nullptr);
                    break;
                }
            }
            ASSERT_EQ(index.Size(), expected.size());
        }
        for (const auto& [id, thing] : expected) {
            ASSERT_EQ(index.Find(id), thing) << id;
        }
    }
}

// An object that counts its deletions.
struct DeletionCounter {
    explicit DeletionCounter(int& deleted) : deleted(deleted) {}
    ~DeletionCounter() { ++deleted; }
    int& deleted;
};

TEST(ObjectMapTest, TheIndexFollowsEveryInsertReplacementAndRemoval) {
    int deleted = 0;
    CObjectMap<DeletionCounter> map;
    auto* first = new DeletionCounter(deleted);
    auto* second = new DeletionCounter(deleted);
    map.Set(30, first);
    map.Set(10, second);
    EXPECT_EQ(map.Find(30), first);
    EXPECT_EQ(map.Find(10), second);

    // Replacing deletes the old object; the index answers the new one.
    auto* replacement = new DeletionCounter(deleted);
    map.Set(30, replacement);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(map.Find(30), replacement);

    // Removal, and the id used again.
    EXPECT_TRUE(map.Erase(10));
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(map.Find(10), nullptr);
    EXPECT_FALSE(map.Erase(10));
    auto* reused = new DeletionCounter(deleted);
    map.Set(10, reused);
    EXPECT_EQ(map.Find(10), reused);

    // Walks stay in ascending id.
    std::vector<uint32_t> walked;
    for (const auto& [id, object] : map.Items()) {
        walked.push_back(id);
    }
    EXPECT_EQ(walked, (std::vector<uint32_t>{10, 30}));

    map.RemoveAll();
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(map.Find(10), nullptr);
    EXPECT_EQ(map.Find(30), nullptr);
    EXPECT_TRUE(map.Empty());
}

}  // namespace
