#pragma once
// Seed corpora for the fuzz targets: a target calls WriteFuzzSeedsIfAsked from
// LLVMFuzzerInitialize with inputs made by the fixture writers; when VELMOR_FUZZ_SEEDS names a
// folder the seeds are written there and the program exits (scripts/fuzz does this first).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmor::test {

using FuzzSeeds = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

void WriteFuzzSeedsIfAsked(const FuzzSeeds& seeds);

}  // namespace velmor::test
