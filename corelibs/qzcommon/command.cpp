/*
 * Reads ini-like text line by line into a two-level map and answers lookups from it. Parse hands
 * each key line to SetValue, which like the getters and the proxies reaches its section through
 * SectionFor, so names are lowered the same way on writing and reading. Several texts can go into
 * one object: a later value replaces an earlier one of the same key. HasKey searches the map
 * itself, since SectionFor would create the section.
 */
#include "corelibs/qzcommon/command.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "corelibs/qzcommon/mem_file.h"
#include "corelibs/qzcommon/string_util.h"

namespace {

std::string Lower(std::string text) {
    ToLowerString(text);
    return text;
}

bool IsSeparator(char c) {
    return c == '\t' || c == ':' || c == '=';
}

}  // namespace

int qzAtoi(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Held in 64 bits and capped at 2147483648, one past INT_MAX, so that "-2147483648" comes out
    // exact while "2147483648" clamps to 2147483647.
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t{INT_MAX} + 1) {
            value = int64_t{INT_MAX} + 1;  // enough to saturate either way
        }
    }
    if (negative) {
        value = -value;
    }
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

qzCommand::~qzCommand() {
    Clear();
}

void qzCommand::Clear() {
    m_Sections.clear();
    m_Loaded = false;
}

qzCommand::Keys& qzCommand::SectionFor(const std::string& name) {
    return m_Sections[Lower(name)];
}

bool qzCommand::Parse(qzMallocBuffer text, size_t length) {
    return Parse(reinterpret_cast<const char*>(text.get()), text != nullptr ? length : 0);
}

bool qzCommand::Parse(const char* text, size_t length) {
    qzMemFile file;
    // The memory file only reads, so the caller's text is never written.
    file.Attach(const_cast<char*>(text), text != nullptr ? length : 0, false);
    std::string section;
    std::string line;
    while (!file.IsEof()) {
        file.ReadLine(line);
        if (line.empty() || line[0] == '#' || line[0] == '@' || line[0] == ';') {
            continue;
        }
        // The name is taken untrimmed: "[ a ]" opens section " a ". Keys before the first header
        // go into the section with the empty name.
        if (line[0] == '[' && line.back() == ']' && line.size() >= 2) {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        size_t separator = 0;
        while (separator < line.size() && !IsSeparator(line[separator])) {
            ++separator;
        }
        if (separator == line.size()) {
            continue;
        }
        // Only adjacent separators are swallowed: "a:=b" gives "b", but "a = =b" gives "=b",
        // because the space ends the run.
        size_t valueStart = separator + 1;
        while (valueStart < line.size() && IsSeparator(line[valueStart])) {
            ++valueStart;
        }
        std::string key = line.substr(0, separator);
        std::string value = line.substr(valueStart);
        TrimString(key);
        TrimString(value);
        SetValue(section, key, value);
    }
    m_Loaded = true;
    return true;
}

bool qzCommand::HasKey(const std::string& key, const std::string& section) const {
    const auto found = m_Sections.find(Lower(section));
    return found != m_Sections.end() && found->second.count(Lower(key)) != 0;
}

int qzCommand::GetInt(const std::string& key, const std::string& section, int defaultValue) {
    Keys& keys = SectionFor(section);
    // One search finds the key or adds it empty. A key that is present with an empty or
    // non-numeric value gives 0, not the default.
    const auto [it, added] = keys.try_emplace(Lower(key));
    if (added) {
        it->second = FormatString("%d", defaultValue);
        return defaultValue;
    }
    return qzAtoi(it->second);
}

std::string qzCommand::GetString(const std::string& key, const std::string& section) {
    return SectionFor(section)[Lower(key)];
}

void qzCommand::SetValue(const std::string& section, const std::string& key,
                         const std::string& value) {
    SectionFor(section)[Lower(key)] = value;
}

// Keeps a pointer into the map. std::map leaves its nodes in place while others are added, so the
// pointer holds until the command is cleared or destroyed; the same goes for a proxy's value.
qzCommand::qzSection::qzSection(qzCommand& command, std::string name)
    : m_Keys(&command.SectionFor(name)) {}

qzCommand::qzSection::qzProxy::qzProxy(qzSection& section, std::string key)
    : m_Value(&(*section.m_Keys)[Lower(std::move(key))]) {}

bool qzCommand::qzSection::qzProxy::GetBool() const {
    return *m_Value == "true" || *m_Value == "TRUE" || qzAtoi(*m_Value) != 0;
}

void qzCommand::qzSection::qzProxy::SetInt(int number) {
    *m_Value = FormatString("%d", number);
}

void qzCommand::qzSection::qzProxy::SetTrue() {
    *m_Value = "true";
}
