#pragma once
// Writes the text of data/AutoStat_Mode.cfg: one section per game mode named in the entries,
// in the order they first appear, with a "JOB=value" line per entry.

#include <string>
#include <vector>

namespace velmor::test {

struct AutoStatEntry {
    std::string mode;   // "EASY", "NORMAL", "HARD", "ULTI" or anything else
    std::string job;    // "ATTACK_FIGHTER" .. "DEFENSE_MAGE" or anything else
    std::string value;  // the numbers as they stand in the file, e.g. "3,2,1,0,4,5"
};

inline std::string WriteAutoStatConfig(const std::vector<AutoStatEntry>& entries) {
    std::vector<std::string> modes;
    for (const AutoStatEntry& e : entries) {
        bool seen = false;
        for (const std::string& m : modes) {
            seen = seen || m == e.mode;
        }
        if (!seen) {
            modes.push_back(e.mode);
        }
    }
    std::string text = "; recommended weights\r\n";
    for (const std::string& mode : modes) {
        text += "[" + mode + "]\r\n";
        for (const AutoStatEntry& e : entries) {
            if (e.mode == mode) {
                text += e.job + "=" + e.value + "\r\n";
            }
        }
    }
    return text;
}

}  // namespace velmor::test
