// Arbitrary bytes as the data files the character windows read for themselves. The battlefield
// list: reading never fails, never holds more entries than the text has sections, and reads the
// same list twice.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "corelibs/qzcommon/error.h"
#include "tests/support/battlefield_ini_writer.h"
#include "tests/support/fuzz_seeds.h"
#include "ui/character/status_mini_bar_battlefield.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

velmor::test::FuzzSeeds Seeds() {
    using velmor::test::WriteBattleFieldIni;
    velmor::test::FuzzSeeds seeds;
    seeds.emplace_back("battlefields", Bytes(WriteBattleFieldIni({{36, 1, 30}, {40, 31, 60}})));
    seeds.emplace_back("battlefield_count_huge",
                       Bytes(WriteBattleFieldIni({{36, 1, 30}}, "2147483647")));
    seeds.emplace_back("battlefield_count_negative",
                       Bytes(WriteBattleFieldIni({{36, 1, 30}}, "-3")));
    seeds.emplace_back("battlefield_empty", Bytes(WriteBattleFieldIni({})));
    return seeds;
}

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked(Seeds());
    qzSetReportSink(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* text = reinterpret_cast<const char*>(data);
    const std::vector<BATTLEFIELD_INFO> list = ReadBattleFieldList(text, size);
    // Every entry needs a section of its own, and a section needs a line.
    size_t lines = 1;
    for (size_t i = 0; i < size; ++i) {
        lines += data[i] == '\n' || data[i] == '\r' ? 1 : 0;
    }
    Check(list.size() <= lines);
    Check(ReadBattleFieldList(text, size) == list);
    return 0;
}
