// The align button over a loopback socket: a bag of single potions needs more moves than one
// request counts, so the server receives them in order as two requests.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "net/server_connection.h"
#include "platform/window/message_queue.h"
#include "tests/net/net_test_support.h"
#include "tests/state/net_work_fixture.h"
#include "tools/testserver/test_server.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_align.h"

namespace velmor::test {
namespace {

TEST_F(ConnectedNetWorkTest, AlignSendsALongMoveListAsConsecutiveRequests) {
    Build().ItemRows({{{"itemtype", 38}, {"itemtypeid", 1}, {"count", 10}}});
    for (int bag = 1; bag <= 5; ++bag) {
        Build().FillBag(bag, 38, 1);
    }
    const std::vector<ALIGN_MOVE> moves = BuildAlignMoves(g_GameData);
    ASSERT_GT(moves.size(), 255u);
    // What the server must see: the moves in order, at most 255 to a request, 4 bytes each.
    std::vector<std::vector<uint8_t>> expected;
    for (size_t i = 0; i < moves.size(); ++i) {
        if (i % 255 == 0) {
            expected.push_back({static_cast<uint8_t>(std::min<size_t>(255, moves.size() - i))});
        }
        const uint32_t word = PackAlignMove(moves[i]);
        for (int b = 0; b < 4; ++b) {
            expected.back().push_back(static_cast<uint8_t>(word >> (8 * b)));
        }
    }
    ASSERT_GE(expected.size(), 2u);

    TestServer server;
    ASSERT_TRUE(server.Start("127.0.0.147", 0, ServerScript().Do([expected](ServerSession& s) {
        for (size_t r = 0; r < expected.size(); ++r) {
            ReceivedFrame f;
            if (!s.Expect(0x021F, &f) || f.fields != expected[r]) {
                s.Fail("align request " + std::to_string(r) + " differs");
                return false;
            }
        }
        return true;
    })));
    ASSERT_EQ(ConnectServer(server.Address().c_str(), server.Port()), 0);

    CSheetItemWindow sheet;
    sheet.m_FindWindow = [](int32_t) { return nullptr; };
    sheet.Align();
    ASSERT_TRUE(server.WaitDone()) << ::testing::PrintToString(server.Failures());
    EXPECT_TRUE(server.Failures().empty()) << ::testing::PrintToString(server.Failures());
}

}  // namespace
}  // namespace velmor::test
