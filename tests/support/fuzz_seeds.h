#pragma once
// Seed corpora for the fuzz targets: a target calls WriteFuzzSeedsIfAsked from
// LLVMFuzzerInitialize with inputs made by the fixture writers; when VELMOR_FUZZ_SEEDS names a
// folder the seeds are written there and the program exits (scripts/fuzz does this first).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmor::test {

using FuzzSeeds = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

void WriteFuzzSeedsIfAsked(const FuzzSeeds& seeds);

// A seed written as text.
inline std::vector<uint8_t> SeedBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// The start of a target that feeds damaged files: their one-line reports would only slow the
// runs, so the log goes nowhere; then the seeds are written if asked.
void PrepareQuietFuzzRun(const FuzzSeeds& seeds);

// A seed for a target whose first input byte picks an opcode from its table: the index of the
// opcode (none when the table lacks it), then the message's fields.
inline std::vector<uint8_t> OpcodeSeed(std::span<const uint16_t> opcodes, uint16_t opcode,
                                       const std::vector<uint8_t>& fields) {
    std::vector<uint8_t> input;
    for (size_t i = 0; i < opcodes.size(); ++i) {
        if (opcodes[i] == opcode) {
            input.push_back(static_cast<uint8_t>(i));
        }
    }
    input.insert(input.end(), fields.begin(), fields.end());
    return input;
}

// The message such an input stands for, as the packet reader gets it: the opcode its first byte
// picks (modulo the table's size), then the rest of the input as the fields. The input and the
// table are not empty.
inline std::vector<uint8_t> OpcodeMessage(std::span<const uint16_t> opcodes,
                                          std::span<const uint8_t> input) {
    const uint16_t opcode = opcodes[input[0] % opcodes.size()];
    std::vector<uint8_t> message{static_cast<uint8_t>(opcode), static_cast<uint8_t>(opcode >> 8)};
    message.insert(message.end(), input.begin() + 1, input.end());
    return message;
}

}  // namespace velmor::test
