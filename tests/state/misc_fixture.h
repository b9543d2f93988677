#pragma once
// The handler object over a fake world for the item-work, stall, social, point-shop and other
// message handlers: system-message lines, text lines, sounds and whole slot notices recorded,
// the window hooks of those handlers emptied.

#include <array>
#include <string>
#include <vector>

#include "state/handlers/misc_hooks.h"
#include "tables/datafile/item_info.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tests/state/actions_fixture.h"

namespace velmor::test {

// A wide parameter as ASCII.
inline std::string Narrow(const char16_t* text) {
    std::string out;
    for (; *text != 0; ++text) {
        out.push_back(static_cast<char>(*text));
    }
    return out;
}

class MiscHandlersTest : public ActionsTest {
protected:
    using Notice = std::array<int32_t, 6>;                          // target, kind, four values
    using TextLine = std::tuple<std::u16string, int32_t, int32_t>;  // text, colour, chat type

    MiscHandlersTest() {
        ResetMsgParams();
        ResetMiscHandlerHooks();
        GetStateHooks().slotNotice = [this](int32_t target, int32_t kind, int32_t v1, int32_t v2,
                                            int32_t v3, int32_t v4) {
            m_fullNotices.push_back({target, kind, v1, v2, v3, v4});
        };
        GetStateHooks().textChatLine = [this](const std::u16string& text, int32_t colour,
                                              int32_t type) {
            m_textLines.emplace_back(text, colour, type);
        };
        SystemMessages().Clear();
        SystemMessages2().Clear();
    }
    ~MiscHandlersTest() override {
        ResetMiscHandlerHooks();
        SystemMessages().Clear();
        SystemMessages2().Clear();
        ResetMsgParams();
    }

    // Names an item of the table (the table keeps the pointer: a literal outlives it).
    void NameItem(uint8_t type, int32_t typeId, const char* name) {
        ITEM_INFO* info = g_GameData.m_DataFile.EditItemInfo(type, typeId);
        ASSERT_NE(info, nullptr) << int{type} << ":" << typeId;
        info->name = name;
    }
    std::vector<int32_t> MessageIds() const {
        std::vector<int32_t> ids;
        for (const Line& line : m_lines) {
            ids.push_back(std::get<0>(line));
        }
        return ids;
    }

    std::vector<Notice> m_fullNotices;
    std::vector<TextLine> m_textLines;
};

}  // namespace velmor::test
