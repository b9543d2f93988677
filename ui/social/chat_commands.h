#pragma once
// The small parsers every chat command shares: the leading number, the argument splitter, the
// stat words of "/set", the GM level check, and the bounded formatted read of a command's
// arguments. The player commands themselves are CChatWindow::ExecuteUserCommand
// (chat_commands.cpp); the GM commands are in gm_command_parser.h.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// When `text` starts with a digit: reads the token up to the first blank (or the end) as a
// decimal number (its leading digits, 0 when none), stores it as a 16-bit value in `result` and
// returns the token's length in units. Otherwise returns 0 and leaves `result` as it was.
int32_t ParseLeadingNumber(const char16_t* text, uint16_t& result);

// Splits `line` at blanks in place (afterwards the line ends after its first word) and returns
// the words. A word that opens a double quote without closing it starts a group that runs up to
// and including the next word with a double quote; the group is one result, its words joined by
// single blanks. Every double quote is removed from the results.
std::vector<std::u16string> SplitCommandArgs(char16_t* line);

// The stat code of a "/set" word (ANSI, any ASCII case): GROW 0, LEVEL 1, MONEY 2 (also the
// Korean word for money in code page 949), STATPOINT 3 ... PVPPOINT 19; 100 for any other word.
inline constexpr int32_t kUnknownStat = 100;
int32_t GetStatCode(std::string_view word);

// True when `level` is at least the player's authority level (smaller is more privileged).
// Otherwise prints message 254 naming the player (chat type 13) and returns false.
bool CheckGmLevel(int32_t level);

// The formatted read of a command's arguments: the conversions "%d", "%ld" (32-bit), "%u",
// "%hu", "%s" and "%ls" read one after another from a position of a UTF-16 line, the way the
// standard formatted input reads them (white space skipped before each, a number's sign and
// digits, a word up to the next white space). Text words land in fixed fields that never
// overflow: an ANSI field is cut to whole characters of the ANSI code page and zero-filled.
// The first conversion that finds nothing (or no digit) stops the read; later ones keep their
// values, as do all the values that were not read.
class CCommandArgs {
public:
    // Reads `line` from unit `offset` on (nothing when the line is shorter).
    CCommandArgs(std::u16string_view line, size_t offset);

    // "%d" / "%ld"; `width` > 0 reads at most that many characters of the number.
    CCommandArgs& Int(int32_t& value, size_t width = 0);
    // "%u" (a leading minus negates, modulo 2^32).
    CCommandArgs& UInt(uint32_t& value);
    // "%hu": the low 16 bits of "%u".
    CCommandArgs& UShort(uint16_t& value);
    // "%s" into an ANSI field of `bytes` bytes (at most bytes - 1 of text and a terminator).
    CCommandArgs& Name(char* field, size_t bytes);
    // "%ls" into a UTF-16 field of `units` units (at most units - 1 of text and a terminator).
    CCommandArgs& WideWord(char16_t* field, size_t units);

    // The number of values read, as the standard read counts them: -1 when the text ended
    // before the first conversion found anything.
    int32_t Count() const;
    // The unit of the line where reading stopped.
    size_t Position() const { return m_Position; }

private:
    bool Begin();
    std::u16string_view NextWord();
    bool ReadNumber(uint32_t& value, bool& negative, size_t width);

    std::u16string_view m_Line;
    size_t m_Position = 0;
    int32_t m_Count = 0;
    bool m_Stopped = false;
    bool m_EndedFirst = false;
};
