#pragma once
// The forbidden-word filter: one dictionary of words loaded at start-up from "data/filter.txt"
// and the checks that typed chat lines, chat-log lines, speech bubbles and new character names
// go through.
//
// Each word carries flags: banned (the text is refused), replaced (the word is swapped for its
// replacement) and forbidden in character names (refused only when names are checked). Texts are
// matched as ANSI text of the system code page, double-byte aware, longest word first, with
// ASCII letters compared without case. The first hit of any kind ends a check.
//
// File: ANSI lines. A line holding "<ban" (or its Korean form) starts the banned section, one
// holding "<filter" the replaced section, one holding "<char" the name section; lines before the
// first marker are ignored. In the banned and name sections a whole line with its blanks, tabs
// and line feeds removed is one word; in the replaced section the first two blank-separated
// tokens are the word and its replacement. Carriage returns are kept in words.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct WordFilterEntry {
    std::string text;   // the replacement text (empty for banned and name words)
    uint32_t hash = 0;  // case-insensitive name hash of the text
    int32_t kind = 0;   // flags: 1 forbidden word, 2 replaced word, 4 forbidden in character names
};

// The words of one byte length, in 1024 buckets by their case-insensitive hash.
class CWordSet {
public:
    static constexpr size_t kBucketCount = 1024;

    // The entry of a stored word (compared without case for ASCII letters), or null.
    WordFilterEntry* Find(std::string_view word);
    const WordFilterEntry* Find(std::string_view word) const;
    // Appends a new word to its bucket.
    void Insert(std::string_view word, const WordFilterEntry& entry);
    void Clear();

private:
    struct WordNode {
        std::string word;
        uint32_t hash = 0;
        WordFilterEntry entry;
    };
    // Empty until a word falls into the bucket.
    std::vector<std::vector<WordNode>> m_Buckets;
};

class CWordFilter {
public:
    static constexpr int32_t kForbiddenWord = 1;
    static constexpr int32_t kReplacedWord = 2;
    static constexpr int32_t kForbiddenInNames = 4;
    // The longest word that can be stored, in bytes.
    static constexpr int32_t kMaxWordLength = 80;
    // The text a check works on: at most 259 bytes and the terminator.
    static constexpr size_t kTextBytes = 260;
    static constexpr const char* kFileName = "data/filter.txt";

    static void MakeEntry(std::string_view text, WordFilterEntry& entry, int32_t kind);

    // Reads data/filter.txt through the mounted assets; false when it cannot be opened, which
    // leaves the dictionary empty.
    bool Load();
    // The same from the file's bytes (what Load reads).
    void LoadText(std::string_view bytes);
    // One word: longer than 255 bytes, empty or longer than 80 bytes once blanks are removed, it
    // is refused. A word already stored takes the entry's replacement and adds its flags. True
    // when a new word was stored.
    bool AddWord(std::string_view word, const WordFilterEntry& entry);
    // Every word forgotten.
    void Clear();
    bool Empty() const { return m_nLongestWord == 0; }
    int32_t LongestWord() const { return m_nLongestWord; }
    // The entry of a stored word, or null.
    const WordFilterEntry* FindWord(std::string_view word) const;

    // Tries the dictionary at byte `position` of a terminated ANSI text held in a 260-byte
    // buffer; sets `result` on a hit that ends the check and returns the bytes to advance (0
    // after a replaced word was cut out, so that the scan looks at the same place again).
    size_t MatchAt(char (&text)[kTextBytes], size_t position, int32_t& result, bool checkNames,
                   bool replace) const;
    // Checks an ANSI text (its first 259 bytes, whole characters); the possibly changed text goes
    // to `out` (`outSize` bytes, terminated) when it is given. Returns 0 nothing found, 1 banned
    // word (the text becomes the word as written in it), 2 replaced word (or a replaceable word
    // found while replacing is off), 4 a name word while names are checked.
    int32_t Filter(const char* text, char* out, size_t outSize, bool checkNames,
                   bool replace) const;
    // The same for a UTF-16 text, converted to ANSI (260 bytes) and back (`outSize` units).
    int32_t FilterW(const char16_t* text, char16_t* out, size_t outSize, bool checkNames,
                    bool replace) const;

private:
    int32_t Scan(char (&text)[kTextBytes], bool checkNames, bool replace) const;
    // One line of the file in the section it leaves current.
    void TakeLine(std::string_view line, int32_t& section);

    int32_t m_nLongestWord = 0;
    std::array<CWordSet, kMaxWordLength> m_Sets;
};

// Removes every blank, tab and line feed of a text.
void RemoveBlanks(std::string& line);

// The program's one word filter.
CWordFilter& WordFilter();
