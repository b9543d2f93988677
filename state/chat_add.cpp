// Adding lines to the current chat log: notices, the word filter, the speaker's name and the
// breaking of a text into pieces that fit the chat window, measured with the render device's
// default font.
#include "state/chat_add.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/core/clock.h"
#include "tables/text/chat_log.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"

namespace {

constexpr size_t kWorkUnits = 2048;
constexpr size_t kMaxNotices = 5;
constexpr size_t kFilterUnits = 260;
// While measuring, blanks of the speaker's name are this byte, so that no break falls there.
constexpr char kNameMark = 7;

int32_t ResolveType(int32_t fallbackType, int32_t type) {
    return type == kChatTypeUseFallback ? fallbackType : type;
}

void AddNotice(const char16_t* text, uint8_t kind) {
    NOTICE_DATA notice{};
    const size_t length = BoundedLength(text, kChatLineUnits - 1);
    std::copy(text, text + length, notice.text);
    notice.time = plat::Milliseconds();
    notice.kind = kind;
    const ChatLogHostCalls host = ChatLogHost();
    if (host.AppendNotice(notice) > kMaxNotices) {
        host.RemoveOldestNotice();
    }
}

bool FilterApplies() {
    return g_Settings.USER.USE_FILTER == 1 && ChatLogHost().AdminFlag() == 0;
}

// Splits text[0, length) into pieces no wider than the chat window, at the last blank of a
// piece when it has one (the blank is dropped), else before the character that overflows.
template <typename Ch, typename Measure, typename Store>
void BreakText(const Ch* text, size_t length, Measure measure, Store store) {
    size_t start = 0;
    while (start < length) {
        size_t lastBlank = 0;  // 0 also when the piece's only blank is its first character
        for (size_t i = 0;; ++i) {
            if (start + i >= length) {
                store(start, i);
                return;
            }
            if (text[start + i] == Ch(' ') && i > 0) {
                lastBlank = i;
            }
            if (measure(text + start, i + 1) <= kChatWrapWidth) {
                continue;
            }
            if (lastBlank > 0) {
                store(start, lastBlank);
                start += lastBlank + 1;
            } else {
                // A single character wider than the window still makes a piece of its own.
                const size_t taken = std::max<size_t>(i, 1);
                store(start, taken);
                start += taken;
            }
            break;
        }
    }
}

bool HasNamePrefix(int32_t type) {
    return (type >= 36 && type <= 41) || type == 43 || type == 51;
}

}  // namespace

void AddChatLine(const char* text, int32_t fallbackType, int32_t type) {
    CChatLog* log = GetChatLog();
    if (log == nullptr || text == nullptr) {
        return;
    }
    type = ResolveType(fallbackType, type);
    char work[kWorkUnits];
    size_t length = BoundedLength(text, kWorkUnits - 1);
    std::memcpy(work, text, length);
    work[length] = 0;

    if (type == 10 || type == 15) {
        char16_t wide[kWorkUnits];
        AnsiToWide(wide, kWorkUnits, work);
        ChatLogHost().AddLocalNewsNotice(wide, type);
        return;
    }
    if (type == 50) {
        char16_t wide[kChatLineUnits];
        AnsiToWide(wide, kChatLineUnits, work);
        AddNotice(wide, 1);
    }
    if (FilterApplies()) {
        char filtered[kFilterUnits] = {};
        if (ChatLogHost().FilterChatText(work, filtered, kFilterUnits) == kWordFilterReplaced) {
            length = BoundedLength(filtered, kFilterUnits - 1);
            std::memcpy(work, filtered, length);
            work[length] = 0;
        }
    }

    // "name : text": the blanks of the name and the bytes around the first ':' take no break.
    size_t marks[52];
    size_t markCount = 0;
    if (HasNamePrefix(type)) {
        const size_t limit = std::min<size_t>(50, length);
        for (size_t j = 0; j < limit; ++j) {
            if (work[j] == ':') {
                if (j > 0) {
                    marks[markCount++] = j - 1;
                }
                if (j + 1 < length) {
                    marks[markCount++] = j + 1;
                }
                break;
            }
            if (work[j] == ' ') {
                marks[markCount++] = j;
            }
        }
        for (size_t m = 0; m < markCount; ++m) {
            work[marks[m]] = kNameMark;
        }
    }

    CRenderDevice& device = CRenderDevice::Get();
    BreakText(
        work, length,
        [&device](const char* piece, size_t n) {
            TextExtent extent{};
            device.MeasureText(static_cast<int>(n), piece, &extent, kFontDefault);
            return extent.width;
        },
        [&](size_t start, size_t n) {
            for (size_t m = 0; m < markCount; ++m) {
                work[marks[m]] = ' ';
            }
            markCount = 0;
            log->StoreChatLineA(work + start, n, type);
        });
}

void AddChatLineW(const char16_t* text, int32_t fallbackType, int32_t type) {
    CChatLog* log = GetChatLog();
    if (log == nullptr || text == nullptr) {
        return;
    }
    type = ResolveType(fallbackType, type);
    char16_t work[kWorkUnits];
    size_t length = BoundedLength(text, kWorkUnits - 1);
    std::copy(text, text + length, work);
    work[length] = 0;

    if (type == 10 || type == 50 || type == 52) {
        AddNotice(work, type == 10 ? 0 : static_cast<uint8_t>(type == 50 ? 1 : 52));
    }
    if (FilterApplies()) {
        char16_t filtered[kFilterUnits] = {};
        if (ChatLogHost().FilterChatTextW(work, filtered, kFilterUnits) == kWordFilterReplaced) {
            length = BoundedLength(filtered, kFilterUnits - 1);
            std::copy(filtered, filtered + length, work);
            work[length] = 0;
        }
    }

    CRenderDevice& device = CRenderDevice::Get();
    if (!device.m_pDefaultFont) {
        // Nothing to measure with: the text is one piece.
        if (length > 0) {
            log->StoreChatLineW(work, length, type);
        }
        return;
    }
    BreakText(
        work, length,
        [&device](const char16_t* piece, size_t n) {
            TextExtent extent{};
            device.MeasureTextW(piece, static_cast<int>(n), &extent, kFontDefault);
            return extent.width;
        },
        [&](size_t start, size_t n) {
            if (n > 0) {
                log->StoreChatLineW(work + start, n, type);
            }
        });
}

void AddChatMsg(int32_t id, int32_t fallbackType, int32_t type) {
    AddChatLineW(GetMsgW(id), fallbackType, type);
}

void AddChatLineAsWide(const char* text, int32_t fallbackType, int32_t type) {
    char16_t wide[1024];
    AnsiToWide(wide, std::size(wide), text);
    AddChatLineW(wide, fallbackType, type);
}
