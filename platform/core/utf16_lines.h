#pragma once
// Text files read line by line as UTF-16, the way the game reads its localised text files: a
// byte-order mark decides the encoding (FF FE UTF-16LE, EF BB BF UTF-8), none means UTF-16LE;
// CR LF reads as LF; a line keeps its line end. Malformed UTF-8 reads as U+FFFD and an odd last
// byte of UTF-16 is dropped, so any file gives text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/path.h"

namespace plat {

class Utf16LineReader {
public:
    // Opens an existing file (found as OpenFileForReading finds it); false when there is none.
    bool Open(std::string_view path);
    bool IsOpen() const { return static_cast<bool>(m_file); }
    void Close();

    // Reads up to and including the next LF, but at most `maxUnits` UTF-16 units; the rest of
    // a longer line comes with the next read. False at the end of the file with nothing read.
    bool ReadLine(std::u16string& out, size_t maxUnits);

private:
    enum class Encoding { Utf16Le, Utf8 };

    // The next unit with CR LF folded into LF.
    bool NextUnit(char16_t& out);
    // The next unit as decoded, and a look at it without taking it.
    bool TakeUnit(char16_t& out);
    bool PeekUnit(char16_t& out);
    // Decodes one character into the units ahead (one, or a surrogate pair).
    bool Decode();
    char32_t DecodeUtf8(int first);

    UniqueFile m_file;
    Encoding m_encoding = Encoding::Utf16Le;
    char16_t m_ahead[2] = {};
    size_t m_aheadStart = 0;
    size_t m_aheadCount = 0;
};

}  // namespace plat
