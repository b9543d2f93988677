// The road's mail box and news (world_messages.h).

#include "tools/testserver/world_messages.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

// Keeps the player's mail box in the road state and answers requests on it, along with the sit and
// stand motion. The box is filled by the first list request, so until then a read, take or delete
// finds no mail. Mails stay in id order and are listed from the back, which puts the newest first.
// Listing a page also remembers it, and a delete uses that page to send the list again. Mail is
// looked up by id on each request, as pointers into the box do not outlive an erase.
constexpr size_t kFromUnits = 21;
constexpr size_t kTextUnits = 100;
constexpr size_t kAttachments = 10;
// In the layout of PackedDate this is year field 63 with month and day 0. A real date has a month
// of at least 1, so the two cannot be mistaken for each other.
constexpr uint32_t kNeverExpires = 0xFC000000u;
constexpr uint8_t kDone = 1, kRefused = 0;

// A date as the mails carry it: year - 2000 in the top 6 bits, then month, day, hour, minute
// and second.
uint32_t PackedDate(const std::tm& t) {
    // The fields take 6, 4, 5, 5, 6 and 6 bits, 32 in all. tm_year counts from 1900 and tm_mon
    // from 0, hence the corrections. A time of 14:07:09 fills the low 17 bits with 14 * 4096 + 7 *
    // 64 + 9 = 57801.
    return static_cast<uint32_t>(t.tm_year + 1900 - 2000) << 26 |
           static_cast<uint32_t>(t.tm_mon + 1) << 22 | static_cast<uint32_t>(t.tm_mday) << 17 |
           static_cast<uint32_t>(t.tm_hour) << 12 | static_cast<uint32_t>(t.tm_min) << 6 |
           static_cast<uint32_t>(t.tm_sec);
}

// Today, `days` days on (local time: the player's clock and the server's agree on the road).
uint32_t DateIn(int days) {
    const std::time_t now = std::time(nullptr) + static_cast<std::time_t>(days) * 86400;
    std::tm t{};
    localtime_r(&now, &t);
    return PackedDate(t);
}

// Writes exactly `units` units whatever the text's length, since the fields after it stand at
// fixed places. The last unit is always zero, so a field of 21 carries at most 20 units of text
// and cuts the rest. "Neighbour" gives 9 units and 12 zeros.
void Units(PacketWriter& w, const std::u16string& text, size_t units) {
    for (size_t i = 0; i < units; ++i) {
        w.U16(i + 1 < units && i < text.size() ? text[i] : u'\0');
    }
}

// Each record has the same length, with or without a parcel. The sent date is not stored but made
// from the id: mail 11 gives 11 % 5 = 1, so it is dated yesterday. Both dates are worked out anew
// at each listing.
void MailRecord(PacketWriter& w, const RoadMail& mail) {
    w.U64(mail.id)
        .U32(DateIn(-static_cast<int>(mail.id % 5)))
        .U32(mail.daysLeft == 0 ? kNeverExpires : DateIn(mail.daysLeft));
    w.U8(mail.read ? 1 : 0);
    Units(w, mail.from, kFromUnits);
    Units(w, mail.text, kTextUnits);
    w.U8(mail.itemCount != 0 ? 1 : 0);
    for (size_t i = 0; i < kAttachments; ++i) {
        if (i == 0 && mail.itemCount != 0) {
            // Item type and id travel as one number: the parcel's 25 and 230 make 25230. With the
            // count and a closing byte this is 9 bytes, the same as an empty place.
            w.U32(mail.itemType * 1000u + mail.itemTypeId).U32(mail.itemCount).U8(0);
        } else {
            w.Zeros(9);
        }
    }
}

