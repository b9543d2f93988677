#include "platform/core/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/core/ascii.h"
#include "platform/core/path.h"

namespace plat {
namespace {

// Writers read, change and replace the whole file; one at a time within the program.
std::mutex g_writeMutex;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

enum class LineKind { kBlank, kComment, kSection, kKey };

// One line of the file: where it lies and what it says. Names and values point into the text.
struct Line {
    size_t start = 0;  // first byte
    size_t end = 0;    // end of the content, before the line break
    size_t next = 0;   // start of the following line (after the line break)
    LineKind kind = LineKind::kBlank;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // key value, trimmed
    bool hasValue = false;   // the key line had "="
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    size_t pos = 0;
    // A byte-order mark in front of the first line is not part of a name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        pos = 3;
    }
    while (pos < text.size()) {
        Line line;
        line.start = pos;
        size_t end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') {
            ++end;
        }
        line.end = end;
        if (end < text.size()) {
            end += (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
        }
        line.next = end;
        const std::string_view content = Trim(text.substr(line.start, line.end - line.start));
        if (content.empty()) {
            line.kind = LineKind::kBlank;
        } else if (content[0] == ';') {
            line.kind = LineKind::kComment;
        } else if (content[0] == '[') {
            line.kind = LineKind::kSection;
            const size_t close = content.find(']');
            line.name = Trim(content.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        } else {
            line.kind = LineKind::kKey;
            const size_t eq = content.find('=');
            if (eq == std::string_view::npos) {
                line.name = content;
            } else {
                line.name = Trim(content.substr(0, eq));
                line.value = Trim(content.substr(eq + 1));
                line.hasValue = true;
            }
        }
        lines.push_back(line);
        pos = line.next;
    }
    return lines;
}

// Where a section and one of its keys lie among the lines.
struct Location {
    std::optional<size_t> section;  // index of the header line
    size_t sectionEnd = 0;          // index of the first line after the section
    std::optional<size_t> key;      // index of the key line
    size_t lastContent = 0;         // last non-blank line of the section (the header at least)
};

Location Find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Location loc;
    size_t i = 0;
    for (; i < lines.size(); ++i) {
        if (lines[i].kind == LineKind::kSection && EqualsNoCaseAscii(lines[i].name, section)) {
            break;
        }
    }
    if (i == lines.size()) {
        return loc;
    }
    loc.section = i;
    loc.lastContent = i;
    for (++i; i < lines.size() && lines[i].kind != LineKind::kSection; ++i) {
        if (lines[i].kind != LineKind::kBlank) {
            loc.lastContent = i;
        }
        if (!loc.key && lines[i].kind == LineKind::kKey && EqualsNoCaseAscii(lines[i].name, key)) {
            loc.key = i;
        }
    }
    loc.sectionEnd = i;
    return loc;
}

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadAll(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

// Replaces the file by writing a neighbour and renaming it over, so that a crash or a full
// disk never leaves half a settings file behind.
bool ReplaceFile(const std::string& path, std::string_view text) {
    std::string target = path;
    mode_t mode = 0644;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
        struct stat st {};
        if (::stat(target.c_str(), &st) == 0) {
            mode = st.st_mode & 07777;
        }
    }
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = ::fchmod(fd, mode) == 0;
    size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        done += ok ? static_cast<size_t>(n) : 0;
    }
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), target.c_str()) == 0) {
        return true;
    }
    ::unlink(temp.c_str());
    return false;
}

std::string_view LineBreakOf(std::string_view text) {
    const size_t lf = text.find('\n');
    if (lf != std::string_view::npos && !(lf > 0 && text[lf - 1] == '\r')) {
        return "\n";
    }
    return "\r\n";
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// Reads, changes with edit and writes back. edit returns false to leave the file as it is.
template <typename Edit>
bool EditFile(std::string_view path, bool createWhenMissing, Edit edit) {
    std::lock_guard lock(g_writeMutex);
    std::string text;
    std::string file;
    if (const std::optional<std::string> existing = ResolveExistingPath(path)) {
        file = *existing;
        // The file is replaced through a rename, which its own permissions would not stop.
        if (::access(file.c_str(), W_OK) != 0) {
            return false;
        }
        std::optional<std::string> read = ReadAll(file);
        if (!read) {
            return false;  // never overwrite what could not be read
        }
        text = std::move(*read);
    } else {
        if (!createWhenMissing) {
            return true;
        }
        file = ResolvePathForCreate(path);
    }
    if (!edit(text)) {
        return true;
    }
    return ReplaceFile(file, text);
}

}  // namespace

