#pragma once
// Writing a writer's bytes to disk: a file below a folder, the folders on the way made.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::test {

// Writes folder/name ("a/b.txt" makes the folder "a"), replacing any file there; returns the
// file's full path. Throws std::runtime_error when the file cannot be written whole.
std::string WriteFileIn(std::string_view folder, std::string_view name, std::string_view bytes);
std::string WriteFileIn(std::string_view folder, std::string_view name,
                        const std::vector<uint8_t>& bytes);

}  // namespace velmor::test
