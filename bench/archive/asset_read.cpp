// Reading every file of an archive through the loaders' path (find by path, open a reader, read
// it whole) against reading the data file straight through. The archive should reach at least
// half the speed.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "asset/archive_writer.h"
#include "asset/index_reader.h"
#include "asset/read_asset.h"
#include "asset/readers.h"
#include "bench/archive/ratio_reporter.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kFiles = 4000;

struct Archive {
    velmor::test::TempDir dir;
    std::vector<std::string> paths;
    uint64_t dataSize = 0;
    uint32_t largest = 0;
};

// Files of 1 KiB to 64 KiB (about 130 MiB in all), written once for the run.
const Archive& TheArchive() {
    static Archive made;
    static const bool written = [] {
        VelmorAsset::ArchiveWriter writer;
        std::vector<uint8_t> bytes;
        char name[64];
        for (int i = 0; i < kFiles; ++i) {
            const uint32_t length = 1024 + static_cast<uint32_t>((i * 7919) % (63 * 1024));
            bytes.assign(length, static_cast<uint8_t>(i));
            std::snprintf(name, sizeof(name), "Texture/Set%02d/tex_%05d.dds", i % 40, i);
            writer.AddFile(name, bytes);
            made.paths.emplace_back(name);
            made.largest = std::max(made.largest, length);
        }
        writer.WriteFiles(made.dir / "data");
        made.dataSize = writer.DataSize();
        return true;
    }();
    (void)written;
    return made;
}

void BM_ReadDataStraight(benchmark::State& state) {
    const Archive& archive = TheArchive();
    const std::string path = archive.dir / "data.saf";
    std::vector<uint8_t> buffer(1 << 20);
    for (auto _ : state) {
        const int descriptor = open(path.c_str(), O_RDONLY);
        uint64_t total = 0;
        for (;;) {
            const ssize_t got = read(descriptor, buffer.data(), buffer.size());
            if (got <= 0) {
                break;
            }
            total += static_cast<uint64_t>(got);
        }
        close(descriptor);
        benchmark::DoNotOptimize(buffer.data());
        state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(total));
    }
}
BENCHMARK(BM_ReadDataStraight)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadEveryFile(benchmark::State& state) {
    const Archive& archive = TheArchive();
    auto container = VelmorAsset::IndexReader().Open(archive.dir / "data.sah", false, false);
    container->BuildHashMap();
    std::vector<uint8_t> buffer(archive.largest);
    for (auto _ : state) {
        uint64_t total = 0;
        for (const std::string& path : archive.paths) {
            VelmorAsset::ReaderHolder reader = container->OpenReader(path);
            total += VelmorAsset::ReadAsset(reader.get(), buffer.data(),
                                            static_cast<uint32_t>(buffer.size()));
        }
        benchmark::DoNotOptimize(buffer.data());
        state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(total));
    }
}
BENCHMARK(BM_ReadEveryFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Speed is bytes per second, so the archive's time may be at most twice the straight read's.
    velmor::bench::RatioReporter reporter("BM_ReadEveryFile/real_time",
                                          "BM_ReadDataStraight/real_time", 2.0);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
