#pragma once
// The road's mail box and news: the server keeps eleven mails for the player (two pages of the
// mail box, newest first), the newest with a parcel attached, and announces the evening market
// in the news band when the player first looks at the box. It answers the box's requests: a page
// of the list, a mail marked read, a mail's parcel taken into the bags, a mail deleted (then the
// list of the page the player stands on, or of the page before when that page is left empty).

#include <cstdint>
#include <string>
#include <vector>

namespace velmor::practice {

class PracticeSession;

// One mail as the server keeps it.
struct RoadMail {
    uint64_t id = 0;
    std::u16string from;  // at most 20 units
    std::u16string text;  // at most 99 units
    bool read = false;
    int daysLeft = 0;  // 0: the mail does not expire
    uint8_t itemType = 0, itemTypeId = 0;
    uint8_t itemCount = 0;  // 0: nothing attached
};

struct RoadMailState {
    std::vector<RoadMail> mails;  // in id order
    bool filled = false;          // the mails were put in the box (at the first look)
    int32_t page = 0;             // the page last listed
    bool announced = false;       // the news was sent
};

// Ten mails to a page.
inline constexpr int kRoadMailsPerPage = 10;
inline constexpr int kRoadMailCount = 11;
// The parcel of the newest mail: three honey cakes.
inline constexpr uint8_t kRoadParcelType = 25;
inline constexpr uint8_t kRoadParcelTypeId = 230;
inline constexpr uint8_t kRoadParcelCount = 3;
inline constexpr char kRoadParcelName[] = "Honey Cake";
// The news (0xF90D): its notice type (a row of the demo's notice-type table) and its text.
inline constexpr uint8_t kRoadNewsType = 1;
inline constexpr char16_t kRoadNewsText[] =
    u"The evening market opens at the east waystone: bring your coin and your friends!";

// 0x2A01: a page of the list (32-bit signed page). The list (0x2A01: a value, the count, the
// total, the mails); the news at the first look. A page past the last gets an empty list.
void AnswerMailList(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x2A06: a mail marked read (64-bit id): noted, not answered.
void AnswerMailRead(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x2A03: a mail's attachment taken (64-bit id): the items into the bags (0x0205), then the
// result (0x2A03: 1 taken, 0 refused: no such mail, nothing attached or no room).
void AnswerMailTake(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x2A04: a mail deleted (64-bit id, 64-bit id of the first mail the player holds): the result
// (0x2A04: 1 deleted, 0 no such mail), then the list of the player's page.
void AnswerMailDelete(PracticeSession& session, const std::vector<uint8_t>& fields);

// 0x0506: the player sits down (1) or stands up (0), as before leaving for the character
// select: the motion told back (0x0506: the player's id, the code). Other codes, and any motion
// before the player stands in the world, are noted and not answered.
void AnswerMotion(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
