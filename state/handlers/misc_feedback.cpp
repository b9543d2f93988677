/*
 * Fills the message parameters in g_MsgParams and sends the notice meant for the open service
 * window. The parameters are shared by the whole program and each setter overwrites the last
 * value, so they are set just before the line that uses them. The ANSI setters accept null, while
 * the wide ones convert a std::string.
 */
#include "state/handlers/misc_feedback.h"

#include <cstdio>
#include <iterator>

#include "state/combat_rules.h"
#include "state/game_data.h"
#include "state/state_hooks.h"
#include "tables/datafile/item_info.h"
#include "tables/text/msg_params.h"
#include "tables/text/text_convert.h"

namespace misc {

namespace {

constexpr int32_t kNoNotice = 63;
constexpr int32_t kServiceModeFirst = 12;
constexpr int32_t kServiceModeLast = 130;
constexpr int32_t kServiceNotice = 29;

template <size_t N>
void SetAnsi(char (&param)[N], const char* text) {
    // The "%s" format keeps percent signs in the text literal, and snprintf cuts it to N - 1
    // characters plus the zero.
    std::snprintf(param, N, "%s", text != nullptr ? text : "");
}

template <size_t N>
void SetWide(char16_t (&param)[N], const std::string& text) {
    AnsiToWide(param, N, text.c_str());
}

}  // namespace

void SetParamI(const char* text) {
    SetAnsi(g_MsgParams.ParamI, text);
}
void SetParamR(const char* text) {
    SetAnsi(g_MsgParams.ParamR, text);
}
void SetParamS(const char* text) {
    SetAnsi(g_MsgParams.ParamS, text);
}
void SetParamB(const std::string& text) {
    SetWide(g_MsgParams.ParamB, text);
}
void SetParamP(const std::string& text) {
    SetWide(g_MsgParams.ParamP, text);
}
void SetParamT(const std::string& text) {
    SetWide(g_MsgParams.ParamT, text);
}

const char* ItemName(const ITEM_INFO* info) {
    return info != nullptr && info->name != nullptr ? info->name : "";
}

void NoticeServiceWindow(uint8_t bag, uint8_t slot, int32_t value) {
    const int32_t mode = g_GameData.m_UIMode;
    if (mode < kServiceModeFirst || mode > kServiceModeLast) {
        return;
    }
    const int32_t kind = GetSlotNoticeKind(mode);
    // A mode inside the range may still have no notice of its own; 63 stands for that.
    if (kind != kNoNotice) {
        PushStateNotice(kind, kServiceNotice, bag, slot, value, 0);
    }
}

}  // namespace misc
