#include "tables/sdata/sdata_reader.h"

#include "corelibs/qzcommon/enc.h"
#include "tables/sdata/data_file_header.h"
#include "tables/sdata/table_file.h"
#include "tables/sdata/table_problem.h"

CSDataReader::~CSDataReader() {
    Close();
}

bool CSDataReader::Open(const std::string& path) {
    Close();
    m_body.clear();
    TableFileBytes file = ReadTableFile(path);
    if (!file) {
        ReportTableProblem(path + ": the table is missing");
        return false;
    }
    m_path = path;
    m_file = std::move(*file);
    m_open = true;
    return Load();
}

bool CSDataReader::Load() {
    if (!m_open) {
        return false;
    }
    const bool ok = LoadFile(m_file, m_path);
    if (!ok) {
        Close();
    }
    return ok;
}

bool CSDataReader::LoadFile(std::span<const uint8_t> file, std::string_view what) {
    m_body.clear();
    // The header is read zero-filled: a file shorter than it has a stored length of 0 at most.
    uint8_t headerBytes[kDataFileHeaderSize] = {};
    std::copy_n(file.begin(), std::min(file.size(), kDataFileHeaderSize), headerBytes);
    const DATA_FILE_HEADER header = ReadDataFileHeader(headerBytes);
    const size_t stored = header.storedLength;
    if (file.size() < kDataFileHeaderSize || stored > file.size() - kDataFileHeaderSize) {
        ReportTableProblem(std::string(what) + ": the header names " + std::to_string(stored) +
                           " stored bytes but the file holds " +
                           std::to_string(file.size() > kDataFileHeaderSize
                                              ? file.size() - kDataFileHeaderSize
                                              : 0));
        return false;
    }
    if (!qzEnc::Default().HasKey()) {
        ReportTableProblem(std::string(what) +
                           ": the table is enciphered and the data-file key is missing (set "
                           "VELMOR_DATA_KEY or DataKey in section [framework] of qzConfig.cfg)");
    }
    return qzEnc::Decrypt(m_body, file.data() + kDataFileHeaderSize, stored);
}

void CSDataReader::Close() {
    m_open = false;
    m_file.clear();
    m_file.shrink_to_fit();
}
