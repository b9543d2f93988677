#pragma once
// The reader of one enciphered table: the 64-byte data-file header, then the stored body, which
// is deciphered whole into the table body that the loaders parse. Neither the signature nor the
// CRC of an enciphered table is checked; a wrong key shows as a body that does not parse.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CSDataReader {
public:
    CSDataReader() = default;
    ~CSDataReader();
    CSDataReader(const CSDataReader&) = delete;
    CSDataReader& operator=(const CSDataReader&) = delete;

    // Opens a table of the mounted assets and loads its body. False when the file is absent,
    // shorter than its header says, or cannot be deciphered (no key set).
    bool Open(const std::string& path);

    // Reads and deciphers the body of the opened file (called by Open). On failure the file is
    // closed.
    bool Load();

    // Loads the body from a whole enciphered file held in memory; `what` names it in reports.
    bool LoadFile(std::span<const uint8_t> file, std::string_view what);

    // Closes the file; the body stays.
    void Close();

    bool IsOpen() const { return m_open; }
    const std::vector<uint8_t>& Body() const { return m_body; }

private:
    // Deciphers the stored bytes once the header's length was met; reports under `what`.
    bool Decipher(const uint8_t* stored, size_t length, std::string_view what);

    std::FILE* m_handle = nullptr;
    bool m_open = false;
    std::vector<uint8_t> m_body;
    std::string m_path;
};
