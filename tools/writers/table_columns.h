#pragma once
// The column lists of the game's item, monster and skill tables, and table bodies built from
// rows that name only the cells they care about.

#include <map>
#include <string>
#include <vector>

#include "tools/writers/sdata_writer.h"

namespace velmor::test {

using NamedRow = std::map<std::string, uint64_t>;

const SDataColumns& ItemColumns();     // 70 names
const SDataColumns& MonsterColumns();  // 24 names, "id" first
const SDataColumns& SkillColumns();    // 101 names, "tacticzonebound" last

// One row per entry, a cell per column: the named value, else 0. A name that is not a column
// is a mistake in the test and throws.
Bytes BodyFromRows(const SDataColumns& columns, const std::vector<NamedRow>& rows);

}  // namespace velmor::test
