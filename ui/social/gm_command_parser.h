#pragma once
// The game master's slash commands: the ordered table of command words, the matcher that picks
// a line's row, the level rule, and the feedback queue that answered requests leave a line in.
// CChatWindow::ExecuteGmCommand (gm_command_parser.cpp) runs them for the chat input line.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

class CChatWindow;

// A row's action: runs the matched line; false when the line's arguments were refused (the input
// line then goes on with its own commands).
using GmCommandAction = bool (*)(CChatWindow& chat, const char16_t* line);

struct GmCommandRow {
    static constexpr int32_t kNoLevel = -1;

    // The command word and how many of its units are compared with the start of the line. A
    // count beyond the word's length takes its end in: the line must then be the word itself.
    std::u16string_view word;
    size_t units = 0;
    // Compared ignoring the case of ASCII letters.
    bool anyCase = false;
    // The highest authority level that may use it (kNoLevel: every game master).
    int32_t level = kNoLevel;
    // A line refused for its level still counts as taken (true), except where this says false.
    bool takenWhenRefused = true;
    // Null: the matched and permitted line is taken without doing anything more.
    GmCommandAction action = nullptr;
};

// The command rows in the order they are tried; row k of the table is element k - 1.
std::span<const GmCommandRow> GmCommandRows();

// True when `line` starts with the row's word under its comparison.
bool MatchesGmCommand(const GmCommandRow& row, std::u16string_view line);

// The number (1-based) of the first row whose word the line matches; 0 when none does.
int32_t FindGmCommand(std::u16string_view line);

// The feedback queue of the game master's requests: the next answered request (0xF501) prints
// the oldest queued line. QueueGmFeedback(id) queues the text of message `id`; a message without
// a text queues nothing, and so does a program without its handler object.
void QueueGmFeedback(int32_t id);
void QueueGmFeedbackText(std::u16string_view text);
