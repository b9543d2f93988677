#pragma once
// Path utilities of the framework. Each works on a copy of its input in which every "\" has
// become "/".

#include <string>
#include <vector>

// "a\b" -> "a/b".
std::string qzToSlashes(std::string path);

// Splits at the last "/": the folder keeps the "/", the name is what follows. Without a "/"
// the folder is empty and the name is the whole path.
std::string qzSplitPath(const std::string& path, std::string* fileName = nullptr);

// The file name without its extension ("data/Config.cfg" -> "Config").
std::string qzGetFileTitle(const std::string& path);

// The folder a path names, ending in "/": a last part with an extension is taken as a file and
// dropped ("C:/game/start.exe" -> "C:/game/"), "C:\game\data" -> "C:/game/data/", "" -> "./".
std::string qzNormalizeDirectory(const std::string& path);

bool qzDirectoryExists(const std::string& path);
// True when the path exists and is not a folder.
bool qzFileExists(const std::string& path);

// The working folder, ending in "/".
std::string qzGetCurrentDirectory();

// Looks for a file by name: a name with a folder part is taken as it stands; otherwise the
// working folder is tried first and then the program's folder. Returns whether outPath names an
// existing file.
bool qzFindFile(std::string& outPath, const std::string& name);

struct qzPathParts {
    std::string root;                  // "C:", "C:/", "//", "/" or empty
    std::vector<std::string> folders;  // the folders below the root, in order
    std::string fileName;              // the last part when it has an extension
    std::string extension;             // from the last "." of the last part, with the dot
};
qzPathParts qzParsePath(const std::string& path);

// Turns a path of the game ("\" or "/" separators, any letter case) into the path of the
// existing file or folder when one matches without regard to case; otherwise the path with
// "/" separators.
std::string qzResolvePath(const std::string& path);
