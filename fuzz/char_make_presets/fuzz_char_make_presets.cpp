// Arbitrary bytes as the creation screen's CMP.ini: the 24 lists of equipment sets are read
// whatever the text holds, none longer than the cap, and every set's face slot stays empty.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/fuzz_seeds.h"
#include "tools/writers/ini_writer.h"
#include "ui/lobby/char_make.h"

namespace {

// Parses the input as preset text into a new set of lists and traps when a list is over the cap or
// a face slot is filled. The parser gets the length with the pointer, since the input has no
// terminating zero. Malformed text is no failure: only a broken rule or a crash ends the run.
std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

velmor::test::FuzzSeeds Seeds() {
    velmor::test::IniWriter sets;
    sets.Section("LIGHT_AF_MAIL").Key("PRESET_COUNT", "2");
    for (const char* n : {"1", "2"}) {
        sets.Key(std::string("SHIRT_") + n, "11")
            .Key(std::string("HELMET_") + n, "15")
            .Key(std::string("WEAPON1_TYPE_") + n, "1")
            .Key(std::string("WEAPON2_ENCHANT_LEVEL_") + n, "-4");
    }
    // These two sections try the count's limits: 99999 asks for far more sets than the cap allows,
    // with a single non-numeric key behind it, and -1 is below zero.
    sets.Section("FURY_DM_FEMAIL").Key("PRESET_COUNT", "99999").Key("BOOTS_7", "x");
    sets.Section("LIGHT_PR_MAIL").Key("PRESET_COUNT", "-1");
    velmor::test::FuzzSeeds seeds;
    seeds.emplace_back("sets", Bytes(sets.Text()));
    seeds.emplace_back("empty", std::vector<uint8_t>{});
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
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CharMakePresetLists lists;
    ParseCharMakePresets(reinterpret_cast<const char*>(data), size, lists);
    for (const std::vector<CHARMAKE_PRESET>& list : lists) {
        Check(list.size() <= static_cast<size_t>(CCharacterMake::kMaxPresets));
        for (const CHARMAKE_PRESET& set : list) {
            // Slot 4 is the face slot, and it must be zero even when the text tries to set it.
            Check(set.values[4] == 0);
        }
    }
    return 0;
}
