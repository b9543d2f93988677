// Any 350-byte records as the mail box's mails, clicked, hovered and drawn on the record device:
// the first eight bytes steer (bytes 0-1 the total the server reports, 2 the selected record,
// 3-4 the mouse, 5 the over-stack flag and whether the mouse is over the list or the
// attachments, 6 the server clock's days ahead, 7 the page), the rest are the records, the last
// one padded with zeros. The texts read from a record never pass their fields.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/input/input.h"
#include "app/program/program_state.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "net/requests/request_record.h"
#include "state/game_data.h"
#include "state/state_hooks.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/game_state_builder.h"
#include "tests/support/headless_render_device.h"
#include "ui/social/mail_box_window.h"
#include "ui/social/mail_record.h"

namespace {

constexpr size_t kControlBytes = 8;
constexpr int64_t kNow = 1709848800;  // 2024-03-07 22:00:00 UTC

velmor::test::HeadlessRenderDevice g_Device;
std::unique_ptr<CSheetMailBoxWindow> g_Box;

int DropRequest(const uint8_t*, size_t length) {
    return static_cast<int>(length);
}

void Put16(std::vector<uint8_t>& record, size_t offset, char16_t unit) {
    std::memcpy(&record[offset], &unit, 2);
}
void Put32(std::vector<uint8_t>& record, size_t offset, uint32_t value) {
    std::memcpy(&record[offset], &value, 4);
}

// One record: its id, its expiry, both texts filled to their ends, two attachments.
std::vector<uint8_t> Record(uint8_t id, uint32_t expiry) {
    std::vector<uint8_t> record(kMailRecordBytes, 0);
    record[0] = id;
    Put32(record, 12, expiry);
    for (size_t i = 0; i < kMailText1Units; ++i) {
        Put16(record, 17 + 2 * i, u'A');
    }
    for (size_t i = 0; i < kMailText2Units; ++i) {
        Put16(record, 59 + 2 * i, u'B');
    }
    record[259] = 2;
    Put32(record, 260, 100001);
    Put32(record, 264, 300);
    Put32(record, 269, 100002);
    Put32(record, 273, 1);
    record[277] = 1;
    return record;
}

std::vector<uint8_t> Seed(std::vector<uint8_t> control, std::vector<std::vector<uint8_t>> records) {
    for (const auto& record : records) {
        control.insert(control.end(), record.begin(), record.end());
    }
    return control;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const uint32_t inThreeDays = (24u << 26) | (3u << 22) | (11u << 17);
    velmor::test::WriteFuzzSeedsIfAsked({
        {"one_selected", Seed({11, 0, 0, 60, 80, 0, 0, 0}, {Record(1, 0xFC000000u)})},
        {"attachment_hovered",
         Seed({2, 0, 1, 10, 10, 1, 0, 0}, {Record(1, inThreeDays), Record(2, 0xFC000000u)})},
        {"expired", Seed({1, 0, 0, 60, 80, 0, 9, 0}, {Record(3, inThreeDays)})},
    });
    if (!g_Device.Start()) {
        std::abort();
    }
    g_nScreenWidth = 1024;
    g_nScreenHeight = 768;
    g_Device.clock.SetUnixTimeMs(kNow * 1000);
    SetRequestTransport(&DropRequest);
    GetStateHooks().systemChatLine = [](int32_t, int32_t, int32_t) {};
    velmor::test::GameStateBuilder(g_GameData)
        .ItemRows({{{"itemtype", 100}, {"itemtypeid", 1}, {"count", 100}},
                   {{"itemtype", 100}, {"itemtypeid", 2}, {"count", 1}}});
    g_Box = std::make_unique<CSheetMailBoxWindow>();
    g_Box->Build();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kControlBytes) {
        return 0;
    }
    CGameData& game = g_GameData;
    game.m_MailMap.clear();
    for (size_t at = kControlBytes; at < size; at += kMailRecordBytes) {
        MAILBOX_DATA mail;
        std::memcpy(mail.bytes, data + at, std::min(kMailRecordBytes, size - at));
        const MailRecordView view = ReadMailRecord(mail);
        if (view.text1.size() > kMailText1Units || view.text2.size() > kMailText2Units) {
            std::abort();
        }
        game.m_MailMap[view.id] = mail;
    }
    int32_t total = 0;
    std::memcpy(&total, data, 2);
    game.m_MailCount = static_cast<int16_t>(total);
    game.m_MailFlag = data[5] & 1;
    game.m_ServerTimeOffset = static_cast<int64_t>(static_cast<int8_t>(data[6])) * 86400;

    CSheetMailBoxWindow& box = *g_Box;
    box.m_bShown = 1;
    box.m_pMessageBox.reset();
    box.m_ListReceived = 1;
    box.m_LoadingPage = 0;
    box.m_nPage = data[7] % 4;
    box.m_SelectedId = 0;
    size_t picked = data[2];
    for (const auto& [id, mail] : game.m_MailMap) {
        if (picked-- == 0) {
            box.m_SelectedId = id;
        }
    }
    // The mouse over the list or over the attachments.
    const int32_t left = box.m_nX + ((data[5] & 2) != 0 ? CSheetMailBoxWindow::kGridX : 18);
    const int32_t top = box.m_nY + ((data[5] & 2) != 0 ? CSheetMailBoxWindow::kGridY : 72);
    g_Cursor.m_nX = left + data[3] % 240;
    g_Cursor.m_nY = top + data[4] % 240;
    g_fAppTime += 1.0f;
    for (const int32_t button : {kButtonPressed, kButtonReleased}) {
        g_Input.m_nPrevLButton = button == kButtonPressed ? kButtonUp : kButtonPressed;
        g_Input.m_nLButton = button;
        box.Update();
        box.Draw();
    }
    return 0;
}
