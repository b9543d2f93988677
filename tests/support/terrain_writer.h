#pragma once
// The terrain section writer lives with the other file writers (the demo data uses it too).
#include "tools/writers/terrain_writer.h"
