// Feeds arbitrary bytes to the MON model-list reader: the first byte picks the list's kind (and
// so the folders its names must fit), the rest is the file. Every model read is then asked for
// its attachments, animations and sound ids.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "corelibs/qzcommon/byte_reader.h"
#include "model/monster_data.h"
#include "tests/support/fuzz_seeds.h"
#include "tools/writers/monster_list_writer.h"

namespace {

using namespace velmor::test;

// Parses one list per input and walks every model it yields. LLVMFuzzerInitialize passes on seeds
// built from a full and an empty record, each prefixed with its kind by Tagged.
// LLVMFuzzerTestOneInput gives the kind to the list's constructor before Read, stops if the read
// fails, and then queries each model at and just beyond its limits.
std::vector<uint8_t> Tagged(uint8_t kind, std::vector<uint8_t> bytes) {
    bytes.insert(bytes.begin(), kind);
    return bytes;
}

FuzzSeeds Seeds() {
    MonsterRecordSpec full;
    full.name = "dragon";
    full.opacity = 128;
    // Empty names leave their slots unused; die.ANI sits in slot 8.
    full.animations = {"idle.ANI", "LOAD", "", "walk.ANI", "", "", "", "", "die.ANI"};
    full.sounds = {"roar.wav", "", "hit.wav", ""};
    full.effects = {"fire.EFT", "", "", "smoke.EFT", "aura.EFT"};
    full.parts = {{"body.3DC", "body.DDS"}, {"wing.3DC", "wing.DDS"}};
    full.height = 4.0f;
    full.attachments = {{3, 12}, {7, 1}};
    MonsterRecordSpec empty;

    FuzzSeeds seeds;
    for (const char* magic : {"MO2", "MO3", "MO4"}) {
        MonsterListSpec spec;
        spec.magic = magic;
        spec.records = {full, empty};
        seeds.push_back({std::string("list_") + magic, Tagged(0, WriteMonsterList(spec))});
    }
    MonsterListSpec wings;
    wings.records = {full};
    seeds.push_back({"wings", Tagged(4, WriteMonsterList(wings))});
    return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareQuietFuzzRun(Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    qzByteReader reader(std::span<const uint8_t>(data + 1, size - 1));
    // The modulo keeps the kind within 0 to 5; the seeds use 0 and 4.
    CMonsterData list(static_cast<uint8_t>(data[0] % 6));
    if (!list.Read(reader)) {
        return 0;
    }
    for (int32_t i = 0; i < list.m_nCount; ++i) {
        const CMonsterModel* model = list.GetModel(i);
        // Every index below m_nCount must give a model after a successful read, so a null here
        // counts as a failure and stops the run.
        if (model == nullptr) {
            __builtin_trap();
        }
        // Goes one step outside both ends: with two attachments it asks for -1, 0, 1 and 2. The
        // animation loop below does the same, but the sound loop stays in range.
        for (int32_t a = -1; a <= model->m_nAttachmentCount; ++a) {
            (void)model->GetAttachment(a);
        }
        for (int32_t slot = -1; slot <= kMonsterAnimationSlots; ++slot) {
            (void)model->GetAnimation(slot);
        }
        for (int k = 0; k < kMonsterSoundCount; ++k) {
            (void)model->SoundId(k);
        }
    }
    return 0;
}
