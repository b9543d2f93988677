// Loading a 1024 x 1024 TGA as a 256 x 256 texture with its mip chain against only decoding the
// file. The load should stay within twice the decoding.

#include <benchmark/benchmark.h>

#include "bench/archive/ratio_reporter.h"
#include "platform/gfx/image.h"
#include "platform/gfx/record/record_device.h"
#include "platform/gfx/texture_loader.h"
#include "tests/support/record_device.h"
#include "tools/writers/image_writer.h"

namespace {

const std::vector<uint8_t>& File() {
    static const std::vector<uint8_t> file =
        velmor::test::WriteTga(1024, 1024, velmor::test::GradientTexels(1024, 1024), 32);
    return file;
}

void BM_DecodeTga(benchmark::State& state) {
    for (auto _ : state) {
        plat::gfx::Image image;
        benchmark::DoNotOptimize(plat::gfx::DecodeImage(File(), image));
    }
}
BENCHMARK(BM_DecodeTga)->Unit(benchmark::kMillisecond);

void BM_LoadTgaAt256(benchmark::State& state) {
    using namespace plat::gfx;
    FixedDeviceWindow window(640, 480);
    Ref<IDevice> device = velmor::test::MakeRecordDevice(window, false);
    TextureLoadOptions options;
    options.width = options.height = 256;
    for (auto _ : state) {
        Ref<ITexture> texture;
        benchmark::DoNotOptimize(CreateTextureFromFileInMemory(*device, File(), options, texture));
    }
}
BENCHMARK(BM_LoadTgaAt256)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    File();  // written before the clock runs
    velmor::bench::RatioReporter reporter("BM_LoadTgaAt256", "BM_DecodeTga", 2.0);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
