/*
 * Fills the shown-name slot of the log's current tab, so a caller must set m_nCurrentTab first;
 * the name is measured, then copied whole or cut short with dots.
 */
#include "ui/social/chat_tab_name.h"

#include <algorithm>
#include <cstring>

#include "app/render/render_device.h"
#include "platform/core/lead_byte.h"
#include "tables/text/chat_log.h"

namespace {

constexpr int kTabNameKeepWidth = 59;
constexpr int kTabNameShortWidth = 30;
constexpr size_t kTabNameShortBytes = 16;

}  // namespace

void SetChatTabName(CChatLog& log, const char* name, const ButtonTextStyle& style) {
    char* display = log.m_szTabDisplayName[std::clamp(log.m_nCurrentTab, 0, kChatTabCount - 1)];
    std::memset(display, 0, kChatTabNameBytes);
    if (name == nullptr) {
        return;
    }
    CRenderDevice& device = CRenderDevice::Get();
    auto width = [&](size_t n) {
        TextExtent extent{};
        device.MeasureStyledText(name, static_cast<int>(n), &extent, style.fontIndex);
        return extent.width;
    };
    const size_t length = strnlen(name, kChatTabNameBytes - 1);
    if (width(length) <= kTabNameKeepWidth) {
        std::memcpy(display, name, length);
        return;
    }
    // The shortest prefix of whole characters at least 30 pixels wide, at most 16 bytes.
    size_t taken = 0;
    while (taken < length) {
        // A lead byte takes its trail byte along, so no cut splits a two-byte character.
        const size_t step =
            plat::IsDbcsLeadByte(static_cast<uint8_t>(name[taken])) && taken + 1 < length ? 2 : 1;
        // With 15 bytes taken, a two-byte character would make 17 and is left out, so the prefix
        // can end narrower than 30 pixels.
        if (taken + step > kTabNameShortBytes) {
            break;
        }
        taken += step;
        if (width(taken) >= kTabNameShortWidth) {
            break;
        }
    }
    std::memcpy(display, name, taken);
    std::memcpy(display + taken, "...", 3);
}