// The flag, not an empty list, tells whether the box was filled, so mails the player has deleted
// do not come back at the next look.
void FillMails(RoadMailState& box) {
    if (box.filled) {
        return;
    }
    box.filled = true;
    // The oldest mail lies alone on the second page.
    box.mails.push_back(
        {1, u"Elder Rowan", u"Welcome to the meadow. Mind the boar by the road.", true, 0});
    static const char16_t* const kSenders[] = {u"Trader Maren", u"Hunter Bram", u"Neighbour"};
    static const char16_t* const kTexts[] = {
        u"New goods came in: cloaks, vests and rations.",
        u"The beetles are back in the grass east of the road.",
        u"Meet me by the start when you are ready.",
    };
    // Sender and text share the index id % 3, so they stay paired. Mail 2 is from the Neighbour,
    // already read, with 3 + 2 = 5 days left; mails 4 and 8 get 0 days and do not expire.
    for (uint64_t id = 2; id < kRoadMailCount; ++id) {
        box.mails.push_back({id, kSenders[id % 3], kTexts[id % 3], id % 2 == 0,
                             static_cast<int>(id % 4 == 0 ? 0 : 3 + id)});
    }
    box.mails.push_back({kRoadMailCount, u"Market Warden",
                         u"A parcel for you from the evening market: three honey cakes.", false, 30,
                         kRoadParcelType, kRoadParcelTypeId, kRoadParcelCount});
}

// Null when no mail has the id. The pointer goes stale once a mail is added to or erased from the
// box.
RoadMail* FindMail(RoadMailState& box, uint64_t id) {
    const auto it = std::find_if(box.mails.begin(), box.mails.end(),
                                 [id](const RoadMail& m) { return m.id == id; });
    return it == box.mails.end() ? nullptr : &*it;
}

// The low half comes first. The high half is widened before the shift, as shifting a 32-bit value
// by 32 is undefined. The caller must have checked that 8 bytes follow `at`.
uint64_t U64At(const std::vector<uint8_t>& fields, size_t at) {
    return U32At(fields, at) | static_cast<uint64_t>(U32At(fields, at + 4)) << 32;
}

// The page's mails, newest first, as the list (0x2A01).
void SendPage(PracticeSession& s, RoadMailState& box, int32_t page) {
    box.page = page;
    PacketWriter mails;
    uint8_t count = 0;
    const int32_t total = static_cast<int32_t>(box.mails.size());
    // The page comes from the client: a page before the first or past the last lists no mail
    // (the first mail's place is counted wide, so that no page number overflows it).
    const int64_t first = static_cast<int64_t>(page) * kRoadMailsPerPage;
    // Place 0 is the newest mail, at the end of the vector. With 11 mails, page 0 lists indexes 10
    // down to 1 and page 1 lists index 0 alone. The records go to their own writer because the
    // count stands before them in the packet.
    for (int64_t i = first; page >= 0 && i < total && i < first + kRoadMailsPerPage; ++i) {
        MailRecord(mails, box.mails[static_cast<size_t>(total - 1 - i)]);
        ++count;
    }
    s.Send(0x2A01, PacketWriter()
                       .U32(0)
                       .U8(count)
                       .U32(static_cast<uint32_t>(total))
                       .Bytes(mails.Data())
                       .Data());
    s.Note("# game: mail page " + std::to_string(static_cast<int64_t>(page) + 1) + ": " + std::to_string(count) + " of " +
           std::to_string(total) + " mails");
}

}  // namespace

void AnswerMailList(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != 4) {
        return;
    }
    RoadMailState& box = road.mail;
    FillMails(box);
    SendPage(s, box, static_cast<int32_t>(U32At(fields, 0)));
    if (!box.announced) {
        box.announced = true;
        PacketWriter news;
        const std::u16string text = kRoadNewsText;
        // The length counts the closing zero too, so the 80 units of the text are announced as 81.
        // It is a single byte, so a longer text must stay within 254 units.
        news.U8(kRoadNewsType).U8(static_cast<uint8_t>(text.size() + 1));
        for (const char16_t unit : text) {
            news.U16(unit);
        }
        news.U16(0);
        s.Send(0xF90D, news.Data());
        s.Note("# game: news of the evening market");
    }
}

