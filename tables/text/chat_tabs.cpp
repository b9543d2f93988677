/*
 * Keeps the chat tabs' filters and names. A tab's filter is a list of entries, one for each kind
 * switched on, and a line type is shown when one of those entries lists it. The filter string is
 * only the saved form: parsing turns it into SetChatTabFilter calls, and formatting asks
 * IsChatTabFilterOn about each position. Filters are read and changed on the tab that
 * m_nCurrentTab selects, so it must be set first.
 */
#include "tables/text/chat_tabs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The kind of each position of a filter string.
constexpr int32_t kKindOfPosition[kChatFilterKindCount] = {1, 2, 3,  4,  5,  6,  15, 7,
                                                           8, 9, 10, 11, 12, 13, 14};

// The current tab index, kept inside the five tabs whatever a caller stored.
size_t CurrentTab(const CChatLog& log) {
    return static_cast<size_t>(std::clamp(log.m_nCurrentTab, 0, kChatTabCount - 1));
}

std::vector<ChatFilterEntry>& CurrentFilters(CChatLog& log) {
    return log.m_TabFilters[CurrentTab(log)];
}
const std::vector<ChatFilterEntry>& CurrentFilters(const CChatLog& log) {
    return log.m_TabFilters[CurrentTab(log)];
}

}  // namespace

// No type is listed under two kinds, so switching one kind off hides its types whatever else is
// on. An unknown kind still gives an entry, but with no types, so it shows no line.
ChatFilterEntry MakeChatFilterEntry(int32_t kind) {
    ChatFilterEntry entry;
    entry.kind = kind;
    switch (kind) {
        case 1:
            entry.types = {40, 50};
            break;
        case 2:
            entry.types = {51};
            break;
        case 3:
            entry.types = {37};
            break;
        case 4:
            entry.types = {36, 43, 44, 45, 46, 47, 48, 49, 12};
            break;
        case 5:
            entry.types = {38};
            break;
        case 6:
            entry.types = {39};
            break;
        case 7:
            entry.types = {1, 2, 42};
            break;
        case 8:
            entry.types = {3};
            break;
        case 9:
            entry.types = {4};
            break;
        case 10:
            entry.types = {5, 13};
            break;
        case 11:
            entry.types = {6};
            break;
        case 12:
            entry.types = {7};
            break;
        case 13:
            entry.types = {8};
            break;
        case 14:
            entry.types = {9};
            break;
        case 15:
            entry.types = {10, 11, 26, 27, 28, 29, 30, 31, 32, 52};
            break;
        default:
            break;
    }
    return entry;
}

// The numbers are gathered by kind first and then applied to all 15 kinds, so a kind missing from
// the string is switched off rather than left as it was. "1 0 0 0 0 0 1" leaves kinds 1 and 15 on,
// since position 7 stands for kind 15.
int32_t ParseChatTabFilter(const char* filter, CChatLog& log) {
    int32_t onOfKind[kChatFilterKindCount + 1] = {};
    const char* p = filter != nullptr ? filter : "";
    for (int32_t position = 0; position < kChatFilterKindCount; ++position) {
        char* end = nullptr;
        const long number = std::strtol(p, &end, 10);
        if (end == p) {
            break;  // the rest are missing: off
        }
        onOfKind[kKindOfPosition[position]] = static_cast<int32_t>(number);
        p = end;
    }
    for (int32_t kind = 1; kind <= kChatFilterKindCount; ++kind) {
        SetChatTabFilter(log, kind, onOfKind[kind]);
    }
    return 1;
}

int32_t FormatChatTabFilter(const CChatLog& log, std::string& destination) {
    destination.clear();
    for (const int32_t kind : kKindOfPosition) {
        destination += IsChatTabFilterOn(log, kind) ? "1 " : "0 ";
    }
    return 1;
}

int32_t SetChatTabFilter(CChatLog& log, int32_t kind, int32_t on) {
    if (kind > kChatFilterKindCount || kind < 0) {
        return 0;
    }
    std::vector<ChatFilterEntry>& filters = CurrentFilters(log);
    const auto found = std::find_if(filters.begin(), filters.end(),
                                    [kind](const ChatFilterEntry& e) { return e.kind == kind; });
    // A kind is added only when absent, so erasing the one entry found is enough to switch it off.
    if (on == 1) {
        if (found == filters.end()) {
            filters.push_back(MakeChatFilterEntry(kind));
        }
    } else if (found != filters.end()) {
        filters.erase(found);
    }
    return 1;
}

bool IsChatTabFilterOn(const CChatLog& log, int32_t kind) {
    const ChatFilterEntry* entry = nullptr;
    return kind < 16 && FindChatTabFilter(log, kind, entry) == 1;
}

// The entry points into the tab's own vector, so it must not be kept across a filter change. On 0
// it is left untouched.
int32_t FindChatTabFilter(const CChatLog& log, int32_t kind, const ChatFilterEntry*& entry) {
    for (const ChatFilterEntry& candidate : CurrentFilters(log)) {
        if (candidate.kind == kind) {
            entry = &candidate;
            return 1;
        }
    }
    return 0;
}

bool IsChatLineTypeShown(const CChatLog& log, int32_t type) {
    for (const ChatFilterEntry& entry : CurrentFilters(log)) {
        if (std::find(entry.types.begin(), entry.types.end(), type) != entry.types.end()) {
            return true;
        }
    }
    return false;
}

int32_t CountVisibleChatLines(int32_t which) {
    const CChatLog* log = GetChatLog();
    if (log == nullptr) {
        return 0;
    }
    // For tab 2, which = 1 reads list 4 and any other value list 5.
    const ChatLineList& lines = log->m_Lines[2 * CurrentTab(*log) + (which == 1 ? 0 : 1)];
    int32_t count = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].type != 0 && IsChatLineTypeShown(*log, lines[i].type)) {
            ++count;
        }
    }
    return count;
}

void CChatLog::SetCurrentChatTabName(const char* name) {
    char* full = m_szTabFullName[CurrentTab(*this)];
    // Clearing the whole buffer and then copying at most 259 bytes guarantees the terminator; a
    // null name leaves it empty.
    std::memset(full, 0, kChatTabNameBytes);
    if (name != nullptr) {
        std::memcpy(full, name, strnlen(name, kChatTabNameBytes - 1));
    }
}

void CChatLog::RemoveChatTab(int32_t n) {
    if (n < 0 || n >= kChatTabCount) {
        return;
    }
    // Going upwards copies each tab before it is overwritten: for n = 2, tab 3 moves to 2, tab 4
    // to 3, and tab 4 is only cleared. The lines in m_Lines and m_nCurrentTab do not move.
    for (int32_t i = n; i < kChatTabCount; ++i) {
        m_TabFilters[i].clear();
        std::memset(m_szTabFullName[i], 0, kChatTabNameBytes);
        std::memset(m_szTabDisplayName[i], 0, kChatTabNameBytes);
        if (i < kChatTabCount - 1) {
            m_TabFilters[i] = m_TabFilters[i + 1];
            std::memcpy(m_szTabFullName[i], m_szTabFullName[i + 1], kChatTabNameBytes);
            std::memcpy(m_szTabDisplayName[i], m_szTabDisplayName[i + 1], kChatTabNameBytes);
        }
    }
}
