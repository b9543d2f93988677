#pragma once
// The data-file cipher: the game's enciphered data files are deciphered with the SEED block
// cipher (128-bit key) over independent 16-byte blocks, without chaining and without a padding
// check. The client only deciphers. Deciphered contents are checked with Crc32.
//
// The key is a run-time setting, never part of the program: a player who has the game's data
// supplies it (see LoadUserKeyFromSettings).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class qzEnc {
public:
    static constexpr size_t kKeySize = 16;
    static constexpr size_t kBlockSize = 16;
    using Key = std::array<uint8_t, kKeySize>;

    qzEnc() = default;
    virtual ~qzEnc();
    qzEnc(const qzEnc&) = delete;
    qzEnc& operator=(const qzEnc&) = delete;

    // Sets or drops this instance's key.
    bool SetKey(const Key& key);
    void ClearKey();
    bool HasKey() const { return m_hasKey; }

    // The instance everything deciphers with unless it passes keys of its own. It has no key
    // until one is set.
    static qzEnc& Default();

    // Sets the default instance's key.
    static bool SetUserKey(const Key& key);

    // Deciphers a copy of `length` bytes into `out`, whose length becomes the length rounded up
    // to a whole block (the tail is zero-filled before deciphering). Without a key: reports
    // QZ_ERR_NOT_INITIALIZED and returns false with `out` empty.
    static bool Decrypt(std::vector<uint8_t>& out, const void* data, size_t length);

    // Deciphers `buffer` in place with `keys`, or the default instance when null. The buffer
    // must hold `length` rounded up to a whole block; `length` becomes that rounded length.
    // Without a key: reports QZ_ERR_NOT_INITIALIZED and returns false, the buffer untouched.
    static bool DecryptInPlace(uint8_t* buffer, size_t& length, const qzEnc* keys = nullptr);

    // Reads the default instance's key from the settings: the environment variable
    // VELMOR_DATA_KEY, else the key DataKey of section [framework] of qzConfig.cfg; either
    // holds 32 hexadecimal digits. Returns whether a key was set. Start-up calls it after
    // qzCommonInit, while the configuration still holds qzConfig.cfg.
    static bool LoadUserKeyFromSettings();

    // 32 hexadecimal digits (either case) as a key; nullopt for anything else.
    static std::optional<Key> ParseKey(std::string_view hex);

    static constexpr size_t RoundedLength(size_t length) {
        return (length + kBlockSize - 1) & ~(kBlockSize - 1);
    }

private:
    Key m_key{};
    bool m_hasKey = false;
};

// CRC-32 of IEEE 802.3 (reflected, polynomial 0xEDB88320, initial and final XOR 0xFFFFFFFF);
// 0 for no bytes.
uint32_t Crc32(const void* data, size_t length);
