#pragma once
// Small texts built from messages: the grade text and the Korean object particle.

#include <cstdint>

inline constexpr int kGradeTextBytes = 100;

// Grade 0: message 5270. Grades 1..255: message 5204 + (g - 1) mod 4, a blank and the roman
// numeral of (g - 1) div 4 + 1 ("5204 I" for 1, "5204 II" for 5). At most 99 bytes.
void FormatGradeText(char* destination, uint8_t grade);

// True for the digits 0, 1, 3, 6, 7, 8 and the letters l, m, n, r in either case: the
// characters that are read with a final consonant.
bool HasConsonantEnding(char16_t c);
// "을" after a word ending in a consonant, "를" after a vowel; the word is not empty.
const char16_t* SelectKoreanParticle(const char16_t* word);
