/*
 * Loads a word list split into sections and checks texts against it. Load and LoadText feed lines
 * to TakeLine, where the latest section marker decides the kind of the words, and AddWord files
 * each word in the set for its byte length. Filter and FilterW copy the text into a fixed ANSI
 * buffer, which Scan walks while MatchAt looks for the longest word at each position. The first
 * hit that sets a result ends the scan. The checks only read the dictionary, so it has to be
 * filled before they can find anything.
 */
#include "app/settings/word_filter.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "asset/asset_access.h"
#include "asset/data_container.h"
#include "asset/read_asset.h"
#include "asset/readers.h"
#include "corelibs/qzcommon/string_util.h"
#include "platform/core/code_page.h"
#include "platform/core/lead_byte.h"

namespace {

// A word longer than this is refused before its blanks are removed.
constexpr size_t kMaxRawWord = 255;
// Lines are read as by a 1024-byte line buffer: at most 1023 bytes each.
constexpr size_t kMaxLineBytes = 1023;

// The section markers, in ASCII and in code page 949.
constexpr std::string_view kBanMarkers[] = {"<ban", "<\xB1\xDD\xC1\xF6\xBE\xEE"};
constexpr std::string_view kFilterMarkers[] = {"<filter", "<\xC7\xCA\xC5\xCD\xB8\xB5"};
constexpr std::string_view kCharMarkers[] = {"<char", "<\xC4\xB3\xB8\xAF\xC5\xCD"};

// A marker counts anywhere in the line and is case-sensitive. It has no closing bracket, so
// "<ban>" and "<ban list>" both match.
template <size_t N>
bool HoldsMarker(std::string_view line, const std::string_view (&markers)[N]) {
    return std::any_of(std::begin(markers), std::end(markers),
                       [line](std::string_view m) { return line.find(m) != line.npos; });
}

char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// The first two blank-separated tokens of a line (carriage returns belong to the tokens).
void SplitTokens(std::string_view line, std::string& first, std::string& second) {
    std::string* out[2] = {&first, &second};
    size_t i = 0;
    // "ab  cd ef" gives "ab" and "cd", and the rest is dropped. If the line runs out, the
    // remaining token is set to empty text.
    for (std::string* token : out) {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        const size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) {
            ++i;
        }
        token->assign(line.substr(start, i - start));
    }
}

// The text's first `limit` bytes at most, whole characters of the ANSI code page.
size_t CutWhole(const char* text, size_t length, size_t limit) {
    if (length <= limit) {
        return length;
    }
    size_t i = 0;
    while (i < limit) {
        const size_t step = plat::IsDbcsLeadByte(static_cast<uint8_t>(text[i])) ? 2 : 1;
        // A two-byte character that would cross the limit is left out whole: two such characters
        // cut to 3 bytes keep 2, not half of the second.
        if (i + step > limit) {
            break;
        }
        i += step;
    }
    return i;
}

}  // namespace

void RemoveBlanks(std::string& line) {
    line.erase(std::remove_if(line.begin(), line.end(), IsBlank), line.end());
}

CWordFilter& WordFilter() {
    static CWordFilter filter;
    return filter;
}

// ---- CWordSet ----

WordFilterEntry* CWordSet::Find(std::string_view word) {
    // The cast is valid because this overload is called on a set that is not const. It keeps the
    // search itself in one place.
    return const_cast<WordFilterEntry*>(static_cast<const CWordSet*>(this)->Find(word));
}

const WordFilterEntry* CWordSet::Find(std::string_view word) const {
    // The buckets do not exist until the first Insert, so indexing them before that would be out
    // of range.
    if (m_Buckets.empty()) {
        return nullptr;
    }
    const uint32_t hash = HashNameNoCase(word);
    for (const WordNode& node : m_Buckets[hash % kBucketCount]) {
        // The stored hash rules out most nodes cheaply, and the comparison settles collisions.
        // Words that differ only in ASCII case must hash alike, or they would not be found.
        if (node.hash == hash && EqualNoCase(node.word, word)) {
            return &node.entry;
        }
    }
    return nullptr;
}

// Duplicates are not looked for here. AddWord calls Find first, which keeps each word in its set
// once.
void CWordSet::Insert(std::string_view word, const WordFilterEntry& entry) {
    if (m_Buckets.empty()) {
        m_Buckets.resize(kBucketCount);
    }
    const uint32_t hash = HashNameNoCase(word);
    m_Buckets[hash % kBucketCount].push_back({std::string(word), hash, entry});
}

void CWordSet::Clear() {
    m_Buckets.clear();
}

// ---- CWordFilter: the dictionary ----

void CWordFilter::Clear() {
    for (CWordSet& set : m_Sets) {
        set.Clear();
    }
    // MatchAt starts its search at this length, so it has to follow the contents of the sets.
    m_nLongestWord = 0;
}

