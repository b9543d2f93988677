#pragma once
// The chat window's tabs as the chat and party parts show them.

#include <cstdint>
#include <string>

class CChatWindow;

namespace velmor::demopilot {

class Pilot;

// The newest chat line of a tab holding the text, as its index (0 the newest), or -1.
int32_t FindChatLine(int32_t tab, const std::string& text);
// Shows a chat tab: its button clicked until the log has it current; true once it is.
bool ShowChatTab(Pilot& pilot, const CChatWindow& chat, int32_t tab);
// Says which lines the current chat tab shows: its name and the chat lines its filter lets
// through, newest first.
void SayChatTab();

}  // namespace velmor::demopilot
