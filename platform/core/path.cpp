/*
 * Turns paths written with backslashes and in any letter case into names that exist on a
 * case-sensitive file system. The public resolvers first try the path as given, and only when that
 * fails walk it folder by folder, matching names without regard to case. What the walk could not
 * match decides the outcome: a lookup fails, while a path for creation gets it appended unchanged.
 * The file also opens files through this lookup and finds the running program's own path.
 */
#include "platform/core/path.h"

#include "platform/core/ascii.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace plat {
namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of a folder whose name equals name without regard to case; the smallest in byte
// order when several do, so the choice does not depend on the order the folder lists them.
std::optional<std::string> FindEntryNoCase(const std::string& folder, std::string_view name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        return std::nullopt;
    }
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view candidate(entry->d_name);
        if (EqualsNoCaseAscii(candidate, name) && (!best || candidate < *best)) {
            best = std::string(candidate);
        }
    }
    ::closedir(dir);
    return best;
}

// Resolves as many leading components as exist. Returns how many components were consumed;
// resolved receives the path made of them.
struct Resolution {
    std::string resolved;
    // These views point into the string given to ResolveComponents, which must outlive them.
    std::vector<std::string_view> rest;
};

// With a folder "Data" holding "config.cfg", "data/Config.cfg" resolves to "Data" and then
// "Data/config.cfg", leaving rest empty. Empty components from repeated slashes are dropped.
Resolution ResolveComponents(const std::string& normal) {
    Resolution r;
    std::vector<std::string_view> parts;
    size_t pos = 0;
    const bool absolute = !normal.empty() && normal[0] == '/';
    while (pos <= normal.size()) {
        size_t slash = normal.find('/', pos);
        if (slash == std::string::npos) {
            slash = normal.size();
        }
        if (slash > pos) {
            parts.emplace_back(normal.data() + pos, slash - pos);
        }
        pos = slash + 1;
    }
    r.resolved = absolute ? "/" : "";
    size_t i = 0;
    for (; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        std::string next = r.resolved;
        if (!next.empty() && next.back() != '/') {
            next += '/';
        }
        // Dot components are taken as they stand, without a check that they exist.
        if (part == "." || part == "..") {
            next += part;
        } else {
            const std::string exact = next + std::string(part);
            if (Exists(exact)) {
                next = exact;
            } else {
                const std::optional<std::string> found = FindEntryNoCase(r.resolved, part);
                if (!found) {
                    // Nothing below a missing component can be matched, so this one and all after
                    // it go to rest.
                    break;
                }
                next += *found;
            }
        }
        r.resolved = std::move(next);
    }
    r.rest.assign(parts.begin() + static_cast<std::ptrdiff_t>(i), parts.end());
    return r;
}

}  // namespace

std::string NormalizeSlashes(std::string_view path) {
    std::string out(path);
    for (char& c : out) {
        if (c == '\\') {
            c = '/';
        }
    }
    return out;
}

std::optional<std::string> ResolveExistingPath(std::string_view path) {
    if (path.empty()) {
        return std::nullopt;
    }
    std::string normal = NormalizeSlashes(path);
    if (Exists(normal)) {
        return normal;
    }
    Resolution r = ResolveComponents(normal);
    if (!r.rest.empty()) {
        return std::nullopt;
    }
    // The walk drops a trailing slash, so it is put back when the caller gave one.
    if (normal.size() > 1 && normal.back() == '/' && r.resolved.back() != '/') {
        r.resolved += '/';
    }
    return r.resolved;
}

std::string ResolvePathForCreate(std::string_view path) {
    std::string normal = NormalizeSlashes(path);
    if (normal.empty() || Exists(normal)) {
        return normal;
    }
    Resolution r = ResolveComponents(normal);
    // No folder is created here. If only "Data" exists, "data/New/a.txt" becomes "Data/New/a.txt".
    for (std::string_view part : r.rest) {
        if (!r.resolved.empty() && r.resolved.back() != '/') {
            r.resolved += '/';
        }
        r.resolved += part;
    }
    if (normal.size() > 1 && normal.back() == '/' && r.resolved.back() != '/') {
        r.resolved += '/';
    }
    return r.resolved;
}

UniqueFile OpenFileForReading(std::string_view path) {
    const std::optional<std::string> resolved = ResolveExistingPath(path);
    if (!resolved) {
        return nullptr;
    }
    // A failed open gives the same null result as a path that was not found.
    return UniqueFile(std::fopen(resolved->c_str(), "rb"));
}

std::string ProgramPath() {
    // The link's length is not known beforehand and may pass any fixed limit.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            return {};
        }
        // readlink cuts a long target silently and adds no terminator. A completely filled buffer
        // may thus hold a cut path, so only a shorter result is accepted; otherwise the buffer
        // doubles and the link is read again.
        if (static_cast<size_t>(n) < buffer.size()) {
            return std::string(buffer.data(), static_cast<size_t>(n));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string ProgramDirectory() {
    const std::string path = ProgramPath();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace plat
