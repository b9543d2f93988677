#pragma once
// Builds the bytes of a word filter file (data/filter.txt): sections and their lines in the order
// they are added, each line ending in a line feed.
//
//   WordFilterFile file;
//   file.Ban({"damn"}).Replace({{"foo", "barbarbar"}}).Names({"admin"});
//   dir.Write("data/filter.txt", file.Bytes());
//
// Header only.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace velmor::test {

class WordFilterFile {
public:
    // The markers as the file's first line of a section holds them.
    static constexpr const char* kBanMarker = "<ban>";
    static constexpr const char* kFilterMarker = "<filter>";
    static constexpr const char* kCharMarker = "<char>";
    // The same markers in code page 949.
    static constexpr const char* kBanMarkerKorean = "<\xB1\xDD\xC1\xF6\xBE\xEE>";
    static constexpr const char* kFilterMarkerKorean = "<\xC7\xCA\xC5\xCD\xB8\xB5>";
    static constexpr const char* kCharMarkerKorean = "<\xC4\xB3\xB8\xAF\xC5\xCD>";

    // A banned section: the marker line, then one word a line.
    WordFilterFile& Ban(std::initializer_list<std::string> words, bool korean = false) {
        Line(korean ? kBanMarkerKorean : kBanMarker);
        for (const std::string& w : words) {
            Line(w);
        }
        return *this;
    }
    // A replaced section: the marker line, then "word replacement" lines.
    WordFilterFile& Replace(std::initializer_list<std::pair<std::string, std::string>> words,
                            bool korean = false) {
        Line(korean ? kFilterMarkerKorean : kFilterMarker);
        for (const auto& [word, replacement] : words) {
            Line(replacement.empty() ? word : word + " " + replacement);
        }
        return *this;
    }
    // A character-name section.
    WordFilterFile& Names(std::initializer_list<std::string> words, bool korean = false) {
        Line(korean ? kCharMarkerKorean : kCharMarker);
        for (const std::string& w : words) {
            Line(w);
        }
        return *this;
    }
    // Any line as it stands (a line feed is added).
    WordFilterFile& Line(const std::string& text) {
        m_Bytes += text;
        m_Bytes += '\n';
        return *this;
    }

    const std::string& Text() const { return m_Bytes; }
    std::vector<uint8_t> Bytes() const { return {m_Bytes.begin(), m_Bytes.end()}; }

private:
    std::string m_Bytes;
};

}  // namespace velmor::test
