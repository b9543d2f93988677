#pragma once
// The NPC and quest file writers live with the other format writers (the demo data uses them).
// LoadNpcFileSpec puts a written set straight into an NPC file, as the preload would read it.
//
//   NpcFileSpec spec;
//   spec.type1 = {MakeNpc(1, 1, "Smith")};
//   spec.type1[0].given = {1};
//   spec.quests = {MakeQuest(1, "Rats").Anyone().Start(1, 1, 1).End(0, 1, 1)};
//   ASSERT_TRUE(LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
//
// The loader is header only: the game library is linked by the suites that use it.
#include "corelibs/qzcommon/enc.h"
#include "state/npc_file.h"
#include "tables/sdata/data_file_header.h"
#include "tools/writers/npc_file_writer.h"

namespace velmor::test {

// The enciphered structure file and the language file written from that description, read with
// the test keys (which are cleared again afterwards).
inline bool LoadNpcFileSpec(CNPCFile& npc, const NpcFileSpec& spec) {
    qzEnc::SetUserKey(kTestDataKey);
    SetDataFileSignature(kTestDataSignature);
    const bool loaded = npc.ReadStructure(EncipherDataFile(WriteNpcQuestBody(spec))) &&
                        npc.ReadTexts(WriteNpcQuestTexts(spec));
    ClearDataFileSignature();
    qzEnc::Default().ClearKey();
    return loaded;
}

}  // namespace velmor::test
