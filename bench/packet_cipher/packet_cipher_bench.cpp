// Receive-side cost of the AES keystream: 100 MB of 64-byte frames deciphered (and dispatched to
// a handler) the way the receive loop does it, next to libgcrypt's own AES-CTR over the same
// bytes in the same run.
//   build/bench/packet_cipher_bench

#include <benchmark/benchmark.h>
#include <gcrypt.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "net/brenlow_net.h"
#include "net/cipher/crypto.h"
#include "net/cipher/packet_cipher.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"

namespace {

constexpr size_t kFrameBytes = 64;
constexpr size_t kTotalBytes = 100u << 20;
constexpr size_t kFrames = kTotalBytes / kFrameBytes;

const uint8_t kRecord[32] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a,
                             0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15,
                             0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f};

// Frames of 64 bytes: the plain length word, then 62 bytes of opcode and fields.
std::vector<uint8_t>& Frames() {
    static std::vector<uint8_t> frames = [] {
        std::vector<uint8_t> f(kFrames * kFrameBytes);
        for (size_t i = 0; i < kFrames; ++i) {
            uint8_t* frame = f.data() + i * kFrameBytes;
            frame[0] = kFrameBytes;
            frame[1] = 0;
            frame[2] = 0x02;  // opcode 0x0202: one u32 field, then bytes the decoder ignores
            frame[3] = 0x02;
            for (size_t j = 4; j < kFrameBytes; ++j) {
                frame[j] = static_cast<uint8_t>(i + j);
            }
        }
        return f;
    }();
    return frames;
}

void BM_PacketCipherDecipherFrames(benchmark::State& state) {
    auto& frames = Frames();
    PacketCipher_Reset();
    PacketCipher_SetStreamKeys(kRecord);
    for (auto _ : state) {
        for (size_t i = 0; i < kFrames; ++i) {
            uint8_t* frame = frames.data() + i * kFrameBytes;
            const size_t length = size_t(frame[0]) | size_t(frame[1]) << 8;
            PacketCipher_DecryptIncoming(frame + 2, length - 2);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTotalBytes));
    PacketCipher_Reset();
}
BENCHMARK(BM_PacketCipherDecipherFrames)->Unit(benchmark::kMillisecond);

class CountingHandler : public IBrenlowNet {
public:
    void OnPacket_0202(uint32_t value) override { m_sum += value; }
    uint32_t m_sum = 0;
};

// As the receive loop: each frame into a reader, deciphered in place, opcode read, dispatched.
// The frames are enciphered first (outside the timing) so that the opcode deciphers to 0x0202.
void BM_PacketCipherDecipherAndDispatchFrames(benchmark::State& state) {
    auto& frames = Frames();
    CountingHandler handler;
    for (auto _ : state) {
        state.PauseTiming();
        PacketCipher_Reset();
        PacketCipher_SetStreamKeys(kRecord);
        std::vector<uint8_t> wire = frames;
        for (size_t i = 0; i < kFrames; ++i) {
            PacketCipher_EncryptOutgoing(wire.data() + i * kFrameBytes + 2, kFrameBytes - 2);
        }
        state.ResumeTiming();
        for (size_t i = 0; i < kFrames; ++i) {
            const uint8_t* frame = wire.data() + i * kFrameBytes;
            const size_t length = size_t(frame[0]) | size_t(frame[1]) << 8;
            CPacketReader reader(frame + 2, length - 2, &handler);
            PacketCipher_DecryptIncoming(reader.Data(), reader.Length());
            DispatchPacket(reader, reader.ReadU16());
        }
    }
    benchmark::DoNotOptimize(handler.m_sum);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTotalBytes));
    PacketCipher_Reset();
}
BENCHMARK(BM_PacketCipherDecipherAndDispatchFrames)->Unit(benchmark::kMillisecond);

gcry_cipher_hd_t OpenCtr() {
    EnsureCryptoLibrary();
    gcry_cipher_hd_t h = nullptr;
    gcry_cipher_open(&h, GCRY_CIPHER_AES128, GCRY_CIPHER_MODE_CTR, 0);
    gcry_cipher_setkey(h, kRecord, 16);
    gcry_cipher_setctr(h, kRecord + 16, 16);
    return h;
}

// libgcrypt's counter mode fed the same frame bodies one by one (it keeps its own position).
void BM_GcryptCtrPerFrame(benchmark::State& state) {
    auto& frames = Frames();
    gcry_cipher_hd_t h = OpenCtr();
    for (auto _ : state) {
        for (size_t i = 0; i < kFrames; ++i) {
            uint8_t* frame = frames.data() + i * kFrameBytes;
            gcry_cipher_decrypt(h, frame + 2, kFrameBytes - 2, nullptr, 0);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTotalBytes));
    gcry_cipher_close(h);
}
BENCHMARK(BM_GcryptCtrPerFrame)->Unit(benchmark::kMillisecond);

// The ceiling: libgcrypt's counter mode over all 100 MB in one call.
void BM_GcryptCtrWholeBuffer(benchmark::State& state) {
    auto& frames = Frames();
    gcry_cipher_hd_t h = OpenCtr();
    for (auto _ : state) {
        gcry_cipher_decrypt(h, frames.data(), frames.size(), nullptr, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTotalBytes));
    gcry_cipher_close(h);
}
BENCHMARK(BM_GcryptCtrWholeBuffer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
