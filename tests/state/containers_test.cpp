/*
 * Exercises the owning containers, and the party and petition records kept in them, by counting
 * how often a test element is destroyed. Tests hand raw pointers to CVector, CMap and CList, then
 * compare Counted::deleted with the number of elements that should be gone. The counter is static,
 * so the fixture's constructor sets it back to 0 before each test. CVector also carries a cursor,
 * and its tests follow where a removal, a lookup or a search leaves it.
 */
#include <gtest/gtest.h>

#include "state/containers.h"
#include "state/game_records.h"

namespace {

// Counts its destructions, so a test sees every element deleted exactly once.
struct Counted {
    explicit Counted(int id) : id(id) {}
    ~Counted() { ++deleted; }
    uint32_t id;
    static inline int deleted = 0;
};

class ContainersTest : public ::testing::Test {
protected:
    ContainersTest() { Counted::deleted = 0; }
};

TEST_F(ContainersTest, RemoveAtClosesTheGapAndLeavesTheCursorOnTheNextElement) {
    CVector<Counted> v;
    Counted* third = new Counted(3);
    v.Add(new Counted(1));
    v.Add(new Counted(2));
    v.Add(third);

    // Deletes element 2 and moves the third from cell 2 to cell 1, where the cursor then stands. A
    // loop that removes while walking must therefore not step on after a removal, or it skips an
    // element.
    v.RemoveAt(1);
    EXPECT_EQ(Counted::deleted, 1);
    ASSERT_EQ(v.Size(), 2u);
    EXPECT_EQ(v[1], third);
    EXPECT_EQ(v.Cursor(), 1u);
    EXPECT_EQ(v.Current(), third);

    // Past the end: nothing is removed and the cursor stays.
    v.RemoveAt(2);
    EXPECT_EQ(v.Size(), 2u);
    EXPECT_EQ(v.Cursor(), 1u);
    EXPECT_EQ(Counted::deleted, 1);
}

TEST_F(ContainersTest, NullCellsStayAndGetAtPastTheEndKeepsTheCursor) {
    CVector<Counted> v;
    v.Add(new Counted(1));
    v.Add(nullptr);
    v.Add(new Counted(3));

    // Removing a null cell neither shrinks the vector nor deletes anything, but it still puts the
    // cursor on that index.
    v.RemoveAt(1);
    EXPECT_EQ(v.Size(), 3u);
    EXPECT_EQ(v[1], nullptr);
    EXPECT_EQ(v.Cursor(), 1u);

    EXPECT_EQ(v.GetAt(0)->id, 1u);
    EXPECT_EQ(v.Cursor(), 0u);
    EXPECT_EQ(v.GetAt(1), nullptr);  // a null cell is still a cell
    EXPECT_EQ(v.Cursor(), 1u);
    // Index 3 is one past the last of three cells. The null here means no cell, and the unmoved
    // cursor is what tells it from the null cell above.
    EXPECT_EQ(v.GetAt(3), nullptr);
    EXPECT_EQ(v.Cursor(), 1u);
    EXPECT_EQ(Counted::deleted, 0);
}

TEST_F(ContainersTest, TheCursorStaysRightWhenTheArrayGrows) {
    CVector<Counted> v;
    v.Add(new Counted(1));
    v.Add(new Counted(2));
    v.GetAt(1);
    // A thousand appends outgrow storage that held two elements, so a cursor tied to the old
    // array's address would no longer be valid.
    for (int i = 0; i < 1000; ++i) {
        v.Add(new Counted(100 + i));
    }
    ASSERT_NE(v.Current(), nullptr);
    EXPECT_EQ(v.Current()->id, 2u);
}

TEST_F(ContainersTest, InsertAtAndSearchByIdFollowTheArrayOrder) {
    CVector<Counted> v;
    v.Add(new Counted(1));
    v.Add(new Counted(3));
    v.InsertAt(1, new Counted(2));
    v.InsertAt(0, new Counted(0));
    // The cells go from 1 3 to 1 2 3 to 0 1 2 3; an index past the end appends, so 99 puts 4 last.
    v.InsertAt(99, new Counted(4));
    std::vector<uint32_t> ids;
    for (Counted* c : v) {
        ids.push_back(c->id);
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{0, 1, 2, 3, 4}));

