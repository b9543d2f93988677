#pragma once
// A key pair for the login server's side of the key agreement in tests and the test server: the
// public exponent and modulus it sends, the private exponent that recovers the client's secret.
// All numbers are little-endian byte strings (byte 0 least significant), as on the wire.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmor::test {

struct TestKeyPair {
    std::vector<uint8_t> exponent;         // public, 3 bytes (65537)
    std::vector<uint8_t> modulus;          // public, modulusBits / 8 bytes
    std::vector<uint8_t> privateExponent;  // same length as the modulus
};

// A deterministic pair with a modulus of exactly `modulusBits` bits (a multiple of 16, at most
// 1024); the same bits and seed give the same pair.
TestKeyPair MakeTestKeyPair(int modulusBits, unsigned seed = 1);

// The 1024-bit pair most tests use, made once per process.
const TestKeyPair& TestKeyPair1024();

// answer^privateExponent mod modulus as `length` little-endian bytes: the client's secret when
// the modulus is larger than the secret.
std::vector<uint8_t> RecoverKeySecret(const TestKeyPair& pair, const uint8_t* answer,
                                      size_t answerLength, size_t length = 128);

}  // namespace velmor::test
