// The mail box's list: opening and its wait, pages and their arrows, picking rows, what a row
// and the details show, and the wire record's texts.

#include <algorithm>
#include <cstring>

#include "tests/ui/social/mail_box_fixture.h"
#include "ui/social/mail_record.h"

namespace ui_test {
namespace {

int Count(const std::vector<std::string>& texts, const std::string& text) {
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

TEST_F(MailBoxTest, OpeningAsksForTheFirstPageAndWaitsForTheListOrThreeSeconds) {
    struct Case {
        int32_t screenHeight;
        int32_t y;
    };
    for (const Case c : {Case{768, 768 / 2 - 389 / 2 + 20}, Case{800, 800 / 2 - 389 / 2}}) {
        SCOPED_TRACE(c.screenHeight);
        g_nScreenHeight = c.screenHeight;
        g_GameData.m_MailMap[99] = MAILBOX_DATA{};
        box_ = std::make_unique<CSheetMailBoxWindow>();
        EXPECT_EQ(box_->m_bShown, 0);
        box_->Open();
        box_->m_bShown = 1;
        EXPECT_EQ(Sent(), std::vector<std::string>{"012a00000000"});
        EXPECT_TRUE(g_GameData.m_MailMap.empty());
        EXPECT_EQ(box_->m_nX, 1024 / 2 - 505 / 2);
        EXPECT_EQ(box_->m_nY, c.y);

        Frame();
        EXPECT_EQ(Box(), "8 M13633");
        g_fAppTime = 102.9f;
        Frame();
        EXPECT_EQ(Box(), "8 M13633");
        g_fAppTime = 103.0f;
        Frame();
        EXPECT_EQ(Box(), "none") << "no answer: the box goes after three seconds";
        g_fAppTime = 100.0f;
    }

    // The list's notice closes it at once.
    box_->Open();
    Frame();
    ASSERT_EQ(Box(), "8 M13633");
    List(1, PlainMails(1));
    EXPECT_EQ(box_->m_ListReceived, 1);
    EXPECT_EQ(box_->m_LoadingPage, 0);
    Frame();
    EXPECT_EQ(Box(), "none");
    EXPECT_EQ(Frame(), 0) << "the mouse is elsewhere";
}

TEST_F(MailBoxTest, ThePageTextAndArrowsFollowTheServersCount) {
    struct Case {
        int32_t total;
        uint64_t mails;
        const char* page;
        uint8_t next;
    };
    for (const Case c : {Case{0, 0, "0 / 0", 0}, Case{10, 10, "1 / 1", 0}, Case{11, 10, "1 / 2", 1},
                         Case{-5, 0, "0 / 0", 0}}) {
        SCOPED_TRACE(c.total);
        Open(c.total, PlainMails(c.mails));
        EXPECT_EQ(Narrow(box_->PageText()), c.page);
        EXPECT_EQ(box_->m_PrevButton.m_bEnabled, 0);
        EXPECT_EQ(box_->m_NextButton.m_bEnabled, c.next);
        Mark();
        box_->Draw();
        EXPECT_EQ(Count(DrawnTexts(), c.page), 1);
    }
}

TEST_F(MailBoxTest, TheNextArrowAsksForPageOneAndHidesTheListUntilItComes) {
    std::vector<MailSpec> mails = PlainMails(10);
    Open(11, mails);
    ClickNext();
    EXPECT_EQ(Sent(), std::vector<std::string>{"012a01000000"});
    EXPECT_EQ(box_->m_nPage, 1);
    EXPECT_TRUE(g_GameData.m_MailMap.empty());
    EXPECT_EQ(box_->m_LoadingPage, 1);
    EXPECT_EQ(Box(), "8 M13633");
    ClickNext();
    EXPECT_TRUE(Sent().empty()) << "the wait box takes every click";

    List(11, {MailSpec(11).Texts(u"", u"eleventh")});
    Frame();  // the wait box goes
    EXPECT_EQ(Box(), "none");
    Frame();
    EXPECT_EQ(Narrow(box_->PageText()), "2 / 2");
    EXPECT_EQ(box_->m_PrevButton.m_bEnabled, 1);
    EXPECT_EQ(box_->m_NextButton.m_bEnabled, 0);
    Mark();
    box_->Draw();
    EXPECT_EQ(Count(DrawnTexts(), "eleventh"), 1);

    ClickPrev();
    EXPECT_EQ(Sent(), std::vector<std::string>{"012a00000000"});
    EXPECT_EQ(box_->m_nPage, 0);
    // While the page is loading nothing of the list is drawn.
    Mark();
    box_->Draw();
    EXPECT_EQ(Count(DrawnTexts(), "eleventh"), 0);
}

TEST_F(MailBoxTest, RowsListTheLargestIdsFirstTenToAPage) {
    Open(12, PlainMails(10));
    // A list holds ten; two more came one by one (0x2A05).
    for (const uint64_t id : {11, 12}) {
        Receive(0x2A05, PacketWriter().U32(0).Bytes(MailBytes(MailSpec(id))));
    }
    std::vector<uint64_t> ids;
    for (const MAILBOX_DATA* mail : box_->PageRows()) {
        ids.push_back(ReadMailRecord(*mail).id);
    }
    EXPECT_EQ(ids, (std::vector<uint64_t>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3}));
}

TEST_F(MailBoxTest, PickingARowSelectsItAndMarksAnUnreadMailRead) {
    const uint64_t unread = 0x0000000200000007ull;
    Open(3, {MailSpec(1).Texts(u"", u"read"),
             MailSpec(2, 0).Expires(PackDate(kTodayYear, kTodayMonth, kTodayDay)),
             MailSpec(unread, 0).Texts(u"", u"unread")});
    h.SoundPlays();

    ClickRow(0);  // the largest id first
    EXPECT_EQ(box_->m_SelectedId, unread);
    EXPECT_EQ(g_GameData.m_MailMap.at(unread).bytes[16], 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"062a0700000002000000"});
    EXPECT_EQ(h.SoundPlays(), 1);
    EXPECT_EQ(box_->m_DeleteButton.m_bEnabled, 1);
    EXPECT_EQ(box_->m_TakeButton.m_bEnabled, 0) << "nothing attached";