// True means a new word was stored. False covers both a refused word and one merged into an
// existing entry.
bool CWordFilter::AddWord(std::string_view raw, const WordFilterEntry& entry) {
    if (raw.size() > kMaxRawWord) {
        return false;
    }
    std::string word(raw);
    RemoveBlanks(word);
    if (word.empty() || word.size() > static_cast<size_t>(kMaxWordLength)) {
        return false;
    }
    // The index is the byte length less one, so a 5-byte word goes to m_Sets[4]. The length test
    // above keeps it in range.
    CWordSet& set = m_Sets[word.size() - 1];
    if (WordFilterEntry* stored = set.Find(word)) {
        stored->text = entry.text;
        stored->hash = entry.hash;
        // Kinds add up as bits, so a word listed in two sections has both, while its text and hash
        // come from the latest listing.
        stored->kind |= entry.kind;
        return false;
    }
    set.Insert(word, entry);
    m_nLongestWord = std::max(m_nLongestWord, static_cast<int32_t>(word.size()));
    return true;
}

const WordFilterEntry* CWordFilter::FindWord(std::string_view word) const {
    if (word.empty() || word.size() > static_cast<size_t>(kMaxWordLength)) {
        return nullptr;
    }
    return m_Sets[word.size() - 1].Find(word);
}

// The sets are not cleared first, so loaded words join those already there. False means that no
// reader could be had, and the dictionary is then unchanged.
bool CWordFilter::Load() {
    VelmorAsset::DataContainer* container = GetMountedContainer();
    if (container == nullptr) {
        return false;
    }
    VelmorAsset::ReaderHolder reader;
    try {
        reader = container->OpenReader(kFileName);
    } catch (const std::exception& failure) {
        VelmorAsset::ReportAssetFailure(kFileName, failure);
        return false;
    }
    if (!reader) {
        return false;
    }
    // Line by line through a 1024-byte buffer: a line of more than 1023 bytes arrives in pieces,
    // each taken as a line of its own. A last line without a line feed is taken too.
    int32_t section = 0;
    char line[kMaxLineBytes + 1];
    for (;;) {
        // Emptied before each read, so that a read which stores nothing at the end of the data
        // does not make the previous line count twice.
        line[0] = '\0';
        const bool complete =
            VelmorAsset::ReadAssetLine(reader.get(), line, sizeof line) != nullptr;
        if (line[0] != '\0') {
            TakeLine(line, section);
        }
        if (!complete) {
            return true;
        }
    }
}

void CWordFilter::LoadText(std::string_view bytes) {
    int32_t section = 0;
    size_t at = 0;
    while (at < bytes.size()) {
        // One line as the 1024-byte line buffer takes it: up to and with its line feed, at most
        // 1023 bytes; a longer line goes on as the next one. A NUL ends the line's text.
        size_t end = at;
        while (end < bytes.size() && end - at < kMaxLineBytes) {
            if (bytes[end++] == '\n') {
                break;
            }
        }
        std::string_view line = bytes.substr(at, end - at);
        at = end;
        // Without a NUL, find returns npos, the largest size, and min then picks the whole line.
        TakeLine(line.substr(0, std::min(line.size(), line.find('\0'))), section);
    }
}

void CWordFilter::TakeLine(std::string_view line, int32_t& section) {
    // On a line with both markers, ban wins over filter. The section lives in the caller, so it
    // holds for the following lines until another marker changes it.
    const bool ban = HoldsMarker(line, kBanMarkers);
    const bool filter = !ban && HoldsMarker(line, kFilterMarkers);
    if (ban || filter) {
        section = ban ? kForbiddenWord : kReplacedWord;
    }
    if (HoldsMarker(line, kCharMarkers)) {
        section = kForbiddenInNames;
        return;
    }
    // Lines before the first marker belong to no section and are dropped.
    if (section == 0) {
        return;
    }
    WordFilterEntry entry;
    if (section == kReplacedWord) {
        std::string word, replacement;
        SplitTokens(line, word, replacement);
        if (word.empty()) {
            return;
        }
        MakeEntry(replacement, entry, kReplacedWord);
        AddWord(word, entry);
    } else {
        // The whole line is one word here, unlike in the replacement section: "b a d" is stored as
        // "bad".
        std::string word(line);
        RemoveBlanks(word);
        MakeEntry("", entry, section);
        AddWord(word, entry);
    }
}

// ---- CWordFilter: the checks ----

