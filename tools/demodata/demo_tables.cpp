// The tables the client loads once after login (the common preload): each with the fewest rows
// that load. A later loader adds its table to kTables.

#include "tools/demodata/demo_data.h"

namespace velmor::demo {

void AddPreloadTables(DemoData&) {}

}  // namespace velmor::demo
