#pragma once
// The 64-byte header in front of an enciphered table or a signed data file: a 40-character
// signature, the CRC-32 and length of the plain body, the length of the stored (enciphered)
// body, 12 reserved bytes. The stored body follows at offset 64.
//
// The signature marks a signed data file as enciphered. Like the data-file key it is a run-time
// setting (LoadDataFileSignatureFromSettings); without one every signed data file reads as plain.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr size_t kDataFileHeaderSize = 64;
constexpr size_t kDataFileSignatureSize = 40;

struct DATA_FILE_HEADER {
    std::array<uint8_t, kDataFileSignatureSize> signature{};
    uint32_t crc = 0;
    uint32_t plainLength = 0;
    uint32_t storedLength = 0;
};

// Reads the fields of a 64-byte header.
DATA_FILE_HEADER ReadDataFileHeader(const uint8_t* bytes);

// Sets the signature: 40 hexadecimal characters, else false and the old one stays.
bool SetDataFileSignature(std::string_view signature);
void ClearDataFileSignature();

// Whether 40 bytes are the signature (never when none is set).
bool IsDataFileSignature(const uint8_t* first40);

// Reads the signature from the environment variable VELMOR_DATA_SIGNATURE, else the key
// DataSignature of section [framework] of qzConfig.cfg. Returns whether one was set. Start-up
// calls it after qzCommonInit, while the configuration still holds qzConfig.cfg.
bool LoadDataFileSignatureFromSettings();
