#include "net/cipher/keystream.h"

#include <gcrypt.h>

#include <bit>
#include <cstdlib>
#include <cstring>

#include "net/cipher/crypto.h"

namespace {

uint32_t LoadLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreLe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

uint64_t LoadLe64(const uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    return LoadLe32(p) | uint64_t(LoadLe32(p + 4)) << 32;
}

void StoreLe64(uint8_t* p, uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, 8);
        return;
    }
    StoreLe32(p, uint32_t(v));
    StoreLe32(p + 4, uint32_t(v >> 32));
}

uint32_t LcgStep(uint32_t x) {
    return (x * 214013u + 2531011u) & 0x7FFFFFFFu;
}

// The odd generator of a pair gives the high half, the even one the low half. The division by
// 65535 (not a shift) is part of the stream's definition.
uint32_t LcgWord(uint32_t even, uint32_t odd) {
    return (odd / 65535u) * 65536u + even / 65535u;
}

// Shared by both stream kinds: whatever remains of the current block first, then whole blocks,
// then the head of one more block whose rest waits for the next call.
template <typename NextBlock>
void StreamXor(uint8_t* block, uint32_t& position, uint8_t* out, const uint8_t* in, size_t n,
               NextBlock nextBlock) {
    if (position > 0) {
        const size_t left = 16 - position;
        const size_t take = n < left ? n : left;
        XorBytes(out, in, block + position, take);
        position = (position + take) & 15;
        out += take;
        in += take;
        n -= take;
    }
    while (n >= 16) {
        nextBlock();
        XorBytes(out, in, block, 16);
        out += 16;
        in += 16;
        n -= 16;
    }
    if (n > 0) {
        nextBlock();
        XorBytes(out, in, block, n);
        position = static_cast<uint32_t>(n);
    }
}

}  // namespace

void XorBytes(uint8_t* out, const uint8_t* in, const uint8_t* key, size_t length) {
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t a, k;
        std::memcpy(&a, in + i, 8);
        std::memcpy(&k, key + i, 8);
        a ^= k;
        std::memcpy(out + i, &a, 8);
    }
    for (; i < length; ++i) {
        out[i] = in[i] ^ key[i];
    }
}

AesStreamState::~AesStreamState() {
    Clear();
}

void AesStreamState::Clear() {
    if (m_Aes) {
        gcry_cipher_close(m_Aes);
        m_Aes = nullptr;
    }
    WipeSecret(m_Counter, sizeof m_Counter);
    WipeSecret(m_Keystream, sizeof m_Keystream);
    m_Used = m_Filled = 0;
}

void AesStreamState::SetKey(const uint8_t key[16]) {
    EnsureCryptoLibrary();
    if (!m_Aes && gcry_cipher_open(&m_Aes, GCRY_CIPHER_AES128, GCRY_CIPHER_MODE_ECB, 0) != 0) {
        std::abort();  // AES-128 is part of every libgcrypt build
    }
    gcry_cipher_setkey(m_Aes, key, 16);
    // Keystream made under the old key no longer belongs to this stream.
    m_Used = m_Filled = 0;
}

void AesStreamState::SetCounter(const uint8_t counter[16]) {
    std::memcpy(m_Counter, counter, 16);
    m_Used = m_Filled = 0;
}

void AesStreamState::EnsureKeyed() {
    if (!m_Aes) {
        // A stream switched on before any key was agreed: keep it defined (an all-zero key)
        // rather than crash on what a broken or hostile server sent.
        const uint8_t zero[16] = {};
        SetKey(zero);
    }
}

void AesStreamState::EncryptBlock(uint8_t out[16], const uint8_t in[16]) {
    EnsureKeyed();
    gcry_cipher_encrypt(m_Aes, out, 16, in, 16);
}

void AesStreamState::Refill() {
    EnsureKeyed();
    uint64_t lo = LoadLe64(m_Counter);
    uint64_t hi = LoadLe64(m_Counter + 8);
    for (size_t b = 0; b < kBatchBlocks; ++b) {
        StoreLe64(m_Keystream + b * 16, lo);
        StoreLe64(m_Keystream + b * 16 + 8, hi);
        // 128-bit little-endian increment: the carry runs from byte 0 upward.
        if (++lo == 0) {
            ++hi;
        }
    }
    StoreLe64(m_Counter, lo);
    StoreLe64(m_Counter + 8, hi);
    gcry_cipher_encrypt(m_Aes, m_Keystream, sizeof m_Keystream, nullptr, 0);
    m_Used = 0;
    m_Filled = sizeof m_Keystream;
}

void AesStreamState::Apply(uint8_t* out, const uint8_t* in, size_t length) {
    // The batch holds whole blocks and is consumed as one continuous stream, which is what the
    // block-by-block rule (a used-up block is never reused, a partial one is continued) gives.
    while (length > 0) {
        if (m_Used == m_Filled) {
            Refill();
        }
        size_t take = m_Filled - m_Used;
        if (take > length) {
            take = length;
        }
        XorBytes(out, in, m_Keystream + m_Used, take);
        m_Used += static_cast<uint32_t>(take);
        out += take;
        in += take;
        length -= take;
    }
}

void PacketCipher_LcgBlock(LcgStreamState& state) {
    uint32_t* g = state.m_Gen;
    for (int i = 0; i < 8; ++i) {
        g[i] = LcgStep(g[i]);
    }
    StoreLe32(state.m_Block + 0, LcgWord(g[6], g[7]));
    StoreLe32(state.m_Block + 4, LcgWord(g[4], g[5]));
    StoreLe32(state.m_Block + 8, LcgWord(g[2], g[3]));
    StoreLe32(state.m_Block + 12, LcgWord(g[0], g[1]));
}

void PacketCipher_LcgSeed(LcgStreamState& state, const uint8_t record[32]) {
    for (int i = 0; i < 8; ++i) {
        state.m_Gen[i] = LoadLe32(record + 4 * i);
    }
    PacketCipher_LcgBlock(state);
    state.m_Position = 0;
}

void PacketCipher_AesSetKey(AesStreamState& state, const uint8_t key[16]) {
    state.SetKey(key);
}

void PacketCipher_AesEncryptBlock(AesStreamState& state, uint8_t out[16], const uint8_t in[16]) {
    state.EncryptBlock(out, in);
}

void PacketCipher_AesStream(AesStreamState& state, uint8_t* out, const uint8_t* in, size_t length) {
    state.Apply(out, in, length);
}

void PacketCipher_LcgStream(LcgStreamState& state, uint8_t* out, const uint8_t* in, size_t length) {
    StreamXor(state.m_Block, state.m_Position, out, in, length,
              [&state] { PacketCipher_LcgBlock(state); });
}
