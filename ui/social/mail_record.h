#pragma once
// One mail of the mail box as the window reads it from its 350-byte wire record: the id, the
// packed send and expiry dates, the read flag, the two texts, the attachment count and the ten
// attachment slots. The texts are read within their fields and end there when the server sent
// no terminator. Also the days a mail has left and the shortened texts the window shows.

#include <array>
#include <cstdint>
#include <string>

#include "state/game_records.h"

inline constexpr size_t kMailText1Units = 21;
inline constexpr size_t kMailText2Units = 100;
inline constexpr int kMailAttachmentSlots = 10;
inline constexpr size_t kMailReadFlagOffset = 16;

struct MailAttachment {
    uint32_t itemId = 0;  // item type * 1000 + type id
    uint32_t count = 0;
    uint8_t hidden = 0;  // not 0: the slot is not shown
};

struct MailRecordView {
    uint64_t id = 0;
    uint32_t date = 0;
    uint32_t expiry = 0;
    uint8_t read = 0;
    std::u16string text1;
    std::u16string text2;
    uint8_t attachmentCount = 0;
    std::array<MailAttachment, kMailAttachmentSlots> attachments{};
};

MailRecordView ReadMailRecord(const MAILBOX_DATA& mail);

// A year field of 63 (0xFC000000 and above): the mail never expires.
bool MailNeverExpires(uint32_t packedExpiry);
// Whole days from today's local midnight (the clock's time plus the server clock offset) to the
// expiry day's midnight; 0 or less is expired.
int64_t MailDaysLeft(uint32_t packedExpiry);

// The text as it stands when it has at most `keep` characters, else its first `keep` and "..".
std::u16string ShortenMailText(const std::u16string& text, size_t keep);
