#pragma once
// The system-message tables: every text the player sees, by numeric id, in the configured
// language. Two tables, each held as ANSI and as UTF-16 text: the first from
// "data/SystemMessage/<code>.txt", the second from "data/SystemMessage2/<code>.txt". They are
// loaded by the chat log's constructor and freed by its destructor (chat_log.h).
//
// A lookup fills the text's <tags> from the message parameters (msg_params.h) and returns a
// slot of a 5-slot ring: the text stays valid for five more lookups of the same ring. Lookups
// never fail: an unknown id gives "GetMsg Error <id>". An id missing from a loaded table is
// also written to the log once per run, naming the file and the id, so that a gap in the
// message files shows without looking at every screen.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SystemMessageTable {
public:
    // The texts by id; both forms always hold the same ids.
    const std::map<int32_t, std::string>& Ansi() const { return m_ansi; }
    const std::map<int32_t, std::u16string>& Wide() const { return m_wide; }

    // Empties the table and forgets its file.
    void Clear();
    // The file the texts were read from ("data/SystemMessage/USA.txt"); empty for a table filled
    // in code.
    const std::string& Source() const { return m_source; }
    void SetSource(std::string path) { m_source = std::move(path); }
    // Stores both forms of a text under an id; a present id is replaced.
    void Set(int32_t id, std::string ansi, std::u16string wide);
    // The same with the ANSI form converted from the UTF-16 one; for tests and tools that need
    // a message without a file.
    void Set(int32_t id, std::u16string_view text);

    // The stored text, or null.
    const char* FindAnsi(int32_t id) const;
    const char16_t* FindWide(int32_t id) const;

private:
    void BuildIndex() const;

    std::map<int32_t, std::string> m_ansi;
    std::map<int32_t, std::u16string> m_wide;
    std::string m_source;
    // Lookups run many times per frame: a sorted array of ids finds a text with far fewer
    // cache misses than walking the tree. Rebuilt on the first lookup after a change.
    mutable std::vector<std::pair<int32_t, const char*>> m_ansiIndex;
    mutable std::vector<std::pair<int32_t, const char16_t*>> m_wideIndex;
    mutable bool m_indexStale = false;
};

SystemMessageTable& SystemMessages();
SystemMessageTable& SystemMessages2();

// Empty a table and read its file for the current language. A missing file shows a message box,
// posts a close to the main window and leaves the table empty.
void LoadSystemMessages();
void LoadSystemMessages2();
// Empties both tables.
void FreeSystemMessages();

inline constexpr int kMsgRingSlots = 5;
inline constexpr size_t kMsgSlotBytes = 1024;
inline constexpr size_t kMsgWSlotUnits = 2048;

// The first table's text with the first parameter set.
const char* GetMsg(int32_t id);
// The first table's UTF-16 text with the first parameter set.
const char16_t* GetMsgW(int32_t id);
// The second table's text with the second parameter set.
const char* GetNewMsg(int32_t id);

// Message 416 + ParamCountry for countries 0..2; null for any other.
const char* GetCountryNameText();
// Message 418 + job for jobs 1..15; null for any other.
const char* GetJobNameText(uint8_t job);

// The rings back to their start (index 0, empty slots) and the missing ids reported so far
// forgotten, for tests.
void ResetMessageRings();
