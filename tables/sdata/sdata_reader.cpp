/*
 * Loads one enciphered table into m_body, either from the mounted assets or from memory. Open
 * drops the earlier file and body, opens the asset and passes on to Load, which reads the header
 * and gathers the stored bytes. Load and LoadFile both end in Decipher, which fills m_body. After
 * a successful Open the handle stays open until Close, the next Open or the destructor.
 */
#include "tables/sdata/sdata_reader.h"

#include <algorithm>

#include "asset/asset_access.h"
#include "corelibs/qzcommon/enc.h"
#include "corelibs/qzcommon/file_problem.h"
#include "tables/sdata/data_file_header.h"
#include "tables/sdata/table_file.h"

namespace {

// The stored body is read in pieces, so that a length beyond the file fails at the file's end
// instead of allocating what the header claims.
constexpr size_t kReadPiece = size_t{1} << 20;

void ReportShortFile(std::string_view what, size_t stored, size_t present) {
    qzReportFileProblem(what, "the header names " + std::to_string(stored) +
                                  " stored bytes but the file holds " + std::to_string(present));
}

}  // namespace

CSDataReader::~CSDataReader() {
    Close();
}

bool CSDataReader::Open(const std::string& path) {
    Close();
    // Cleared before the new file is tried, so a failed open does not leave the previous table's
    // body in place.
    m_body.clear();
    m_handle = AssetFOpen(path.c_str(), "rb");
    if (m_handle == nullptr) {
        ReportTableNotLoaded(path);
        return false;
    }
    m_path = path;
    m_open = true;
    return Load();
}

bool CSDataReader::Load() {
    if (!m_open) {
        return false;
    }
    uint8_t headerBytes[kDataFileHeaderSize] = {};
    if (AssetFRead(headerBytes, 1, sizeof headerBytes, m_handle) != sizeof headerBytes) {
        qzReportFileProblem(m_path, "the file is shorter than its 64-byte header");
        Close();
        return false;
    }
    const size_t stored = ReadDataFileHeader(headerBytes).storedLength;
    std::vector<uint8_t> body;
    body.reserve(std::min(stored, kReadPiece));
    bool complete = true;
    while (complete && body.size() < stored) {
        // The last piece is only as long as what is missing: a stored length of 2.5 MiB is read as
        // 1, 1 and 0.5 MiB.
        const size_t piece = std::min(stored - body.size(), kReadPiece);
        const size_t at = body.size();
        body.resize(at + piece);
        const size_t got = AssetFRead(body.data() + at, 1, piece, m_handle);
        // Shrinking to the bytes received makes body.size() the true count for the report, and a
        // short piece ends the loop.
        body.resize(at + got);
        complete = got == piece;
    }
    if (!complete) {
        ReportShortFile(m_path, stored, body.size());
        Close();
        return false;
    }
    if (!Decipher(body.data(), body.size(), m_path)) {
        Close();
        return false;
    }
    return true;
}

bool CSDataReader::LoadFile(std::span<const uint8_t> file, std::string_view what) {
    m_body.clear();
    if (file.size() < kDataFileHeaderSize) {
        qzReportFileProblem(what, "the file is shorter than its 64-byte header");
        return false;
    }
    const size_t stored = ReadDataFileHeader(file.data()).storedLength;
    // The size check above keeps this subtraction from wrapping. Bytes after the stored body are
    // ignored.
    if (stored > file.size() - kDataFileHeaderSize) {
        ReportShortFile(what, stored, file.size() - kDataFileHeaderSize);
        return false;
    }
    return Decipher(file.data() + kDataFileHeaderSize, stored, what);
}

bool CSDataReader::Decipher(const uint8_t* stored, size_t length, std::string_view what) {
    // A missing key is reported but does not end the call; the result of Decrypt decides.
    if (!qzEnc::Default().HasKey()) {
        qzReportMissingKey(what,
                           "the table is enciphered and the data-file key is missing (set "
                           "VELMOR_DATA_KEY or DataKey in section [framework] of qzConfig.cfg)");
    }
    return qzEnc::Decrypt(m_body, stored, length);
}

void CSDataReader::Close() {
    // The flag makes repeated calls harmless: a handle is closed once, and a failed open leaves
    // nothing to close.
    if (m_open) {
        AssetFClose(m_handle);
    }
    m_handle = nullptr;
    m_open = false;
}