    ClickRow(0);
    EXPECT_TRUE(Sent().empty()) << "read once";
    EXPECT_EQ(h.SoundPlays(), 1);

    ClickRow(1);  // expires today
    EXPECT_EQ(box_->m_SelectedId, unread);
    EXPECT_EQ(g_GameData.m_MailMap.at(2).bytes[16], 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(h.SoundPlays(), 0);

    ClickRow(2);
    EXPECT_EQ(box_->m_SelectedId, 1u);
    EXPECT_TRUE(Sent().empty());

    // Below the last row and right of the clickable part: nothing.
    ClickRow(3);
    ClickAt(18 + 184, 80);
    EXPECT_EQ(box_->m_SelectedId, 1u);
}

TEST_F(MailBoxTest, ARowShowsItsShortTextAndDaysLeftByTheServersDate) {
    Open(5, {MailSpec(1).Texts(u"", u"forever"),
             MailSpec(2).Texts(u"", u"0123456789AB").Expires(
                 PackDate(kTodayYear, kTodayMonth, kTodayDay + 3, 0, 0, 1)),
             MailSpec(3, 0).Texts(u"", u"123456789").Expires(
                 PackDate(kTodayYear, kTodayMonth, kTodayDay + 1, 23, 59)),
             MailSpec(4, 0).Texts(u"", u"old").Expires(
                 PackDate(kTodayYear, kTodayMonth, kTodayDay - 2)),
             MailSpec(5, 0).Texts(u"", u"far").Expires(PackDate(2062, 12, 31))});
    Mark();
    box_->Draw();
    const std::vector<std::string> texts = DrawnTexts();
    struct Case {
        const char* text;
        int count;
    };
    // Three days from the 8th (the local date of 22:00 on the 7th plus three hours): "3".
    for (const Case c : {Case{"012345678..", 1}, Case{"3M13632", 1}, Case{"123456789", 1},
                         Case{"1M13632", 1}, Case{"0M13632", 1}, Case{"old", 1},
                         Case{"forever", 1}, Case{"M13632", 0}}) {
        EXPECT_EQ(Count(texts, c.text), c.count) << c.text;
    }
    EXPECT_EQ(box_->m_ExpiredSeen, 1);
    // The mail that never expires shows no count of days; 2062 is far but counted.
    int dayTexts = 0;
    for (const std::string& text : texts) {
        dayTexts += text.ends_with("M13632") ? 1 : 0;
    }
    EXPECT_EQ(dayTexts, 4);
    // The mail that never expires (the last row) shows its icon in the days column.
    const int32_t x = box_->m_nX, y = box_->m_nY;
    EXPECT_TRUE(DrewImage(x + 177, y + 78 + 24 * 4, 32, 16));
    EXPECT_FALSE(DrewImage(x + 177, y + 78, 32, 16));
}

TEST_F(MailBoxTest, TheDetailsShowBothTextsAndTheDate) {
    Open(1, {MailSpec(1).Texts(u"sender", u"0123456789ABCDEFGH").Dated(PackDate(2024, 3, 7, 9, 5))});
    ClickRow(0);
    Mark();
    box_->Draw();
    const std::vector<std::string> texts = DrawnTexts();
    EXPECT_EQ(Count(texts, "sender"), 1);
    EXPECT_EQ(Count(texts, "0123456789ABCDE.."), 1);
    EXPECT_EQ(Count(texts, "012345678.."), 1);
    EXPECT_EQ(Count(texts, "2024M136223M136237M13624"), 1);
}

TEST_F(MailBoxTest, AnExpiredSelectedMailIsDroppedAndTheArrowsRestartAtTheFirstPage) {
    // Page 2 of 3 (pages from 0: 1), with an expired mail on it.
    Open(30, PlainMails(10));
    ClickNext();
    Sent();
    List(30, {MailSpec(11), MailSpec(12).Expires(PackDate(kTodayYear, kTodayMonth, kTodayDay + 1))});
    Frame();
    ClickRow(0);
    ASSERT_EQ(box_->m_SelectedId, 12u);
    // The day passes while the window is open.
    h.clock.SetUnixTimeMs((kNow + 24 * 3600) * 1000);
    box_->Draw();
    EXPECT_EQ(box_->m_SelectedId, 0u);
    EXPECT_EQ(box_->m_ExpiredSeen, 1);
    Frame();
    EXPECT_EQ(box_->m_DeleteButton.m_bEnabled, 0);

    ClickNext();
    EXPECT_EQ(Sent(), std::vector<std::string>{"012a00000000"});
    EXPECT_EQ(box_->m_ExpiredSeen, 0);

    // The same for the previous arrow, from page 2 (from 0).
    box_->m_nPage = 2;
    box_->m_ExpiredSeen = 1;
    box_->m_ListReceived = 1;
    box_->m_pMessageBox.reset();
    ClickPrev();
    EXPECT_EQ(Sent(), std::vector<std::string>{"012a00000000"});
    EXPECT_EQ(box_->m_nPage, 0);
}

TEST_F(MailBoxTest, TextsWithoutTheirEndStopAtTheirFields) {
    MAILBOX_DATA mail;
    // Both texts fill their fields; the attachment count follows text2 directly.
    for (size_t i = 0; i < 21; ++i) {
        mail.bytes[17 + 2 * i] = 'A';
    }
    for (size_t i = 0; i < 100; ++i) {
        mail.bytes[59 + 2 * i] = 'B';
    }
    mail.bytes[259] = 'C';
    mail.bytes[260] = 'D';
    const MailRecordView view = ReadMailRecord(mail);
    EXPECT_EQ(view.text1, std::u16string(21, u'A'));
    EXPECT_EQ(view.text2, std::u16string(100, u'B'));

    // An end inside the field ends the text there.
    mail.bytes[17 + 2 * 3] = 0;
    EXPECT_EQ(ReadMailRecord(mail).text1, u"AAA");

    // Drawn: the row and the details keep within the field.
    mail.bytes[17 + 2 * 3] = 'A';
    mail.bytes[0] = 9;
    std::memset(&mail.bytes[12], 0xFF, 4);  // never expires
    g_GameData.m_MailMap[9] = mail;
    g_GameData.m_MailCount = 1;
    box_ = std::make_unique<CSheetMailBoxWindow>();
    box_->m_bShown = 1;
    box_->m_SelectedId = 9;
    Mark();
    box_->Draw();
    const std::vector<std::string> texts = DrawnTexts();
    EXPECT_EQ(Count(texts, std::string(21, 'A')), 1);
    EXPECT_EQ(Count(texts, std::string(15, 'B') + ".."), 1);
    EXPECT_EQ(Count(texts, std::string(9, 'B') + ".."), 1);
}

TEST_F(MailBoxTest, ExpiryIsCountedBetweenLocalMidnights) {
    struct Case {
        uint32_t expiry;
        int64_t days;
    };
    // Today is the 8th by the server clock (the 7th by the machine's alone).
    for (const Case c : {Case{PackDate(2024, 3, 8, 23, 59, 59), 0}, Case{PackDate(2024, 3, 9), 1},
                         Case{PackDate(2024, 3, 11, 12), 3}, Case{PackDate(2024, 4, 1), 24},
                         Case{PackDate(2024, 3, 1), -7}}) {
        EXPECT_EQ(MailDaysLeft(c.expiry), c.days) << std::hex << c.expiry;
    }
    EXPECT_TRUE(MailNeverExpires(0xFC000000u));
    EXPECT_TRUE(MailNeverExpires(0xFFFFFFFFu));
    EXPECT_FALSE(MailNeverExpires(0xFBFFFFFFu));
}

}  // namespace
}  // namespace ui_test
