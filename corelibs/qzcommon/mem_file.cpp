/*
 * Keeps a file's bytes in one memory block and reads, writes and seeks in it through a single
 * position. The block comes from Open, from Attach or from the first write, and m_DataOwned tells
 * whether this object may resize and free it. Throughout, m_Position <= m_Size <= m_Capacity
 * holds, and the subtractions in the reading and writing code rely on it. Nothing reaches the disk
 * until Save is called.
 */
#include "corelibs/qzcommon/mem_file.h"

#include <algorithm>
#include <cstring>

#include "corelibs/qzcommon/error.h"
#include "corelibs/qzcommon/path.h"

const qzRTTI qzMemFile::s_RTTI = {"qzMemFile", sizeof(qzMemFile)};

const qzRTTI& qzMemFile::GetRTTI() const {
    return s_RTTI;
}

qzMemFile::~qzMemFile() {
    FreeData();
    Close();
}

void qzMemFile::FreeData() {
    if (m_DataOwned) {
        std::free(m_Data);
    }
    m_Data = nullptr;
    m_Size = 0;
    m_Position = 0;
    m_Capacity = 0;
    m_DataOwned = false;
}

void qzMemFile::CloseIfOwned() {
    // A new file that has no block yet is marked as owned but has null data, so it is left
    // untouched here.
    if (m_DataOwned && m_Data != nullptr) {
        FreeData();
        qzFile::Close();
    }
}

// Data, size and position stay, so reading can go on after a close; the destructor therefore frees
// the block separately.
void qzMemFile::Close() {
    m_Path.clear();
    m_Owned = false;
}

void qzMemFile::Attach(void* data, size_t size, bool owned) {
    // The old block is freed first, so data must not be the block this object already owns.
    FreeData();
    m_Data = static_cast<uint8_t*>(data);
    // Null data forces the size to 0, which makes every read end at once instead of touching the
    // null pointer.
    m_Size = data != nullptr ? size : 0;
    m_Capacity = m_Size;
    m_DataOwned = owned;
}

void qzMemFile::Attach(qzMallocBuffer data, size_t size) {
    // The buffer's deleter and FreeData both use free, so ownership can pass over as a raw
    // pointer.
    Attach(data.release(), size, true);
}

bool qzMemFile::Open(const std::string& path, uint32_t flags) {
    const std::string resolved = qzResolvePath(path);
    if (!qzFileExists(resolved)) {
        // A new, empty file of the capacity this object had.
        const size_t capacity = m_Capacity;
        FreeData();
        if (capacity != 0) {
            m_Data = static_cast<uint8_t*>(std::malloc(capacity));
            // If malloc fails, the file still opens with capacity 0 and the first write tries to
            // allocate again.
            m_Capacity = m_Data != nullptr ? capacity : 0;
        }
        m_DataOwned = true;
        m_Path = resolved;
        m_Owned = true;
        return true;
    }
    // The file is loaded through locals and attached only at the end, so a failed load leaves the
    // data held before unchanged.
    qzFile file;
    if (!file.Open(resolved, flags)) {
        return false;
    }
    const uint64_t size = file.GetSize();
    // The second test matters where size_t is narrower than 64 bits and the cast below would cut
    // the size.
    if (size == kInvalidSize || size > SIZE_MAX) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_CANNOT_READ, "qzMemFile::Open", "qzFile", 470);
        return false;
    }
    qzMallocBuffer data = qzAllocBuffer(static_cast<size_t>(size));
    // An empty file still gets a one-byte block, so null here means only that memory ran out.
    if (data == nullptr) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_OUT_OF_MEMORY, "qzMemFile::Open", "qzFile", 475);
        return false;
    }
    const size_t got = file.Read(data.get(), static_cast<size_t>(size));
    file.Close();
    // The size becomes the number of bytes actually read, not the size asked for.
    Attach(std::move(data), got);
    m_Path = resolved;
    m_Owned = true;
    return true;
}

bool qzMemFile::Save(const std::string& path) {
    return Save(path, kWrite | kBinary);
}

bool qzMemFile::Save(const std::string& path, uint32_t flags) {
    qzFile file;
    if (!file.Open(path, flags)) {
        return false;
    }
    // With no data the write is skipped and 0 equals m_Size, so saving an empty file succeeds.
    const size_t written = m_Size != 0 ? file.Write(m_Data, m_Size) : 0;
    file.Close();
    if (written != m_Size) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_CANNOT_WRITE, "qzMemFile::Save", "qzFile", 511);
        return false;
    }
    return true;
}

size_t qzMemFile::Read(void* buffer, size_t count) {
    if (buffer == nullptr || count == 0 || m_Position >= m_Size) {
        return 0;
    }
    // With 10 bytes of data and the position at 8, a request for 5 takes 2.
    const size_t take = std::min(count, m_Size - m_Position);
    if (!qzMemcpy(buffer, count, m_Data + m_Position, take)) {
        return 0;
    }
    m_Position += take;
    return take;
}

