/*
 * Turns a UTF-16LE or UTF-8 file into lines of UTF-16 units. Open settles the encoding, and
 * ReadLine then pulls units through NextUnit, which folds line ends, TakeUnit and PeekUnit, down
 * to Decode, which reads the bytes. Decode fills a buffer of at most two units, which allows a
 * look at the next unit without losing it.
 */
#include "platform/core/utf16_lines.h"

namespace plat {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(int byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

bool Utf16LineReader::Open(std::string_view path) {
    Close();
    m_file = OpenFileForReading(path);
    if (!m_file) {
        return false;
    }
    std::FILE* f = m_file.get();
    const int b0 = std::getc(f);
    const int b1 = b0 == EOF ? EOF : std::getc(f);
    if (b0 == 0xFF && b1 == 0xFE) {
        m_encoding = Encoding::Utf16Le;
        return true;
    }
    if (b0 == 0xEF && b1 == 0xBB) {
        const int b2 = std::getc(f);
        if (b2 == 0xBF) {
            m_encoding = Encoding::Utf8;
            return true;
        }
    }
    // No mark: UTF-16LE from the first byte.
    m_encoding = Encoding::Utf16Le;
    // The bytes read in search of a mark are text after all, so reading starts over.
    std::rewind(f);
    return true;
}

void Utf16LineReader::Close() {
    m_file.reset();
    m_aheadStart = 0;
    m_aheadCount = 0;
}

bool Utf16LineReader::ReadLine(std::u16string& out, size_t maxUnits) {
    out.clear();
    if (!m_file) {
        return false;
    }
    char16_t unit = 0;
    // The limit is tested first, so no unit is taken and then lost. With a limit of 2, "ab" CR LF
    // gives "ab" and then a line of just LF.
    while (out.size() < maxUnits && NextUnit(unit)) {
        out.push_back(unit);
        if (unit == u'\n') {
            break;
        }
    }
    return !out.empty();
}

bool Utf16LineReader::NextUnit(char16_t& out) {
    if (!TakeUnit(out)) {
        return false;
    }
    char16_t next = 0;
    // Taking the LF overwrites the CR in out. A CR followed by anything else, or by the end of the
    // file, stays.
    if (out == u'\r' && PeekUnit(next) && next == u'\n') {
        TakeUnit(out);
    }
    return true;
}

bool Utf16LineReader::TakeUnit(char16_t& out) {
    if (!PeekUnit(out)) {
        return false;
    }
    ++m_aheadStart;
    --m_aheadCount;
    return true;
}

bool Utf16LineReader::PeekUnit(char16_t& out) {
    // Decode overwrites the buffer, so it may run only when both units of a pair have been taken.
    if (m_aheadCount == 0 && !Decode()) {
        return false;
    }
    out = m_ahead[m_aheadStart];
    return true;
}

bool Utf16LineReader::Decode() {
    std::FILE* f = m_file.get();
    m_aheadStart = 0;
    m_aheadCount = 0;
    if (m_encoding == Encoding::Utf16Le) {
        const int lo = std::getc(f);
        const int hi = lo == EOF ? EOF : std::getc(f);
        if (hi == EOF) {
            return false;  // the end, or an odd last byte
        }
        m_ahead[0] = static_cast<char16_t>(lo | (hi << 8));
        m_aheadCount = 1;
        return true;
    }
    const int first = std::getc(f);
    if (first == EOF) {
        return false;
    }
    const char32_t c = DecodeUtf8(first);
    if (c >= 0x10000) {
        // U+1F600 leaves 0xF600 here, which gives the pair D83D DE00.
        const char32_t v = c - 0x10000;
        m_ahead[0] = static_cast<char16_t>(0xD800 + (v >> 10));
        m_ahead[1] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        m_aheadCount = 2;
    } else {
        m_ahead[0] = static_cast<char16_t>(c);
        m_aheadCount = 1;
    }
    return true;
}

char32_t Utf16LineReader::DecodeUtf8(int first) {
    if (first < 0x80) {
        return static_cast<char32_t>(first);
    }
    int more = 0;
    char32_t c = 0;
    // The smallest value that needs this many bytes. C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    char32_t least = 0;
    if ((first & 0xE0) == 0xC0) {
        more = 1;
        c = first & 0x1F;
        least = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        more = 2;
        c = first & 0x0F;
        least = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        more = 3;
        c = first & 0x07;
        least = 0x10000;
    } else {
        // A stray continuation byte or one from F8 up costs one replacement character, and reading
        // goes on with the next byte.
        return kReplacement;
    }
    std::FILE* f = m_file.get();
    for (int i = 0; i < more; ++i) {
        const int b = std::getc(f);
        if (b == EOF || !IsContinuation(b)) {
            // The byte that broke the sequence starts the next character.
            if (b != EOF) {
                std::ungetc(b, f);
            }
            return kReplacement;
        }
        c = (c << 6) | static_cast<char32_t>(b & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return kReplacement;
    }
    return c;
}

}  // namespace plat
