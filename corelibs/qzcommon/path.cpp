/*
 * Takes paths apart and puts them together as text, and asks the system which files and folders
 * exist. The text functions turn "\" into "/" first, so that only one separator has to be searched
 * for, and they judge a file by a dot in the last part without looking at the disk. The existence
 * checks go through StatPath, which resolves the path before stat sees it. qzFindFile builds on
 * both groups.
 */
#include "corelibs/qzcommon/path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>

#include "corelibs/qzcommon/system.h"
#include "platform/core/path.h"

std::string qzToSlashes(std::string path) {
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

std::string qzResolvePath(const std::string& path) {
    return plat::ResolvePathForCreate(path);
}

std::string qzSplitPath(const std::string& path, std::string* fileName) {
    // Working on this copy also lets fileName point at the same string as path.
    const std::string p = qzToSlashes(path);
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos) {
        if (fileName != nullptr) {
            *fileName = p;
        }
        return {};
    }
    if (fileName != nullptr) {
        *fileName = p.substr(slash + 1);
    }
    // Folder and name joined again give the whole path; for "a/b/" the name is empty.
    return p.substr(0, slash + 1);
}

std::string qzGetFileTitle(const std::string& path) {
    const std::string p = qzToSlashes(path);
    const size_t dot = p.rfind('.');
    const size_t slash = p.rfind('/');
    if (dot == std::string::npos) {
        return slash == std::string::npos ? p : p.substr(slash + 1);
    }
    if (slash == std::string::npos) {
        return p.substr(0, dot);
    }
    // The last dot belongs to a folder, as in "v1.2/readme", so the name has no extension to
    // remove.
    if (dot < slash) {
        return p.substr(slash + 1);
    }
    // Only the last extension goes: in "data/a.tar.gz" the slash is at 4 and the dot at 10, so 5
    // characters from 5 give "a.tar".
    return p.substr(slash + 1, dot - slash - 1);
}

std::string qzNormalizeDirectory(const std::string& path) {
    std::string p = qzToSlashes(path);
    size_t slash = p.rfind('/');
    const size_t dot = p.rfind('.');
    // The test is on the text alone, so "data/v1.2" loses its last part while "data/v1.2/" keeps
    // it, because there the dot comes before the last slash.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        // The last part has an extension: it names a file, and the folder is what holds it.
        p.resize(dot);
        if (slash == std::string::npos) {
            p.clear();
        } else if (slash + 1 != p.size()) {
            // "C:/game/start.exe" was cut to "C:/game/start" above; the slash at 7 now leaves the
            // first 8 characters, "C:/game/".
            p.resize(slash + 1);
        }
    }
    // Searched again because the cut above may have shortened or emptied p.
    slash = p.rfind('/');
    if (slash == std::string::npos || slash + 1 != p.size()) {
        // A last part of one character is a folder name like any other, so it is kept.
        if (p.empty()) {
            // An empty path means the working folder; without the dot, the "/" added next would
            // name the root.
            p = ".";
        }
        p += '/';
    }
    return p;
}

namespace {

// The path for stat: "\" made "/", and a trailing "/" dropped (but never the root's).
std::string StatPath(const std::string& path) {
    std::string p = qzResolvePath(path);
    // stat fails on an ordinary file whose path ends in "/", so the slash has to go before the
    // check.
    while (p.size() > 1 && p.back() == '/') {
        p.pop_back();
    }
    return p;
}

}  // namespace

bool qzDirectoryExists(const std::string& path) {
    const std::string p = StatPath(path);
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as one. Any failure of stat, not
    // just a missing path, gives false.
    return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool qzFileExists(const std::string& path) {
    const std::string p = StatPath(path);
    struct stat st {};
    // Whatever is not a folder counts, devices and pipes included.
    return !p.empty() && stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string qzGetCurrentDirectory() {
    // getcwd names a folder, so its last part is never taken for a file name even when it holds
    // a dot.
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof(buffer)) == nullptr) {
        return "./";
    }
    std::string folder = buffer;
    // The root folder already ends in "/", so nothing is added there.
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

bool qzFindFile(std::string& outPath, const std::string& name) {
    const std::string wanted = qzToSlashes(name);
    // A name with a folder part is not searched for, so a relative one is looked up from the
    // working folder only.
    if (!qzSplitPath(wanted).empty()) {
        outPath = wanted;
        return qzFileExists(outPath);
    }
    outPath = qzGetCurrentDirectory() + wanted;
    if (qzFileExists(outPath)) {
        return true;
    }
    const std::string program = qzSystem::GetCurrentModuleDirectory();
    // The parts are joined without a separator, so the program folder has to end in "/". If
    // nothing is found, outPath still holds this last candidate.
    outPath = (program.empty() ? qzGetCurrentDirectory() : program) + wanted;
    return qzFileExists(outPath);
}

qzPathParts qzParsePath(const std::string& path) {
    const std::string p = qzToSlashes(path);
    qzPathParts parts;
    std::string rest;
    // The cast is needed because isalpha is undefined for negative values, which a plain char
    // above 127 can have.
    if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
        if (p.size() >= 3 && p[2] == '/') {
            parts.root = p.substr(0, 2);
            rest = p.substr(3);
        } else {
            parts.root = p.substr(0, 2) + "/";
            rest = p.substr(2);
        }
    } else if (p.compare(0, 2, "//") == 0) {
        // Tested ahead of the single "/", which would match these paths too.
        parts.root = "//";
        rest = p.substr(2);
    } else if (!p.empty() && p[0] == '/') {
        parts.root = "/";
        rest = p.substr(1);
    } else {
        rest = p;
    }

    const size_t slash = rest.rfind('/');
    const size_t dot = rest.rfind('.');
    // A last part without a dot is not taken as a file name: "data/readme" gives the folders
    // "data" and "readme" and an empty fileName.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        parts.extension = rest.substr(dot);
        parts.fileName = slash == std::string::npos ? rest : rest.substr(slash + 1);
        // Removes the file part so that the loop below sees folders only; a bare file name leaves
        // nothing.
        rest.resize(slash == std::string::npos ? 0 : slash);
    }
    size_t start = 0;
    while (start < rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string::npos) {
            end = rest.size();
        }
        // Empty parts are skipped, so "a//b/" gives just "a" and "b".
        if (end > start) {
            parts.folders.push_back(rest.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}
