/*
 * Wraps libgcrypt hashing, GNU MP exponentiation and the kernel's random source as functions that
 * work on the caller's buffers. The hashing functions pass through a one-time library set-up
 * first; the others use no libgcrypt and need none. An unusable libgcrypt ends the process, while
 * a zero modulus, a result too long for its buffer or a failed random read is reported through the
 * return value.
 */
#include "net/cipher/crypto.h"

#include <errno.h>
#include <gcrypt.h>
#include <gmp.h>
#include <string.h>
#include <sys/random.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

void EnsureCryptoLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            return;  // another part of the program readied it already
        }
        if (!gcry_check_version(GCRYPT_VERSION)) {
            // A libgcrypt older than the headers we built against cannot be trusted with keys.
            std::abort();
        }
        // Secure memory has to be settled before initialization is declared finished, so these two
        // calls keep their order.
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    });
}

void Sha256(uint8_t digest[32], const void* data, size_t length) {
    EnsureCryptoLibrary();
    gcry_md_hash_buffer(GCRY_MD_SHA256, digest, data, length);
}

void Sha256_Digest16(uint8_t digest[32], const uint8_t value[16]) {
    Sha256(digest, value, 16);
}

void HmacSha256(uint8_t mac[32], const void* key, size_t keyLength, const void* data,
                size_t length) {
    EnsureCryptoLibrary();
    gcry_md_hd_t md = nullptr;
    if (gcry_md_open(&md, GCRY_MD_SHA256, GCRY_MD_FLAG_HMAC) != 0) {
        std::abort();  // only fails when SHA-256 is missing from the library
    }
    gcry_md_setkey(md, key, keyLength);
    gcry_md_write(md, data, length);
    std::memcpy(mac, gcry_md_read(md, GCRY_MD_SHA256), 32);
    gcry_md_close(md);
}

int PacketCipher_PublicKeyStep(uint8_t* out, size_t outCapacity, const uint8_t* base,
                               size_t baseLength, const uint8_t* exponent, size_t exponentLength,
                               const uint8_t* modulus, size_t modulusLength) {
    mpz_t b, e, n, r;
    mpz_inits(b, e, n, r, nullptr);
    // Little-endian byte strings: least significant "word" (byte) first.
    mpz_import(b, baseLength, -1, 1, 0, 0, base);
    mpz_import(e, exponentLength, -1, 1, 0, 0, exponent);
    mpz_import(n, modulusLength, -1, 1, 0, 0, modulus);
    int result = -1;
    if (mpz_sgn(n) != 0) {
        mpz_powm(r, b, e, n);
        size_t bytes = (mpz_sizeinbase(r, 2) + 7) / 8;
        // mpz_sizeinbase gives 1 for zero, which would count as one byte; a zero result has length
        // 0 and still succeeds.
        if (mpz_sgn(r) == 0) {
            bytes = 0;
        }
        // A 9-bit result takes 2 bytes and is reported as 4.
        const size_t padded = (bytes + 3) / 4 * 4;  // whole 32-bit words
        if (padded <= outCapacity) {
            // mpz_export writes only the significant bytes, so this clearing supplies the zero
            // padding, up to the full capacity.
            std::memset(out, 0, outCapacity);
            size_t written = 0;
            mpz_export(out, &written, -1, 1, 0, 0, r);
            result = static_cast<int>(padded);
        }
    }
    // The base is the client's secret: leave no copy in the limbs GMP frees.
    WipeSecret(b->_mp_d, sizeof(mp_limb_t) * static_cast<size_t>(b->_mp_alloc));
    mpz_clears(b, e, n, r, nullptr);
    return result;
}

bool FillSecureRandom(void* out, size_t length) {
    auto* p = static_cast<uint8_t*>(out);
    while (length > 0) {
        const ssize_t got = getrandom(p, length, 0);
        if (got < 0) {
            // A signal interrupted the call before it delivered anything, so the same request is
            // repeated.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // getrandom may deliver fewer bytes than asked; the loop goes on for the rest.
        p += got;
        length -= static_cast<size_t>(got);
    }
    return true;
}

void WipeSecret(void* data, size_t length) {
    explicit_bzero(data, length);
}
