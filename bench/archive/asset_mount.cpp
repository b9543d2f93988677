// Mounting an archive index of 200,000 files (reading it and building the path map) against
// reading the index file's bytes alone. The mount should take at most twice as long.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "asset/archive_writer.h"
#include "asset/index_reader.h"
#include "bench/archive/ratio_reporter.h"
#include "tests/support/temp_dir.h"

namespace {

// 400 folders of 500 files make the 200,000 records.
constexpr int kFolders = 400;
constexpr int kFilesPerFolder = 500;

// The index, written once for every benchmark of the run.
const std::string& IndexPath() {
    // Both statics are set up on the first call, which the benchmarks make before their timed
    // loops. The folder comes first because the lambda writes into it.
    static velmor::test::TempDir dir;
    static const std::string path = [] {
        VelmorAsset::ArchiveWriter writer;
        char name[96];
        uint64_t offset = 0;
        for (int folder = 0; folder < kFolders; ++folder) {
            for (int file = 0; file < kFilesPerFolder; ++file) {
                // Folder 21, file 3 gives Model/Group01/Set021/mesh_part_010503.3dc, as 21 * 500 +
                // 3 = 10503; the running number keeps the names unique.
                std::snprintf(name, sizeof(name), "Model/Group%02d/Set%03d/mesh_part_%06d.3dc",
                              folder % 20, folder, folder * kFilesPerFolder + file);
                // Lengths run from 1000 to 4493 (1000 + 499 * 7), and an offset is the sum of the
                // lengths before it, so the records lie end to end.
                const uint32_t length = 1000 + static_cast<uint32_t>(file) * 7;
                writer.AddRecord(name, offset, length, 1234567);
                offset += length;
            }
        }
        writer.WriteFiles(dir / "data");
        return dir / "data.sah";
    }();
    return path;
}

void BM_ReadIndexBytes(benchmark::State& state) {
    const std::string& path = IndexPath();
    for (auto _ : state) {
        const int descriptor = open(path.c_str(), O_RDONLY);
        struct stat info {};
        fstat(descriptor, &info);
        std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
        size_t done = 0;
        // read may return fewer bytes than asked for, so it goes on from where it stopped; an
        // error or early end leaves the loop, and only bytes that arrived are counted.
        while (done < bytes.size()) {
            const ssize_t got = read(descriptor, bytes.data() + done, bytes.size() - done);
            if (got <= 0) {
                break;
            }
            done += static_cast<size_t>(got);
        }
        close(descriptor);
        benchmark::DoNotOptimize(bytes.data());
        state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(done));
    }
}
BENCHMARK(BM_ReadIndexBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MountIndex(benchmark::State& state) {
    const std::string& path = IndexPath();
    for (auto _ : state) {
        auto container = VelmorAsset::IndexReader().Open(path, false, false);
        container->BuildHashMap();
        benchmark::DoNotOptimize(container.get());
        state.PauseTiming();  // freeing the tree is not part of mounting
        container.reset();
        state.ResumeTiming();
    }
    state.counters["files"] = kFolders * kFilesPerFolder;
}
BENCHMARK(BM_MountIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The names carry the /real_time suffix that UseRealTime adds. If either is not found, as when
    // a filter skips one benchmark, no ratio is printed. Going over the limit changes the printed
    // word, not the exit code.
    velmor::bench::RatioReporter reporter("BM_MountIndex/real_time", "BM_ReadIndexBytes/real_time",
                                          2.0);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
