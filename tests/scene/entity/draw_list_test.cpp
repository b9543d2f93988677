/*
 * Checks the sorted list that orders entities for drawing: Insert files an entity under a float
 * key, and Begin and Next walk the entries from the lowest key up. The list holds its own walking
 * position, which CurrentKey reads, and Clear empties it between frames while its nodes stay
 * available for reuse.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scene/entity/draw_list.h"

namespace {

// Entities are only pointers to the list: any distinct addresses will do.
SEntity* Entity(char& c) {
    return reinterpret_cast<SEntity*>(&c);
}

std::vector<SEntity*> Walk(SDrawList& list) {
    std::vector<SEntity*> out;
    for (SEntity* e = list.Begin(); e != nullptr; e = list.Next()) {
        out.push_back(e);
    }
    return out;
}

TEST(SDrawListTest, WalksInAscendingKeyOrder) {
    char a, b, c;
    SDrawList list;
    list.Insert(5.0f, Entity(a));
    list.Insert(1.0f, Entity(b));
    list.Insert(3.0f, Entity(c));
    EXPECT_EQ(Walk(list), (std::vector<SEntity*>{Entity(b), Entity(c), Entity(a)}));
    std::vector<float> keys;
    // Begin restarts the walk, so the list can be read again after Walk has run to its end.
    // CurrentKey belongs to the entity returned last.
    for (SEntity* e = list.Begin(); e != nullptr; e = list.Next()) {
        keys.push_back(list.CurrentKey());
    }
    EXPECT_EQ(keys, (std::vector<float>{1.0f, 3.0f, 5.0f}));
}

TEST(SDrawListTest, ALaterEntityGoesBeforeEqualKeys) {
    char a, b, c;
    SDrawList list;
    list.Insert(2.0f, Entity(a));
    list.Insert(2.0f, Entity(b));
    list.Insert(-7.5f, Entity(c));
    EXPECT_EQ(Walk(list), (std::vector<SEntity*>{Entity(c), Entity(b), Entity(a)}));
}

TEST(SDrawListTest, FramesAfterTheFirstAllocateNothing) {
    char e[6];
    SDrawList list;
    for (int i = 0; i < 6; ++i) {
        list.Insert(static_cast<float>(i % 3), Entity(e[i]));
    }
    EXPECT_EQ(list.Count(), 6u);
    const size_t allocated = list.NodesAllocated();
    for (int frame = 0; frame < 3; ++frame) {
        list.Clear();
        EXPECT_EQ(list.Begin(), nullptr);
        for (int i = 0; i < 6; ++i) {
            // The keys now run 6, 5, 4, 3, 2, 1, so e[5] has the lowest and must come first after
            // the last frame.
            list.Insert(static_cast<float>(6 - i), Entity(e[i]));
        }
    }
    EXPECT_EQ(list.NodesAllocated(), allocated);
    EXPECT_EQ(Walk(list).front(), Entity(e[5]));
}

}  // namespace
