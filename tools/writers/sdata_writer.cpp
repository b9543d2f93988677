/*
 * Builds table bodies as little-endian bytes and can wrap a finished body in an enciphered file.
 * The three table writers start with the same column header, then add a row count and their own
 * kind of row; a row of the wrong shape throws, so no partial table is returned. EncipherDataFile
 * works on any body, whatever its layout.
 */
#include "tools/writers/sdata_writer.h"

#include <gcrypt.h>
#include <zlib.h>

#include <stdexcept>

namespace velmor::test {

namespace {

// The length byte counts UTF-16 units, not bytes, which is why a name stops at 255. "Id" becomes
// 02 49 00 64 00.
void AppendColumns(Bytes& out, const SDataColumns& columns) {
    out.resize(out.size() + 128, 0);
    AppendLE32(out, static_cast<uint32_t>(columns.size()));
    for (const std::string& name : columns) {
        if (name.size() > 255) {
            throw std::invalid_argument("a column name is at most 255 units");
        }
        out.push_back(static_cast<uint8_t>(name.size()));
        for (char c : name) {
            // The cast keeps a char above 0x7F from being sign-extended where char is signed: 0xE9
            // must give E9 00, not E9 FF.
            AppendLE16(out, static_cast<uint8_t>(c));
        }
    }
}

}  // namespace

// Patches bytes that already exist; at() throws when the four don't fit, and the vector never
// grows.
void PutLE32(Bytes& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
    }
}

void AppendLE16(Bytes& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void AppendLE32(Bytes& bytes, uint32_t value) {
    AppendLE16(bytes, static_cast<uint16_t>(value));
    AppendLE16(bytes, static_cast<uint16_t>(value >> 16));
}

void AppendLE64(Bytes& bytes, uint64_t value) {
    AppendLE32(bytes, static_cast<uint32_t>(value));
    AppendLE32(bytes, static_cast<uint32_t>(value >> 32));
}

Bytes WriteSDataBody(const SDataColumns& columns, const std::vector<std::vector<uint64_t>>& rows) {
    Bytes out;
    AppendColumns(out, columns);
    AppendLE32(out, static_cast<uint32_t>(rows.size()));
    // Cells have a fixed 8 bytes, so the remaining size is known: 3 rows of 2 columns need 48.
    out.reserve(out.size() + rows.size() * columns.size() * 8);
    for (const auto& row : rows) {
        if (row.size() != columns.size()) {
            throw std::invalid_argument("a row needs one cell per column");
        }
        for (uint64_t cell : row) {
            AppendLE64(out, cell);
        }
    }
    return out;
}

Bytes WriteSDataTextTable(const SDataColumns& columns, const std::vector<SDataTextRow>& rows) {
    Bytes out;
    AppendColumns(out, columns);
    AppendLE32(out, static_cast<uint32_t>(rows.size()));
    for (const SDataTextRow& row : rows) {
        // Only the sum is checked, so the split between keys and strings is up to the caller and
        // should be the same for each row.
        if (row.keys.size() + row.strings.size() != columns.size()) {
            throw std::invalid_argument("a text row needs one key or string per column");
        }
        for (uint64_t key : row.keys) {
            AppendLE64(out, key);
        }
        for (const std::string& text : row.strings) {
            // Unlike column names, these strings have a 32-bit length and are copied byte for
            // byte.
            AppendLE32(out, static_cast<uint32_t>(text.size()));
            out.insert(out.end(), text.begin(), text.end());
        }
    }
    return out;
}

Bytes WriteSDataGoodsTable(const SDataColumns& columns, const std::vector<SDataGoodsRow>& rows) {
    Bytes out;
    AppendColumns(out, columns);
    AppendLE32(out, static_cast<uint32_t>(rows.size()));
    for (const SDataGoodsRow& row : rows) {
        // The code fills the first column, so three columns need two cells. Its length must fit in
        // one byte.
        if (columns.empty() || row.cells.size() + 1 != columns.size() || row.code.size() > 255) {
            throw std::invalid_argument("a goods row needs a code and one cell per other column");
        }
        out.push_back(static_cast<uint8_t>(row.code.size()));
        out.insert(out.end(), row.code.begin(), row.code.end());
        for (uint64_t cell : row.cells) {
            AppendLE64(out, cell);
        }
    }
    return out;
}

Bytes EncipherDataFile(const Bytes& plainBody, const SDataKey& key, std::string_view signature) {
    // The header has no length for the signature, so another size would move the fields after it.
    if (signature.size() != 40) {
        throw std::invalid_argument("the signature has 40 characters");
    }
    Bytes stored(plainBody);
    // Rounds up to whole 16-byte blocks: 20 becomes 32, 32 stays as it is and 0 stays 0, in which
    // case enciphering is skipped below.
    stored.resize((stored.size() + 15) & ~size_t{15}, 0);

    // libgcrypt is set up once per process, so a setup already finished elsewhere is left alone.
    // The version check has to come before the other calls, and secure memory must be turned off
    // before initialization is declared finished.
    if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    }
    gcry_cipher_hd_t handle = nullptr;
    // The steps stop at the first failure. A null input with length 0 makes libgcrypt encipher the
    // buffer in place, and ECB needs no initialization vector.
    if (gcry_cipher_open(&handle, GCRY_CIPHER_SEED, GCRY_CIPHER_MODE_ECB, 0) != 0 ||
        gcry_cipher_setkey(handle, key.data(), key.size()) != 0 ||
        (!stored.empty() &&
         gcry_cipher_encrypt(handle, stored.data(), stored.size(), nullptr, 0) != 0)) {
        gcry_cipher_close(handle);
        throw std::runtime_error("SEED enciphering failed");
    }
    gcry_cipher_close(handle);

    Bytes out(signature.begin(), signature.end());
    // The checksum and first length describe the plain body, so a reader can drop the padding
    // after deciphering and then verify the rest.
    AppendLE32(out, static_cast<uint32_t>(
                        plainBody.empty() ? 0 : crc32_z(0, plainBody.data(), plainBody.size())));
    AppendLE32(out, static_cast<uint32_t>(plainBody.size()));
    AppendLE32(out, static_cast<uint32_t>(stored.size()));
    // The signature and three numbers take 52 bytes; zeros fill the header to 64.
    out.resize(64, 0);
    out.insert(out.end(), stored.begin(), stored.end());
    return out;
}

Bytes WriteKillStatusBody(const std::vector<KillStatusRecordSpec>& records) {
    Bytes out;
    AppendLE32(out, static_cast<uint32_t>(records.size()));
    for (const KillStatusRecordSpec& record : records) {
        out.push_back(record.country);
        AppendLE32(out, record.threshold);
        AppendLE16(out, record.value);
        // Six bonuses of 3 bytes follow the 7 bytes above, giving 25 per record. Unused pairs are
        // still written, as zeros.
        for (const auto& [index, value] : record.bonuses) {
            out.push_back(index);
            AppendLE16(out, value);
        }
    }
    return out;
}

}  // namespace velmor::test
