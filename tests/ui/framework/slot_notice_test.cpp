/*
 * Checks the queue that carries notices to windows. PushSlotNotice adds a notice to the
 * CUIMsgObjMng singleton, and DeliverSlotNotices empties the queue, handing each notice to the
 * window at its target index in the table. The test windows write into one shared log, so a single
 * list shows the order across windows. SetUp makes a new singleton for each test, so no notice is
 * left over from an earlier one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corelibs/qzcommon/singleton.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/window.h"

namespace {

// Notes every notice as "window:kind,v1,v2,v3,v4"; kind 99 pushes a further notice.
class NoteWindow : public CWindow {
public:
    NoteWindow(std::vector<std::string>& log, std::string name) : m_log(log) {
        m_strName = std::move(name);
    }
    int Update() override { return 0; }
    void Draw() override {}
    void OnNotice(SLOT_NOTICE n) override {
        // The reserved field is logged as a sixth number, so the expected strings also check that
        // it stays 0.
        m_log.push_back(m_strName + ":" + std::to_string(n.kind) + "," + std::to_string(n.value1) +
                        "," + std::to_string(n.value2) + "," + std::to_string(n.value3) + "," +
                        std::to_string(n.value4) + "," + std::to_string(n.reserved));
        // The further notice has kind 100, not 99, so the chain ends after one step.
        if (n.kind == 99) {
            PushSlotNotice(0, 100, 0, 0, 0, 0);
        }
    }

private:
    // Refers to the fixture's log, which is declared before the windows and so outlives them.
    std::vector<std::string>& m_log;
};

class SlotNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        qzSingletonNew<CUIMsgObjMng>::DestroySingleton();
        ASSERT_NE(qzSingletonNew<CUIMsgObjMng>::CreateSingleton(), nullptr);
    }
    void TearDown() override { qzSingletonNew<CUIMsgObjMng>::DestroySingleton(); }

    std::vector<std::string> m_log;
    NoteWindow m_first{m_log, "first"};
    NoteWindow m_third{m_log, "third"};
    // The empty middle entry stands for a window that does not exist.
    CWindow* m_table[3] = {&m_first, nullptr, &m_third};
};

TEST_F(SlotNoticeTest, NoticesArriveInPushOrderAndUnknownTargetsAreDropped) {
    PushSlotNotice(2, 1, 0, 5, 0, 0);
    PushSlotNotice(0, 2, 255, 255, 7, 8);
    PushSlotNotice(1, 3, 0, 0, 0, 0);   // table entry without a window
    PushSlotNotice(7, 4, 0, 0, 0, 0);   // past the table
    PushSlotNotice(-1, 5, 0, 0, 0, 0);  // before it
    // A valid notice after the dropped ones shows that delivery goes on past them.
    PushSlotNotice(2, 6, 1, 6, 0, 0);
    DeliverSlotNotices(m_table);
    EXPECT_EQ(m_log, (std::vector<std::string>{"third:1,0,5,0,0,0", "first:2,255,255,7,8,0",
                                               "third:6,1,6,0,0,0"}));
    EXPECT_EQ(GetUIMsgObjMng()->Count(), 0u);

    // A notice pushed while delivering goes out in the same pass.
    m_log.clear();
    PushSlotNotice(0, 99, 0, 0, 0, 0);
    DeliverSlotNotices(m_table);
    EXPECT_EQ(m_log, (std::vector<std::string>{"first:99,0,0,0,0,0", "first:100,0,0,0,0,0"}));
}

TEST_F(SlotNoticeTest, ANullPushLeavesTheQueue) {
    CUIMsgObjMng& queue = *GetUIMsgObjMng();
    // The arguments are the target, the kind and then the four values, so value4 is 5.
    EXPECT_EQ(queue.Push(CUIMsgObjMng::NewNotice(0, 1, 2, 3, 4, 5)), 1);
    EXPECT_EQ(queue.Push(nullptr), 0);
    EXPECT_EQ(queue.Count(), 1u);
    const std::unique_ptr<SLOT_NOTICE> notice = queue.Pop();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->value4, 5);
    EXPECT_EQ(notice->reserved, 0);
    EXPECT_EQ(queue.Pop(), nullptr);
}

TEST_F(SlotNoticeTest, DeliveryWithoutAQueueDoesNothing) {
    qzSingletonNew<CUIMsgObjMng>::DestroySingleton();
    DeliverSlotNotices(m_table);
    EXPECT_TRUE(m_log.empty());
}

}  // namespace