size_t CWordFilter::MatchAt(char (&text)[kTextBytes], size_t p, int32_t& result, bool checkNames,
                            bool replace) const {
    // Forces an end inside the array, so that strlen cannot run past it.
    text[kTextBytes - 1] = '\0';
    const size_t length = std::strlen(text);
    const WordFilterEntry* hit = nullptr;
    size_t found = 0;
    // Longest first: with "ab" and "abc" stored, the text "abcd" hits "abc".
    for (int32_t d = m_nLongestWord; d >= 1 && hit == nullptr; --d) {
        const size_t want = static_cast<size_t>(d);
        if (p >= length || length - p < want) {
            continue;
        }
        // Whole characters from p until the candidate holds at least d bytes.
        size_t q = p;
        // The candidate may grow one byte past d to keep a two-byte character whole: for d = 3,
        // two such characters give 4 bytes, and FindWord then looks among the 4-byte words.
        while (q - p < want && q < length) {
            const bool lead = plat::IsDbcsLeadByte(static_cast<uint8_t>(text[q]));
            q += lead && q + 1 < length ? 2 : 1;
        }
        if (q - p < want) {
            continue;
        }
        hit = FindWord(std::string_view(text + p, q - p));
        found = q - p;
    }
    if (hit == nullptr) {
        // Steps over a whole character, so that the next search does not start on the second byte
        // of a pair.
        return p < length && plat::IsDbcsLeadByte(static_cast<uint8_t>(text[p])) ? 2 : 1;
    }

    // The text becomes the word as it stands in the text.
    auto keepOnlyWord = [&] {
        // Source and target overlap when the word is longer than its offset, which memmove allows
        // and memcpy does not.
        std::memmove(text, text + p, found);
        text[found] = '\0';
    };
    // An entry can carry several kinds, so the order of these tests ranks them: forbidden, then
    // forbidden in names, then replaced.
    if ((hit->kind & kForbiddenWord) != 0) {
        keepOnlyWord();
        result = kForbiddenWord;
        return found;
    }
    if ((hit->kind & kForbiddenInNames) != 0 && checkNames) {
        keepOnlyWord();
        result = kForbiddenInNames;
        return found;
    }
    if ((hit->kind & kReplacedWord) != 0) {
        if (!replace) {
            keepOnlyWord();
            result = kReplacedWord;
            return found;
        }
        // The tail is copied out first because the replacement may overwrite it before it is
        // moved.
        const std::string rest(text + p + found);
        const std::string& replacement = hit->text;
        if (p + replacement.size() + rest.size() >= kTextBytes - 1) {
            // No room for the replacement: the word is cut out and the scan looks again here.
            std::memcpy(text + p, rest.c_str(), rest.size() + 1);
            // Each cut makes the text shorter, so repeated zero steps come to an end.
            return 0;
        }
        std::memcpy(text + p, replacement.data(), replacement.size());
        std::memcpy(text + p + replacement.size(), rest.c_str(), rest.size() + 1);
        // A nonzero result stops Scan, so one call makes at most one replacement.
        result = kReplacedWord;
        return replacement.size();
    }
    // Reached when the word is forbidden in names only and names are not being checked: it is
    // skipped whole.
    return found;
}

int32_t CWordFilter::Scan(char (&text)[kTextBytes], bool checkNames, bool replace) const {
    int32_t result = 0;
    size_t p = 0;
    while (text[0] != '\0') {
        p += MatchAt(text, p, result, checkNames, replace);
        // The length is taken anew each time because MatchAt may have changed the text.
        if (result != 0 || p >= std::strlen(text)) {
            break;
        }
    }
    return result;
}

// Returns the kind found, or 0. On a refusal, out receives just the offending word, otherwise the
// text with a possible replacement. The input is copied before out is written, so both may be the
// same buffer.
int32_t CWordFilter::Filter(const char* text, char* out, size_t outSize, bool checkNames,
                            bool replace) const {
    // Zero-filled, so the copied text is already terminated and a null text is checked as an empty
    // one.
    char work[kTextBytes] = {};
    if (text != nullptr) {
        // strnlen stops at kTextBytes, one more than fits, which is enough for CutWhole to see
        // that the text has to be cut.
        const size_t length = CutWhole(text, strnlen(text, kTextBytes), kTextBytes - 1);
        std::memcpy(work, text, length);
    }
    const int32_t result = Scan(work, checkNames, replace);
    // A caller that needs only the verdict can pass a null out or a size of 0.
    if (out != nullptr && outSize > 0) {
        const size_t n = CutWhole(work, std::strlen(work), outSize - 1);
        std::memcpy(out, work, n);
        out[n] = '\0';
    }
    return result;
}

int32_t CWordFilter::FilterW(const char16_t* text, char16_t* out, size_t outSize,
                             bool checkNames, bool replace) const {
    char work[kTextBytes] = {};
    if (text != nullptr) {
        // The text in ANSI, cut to 259 bytes of whole characters.
        const std::u16string_view wide(text, std::char_traits<char16_t>::length(text));
        const std::string ansi = plat::Utf16ToAnsi(wide.substr(0, kTextBytes));
        const size_t length = CutWhole(ansi.data(), ansi.size(), kTextBytes - 1);
        std::memcpy(work, ansi.data(), length);
    }
    const int32_t result = Scan(work, checkNames, replace);
    if (out != nullptr && outSize > 0) {
        const std::u16string back = plat::AnsiToUtf16(work);
        // This limit counts UTF-16 units, with one kept back for the terminator, whereas the
        // working buffer is measured in bytes.
        const size_t n = std::min(back.size(), outSize - 1);
        std::copy_n(back.begin(), n, out);
        out[n] = u'\0';
    }
    return result;
}
