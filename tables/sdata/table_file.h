#pragma once
// The table loaders' access to the game's files: the whole of a file by its path among the
// mounted assets.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using TableFileBytes = std::optional<std::vector<uint8_t>>;

// The file's bytes; nullopt when nothing is mounted, the file is absent or it cannot be read
// whole (a damaged archive, reported by the asset layer).
TableFileBytes ReadTableFile(const std::string& path);

// A table the game needs could not be loaded: reports it through the file report as missing
// when the mounted assets do not hold it, else as damaged (unless the latest report already
// names it). Returns whether the assets hold it.
bool ReportTableNotLoaded(const std::string& path);
