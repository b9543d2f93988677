// The mail box in the window manager, as the program makes it: the main bar's mail button opens
// it (it asks for the first page), the mail handlers' notices reach it as window 7, and the
// button or the server closes it again.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "state/net_work.h"
#include "tests/support/received_packet.h"
#include "tests/ui/framework/window_manager_fixture.h"
#include "tools/writers/packet_writer.h"
#include "ui/social/mail_box_window.h"

namespace ui_test {
namespace {

constexpr int32_t kMailButton = 0;

class MailBoxInManagerTest : public WindowManagerTest {
protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        CWindowCreators::Get().Register(WindowClass::SheetMailBox, [](int32_t) {
            return std::unique_ptr<CWindow>(std::make_unique<CSheetMailBoxWindow>());
        });
        GetStateHooks().slotNotice = PushSlotNotice;
    }
    void Receive(uint16_t opcode, const velmor::test::PacketWriter& fields) {
        velmor::test::ReceivePacket(net_, opcode, fields);
    }
    int32_t MailButton() {
        Keys(-1);
        Script().results[WindowClass::Exp] = {kMailButton};
        return Manager().ProcessHotKeys();
    }

    CNetWork net_;
};

TEST_F(MailBoxInManagerTest, TheMailButtonOpensTheBoxWhichHearsTheMailHandlers) {
    auto* box = dynamic_cast<CSheetMailBoxWindow*>(
        Manager().Find<CSheetMailBox>(WindowClass::SheetMailBox));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->m_bShown, 0);

    EXPECT_EQ(MailButton(), 1);
    EXPECT_EQ(box->m_bShown, 1);
    EXPECT_EQ(Manager().m_ZOrder[0], box);
    EXPECT_EQ(Sent(), std::vector<std::string>{"012a00000000"});
    EXPECT_EQ(box->m_LoadingPage, 1);

    std::vector<uint8_t> mail(350, 0);
    mail[0] = 5;
    std::memset(&mail[12], 0xFF, 4);
    Receive(0x2A01, velmor::test::PacketWriter().U32(0).U8(1).U32(1).Bytes(mail));
    Manager().DeliverSlotNotices();
    EXPECT_EQ(box->m_ListReceived, 1);
    EXPECT_EQ(box->m_LoadingPage, 0);
    ASSERT_EQ(box->PageRows().size(), 1u);

    EXPECT_EQ(MailButton(), 1);
    EXPECT_EQ(box->m_bShown, 0);

    // The server's close reaches an open box the same way.
    MailButton();
    ASSERT_EQ(box->m_bShown, 1);
    Receive(0x2A02, velmor::test::PacketWriter());
    Manager().DeliverSlotNotices();
    EXPECT_EQ(box->m_bShown, 0);
}

}  // namespace
}  // namespace ui_test
