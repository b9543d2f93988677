/*
 * Keeps one process-wide signature, compares file starts with it, and unpacks the numbers of a
 * data-file header. The signature comes from the settings or a direct call, and must be set before
 * signed files are read for them to be recognised.
 */
#include "tables/sdata/data_file_header.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/command.h"
#include "corelibs/qzcommon/common.h"
#include "platform/core/log_line.h"

namespace {

struct Signature {
    std::array<uint8_t, kDataFileSignatureSize> bytes{};
    bool set = false;
};

// A function-local static is built on first use, so it is ready even for calls made during static
// initialization.
Signature& CurrentSignature() {
    static Signature signature;
    return signature;
}

}  // namespace

DATA_FILE_HEADER ReadDataFileHeader(const uint8_t* bytes) {
    DATA_FILE_HEADER header;
    std::memcpy(header.signature.data(), bytes, kDataFileSignatureSize);
    // The numbers are little-endian and follow the 40 signature bytes; the caller must supply at
    // least 52 readable bytes.
    header.crc = LoadLE32(bytes + 40);
    header.plainLength = LoadLE32(bytes + 44);
    header.storedLength = LoadLE32(bytes + 48);
    return header;
}

bool SetDataFileSignature(std::string_view signature) {
    if (signature.size() != kDataFileSignatureSize) {
        return false;
    }
    // The whole text is checked before anything is copied. Either letter case passes, but
    // IsDataFileSignature compares exact bytes.
    for (char c : signature) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    Signature& current = CurrentSignature();
    std::memcpy(current.bytes.data(), signature.data(), kDataFileSignatureSize);
    current.set = true;
    return true;
}

void ClearDataFileSignature() {
    CurrentSignature() = Signature{};
}

bool IsDataFileSignature(const uint8_t* first40) {
    const Signature& current = CurrentSignature();
    return current.set && std::memcmp(first40, current.bytes.data(), kDataFileSignatureSize) == 0;
}

bool LoadDataFileSignatureFromSettings() {
    std::string text;
    // An empty variable counts as unset and lets the configuration file decide.
    if (const char* env = std::getenv("VELMOR_DATA_SIGNATURE"); env != nullptr && *env != '\0') {
        text = env;
    } else if (qzGetConfig().HasKey("DataSignature", "framework")) {
        text = qzGetConfig().GetString("DataSignature", "framework");
    }
    if (text.empty()) {
        return false;
    }
    if (!SetDataFileSignature(text)) {
        plat::LogLine("the data-file signature setting is not 40 hexadecimal characters");
        return false;
    }
    return true;
}