// Makes room for needed bytes in a block this object owns. When it fails, the old block and all
// fields are unchanged. When it succeeds the block may have moved, so pointers from GetData()
// taken earlier can be stale.
bool qzMemFile::Reserve(size_t needed, size_t growth) {
    if (needed <= m_Capacity && (m_DataOwned || m_Data == nullptr)) {
        return true;
    }
    size_t capacity = m_Capacity;
    if (needed > capacity) {
        // Growing by at least 1024 saves small writes from reallocating each time: at capacity
        // 1000, a 10-byte write ending at 1010 gives 2024. The max with needed also covers a sum
        // that wraps around.
        capacity += std::max<size_t>(growth, 1024);
        capacity = std::max(capacity, needed);
    }
    uint8_t* grown;
    if (m_DataOwned || m_Data == nullptr) {
        // realloc on a null block acts as malloc, which serves the first write. On failure it
        // leaves the old block valid.
        grown = static_cast<uint8_t*>(std::realloc(m_Data, capacity));
    } else {
        // The caller's buffer is neither resized nor freed: the data moves to our own.
        grown = static_cast<uint8_t*>(std::malloc(capacity));
        if (grown != nullptr) {
            std::memcpy(grown, m_Data, m_Size);
        }
    }
    if (grown == nullptr) {
        return false;
    }
    m_Data = grown;
    m_Capacity = capacity;
    m_DataOwned = true;
    return true;
}

size_t qzMemFile::Write(const void* buffer, size_t count) {
    // The last test keeps m_Position + count from wrapping, which would make end look small and
    // skip the growth.
    if (buffer == nullptr || count == 0 || count > SIZE_MAX - m_Position) {
        return 0;
    }
    const size_t end = m_Position + count;
    // A write that ends within m_Size skips Reserve, so over a borrowed buffer it changes the
    // caller's bytes in place.
    if (end > m_Size && !Reserve(end, count)) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_OUT_OF_MEMORY, "qzMemFile::Write", "qzFile", 560);
        return 0;
    }
    if (!qzMemcpy(m_Data + m_Position, m_Capacity - m_Position, buffer, count)) {
        return 0;
    }
    m_Position = end;
    // Overwriting in the middle never shortens the data: with size 10, 3 bytes written at 4 end at
    // 7 and the size stays 10.
    m_Size = std::max(m_Size, end);
    return count;
}

size_t qzMemFile::ReadLine(std::string& line) {
    line.clear();
    if (m_Position >= m_Size) {
        return 0;
    }
    const uint8_t* start = m_Data + m_Position;
    const size_t left = m_Size - m_Position;
    const auto* lf = static_cast<const uint8_t*>(std::memchr(start, '\n', left));
    const size_t length = lf != nullptr ? static_cast<size_t>(lf - start) : left;
    size_t kept = length;
    if (lf != nullptr && kept > 0 && start[kept - 1] == '\r') {
        --kept;
    }
    line.assign(reinterpret_cast<const char*>(start), kept);
    m_Position += lf != nullptr ? length + 1 : length;
    // For "ab\r\n" the length is 3, the line is "ab", the position moves by 4 and the result is 4.
    // An empty line gives at least 1, which tells it from the 0 at the end of the data.
    return length + 1;
}

size_t qzMemFile::WriteLine(const std::string& line) {
    return Write(line.data(), line.size()) + Write("\r\n", 2);
}

size_t qzMemFile::ReadString(std::string& text) {
    text.clear();
    if (m_Position >= m_Size) {
        return 0;
    }
    const uint8_t* start = m_Data + m_Position;
    const size_t left = m_Size - m_Position;
    const auto* nul = static_cast<const uint8_t*>(std::memchr(start, '\0', left));
    // For "ab" and its NUL, taken is 3 and the text gets 2 bytes. Without a NUL, the rest is taken
    // and all of it is kept.
    const size_t taken = nul != nullptr ? static_cast<size_t>(nul - start) + 1 : left;
    text.assign(reinterpret_cast<const char*>(start), nul != nullptr ? taken - 1 : taken);
    m_Position += taken;
    return taken;
}

size_t qzMemFile::WriteString(const std::string& text) {
    // The count includes the terminator, which ReadString looks for. A NUL inside the text would
    // split it into two strings on reading.
    return Write(text.c_str(), text.size() + 1);
}

int64_t qzMemFile::Seek(int64_t offset, int origin) {
    const auto size = static_cast<int64_t>(m_Size);
    int64_t target = 0;
    bool overflow = false;
    switch (origin) {
        case 0:
            target = offset;
            break;
        case 1:
            overflow = __builtin_add_overflow(static_cast<int64_t>(m_Position), offset, &target);
            break;
        case 2:
            // The offset counts backwards from the end: with size 100, offset 10 lands on 90 and a
            // negative offset is put at the end.
            overflow = __builtin_sub_overflow(size, offset, &target);
            break;
        default:
            return 0;
    }
    if (overflow) {
        // Position and size are never negative, so only a move far past the end overflows.
        target = INT64_MAX;
    }
    if (target > size) {
        m_Position = m_Size;
        return origin == 2 ? 0 : size;
    }
    if (target < 0) {
        m_Position = 0;
        return 0;
    }
    m_Position = static_cast<size_t>(target);
    // The result is the offset passed in, not the new position; Tell gives that.
    return offset;
}
