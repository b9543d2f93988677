// 10,000 recorded combat results (double hits, skill results on monsters, monster attacks and
// effect ticks, mixed) applied by the handler object to a world of 300 characters and 300
// monsters, against only decoding them (a handler that does nothing), in the same run.
// Target: ApplyResults takes at most 3 times as long as DecodeResults.
//   build/bench/bench_combat_results --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/archive/ratio_reporter.h"
#include "net/brenlow_net.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tables/datafile/monster_info.h"
#include "tests/support/fake_world.h"
#include "tests/support/game_state_builder.h"
#include "tools/writers/packet_writer.h"

namespace {

using namespace velmor::test;

constexpr int kResults = 10000;
constexpr uint32_t kCharacters = 300;
constexpr uint32_t kMonsters = 300;
constexpr uint32_t kFirstMonster = 10000;

std::vector<std::vector<uint8_t>> RecordResults() {
    std::vector<std::vector<uint8_t>> packets;
    packets.reserve(kResults);
    for (int i = 0; i < kResults; ++i) {
        const uint32_t a = 1 + static_cast<uint32_t>(i) % kCharacters;
        const uint32_t b = 1 + static_cast<uint32_t>(i * 7 + 3) % kCharacters;
        const uint32_t m = kFirstMonster + static_cast<uint32_t>(i * 13) % kMonsters;
        PacketWriter w;
        switch (i % 4) {
            case 0:
                w.U16(0x0512).U8(0).U32(a).U32(b).U16(101).U8(1);
                for (int k = 0; k < 6; ++k) {
                    w.U16(static_cast<uint16_t>(k + 1));
                }
                break;
            case 1:
                w.U16(0x0517).U8(i % 2).U32(a).U32(m).U16(102).U8(1).U16(5).U16(0).U16(0);
                break;
            case 2:
                w.U16(0x060B).U8(0).U32(m).U32(b).U8(i % 3).U16(30).U8(1).U16(3).U16(1).U16(0);
                break;
            default:
                w.U16(0x050F).U32(b).U16(103).U8(1).U16(2).U16(0).U16(1);
                break;
        }
        packets.push_back(w.Data());
    }
    return packets;
}

struct Bench {
    Bench() {
        g_GameData.RestoreDefaults();
        ResetStateHooks();
        GetStateHooks().systemChatLine = [](int32_t, int32_t, int32_t) {};
        GameStateBuilder(g_GameData)
            .Character(1)
            .SkillRows({
                {{"id", 101}, {"skilllevel", 1}, {"typeattack", 1}, {"multiattack", 1}},
                {{"id", 102}, {"skilllevel", 1}, {"typeattack", 1}, {"multiattack", 1}},
                {{"id", 103}, {"skilllevel", 1}, {"typeattack", 1}},
            })
            .NpcSkillRows({{{"id", 30}, {"skilllevel", 1}, {"typeattack", 5}}});
        info.name = "Boar";
        info.attackani1 = 1;
        info.attackani2 = 2;
        info.attackani3 = 3;
        for (uint32_t id = 1; id <= kCharacters; ++id) {
            CHARACTER_VALUES& v = (id == 1 ? world.AddOwn(id) : world.Add(id)).Values();
            v.hp = v.sp = v.mp = 1000000;
            v.position[0] = static_cast<float>(id);
        }
        for (uint32_t i = 0; i < kMonsters; ++i) {
            FakeMonster& monster = world.AddMonsterWithId(kFirstMonster + i);
            monster.m_info = &info;
            monster.Values().hp = 1000000;
        }
        packets = RecordResults();
    }
    ~Bench() {
        ResetStateHooks();
        g_GameData.RestoreDefaults();
    }
    // What the fakes recorded is dropped between runs so that memory stays flat.
    void Clear() {
        world.m_numbers.clear();
        world.m_effects.clear();
        world.m_calls.clear();
        world.m_doubleHits.clear();
        world.ForEachCharacter(
            [](IWorldCharacter& c) { static_cast<FakeCharacter&>(c).ClearCalls(); });
        world.ForEachMonster([](IWorldMonster& m) { static_cast<FakeMonster&>(m).ClearCalls(); });
    }

    MONSTER_INFO info{};
    FakeWorld world;
    std::vector<std::vector<uint8_t>> packets;
};

Bench& Shared() {
    static Bench bench;
    return bench;
}

void Run(benchmark::State& state, IBrenlowNet& handler) {
    Bench& bench = Shared();
    for (auto _ : state) {
        for (const std::vector<uint8_t>& packet : bench.packets) {
            CPacketReader reader(packet.data(), packet.size(), &handler);
            DispatchPacket(reader, reader.ReadU16());
        }
        state.PauseTiming();
        bench.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kResults);
}

void DecodeResults(benchmark::State& state) {
    IBrenlowNet nothing;
    Run(state, nothing);
}

void ApplyResults(benchmark::State& state) {
    CNetWork net;
    Run(state, net);
}

BENCHMARK(DecodeResults)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ApplyResults)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    velmor::bench::RatioReporter reporter("ApplyResults/real_time", "DecodeResults/real_time",
                                          3.0);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