std::vector<std::string> IniSectionNames(std::string_view path) {
    std::vector<std::string> names;
    std::optional<std::string> text;
    if (const std::optional<std::string> file = ResolveExistingPath(path)) {
        text = ReadAll(*file);
    }
    if (text) {
        for (const Line& line : SplitLines(*text)) {
            if (line.kind == LineKind::kSection) {
                names.emplace_back(line.name);
            }
        }
    }
    return names;
}

std::string IniReadString(std::string_view path, std::string_view section, std::string_view key,
                          std::string_view defaultValue, size_t bufferSize) {
    std::string result;
    std::optional<std::string> text;
    if (const std::optional<std::string> file = ResolveExistingPath(path)) {
        text = ReadAll(*file);
    }
    bool found = false;
    if (text) {
        const std::vector<Line> lines = SplitLines(*text);
        const Location loc = Find(lines, section, key);
        if (loc.key && lines[*loc.key].hasValue) {
            std::string_view value = lines[*loc.key].value;
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            result.assign(value);
            found = true;
        }
    }
    if (!found) {
        std::string_view def = defaultValue;
        while (!def.empty() && IsBlank(def.back())) {
            def.remove_suffix(1);
        }
        result.assign(def);
    }
    if (bufferSize == 0) {
        return {};
    }
    if (result.size() > bufferSize - 1) {
        result.resize(bufferSize - 1);
    }
    return result;
}

int IniReadInt(std::string_view path, std::string_view section, std::string_view key,
               int defaultValue) {
    const std::string value = IniReadString(path, section, key, "");
    if (value.empty()) {
        return defaultValue;
    }
    size_t i = 0;
    while (i < value.size() && IsBlank(value[i])) {
        ++i;
    }
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) {
        negative = value[i] == '-';
        ++i;
    }
    // Digits past the 32-bit range wrap around rather than misbehave.
    uint32_t number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        number = number * 10u + static_cast<uint32_t>(value[i] - '0');
    }
    if (negative) {
        number = 0u - number;
    }
    return static_cast<int>(number);
}

bool IniWriteString(std::string_view path, std::string_view section, std::string_view key,
                    std::string_view value) {
    const std::string_view cleanSection = Trim(section);
    const std::string_view cleanKey = Trim(key);
    if (cleanKey.empty() || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
        cleanSection.find(']') != std::string_view::npos ||
        cleanKey.find('=') != std::string_view::npos || cleanKey.front() == '[' ||
        cleanKey.front() == ';') {
        return false;
    }
    return EditFile(path, true, [&](std::string& text) {
        const std::vector<Line> lines = SplitLines(text);
        const Location loc = Find(lines, cleanSection, cleanKey);
        const std::string_view br = LineBreakOf(text);
        if (loc.key) {
            const Line& line = lines[*loc.key];
            // The key keeps its spelling from the file; only its value changes.
            std::string replacement(line.name);
            replacement += '=';
            replacement += value;
            text.replace(line.start, line.end - line.start, replacement);
            return true;
        }
        std::string entry(cleanKey);
        entry += '=';
        entry += value;
        if (loc.section) {
            const Line& after = lines[loc.lastContent];
            std::string insert;
            if (after.next == after.end) {  // the last line of the file has no line break
                insert += br;
            }
            insert += entry;
            insert += br;
            text.insert(after.next, insert);
            return true;
        }
        if (!text.empty() && text.back() != '\n' && text.back() != '\r') {
            text += br;
        }
        text += '[';
        text += cleanSection;
        text += ']';
        text += br;
        text += entry;
        text += br;
        return true;
    });
}

bool IniDeleteKey(std::string_view path, std::string_view section, std::string_view key) {
    return EditFile(path, false, [&](std::string& text) {
        const std::vector<Line> lines = SplitLines(text);
        const Location loc = Find(lines, Trim(section), Trim(key));
        if (!loc.key) {
            return false;
        }
        const Line& line = lines[*loc.key];
        text.erase(line.start, line.next - line.start);
        return true;
    });
}

bool IniDeleteSection(std::string_view path, std::string_view section) {
    return EditFile(path, false, [&](std::string& text) {
        const std::vector<Line> lines = SplitLines(text);
        const Location loc = Find(lines, Trim(section), {});
        if (!loc.section) {
            return false;
        }
        const size_t from = lines[*loc.section].start;
        const size_t to = loc.sectionEnd < lines.size() ? lines[loc.sectionEnd].start : text.size();
        text.erase(from, to - from);
        return true;
    });
}

}  // namespace plat
