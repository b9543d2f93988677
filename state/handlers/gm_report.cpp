// The character report a game master asks for (0xF901): the character's values and its items
// with their lapis, as lines of the chat log.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "app/settings/rapis_code.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "tables/datafile/item_info.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"

namespace {

constexpr int32_t kReportColour = 45;
constexpr int32_t kGmChat = 54;

void ReportLine(const std::string& text) {
    std::u16string wide(text.size() + 1, u'\0');
    AnsiToWide(wide.data(), wide.size(), text.c_str());
    wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
    AddTextChatLine(wide, kReportColour, kGmChat);
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length <= 0) {
        return std::string();
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(static_cast<size_t>(length));
    return text;
}

// A message's text as a value of a line (never as its format).
std::string Label(int32_t message) {
    return GetMsg(message);
}

const char* Difficulty(uint8_t value) {
    static constexpr const char* kNames[] = {"EASY", "NORMAL", "HARD", "ULTIMATE"};
    return value < std::size(kNames) ? kNames[value] : "";
}

std::string ItemText(const GM_ITEM_ENTRY& entry) {
    return std::string(entry.text6, strnlen(entry.text6, 21));
}

// One item's line: its name (and its text), durability and sockets, then each known lapis.
std::string ItemLine(int number, const GM_ITEM_ENTRY& entry, const ITEM_INFO& info) {
    const std::string name = info.name != nullptr ? info.name : "";
    const std::string text = ItemText(entry);
    std::string line;
    if (!text.empty()) {
        line = Format("[%s%d:%s, %s:%s, %s:%d/%d, %s:%d]", Label(2039).c_str(), number,
                      name.c_str(), Label(2040).c_str(), text.c_str(), Label(2041).c_str(),
                      entry.value4, info.quality, Label(2042).c_str(), info.slot);
    } else {
        line = Format("[%s%d:%s, %s:%d/%d, %s:%d]", Label(2039).c_str(), number, name.c_str(),
                      Label(2041).c_str(), entry.value4, info.quality, Label(2042).c_str(),
                      info.slot);
    }
    for (int socket = 0; socket < 6; ++socket) {
        int32_t code = 0;
        std::memcpy(&code, entry.block5 + 4 * socket, sizeof code);
        if (code == 0) {
            continue;
        }
        uint8_t type = 0;
        int32_t typeId = 0;
        DecodeRapisCode(code, type, typeId);
        const ITEM_INFO* lapis = g_GameData.m_DataFile.GetItemInfo(type, typeId);
        if (lapis == nullptr) {
            continue;
        }
        line += Format("[%s%d:%s:Slot%d]", Label(2043).c_str(), socket + 1,
                       lapis->name != nullptr ? lapis->name : "", lapis->slot);
    }
    return line;
}

}  // namespace

void CNetWork::OnPacket_F901(const MSG_F901& record) {
    const std::string rule(53, '-');
    ReportLine(rule);
    const uint16_t* v = record.values5to14;
    ReportLine(Format("[Type:%s, Level:%u, Exp:%lu, Money:%lu, StatPoint:%u, SkillPoint:%u, "
                      "Str:%u, Dex:%u, Rec:%u, Int:%u, Luc:%u, Wis:%u, HG:%u, VG:%d, CG:%u, "
                      "OG:%u, IG:%u]",
                      Difficulty(record.value1), unsigned{record.value2},
                      static_cast<unsigned long>(record.value3),
                      static_cast<unsigned long>(record.value4), unsigned{v[0]}, unsigned{v[1]},
                      unsigned{v[2]}, unsigned{v[3]}, unsigned{v[4]}, unsigned{v[5]},
                      unsigned{v[6]}, unsigned{v[7]}, unsigned{v[8]},
                      int{static_cast<int16_t>(v[9])}, unsigned{record.value15},
                      unsigned{record.value16}, unsigned{record.value17}));
    const uint32_t count = record.count < kGmItemCapacity ? record.count : kGmItemCapacity;
    for (uint32_t i = 0; i < count; ++i) {
        const GM_ITEM_ENTRY& entry = record.entries[i];
        const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(entry.values1to3[1],
                                                                  entry.values1to3[2]);
        if (info == nullptr) {
            continue;
        }
        ReportLine(rule);
        ReportLine(ItemLine(static_cast<int>(i + 1), entry, *info));
    }
    if (record.count != 0) {
        ReportLine(rule);
    }
}
