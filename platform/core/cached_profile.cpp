/*
 * Answers ini lookups from memory for as long as the file's stamp stays the same. A string lookup
 * stamps the file first, then under one lock finds or refreshes that file's entry, and calls
 * IniReadString only for a value not yet held. The integer lookup parses the string lookup's
 * result. The entries and the read counter share one process-wide cache and its mutex.
 */
#include "platform/core/cached_profile.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <optional>
#include <tuple>

#include "platform/core/ini_file.h"
#include "platform/core/path.h"

namespace plat {

namespace {

struct FileStamp {
    bool exists = false;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

struct CachedFile {
    FileStamp stamp;
    // (section, key, default) -> value; names are kept as asked.
    std::map<std::tuple<std::string, std::string, std::string>, std::string> values;
};

struct Cache {
    std::mutex lock;
    std::map<std::string, CachedFile, std::less<>> files;
    uint64_t reads = 0;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// A path that does not resolve or cannot be stat'ed keeps the default stamp, so a missing file is
// cached as well, and its later creation changes the stamp.
FileStamp StampOf(std::string_view path) {
    FileStamp stamp;
    const std::optional<std::string> resolved = ResolveExistingPath(path);
    struct stat info {};
    if (resolved && ::stat(resolved->c_str(), &info) == 0) {
        stamp.exists = true;
        stamp.size = static_cast<int64_t>(info.st_size);
        stamp.modifiedNs =
            static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    }
    return stamp;
}

}  // namespace

std::string CachedIniReadString(std::string_view path, std::string_view section,
                                std::string_view key, std::string_view defaultValue) {
    Cache& cache = TheCache();
    // Taken before the file is read: if the file changes in between, the stored stamp is the older
    // one and the next call reads again.
    const FileStamp stamp = StampOf(path);
    std::lock_guard<std::mutex> hold(cache.lock);
    auto file = cache.files.find(path);
    if (file == cache.files.end()) {
        file = cache.files.emplace(std::string(path), CachedFile{}).first;
        file->second.stamp = stamp;
    } else if (!(file->second.stamp == stamp)) {
        file->second.stamp = stamp;
        file->second.values.clear();
    }
    // The default is part of the key because a missing value yields it; two callers with different
    // defaults must not share an entry.
    auto name = std::make_tuple(std::string(section), std::string(key), std::string(defaultValue));
    auto found = file->second.values.find(name);
    if (found != file->second.values.end()) {
        return found->second;
    }
    ++cache.reads;
    std::string value = IniReadString(path, section, key, defaultValue);
    file->second.values.emplace(std::move(name), value);
    return value;
}

// Text without leading digits gives 0, not the default: " -12ab" gives -12 and "ab" gives 0.
int CachedIniReadInt(std::string_view path, std::string_view section, std::string_view key,
                     int defaultValue) {
    // Read the way IniReadInt reads: a missing or empty value gives the default.
    const std::string text = CachedIniReadString(path, section, key, "");
    if (text.empty()) {
        return defaultValue;
    }
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Digits past the 32-bit range wrap around, as IniReadInt's do.
    uint32_t number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        number = number * 10u + static_cast<uint32_t>(text[i] - '0');
    }
    if (negative) {
        // Unsigned negation stays defined for every value, where negating an int could overflow.
        number = 0u - number;
    }
    return static_cast<int>(number);
}

uint64_t CachedIniFileReads() {
    std::lock_guard<std::mutex> hold(TheCache().lock);
    return TheCache().reads;
}

void ClearCachedIni() {
    std::lock_guard<std::mutex> hold(TheCache().lock);
    TheCache().files.clear();
    TheCache().reads = 0;
}

}  // namespace plat
