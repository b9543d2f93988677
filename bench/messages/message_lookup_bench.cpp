// Message lookups against their floor: 10,000 messages, each with a name tag and a number tag,
// looked up in a scattered order, and the same ids found in the table's map with the stored
// text copied out. The target: BM_GetMsg takes at most 3 times as long as BM_MapLookupAndCopy
// in the same run, and allocates nothing (the allocs_per_lookup counter is 0).

#include <benchmark/benchmark.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "bench/archive/ratio_reporter.h"
#include "platform/core/code_page.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tests/support/counting_new.h"

namespace {

using velmor::test::AllocationCount;
constexpr int32_t kMessages = 10000;

const std::vector<int32_t>& Ids() {
    static const std::vector<int32_t> ids = [] {
        std::vector<int32_t> v(kMessages);
        std::iota(v.begin(), v.end(), 1);
        uint32_t x = 2463534242u;
        for (size_t i = v.size() - 1; i > 0; --i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            std::swap(v[i], v[x % (i + 1)]);
        }
        for (int32_t id = 1; id <= kMessages; ++id) {
            const std::string text = "Message " + std::to_string(id) + ": <p> has gained <v> " +
                                     "points of experience in the battle.";
            SystemMessages().Set(id, plat::Utf8ToUtf16(text));
            SystemMessages2().Set(id, plat::Utf8ToUtf16(text));
        }
        const std::u16string name = u"Adventurer";
        std::copy(name.begin(), name.end(), g_MsgParams.ParamP);
        std::copy(name.begin(), name.end(), g_MsgParams2.ParamP);
        g_MsgParams.ParamV = g_MsgParams2.ParamV = 123456;
        return v;
    }();
    return ids;
}

template <typename Lookup>
void RunLookups(benchmark::State& state, Lookup lookup) {
    const std::vector<int32_t>& ids = Ids();
    uint64_t lookups = 0;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        for (const int32_t id : ids) {
            benchmark::DoNotOptimize(lookup(id));
        }
        lookups += ids.size();
    }
    state.counters["allocs_per_lookup"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(lookups);
    state.SetItemsProcessed(static_cast<int64_t>(lookups));
}

void BM_MapLookupAndCopy(benchmark::State& state) {
    static char slot[kMsgSlotBytes];
    const auto& texts = SystemMessages().Ansi();
    RunLookups(state, [&texts](int32_t id) {
        const std::string& text = texts.find(id)->second;
        std::memcpy(slot, text.c_str(), text.size() + 1);
        return slot;
    });
}
BENCHMARK(BM_MapLookupAndCopy);

void BM_GetMsg(benchmark::State& state) {
    RunLookups(state, [](int32_t id) { return GetMsg(id); });
}
BENCHMARK(BM_GetMsg);

void BM_GetNewMsg(benchmark::State& state) {
    RunLookups(state, [](int32_t id) { return GetNewMsg(id); });
}
BENCHMARK(BM_GetNewMsg);

void BM_GetMsgW(benchmark::State& state) {
    RunLookups(state, [](int32_t id) { return GetMsgW(id); });
}
BENCHMARK(BM_GetMsgW);

}  // namespace

int main(int argc, char** argv) {
    velmor::bench::RatioReporter reporter("BM_GetMsg", "BM_MapLookupAndCopy", 3.0);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
