// 10,000 recorded combat results (double hits, skill results on monsters, monster attacks and
// effect ticks, mixed) applied by the handler object to a world of 300 characters and 300
// monsters, against only decoding them (a handler that does nothing), in the same run.
// Target: ApplyResults takes at most 3 times as long as DecodeResults.
//   build/bench/bench_combat_results --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/archive/ratio_reporter.h"
#include "net/brenlow_net.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/object_index.h"
#include "state/state_hooks.h"
#include "tables/datafile/monster_info.h"
#include "tests/support/fake_world.h"
#include "tests/support/game_state_builder.h"
#include "tools/writers/packet_writer.h"

namespace {

using namespace velmor::test;

constexpr int kResults = 10000;
// Character ids are 1 to 300 and monster ids 10000 to 10299, so the two ranges never meet.
// RecordResults and Bench share these constants; otherwise packets could name ids the world does
// not hold.
constexpr uint32_t kCharacters = 300;
constexpr uint32_t kMonsters = 300;
constexpr uint32_t kFirstMonster = 10000;

// The world as the running program keeps it: characters and monsters found through the
// registry's id index (state/object_index.h),
// and what a result asks of the world, a character or a monster done without being written down
// (the tests' fakes record every call as text, which would be measured instead of the handlers).
class LeanCharacter final : public FakeCharacter {
public:
    void AttachEffect(int, int, float) override {}
    void AttachEffectWithValue(float, int) override {}
    void StartActionMotion(int32_t state, int32_t) override { Values().state = state; }
    int RequestMotion(unsigned) override { return 1; }
    void SetLoopEffect(int) override {}
    void SetLoopEffectByName(const char*) override {}
    bool StartDeath() override { return false; }
    void PlayHitReaction() override {}
    void StartSkillStance() override {}
    void StartSkillMove(const float*) override {}
    // The pending hit is reduced to a flag: StorePendingHit raises it and this clears it, while
    // the hit's own numbers are dropped.
    void ApplyPendingHit(int) override { m_pendingHit = false; }
    void StorePendingHit(uint8_t, uint32_t, uint16_t, uint16_t, uint16_t, uint8_t) override {
        m_pendingHit = true;
    }
    void SetAttackTarget(int32_t, uint32_t) override {}
};

// Keeps only the two changes to a monster's values, clearing hitPending and setting action; the
// other overrides are empty.
class LeanMonster final : public FakeMonster {
public:
    void RequestMotion(int32_t) override {}
    void AttachEffect(int, int, int) override {}
    void ApplyPendingHit() override { Values().hitPending = 0; }
    void StartDeathMotion() override { Values().action = 4; }
    void PlayAttackEffect(int) override {}
};

class LeanWorld final : public FakeWorld {
public:
    // Ownership moves into the base world, so the reference is taken before the move. The object
    // stays at its heap address, which lets the index keep a plain pointer to it.
    LeanCharacter& AddLean(uint32_t id) {
        auto made = std::make_unique<LeanCharacter>();
        made->Values().kind = kCharacterKindPlayer;
        made->Values().objectId = id;
        LeanCharacter& added = *made;
        AddCharacter(std::move(made));
        m_characterIndex.Set(id, &added);
        return added;
    }
    LeanMonster& AddLeanMonster(uint32_t id) {
        auto made = std::make_unique<LeanMonster>();
        made->Values().objectId = id;
        LeanMonster& added = *made;
        AddMonster(std::move(made));  // looks the id up first: indexed only once it is held
        m_monsterIndex.Set(id, &added);
        return added;
    }

