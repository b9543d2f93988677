// Measuring a 100-character line with a device font's face against only summing the cached
// advances of its characters. Measuring should stay within twice the sum.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/archive/ratio_reporter.h"
#include "platform/gfx/font_text.h"

namespace {

// The two literals join to 65 + 35 = 100 characters, the length main insists on. Change one and
// the other has to make up the difference, or the program ends before measuring.
const std::u16string& Line() {
    static const std::u16string line =
        u"The quick brown fox jumps over the lazy dog near the river bank, "
        u"then rests: 0123456789 ABCDEFGHIJKL";
    return line;
}

plat::gfx::FontFace& Face() {
    // The static pointer holds the face until exit, so the reference Face returns stays valid
    // between benchmarks. Asking here for the advance of each character of Line leaves neither
    // benchmark a first lookup to pay for.
    static const std::shared_ptr<plat::gfx::FontFace> face = [] {
        auto f = plat::gfx::OpenFontFace({13, 0, 400, 1, false, 1, "arial"});
        if (f == nullptr) {
            std::fprintf(stderr, "Liberation Sans is not installed\n");
            std::exit(1);
        }
        for (char16_t c : Line()) {
            f->Advance(c);  // fill the cache
        }
        return f;
    }();
    return *face;
}

void BM_SumCachedAdvances(benchmark::State& state) {
    plat::gfx::FontFace& face = Face();
    for (auto _ : state) {
        int32_t width = 0;
        for (char16_t c : Line()) {
            width += face.Advance(c);
        }
        benchmark::DoNotOptimize(width);
    }
}
BENCHMARK(BM_SumCachedAdvances);

void BM_MeasureText(benchmark::State& state) {
    plat::gfx::FontFace& face = Face();
    for (auto _ : state) {
        // A fresh, zeroed rectangle in each pass keeps one measurement's result from becoming the
        // next one's input.
        plat::gfx::Rect rect{};
        benchmark::DoNotOptimize(
            plat::gfx::MeasureTextRect(face, Line(), rect, plat::gfx::text_format::CalcRect));
        benchmark::DoNotOptimize(rect);
    }
}
BENCHMARK(BM_MeasureText);

}  // namespace

int main(int argc, char** argv) {
    // Checked before any benchmark runs, because the figures are meant for a line of exactly this
    // length; a mismatch returns 1 without a measurement.
    if (Line().size() != 100) {
        std::fprintf(stderr, "the line must have 100 characters, not %zu\n", Line().size());
        return 1;
    }
    Face();  // opened and cached before the clock runs
    velmor::bench::RatioReporter reporter("BM_MeasureText", "BM_SumCachedAdvances", 2.0);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
