/*
 * Checks the pointer list SList and the object pool SPool mainly through their allocation counts.
 * Both start with one spare made by the constructor and hand out the oldest spare only while
 * another one stays behind it; otherwise they allocate. The expected numbers follow from that
 * rule, so a change to the reuse order shows up here even when the contents stay right. The list
 * tests push addresses of local ints, so the list must not delete what it points to.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scene/core/object_pool.h"
#include "scene/core/pooled_list.h"

namespace {

// Moves the list's own cursor, so calling it inside a loop that walks the same list would disturb
// that loop.
std::vector<int> Walk(SList<int>& list) {
    std::vector<int> out;
    for (int* p = list.Begin(); p != nullptr; p = list.Next()) {
        out.push_back(*p);
    }
    return out;
}

TEST(SListTest, NodesAreReusedAfterAClearInPoolOrder) {
    int a = 1, b = 2, c = 3;
    SList<int> list;
    EXPECT_EQ(list.NodesAllocated(), 1u) << "the pool's own spare node";
    list.PushBack(&a);
    EXPECT_EQ(list.NodesAllocated(), 2u) << "the constructor's node stays in the pool";
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.SpareNodes(), 2u);
    // Two spares are queued here, the constructor's node and then the released one. This push
    // takes the first and leaves one, so the push of c has to allocate.
    list.PushBack(&b);
    EXPECT_EQ(list.NodesAllocated(), 2u) << "takes the constructor's node";
    list.PushBack(&c);
    EXPECT_EQ(list.NodesAllocated(), 3u) << "the released node is now the pool's last";
    EXPECT_EQ(Walk(list), (std::vector<int>{2, 3}));

    // Steady state: clearing and refilling to the same size allocates nothing.
    for (int round = 0; round < 3; ++round) {
        // Clear queues two nodes behind the one spare, giving three; the two pushes take two and
        // leave one, so the total stays at 3.
        list.Clear();
        list.PushBack(&a);
        list.PushBack(&b);
    }
    EXPECT_EQ(list.NodesAllocated(), 3u);
}

TEST(SListTest, ClearOfAnEmptyListKeepsThePool) {
    SList<int> list;
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.SpareNodes(), 1u);
    EXPECT_EQ(list.Begin(), nullptr);
}

TEST(SListTest, AWalkStopsAtANullPointer) {
    int a = 1, c = 3;
    SList<int> list;
    list.PushBack(&a);
    // A stored null counts as an element, but a walk cannot tell it from the end, so c behind it
    // is out of reach.
    list.PushBack(nullptr);
    list.PushBack(&c);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(Walk(list), (std::vector<int>{1}));
    EXPECT_EQ(list.At(2), nullptr) << "the walk to position 2 ends at the null pointer";
}

TEST(SListTest, AtAnswersNullOutsideTheList) {
    int v[3] = {10, 20, 30};
    SList<int> list;
    for (int& x : v) {
        list.PushBack(&x);
    }
    const struct {
        int position;
        int* expected;
    } cases[] = {{0, &v[0]}, {2, &v[2]}, {3, nullptr}, {-1, nullptr}, {1000, nullptr}};
    for (const auto& c : cases) {
        EXPECT_EQ(list.At(c.position), c.expected) << c.position;
    }
}

TEST(SListTest, RemovingUnderTheCursorEmptiesAList) {
    int v[4] = {1, 2, 3, 4};
    SList<int> list;
    for (int& x : v) {
        list.PushBack(&x);
    }
    // Remove the even ones while walking: the walk continues behind a removed node.
    for (int* p = list.Begin(); p != nullptr; p = list.Next()) {
        if (*p % 2 == 0) {
            // Removing 2 must leave the cursor so that Next answers 3, neither skipping nor
            // repeating it; removing 4 at the tail makes Next answer null.
            list.RemoveAtCursor();
        }
    }
    EXPECT_EQ(Walk(list), (std::vector<int>{1, 3}));
    // The way the managers empty a list: always the first node.
    while (list.Begin() != nullptr) {
        list.RemoveAtCursor();
    }
    EXPECT_EQ(list.Count(), 0);
    list.RemoveAtCursor();  // on the sentinel: nothing
    EXPECT_EQ(list.Count(), 0);
    // Five by now: four pushes plus the constructor's spare. With all five back in the pool, four
    // pushes still leave one behind.
    const size_t allocated = list.NodesAllocated();
    for (int& x : v) {
        list.PushBack(&x);
    }
    EXPECT_EQ(list.NodesAllocated(), allocated) << "removed nodes went back to the pool";
}

TEST(SListTest, PushAndClearWorkAfterThePoolWasFreed) {
    int a = 1;
    SList<int> list;
    // This drops even the constructor's spare, so the next push meets an empty pool.
    list.FreeNodePool();
    EXPECT_EQ(list.SpareNodes(), 0u);
    list.PushBack(&a);
    list.Clear();
    list.PushBack(&a);
    EXPECT_EQ(Walk(list), (std::vector<int>{1}));
}

// Pooled objects that know their order of making.
struct Counted {
    static inline int made = 0;
    static inline int destroyed = 0;
    int serial = ++made;
    ~Counted() { ++destroyed; }
};

TEST(SPoolTest, HandsOutFirstInFirstOut) {
    // The counters are static and outlive each test, so the serial numbers below hold only after
    // this reset.
    Counted::made = Counted::destroyed = 0;
    {
        // The inner scope destroys the pool before the destructor count is checked.
        SPool<Counted> pool;
        EXPECT_EQ(pool.ObjectsCreated(), 1u) << "the constructor's object";
        Counted* x = pool.Take();
        Counted* y = pool.Take();
        EXPECT_EQ(x->serial, 2) << "new objects while nothing was given back";
        EXPECT_EQ(y->serial, 3);

        pool.GiveBack(x);
        Counted* first = pool.Take();
        EXPECT_EQ(first->serial, 1) << "the constructor's object comes first";
        Counted* again = pool.Take();
        EXPECT_EQ(again->serial, 4) << "x waits until something is given back behind it";
        pool.GiveBack(y);
        EXPECT_EQ(pool.Take(), x);
        EXPECT_EQ(pool.ObjectsCreated(), 4u);

        // Give everything back, as owners do before the pool goes.
        pool.GiveBack(first);
        pool.GiveBack(again);
        pool.GiveBack(x);
        EXPECT_EQ(pool.FreeObjects(), 4u);
    }
    EXPECT_EQ(Counted::destroyed, 4) << "the pool destroys what it holds";
}

TEST(SPoolTest, SteadyStateAllocatesNothing) {
    SPool<Counted> pool;
    std::vector<Counted*> out;
    for (int i = 0; i < 5; ++i) {
        // The constructor's object stays behind, so five takes create five more. After the returns
        // six are free, and each later round uses five of them.
        out.push_back(pool.Take());
    }
    for (Counted* c : out) {
        pool.GiveBack(c);
    }
    const size_t objects = pool.ObjectsCreated();
    const size_t links = pool.LinksAllocated();
    for (int round = 0; round < 3; ++round) {
        out.clear();
        for (int i = 0; i < 5; ++i) {
            out.push_back(pool.Take());
        }
        for (Counted* c : out) {
            pool.GiveBack(c);
        }
    }
    EXPECT_EQ(pool.ObjectsCreated(), objects);
    EXPECT_EQ(pool.LinksAllocated(), links);
}

}  // namespace
