// Loading the NPC and quest structure file against the floor of deciphering and checksumming
// its body: a generated file whose item quest index gives every item two quests and takes one
// back, with 2,000 quests and 500 NPCs. Targets: BM_LoadNpcFile takes at most twice as long as
// BM_DecipherAndChecksum in the same run, and its "table_to_body" counter (the tables' bytes,
// texts excluded, over the plain body's bytes) stays at most 2.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/enc.h"
#include "state/npc_file.h"
#include "tables/sdata/data_file_header.h"
#include "tests/support/npc_file_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

namespace {

using namespace velmor::test;
using VelmorAsset::ArchiveWriter;

struct Fixture {
    TempDir dir;
    ScopedWorkingDirectory work{dir.Path()};
    Bytes file;
    size_t plainSize = 0;

    Fixture() {
        NpcFileSpec spec;
        for (uint16_t i = 1; i <= 500; ++i) {
            NpcSpec npc;
            npc.type = 1;
            npc.id = i;
            npc.given = {i, static_cast<uint16_t>(i + 1)};
            spec.type1.push_back(npc);
        }
        for (uint32_t i = 0; i < 256 * 256; ++i) {
            const auto q = static_cast<uint16_t>(1 + i % 2000);
            spec.itemQuests[static_cast<uint16_t>(i)] = {{q, static_cast<uint16_t>(q + 1)}, {q}};
        }
        for (uint16_t i = 1; i <= 2000; ++i) {
            spec.quests.push_back(MakeQuest(i, "Quest " + std::to_string(i)));
        }
        const Bytes body = WriteNpcQuestBody(spec);
        plainSize = body.size();
        file = EncipherDataFile(body);
        qzEnc::SetUserKey(kTestDataKey);
        SetDataFileSignature(kTestDataSignature);
        ArchiveWriter writer;
        writer.AddFile("NPC/NpcQuest.SData", file);
        writer.WriteFiles(dir / "data");
        if (!MountDataArchive()) {
            throw std::runtime_error("the archive did not mount");
        }
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_LoadNpcFile(benchmark::State& state) {
    Fixture& f = Shared();
    auto npc = std::make_unique<CNPCFile>();
    for (auto _ : state) {
        if (!npc->Load()) {
            state.SkipWithError("the load failed");
            return;
        }
    }
    state.counters["table_to_body"] =
        static_cast<double>(npc->TableBytes()) / static_cast<double>(f.plainSize);
}
BENCHMARK(BM_LoadNpcFile)->Unit(benchmark::kMillisecond);

void BM_DecipherAndChecksum(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        const DATA_FILE_HEADER header = ReadDataFileHeader(f.file.data());
        std::vector<uint8_t> body(qzEnc::RoundedLength(f.file.size() - kDataFileHeaderSize), 0);
        std::copy(f.file.begin() + kDataFileHeaderSize, f.file.end(), body.begin());
        size_t length = body.size();
        qzEnc::DecryptInPlace(body.data(), length);
        benchmark::DoNotOptimize(Crc32(body.data(), header.plainLength) == header.crc);
    }
}
BENCHMARK(BM_DecipherAndChecksum)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
