#pragma once
// The table loaders' access to the game's files: the whole of a file by its path among the
// game's assets.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using TableFileBytes = std::optional<std::vector<uint8_t>>;

// The file's bytes; nullopt when it is absent.
TableFileBytes ReadTableFile(const std::string& path);

// Replaces where the bytes come from; an empty function means no file exists.
using TableFileSource = std::function<TableFileBytes(const std::string& path)>;
TableFileSource SetTableFileSource(TableFileSource source);
