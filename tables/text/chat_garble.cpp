// Garbling received chat texts by the game state's garble level.
#include <algorithm>

#include "platform/core/crt_rand.h"
#include "tables/text/chat_log.h"
#include "tables/text/system_message.h"

namespace {

// Writes stop at this position; the unit after it stays the terminator.
constexpr size_t kGarbleLimit = kChatLineUnits - 2;
constexpr int32_t kFirstGarbleMessage = 5092;
constexpr int kGarbleMessageCount = 4;

bool DrawGarbled(uint8_t level) {
    switch (level) {
        case 1:
            return plat::Rand() % 3 != 0;
        case 2:
            return plat::Rand() % 100 > 60;
        case 3:
            return false;
        default:
            return true;
    }
}

}  // namespace

void GarbleChatText(const char16_t* source, char16_t* destination) {
    std::fill(destination, destination + kChatLineUnits, u'\0');
    if (source == nullptr) {
        return;
    }
    uint8_t first = 0;
    uint8_t second = 0;
    ChatLogHost().GetGarbleLevels(first, second);
    const uint8_t level = std::max(first, second);

    int next = 0;
    for (size_t p = 0; *source != 0; ++source, ++p) {
        const char16_t c = *source;
        const bool garbled = DrawGarbled(level);
        if (c <= 0x100 || !garbled) {
            if (p >= kGarbleLimit) {
                return;
            }
            destination[p] = c <= 0x100 && garbled ? u'~' : c;
            continue;
        }
        const char16_t* word = GetMsgW(kFirstGarbleMessage + next);
        next = (next + 1) % kGarbleMessageCount;
        const size_t length = std::char_traits<char16_t>::length(word);
        if (p + length >= kChatLineUnits - 1) {
            std::fill(destination + p, destination + kGarbleLimit + 1, u'~');
            return;
        }
        // The whole word with its terminator; the next character overwrites it from its
        // second unit on.
        std::copy(word, word + length + 1, destination + p);
    }
}
