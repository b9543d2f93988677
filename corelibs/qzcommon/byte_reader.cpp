/*
 * Turns a failed read or check into an offset and a sentence. FailAt is the one place that stores
 * them, and it keeps the first failure and drops later ones.
 */
#include "corelibs/qzcommon/byte_reader.h"

#include <cinttypes>
#include <cstdio>

namespace {

std::string Hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%" PRIx64, value);
    return text;
}

}  // namespace

void qzByteReader::FailAt(uint64_t offset, const std::string& what) {
    if (m_failed) {
        return;
    }
    m_failed = true;
    m_failure.offset = offset;
    m_failure.what = what;
}

void qzByteReader::Fail(const std::string& what) {
    if (!m_failed) {
        FailAt(m_last, what + " at offset " + Hex(m_last));
    }
}

// The read starts at m_position, which has not moved, so the report points there and not at
// m_last. With 20 bytes and position 16, an 8-byte read gives "read of 8 bytes at offset 0x10 runs
// past the end (4 bytes left)".
void qzByteReader::FailRead(uint64_t count, const char* what) {
    if (m_failed) {
        return;
    }
    const std::string subject = what != nullptr ? what : "read";
    FailAt(m_position, subject + " of " + std::to_string(count) + " bytes at offset " +
                           Hex(m_position) + " runs past the end (" + std::to_string(Remaining()) +
                           " bytes left)");
}

void qzByteReader::FailCount(const char* what, int64_t count) {
    if (m_failed) {
        return;
    }
    const std::string subject =
        std::string(what) + " " + std::to_string(count) + " at offset " + Hex(m_last);
    FailAt(m_last, count < 0
                       ? subject + " is negative"
                       : subject + " exceeds the " + std::to_string(Remaining()) + " bytes left");
}
