#pragma once
// Paths as the game writes them ("data\Config.cfg", "CONFIG.INI") on a file system that tells
// case apart: backslashes become slashes, and an existing file is found whatever the case of
// its name, so "CONFIG.INI", "config.ini" and "Config.ini" are one file.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Every "\" becomes "/".
std::string NormalizeSlashes(std::string_view path);

// The existing file or folder that the path names, each component matched exactly first and
// then without regard to ASCII case (the first in byte order when several differ only in
// case). Backslashes are taken as separators. Nothing when some component does not exist.
std::optional<std::string> ResolveExistingPath(std::string_view path);

// As ResolveExistingPath for the leading components that exist; the rest stays as given.
// The name to create a new file under, inside the folder that already exists.
std::string ResolvePathForCreate(std::string_view path);

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file) {
            std::fclose(file);
        }
    }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens an existing file for reading in binary mode, found as ResolveExistingPath finds it.
UniqueFile OpenFileForReading(std::string_view path);

// The running program's full path (slashes) and its folder ending in "/"; empty when the
// system cannot tell. No length limit.
std::string ProgramPath();
std::string ProgramDirectory();

}  // namespace plat
