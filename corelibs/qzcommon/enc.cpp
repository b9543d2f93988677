/*
 * Deciphers data with libgcrypt's SEED cipher in ECB mode and computes CRC-32 through zlib. A key
 * arrives as text, goes through ParseKey and is stored in the shared default instance, where later
 * calls find it. Decrypt makes a zero-padded copy and passes it to DecryptInPlace, which runs
 * DecipherBlocks over whole blocks. The key must be set first, and since it is stored without a
 * lock, before other threads start deciphering.
 */
#include "corelibs/qzcommon/enc.h"

#include <gcrypt.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "corelibs/qzcommon/command.h"
#include "corelibs/qzcommon/common.h"
#include "corelibs/qzcommon/error.h"

namespace {

void InitGcrypt() {
    static std::once_flag once;
    // Threads that arrive during the first call wait here until the library is ready. If the
    // program has already initialised libgcrypt, the setup is skipped.
    std::call_once(once, [] {
        if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            gcry_check_version(nullptr);
            // Has to come before INITIALIZATION_FINISHED, which ends the configuration phase.
            gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
            gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        }
    });
}

// One cipher handle per call: a handle must not be shared between threads, and setting up the
// key schedule costs far less than the files it deciphers.
bool DecipherBlocks(const qzEnc::Key& key, uint8_t* buffer, size_t length) {
    InitGcrypt();
    gcry_cipher_hd_t handle = nullptr;
    if (gcry_cipher_open(&handle, GCRY_CIPHER_SEED, GCRY_CIPHER_MODE_ECB, 0) != 0) {
        return false;
    }
    // ECB accepts whole blocks only, so callers pass a rounded length. Zero bytes succeed once the
    // key is accepted.
    bool ok = gcry_cipher_setkey(handle, key.data(), key.size()) == 0 &&
              (length == 0 || gcry_cipher_decrypt(handle, buffer, length, nullptr, 0) == 0);
    gcry_cipher_close(handle);
    return ok;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

qzEnc::~qzEnc() {
    ClearKey();
}

bool qzEnc::SetKey(const Key& key) {
    m_key = key;
    m_hasKey = true;
    return true;
}

void qzEnc::ClearKey() {
    // The key is the game's data key, not a player's secret, but it still leaves no copy behind.
    volatile uint8_t* bytes = m_key.data();
    // The writes go through a volatile pointer so that the compiler keeps them even when the
    // destructor is the caller and the array is never read again.
    for (size_t i = 0; i < m_key.size(); ++i) {
        bytes[i] = 0;
    }
    m_hasKey = false;
}

qzEnc& qzEnc::Default() {
    static qzEnc instance;
    return instance;
}

bool qzEnc::SetUserKey(const Key& key) {
    return Default().SetKey(key);
}

bool qzEnc::Decrypt(std::vector<uint8_t>& out, const void* data, size_t length) {
    out.clear();
    const qzEnc& keys = Default();
    if (!keys.HasKey()) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_NOT_INITIALIZED, "qzEnc::Decrypt", "qzEnc", 286);
        return false;
    }
    // 20 bytes give a 32-byte buffer, the last 12 of them zero.
    out.assign(RoundedLength(length), 0);
    if (length != 0) {
        std::memcpy(out.data(), data, length);
    }
    size_t rounded = out.size();
    if (!DecryptInPlace(out.data(), rounded, &keys)) {
        out.clear();
        return false;
    }
    return true;
}

bool qzEnc::DecryptInPlace(uint8_t* buffer, size_t& length, const qzEnc* keys) {
    if (keys == nullptr) {
        keys = &Default();
    }
    if (!keys->HasKey()) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_NOT_INITIALIZED, "qzEnc::DecryptInPlace", "qzEnc",
                      __LINE__);
        return false;
    }
    const size_t rounded = RoundedLength(length);
    if (!DecipherBlocks(keys->m_key, buffer, rounded)) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_DECRYPTS_FAILED, "qzEnc::DecryptInPlace", "qzEnc",
                      __LINE__);
        return false;
    }
    // Updated on success only; after a failure the caller still has its original length.
    length = rounded;
    return true;
}

std::optional<qzEnc::Key> qzEnc::ParseKey(std::string_view hex) {
    if (hex.size() != 2 * kKeySize) {
        return std::nullopt;
    }
    Key key{};
    for (size_t i = 0; i < kKeySize; ++i) {
        const int high = HexValue(hex[2 * i]);
        const int low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "3F" gives 3 * 16 + 15 = 63.
        key[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return key;
}

bool qzEnc::LoadUserKeyFromSettings() {
    std::string text;
    // A non-empty environment variable wins even when it is malformed: the configuration is then
    // not tried and the call fails.
    if (const char* env = std::getenv("VELMOR_DATA_KEY"); env != nullptr && *env != '\0') {
        text = env;
    } else if (qzGetConfig().HasKey("DataKey", "framework")) {
        text = qzGetConfig().GetString("DataKey", "framework");
    }
    if (text.empty()) {
        return false;
    }
    const std::optional<Key> key = ParseKey(text);
    if (!key) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_INVALID_PARAMETER,
                      "qzEnc::LoadUserKeyFromSettings", "qzEnc", __LINE__);
        return false;
    }
    return SetUserKey(*key);
}

uint32_t Crc32(const void* data, size_t length) {
    // With no bytes the pointer is not used, so it may be null.
    if (length == 0) {
        return 0;
    }
    return static_cast<uint32_t>(
        crc32_z(0, static_cast<const Bytef*>(data), static_cast<z_size_t>(length)));
}
