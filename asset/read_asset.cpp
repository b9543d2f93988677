#include "asset/read_asset.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "asset/data_exception.h"
#include "asset/file_record.h"
#include "asset/readers.h"
#include "corelibs/qzcommon/file_problem.h"

namespace VelmorAsset {
namespace {

// The reader's file by its archive path for a report; the loader's name when it has none.
std::string PathOf(Reader::Base* reader, const char* loader) {
    const File* file = reader->GetFile();
    return file != nullptr ? file->GetPath(false) : loader;
}

// Reads a chunk, keeps what ends the line and steps the reader back over the rest, so that one
// line costs one read instead of one per byte.
template <typename Unit>
Unit* ReadLine(Reader::Base* reader, Unit* buffer, size_t size) {
    if (reader == nullptr || buffer == nullptr || size < 2) {
        return buffer;
    }
    size_t length = 0;
    while (length < size - 1 && buffer[length] != 0) {
        ++length;
    }
    buffer[length] = 0;
    try {
        constexpr size_t kChunk = 256;
        Unit chunk[kChunk];
        while (length < size - 1) {
            const size_t want = std::min(size - 1 - length, kChunk);
            const uint32_t got =
                reader->ReadInto(chunk, static_cast<uint32_t>(want * sizeof(Unit)));
            const size_t units = got / sizeof(Unit);
            size_t take = units;
            for (size_t i = 0; i < units; ++i) {
                if (chunk[i] == Unit{0x0A}) {
                    take = i + 1;
                    break;
                }
            }
            std::copy(chunk, chunk + take, buffer + length);
            length += take;
            buffer[length] = 0;
            if (take < units) {
                reader->Seek(-static_cast<int64_t>(got - take * sizeof(Unit)),
                             Reader::kSeekCurrent);
            }
            if (take > 0 && buffer[length - 1] == Unit{0x0A}) {
                return buffer;
            }
            if (got < want * sizeof(Unit)) {
                return nullptr;
            }
        }
        return buffer;
    } catch (const DataException& failure) {
        ReportAssetFailure(PathOf(reader, "ReadAssetLine").c_str(), failure);
        return nullptr;
    }
}

}  // namespace

void ReportAssetFailure(const char* where, const std::exception& failure) {
    qzReportFileProblem(where, failure.what());
}

uint32_t ReadAsset(Reader::Base* reader, void* buffer, uint32_t n) {
    if (reader == nullptr || n == 0) {
        return 0;
    }
    try {
        return reader->ReadInto(buffer, n);
    } catch (const DataException& failure) {
        ReportAssetFailure(PathOf(reader, "ReadAsset").c_str(), failure);
        return 0;
    }
}

uint32_t ReadAssetArray(Reader::Base* reader, void* buffer, uint32_t size, uint32_t count) {
    const uint64_t total = uint64_t{size} * count;
    // A product that does not fit the byte count would read a different amount than asked.
    if (total > UINT32_MAX) {
        return 0;
    }
    return ReadAsset(reader, buffer, static_cast<uint32_t>(total));
}

char* ReadAssetLine(Reader::Base* reader, char* buffer, size_t size) {
    return ReadLine(reader, buffer, size);
}

char16_t* ReadAssetLineW(Reader::Base* reader, char16_t* buffer, size_t size) {
    return ReadLine(reader, buffer, size);
}

}  // namespace VelmorAsset
