// Dispatching a mixed stream of every server message with a decoder of its own (world to guild,
// chat to GM) to a handler that does nothing, against initialising the packet reader with the same
// frames, in the same run. Each frame is handed to a fresh reader in both loops, so the second
// loop's time less the first's is what the dispatching costs. Counters:
//   dispatch_to_reader  dispatch time / reader time (the target is at most 2)
//   decode_to_reader    (reader + dispatch time) / reader time: the whole receive path after the
//                       cipher, for reference

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "net/brenlow_net.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"
#include "tests/support/message_layout.h"

namespace {

using velmor::test::kPlainServerLayouts;
using velmor::test::LayoutMessage;
using velmor::test::MessageLayout;

class QuietHandler : public IBrenlowNet {};

// Every message of these groups once, whole.
std::vector<std::vector<uint8_t>> MakeBodies() {
    std::vector<std::vector<uint8_t>> bodies;
    for (const MessageLayout& layout : kPlainServerLayouts) {
        bodies.push_back(LayoutMessage(layout));
    }
    return bodies;
}

void BM_DecodeMixedStream(benchmark::State& state) {
    const std::vector<std::vector<uint8_t>> bodies = MakeBodies();
    GetPacketDispatchTable();
    QuietHandler handler;
    using Clock = std::chrono::steady_clock;
    double readerSeconds = 0;
    double decodeSeconds = 0;
    for (auto _ : state) {
        const auto r0 = Clock::now();
        for (int round = 0; round < 100; ++round) {
            for (const std::vector<uint8_t>& body : bodies) {
                CPacketReader reader(body.data(), body.size(), &handler);
                benchmark::DoNotOptimize(reader.ReadU16());
                benchmark::ClobberMemory();
            }
        }
        const auto r1 = Clock::now();
        for (int round = 0; round < 100; ++round) {
            for (const std::vector<uint8_t>& body : bodies) {
                CPacketReader reader(body.data(), body.size(), &handler);
                DispatchPacket(reader, reader.ReadU16());
            }
        }
        const auto d1 = Clock::now();
        readerSeconds += std::chrono::duration<double>(r1 - r0).count();
        const double seconds = std::chrono::duration<double>(d1 - r1).count();
        decodeSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["dispatch_to_reader"] = (decodeSeconds - readerSeconds) / readerSeconds;
    state.counters["decode_to_reader"] = decodeSeconds / readerSeconds;
    state.counters["ns_per_message"] =
        decodeSeconds * 1e9 /
        (static_cast<double>(state.iterations()) * 100.0 * static_cast<double>(bodies.size()));
}
BENCHMARK(BM_DecodeMixedStream)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