    const auto id = [](const Counted& c) { return c.id; };
    EXPECT_EQ(v.FindBy(2u, id), v[2]);
    EXPECT_EQ(v.Cursor(), 2u);
    EXPECT_EQ(v.FindBy(9u, id), nullptr);
    EXPECT_EQ(v.Cursor(), 4u);  // the last cell visited
}

TEST_F(ContainersTest, MapFindOfAMissingKeyGivesNullAndChangesNothing) {
    CMap<unsigned long, Counted> m;
    m.Set(5, new Counted(5));
    m.Set(2, new Counted(2));
    EXPECT_EQ(m.Find(7), nullptr);
    EXPECT_EQ(m.Size(), 2u);
    EXPECT_EQ(m.Find(2)->id, 2u);

    m.Set(2, new Counted(22));  // the old value goes
    EXPECT_EQ(Counted::deleted, 1);
    EXPECT_EQ(m.Find(2)->id, 22u);
    EXPECT_TRUE(m.Erase(5));
    EXPECT_FALSE(m.Erase(5));
    EXPECT_EQ(Counted::deleted, 2);
}

TEST_F(ContainersTest, EmptyingOrDestroyingDeletesEachElementOnce) {
    {
        CVector<Counted> v;
        CMap<unsigned long, Counted> m;
        CList<Counted> l;
        for (int i = 0; i < 3; ++i) {
            v.Add(new Counted(i));
            m.Set(i, new Counted(i));
            l.Add(new Counted(i));
        }
        v.Add(nullptr);
        m.Set(9, nullptr);
        l.Add(nullptr);
    }
    EXPECT_EQ(Counted::deleted, 9);

    CVector<Counted> v;
    CMap<unsigned long, Counted> m;
    CList<Counted> l;
    v.Add(new Counted(1));
    m.Set(1, new Counted(1));
    l.Add(new Counted(1));
    v.DeleteAll();
    m.RemoveAll();
    l.DeleteAll();
    // Read while the three containers are still alive, so the 3 deletions beyond 9 come from the
    // emptying calls and not from the destructors.
    EXPECT_EQ(Counted::deleted, 12);
    EXPECT_TRUE(v.Empty());
    EXPECT_TRUE(m.Empty());
    EXPECT_TRUE(l.Empty());
}

// Buff records are plain; their owners free them. Counting through the heap is ASan's job, so
// here the member records show that each way of freeing them leaves nothing behind.
PARTY_DATA* MemberWithBuffs(uint32_t id, int buffs) {
    auto* member = new PARTY_DATA;
    member->memberId = id;
    for (int i = 0; i < buffs; ++i) {
        member->buffs.Add(new PARTY_BUFF{static_cast<uint16_t>(i + 1), 1, 1000});
    }
    return member;
}

TEST_F(ContainersTest, PartyMembersFreeTheirBuffsEveryWayTheyGo) {
    CVector<PARTY_DATA> list;
    list.Add(MemberWithBuffs(1, 3));
    list.Add(MemberWithBuffs(2, 0));
    list.DeleteAll();

    CMap<unsigned long, PARTY_DATA> map;
    map.Set(0, MemberWithBuffs(1, 2));
    map.Set(1, MemberWithBuffs(2, 5));
    ClearPartyBuffMap(map);
    EXPECT_TRUE(map.Empty());

    PARTY_DATA* member = MemberWithBuffs(3, 4);
    // Nothing deletes the member afterwards, so this call has to free the record together with its
    // four buffs.
    DeletePartyBuffVector(member);
    DeletePartyBuffVector(nullptr);

    auto* petition = new USER_QUQUE;
    petition->text = new char16_t[16]{u'h', u'i'};
    CList<USER_QUQUE> queue;
    queue.Add(petition);
    queue.DeleteAll();
}

}  // namespace
