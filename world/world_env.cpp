/*
 * Parses the bytes of an environment file into records and computes the game clock that those
 * records are timed by. One reader walks the bytes in stored order, and the first field that fails
 * ends the parse. Records collect in a local vector that reaches the caller only after the last
 * one is read, so a failure halfway leaves the caller's vector empty rather than partly filled.
 */
#include "world/world_env.h"

#include <cstring>

#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "platform/core/clock.h"
#include "state/game_data.h"

namespace {

// The fixed part of a record: times, nine colours, four name lengths, six factors, the weather
// byte and the transition length.
constexpr uint64_t kEnvRecordLeast = 4 + 4 + 36 + 16 + 24 + 1 + 4;

bool ReadRecord(qzByteReader& in, WORLD_ENV& env) {
    if (!in.ReadI32(env.startTime, "start time") || !in.ReadI32(env.endTime, "end time")) {
        return false;
    }
    for (int32_t* colour : {env.lightColour, env.fogColour, env.skyColour}) {
        for (int c = 0; c < 3; ++c) {
            if (!in.ReadI32(colour[c], "colour")) {
                return false;
            }
        }
    }
    for (char* name : env.skyTextures) {
        int32_t length = 0;
        if (!in.ReadI32(length, "sky texture name length")) {
            return false;
        }
        // At most 259 bytes, so that one byte of the 260 stays free for the ending zero.
        if (length < 0 || length > kEnvNameBytes - 1) {
            in.Fail("sky texture name length " + std::to_string(length));
            return false;
        }
        if (!in.ReadString(name, kEnvNameBytes, static_cast<uint64_t>(length),
                           "sky texture name")) {
            return false;
        }
    }
    for (float& factor : env.lightFactors) {
        if (!in.ReadF32(factor, "light factor")) {
            return false;
        }
    }
    return in.ReadU8(env.weather, "weather") &&
           in.ReadI32(env.transitionLength, "transition length");
}

}  // namespace

bool ReadWorldEnv(std::span<const uint8_t> bytes, std::vector<WORLD_ENV>& records,
                  const char* path) {
    records.clear();
    qzByteReader in(bytes);
    in.SetPath(path);
    char tag[2] = {};
    if (!in.ReadBytes(tag, 2, "tag")) {
        qzReportFileProblem(in);
        return false;
    }
    if (tag[0] != 'V' || tag[1] != '2') {
        in.Fail("tag");
        qzReportFileProblem(in);
        return false;
    }
    int32_t count = 0;
    // Checked before the vector is sized, so a damaged count cannot ask for a huge allocation. A
    // count of 3 needs at least 3 * 89 = 267 bytes.
    if (!in.ReadI32(count, "record count") || !in.Holds(count, kEnvRecordLeast, "record count")) {
        qzReportFileProblem(in);
        return false;
    }
    std::vector<WORLD_ENV> read(static_cast<size_t>(count));
    for (WORLD_ENV& env : read) {
        if (!ReadRecord(in, env)) {
            qzReportFileProblem(in);
            return false;
        }
    }
    records = std::move(read);
    return true;
}

void GetGameClock(int* hour, int* minute) {
    const int64_t t = plat::UnixTime() + g_GameData.m_ServerTimeOffset;
    plat::CalendarTime local;
    if (!plat::Clock().ToLocal(t, local)) {
        local = {};
    }
    // Seconds are left out, so the game minute moves in steps of 12. At 13:25, 156 % 24 = 12 hours
    // plus 300 / 60 = 5 gives 17, and 300 % 60 gives minute 0.
    const int h = local.hour;
    const int m = local.minute;
    if (hour != nullptr) {
        *hour = ((h * 12) % 24 + (m * 12) / 60) % 24;
    }
    if (minute != nullptr) {
        *minute = (m * 12) % 60;
    }
}
