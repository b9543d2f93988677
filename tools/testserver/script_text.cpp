/*
 * Turns a plain-text script into steps on a ServerScript, one command per line. Each line is split
 * into a command word and its arguments, the arguments are checked, and then the matching step is
 * added, so the steps keep the order of the lines. The first bad line ends the parse with a
 * message in `error`; steps from the lines before it stay in the script.
 */
#include "tools/testserver/script_text.h"

#include <charconv>
#include <sstream>
#include <vector>

namespace velmor::test {

namespace {

// The whole token must be digits of the base: in base 16 "1F" gives 31, while "0x1F" stops at the
// x and is refused. `value` may already be overwritten when the result is above `max`.
bool ParseNumber(const std::string& token, int base, unsigned long& value, unsigned long max) {
    const char* end = token.data() + token.size();
    auto [at, ec] = std::from_chars(token.data(), end, value, base);
    return ec == std::errc() && at == end && !token.empty() && value <= max;
}

}  // namespace

bool ParseServerScript(std::string_view text, ServerScript& script, std::string& error) {
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number in an error matches the text.
        ++number;
        std::istringstream words(line);
        std::string command;
        // A # opens a comment only at the first word; after "send 0107" it is refused as a byte.
        if (!(words >> command) || command[0] == '#') {
            continue;
        }
        std::vector<std::string> args;
        for (std::string w; words >> w;) {
            args.push_back(w);
        }
        auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        unsigned long value = 0;
        std::vector<uint8_t> bytes;
        // The first argument of send is its opcode: "send 0107 01 02" gives the bytes 01 and 02.
        const size_t firstByte = command == "send" ? 1 : 0;
        if (command == "send" || command == "raw") {
            for (size_t i = firstByte; i < args.size(); ++i) {
                if (!ParseNumber(args[i], 16, value, 0xFF)) {
                    return bad("not a byte: " + args[i]);
                }
                bytes.push_back(static_cast<uint8_t>(value));
            }
        }
        if (command == "send" || command == "expect") {
            // Parsed after the bytes because both share `value`, which must hold the opcode from
            // here on.
            if (args.empty() || !ParseNumber(args[0], 16, value, 0xFFFF)) {
                return bad(command + " needs an opcode of four hexadecimal digits");
            }
            if (command == "send") {
                script.Send(static_cast<uint16_t>(value), bytes);
            } else if (args.size() == 1) {
                script.Expect(static_cast<uint16_t>(value));
            } else {
                return bad("expect takes only an opcode");
            }
        } else if (command == "raw") {
            script.SendRaw(bytes);
        } else if (command == "read" || command == "sleep") {
            if (args.size() != 1 || !ParseNumber(args[0], 10, value, 1u << 30)) {
                return bad(command + " needs one number");
            }
            if (command == "read") {
                script.ReadBytes(value);
            } else {
                script.Sleep(std::chrono::milliseconds(value));
            }
        } else if (command != "pause" && command != "resume" && command != "close" &&
                   command != "reset") {
            return bad("unknown step \"" + command + "\"");
        } else if (!args.empty()) {
            return bad(command + " takes nothing after it");
        } else if (command == "pause") {
            script.PauseReading();
        } else if (command == "resume") {
            script.ResumeReading();
        } else if (command == "close") {
            script.Close();
        } else {
            script.Reset();
        }
    }
    return true;
}

}  // namespace velmor::test
