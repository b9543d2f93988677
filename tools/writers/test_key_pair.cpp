/*
 * Makes RSA key pairs with GMP and undoes the client's encryption with the private exponent.
 * ToBytes and FromBytes convert between GMP numbers and little-endian byte strings, and both the
 * pair and the recovered secret go through them. Each number a function initialises is cleared
 * before it returns.
 */
#include "tools/writers/test_key_pair.h"

#include <gmp.h>

#include <cstdlib>

namespace velmor::test {
namespace {

std::vector<uint8_t> ToBytes(const mpz_t value, size_t length) {
    std::vector<uint8_t> out(length, 0);
    // GMP reports one digit even for zero, so zero is set to no bytes by hand; otherwise a zero
    // value with length 0 would abort.
    size_t count = mpz_sizeinbase(value, 256);
    if (mpz_sgn(value) == 0) {
        count = 0;
    }
    if (count > length) {
        std::abort();  // a caller asked for too few bytes
    }
    size_t written = 0;
    // Order -1 puts the least significant byte first. Only the bytes in use are written, so a
    // short value keeps zeros at its high end: 5 in 3 bytes is 5, 0, 0.
    mpz_export(out.data(), &written, -1, 1, 0, 0, value);
    return out;
}

void FromBytes(mpz_t out, const uint8_t* data, size_t length) {
    mpz_import(out, length, -1, 1, 0, 0, data);
}

}  // namespace

TestKeyPair MakeTestKeyPair(int modulusBits, unsigned seed) {
    // A multiple of 16 makes each half a whole number of bytes, and the modulus too.
    if (modulusBits < 32 || modulusBits > 1024 || modulusBits % 16 != 0) {
        std::abort();
    }
    const unsigned half = static_cast<unsigned>(modulusBits / 2);
    gmp_randstate_t rng;
    gmp_randinit_default(rng);
    // Together with the fixed generator, the seed settles every draw below, which is what makes
    // pairs repeatable.
    gmp_randseed_ui(rng, seed);
    mpz_t p, q, n, phi, e, d, t;
    mpz_inits(p, q, n, phi, e, d, t, nullptr);
    mpz_set_ui(e, 65537);
    for (;;) {
        // Primes with their two top bits set give a product of exactly modulusBits bits.
        for (mpz_ptr prime : {static_cast<mpz_ptr>(p), static_cast<mpz_ptr>(q)}) {
            mpz_urandomb(prime, rng, half);
            mpz_setbit(prime, half - 1);
            mpz_setbit(prime, half - 2);
            // The search goes strictly upwards from the draw, so a prime could in principle
            // outgrow its half; the size test on n below covers that.
            mpz_nextprime(prime, prime);
        }
        mpz_mul(n, p, q);
        mpz_sub_ui(t, p, 1);
        mpz_sub_ui(phi, q, 1);
        mpz_mul(phi, phi, t);
        // Equal primes would make phi wrong, and the inverse exists only when e shares no factor
        // with phi. A failed test loops on with fresh draws, since the generator has moved on.
        if (mpz_cmp(p, q) != 0 && mpz_sizeinbase(n, 2) == static_cast<size_t>(modulusBits) &&
            mpz_invert(d, e, phi) != 0) {
            break;
        }
    }
    const size_t bytes = static_cast<size_t>(modulusBits / 8);
    // 65537 is 0x010001, so the exponent comes out as the three bytes 1, 0, 1.
    TestKeyPair pair{ToBytes(e, 3), ToBytes(n, bytes), ToBytes(d, bytes)};
    mpz_clears(p, q, n, phi, e, d, t, nullptr);
    gmp_randclear(rng);
    return pair;
}

const TestKeyPair& TestKeyPair1024() {
    static const TestKeyPair pair = MakeTestKeyPair(1024);
    return pair;
}

std::vector<uint8_t> RecoverKeySecret(const TestKeyPair& pair, const uint8_t* answer,
                                      size_t answerLength, size_t length) {
    mpz_t a, d, n, r;
    mpz_inits(a, d, n, r, nullptr);
    FromBytes(a, answer, answerLength);
    FromBytes(d, pair.privateExponent.data(), pair.privateExponent.size());
    FromBytes(n, pair.modulus.data(), pair.modulus.size());
    mpz_powm(r, a, d, n);
    // The result is below the modulus, so with a 1024-bit pair it fits the default 128 bytes. A
    // smaller length aborts if the value needs more.
    std::vector<uint8_t> secret = ToBytes(r, length);
    mpz_clears(a, d, n, r, nullptr);
    return secret;
}

}  // namespace velmor::test
