#pragma once
// The game's side of the chat log: its notices go to the game state's list, and the
// administrator flag and the garble levels come from the game state. The word filter and the
// news ticker are the chat windows' own and stay as they are.

struct ChatLogHooks;

// Fills the game state's members of the chat log's hooks.
void InstallChatLogHost(ChatLogHooks& hooks);
