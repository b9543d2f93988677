#pragma once
// The two keystreams of the packet cipher. Each direction owns one state of each kind; a state's
// position carries over from frame to frame, so frames must pass through in wire order.

#include <cstddef>
#include <cstdint>

struct gcry_cipher_handle;

// AES-128 in counter mode with a 128-bit little-endian counter: block k of the stream is the
// encryption of (initial counter + k). Blocks are made in batches so that the library's
// multi-block AES is used; the batch is dropped whenever the key or the counter is set.
class AesStreamState {
public:
    AesStreamState() = default;
    ~AesStreamState();
    AesStreamState(const AesStreamState&) = delete;
    AesStreamState& operator=(const AesStreamState&) = delete;

    // Sets the AES key; the counter and the stream position stay.
    void SetKey(const uint8_t key[16]);
    // The next keystream byte starts a new block made from this counter.
    void SetCounter(const uint8_t counter[16]);
    // One AES-128 encryption with the current key.
    void EncryptBlock(uint8_t out[16], const uint8_t in[16]);
    // out[i] = in[i] ^ next keystream byte (out may be in).
    void Apply(uint8_t* out, const uint8_t* in, size_t length);
    // Back to the start-up state: no key, zero counter, no keystream.
    void Clear();

    static constexpr size_t kBatchBlocks = 64;

private:
    void Refill();
    void EnsureKeyed();

    gcry_cipher_handle* m_Aes = nullptr;
    uint8_t m_Counter[16] = {};  // counter of the next block to make
    alignas(16) uint8_t m_Keystream[kBatchBlocks * 16] = {};
    uint32_t m_Used = 0;    // keystream bytes already consumed
    uint32_t m_Filled = 0;  // keystream bytes made
};

// Eight linear congruential generators (x <- x * 214013 + 2531011 mod 2^31); each 16-byte block
// takes one step of all eight.
struct LcgStreamState {
    uint32_t m_Gen[8] = {};
    uint8_t m_Block[16] = {};
    uint32_t m_Position = 0;  // 0: the block is used up, the next byte makes a new one
};

// Seeds the eight generators from a 32-byte record (eight little-endian words), makes one block
// that the stream never uses and sets the position to 0.
void PacketCipher_LcgSeed(LcgStreamState& state, const uint8_t record[32]);
// Advances each generator once and makes the next 16-byte block.
void PacketCipher_LcgBlock(LcgStreamState& state);

void PacketCipher_AesSetKey(AesStreamState& state, const uint8_t key[16]);
void PacketCipher_AesEncryptBlock(AesStreamState& state, uint8_t out[16], const uint8_t in[16]);

// XOR `length` bytes of `in` with the next keystream bytes of `state` into `out`.
void PacketCipher_AesStream(AesStreamState& state, uint8_t* out, const uint8_t* in, size_t length);
void PacketCipher_LcgStream(LcgStreamState& state, uint8_t* out, const uint8_t* in, size_t length);

// out[i] = in[i] ^ key[i] for i < length, eight bytes at a time where it can.
void XorBytes(uint8_t* out, const uint8_t* in, const uint8_t* key, size_t length);
