#pragma once
// The chat tab's shown name, shortened to fit the tab by the width the render device's fonts
// give it.
class CChatLog;
struct ButtonTextStyle;

// The log's current tab shows `name` whole when it is at most 59 pixels wide in the style's
// font, else the shortest prefix of at least 30 pixels (at most 16 bytes) + "...". A null name
// leaves the tab's shown name empty.
void SetChatTabName(CChatLog& log, const char* name, const ButtonTextStyle& style);
