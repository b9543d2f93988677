// Effect tables (.Seff) of any content. A table is read or left empty; a table that was read
// holds rows only in the slots their index names, at most ten entries a row, each a real entry
// with a terminated name, and no more rows than its count.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "effect/weapon_effect.h"
#include "tests/support/fuzz_seeds.h"
#include "tools/writers/effect_table_writer.h"

namespace {

using velmor::test::EffectTableEntrySpec;
using velmor::test::EffectTableSpec;

std::vector<uint8_t> Table(int32_t version) {
    EffectTableEntrySpec glow;
    glow.textureName = u"spark.dds";
    glow.kind = 6;
    EffectTableEntrySpec stream;
    stream.kind = 2;
    stream.rate = 200;
    EffectTableSpec spec;
    spec.version = version;
    spec.rows = {{0, {glow}, {}}, {12, {glow, stream}, {}}, {13, {stream}, {}}};
    spec.gapIndex = 5;
    return velmor::test::WriteEffectTable(spec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::PrepareQuietFuzzRun({
        {"version2", Table(2)},
        {"version4", Table(4)},
        {"version6", Table(6)},
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CWeaponEffectTable table;
    const bool read = table.Read(std::span<const uint8_t>(data, size), "fuzz.Seff");
    int32_t rows = 0;
    for (int32_t slot = 0; slot < kWeaponEffectRows; ++slot) {
        const auto& row = table.m_Rows[slot];
        if (!row) {
            continue;
        }
        ++rows;
        if (!read || row->rowIndex != slot || row->entryCount < 0 ||
            row->entryCount > kWeaponEffectEntries) {
            std::abort();
        }
        for (int32_t e = 0; e < row->entryCount; ++e) {
            if (!row->entries[e] || row->entries[e]->textureName[kWeaponEffectNameUnits - 1] != 0) {
                std::abort();
            }
        }
    }
    if (rows > table.m_nRowCount) {
        std::abort();
    }
    return 0;
}
