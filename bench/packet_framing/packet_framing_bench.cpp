// Framing and dispatch of a received stream of one million small frames, against memcpy of the
// same bytes in the same run. The stream reaches the connection as the socket would hand it out
// (at most 8192 bytes per read notification); every frame is cut out, read and dispatched
// through the program's table to a handler. Counters:
//   ratio_to_memcpy   memcpy time / framing time (the target is at least 0.25)
//   allocs_per_frame  heap allocations per frame while framing (the target is 0)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "net/brenlow_net.h"
#include "net/server_connection.h"
#include "platform/socket/socket_layer.h"
#include "platform/window/message_queue.h"
#include "tests/support/counting_new.h"
#include "tools/writers/packet_writer.h"
#include "tests/support/stream_sockets.h"

namespace {

using velmor::test::AllocationCount;
using velmor::test::MakeFrame;
using velmor::test::PacketWriter;
using velmor::test::StreamSockets;

class CountingHandler : public IBrenlowNet {
public:
    void OnPacket_0004(uint8_t v) override { sum += v; }
    void OnPacket_0230(uint16_t v) override { sum += v; }
    void OnPacket_0202(uint32_t v) override { sum += v; }
    void OnUnhandledPacket(uint16_t, CPacketReader&) override { ++unhandled; }
    uint64_t sum = 0;
    uint64_t unhandled = 0;
};

// One million frames of `size` bytes, cycling through three messages the dispatcher reads
// itself; the bytes past each message's field are ignored, as for any longer message.
std::vector<uint8_t> MakeStream(size_t size) {
    std::vector<uint8_t> stream;
    stream.reserve(1000000 * size);
    const std::vector<uint8_t> frames[] = {
        MakeFrame(0x0202, PacketWriter().U32(7).Zeros(size - 8).Data()),
        MakeFrame(0x0230, PacketWriter().U16(3).Zeros(size - 6).Data()),
        MakeFrame(0x0004, PacketWriter().U8(1).Zeros(size - 5).Data()),
    };
    for (size_t i = 0; i < 1000000; ++i) {
        const auto& f = frames[i % 3];
        stream.insert(stream.end(), f.begin(), f.end());
    }
    return stream;
}

void BM_FrameAndDispatch(benchmark::State& state) {
    const size_t frameSize = static_cast<size_t>(state.range(0));
    const std::vector<uint8_t> stream = MakeStream(frameSize);
    std::vector<uint8_t> copy(stream.size());

    plat::MessageQueue queue;
    StreamSockets sockets(stream);
    CServerConnection connection(queue, sockets);
    CountingHandler handler;
    connection.SetHandler(&handler);
    connection.CreateSocketWindow();
    connection.ConnectServer("127.0.0.1", 30800);
    const plat::WindowHandle window = connection.SocketWindow();
    const intptr_t readEvent = plat::SocketNotification(plat::kSocketRead, 0);

    using Clock = std::chrono::steady_clock;
    double framingSeconds = 0;
    double memcpySeconds = 0;
    uint64_t allocations = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        const auto m0 = Clock::now();
        std::memcpy(copy.data(), stream.data(), stream.size());
        benchmark::ClobberMemory();
        const auto m1 = Clock::now();

        sockets.Rewind();
        const uint64_t allocationsBefore = AllocationCount();
        const auto f0 = Clock::now();
        while (!sockets.Done()) {
            connection.OnSocketMessage(window, CServerConnection::kSocketMessage,
                                       connection.Socket(), readEvent);
        }
        const auto f1 = Clock::now();
        allocations += AllocationCount() - allocationsBefore;
        frames += 1000000;

        const double seconds = std::chrono::duration<double>(f1 - f0).count();
        framingSeconds += seconds;
        memcpySeconds += std::chrono::duration<double>(m1 - m0).count();
        state.SetIterationTime(seconds);
    }
    benchmark::DoNotOptimize(handler.sum);
    if (handler.unhandled != 0 || connection.ReceiveFill() != 0) {
        state.SkipWithError("the stream was not framed whole");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    state.counters["ratio_to_memcpy"] = memcpySeconds / framingSeconds;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["ns_per_frame"] = framingSeconds * 1e9 / static_cast<double>(frames);
}
BENCHMARK(BM_FrameAndDispatch)
    ->Arg(64)
    ->Arg(32)
    ->Arg(16)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
