#pragma once
// Start-up probes of the machine: physical memory (too little ends start-up; the tier decides
// how many sounds and effects are preloaded), the system family (background loading) and the
// processor-based count shown in the render device's position line.

#include <cstdint>

// 1 when the client may run, 0 when physical memory is 150 MiB or less. Sets the memory tier:
// over 1536 MiB -> 4 with at least 700 MiB free, else 3; 800..1536 -> 2; over 400 -> 1; else 0.
int32_t CheckPhysicalMemory();

// Sets the background-loading flag: models and action lists may load on worker threads.
void DetectOsFamily();

// Twice the processor count, at most 128; 1 when the count is unknown (0).
int32_t GetScaledProcessorCount();
