/*
 * Turns the raw bytes of a mail record into a plain view and works out the expiry and short texts
 * shown for it. ReadMailRecord fetches each field at its fixed offset through Load and LoadText;
 * the date and text helpers below work on single values taken from that view and keep no state.
 */
#include "ui/social/mail_record.h"

#include <cstring>

#include "platform/core/clock.h"
#include "state/date_time.h"
#include "state/game_data.h"

namespace {

constexpr size_t kDateOffset = 8;
constexpr size_t kExpiryOffset = 12;
constexpr size_t kText1Offset = 17;
constexpr size_t kText2Offset = 59;
constexpr size_t kCountOffset = 259;
constexpr size_t kSlotsOffset = 260;
constexpr size_t kSlotBytes = 9;
constexpr uint32_t kNoExpiry = 0xFC000000u;
constexpr int64_t kSecondsPerDay = 86400;

template <class T>
T Load(const MAILBOX_DATA& mail, size_t offset) {
    static_assert(kMailRecordBytes >= kSlotsOffset + kSlotBytes * kMailAttachmentSlots);
    T value;
    // The offsets are not aligned (17, 59, slots every 9 bytes), so the value is copied out byte
    // by byte; reading through a cast pointer would be undefined.
    std::memcpy(&value, mail.bytes + offset, sizeof value);
    return value;
}

// UTF-16 units up to the first 0 or the end of the field, whichever comes first.
std::u16string LoadText(const MAILBOX_DATA& mail, size_t offset, size_t units) {
    std::u16string text;
    for (size_t i = 0; i < units; ++i) {
        const auto unit = Load<uint16_t>(mail, offset + 2 * i);
        if (unit == 0) {
            break;
        }
        text.push_back(static_cast<char16_t>(unit));
    }
    return text;
}

int64_t LocalMidnight(plat::CalendarTime date) {
    date.hour = date.minute = date.second = date.millisecond = 0;
    return SystemTimeToTime64(date);
}

}  // namespace

MailRecordView ReadMailRecord(const MAILBOX_DATA& mail) {
    MailRecordView view;
    view.id = Load<uint64_t>(mail, 0);
    view.date = Load<uint32_t>(mail, kDateOffset);
    view.expiry = Load<uint32_t>(mail, kExpiryOffset);
    view.read = mail.bytes[kMailReadFlagOffset];
    view.text1 = LoadText(mail, kText1Offset, kMailText1Units);
    view.text2 = LoadText(mail, kText2Offset, kMailText2Units);
    view.attachmentCount = mail.bytes[kCountOffset];
    // All ten slots are read whatever attachmentCount says; the count is passed on as sent.
    for (int i = 0; i < kMailAttachmentSlots; ++i) {
        const size_t slot = kSlotsOffset + kSlotBytes * static_cast<size_t>(i);
        MailAttachment& attachment = view.attachments[static_cast<size_t>(i)];
        attachment.itemId = Load<uint32_t>(mail, slot);
        attachment.count = Load<uint32_t>(mail, slot + 4);
        attachment.hidden = mail.bytes[slot + 8];
    }
    return view;
}

bool MailNeverExpires(uint32_t packedExpiry) {
    return packedExpiry >= kNoExpiry;
}

int64_t MailDaysLeft(uint32_t packedExpiry) {
    plat::CalendarTime expiry{};
    UnpackDateTime(packedExpiry, expiry);
    plat::CalendarTime today{};
    Time64ToSystemTime(plat::UnixTime() + g_GameData.m_ServerTimeOffset, today);
    // With both times cut to midnight only the calendar day counts: at 23:00, an expiry at 01:00
    // tomorrow gives 1, not 0.
    return (LocalMidnight(expiry) - LocalMidnight(today)) / kSecondsPerDay;
}

// The two dots come on top of `keep`: with keep 3, "abcd" becomes "abc..".
std::u16string ShortenMailText(const std::u16string& text, size_t keep) {
    if (text.size() <= keep) {
        return text;
    }
    return text.substr(0, keep) + u"..";
}
