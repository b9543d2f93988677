/*
 * Writes a block of bytes to a file in binary mode; the vector overload views its bytes as
 * characters and passes them to the string_view one.
 */
#include "tools/writers/file_output.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace velmor::test {

std::string WriteFileIn(std::string_view folder, std::string_view name, std::string_view bytes) {
    const std::string path = std::string(folder) + "/" + std::string(name);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so it must come before the check or a late write error would go
    // unseen.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
    return path;
}

std::string WriteFileIn(std::string_view folder, std::string_view name,
                        const std::vector<uint8_t>& bytes) {
    return WriteFileIn(folder, name,
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace velmor::test
