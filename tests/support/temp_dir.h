#pragma once
// A fresh folder under the system's temporary folder for one test, removed with everything in it
// when the object goes. Fixture writers put their files here.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, without a trailing "/"; also where the writers' file functions take a folder.
    const std::string& Path() const { return m_path; }
    operator std::string_view() const { return m_path; }
    // The folder joined with a relative name ("a/b.txt").
    std::string operator/(std::string_view name) const;

    // Writes a file below the folder, creating the folders on the way; returns its full path.
    std::string Write(std::string_view name, std::string_view bytes) const;
    std::string Write(std::string_view name, const std::vector<uint8_t>& bytes) const;

private:
    std::string m_path;
};

// Reads a whole file; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
std::string ReadFileText(const std::string& path);

}  // namespace velmor::test
