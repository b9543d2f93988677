/*
 * Makes a uniquely named folder when a TempDir is built, puts files below it through WriteFileIn
 * and deletes the whole tree in the destructor; the two free functions read files back in binary,
 * byte for byte.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tools/writers/file_output.h"

namespace fs = std::filesystem;

namespace velmor::test {

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "velmor-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable string, and pattern holds
    // the real path only after success.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the test program.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string TempDir::operator/(std::string_view name) const {
    return m_path + "/" + std::string(name);
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
    return WriteFileIn(m_path, name, bytes);
}

std::string TempDir::Write(std::string_view name, const std::vector<uint8_t>& bytes) const {
    return WriteFileIn(m_path, name, bytes);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace velmor::test
