/*
 * Builds a grade's text from a message and a numeral, and picks the particle from a word's last
 * character.
 */
#include "tables/text/message_words.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "corelibs/qzcommon/string_util.h"
#include "tables/text/system_message.h"

void FormatGradeText(char* destination, uint8_t grade) {
    std::memset(destination, 0, kGradeTextBytes);
    if (grade == 0) {
        std::snprintf(destination, kGradeTextBytes, "%s", GetMsg(5270));
        return;
    }
    // Grade 0 has returned above, so this cannot wrap. Grade 6 gives n = 5: message 5205 and
    // numeral II.
    const uint32_t n = grade - 1u;
    const std::string numeral = ToRomanNumeral(n / 4 + 1);
    std::snprintf(destination, kGradeTextBytes, "%s %s", GetMsg(static_cast<int32_t>(5204 + n % 4)),
                  numeral.c_str());
}

bool HasConsonantEnding(char16_t c) {
    switch (c) {
        case u'0':
        case u'1':
        case u'3':
        case u'6':
        case u'7':
        case u'8':
        case u'l':
        case u'm':
        case u'n':
        case u'r':
        case u'L':
        case u'M':
        case u'N':
        case u'R':
            return true;
        default:
            return false;
    }
}

const char16_t* SelectKoreanParticle(const char16_t* word) {
    size_t length = 0;
    while (word[length] != 0) {
        ++length;
    }
    bool consonant = false;
    if (length > 0) {
        const char16_t c = word[length - 1];
        // Hangul syllables run from U+AC00 in groups of 28 that differ only in the final
        // consonant, the first having none: U+AC00 gives 0 and takes "를", U+AC01 gives 1 and takes
        // "을".
        consonant = c >= 0xAC00 && c <= 0xD7A3 ? (c - 0xAC00) % 28 != 0 : HasConsonantEnding(c);
    }
    return consonant ? u"을" : u"를";
}
