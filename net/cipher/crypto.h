#pragma once
// The published building blocks of the packet ciphers, as thin functions over libgcrypt (AES-128,
// SHA-256, HMAC-SHA-256), GNU MP (modular exponentiation) and the kernel's random source.

#include <cstddef>
#include <cstdint>

// Readies libgcrypt once per process; every function here calls it, so callers need not.
void EnsureCryptoLibrary();

// SHA-256 of a 16-byte value into 32 bytes.
void Sha256_Digest16(uint8_t digest[32], const uint8_t value[16]);

// SHA-256 of any bytes (used for the known answers and the key-agreement peer).
void Sha256(uint8_t digest[32], const void* data, size_t length);

// HMAC-SHA-256 (64-byte block; a key longer than the block is hashed first).
void HmacSha256(uint8_t mac[32], const void* key, size_t keyLength, const void* data,
                size_t length);

// base^exponent mod modulus on little-endian byte strings (byte 0 least significant). Writes the
// result's bytes to `out` (room for `outCapacity` bytes), zero-padded to whole 32-bit words, and
// returns that length; returns -1 when the modulus is zero or the result does not fit.
int PacketCipher_PublicKeyStep(uint8_t* out, size_t outCapacity, const uint8_t* base,
                               size_t baseLength, const uint8_t* exponent, size_t exponentLength,
                               const uint8_t* modulus, size_t modulusLength);

// Fills `length` bytes from the operating system's random source. False when it cannot.
bool FillSecureRandom(void* out, size_t length);

// Clears memory that held a secret in a way the compiler may not drop.
void WipeSecret(void* data, size_t length);
