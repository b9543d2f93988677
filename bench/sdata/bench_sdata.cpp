// Loading the item table against the floor of reading and deciphering its bytes: a generated
// enciphered table of 20,000 rows and 80 columns (the 70 the loader wants, then 10 others),
// loaded from a mounted archive, and the same bytes read from a plain file and deciphered.
// The target: LoadDBItemData takes at most twice as long as BM_ReadAndDecipher in the same run.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "corelibs/qzcommon/enc.h"
#include "platform/core/log_line.h"
#include "tables/datafile/data_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/sdata_writer.h"
#include "tools/writers/table_columns.h"

namespace {

using namespace velmor::test;
using VelmorAsset::ArchiveWriter;

constexpr size_t kRows = 20000;
constexpr size_t kColumns = 80;

const SDataColumns& Columns() {
    static const SDataColumns columns = [] {
        SDataColumns c = ItemColumns();
        while (c.size() < kColumns) {
            c.push_back("extra" + std::to_string(c.size()));
        }
        return c;
    }();
    return columns;
}

struct Fixture {
    TempDir dir;
    ScopedWorkingDirectory work{dir.Path()};
    std::string path;

    Fixture() {
        std::vector<std::vector<uint64_t>> rows(kRows, std::vector<uint64_t>(kColumns));
        uint64_t x = 0x9E3779B97F4A7C15;
        for (size_t r = 0; r < kRows; ++r) {
            for (size_t c = 0; c < kColumns; ++c) {
                x ^= x << 13;
                x ^= x >> 7;
                x ^= x << 17;
                rows[r][c] = x & 0xFFFF;
            }
            rows[r][0] = 1 + r / 200;  // item type
            rows[r][1] = r % 200;      // type id
        }
        const Bytes file = EncipherDataFile(WriteSDataBody(Columns(), rows));
        path = dir.Write("DBItemData.SData", file);
        ArchiveWriter archive;
        archive.AddFile("BinarySData/DBItemData.SData", file);
        archive.WriteFiles(dir / "data");
        if (!MountDataArchive()) {
            throw std::runtime_error(GetMountError());
        }
        qzEnc::SetUserKey(kTestDataKey);
        plat::SetLogLineSink([](std::string_view) {});
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void BM_ReadAndDecipher(benchmark::State& state) {
    const std::string& path = Data().path;
    for (auto _ : state) {
        const Bytes file = ReadFileBytes(path);
        std::vector<uint8_t> body;
        qzEnc::Decrypt(body, file.data() + 64, file.size() - 64);
        benchmark::DoNotOptimize(body.data());
    }
}
BENCHMARK(BM_ReadAndDecipher)->Unit(benchmark::kMillisecond);

void BM_LoadDBItemData(benchmark::State& state) {
    Data();
    CDataFile tables;
    for (auto _ : state) {
        if (!tables.LoadDBItemData()) {
            state.SkipWithError("the item table did not load");
            break;
        }
        benchmark::DoNotOptimize(tables.GetItemInfo(1, 1));
    }
}
BENCHMARK(BM_LoadDBItemData)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