void AnswerMailRead(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    // The length is tested first, so the id is not read from a short request. A wrong length and
    // an unknown id end alike, in silence.
    RoadMail* mail = fields.size() == 8 ? FindMail(road.mail, U64At(fields, 0)) : nullptr;
    if (mail == nullptr) {
        return;
    }
    mail->read = true;
    s.Note("# game: mail " + std::to_string(mail->id) + " read");
}

void AnswerMailTake(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != 8) {
        return;
    }
    const uint64_t id = U64At(fields, 0);
    RoadMail* mail = FindMail(road.mail, id);
    uint8_t bag = 0, slot = 0;
    // The free slot is searched last, and bag and slot count only when it is found. A dead player
    // is refused like a mail with nothing attached.
    if (mail == nullptr || mail->itemCount == 0 || road.dead ||
        !FirstFreeRoadSlot(road, bag, slot)) {
        s.Send(0x2A03, PacketWriter().U8(kRefused).U64(id).Data());
        s.Note("# game: mail " + std::to_string(id) + ": nothing taken");
        return;
    }
    road.items.push_back({bag, slot, mail->itemType, mail->itemTypeId, mail->itemCount,
                          kRoadParcelName, kRoadNotWorn});
    // The item obtained (0x0205): the slot and what it holds.
    PacketWriter item;
    item.U8(bag).U8(slot).U8(mail->itemType).U8(mail->itemTypeId).U8(mail->itemCount);
    item.U16(0).Zeros(28).U8(0).U16(0).Zeros(20).Zeros(27).Zeros(22);
    s.Send(0x0205, item.Data());
    s.Send(0x2A03, PacketWriter().U8(kDone).U64(id).Data());
    s.Note("# game: mail " + std::to_string(id) + ": " + std::to_string(mail->itemCount) + " " +
           kRoadParcelName + " taken into bag " + std::to_string(bag) + ", slot " +
           std::to_string(slot));
    // Cleared last, because the packets and the note above still read the count. From here a
    // second take is refused and the list shows the mail without a parcel.
    mail->itemCount = 0;
}

void AnswerMailDelete(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    // The request holds two ids, but only the first is used.
    if (!road.started || fields.size() != 16) {
        return;
    }
    RoadMailState& box = road.mail;
    const uint64_t id = U64At(fields, 0);
    if (FindMail(box, id) == nullptr) {
        s.Send(0x2A04, PacketWriter().U8(kRefused).U64(id).Data());
        s.Note("# game: mail " + std::to_string(id) + ": no such mail to delete");
        return;
    }
    std::erase_if(box.mails, [id](const RoadMail& m) { return m.id == id; });
    s.Send(0x2A04, PacketWriter().U8(kDone).U64(id).Data());
    s.Note("# game: mail " + std::to_string(id) + " deleted, " + std::to_string(box.mails.size()) +
           " left");
    // The player's page again; a page left empty gives way to the one before.
    int32_t page = box.page;
    // With 11 mails and page 1 open, deleting one leaves 10; 1 * 10 >= 10, so page 0 is sent. Page
    // 0 stays even when the box is empty.
    if (page > 0 && static_cast<int64_t>(page) * kRoadMailsPerPage >= static_cast<int64_t>(box.mails.size())) {
        --page;
    }
    SendPage(s, box, page);
}

void AnswerMotion(PracticeSession& s, const std::vector<uint8_t>& fields) {
    const WorldRoadState& road = s.Road();
    // A request of the wrong length becomes code 255, which the test for codes above 1 then turns
    // away with the unknown ones.
    const uint8_t code = fields.size() == 1 ? fields[0] : 0xFF;
    if (!road.started || code > 1) {
        s.Note("# game: motion " + std::to_string(code) + " not answered");
        return;
    }
    s.Note(code == 1 ? "# game: the player sits down" : "# game: the player stands up");
    s.Send(0x0506, PacketWriter().U32(road.playerId).U8(code).Data());
}

}  // namespace velmor::practice
