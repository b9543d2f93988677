// Feeds arbitrary bytes to the NPC and quest file reader: as a whole stored structure file, as a
// deciphered structure body (enciphered here so that it passes the signature and checksum), and
// as a language file over a loaded structure.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "corelibs/qzcommon/enc.h"
#include "platform/core/log_line.h"
#include "state/npc_file.h"
#include "tables/sdata/data_file_header.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/npc_file_writer.h"
#include "tools/writers/sdata_writer.h"

namespace {

using namespace velmor::test;

// The tests' sample set with a given quest on the gatekeeper and two quest end kinds, so that
// the seeds reach those branches too.
NpcFileSpec SampleSet() {
    NpcFileSpec spec = SampleNpcFile();
    spec.type2[0].given = {3};
    spec.quests[0].record[67] = 7;
    spec.quests[2].record[67] = 9;
    return spec;
}

// Inputs of the three kinds start with a byte that picks the kind.
enum Kind : uint8_t { kStoredFile, kPlainBody, kTexts, kKinds };

Bytes Tagged(Kind kind, const Bytes& bytes) {
    Bytes input{kind};
    input.insert(input.end(), bytes.begin(), bytes.end());
    return input;
}

FuzzSeeds Seeds() {
    const NpcFileSpec sample = SampleSet();
    const Bytes body = WriteNpcQuestBody(sample);
    return {
        {"stored", Tagged(kStoredFile, EncipherDataFile(body))},
        {"body", Tagged(kPlainBody, body)},
        {"empty_body", Tagged(kPlainBody, WriteNpcQuestBody(NpcFileSpec{}))},
        {"texts", Tagged(kTexts, WriteNpcQuestTexts(sample))},
    };
}

const CNPCFile& Exercise(const CNPCFile& npc) {
    uint8_t type = 0;
    uint16_t id = 0;
    npc.FindNpcByName("Smith", type, id);
    npc.FindQuestByName("Rats");
    npc.GetItemGivenQuests(7, 12);
    npc.GetItemTakenQuests(255, 255);
    for (uint32_t i = 0; i <= 2; ++i) {
        npc.GetNpcType1(i);
        npc.GetNpcType2(i);
        npc.GetNpc(i, 13);
        npc.GetQuest(i);
    }
    npc.TableBytes();
    return npc;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteFuzzSeedsIfAsked(Seeds());
    qzEnc::SetUserKey(kTestDataKey);
    SetDataFileSignature(kTestDataSignature);
    plat::SetLogLineSink([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const Bytes rest(data + 1, data + size);
    CNPCFile npc;
    switch (data[0] % kKinds) {
        case kStoredFile:
            npc.ReadStructure(rest);
            break;
        case kPlainBody:
            npc.ReadStructure(EncipherDataFile(rest));
            break;
        default: {
            static const Bytes structure = EncipherDataFile(WriteNpcQuestBody(SampleSet()));
            if (npc.ReadStructure(structure)) {
                npc.ReadTexts(rest);
            }
            break;
        }
    }
    Exercise(npc);
    return 0;
}
