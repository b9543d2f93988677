#pragma once
// Text conversions between the ANSI code page, UTF-16 (char16_t) and UTF-8. The ANSI code page
// is a setting: Windows-1252 unless changed (949 for Korean data). A character that the target
// cannot hold becomes "?" (ANSI) or U+FFFD (Unicode); invalid input is replaced the same way and
// never fails or crashes.

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

inline constexpr uint32_t kCodePageWestern = 1252;
inline constexpr uint32_t kCodePageKorean = 949;
inline constexpr uint32_t kCodePageUtf8 = 65001;

// The ANSI code page. Setting one the system cannot convert is refused (false) and keeps the
// current one.
uint32_t AnsiCodePage();
bool SetAnsiCodePage(uint32_t codePage);
// Back to Windows-1252, for tests.
void ResetAnsiCodePage();

// Conversions with an explicit code page (any of the above, or another "CPnnn" iconv knows).
std::u16string CodePageToUtf16(uint32_t codePage, std::string_view text);
std::string Utf16ToCodePage(uint32_t codePage, std::u16string_view text);

// Conversions with the ANSI code page.
std::u16string AnsiToUtf16(std::string_view text);
std::string Utf16ToAnsi(std::u16string_view text);
std::string AnsiToUtf8(std::string_view text);
std::string Utf8ToAnsi(std::string_view text);

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace plat
