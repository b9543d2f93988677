// Arbitrary bytes as the data files the character and item windows read for themselves. The
// battlefield list: reading never fails, never holds more entries than the text has sections, and
// reads the same list twice. The recommended stat weights: every row reads the same twice, and a
// value read alone never looks past its cut. The perfect lapisian mix: its groups and ranges never
// outnumber the text's lines, and it reads the same twice.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "corelibs/qzcommon/error.h"
#include "tests/support/auto_stat_writer.h"
#include "tests/support/battlefield_ini_writer.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/pru_ini_writer.h"
#include "ui/character/auto_stat_mode.h"
#include "ui/character/status_mini_bar_battlefield.h"
#include "ui/item/perfect_rapisian_data.h"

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
    using velmor::test::WriteAutoStatConfig;
    seeds.emplace_back("autostat",
                       Bytes(WriteAutoStatConfig({{"NORMAL", "ATTACK_MAGE", "3,2,1,0,4,5"},
                                                  {"ULTI", "DEFENSE_MAGE", "1,2"}})));
    seeds.emplace_back(
        "autostat_long_value",
        Bytes(WriteAutoStatConfig({{"EASY", "SHOOT_ROGUE", std::string(600, '9')}})));
    seeds.emplace_back("autostat_no_commas",
                       Bytes(WriteAutoStatConfig({{"HARD", "PATROL_ROGUE", "123456 7 8"}})));
    seeds.emplace_back("autostat_huge_negative",
                       Bytes(WriteAutoStatConfig(
                           {{"EASY", "ATTACK_FIGHTER", "-99999999999,99999999999,-0,+,-"}})));
    seeds.emplace_back("autostat_no_sections", Bytes("ATTACK_MAGE=1,2,3\r\n"));
    using velmor::test::PruFile;
    using velmor::test::WritePruIni;
    const PruFile pru{.callType = 100,
                      .callTypeId = 7,
                      .maxLevel = 10,
                      .groups = {{10, 3}, {1, 5}},
                      .ranges = {{95, 1, 95, 101}, {95, 11, 95, 111}}};
    seeds.emplace_back("pru", Bytes(WritePruIni(pru)));
    PruFile pruHuge = pru;
    pruHuge.groupCount = "2147483647";
    pruHuge.rangeCount = "4294967296";
    seeds.emplace_back("pru_counts_huge", Bytes(WritePruIni(pruHuge)));
    PruFile pruNegative = pru;
    pruNegative.groupCount = "-2147483648";
    pruNegative.rangeCount = "-5";
    seeds.emplace_back("pru_counts_negative", Bytes(WritePruIni(pruNegative)));
    seeds.emplace_back("pru_missing_keys",
                       Bytes("[LEVEL_GROUP]\r\nCOUNT=40\r\n[MATERIAL_LIST]\r\nCOUNT=9\r\n"));
    seeds.emplace_back("pru_duplicate_sections",
                       Bytes(WritePruIni(pru) + "[LEVEL_GROUP]\r\nCOUNT=3\r\nGROUP3=2\r\n"));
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

    AutoStatTable first{};
    AutoStatTable second{};
    ReadAutoStatModes(text, size, first);
    ReadAutoStatModes(text, size, second);
    Check(first == second);
    // Bytes past the cut change nothing.
    const size_t cut = size < kAutoStatValueBytes ? size : kAutoStatValueBytes;
    Check(ParseAutoStatValue(text, size) == ParseAutoStatValue(text, cut));

    const PERFECT_MIX_DATA mix = ReadPerfectMixData(text, size);
    // Each group and range needs a key line of its own.
    Check(mix.groups.size() <= lines && mix.ranges.size() <= lines);
    Check(ReadPerfectMixData(text, size) == mix);
    return 0;
}