    // Both lookups go through the indexes, so an object added without AddLean or AddLeanMonster
    // would not be found by id here.
    IWorldCharacter* FindCharacter(uint32_t id) override { return m_characterIndex.Find(id); }
    IWorldMonster* FindMonster(uint32_t id) override { return m_monsterIndex.Find(id); }
    void AddHitRender(uint32_t, const plat::math::Vec3&, float, uint16_t, uint8_t,
                      uint8_t) override {}
    void SpawnEffectAt(int, int, const plat::math::Vec3&) override {}
    void SpawnEffectAtSpeed(int, int, const plat::math::Vec3&, uint8_t) override {}
    void SpawnEffectByNameAtSpeed(const char*, const plat::math::Vec3&, uint8_t) override {}
    void FireShot(const PROJECTILE_SHOT&) override {}
    void SpawnEffectByNameAt(const char*, const plat::math::Vec3&) override {}
    void PlaySound(const plat::math::Vec3&, const std::string&, float) override {}
    void PlaySoundId(const plat::math::Vec3&, uint32_t, float) override {}
    void SetKillerKind(uint32_t, uint8_t) override {}
    void StoreDoublePendingHit(uint32_t, const DOUBLE_PENDING_HIT&) override {}
    void LightFlash(const plat::math::Vec3&) override {}
    void QueueDelayedHit(uint8_t, uint32_t, uint32_t, uint16_t, uint16_t, uint16_t, uint16_t,
                         uint32_t) override {}
    void AttachMonsterEffectByName(uint32_t, const char*, int) override {}
    bool MonsterModelLoaded(uint32_t) override { return true; }
    bool MonsterHasMotion(uint32_t, int32_t) override { return true; }

private:
    CObjectIndex<IWorldCharacter> m_characterIndex;
    CObjectIndex<IWorldMonster> m_monsterIndex;
};

// Builds 2,500 packets of each of four kinds, in turn, with ids spread by fixed arithmetic so that
// every run replays the same bytes. For i = 1, a is 2, b is 11 and m is 10013. a and b never name
// the same character: they would meet only if 6 * i + 3 were a multiple of 300, and it is odd.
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
                // A packet starts with the 16-bit number that Run reads and hands to
                // DispatchPacket. The ids 101, 102, 103 and 30, each followed by a 1, match the
                // rows that Bench sets up at skilllevel 1.
                w.U16(0x0512).U8(0).U32(a).U32(b).U16(101).U8(1);
                for (int k = 0; k < 6; ++k) {
                    w.U16(static_cast<uint16_t>(k + 1));
                }
                break;
            case 1:
                w.U16(0x0517).U8(i % 2).U32(a).U32(m).U16(102).U8(1).U16(5).U16(0).U16(0);
                break;
            case 2:
                // i % 3 still takes all three values in this case: 2, 0, 1 for i = 2, 6, 10.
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

// Holds what both benchmarks run on, and fills the global game data and hooks for as long as it
// lives. info is declared before world because the monsters keep a pointer to it: members are
// destroyed in reverse order, so the monsters go first.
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
            LeanCharacter& character = world.AddLean(id);
            if (id == 1) {
                character.Values().ownPlayer = 1;
                world.SetOwnPlayer(&character);
            }
            CHARACTER_VALUES& v = character.Values();
            // Clear does not refill these, so whatever a round changes carries into the next.
            v.hp = v.sp = v.mp = 1000000;
            v.position[0] = static_cast<float>(id);
        }
        for (uint32_t i = 0; i < kMonsters; ++i) {
            LeanMonster& monster = world.AddLeanMonster(kFirstMonster + i);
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
        // The casts hold because Bench puts only LeanCharacter and LeanMonster objects, both
        // derived from the fakes, into this world.
        world.ForEachCharacter(
            [](IWorldCharacter& c) { static_cast<FakeCharacter&>(c).ClearCalls(); });
        world.ForEachMonster([](IWorldMonster& m) { static_cast<FakeMonster&>(m).ClearCalls(); });
    }

    MONSTER_INFO info{};
    LeanWorld world;
    std::vector<std::vector<uint8_t>> packets;
};

// Built on the first call and shared by both benchmarks, so they replay the same packets. Run
// calls it ahead of the timed loop, which keeps the setup out of the result.
Bench& Shared() {
    static Bench bench;
    return bench;
}

// Replays the packets through the given handler, so the two benchmarks differ only in that object.
// The reader is given the handler, ReadU16 takes the packet's number, and DispatchPacket goes on
// from there. Clearing happens with the clock stopped, for both sides alike.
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
    // The base class itself serves as the handler, so the baseline is the cost of reading and
    // dispatching alone.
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
    // The first time is divided by the second: 6 ms against 2.5 ms would print 2.40 and count as
    // within the limit.
    velmor::bench::RatioReporter reporter("ApplyResults/real_time", "DecodeResults/real_time", 3.0);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
