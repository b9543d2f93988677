#pragma once
// Settings files in the Windows profile format ("[Section]" lines, "Key=Value" lines), read
// and written with the rules the game's files were made under:
// - section and key names match without regard to case; names and values are trimmed of
//   surrounding blanks; a value in matching quotes loses them; the first match wins;
// - a key that is present with an empty value ("KEY=") reads as the empty text, not as the
//   default; the integer reader gives the default for it;
// - writing changes only the line of the key (or adds lines), every other byte of the file
//   stays as it was, line ends included; a missing file is created.
// The file name is resolved without regard to case (see path.h).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// No cut: the whole value.
inline constexpr size_t kIniNoLimit = static_cast<size_t>(-1);

// The value of a key, or the default (with its trailing blanks removed) when the file, section
// or key is missing. bufferSize is the size of the caller's buffer including the terminator:
// the result is cut to bufferSize - 1 characters (0 gives the empty text).
std::string IniReadString(std::string_view path, std::string_view section, std::string_view key,
                          std::string_view defaultValue, size_t bufferSize = kIniNoLimit);

// The names of the file's sections in file order (trimmed, as written); none when the file is
// missing or cannot be read.
std::vector<std::string> IniSectionNames(std::string_view path);

// The value read as a decimal integer the way atoi would (leading blanks, sign, digits; "12abc"
// gives 12, no digits give 0). A missing or empty value gives the default.
int IniReadInt(std::string_view path, std::string_view section, std::string_view key,
               int defaultValue);

// Sets a key, adding the section or key when missing and creating the file when needed.
// False when the file cannot be written, or when a name or value would break the line
// structure (a line break in any of them, "]" in the section, "=" in the key, an empty key).
bool IniWriteString(std::string_view path, std::string_view section, std::string_view key,
                    std::string_view value);

// Removes a key's line, or a section with every line up to the next section. True when the
// file is as asked afterwards (also when there was nothing to remove).
bool IniDeleteKey(std::string_view path, std::string_view section, std::string_view key);
bool IniDeleteSection(std::string_view path, std::string_view section);

}  // namespace plat
