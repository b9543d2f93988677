#pragma once
// The NPC and quest file writers live with the other format writers (the demo data uses them).
#include "tools/writers/npc_file_writer.h"
