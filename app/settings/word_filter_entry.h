#pragma once
// The word filter's entry record and its maker. The chat word filter loads its replaced-word
// lines through CWordFilter::MakeEntry.

#include <cstdint>
#include <string>
#include <string_view>

struct WordFilterEntry {
    std::string text;   // the replacement text
    uint32_t hash = 0;  // case-insensitive name hash of the text
    int32_t kind = 0;   // 1 forbidden word, 2 replaced word, 4 forbidden in character names
};

class CWordFilter {
public:
    static constexpr int32_t kForbiddenWord = 1;
    static constexpr int32_t kReplacedWord = 2;
    static constexpr int32_t kForbiddenInNames = 4;

    static void MakeEntry(std::string_view text, WordFilterEntry& entry, int32_t kind);
};
