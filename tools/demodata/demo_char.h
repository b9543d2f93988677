#pragma once
// The character windows' share of the demo data (demo_char.cpp): their pictures, the ring's
// item rows and the trainer of the NPC file.

#include <vector>

#include "tools/writers/npc_file_writer.h"
#include "tools/writers/sdata_writer.h"
#include "tools/writers/table_columns.h"

namespace velmor::demo {

struct DemoData;

void AddCharacterWindowPictures(DemoData& data);
void AddCharacterItemRows(std::vector<test::NamedRow>& rows);
void AddCharacterItemTexts(std::vector<test::SDataTextRow>& rows);
void AddCharacterNpcs(test::NpcFileSpec& spec);

}  // namespace velmor::demo
